// Expected code in tests: byte strings, and the opcodes spelled by the
// compiler's instruction table itself (op::Push, op::LoadZero, ...), so that
// no test carries an opcode number of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tables/instructions.h"

namespace quiptest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

namespace op {
#define INSTRUCTION(name, opcode, mnemonic, operands) inline constexpr std::uint8_t name = quip::OpByte(quip::Op::name);
#define SHORT_FORM(longForm, shortForm)
#include "tables/instructions.def"
#undef INSTRUCTION
#undef SHORT_FORM
}  // namespace op

}  // namespace quiptest

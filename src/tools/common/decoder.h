// Decoding one instruction of compiled code, by the instruction table: its
// length, operands, built-in command number and jump target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tables/builtin_tables.h"
#include "tables/instructions.h"

namespace quip::tools {

struct Instruction {
    std::size_t offset = 0;
    std::size_t length = 0;  // 0: no instruction here (see `fault`)
    std::uint8_t opcode = 0;
    OpcodeClass kind = OpcodeClass::Undefined;
    Operands operands = Operands::None;
    int command = -1;        // built-in command number
    std::int32_t a = 0;      // the first operand, sign-extended when signed
    std::int32_t b = 0;      // the byte after a signed word (Operands::SWordByte)
    std::size_t textAt = 0;  // an inline string: where its bytes start
    std::size_t textLength = 0;
    std::string_view fault;  // why no instruction could be decoded

    bool Valid() const { return length != 0; }
    bool Is(Op op) const { return kind == OpcodeClass::Instruction && opcode == OpByte(op); }
    bool IsCommand() const { return kind == OpcodeClass::Command || kind == OpcodeClass::TwoByteCommand; }
    std::size_t End() const { return offset + length; }
};

Instruction Decode(std::span<const std::uint8_t> code, std::size_t at);

// Jumps (the six jump forms and the repeat of a built-in command) carry a
// displacement counted from their operand field.
bool IsJump(const Instruction& ins);
bool IsConditionalJump(const Instruction& ins);
std::optional<std::int64_t> JumpTarget(const Instruction& ins);

// Instructions whose word operand is a code offset of a global variable and
// that read or write four bytes there.
bool IsGlobalInteger(const Instruction& ins);
// Frame-offset operands: the ones that read or write four bytes.
bool IsLocalInteger(const Instruction& ins);
bool HasFrameOperand(const Instruction& ins);

// The command table row whose opcode is `number`, or nullptr.
const tables::CommandEntry* CommandByNumber(int number);

}  // namespace quip::tools

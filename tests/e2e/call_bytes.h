// Expected bytes of built-in command calls, built by the encoding rules: a
// command number below 256 is one byte, a larger one two bytes, the first
// 247 + number / 256, the second number mod 256; inline strings and frame
// offsets are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_bytes.h"
#include "diagnostic_line.h"
#include "harness.h"

namespace calltest {

using quiptest::Bytes;
using quiptest::Cat;
namespace op = quiptest::op;

inline Bytes Command(int number) {
    if (number < 256) return {static_cast<std::uint8_t>(number)};
    return {static_cast<std::uint8_t>(247 + number / 256), static_cast<std::uint8_t>(number % 256)};
}

inline Bytes Word(int value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF)};
}

// The instruction `code` with a 16-bit operand.
inline Bytes WithWord(std::uint8_t code, int value) { return Cat({{code}, Word(value)}); }

inline Bytes Inline(std::string_view text) {
    Bytes out = WithWord(op::InlineString, static_cast<int>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// A temporary string of `length` characters at frame offset `offset`: its
// address, or the temporary-result forms with the length after the offset.
inline Bytes Temporary(int offset) { return WithWord(op::AddrLocal, offset); }
inline Bytes TemporaryAs(std::uint8_t code, int offset, int length) {
    return Cat({WithWord(code, offset), {static_cast<std::uint8_t>(length)}});
}

// A procedure's code: the frame instruction when the frame is not empty,
// the body and the return.
inline Bytes ProcedureCode(unsigned frame, const Bytes& body) {
    Bytes out;
    if (frame != 0) out = WithWord(op::FrameSize, static_cast<int>(frame));
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(op::Return);
    return out;
}

// The warnings and errors of the output (notes left out).
inline std::vector<std::string> Problems(const std::string& output) {
    std::vector<std::string> out;
    for (const std::string& line : e2e::Diagnostics(output)) {
        if (!line.starts_with("Note")) out.push_back(line);
    }
    return out;
}

inline std::string Line(int code, int line, int column, std::string_view text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

}  // namespace calltest

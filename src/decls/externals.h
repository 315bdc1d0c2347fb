// External procedures and dollar lines: `dll` blocks, which declare
// procedures of a Windows DLL that the editor calls at run time; `binary`
// blocks, which place raw machine code into the compiled file; and dollar
// lines, whose text the compiled file carries verbatim.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_pos.h"

namespace quip {

// Bytes of the records of a dll block: a flag byte and a 32-bit offset.
inline constexpr int kDllRecordBytes = 5;
inline constexpr std::uint8_t kDllFlag = 0x80;
inline constexpr std::uint8_t kSystemDllFlag = 0xC0;
inline constexpr std::uint8_t kPascalEntry = 0x00;
inline constexpr std::uint8_t kNotPascalEntry = 0x20;

// A binary block starts on a boundary of this many bytes, after at least one
// byte of this filler.
inline constexpr int kBinaryAlignment = 16;
inline constexpr std::uint8_t kBinaryFiller = 0x90;

// The first dollar line of a compilation becomes the leading text of the
// compiled file, which has room for this many bytes; the later ones go into
// a text-line table, whose lines have a one-byte length.
inline constexpr std::size_t kLeadingTextRoom = 256;
inline constexpr std::size_t kTextLineRoom = 255;

struct ExternalsState {
    bool sawDollarLine = false;
    std::string leadingText;              // the first dollar line
    std::vector<std::string> dollarLines;  // the later ones, in source order

    void Reset();
};

extern ExternalsState g_externals;

// The handlers of the unit loop, each called with its keyword (or `$`)
// current.
void CompileDllBlock();
void CompileBinaryBlock();
void CompileDollarLine();

// The text of a constant string expression; the code the expression
// emitted is removed again. Reports "constant string required" for
// anything else, and gives no text then.
std::optional<std::string> ConstantStringText();
// Cuts `text` to `room` characters, with the warning "String truncated" at
// `pos` when it was longer: a length field never holds a wrong value.
void CutToRoom(std::string& text, std::size_t room, SourcePos pos);

// What the compiled file carries of the dollar lines.
inline std::string_view LeadingText() { return g_externals.leadingText; }
inline std::span<const std::string> DollarLines() { return g_externals.dollarLines; }

}  // namespace quip

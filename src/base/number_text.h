// Reading a number from text: number literals of the lexer, -d values,
// numeric key codes, tab columns, field widths and the numeric escapes of
// character-set text all go through ParseNumberText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quip {

// Selects the radix from the text: a "0x" prefix, or a "b" or "h" suffix.
inline constexpr int kAutomaticRadix = 0;
inline constexpr std::size_t kNoNumberLimit = 0;

struct NumberText {
    std::int32_t value;
    std::size_t consumed;  // characters read, including blanks, sign and radix marks
};

// Reads an optionally signed number in `radix` from the start of `text`.
// Leading blanks and tabs, one '+' or '-', the "0x" prefix and the radix
// suffix all count as consumed, so a caller can tell whether all of a
// literal was a number by comparing `consumed` with its length. The value
// wraps around at 32 bits. A radix outside 2..36 reads as 10.
//
// With radix kAutomaticRadix and at least two characters left after the
// sign, "0x"/"0X" selects 16; otherwise a last character (the last of
// `text`) 'b'/'B' selects 2 and 'h'/'H' 16, and that suffix counts as one
// consumed character whether or not the digits reach it.
//
// A non-zero `limit` bounds the characters consumed by blanks, sign and
// digits; the radix marks are counted before it is tested, so it is meant
// for a fixed radix.
NumberText ParseNumberText(int radix, std::string_view text, std::size_t limit = kNoNumberLimit);

}  // namespace quip

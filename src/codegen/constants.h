// Operands whose value is known at compile time: constant strings and their
// lengths for the declarations, and the set literals chrset(...) and
// tabset(...), 256-bit sets held as 32-byte strings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/expressions.h"

namespace quip {

// A set of characters or tab columns: member c is bit c mod 8 of byte c / 8.
inline constexpr int kSetBytes = 32;
inline constexpr int kSetMembers = 256;
using SetBits = std::array<std::uint8_t, kSetBytes>;

// A constant string (a character counts as a one-character string) whose
// code is taken back, so that only its value remains; "constant string
// required" when it is not constant. Returns the length.
int ConstantStringText(std::string& text);
// The length of a constant string, or of a string expression (its maximum
// when it is not constant); their code stays.
int ConstantStringLength();
int StringExpressionLength();

// chrset(...) or tabset(...), the keyword current: the set as a constant
// string of 32 bytes, or, for text known only at run time, a call of the
// editor's ChrSet command.
void ParseSetLiteral(bool isTabSet, ExprValue& value);

// One possibly escaped character of chrset text at `at`, which advances:
// its code, or -1 for an escape that is cut short or malformed.
int DecodeSetCharacter(std::string_view text, std::size_t& at);

}  // namespace quip

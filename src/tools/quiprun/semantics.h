// What the machine's integer and string operations compute where the
// instruction table leaves the detail open. The choices follow the
// compiler's constant folding, so that an expression means the same whether
// its operands are constants or not:
//   - integers are 32-bit and wrap around;
//   - `/` and `mod` truncate; a divisor 0 gives 0, and MinInt / -1 gives
//     MinInt with remainder 0;
//   - a shift count is used as given for 0..31, shifts nothing from 32 up,
//     and a negative count uses its low five bits; `shr` is arithmetic;
//   - strings compare byte by byte as unsigned values, a proper prefix
//     before the longer text.
// And for the string operations the compiler never folds:
//   - positions count from 1; a substring of length n from position i holds
//     the characters at positions i .. i+n-1 that exist (none when n < 1);
//   - a substring store s[i:n] = t replaces those characters by t, a start
//     below 1 counting as 1 and a start beyond the end padding the string
//     with blanks up to it;
//   - every store is cut at the destination's maximum length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quip::tools {

std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
std::int32_t WrapMul(std::int32_t a, std::int32_t b);
std::int32_t WrapNeg(std::int32_t a);
std::int32_t Divide(std::int32_t a, std::int32_t b);
std::int32_t Remainder(std::int32_t a, std::int32_t b);
std::int32_t ShiftLeft(std::int32_t a, std::int32_t count);
std::int32_t ShiftRight(std::int32_t a, std::int32_t count);

int CompareStrings(std::string_view a, std::string_view b);
std::string Substring(std::string_view s, std::int32_t start, std::int32_t length);
std::string SpliceString(std::string_view s, std::int32_t start, std::int32_t length, std::string_view with);

// `Str(n, base)`: decimal for base 0, 10 or a base outside 2..36; other
// bases write the 32-bit pattern unsigned, with upper-case digits.
std::string NumberText(std::int32_t n, std::int32_t base);
// `Val(s, base)`: blanks around the number are skipped, a sign is taken;
// any other character, or no digit at all, gives 0.
std::int32_t TextNumber(std::string_view s, std::int32_t base);

}  // namespace quip::tools

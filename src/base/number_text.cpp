/*
 * Turns the start of a text into a 32-bit integer and a count of the characters used. Blanks,
 * sign, radix marks and digits are taken in that order by one moving position, while a separate
 * count also covers a suffix the digits may never reach. Text without digits gives the value 0,
 * not an error, so callers judge success by the count.
 */
#include "base/number_text.h"

namespace quip {

namespace {

constexpr int kMinRadix = 2;
constexpr int kMaxRadix = 36;
constexpr int kDefaultRadix = 10;
constexpr int kBinaryRadix = 2;
constexpr int kHexRadix = 16;
constexpr std::uint32_t kFirstLetterDigit = 10;
// Value of a character that is no digit in any radix.
constexpr std::uint32_t kNotADigit = kMaxRadix;

constexpr std::uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<std::uint32_t>(c - 'a') + kFirstLetterDigit;
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<std::uint32_t>(c - 'A') + kFirstLetterDigit;
    }
    return kNotADigit;
}

}  // namespace

NumberText ParseNumberText(int radix, std::string_view text, std::size_t limit) {
    const auto limitReached = [limit](std::size_t consumed) {
        return limit != kNoNumberLimit && consumed >= limit;
    };

    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
        if (limitReached(pos)) {
            return {0, pos};
        }
    }

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t consumed = pos;

    if (radix == kAutomaticRadix && text.size() - pos >= 2) {
        const char last = text.back();
        if (text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
            radix = kHexRadix;
            pos += 2;
            consumed += 2;
        } else if (last == 'b' || last == 'B') {
            // The suffix ends the digits by itself: it is no digit in the
            // radix it selects.
            radix = kBinaryRadix;
            // Counted but not skipped: for "101b" the count starts at 1, the three digits bring it
            // to 4, and the 'b' then ends the loop.
            ++consumed;
        } else if (last == 'h' || last == 'H') {
            radix = kHexRadix;
            ++consumed;
        }
    }
    if (radix < kMinRadix || radix > kMaxRadix) {
        radix = kDefaultRadix;
    }

    const auto base = static_cast<std::uint32_t>(radix);
    std::uint32_t value = 0;
    for (; pos < text.size() && !limitReached(consumed); ++pos, ++consumed) {
        const std::uint32_t digit = DigitValue(text[pos]);
        // This one test also stops at characters that are no digit at all, since kNotADigit equals
        // the largest radix.
        if (digit >= base) {
            break;
        }
        value = value * base + digit;
    }
    // Negating as unsigned keeps the wrap-around defined: "-2147483648" gives the smallest 32-bit
    // integer.
    return {static_cast<std::int32_t>(negative ? 0U - value : value), consumed};
}

}  // namespace quip

/*
 * Supplies the integer and string operations of the machine as pure functions with a defined
 * result for every operand, so that odd input in a macro cannot cause undefined behaviour in the
 * host. Arithmetic is widened or done unsigned and then cut back to 32 bits by Wrap, while
 * division and shifts settle their special operands first. String positions count from 1 and are
 * worked out in 64 bits. NumberText and TextNumber share the same range of bases and fall back to
 * decimal outside it.
 */
#include "tools/quiprun/semantics.h"

#include <algorithm>
#include <climits>

namespace quip::tools {

namespace {

constexpr int kMaxShift = 31;
constexpr int kLowestBase = 2;
constexpr int kHighestBase = 36;
constexpr int kDecimal = 10;
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Keeps the low 32 bits: 2147483648 becomes -2147483648.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The result is always 0 to 31, as a C++ shift of a 32-bit value requires. A negative count keeps
// its low five bits, so -1 shifts by 31, but a count above 31 becomes 0 and leaves the value
// unchanged.
int ShiftCount(std::int32_t count) {
    if (count < 0) return count & kMaxShift;
    return count <= kMaxShift ? count : 0;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + kDecimal;
    if (c >= 'a' && c <= 'z') return c - 'a' + kDecimal;
    // No accepted base exceeds 36, so this value fails the d >= base test in TextNumber whatever
    // the base.
    return kHighestBase;
}

}  // namespace

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) + b); }
std::int32_t WrapSub(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) - b); }
std::int32_t WrapMul(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) * b); }
std::int32_t WrapNeg(std::int32_t a) { return Wrap(-static_cast<std::int64_t>(a)); }

std::int32_t Divide(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    // The true quotient, 2147483648, does not fit, so the dividend comes back, just as WrapNeg
    // would give.
    if (a == INT32_MIN && b == -1) return a;
    return a / b;
}

std::int32_t Remainder(std::int32_t a, std::int32_t b) {
    if (b == 0 || (a == INT32_MIN && b == -1)) return 0;
    return a % b;
}

std::int32_t ShiftLeft(std::int32_t a, std::int32_t count) {
    // Shifting as unsigned lets bits move into and past the sign bit: 1 shifted by 31 gives
    // INT32_MIN.
    return Wrap(static_cast<std::uint32_t>(a) << ShiftCount(count));
}

std::int32_t ShiftRight(std::int32_t a, std::int32_t count) { return a >> ShiftCount(count); }

int CompareStrings(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes compare as unsigned, so 0xE9 sorts after 'z' even where char is signed.
        int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0) return d < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Positions i .. i+n-1 that exist, in 64 bits so that no sum overflows.
std::string Substring(std::string_view s, std::int32_t start, std::int32_t length) {
    if (length < 1) return {};
    // Positions before 1 still use up length: start -1 with length 4 covers -1 to 2, so "HELLO"
    // yields "HE".
    std::int64_t first = std::max<std::int64_t>(start, 1);
    std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(start) + length - 1, static_cast<std::int64_t>(s.size()));
    if (first > last) return {};
    return std::string(s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// Replaces length characters from start: "ABCDE" with start 2, length 3 and "X" gives "AXE".
// Unlike in Substring, a start below 1 moves to 1 without shortening the length.
std::string SpliceString(std::string_view s, std::int32_t start, std::int32_t length, std::string_view with) {
    std::int64_t from = std::max<std::int64_t>(start, 1) - 1;  // characters kept before
    std::int64_t count = std::max<std::int32_t>(length, 0);
    std::string out(s.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(from, static_cast<std::int64_t>(s.size())))));
    // A start far beyond the end pads only as far as any string can reach.
    constexpr std::int64_t kPadLimit = 0x10000;
    // Fills the gap when start lies past the end: "AB" with start 5 gets two spaces before the new
    // text.
    out.append(static_cast<std::size_t>(std::min(std::max<std::int64_t>(from - static_cast<std::int64_t>(out.size()), 0), kPadLimit)), ' ');
    out.append(with);
    std::int64_t after = from + count;
    if (after < static_cast<std::int64_t>(s.size())) out.append(s.substr(static_cast<std::size_t>(after)));
    return out;
}

std::string NumberText(std::int32_t n, std::int32_t base) {
    // Only decimal shows a sign; the other bases print the 32-bit pattern, so -1 in base 16 is
    // "FFFFFFFF".
    if (base == 0 || base == kDecimal || base < kLowestBase || base > kHighestBase) return std::to_string(n);
    auto u = static_cast<std::uint32_t>(n);
    std::string digits;
    // Testing after the first digit makes zero come out as "0" rather than as empty text.
    do {
        digits.insert(digits.begin(), kDigits[u % static_cast<std::uint32_t>(base)]);
        u /= static_cast<std::uint32_t>(base);
    } while (u != 0);
    return digits;
}

std::int32_t TextNumber(std::string_view s, std::int32_t base) {
    if (base < kLowestBase || base > kHighestBase) base = kDecimal;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (s.empty()) return 0;
    std::uint32_t value = 0;
    for (char c : s) {
        int d = DigitValue(c);
        // One bad character voids the whole number: "12Z" in base 10 gives 0, not 12.
        if (d >= base) return 0;
        // Unsigned arithmetic wraps modulo 2^32, so "FFFFFFFF" in base 16 reads back as -1.
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace quip::tools

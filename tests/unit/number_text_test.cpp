#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quip {
namespace {

struct Case {
    int radix;
    const char* text;
    std::size_t limit;
    std::int32_t value;
    std::size_t consumed;
};

constexpr int kAuto = kAutomaticRadix;
constexpr std::size_t kAll = kNoNumberLimit;

// A number literal is valid when `consumed` equals its length.
const Case kCases[] = {
    // Literal forms: all three spellings of 31 are read completely.
    {kAuto, "0x1F", kAll, 31, 4},
    {kAuto, "0X1f", kAll, 31, 4},
    {kAuto, "1Fh", kAll, 31, 3},
    {kAuto, "1fH", kAll, 31, 3},
    {kAuto, "11111b", kAll, 31, 6},
    {kAuto, "11111B", kAll, 31, 6},
    {kAuto, "27", kAll, 27, 2},
    {kAuto, "101b", kAll, 5, 4},
    {kAuto, "-0x10", kAll, -16, 5},
    // Invalid literals stop early and keep the value read so far.
    {kAuto, "1F", kAll, 1, 1},
    {kAuto, "12b", kAll, 1, 2},    // '2' is no binary digit
    {kAuto, "2b", kAll, 0, 1},
    {kAuto, "12h5", kAll, 12, 2},  // no suffix at the end: decimal
    {kAuto, "0b1b", kAll, 0, 2},
    // The prefix is tested before the suffix.
    {kAuto, "0x1B", kAll, 27, 4},
    {kAuto, "1Bh", kAll, 27, 3},
    // Marks without digits: a suffix needs a second character, and a bare
    // prefix or a zero before a suffix still reads completely.
    {kAuto, "b", kAll, 0, 0},
    {kAuto, "h", kAll, 0, 0},
    {kAuto, "0b", kAll, 0, 2},
    {kAuto, "1b", kAll, 1, 2},
    {kAuto, "0x", kAll, 0, 2},
    {kAuto, "", kAll, 0, 0},
    {kAuto, "-", kAll, 0, 1},
    // 32-bit wrap-around.
    {kAuto, "4294967295", kAll, -1, 10},
    {kAuto, "0xFFFFFFFF", kAll, -1, 10},
    {kAuto, "99999999999", kAll, 1215752191, 11},
    {kAuto, "0x100000001", kAll, 1, 11},
    {kAuto, "-2147483648", kAll, std::numeric_limits<std::int32_t>::min(), 11},
    // Leading blanks, tabs and the sign are counted.
    {kAuto, "  1Fh", kAll, 31, 5},
    {10, " \t12", kAll, 12, 4},
    {10, "+7", kAll, 7, 2},
    {10, "-12", 3, -12, 3},
    {10, "  5", 2, 0, 2},  // the limit is used up by blanks
    // A fixed radix reads no radix marks.
    {10, "1Fh", kAll, 1, 1},
    {16, "1Fh", kAll, 31, 2},
    {16, "0x1F", kAll, 0, 1},
    {36, "zZ", kAll, 1295, 2},
    {1, "19", kAll, 19, 2},   // out of range: decimal
    {37, "19", kAll, 19, 2},
    // Escapes of character-set text: \d, \x and \o with their digit limits.
    {10, "065", 3, 65, 3},
    {16, "42", 2, 66, 2},
    {8, "103", 3, 67, 3},
    {10, "65", 3, 65, 2},  // text ends before the limit
    {10, "1234", 3, 123, 3},
    {8, "18", 3, 1, 1},
    // Tab columns and field widths.
    {10, "5,9", kAll, 5, 1},
    {10, "04", kAll, 4, 2},
};

TEST(NumberTextTest, ReadsValueAndCountsConsumedCharacters) {
    for (const Case& c : kCases) {
        const NumberText result = ParseNumberText(c.radix, c.text, c.limit);
        EXPECT_EQ(result.value, c.value)
            << "radix " << c.radix << " text \"" << c.text << "\" limit " << c.limit;
        EXPECT_EQ(result.consumed, c.consumed)
            << "radix " << c.radix << " text \"" << c.text << "\" limit " << c.limit;
    }
}

TEST(NumberTextTest, EndOfViewEndsTheText) {
    // The suffix is the last character of the view, not of the buffer.
    constexpr std::string_view kBuffer = "1Fh1";
    EXPECT_EQ(ParseNumberText(kAuto, kBuffer.substr(0, 3)).value, 31);
    EXPECT_EQ(ParseNumberText(kAuto, kBuffer.substr(0, 3)).consumed, 3U);
    EXPECT_EQ(ParseNumberText(kAuto, kBuffer).consumed, 1U);
}

}  // namespace
}  // namespace quip

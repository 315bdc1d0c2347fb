// The text of a token: kept in the record up to 64 bytes, on the heap
// beyond; copies keep their own text; the head of a short text compares
// whatever bytes follow it in the record.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "source/token.h"

namespace {

using quip::kInlineTokenText;
using quip::TokenText;

TEST(TokenTextTest, GrowsFromTheRecordToTheHeapAndBack) {
    TokenText text;
    std::string expected;
    for (std::size_t i = 0; i < kInlineTokenText + 10; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        text.push_back(c);
        expected.push_back(c);
        ASSERT_EQ(std::string_view(text), expected) << i;
        ASSERT_EQ(text.c_str()[text.size()], '\0') << i;
    }
    text.assign("short");
    EXPECT_EQ(std::string_view(text), "short");
    const std::string longer(kInlineTokenText + 1, 'x');
    text.assign(longer);
    EXPECT_EQ(std::string_view(text), longer);
    text.AssignChar('=');
    EXPECT_EQ(std::string_view(text), "=");
}

TEST(TokenTextTest, CopiesKeepTheirOwnText) {
    for (const std::size_t length : {std::size_t{3}, kInlineTokenText, kInlineTokenText + 1, std::size_t{1000}}) {
        TokenText original;
        original.assign(std::string(length, 'q'));
        TokenText copy(original);
        TokenText assigned;
        assigned.assign("old");
        assigned = original;
        original.assign("changed");
        EXPECT_EQ(std::string_view(copy), std::string(length, 'q')) << length;
        EXPECT_EQ(std::string_view(assigned), std::string(length, 'q')) << length;
    }
}

TEST(TokenTextTest, TheHeadOfAShortTextIgnoresTheBytesAfterIt) {
    // A padded copy leaves the source's next bytes in the record; the head
    // must equal the stored head of the same text all the same.
    const std::string source = "Name_12345678901" + std::string(kInlineTokenText, '#');
    for (std::size_t n = 1; n <= quip::kTextHeadSize; ++n) {
        TokenText text;
        text.AssignPadded(source.data(), n);
        EXPECT_EQ(std::string_view(text), source.substr(0, n));
        EXPECT_EQ(text.Head(), quip::TextHeadOf(source.substr(0, n))) << n;
        if (n > 1) {
            EXPECT_NE(text.Head(), quip::TextHeadOf(source.substr(0, n - 1))) << n;
        }
    }
}

}  // namespace

// Item texts and their hotkeys, and the header a menu, a menu bar and a
// help record start with.
#include "ui/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quip {
namespace {

struct HotkeyCase {
    std::string_view text;
    std::string_view shown;   // the text as the record holds it
    std::size_t position;     // 1-based, 0 for none
    char hotkey;              // lower-cased
    bool markAtEnd;
};

const HotkeyCase kHotkeyCases[] = {
    // "&&" is one "&" and marks nothing.
    {"&&Save", "&Save", 0, 0, false},
    // "&" marks the character after it and goes.
    {"Save &As", "Save As", 6, 'a', false},
    {"&Open", "Open", 1, 'o', false},
    {"E&xit", "Exit", 2, 'x', false},
    {"Go to &3", "Go to 3", 7, '3', false},
    // A backslash before "&" marks the "&" itself; any other stays.
    {"Cut \\& Paste", "Cut & Paste", 5, '&', false},
    {"C:\\Dir", "C:\\Dir", 0, 0, false},
    {"a\\b&c", "a\\bc", 4, 'c', false},
    // The last mark wins; positions count in the rewritten text.
    {"&One &Two", "One Two", 5, 't', false},
    {"&&&X", "&X", 2, 'x', false},
    {"&A&&B", "A&B", 1, 'a', false},
    // No mark at all.
    {"Plain", "Plain", 0, 0, false},
    {"", "", 0, 0, false},
    // A lone "&" at the end marks nothing; it is kept and flagged.
    {"Tom &", "Tom &", 0, 0, true},
    {"&Tom &", "Tom &", 1, 't', true},
    {"&", "&", 0, 0, true},
};

class HotkeyTest : public ::testing::TestWithParam<HotkeyCase> {};

TEST_P(HotkeyTest, RewritesTheTextAndFindsTheMark) {
    const HotkeyCase& c = GetParam();
    const HotkeyText out = ProcessHotkeys(c.text);
    EXPECT_EQ(out.text, c.shown);
    EXPECT_EQ(out.position, c.position);
    EXPECT_EQ(out.hotkey, c.hotkey);
    EXPECT_EQ(out.markAtEnd, c.markAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Menus, HotkeyTest, ::testing::ValuesIn(kHotkeyCases));

// A menu escapes and shows keys (flags 0x0110), everything else 0; a menu
// bar has flags 0x0030, history 1 and stands at (1, 1); a help record has
// nothing set.
TEST(MenuHeaders, DefaultsOfEachKind) {
    const struct {
        MenuKind kind;
        std::uint16_t flags;
        std::uint8_t history;
        std::uint16_t x;
        std::uint16_t y;
    } cases[] = {
        {MenuKind::Menu, 0x0110, 0, 0, 0},
        {MenuKind::MenuBar, 0x0030, 1, 1, 1},
        {MenuKind::Help, 0x0000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const MenuHeader h = DefaultHeader(c.kind);
        EXPECT_EQ(h.flags, c.flags);
        EXPECT_EQ(h.history, c.history);
        EXPECT_EQ(h.x, c.x);
        EXPECT_EQ(h.y, c.y);
        EXPECT_EQ(h.count, 0);
        EXPECT_EQ(h.width, 0);
        EXPECT_EQ(h.mark, 0);
    }
}

// The record header: 0xF7, flags, count, width, history, x, y, little-endian.
TEST(MenuHeaders, BytesOfTheHeader) {
    MenuHeader h;
    h.mark = kMenuMark;
    h.flags = 0x0312;
    h.count = 3;
    h.width = 40;
    h.history = 7;
    h.x = 0x1234;
    h.y = 0xFFFE;
    const auto bytes = h.Bytes();
    const std::array<std::uint8_t, kMenuHeaderBytes> expected = {0xF7, 0x12, 0x03, 3, 40, 7, 0x34, 0x12, 0xFE, 0xFF};
    EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace quip

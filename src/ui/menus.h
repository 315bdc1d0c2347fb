// Menus and menu bars: the menu record placed in the code at the menu's
// offset, the small bodies its items run, and the key texts shown beside
// the items, which are found once the whole source is compiled. The option
// parser is shared with help definitions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_pos.h"
#include "decls/bindings.h"
#include "ui/menu_header.h"

namespace quip {

struct Symbol;

// What a block of options belongs to; the option table's kinds are these
// bits.
enum class MenuKind : std::uint8_t { Menu = 1, MenuBar = 2, Help = 4 };

// Item flags, as the record holds them. The low 16 bits are states the
// editor keeps per item (grayed, checked ...), passed on unchanged.
namespace itemflag {
inline constexpr std::uint32_t kCloseBefore = 0x00010000;
inline constexpr std::uint32_t kCloseAfter = 0x00020000;
inline constexpr std::uint32_t kCloseAll = 0x00040000;  // with one of the two above
inline constexpr std::uint32_t kDivider = 0x00080000;
inline constexpr std::uint32_t kSkip = 0x00100000;
inline constexpr std::uint32_t kHelp = 0x01000000;
inline constexpr std::uint32_t kAction = 0x02000000;
inline constexpr std::uint32_t kValue = 0x04000000;
inline constexpr std::uint32_t kNumericValue = 0x08000000;  // with kValue
inline constexpr std::uint32_t kRuntimeFlags = 0x10000000;
inline constexpr std::uint32_t kNotSelectable = kDivider | kSkip;
// Items of a menu close all menus before their action unless their flags
// say otherwise; items of a menu bar start with no flags.
inline constexpr std::uint32_t kMenuItemDefault = kCloseBefore | kCloseAll;
}  // namespace itemflag

// The most items a menu can have (its count is one byte).
inline constexpr std::size_t kMaxMenuItems = 255;
// Wider menus draw a note.
inline constexpr int kWideMenu = 200;
// The width is one byte.
inline constexpr int kMaxMenuWidth = 255;

// The options of a menu, menu bar or help definition.
struct MenuOptions {
    MenuHeader header;
    std::string title;
    Binding command;                 // the `command` option; kNoBinding when none
    const Symbol* keyDef = nullptr;  // the `keydef` option
    int historyBody = -1;            // code offset of a history computed at run time
    int frame = 0;                   // the largest frame of the bodies compiled for the options
};

// The header a block starts with: a menu escapes and shows keys; a menu bar
// has history 1 and stands at (1, 1); a help record has nothing set.
MenuHeader DefaultHeader(MenuKind kind);

// Options of `kind`, from the current token on, as long as a word stands
// there (directives may come between them). An option that is not in the
// table or not allowed for `kind` is reported and passed over with its
// value. Afterwards, x and y of 0 are flagged.
void ParseMenuOptions(MenuKind kind, MenuOptions& options);

// An item text with its hotkey mark taken out: "&&" is one "&", "&" marks
// the character after it, "\&" marks an "&"; the last mark wins.
struct HotkeyText {
    std::string text;
    std::size_t position = 0;   // 1-based position of the hotkey in `text`, 0 for none
    char hotkey = 0;            // lower-cased; 0 for none
    bool markAtEnd = false;     // the text ends in a lone "&", which marks nothing
};
HotkeyText ProcessHotkeys(std::string_view text);

// The handler of the unit loop for `menu` and `menubar` (the keyword is
// current).
void ParseMenu();

// After the whole source (the key tables built, the references resolved):
// appends the display text of the key bound to each item's action where a
// menu shows keys, links it from the item, and widens the menu for it.
void ResolveMenuKeys();

// Where a shown key is looked up and patched in.
struct MenuKeyItem {
    int keyOffset = 0;  // the 0xFFFF that becomes the key text's offset
    int width = 0;      // the item's width
    Binding action;
};

// What was reported about a menu's width.
enum class WidthReport : std::uint8_t { None, Note, Error };

struct RecordedMenu {
    int record = 0;                  // code offset of the record
    const Symbol* keyDef = nullptr;  // whose keys are shown; the main table when nullptr
    SourcePos pos;                   // the `menu` keyword
    int width = 0;
    WidthReport reported = WidthReport::None;
    std::vector<MenuKeyItem> items;
};

struct MenusState {
    std::vector<RecordedMenu> menus;  // the menus that show keys

    void Reset();
};

extern MenusState g_menus;

}  // namespace quip

/*
 * Compiles menu and menubar definitions into records in the code buffer and later appends the
 * texts of the keys bound to their items. ParseMenu drives the work: options and items are parsed
 * into a MenuDraft, while the small bodies they need are compiled straight into the code.
 * WriteRecord runs after the last body, so the record can refer to the bodies by offset. Menus
 * with room for key texts are kept in g_menus, and ResolveMenuKeys walks that list once the source
 * is finished, when the keys can be looked up.
 */
#include "ui/menus.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "decls/commands.h"
#include "decls/definition_log.h"
#include "decls/externals.h"
#include "decls/unit.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "symbols/symbols.h"
#include "tables/keys.h"
#include "ui/key_tables.h"

namespace quip {

MenusState g_menus;

// The recorded offsets point into the code buffer, so a list kept beyond its code would make
// ResolveMenuKeys patch unrelated bytes.
void MenusState::Reset() { *this = MenusState{}; }

namespace {

// ---------------------------------------------------------------------------
// Options

enum class MenuOption : std::uint8_t { Command, Title, NoEscape, NoKeys, Width, X, Y, History, Height, KeyDef, Checkboxes };

// Works as a mask because the MenuKind values are single bits: Menu and Help give 1 | 4 = 5. The
// cast is needed since the OR is computed as int.
constexpr std::uint8_t Kinds(std::initializer_list<MenuKind> kinds) {
    std::uint8_t mask = 0;
    for (MenuKind k : kinds) mask = static_cast<std::uint8_t>(mask | static_cast<std::uint8_t>(k));
    return mask;
}

constexpr std::uint8_t kMenu = Kinds({MenuKind::Menu});
constexpr std::uint8_t kMenuOrBar = Kinds({MenuKind::Menu, MenuKind::MenuBar});
constexpr std::uint8_t kMenuOrHelp = Kinds({MenuKind::Menu, MenuKind::Help});
constexpr std::uint8_t kHelp = Kinds({MenuKind::Help});

struct MenuOptionRow {
    std::string_view name;
    std::uint8_t kinds;  // the blocks that take it
    MenuOption option;
};

//                                                    name          kinds        option
constexpr std::array<MenuOptionRow, 11> kMenuOptionTable = {{
    {"command",    kMenu,       MenuOption::Command},
    {"title",      kMenuOrHelp, MenuOption::Title},
    {"noescape",   kMenu,       MenuOption::NoEscape},
    {"nokeys",     kMenu,       MenuOption::NoKeys},
    {"width",      kMenuOrHelp, MenuOption::Width},
    {"x",          kMenuOrHelp, MenuOption::X},
    {"y",          kMenuOrHelp, MenuOption::Y},
    {"history",    kMenuOrBar,  MenuOption::History},
    {"height",     kHelp,       MenuOption::Height},
    {"keydef",     kMenuOrBar,  MenuOption::KeyDef},
    {"checkboxes", kMenu,       MenuOption::Checkboxes},
}};

constexpr bool OptionNamesAreDistinct() {
    for (std::size_t i = 0; i < kMenuOptionTable.size(); ++i) {
        for (std::size_t j = i + 1; j < kMenuOptionTable.size(); ++j) {
            if (kMenuOptionTable[i].name == kMenuOptionTable[j].name) return false;
        }
    }
    return true;
}
// FindOption stops at the first row whose name matches, so a second row of the same name could not
// be reached. The comparison here is case-sensitive, so names in the table must keep to lower
// case.
static_assert(OptionNamesAreDistinct());

// A known option in the wrong block gives nullptr just like an unknown name: `height` has mask 4,
// and 4 & 1 is 0 for a menu. The row returned lies in the constant table and stays valid when the
// lexer moves on.
const MenuOptionRow* FindOption(std::string_view name, MenuKind kind) {
    for (const MenuOptionRow& row : kMenuOptionTable) {
        if (!EqualsIgnoringCase(row.name, name)) continue;
        return (row.kinds & static_cast<std::uint8_t>(kind)) != 0 ? &row : nullptr;
    }
    return nullptr;
}

// A one-byte value; one that does not fit is reported, never cut silently.
std::uint8_t ByteConstant() {
    return static_cast<std::uint8_t>(ConstantInRange(0, kMaxCharacterCode));
}

// A position: 16 bits, taken as signed or unsigned.
std::uint16_t WordConstant() {
    constexpr std::int32_t kLowest = -32768;
    constexpr std::int32_t kHighest = 65535;
    // Both readings share one bit pattern: -1 and 65535 are each stored as 0xFFFF.
    return static_cast<std::uint16_t>(ConstantInRange(kLowest, kHighest));
}

// ---------------------------------------------------------------------------
// Bodies: each action, value, flags or history expression is a small block
// of its own, closed with its return.

int OpenBody() {
    BeginProcedureCode(0, vt::kInteger);
    return BlockStart();
}

// `frame` is a running maximum over the bodies closed so far, not a sum: frames of 8, 24 and 10
// leave 24. ParseMenu hands the result to the definition record.
void CloseBody(int& frame) {
    EndProcedureCode(vt::kInteger, {});
    frame = std::max(frame, g_unit.frameSize);
}

// A numeric expression in a body of its own; a constant one leaves no body.
struct NumericBody {
    int start = 0;
    bool constant = false;
    std::int32_t value = 0;
};

// Whether the expression is constant is known only after it is parsed, so a body is opened first
// and taken out again for a constant. `start` therefore refers to code only when `constant` is
// false.
NumericBody CompileNumericBody(int& frame) {
    NumericBody body;
    body.start = OpenBody();
    ExprValue v;
    NumericValue(v);
    CloseBody(frame);
    body.constant = v.constant;
    body.value = v.value;
    if (v.constant) RemoveBody(body.start);
    return body;
}

// One call of a procedure, menu or built-in command (the `command` option).
Binding CompileCallBody(int& frame) {
    const int start = OpenBody();
    CompileCallByName();
    CloseBody(frame);
    // The binding is chosen after CloseBody, when the body is complete with its return.
    return ChooseBindingValue(start);
}

// history [= value]: 1 without a value; a constant sets it, any other value
// is computed when the menu opens.
void ParseHistory(MenuOptions& options) {
    MenuHeader& h = options.header;
    h.flags |= mf::kHistory;
    if (g_lexer.token.kind != TokenKind::Equals) {
        h.history = 1;
        return;
    }
    GetNextToken();
    // The position is kept before the expression is read, so that a range error points at the
    // value and not at what follows it.
    const SourcePos at = g_lexer.token.pos;
    const NumericBody body = CompileNumericBody(options.frame);
    if (!body.constant) {
        // The flag and the offset belong together: WriteRecord emits the history body's offset
        // only when this flag is set.
        h.flags |= mf::kHistoryComputed;
        options.historyBody = body.start;
        return;
    }
    // The check looks at the full value, before the cast below keeps the low byte and turns 300
    // into 44.
    if (body.value < 0 || body.value > kMaxCharacterCode) Report(Msg::ValueOutOfRange, at);
    h.history = static_cast<std::uint8_t>(body.value);
}

// Options that need no value are handled and left in the first switch. The others share the one
// ExpectEquals between the switches, so a new option must go on the side that fits its syntax.
void ParseOption(MenuOption option, MenuOptions& options) {
    MenuHeader& h = options.header;
    switch (option) {
    // DefaultHeader sets this bit for a menu, so the option has to clear it rather than set one.
    case MenuOption::NoEscape: h.flags &= static_cast<std::uint16_t>(~mf::kEscapeAllowed); return;
    case MenuOption::NoKeys: h.flags &= static_cast<std::uint16_t>(~mf::kKeysShown); return;
    case MenuOption::Checkboxes: h.flags |= mf::kCheckboxes; return;
    case MenuOption::History: ParseHistory(options); return;
    default: break;
    }
    ExpectEquals();
    switch (option) {
    // The call is compiled once. Items without an action of their own get a copy of this binding
    // and so share the one body.
    case MenuOption::Command: options.command = CompileCallBody(options.frame); return;
    case MenuOption::Title: {
        const SourcePos at = g_lexer.token.pos;
        // A title that is no constant string becomes empty, and parsing goes on. The cut keeps its
        // length within the single byte that EmitCounted writes.
        options.title = ConstantStringText().value_or("");
        CutToRoom(options.title, kTextLineRoom, at);
        return;
    }
    case MenuOption::Width: h.width = ByteConstant(); return;
    case MenuOption::X: h.x = WordConstant(); return;
    case MenuOption::Y: h.y = WordConstant(); return;
    // A help record keeps its height in the count field. The option table admits `height` for help
    // alone, and WriteRecord puts the number of items there for menus.
    case MenuOption::Height: h.count = ByteConstant(); return;
    case MenuOption::KeyDef:
        options.keyDef = ExpectTypeName("KeyDef", SymbolKind::KeyDef);
        GetNextToken();
        return;
    default: return;
    }
}

// An unknown option is passed over with its value, if it has one, so that
// the value is not taken for the first item or line.
void SkipUnknownOption() {
    GetNextToken();
    if (g_lexer.token.kind != TokenKind::Equals) return;
    GetNextToken();
    // Parsing the value may emit code. The position taken here lets SetPc drop that code, so
    // nothing of the refused option stays before the bodies that follow.
    const int start = g_code.pc;
    ExprValue value;
    ParseExpression(value);
    SetPc(start);
}

// `keydef` has a token kind of its own, so a test for identifiers alone would end the options
// there. A string constant matches none of these kinds and thus starts the items, but an item text
// that begins with an identifier would be taken for an option.
bool StartsOption(TokenKind kind) {
    return kind == TokenKind::Identifier || kind == TokenKind::KeyDef || kind == TokenKind::Proc;
}

// ---------------------------------------------------------------------------
// Items

struct MenuItem {
    HotkeyText text;
    std::string help;
    std::uint32_t flags = 0;
    Binding action;
    // An offset of -1 means no body. EmitItem goes by the item flags and not by this value, so the
    // flag and the offset must be set together.
    int valueBody = -1;
    std::int8_t valueWidth = 0;
    int flagsBody = -1;
};

struct FlagWord {
    std::string_view name;
    std::uint32_t flags;
};

//                                              name              flags
constexpr std::array<FlagWord, 7> kFlagWords = {{
    {"closebefore",    itemflag::kCloseBefore},
    {"closeallbefore", itemflag::kCloseBefore | itemflag::kCloseAll},
    {"closeafter",     itemflag::kCloseAfter},
    {"closeallafter",  itemflag::kCloseAfter | itemflag::kCloseAll},
    {"dontclose",      0},
    {"skip",           itemflag::kSkip},
    {"divide",         itemflag::kDivider},
}};
// Rows 1 and 3 are picked by index, so reordering the table breaks the build here. The sums are
// 0x10000 | 0x40000 = 0x50000 and 0x20000 | 0x40000 = 0x60000.
static_assert(kFlagWords[1].flags == 0x50000 && kFlagWords[3].flags == 0x60000);

// An empty result must stay distinct from zero, because `dontclose` is a valid word whose flags
// are 0.
std::optional<std::uint32_t> FlagWordValue(const Token& t) {
    if (t.kind != TokenKind::Identifier) return std::nullopt;
    for (const FlagWord& w : kFlagWords) {
        if (EqualsIgnoringCase(w.name, t.text)) return w.flags;
    }
    return std::nullopt;
}

// The state of the menu being compiled.
struct MenuDraft {
    MenuKind kind = MenuKind::Menu;
    MenuOptions options;
    std::vector<MenuItem> items;
    // Set by the first item that can be chosen; ParseMenu reports a menu that ends with this still
    // false.
    bool selectable = false;
};

// A constant string cut to the one byte of its length.
std::optional<std::string> ItemString() {
    const SourcePos at = g_lexer.token.pos;
    std::optional<std::string> text = ConstantStringText();
    if (text) CutToRoom(*text, kTextLineRoom, at);
    return text;
}

// The item text with its hotkey. A lone "&" at the end marks nothing and
// would give a hotkey that is no character of the text: it is refused.
std::optional<HotkeyText> ItemText() {
    // The token is copied, since reading the string moves the lexer on and the reports below need
    // the old position.
    const Token at = g_lexer.token;
    std::optional<std::string> raw = ConstantStringText();
    if (!raw) return std::nullopt;
    // Marks are taken out before the cut, so they do not count towards the length of the text.
    HotkeyText text = ProcessHotkeys(*raw);
    if (text.markAtEnd) Report(Msg::HotkeyMarkAtEnd, at.pos, {*raw});
    CutToRoom(text.text, kTextLineRoom, at.pos);
    // The cut may have removed the marked character. Were the text cut to 255 characters, a mark
    // on character 300 would be dropped here instead of pointing past the end.
    if (text.position > text.text.size()) {
        text.position = 0;
        text.hotkey = 0;
    }
    return text;
}

// [ value : width ]: a string or a number shown beside the item.
void ParseValue(MenuItem& item, int& frame) {
    GetNextToken();
    item.valueBody = OpenBody();
    ExprValue v;
    StringOrNumericExpression(v);
    CloseBody(frame);
    // A number sets both bits, 0x04000000 | 0x08000000 = 0x0C000000, while a string sets the first
    // alone.
    item.flags |= IsStringClass(v.type) ? itemflag::kValue : itemflag::kValue | itemflag::kNumericValue;
    ExpectPunctuation(TokenKind::Colon);
    // Negative widths from -128 on are accepted and keep their sign in the record: -10 is stored
    // as 0xF6. ItemWidth counts the magnitude.
    item.valueWidth = static_cast<std::int8_t>(
        ConstantInRange(std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max()));
    ExpectCloseBracket();
}

// The action: an expression whose value, if any, is not used.
void ParseAction(MenuItem& item, int& frame) {
    const int start = OpenBody();
    ExprValue v;
    ParseExpression(v);
    CloseBody(frame);
    item.action = ChooseBindingValue(start);
    // This bit keeps ParseMenuItem from putting the menu's `command` in place of the action, and
    // tells EmitItem to write it.
    item.flags |= itemflag::kAction;
}

// One of the flag words, or an integer: a constant gives the flags, any
// other value is computed when the menu opens.
std::uint32_t ParseItemFlags(MenuItem& item, int& frame) {
    // The words are tried first, because CompileNumericBody would take such a word for a name in
    // an expression.
    if (const std::optional<std::uint32_t> word = FlagWordValue(g_lexer.token)) {
        GetNextToken();
        return *word;
    }
    const NumericBody body = CompileNumericBody(frame);
    if (body.constant) return static_cast<std::uint32_t>(body.value);
    item.flagsBody = body.start;
    // The default close flags are not mixed in: the record holds this bit, followed by the offset
    // of the body that yields the flags.
    return itemflag::kRuntimeFlags;
}

void ParseItemHelp(MenuItem& item, MenuDraft& menu) {
    // A help that is no constant string still counts as a help field, with an empty text, so the
    // record keeps the layout that kHelp announces.
    item.help = ItemString().value_or("");
    item.flags |= itemflag::kHelp;
    menu.options.header.flags |= mf::kItemHelp;
}

// , action , flags , help: each field may be left empty.
void ParseMenuItemFields(MenuItem& item, MenuDraft& menu) {
    // Flags given in the source replace this default instead of adding to it, so `dontclose`
    // really leaves 0. The default stays when the field is missing or empty.
    std::uint32_t flags = itemflag::kMenuItemDefault;
    constexpr int kFields = 3;
    for (int field = 0; field < kFields && g_lexer.token.kind == TokenKind::Comma; ++field) {
        GetNextToken();
        // The next comma is left for the loop, which then moves to the following field. In
        // `"A",,skip` field 0 is passed over here and field 1 reads `skip`, giving 0x00100000.
        if (g_lexer.token.kind == TokenKind::Comma) continue;
        switch (field) {
        case 0: ParseAction(item, menu.options.frame); break;
        case 1: flags = ParseItemFlags(item, menu.options.frame); break;
        default: ParseItemHelp(item, menu); break;
        }
    }
    // An OR is needed, as the value, action and help bits may already be set.
    item.flags |= flags;
}

// text [ "[" value ":" width "]" ] [ , action [ , flags [ , help ] ] ]
void ParseMenuItem(MenuItem& item, MenuDraft& menu) {
    if (g_lexer.token.kind == TokenKind::OpenBracket) ParseValue(item, menu.options.frame);
    ParseMenuItemFields(item, menu);
    if ((item.flags & itemflag::kAction) == 0 && menu.options.command.value != kNoBinding) {
        item.action = menu.options.command;
        item.flags |= itemflag::kAction;
    }
    // Only flags known now are tested. An item with computed flags carries kRuntimeFlags here, so
    // it keeps its hotkey and counts as selectable.
    if ((item.flags & itemflag::kNotSelectable) != 0) {
        item.text.position = 0;
        item.text.hotkey = 0;
    } else {
        menu.selectable = true;
    }
}

// text , menu [ , , help ]: the item opens the menu.
void ParseMenuBarItem(MenuItem& item, MenuDraft& menu) {
    ExpectComma();
    Symbol* opened = ExpectTypeName("Menu", SymbolKind::Menu);
    const int start = OpenBody();
    // An unknown menu name leaves the body without a call, but it is still closed and bound, so
    // the rest of the item parses as usual.
    if (opened != nullptr) {
        EmitOpcode(Op::CallMenu);
        EmitDefinitionReference(*opened);
    }
    GetNextToken();
    CloseBody(menu.options.frame);
    item.action = ChooseBindingValue(start);
    // A plain assignment, so the menu default of closing first does not apply to a bar. It must
    // stay before ParseItemHelp, which adds the help bit.
    item.flags = itemflag::kAction;
    menu.selectable = true;
    if (g_lexer.token.kind != TokenKind::Comma) return;
    GetNextToken();
    // The second comma is required at once: a bar item has no flags, and their place must be left
    // empty.
    ExpectComma();
    ParseItemHelp(item, menu);
}

// The items up to `end`; an item text that is no constant string ends them.
void ParseItems(MenuDraft& menu) {
    while (g_lexer.token.kind != TokenKind::End && g_lexer.token.kind != TokenKind::EndOfFile) {
        if (g_lexer.token.kind == TokenKind::Hash) {
            HandleDirective();
            continue;
        }
        // Tested before the item is read, so item 256 is refused and the count still fits its
        // byte.
        if (menu.items.size() >= kMaxMenuItems) {
            ReportHere(Msg::TooManyMenuOptions);
            return;
        }
        std::optional<HotkeyText> text = ItemText();
        if (!text) return;
        MenuItem item;
        item.text = std::move(*text);
        if (menu.kind == MenuKind::MenuBar) {
            ParseMenuBarItem(item, menu);
        } else {
            ParseMenuItem(item, menu);
        }
        menu.items.push_back(std::move(item));
    }
}

// ---------------------------------------------------------------------------
// The record

void EmitCounted(std::string_view text) {
    // The length takes one byte, so longer texts must be cut before they get here. "Open" becomes
    // 04 4F 70 65 6E.
    EmitByte(static_cast<int>(text.size()));
    EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Action values are 16 bits in the record.
void EmitActionValue(BindingValue value) {
    constexpr BindingValue kLargestWord = 0xFFFF;
    if (value > kLargestWord) ReportHere(Msg::MacroTooLong);
    EmitWord(value);
}

// The width an item takes: its text and margins, a check box, and for a
// menu its value beside it.
int ItemWidth(const MenuItem& item, const MenuDraft& menu) {
    constexpr int kMargins = 2;
    constexpr int kCheckbox = 2;
    constexpr int kValueGap = 3;
    // For the text "Copy" with check boxes and a value of width -8, the sum is 4 + 2 + 2 + 8 + 3 =
    // 19.
    int width = static_cast<int>(item.text.text.size()) + kMargins;
    if ((menu.options.header.flags & mf::kCheckboxes) != 0) width += kCheckbox;
    if (menu.kind == MenuKind::Menu && (item.flags & itemflag::kValue) != 0) width += std::abs(item.valueWidth) + kValueGap;
    return width;
}

// flags [flags body] hotkey-position text [help] [value body, width]
// [action [key text]]; the key text is 0xFFFF until a key is found.
void EmitItem(const MenuItem& item, bool keysShown, RecordedMenu& shown, int width) {
    // The flags come first because they tell which of the fields after them are present. A change
    // of the order here changes the record format.
    EmitDword(static_cast<std::int32_t>(item.flags));
    if ((item.flags & itemflag::kRuntimeFlags) != 0) EmitWord(item.flagsBody);
    EmitByte(static_cast<int>(item.text.position));
    EmitCounted(item.text.text);
    if ((item.flags & itemflag::kHelp) != 0) EmitCounted(item.help);
    if ((item.flags & itemflag::kValue) != 0) {
        EmitWord(item.valueBody);
        EmitByte(static_cast<std::uint8_t>(item.valueWidth));
    }
    if ((item.flags & itemflag::kAction) == 0) return;
    EmitActionValue(item.action.value);
    if (!keysShown) return;
    constexpr int kNoKeyText = 0xFFFF;
    // The offset is taken before the placeholder is emitted, so it points at the word
    // ResolveMenuKeys will patch. The item's own width is kept to widen the menu by later.
    shown.items.push_back(MenuKeyItem{g_code.pc, width, item.action});
    EmitWord(kNoKeyText);
}

void EmitHotkeyTable(const MenuDraft& menu, bool upper) {
    for (const MenuItem& item : menu.items) {
        const char hotkey = item.text.hotkey;
        // An item without a hotkey gives a 0, so the table keeps one byte per item and the same
        // order as the items.
        EmitByte(static_cast<std::uint8_t>(upper ? ToUpperAscii(hotkey) : hotkey));
    }
}

// A width beyond its byte is an error, never a byte cut silently; beyond
// 200 a note. Each is given once per menu, also when the key texts widen
// the menu later.
void CheckWidth(RecordedMenu& menu) {
    // At 210 the note is given, and widening to 260 later still adds the error. A menu that starts
    // at 260 gets the error alone. Exactly 200 draws nothing.
    if (menu.width > kMaxMenuWidth && menu.reported < WidthReport::Error) {
        Report(Msg::MenuTooWide, menu.pos, {menu.width});
        menu.reported = WidthReport::Error;
    } else if (menu.width > kWideMenu && menu.reported < WidthReport::Note) {
        Report(Msg::MenuWidthTooLarge, menu.pos);
        menu.reported = WidthReport::Note;
    }
}

void StoreHeader(const RecordedMenu& menu, MenuHeader header) {
    header.mark = kMenuMark;
    // The clamp touches the copy of the header; the real width stays in RecordedMenu for
    // CheckWidth to judge.
    header.width = static_cast<std::uint8_t>(std::min(menu.width, kMaxMenuWidth));
    const std::array<std::uint8_t, kMenuHeaderBytes> bytes = header.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) PatchByte(menu.record + static_cast<int>(i), bytes[i]);
}

// header, name, title, hotkeys (twice for a menu bar), history body, items.
RecordedMenu WriteRecord(MenuDraft& menu, std::string_view name, SourcePos pos) {
    MenuHeader& h = menu.options.header;
    h.count = static_cast<std::uint8_t>(menu.items.size());
    RecordedMenu shown{g_code.pc, menu.options.keyDef, pos, h.width, WidthReport::None, {}};
    // Room for the header is reserved first, as its width is known only after the items.
    // StoreHeader fills it in.
    EmitBytes(std::array<std::uint8_t, kMenuHeaderBytes>{});
    EmitCounted(name);
    EmitCounted(menu.options.title);
    EmitHotkeyTable(menu, false);
    if (menu.kind == MenuKind::MenuBar) EmitHotkeyTable(menu, true);
    if ((h.flags & mf::kHistoryComputed) != 0) EmitWord(menu.options.historyBody);
    const bool keysShown = (h.flags & mf::kKeysShown) != 0;
    int barWidth = h.width;
    for (const MenuItem& item : menu.items) {
        const int width = ItemWidth(item, menu);
        // A menu is as wide as its widest item, and a bar as wide as its items in a row: widths 6
        // and 8 give at least 8 for a menu, but add 14 for a bar.
        shown.width = std::max(shown.width, width);
        barWidth += width;
        EmitItem(item, keysShown, shown, width);
    }
    if (menu.kind == MenuKind::MenuBar) shown.width = barWidth;
    StoreHeader(shown, h);
    CheckWidth(shown);
    return shown;
}

// The menu's offset is its record's: the references made before land there.
void PlaceMenu(Symbol& s) {
    // Until the menu is placed, its address may be the head of a chain of references, so the chain
    // is resolved before the address is overwritten. WriteRecord must follow with no code emitted
    // between, as it starts the record at the same position.
    if (IsChain(s.address)) ResolveChain(g_code.pc, s.address, g_fixups.global);
    s.address = g_code.pc;
    s.flags |= sf::kDefinition;
}

}  // namespace

MenuHeader DefaultHeader(MenuKind kind) {
    MenuHeader h;
    switch (kind) {
    case MenuKind::Menu: h.flags = mf::kEscapeAllowed | mf::kKeysShown; break;
    case MenuKind::MenuBar:
        // The flag for shown keys is left out and no option sets it, so items of a bar get no key
        // text word.
        h.flags = mf::kEscapeAllowed | mf::kMenuBar;
        h.history = 1;
        h.x = 1;
        h.y = 1;
        break;
    case MenuKind::Help: break;
    }
    return h;
}

void ParseMenuOptions(MenuKind kind, MenuOptions& options) {
    while (true) {
        const Token& t = g_lexer.token;
        if (t.kind == TokenKind::Hash) {
            HandleDirective();
            continue;
        }
        if (!StartsOption(t.kind)) break;
        // The row is looked up while the option word is still current, since `t` refers to the
        // lexer's token and changes with it.
        const MenuOptionRow* row = FindOption(t.text, kind);
        if (row == nullptr) {
            ReportHere(Msg::UnknownMenuOption, {t.text});
            SkipUnknownOption();
            continue;
        }
        GetNextToken();
        ParseOption(row->option, options);
    }
    options.header.FlagZeroPosition();
}

HotkeyText ProcessHotkeys(std::string_view text) {
    HotkeyText out;
    const auto mark = [&out](char c) {
        out.text.push_back(c);
        // Taken after the character is added, which makes it 1-based: "Save &As" gives "Save As"
        // with position 6 and hotkey 'a'. A later mark overwrites both.
        out.position = out.text.size();
        out.hotkey = ToLowerAscii(c);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hasNext = i + 1 < text.size();
        // The doubled mark has to be tested first, or the second "&" would become the hotkey.
        if (text[i] == '&' && hasNext && text[i + 1] == '&') {
            out.text.push_back('&');
            ++i;
        } else if (text[i] == '&' && hasNext) {
            mark(text[++i]);
        } else if (text[i] == '&') {
            out.text.push_back('&');
            out.markAtEnd = true;
        } else if (text[i] == '\\' && hasNext && text[i + 1] == '&') {
            // The backslash is dropped only before an "&"; elsewhere it stays in the text as it
            // is.
            mark(text[++i]);
        } else {
            out.text.push_back(text[i]);
        }
    }
    return out;
}

// menu Name () options items end [Name], and likewise menubar.
void ParseMenu() {
    const Token keyword = g_lexer.token;
    MenuDraft menu;
    menu.kind = keyword.kind == TokenKind::MenuBar ? MenuKind::MenuBar : MenuKind::Menu;
    menu.options.header = DefaultHeader(menu.kind);
    ProgressDot();
    SetContext(Context::Menu);
    // Taken before options and items, so the recorded size covers the bodies as well as the
    // record: from 100 to 180 it is 80 bytes.
    const int start = g_code.pc;
    GetNextToken();
    const std::string name(g_lexer.token.text);
    Symbol* s = DeclareDefinitionHere(vt::kInteger, SymbolKind::Menu).symbol;
    ExpectOpenParen();
    ExpectCloseParen();
    ParseMenuOptions(menu.kind, menu.options);
    ParseItems(menu);
    ExpectEnd(name);
    if (!menu.selectable) Report(Msg::NoSelectableMenuOptions, keyword.pos);
    PlaceMenu(*s);
    RecordedMenu shown = WriteRecord(menu, name, keyword.pos);
    // A menu without a key text word has nothing to resolve and is not kept.
    if (!shown.items.empty()) g_menus.menus.push_back(std::move(shown));
    RecordDefinition(Definition{DefinitionKind::Menu, s->name, start, g_code.pc - start, menu.options.frame, false,
                                true, s});
    SetContext(Context::TopLevel);
}

void ResolveMenuKeys() {
    for (RecordedMenu& menu : g_menus.menus) {
        const int before = menu.width;
        for (const MenuKeyItem& item : menu.items) {
            const FoundKey key = FindKeyForBody(item.action.bodyLength, item.action.value, menu.keyDef);
            // Without a key the word in the item stays 0xFFFF, which marks it as having no key
            // text.
            if (!key.Found()) continue;
            const KeyDisplay display = KeyDisplayText(key.first, key.second);
            if (display.bytes.Empty()) continue;
            constexpr int kKeyGap = 3;
            // The word is patched before the text is emitted, while the code position is still the
            // start of the text. Unlike the other texts of the record, this one ends in a zero
            // byte.
            PatchWord(item.keyOffset, g_code.pc);
            const int at = g_code.pc;
            EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(display.bytes.View().data()), display.bytes.Size()));
            EmitByte(0);
            RecordTotal(DefinitionKind::Menu, g_code.pc - at);
            // An item of width 12 with a key text shown in 6 columns needs 12 + 6 + 3 = 21. The
            // displayed length counts here, not the number of bytes.
            menu.width = std::max(menu.width, static_cast<int>(display.displayLength) + item.width + kKeyGap);
        }
        // An unchanged width is already stored and was checked by WriteRecord.
        if (menu.width == before) continue;
        PatchByte(menu.record + static_cast<int>(kMenuWidthOffset), std::min(menu.width, kMaxMenuWidth));
        CheckWidth(menu);
    }
}

}  // namespace quip

// Menus end to end: the menu and menu-bar records with every option, the
// item texts, hotkeys and flags, the bodies items run, the key texts shown
// beside the items, the widths with their note and limit, and every refused
// menu with its message and position.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_bytes.h"
#include "code_bytes.h"
#include "command_numbers.h"
#include "diagnostic_line.h"
#include "failure_check.h"
#include "harness.h"
#include "key_bytes.h"
#include "run_harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::CompileBesideStale;
using e2e::ErrorMessages;
using e2e::Hex;
using e2e::Messages;
using e2e::TempDir;
using keytest::Counted;
using keytest::MenuHead;
using keytest::MenuView;
using keytest::ReadMenu;
using keytest::Text;
using keytest::U16;
using keytest::U32;
using quiptest::Cat;
namespace op = quiptest::op;

using quiptest::cmd::kAddLine;
using quiptest::cmd::kDelLine;
constexpr unsigned kNoKeyText = 0xFFFF;

// Header flags.
constexpr unsigned kHistory = 0x0001;
constexpr unsigned kItemHelp = 0x0008;
constexpr unsigned kEscape = 0x0010;
constexpr unsigned kMenuBar = 0x0020;
constexpr unsigned kXZero = 0x0040;
constexpr unsigned kYZero = 0x0080;
constexpr unsigned kKeysShown = 0x0100;
constexpr unsigned kCheckboxes = 0x0200;

// Item flags.
constexpr std::uint32_t kCloseAllBefore = 0x00050000;
constexpr std::uint32_t kCloseAfter = 0x00020000;
constexpr std::uint32_t kDivide = 0x00080000;
constexpr std::uint32_t kHasHelp = 0x01000000;
constexpr std::uint32_t kHasAction = 0x02000000;
constexpr std::uint32_t kNumericValue = 0x0C000000;
constexpr std::uint32_t kRuntimeFlags = 0x10000000;

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

// The offsets of the menus a procedure calls, in order (its CALLMENU operands).
std::vector<std::size_t> CalledMenus(const Bytes& code, std::size_t at) {
    std::vector<std::size_t> menus;
    while (at + 2 < code.size() && code[at] == op::CallMenu) {
        menus.push_back(keytest::ReadU16(code, at + 1));
        at += 3;
    }
    return menus;
}

// ---------------------------------------------------------------------------
// Records

// Every option of a menu, and an item of each kind.
TEST(MenuRecord, EveryOption) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "proc Go()\n"
                         "end\n"
                         "keydef K\n"
                         "  <F9> Go()\n"
                         "end\n"
                         "integer n = 1\n"
                         "menu MainMenu()\n"
                         "  title = \"Tools\"\n"
                         "  width = 12\n"
                         "  x = 3\n"
                         "  y = 0\n"
                         "  history = 2\n"
                         "  keydef = K\n"
                         "  checkboxes\n"
                         "  noescape\n"
                         "  command = Go()\n"
                         "  \"&Run\"\n"
                         "  \"Sa&ve\", AddLine(), closeafter, \"Saves\"\n"
                         "  \"-\", , divide\n"
                         "  \"Count\" [n : 4], , dontclose\n"
                         "  \"Dyn\", , n\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{});
    // Go at 0, n at 1; the command (a call of Go) and the constant history
    // leave no body; the value body of "Count" at 5, the flags body of "Dyn"
    // at 8; the record at 11.
    const Bytes load = {op::LoadGlobalShort, 1, op::Return};
    const Bytes before = Cat({{op::Return}, {1, 0, 0, 0}, load, load});
    const unsigned go = 0 + 256;  // the command: Go's offset + 256
    // Item widths: text + 2, + 2 for check boxes, + |value width| + 3 for a
    // value: 7, 8, 5, 16, 7; the preset 12 is smaller. The key F9 (shown
    // length 2) of Go is found for every item that runs Go: 2 + width + 3
    // gives 12, 10, 21 and 12.
    const unsigned width = 21;
    const unsigned flags = kKeysShown | kCheckboxes | kHistory | kItemHelp | kYZero;
    const Bytes head = Cat({MenuHead(flags, 5, width, 2, 3, 0), Counted("MainMenu"), Counted("Tools"),
                            {'r', 'v', 0, 0, 0}});
    std::vector<Bytes> items = {
        Cat({U32(kCloseAllBefore | kHasAction), {1}, Counted("Run"), U16(go)}),
        Cat({U32(kCloseAfter | kHasAction | kHasHelp), {3}, Counted("Save"), Counted("Saves"), U16(kAddLine),
             U16(kNoKeyText)}),
        Cat({U32(kDivide | kHasAction), {0}, Counted("-"), U16(go)}),
        Cat({U32(kNumericValue | kHasAction), {0}, Counted("Count"), U16(5), {4}, U16(go)}),
        Cat({U32(kRuntimeFlags | kHasAction), U16(8), {0}, Counted("Dyn"), U16(go)}),
    };
    std::size_t recordSize = head.size() + 2 * 4;  // the four key words still to come
    for (const Bytes& item : items) recordSize += item.size();
    const unsigned keys = static_cast<unsigned>(before.size() + recordSize);  // the key texts follow the record
    items[0] = Cat({items[0], U16(keys)});
    items[2] = Cat({items[2], U16(keys + 3)});
    items[3] = Cat({items[3], U16(keys + 6)});
    items[4] = Cat({items[4], U16(keys + 9)});
    Bytes expected = Cat({before, head});
    for (const Bytes& item : items) expected = Cat({expected, item});
    for (int i = 0; i < 4; ++i) expected = Cat({expected, Text("F9"), {0}});
    EXPECT_EQ(Hex(c.code), Hex(expected));
    EXPECT_EQ(c.entry[3], before.size());
}

// A menu bar: its items open menus through small bodies, its hotkeys are
// written lower-cased and again upper-cased, its width is the sum of its
// items' widths, and it shows no keys.
TEST(MenuRecord, MenuBar) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "menu FileMenu()\n"
                         "  \"&Open\", AddLine()\n"
                         "end\n"
                         "menu EditMenu()\n"
                         "  \"&Undo\", AddLine()\n"
                         "end\n"
                         "menubar Bar()\n"
                         "  history = 3\n"
                         "  \"&File\", FileMenu\n"
                         "  \"&Edit\", EditMenu, , \"Editing\"\n"
                         "end\n"
                         "proc Main()\n"
                         "  SetMenuBar(Bar)\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{});
    // A menu: flags 0x0110 with x and y 0; no key is bound to AddLine.
    const auto menu = [](std::string_view name, char hotkey, std::string_view text) {
        return Cat({MenuHead(kEscape | kKeysShown | kXZero | kYZero, 1, static_cast<unsigned>(text.size() + 2), 0, 0, 0),
                    Counted(name), Counted(""), {static_cast<std::uint8_t>(hotkey)},
                    U32(kCloseAllBefore | kHasAction), {1}, Counted(text), U16(kAddLine), U16(kNoKeyText)});
    };
    const Bytes file = menu("FileMenu", 'o', "Open");
    const Bytes edit = menu("EditMenu", 'u', "Undo");
    const std::size_t fileAt = 0;
    const std::size_t editAt = file.size();
    const std::size_t bodies = editAt + edit.size();
    const Bytes openFile = Cat({calltest::WithWord(op::CallMenu, static_cast<int>(fileAt)), {op::Return}});
    const Bytes openEdit = Cat({calltest::WithWord(op::CallMenu, static_cast<int>(editAt)), {op::Return}});
    const std::size_t barAt = bodies + openFile.size() + openEdit.size();
    const Bytes bar = Cat({MenuHead(kEscape | kMenuBar | kHistory | kItemHelp, 2, 6 + 6, 3, 1, 1), Counted("Bar"),
                           Counted(""), Text("fe"), Text("FE"),
                           U32(kHasAction), {1}, Counted("File"), U16(static_cast<unsigned>(bodies + 256)),
                           U32(kHasAction | kHasHelp), {1}, Counted("Edit"), Counted("Editing"),
                           U16(static_cast<unsigned>(bodies + openFile.size() + 256))});
    const Bytes main = Cat({calltest::WithWord(op::LoadSWord, static_cast<int>(barAt)), {op::PushInt},
                            calltest::Command(895), {op::Return}});
    EXPECT_EQ(Hex(c.code), Hex(Cat({file, edit, openFile, openEdit, bar, main})));
}

// A menu declared ahead is called before its record exists; the call lands
// on the record.
TEST(MenuRecord, DeclaredAhead) {
    for (const std::string ahead : {"forward menu Later()\n", "forward menu Later\n"}) {
        TempDir dir;
        Compiled c = Compile(dir, ahead + "proc Main()\n  Later()\nend\nmenu Later()\n  \"&A\", AddLine()\nend\n");
        ASSERT_EQ(c.exitCode, 0) << c.output;
        const Bytes main = Cat({calltest::WithWord(op::CallMenu, 4), {op::Return}});
        ASSERT_GE(c.code.size(), main.size());
        EXPECT_EQ(Hex(Bytes(c.code.begin(), c.code.begin() + 4)), Hex(main));
        EXPECT_EQ(ReadMenu(c.code, 4).name, "Later");
    }
}

// The flags of an item: the field's keyword or constant replaces the
// default of a menu item (close all before), to which the action and help
// fields add their bits; a divider or skipped item has no hotkey.
TEST(MenuItems, FlagsOfEachField) {
    struct Case {
        std::string fields;
        std::uint32_t flags;
        unsigned hotkeyPosition;
    };
    const Case cases[] = {
        {"", kCloseAllBefore, 1},
        {", AddLine()", kCloseAllBefore | kHasAction, 1},
        {", , closebefore", 0x00010000, 1},
        {", , closeallbefore", 0x00050000, 1},
        {", , CloseAfter", 0x00020000, 1},
        {", , closeallafter", 0x00060000, 1},
        {", , dontclose", 0, 1},
        {",, skip", 0x00100000, 0},
        {", , divide", 0x00080000, 0},
        {", , _mfgrayed_ | _mfcloseafter_", 0x00020001, 1},
        {", , 8", 8, 1},
        {", , , \"Tip\"", kCloseAllBefore | kHasHelp, 1},
        {", AddLine(), skip, \"Tip\"", 0x00100000 | kHasAction | kHasHelp, 0},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, "menu MainMenu()\n  \"&Item\"" + k.fields + "\n  \"&Ok\"\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.fields << c.output;
        const MenuView m = ReadMenu(c.code, c.entry[3]);
        ASSERT_EQ(m.items.size(), 2u);
        EXPECT_EQ(m.items[0].flags, k.flags) << k.fields;
        EXPECT_EQ(m.items[0].hotkeyPosition, k.hotkeyPosition) << k.fields;
        EXPECT_EQ(m.hotkeys, std::string(k.hotkeyPosition != 0 ? "i" : std::string(1, '\0')) + "o") << k.fields;
        EXPECT_EQ(m.items[0].text, "Item");
        EXPECT_EQ((m.flags & kItemHelp) != 0, (k.flags & kHasHelp) != 0) << k.fields;
    }
}

// Texts with hotkey marks, as the record holds them.
TEST(MenuItems, TextsAndHotkeys) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "menu MainMenu()\n"
                         "  \"&&Save\"\n"
                         "  \"Save &As\"\n"
                         "  \"Cut \\& Paste\"\n"
                         "  \"&One &Two\"\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    const MenuView m = ReadMenu(c.code, c.entry[3]);
    ASSERT_EQ(m.items.size(), 4u);
    EXPECT_EQ(m.items[0].text, "&Save");
    EXPECT_EQ(m.items[0].hotkeyPosition, 0u);
    EXPECT_EQ(m.items[1].text, "Save As");
    EXPECT_EQ(m.items[1].hotkeyPosition, 6u);
    EXPECT_EQ(m.items[2].text, "Cut & Paste");
    EXPECT_EQ(m.items[2].hotkeyPosition, 5u);
    EXPECT_EQ(m.items[3].text, "One Two");
    EXPECT_EQ(m.items[3].hotkeyPosition, 5u);
    EXPECT_EQ(m.hotkeys, std::string("\0a&t", 4));
}

// Values shown beside items run in bodies of their own; the history of a
// menu can be computed too.
TEST(MenuItems, ValueAndHistoryBodies) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "integer n = 1\n"
                         "string s[8] = \"x\"\n"
                         "menu MainMenu()\n"
                         "  history = n + 1\n"
                         "  \"Num\" [n : -5], AddLine()\n"
                         "  \"Str\" [s : 6]\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    const MenuView m = ReadMenu(c.code, c.entry[3]);
    EXPECT_EQ(m.flags, kEscape | kKeysShown | kXZero | kYZero | kHistory | 0x0002);
    EXPECT_EQ(m.history, 0u);
    // n at 0, s at 4 (10 bytes); the history body at 14.
    EXPECT_EQ(m.historyBody, 14);
    ASSERT_EQ(m.items.size(), 2u);
    EXPECT_EQ(m.items[0].flags, kCloseAllBefore | kHasAction | kNumericValue);
    EXPECT_EQ(m.items[0].valueWidth, -5);
    EXPECT_EQ(m.items[1].flags, kCloseAllBefore | 0x04000000);
    EXPECT_EQ(m.items[1].valueWidth, 6);
    // Widths: 3 + 2 + 5 + 3 = 13 and 3 + 2 + 6 + 3 = 14.
    EXPECT_EQ(m.width, 14u);
    // The value of a string is the string's address.
    EXPECT_EQ(Hex(Bytes(c.code.begin() + m.items[1].valueBody, c.code.begin() + m.items[1].valueBody + 4)),
              Hex(Cat({calltest::WithWord(op::AddrGlobal, 4), {op::Return}})));
}

// Item actions and values are code: they run.
TEST(MenuItems, BodiesRun) {
    if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun";
    TempDir dir;
    const std::string source =
        "integer n\n"
        "proc SetN(integer v)\n"
        "  n = v\n"
        "end\n"
        "menu MainMenu()\n"
        "  \"Set\", SetN(5)\n"
        "  \"Other\", AddLine()\n"
        "  \"Third\", AddLine()\n"
        "end\n"
        "proc Main()\n"
        "  n = sizeof(MainMenu)\n"
        "end\n";
    e2e::RunOutput r = e2e::CompileAndRun(dir, source);
    ASSERT_EQ(r.compileExit, 0) << r.compileOutput;
    EXPECT_EQ(r.verifyExit, 0) << r.verifyErrors;
    // sizeof a menu is its item count.
    EXPECT_EQ(r.globals["G0000"], "3");
    Compiled c = Compile(dir, source);
    const MenuView m = ReadMenu(c.code, c.entry[3]);
    ASSERT_GE(m.items[0].action, 256);
    char entry[16];
    std::snprintf(entry, sizeof entry, "0x%04X", static_cast<unsigned>(m.items[0].action - 256));
    e2e::RunResult run = e2e::RunTool(dir, "QUIPRUN", {"t.mac", "--entry", entry});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("G0000 = 5"), std::string::npos) << run.output;
}

// ---------------------------------------------------------------------------
// Keys shown beside items

// The key of an item's action is looked up in the main key table, or in
// the menu's keydef table: a bare command or a procedure by its value, a
// body by its length and bytes. An item without a key keeps 0xFFFF and does
// not widen the menu.
TEST(MenuKeys, FoundByActionAndShown) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "proc Go()\n"
                         "  AddLine()\n"
                         "  AddLine()\n"
                         "end\n"
                         "<F2> Go()\n"
                         "<Ctrl K><Ctrl D> DelLine()\n"
                         "<Alt G> InsertText(\"hi\")\n"
                         "<Alt H> InsertText(\"ho\")\n"
                         "keydef K\n"
                         "  <F5> DelLine()\n"
                         "end\n"
                         "menu MainMenu()\n"
                         "  \"Go\", Go()\n"
                         "  \"Del\", DelLine()\n"
                         "  \"Text\", InsertText(\"hi\")\n"
                         "  \"Other\", InsertText(\"hu\")\n"
                         "  \"None\", Undo()\n"
                         "end\n"
                         "menu Second()\n"
                         "  keydef = K\n"
                         "  \"Del\", DelLine()\n"
                         "  \"Go\", Go()\n"
                         "end\n"
                         "menu Third()\n"
                         "  nokeys\n"
                         "  \"Go\", Go()\n"
                         "end\n"
                         "menu Wide()\n"
                         "  \"Longest item here\", Undo()\n"
                         "  \"Go\", Go()\n"
                         "end\n"
                         "proc Main()\n"
                         "  Second()\n"
                         "  Third()\n"
                         "  Wide()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{});
    const auto keyText = [&](const keytest::MenuItemView& item) {
        return item.keyText == static_cast<int>(kNoKeyText) ? std::string("none")
                                                              : keytest::ZeroTerminatedAt(c.code, item.keyText);
    };
    const MenuView first = ReadMenu(c.code, c.entry[3]);
    ASSERT_EQ(first.items.size(), 5u);
    EXPECT_EQ(keyText(first.items[0]), "F2");
    EXPECT_EQ(keyText(first.items[1]), "\x02K D");
    EXPECT_EQ(keyText(first.items[2]), "\x04G");
    EXPECT_EQ(keyText(first.items[3]), "none");
    EXPECT_EQ(keyText(first.items[4]), "none");
    // The widest: "Ctrl K D" (8) beside Del (3 + 2) and 3 between.
    EXPECT_EQ(first.width, 16u);

    const std::vector<std::size_t> called = CalledMenus(c.code, c.entry[0]);
    ASSERT_EQ(called.size(), 3u);
    const MenuView second = ReadMenu(c.code, called[0]);
    EXPECT_EQ(keyText(second.items[0]), "F5");
    EXPECT_EQ(keyText(second.items[1]), "none");
    EXPECT_EQ(second.width, 2u + 5 + 3);
    const MenuView third = ReadMenu(c.code, called[1]);
    EXPECT_EQ(third.flags, kEscape | kXZero | kYZero);
    EXPECT_EQ(third.items[0].keyAt, -1);
    EXPECT_EQ(third.end, called[2]);
    const MenuView wide = ReadMenu(c.code, called[2]);
    EXPECT_EQ(keyText(wide.items[1]), "F2");
    EXPECT_EQ(wide.width, 17u + 2);
}

// ---------------------------------------------------------------------------
// Widths

TEST(MenuWidth, ItemsValuesAndCheckBoxes) {
    struct Case {
        std::string options;
        std::string items;
        unsigned width;
    };
    const Case cases[] = {
        {"", "\"Abc\"\n\"Abcdef\"", 8},
        {"width = 20\n", "\"Abc\"", 20},
        {"checkboxes\n", "\"Abc\"", 7},
        {"", "\"Abc\" [n : -5]", 13},
        {"checkboxes\n", "\"Abc\" [n : 5]\n\"Abcdefghijklm\"", 17},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, "integer n = 1\nmenu MainMenu()\n" + k.options + k.items + "\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.items << c.output;
        EXPECT_EQ(ReadMenu(c.code, c.entry[3]).width, k.width) << k.options << k.items;
    }
}

// Beyond 200 a note at the menu; also when the key texts widen it.
TEST(MenuWidth, WideMenusDrawTheNote) {
    for (const std::string keys : {"", "<F2> AddLine()\n"}) {
        // 199 + 2 = 201; or 196 + 2 with the key F2 (2) and 3 between: 203.
        const std::string text(keys.empty() ? 199 : 196, 'x');
        TempDir dir;
        Compiled c = Compile(dir, keys + "menu MainMenu()\n  \"" + text + "\", AddLine()\nend\n");
        const std::size_t line = keys.empty() ? 1 : 2;
        EXPECT_EQ(c.exitCode, 0) << c.output;
        EXPECT_EQ(Messages(c.output),
                  std::vector<std::string>{Line(4, static_cast<int>(line), 1, "Menu width may exceed screen width")});
        EXPECT_EQ(ReadMenu(c.code, c.entry[3]).width, 201u + (keys.empty() ? 0 : 2));
    }
}

// ---------------------------------------------------------------------------
// Refused menus

TEST(RefusedMenus, MessageCodeAndPosition) {
    struct Case {
        std::string source;
        std::vector<std::string> errors;
    };
    std::string tooMany = "menu MainMenu()\n";
    for (int i = 0; i < 256; ++i) tooMany += "  \"Item\"\n";
    tooMany += "end\n";
    const std::string x85(85, 'x');
    const Case cases[] = {
        {"menu MainMenu()\n  foo = 3\n  \"A\"\nend\n", {Line(207, 2, 3, "Unknown menu option 'foo'")}},
        {"menu MainMenu()\n  height = 3\n  \"A\"\nend\n", {Line(207, 2, 3, "Unknown menu option 'height'")}},
        {"menu MainMenu()\n  proc\n  \"A\"\nend\n", {Line(207, 2, 3, "Unknown menu option 'proc'")}},
        {"menu M()\n  \"A\"\nend\nmenubar MainMenu()\n  title = \"x\"\n  \"M\", M\nend\n",
         {Line(207, 5, 3, "Unknown menu option 'title'")}},
        {"menubar MainMenu()\n  command = AddLine()\nend\n", {Line(207, 2, 3, "Unknown menu option 'command'"),
                                                              Line(220, 1, 1, "No selectable menu options defined")}},
        // Nothing to select.
        {"menu MainMenu()\n  \"-\", , divide\n  \"x\", , skip\nend\n", {Line(220, 1, 1, "No selectable menu options defined")}},
        {"  menu MainMenu()\nend\n", {Line(220, 1, 3, "No selectable menu options defined")}},
        // 255 items at most.
        {tooMany, {Line(316, 257, 3, "Too many menu options")}},
        // Options with values of the wrong kind.
        {"menu MainMenu()\n  width = \"wide\"\n  \"A\"\nend\n", {Line(336, 2, 11, "numeric expression expected")}},
        {"integer n\nmenu MainMenu()\n  x = n\n  \"A\"\nend\n", {Line(211, 3, 7, "constant expression expected")}},
        {"menu MainMenu()\n  width = 300\n  \"A\"\nend\n", {Line(223, 2, 11, "Value out of range")}},
        {"menu MainMenu()\n  history = 256\n  \"A\"\nend\n", {Line(223, 2, 13, "Value out of range")}},
        {"menu MainMenu()\n  title = 5\n  \"A\"\nend\n", {Line(302, 2, 11, "type mismatch error")}},
        {"menu Other()\n  \"A\"\nend\nmenu MainMenu()\n  keydef = Other\n  \"B\"\nend\n",
         {Line(336, 5, 12, "'KeyDef' type expected")}},
        {"menu MainMenu()\n  command = Nope()\n  \"A\"\nend\n",
         {Line(335, 2, 13, "Undefined symbol 'Nope' encountered")}},
        {"proc P()\nend\nmenubar MainMenu()\n  \"A\", P\nend\n", {Line(336, 4, 8, "'Menu' type expected")}},
        // Items that are refused.
        // An item text that is no constant string ends the items; a word
        // is an option only before the first item.
        {"string s[4]\nmenu MainMenu()\n  \"A\" + s, AddLine()\nend\n",
         {Line(212, 3, 3, "constant string required"), Line(347, 3, 10, "Unknown keyword")}},
        {"menu MainMenu()\n  \"A\"\n  Name\nend\n", {Line(335, 3, 3, "Undefined symbol 'Name' encountered")}},
        {"menu MainMenu()\n  \"Tom &\", AddLine()\nend\n", {Line(218, 2, 3, "Menu text 'Tom &' ends in a hotkey mark '&'")}},
        {"integer n\nmenu MainMenu()\n  \"A\" [n : 200]\nend\n", {Line(223, 3, 12, "Value out of range")}},
        {"proc Go()\nend\nmenu MainMenu()\n  \"A\" [Go() : 3]\nend\n",
         {Line(345, 4, 8, "String or Numeric expression expected")}},
        // A width beyond its byte: three items of 85 + 2 in a bar; an item
        // widened past 255 by its key text.
        {"menu M()\n  \"A\"\nend\nmenubar MainMenu()\n  \"" + x85 + "\", M\n  \"" + x85 + "\", M\n  \"" + x85 +
             "\", M\nend\n",
         {Line(218, 4, 1, "Menu width 261 exceeds 255")}},
        {"<F2> AddLine()\nmenu MainMenu()\n  \"" + std::string(251, 'x') + "\", AddLine()\nend\n",
         {Line(218, 2, 1, "Menu width 258 exceeds 255")}},
        // The block itself.
        {"menu MainMenu()\n  \"A\"\nend Other\n", {Line(336, 3, 5, "identifier 'MainMenu' expected")}},
        {"menu MainMenu()\n  \"A\"\nend\nmenu MainMenu()\n  \"B\"\nend\n",
         {Line(327, 4, 6, "duplicate identifier 'MainMenu'")}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        e2e::RunResult r = CompileBesideStale(dir, k.source);
        EXPECT_EQ(r.exitCode, 2) << k.source;
        EXPECT_EQ(ErrorMessages(r.output), k.errors) << k.source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.source;
    }
}

}  // namespace

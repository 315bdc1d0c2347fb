// A realistic user interface compiled end to end: settings, some hundred key
// bindings with two-key sequences, keydef tables, procedures, and a menu bar
// whose menus use every item flag and show the keys bound to their items.
// The interface file is checked where it matters: the key-table section
// (tables, sequences, values), the PromptKeys offset, the menu records and
// the key texts beside their items; and it must pass quipdis --verify.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "harness.h"
#include "key_bytes.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::Messages;
using e2e::TempDir;
using keytest::MenuItemView;
using keytest::MenuView;
using keytest::ReadMenu;
using keytest::ReadU16;
using keytest::ReadU32;
namespace op = quiptest::op;

// The tests depend on the order of this text as well as its content. Table order follows the
// binding order, and a menu shows the first key bound to its command, so moving <Ctrl X> above
// <Grey-> would change the expected text beside "Cut". Adding or removing a binding also changes
// the counts checked in the KeyTables test.
const char* const kInterface = R"(// Orvo user interface: settings, keys and menus.
config
  TabWidth = 4
  AutoIndent = On
  Beep = Off
endconfig

integer gWrap = 0
string gLastFind[80] = ""

proc SaveIt()
  SaveAllFiles()
  Message("Saved")
end

proc CloseIt()
  if SaveFile()
    QuitFile()
  endif
end

proc ToggleWrap()
  gWrap = not gWrap
  Message("Wrap: ", gWrap)
end

proc DupDown()
  DupLine()
  Down()
end

proc FindAgain()
  gLastFind = CurrFilename()
  RepeatFind()
end

integer proc WrapState()
  return(gWrap)
end

string proc LastFind()
  return(gLastFind)
end

// Cursor movement
<CursorUp>          Up()
<CursorDown>        Down()
<CursorLeft>        Left()
<CursorRight>       Right()
<GreyCursorUp>      Up()
<GreyCursorDown>    Down()
<GreyCursorLeft>    Left()
<GreyCursorRight>   Right()
<Home>              BegLine()
<End>               EndLine()
<GreyHome>          BegLine()
<GreyEnd>           EndLine()
<PgUp>              PageUp()
<PgDn>              PageDown()
<GreyPgUp>          PageUp()
<GreyPgDn>          PageDown()
<Ctrl Home>         BegWindow()
<Ctrl End>          EndWindow()
<Ctrl PgUp>         BegFile()
<Ctrl PgDn>         EndFile()
<Ctrl CursorLeft>   WordLeft()
<Ctrl CursorRight>  WordRight()
<Ctrl CursorUp>     RollUp()
<Ctrl CursorDown>   RollDown()
<WheelUp>           ScrollUp()
<WheelDown>         ScrollDown()
<LeftBtn>           TrackMouseCursor()
<RightBtn>          GotoMouseCursor()

// Editing
<Enter>             CReturn()
<GreyEnter>         CReturn()
<Tab>               TabRight()
<Shift Tab>         TabLeft()
<Backspace>         BackSpace()
<Del>               DelChar()
<GreyDel>           DelChar()
<Ins>               ToggleInsert()
<GreyIns>           ToggleInsert()
<Ctrl Backspace>    DelLeftWord()
<Ctrl Del>          DelRightWord()
<Ctrl T>            DelRightWord()
<Ctrl Y>            DelLine()
<Ctrl Z>            Undo()
<Alt Z>             Redo()
<Ctrl U>            UnDelete()
<Ctrl N>            SplitLine()
<Ctrl J>            JoinLine()
<Ctrl D>            DupDown()
<Ctrl Spacebar>     MarkChar()
<Alt Spacebar>      NoOp()
<KeyPad5>           NoOp()
<Grey*>             Paste()
<Grey+>             Copy()
<Grey->             Cut()

// Finding, files and windows
<Ctrl L>            FindAgain()
<Ctrl F>            Find()
<Ctrl R>            Replace()
<Ctrl G>            GotoLine()
<Ctrl S>            SaveIt()
<Ctrl C>            Copy()
<Ctrl X>            Cut()
<Ctrl V>            Paste()
<Ctrl Ins>          CopyToWinClip()
<Shift Del>         CutToWinClip()
<Shift Ins>         PasteFromWinClip()
<Alt A>             MarkStream()
<Alt L>             MarkLine()
<Alt K>             MarkColumn()
<Alt C>             CopyBlock()
<Alt M>             MoveBlock()
<Alt G>             DelBlock()
<Alt U>             UnMarkBlock()
<Alt W>             MarkWord()
<Alt E>             EditFile()
<Alt N>             NextWindow()
<Alt P>             PrevWindow()
<Alt X>             Exit()
<Alt Q>             CloseIt()
<Alt 1>             GotoLine(1)
<Alt 0>             ZoomWindow()
<F1>                Help()
<F2>                SaveIt()
<F3>                EditFile()
<F4>                CloseIt()
<F5>                ZoomWindow()
<F6>                NextWindow()
<Shift F6>          PrevWindow()
<F7>                MarkBlockBegin()
<F8>                MarkBlockEnd()
<F9>                ExecMacro()
<F10>               MainMenu()
<Shift F1>          ToggleWrap()
<Ctrl F1>           Help()
<Alt F1>            Help()
<Escape>            MainMenu()

// Help lines
<HelpLine>          "F1 Help  F2 Save  F3 Edit  F10 Menu"
<Shift HelpLine>    "Shift: F6 PrevWin  Tab Outdent"
<Ctrl HelpLine>     "Ctrl: S Save  F Find  R Replace"
<Alt HelpLine>      "Alt: X Exit  Q Close  E Edit"

// Two-key commands
<Ctrl K><Ctrl B>    MarkBlockBegin()
<Ctrl K><Ctrl K>    MarkBlockEnd()
<Ctrl K><Ctrl C>    CopyBlock()
<Ctrl K><Ctrl V>    MoveBlock()
<Ctrl K><Ctrl Y>    DelBlock()
<Ctrl K><Ctrl H>    UnMarkBlock()
<Ctrl K><Ctrl S>    SaveIt()
<Ctrl K><Ctrl X>    CloseIt()
<Ctrl K><Ctrl D>    SaveAndQuitFile()
<Ctrl K><F1>        Help()
<Ctrl Q><Ctrl F>    Find()
<Ctrl Q><Ctrl A>    Replace()
<Ctrl Q><Ctrl L>    FindAgain()
<Ctrl Q><Ctrl B>    GotoBlockBegin()
<Ctrl Q><Ctrl K>    GotoBlockEnd()
<Ctrl Q><Ctrl R>    BegFile()
<Ctrl Q><Ctrl C>    EndFile()
<Ctrl Q><Ctrl Y>    DelToEol()
<Ctrl Q><Ctrl W>    ToggleWrap()
<Ctrl O><Ctrl W>
    PushPosition()
    WrapPara()
    PopPosition()
<Ctrl O><Ctrl L>    gWrap = 72

keydef PromptKeys
  <Escape>          NoOp()
  <Enter>           CReturn()
  <Tab>             TabRight()
  <CursorUp>        Up()
  <CursorDown>      Down()
end PromptKeys

keydef ListKeys
  <Enter>           EditFile()
  <Del>             KillLine()
  <Ctrl Enter>      EditFile()
  <Alt E>           EditFile()
  <F2>              SaveIt()
end ListKeys

menu FileMenu()
  title = "File"
  "&Open...",            EditFile(),        closeallbefore, "Open a file"
  "&Save",               SaveIt(),          closeafter,     "Save all files"
  "Save and &Close",     CloseIt(),         closeallafter
  "Save and &quit",      SaveAndQuitFile()
  "",                    ,                  divide
  "E&xit",               Exit()
end FileMenu

menu EditMenu()
  title = "Edit"
  checkboxes
  "&Undo",               Undo()
  "&Redo",               Redo()
  "",                    ,                  divide
  "Cu&t",                Cut(),             dontclose
  "&Copy",               Copy(),            dontclose
  "&Paste",              Paste()
  "&Word wrap" [WrapState() : 3], ToggleWrap(), iif(gWrap, _mfchecked_, _mfunchecked_)
  "Insert &mode",        ToggleInsert(),    _mfcloseafter_ | _mfchecked_
end EditMenu

menu SearchMenu()
  title = "Search"
  history
  "&Find",               Find()
  "&Replace",            Replace()
  "&Again",              FindAgain()
  "Last" [LastFind() : -20], , skip, "The last search"
  "&Go to line",         GotoLine()
end SearchMenu

menu BlockMenu()
  title = "Block"
  x = 20
  y = 2
  width = 24
  command = MarkBlockBegin()
  "&Begin"
  "&End",                MarkBlockEnd()
  "&Copy",               CopyBlock(),       closebefore
  "&Move",               MoveBlock()
  "&Delete",             DelBlock()
  "&Unmark",             UnMarkBlock()
  "Mark &line",          MarkLine()
end BlockMenu

menu WindowMenu()
  title = "Window"
  keydef = ListKeys
  noescape
  history = 2
  "&Next",               NextWindow()
  "&Previous",           PrevWindow()
  "&One",                OneWindow()
  "&Zoom",               ZoomWindow()
  "&Edit file",          EditFile()
  "&Save",               SaveIt()
end WindowMenu

menu HelpMenu()
  title = "Help"
  nokeys
  "&Index",              Help()
  "&Keys",               Help()
end HelpMenu

menubar MainMenu()
  "&File",    FileMenu
  "&Edit",    EditMenu
  "&Search",  SearchMenu, , "Find and replace"
  "&Block",   BlockMenu
  "&Window",  WindowMenu
  "&Help",    HelpMenu
end MainMenu

proc WhenLoaded()
  SetMenuBar(MainMenu)
end
)";

// The interface file: the 3997-byte configuration area, then the key-table
// area and the code (its sizes in the area's section table at offset 26).
constexpr std::size_t kAreaSize = 3997;

// The two offsets have different bases: promptKeys counts from the start of keys, mainMenu from
// the start of code. Neither carries the 256 that is added to key values and menu actions.
struct Interface {
    Bytes keys;
    Bytes code;
    std::uint32_t promptKeys = 0;
    std::uint32_t mainMenu = 0;
};

// Cuts the file at the two sizes stored in its configuration area. The sizes must account for the
// whole file; if they don't, a failure is recorded and empty sections are returned, so no iterator
// is formed from a wrong size.
Interface Split(const Bytes& file) {
    Interface out;
    const std::size_t keys = ReadU16(file, 26);
    const std::size_t code = ReadU16(file, 38);
    EXPECT_EQ(file.size(), kAreaSize + keys + code);
    if (file.size() != kAreaSize + keys + code) return out;
    out.keys.assign(file.begin() + kAreaSize, file.begin() + static_cast<std::ptrdiff_t>(kAreaSize + keys));
    out.code.assign(file.begin() + static_cast<std::ptrdiff_t>(kAreaSize + keys), file.end());
    // Both fields are read at fixed places in the configuration area, so the offsets 54 and 22
    // count from the start of the file, while the values found there count from the start of a
    // section.
    out.promptKeys = ReadU32(file, 54);
    out.mainMenu = ReadU32(file, 22);
    return out;
}

// A key list read back: its name, and its keys with their values.
struct KeyList {
    // Without its terminating zero. For a nested list it is the text of the first key, such as
    // "\x02K" for Ctrl K.
    std::string name;
    std::map<unsigned, std::uint32_t> values;
    // Keeps the keys as they stand in the file, since the map sorts them by code. A key listed
    // twice would appear twice here but once in values, with the later value.
    std::vector<unsigned> order;
};

// Reads one list at offset at: a length byte, the name, a 16-bit count, then two parallel arrays,
// first the 16-bit keys and then the 32-bit values. With the name "\x02K" the length byte is 3,
// the two characters are at at + 1 and at + 2, the zero is at at + 3 and the count starts at at +
// 4.
KeyList ReadList(const Bytes& area, std::size_t at) {
    KeyList list;
    // The name's length counts its terminating zero.
    const std::size_t nameLength = area.at(at);
    if (nameLength > 0) {
        list.name.assign(area.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         area.begin() + static_cast<std::ptrdiff_t>(at + nameLength));
        EXPECT_EQ(area.at(at + nameLength), 0);
    }
    // The extra 1 is the length byte, which is present even when the name is empty.
    at += 1 + nameLength;
    const unsigned count = ReadU16(area, at);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned key = ReadU16(area, at + 2 + 2 * i);
        list.order.push_back(key);
        // The values start after the last key, not beside their own key. With 10 keys they begin 2
        // + 20 = 22 bytes after the count, and value i is 4 * i further on.
        list.values[key] = ReadU32(area, at + 2 + 2 * count + 4 * i);
    }
    return list;
}

// One table of the key area. start counts from the beginning of the area, so that it can be
// compared with Interface::promptKeys. sizeField is kept as stored: the low 15 bits are the size
// and the top bit is set for a keydef table and clear for the main one.
struct KeyTableView {
    std::size_t start = 0;
    unsigned sizeField = 0;
    KeyList top;
    std::map<unsigned, KeyList> nested;  // by first key
};

// Walks the tables one after another. The area begins with a 16-bit table count, hence the first
// table at offset 2, and each table has a 4-byte header, of which the first two bytes, the size,
// are used here.
std::vector<KeyTableView> ReadTables(const Bytes& area) {
    std::vector<KeyTableView> tables;
    std::size_t at = 2;
    for (unsigned i = 0; i < ReadU16(area, 0); ++i) {
        KeyTableView t;
        t.start = at;
        t.sizeField = ReadU16(area, at);
        const std::size_t lists = at + 4;
        t.top = ReadList(area, lists);
        for (const auto& [key, value] : t.top.values) {
            // A value with the nested mark is no command but the place of another list, counted
            // from the first list and not from the table's header. The mask removes the top bit
            // before the offset is used. Nested lists are not searched for further nesting, so
            // this reads sequences of two keys.
            if ((value & keytest::kNested) != 0) t.nested[key] = ReadList(area, lists + (value & 0x7FFFFFFF));
        }
        tables.push_back(t);
        // The size includes the 4-byte header, so adding it to the table's start gives the next
        // table. Leaving the top bit in would move 32768 bytes too far after a keydef table.
        at += t.sizeField & 0x7FFF;
    }
    return tables;
}

// The shown length of a key text: a modifier byte stands for its word and
// a blank.
std::size_t ShownLength(const std::string& text) {
    // Indexed by the modifier byte, in which Shift is 1, Ctrl is 2 and Alt is 4, so that 3 is
    // CtrlShift and 6 is CtrlAlt. Entry 0 just fills the place.
    static const char* const kWords[] = {"", "Shift", "Ctrl", "CtrlShift", "Alt", "AltShift", "CtrlAlt", "CtrlAltShift"};
    std::size_t length = 0;
    // "\x02K D" gives 8: 4 + 1 for "Ctrl" and its blank, then one each for K, the blank and D.
    for (char c : text) length += (c >= 1 && c <= 7) ? std::string(kWords[static_cast<int>(c)]).size() + 1 : 1;
    return length;
}

// Compiles the interface anew for each test and keeps the parsed sections. The helpers read menus
// and key texts out of ui_, so they depend on SetUp having succeeded.
class RealisticInterface : public ::testing::Test {
protected:
    // The exit code is asserted before the file is taken apart. A fatal failure here makes
    // GoogleTest leave out the test body, so the tests don't report errors about a file that was
    // not compiled.
    void SetUp() override {
        compiled_ = Compile(dir_, kInterface);
        ASSERT_EQ(compiled_.exitCode, 0) << compiled_.output;
        ui_ = Split(compiled_.file);
        tables_ = ReadTables(ui_.keys);
    }

    std::string KeyText(const MenuItemView& item) const {
        // 0xFFFF marks an item that has no key text; any other value is an offset into the code.
        if (item.keyText == 0xFFFF) return "none";
        return keytest::ZeroTerminatedAt(ui_.code, static_cast<std::size_t>(item.keyText));
    }

    // The menu a menu-bar item opens: its action is a body that calls it.
    MenuView Opened(const MenuItemView& item) const {
        // Actions below 256 are bare command numbers; from 256 on they are code offsets plus 256.
        // The item must be of the second kind, as menu bar items are. The body is four bytes: the
        // call, the menu's 16-bit offset in the code, and the return.
        const std::size_t body = static_cast<std::size_t>(item.action - 256);
        EXPECT_EQ(ui_.code.at(body), op::CallMenu);
        EXPECT_EQ(ui_.code.at(body + 3), op::Return);
        return ReadMenu(ui_.code, ReadU16(ui_.code, body + 1));
    }

    // The width rule: each item's text + 2 (+ 2 with check boxes, + the
    // value's width + 3), and for an item with a key text its shown length
    // + the item's width + 3; the largest, at least the preset.
    static unsigned ExpectedWidth(const MenuView& m, unsigned preset, const std::vector<std::string>& keys) {
        // Needs one entry in keys for each item, in the same order, as KeyTexts gives them. For
        // example, a text of 9 characters in a menu with check boxes, with a value of width 3 and
        // the key Shift F1, takes 9 + 2 + 2 + 6 = 19, and with the key 8 + 19 + 3 = 30.
        unsigned width = preset;
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            const MenuItemView& item = m.items[i];
            unsigned w = static_cast<unsigned>(item.text.size()) + 2;
            if ((m.flags & 0x0200) != 0) w += 2;
            // A string value has a negative width, such as -20 for LastFind(), so the sign is
            // dropped: it adds 23. A negative valueBody means that the item shows no value.
            if (item.valueBody >= 0) w += static_cast<unsigned>(std::abs(item.valueWidth)) + 3;
            width = std::max(width, w);
            // "none" is a marker and not a text to show; measuring it would widen the menu by a
            // key that isn't there.
            if (keys[i] != "none") width = std::max(width, static_cast<unsigned>(ShownLength(keys[i])) + w + 3);
        }
        return width;
    }

    // Dividers and items without a key keep a place in the result as "none", so its indexes match
    // those of m.items. An item can lack a key in two ways, a negative keyAt or the 0xFFFF offset
    // seen by KeyText, and both give the same marker.
    std::vector<std::string> KeyTexts(const MenuView& m) const {
        std::vector<std::string> texts;
        for (const MenuItemView& item : m.items) texts.push_back(item.keyAt < 0 ? "none" : KeyText(item));
        return texts;
    }

    // Must live as long as the test, because the compiled t.mac is read from it again when QUIPDIS
    // runs.
    TempDir dir_;
    Compiled compiled_;
    Interface ui_;
    std::vector<KeyTableView> tables_;
};

TEST_F(RealisticInterface, CompilesWithoutDiagnosticsAndVerifies) {
    EXPECT_EQ(Messages(compiled_.output), std::vector<std::string>{});
    EXPECT_EQ(compiled_.file.at(9), 1);  // the interface variant
    // Without the tool the test ends here and counts as passed, not skipped, if the checks above
    // held.
    if (!e2e::HasTool("QUIPDIS")) return;
    e2e::RunResult verify = e2e::RunTool(dir_, "QUIPDIS", {"--verify", "t.mac"});
    EXPECT_EQ(verify.exitCode, 0) << verify.output << verify.errors;
}

TEST_F(RealisticInterface, KeyTables) {
    // The main table, PromptKeys and ListKeys. This is an ASSERT because the indexes below would
    // otherwise go past the end of the vector.
    ASSERT_EQ(tables_.size(), 3u);
    const KeyTableView& main = tables_[0];
    EXPECT_EQ(main.sizeField & 0x8000, 0u);
    // 98 keys of their own, and three that begin sequences of 10, 9 and 2.
    EXPECT_EQ(main.top.order.size(), 98u + 3);
    ASSERT_EQ(main.nested.size(), 3u);
    // The three keys that begin sequences are entries of the top list but bind nothing themselves,
    // so they are taken off before the nested lists are added: 101 - 3 + 10 + 9 + 2 = 119.
    std::size_t bindings = main.top.order.size() - main.nested.size();
    for (const auto& [key, list] : main.nested) bindings += list.order.size();
    EXPECT_EQ(bindings, 98u + 10 + 9 + 2);
    // Bare commands by their numbers.
    EXPECT_EQ(main.top.values.at(0x1026), 3u);   // CursorUp: Up
    // A grey key differs from its plain twin by 0x8000 in the key code and is a separate entry,
    // though both hold the same command here.
    EXPECT_EQ(main.top.values.at(0x9026), 3u);   // GreyCursorUp: Up
    EXPECT_EQ(main.top.values.at(0x0220), 63u);  // Ctrl Spacebar: MarkChar
    EXPECT_EQ(main.top.values.at(0x2035), 107u);  // KeyPad5: NoOp
    EXPECT_EQ(main.top.values.at(0x802A), 77u);  // Grey*: Paste
    // A procedure by its offset + 256: SaveIt begins with SaveAllFiles.
    const std::uint32_t saveIt = main.top.values.at(0x0273);  // Ctrl S
    // Stops the test before the subtraction below, which is unsigned and would wrap round for a
    // bare command number.
    ASSERT_GE(saveIt, 256u);
    EXPECT_EQ(ui_.code.at(saveIt - 256), 78);
    // Keys bound to the same procedure hold the same offset, as the procedure is not compiled
    // again for each binding. The sequence Ctrl K, Ctrl S is checked against this value too.
    EXPECT_EQ(main.top.values.at(0x1071), saveIt);  // F2
    // A body: GotoLine(1) stays, and so do the help lines.
    EXPECT_GE(main.top.values.at(0x0431), 256u);  // Alt 1
    // A help line is bound like a key, and its value leads to a body that starts with the inline
    // string. Lines with different texts must have different bodies.
    const std::uint32_t help = main.top.values.at(0x100E);
    EXPECT_EQ(ui_.code.at(help - 256), op::InlineString);
    EXPECT_NE(main.top.values.at(0x120E), help);  // Ctrl HelpLine
    // Sequences: nested lists named by their first key.
    const KeyList& ctrlK = main.nested.at(0x026B);
    EXPECT_EQ(ctrlK.name, "\x02K");
    EXPECT_EQ(ctrlK.order.size(), 10u);
    EXPECT_EQ(ctrlK.values.at(0x0262), 68u);   // MarkBlockBegin
    EXPECT_EQ(ctrlK.values.at(0x1070), 106u);  // F1: Help
    EXPECT_EQ(ctrlK.values.at(0x0273), saveIt);
    EXPECT_EQ(main.nested.at(0x0271).order.size(), 9u);  // Ctrl Q
    const KeyList& ctrlO = main.nested.at(0x026F);
    const std::uint32_t wrap = ctrlO.values.at(0x0277);
    // A binding with several statements becomes one body, found at the value less 256. These three
    // commands take no arguments and so fill one byte each before the return.
    EXPECT_EQ(Bytes(ui_.code.begin() + wrap - 256, ui_.code.begin() + wrap - 256 + 4),
              (Bytes{87, 58, 88, op::Return}));  // PushPosition, WrapPara, PopPosition
    // The keydef tables follow in the order of their names.
    EXPECT_EQ(tables_[1].sizeField & 0x8000, 0x8000u);
    // The order is that of the bindings in the source and not that of the key codes: Escape,
    // 0x101B, stands before Enter, 0x100D.
    EXPECT_EQ(tables_[1].top.order, (std::vector<unsigned>{0x101B, 0x100D, 0x1009, 0x1026, 0x1028}));
    // The stored offset points to the table's header, not to its first list 4 bytes later.
    EXPECT_EQ(ui_.promptKeys, tables_[1].start);
    EXPECT_EQ(tables_[2].top.order, (std::vector<unsigned>{0x100D, 0x102E, 0x120D, 0x0465, 0x1071}));
}

TEST_F(RealisticInterface, MenuBarAndMenus) {
    const MenuView bar = ReadMenu(ui_.code, ui_.mainMenu);
    // Among these menus, 0x0008 is set where an item has a help text: here, in File and in Search.
    // Edit, Block, Window and Help have none and lack it.
    EXPECT_EQ(bar.flags, 0x0030u | 0x0008u);
    EXPECT_EQ(bar.count, 6u);
    EXPECT_EQ(bar.hotkeys, "fesbwh");
    EXPECT_EQ(bar.upperHotkeys, "FESBWH");
    // File 6, Edit 6, Search 8, Block 7, Window 8, Help 6.
    EXPECT_EQ(bar.width, 41u);
    EXPECT_EQ(bar.items[2].help, "Find and replace");

    const MenuView file = Opened(bar.items[0]);
    EXPECT_EQ(file.title, "File");
    EXPECT_EQ(file.flags, 0x0110u | 0x00C0u | 0x0008u);
    // The literal is split after \x04 because E is a hexadecimal digit and would be taken into the
    // escape. S, Q, K and X are not, so those texts need no split. For a sequence the second key
    // is shown without its modifier: Ctrl K, Ctrl D reads "\x02K D".
    EXPECT_EQ(KeyTexts(file), (std::vector<std::string>{"\x04" "E", "\x02S", "\x04Q", "\x02K D", "none", "\x04X"}));
    // The help text accounts for 0x01000000: "Open" and "Save" have one, "Save and Close" has not.
    // What is left differs with the closing option: 0x02050000, 0x02020000 and 0x02060000.
    EXPECT_EQ(file.items[0].flags, 0x03050000u);
    EXPECT_EQ(file.items[1].flags, 0x03020000u);
    EXPECT_EQ(file.items[2].flags, 0x02060000u);
    EXPECT_EQ(file.items[4].flags, 0x00080000u);
    EXPECT_EQ(file.width, ExpectedWidth(file, 0, KeyTexts(file)));

    const MenuView edit = Opened(bar.items[1]);
    EXPECT_EQ(edit.flags, 0x0110u | 0x00C0u | 0x0200u);
    // The first key bound to a command is shown: Grey- comes before Ctrl X.
    EXPECT_EQ(KeyTexts(edit),
              (std::vector<std::string>{"\x02Z", "\x04Z", "none", "Grey-", "Grey+", "Grey*", "\x01" "F1", "Ins"}));
    EXPECT_EQ(edit.items[3].flags, 0x02000000u);              // dontclose
    EXPECT_EQ(edit.items[6].flags, 0x1E000000u);              // numeric value, flags at run time
    // The flags depend on gWrap, so they can't be fixed in the record and are worked out by a body
    // of code. The next item combines two constants, and its result stands in the record itself.
    EXPECT_GE(edit.items[6].flagsBody, 0);
    EXPECT_EQ(edit.items[6].valueWidth, 3);
    EXPECT_EQ(edit.items[7].flags, 0x02020008u);              // _mfcloseafter_ | _mfchecked_
    EXPECT_EQ(edit.width, ExpectedWidth(edit, 0, KeyTexts(edit)));

    const MenuView search = Opened(bar.items[2]);
    EXPECT_EQ(search.flags, 0x0110u | 0x00C0u | 0x0008u | 0x0001u);
    // A plain history option is stored as 1, while the Window menu's "history = 2" keeps its own
    // number.
    EXPECT_EQ(search.history, 1u);
    EXPECT_EQ(search.items[3].flags, 0x05100000u);  // string value, skipped, help
    // "Last" has no "&" in its text, and the position is then 0.
    EXPECT_EQ(search.items[3].hotkeyPosition, 0u);
    EXPECT_EQ(search.items[3].valueWidth, -20);
    EXPECT_EQ(KeyTexts(search), (std::vector<std::string>{"\x02" "F", "\x02R", "\x02L", "none", "\x02G"}));
    EXPECT_EQ(search.width, ExpectedWidth(search, 0, KeyTexts(search)));

    const MenuView block = Opened(bar.items[3]);
    EXPECT_EQ(block.x, 20u);
    EXPECT_EQ(block.y, 2u);
    // This menu sets x and y, and it is the one menu here without the 0x00C0 bits.
    EXPECT_EQ(block.flags, 0x0110u);
    // The command option is the action of "Begin".
    EXPECT_EQ(block.items[0].action, 68);
    EXPECT_EQ(block.items[2].flags, 0x02010000u);  // closebefore
    EXPECT_EQ(KeyTexts(block), (std::vector<std::string>{"F7", "F8", "\x04" "C", "\x04M", "\x04G", "\x04U", "\x04L"}));
    // The preset of 24 decides here: the widest item, "Mark line" with Alt L, needs 9 + 2 + 5 + 3
    // = 19.
    EXPECT_EQ(block.width, ExpectedWidth(block, 24, KeyTexts(block)));

    // The Window menu shows the keys of ListKeys.
    const MenuView window = Opened(bar.items[4]);
    EXPECT_EQ(window.flags, 0x0100u | 0x00C0u | 0x0001u);
    EXPECT_EQ(window.history, 2u);
    // The main table plays no part: F6 is bound to NextWindow there, yet "Next" shows nothing, and
    // "Save" shows F2 instead of Ctrl S. "Edit file" shows Enter, the first of its three keys in
    // ListKeys.
    EXPECT_EQ(KeyTexts(window), (std::vector<std::string>{"none", "none", "none", "none", "Enter", "F2"}));
    EXPECT_EQ(window.width, ExpectedWidth(window, 0, KeyTexts(window)));

    const MenuView help = Opened(bar.items[5]);
    EXPECT_EQ(help.flags, 0x0010u | 0x00C0u);
    // F1 is bound to Help, but nokeys suppresses the texts. The width below therefore comes from
    // "Index" alone, 5 + 2, with no room for a key.
    EXPECT_EQ(KeyTexts(help), (std::vector<std::string>{"none", "none"}));
    EXPECT_EQ(help.width, 5u + 2);
}

}  // namespace

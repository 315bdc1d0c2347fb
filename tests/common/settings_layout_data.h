// The settings layout of the configuration area written out on its own,
// for tests: the string settings as a table, the cells as the text that
// lists them, and the preset area built from the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quiptest::settings {

constexpr std::size_t kAreaSize = 3997;
constexpr std::size_t kBlockStart = 329;
constexpr std::size_t kFirstString = 331;
// The strings end where this run begins: the last row starts at 3574 and takes 32 + 5 bytes, which
// gives 3611.
constexpr std::size_t kCellRunStart = 3611;
// Cells are two bytes wide, so the run ends at 3611 + 2 * 193 = 3997, which is kAreaSize. A change
// of the count has to move the area size with it.
constexpr std::size_t kCells = 193;

// The string settings in block order: offset, name, capacity, preset. The
// two 32-byte sets give their preset as hexadecimal bytes.
struct StringRow {
    std::size_t offset;
    std::string_view name;
    // The room for the text in bytes. ExpectedArea does not check a preset against it, so a longer
    // one would run on into the next setting.
    std::size_t capacity;
    std::string_view preset;
    // Chooses how PresetBytes reads the preset: true for pairs of hexadecimal digits, false for
    // the characters themselves.
    bool hex;
};
// The offsets follow from the capacities: a row takes its capacity plus 5 bytes, as in 331 + 65 +
// 5 = 401. A new capacity therefore shifts the rows after it.
inline const StringRow kStringRows[] = {
    {331, "HelpFile", 65, "orvohelp", false},
    {401, "DosCmdLine", 255, "", false},
    {661, "MacroCmdLine", 255, "", false},
    {921, "PickFilePath", 255, "", false},
    {1181, "StartupPath", 255, "", false},
    {1441, "LoadDir", 255, "", false},
    {1701, "PathToExe", 255, "", false},
    {1961, "ListHeader", 255, "", false},
    {2221, "ListFooter", 255, "", false},
    {2481, "PromptString", 80, "", false},
    {2566, "ListTitle", 80, "", false},
    {2651, "FindOptions", 6, "I", false},
    {2662, "ReplaceOptions", 6, "", false},
    {2673, "OrvoPath", 255, "", false},
    {2933, "KbdPath", 65, "", false},
    {3003, "DefaultExt", 128, "ui s si c cpp h java pas inc bat prg txt doc html asm", false},
    {3136, "VarTabs", 32, "10 01 01 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", true},
    {3173, "WordSet", 32, "00 00 00 00 00 00 FF 03 FE FF FF 87 FE FF FF 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", true},
    {3210, "PrintHeader", 4, "", false},
    {3219, "PrintFooter", 4, "", false},
    {3228, "BackupExt", 32, ".bak", false},
    {3265, "BackupPath", 255, "", false},
    {3525, "PickFileSortOrder", 7, "f", false},
    {3537, "FontName", 32, "Courier New", false},
    {3574, "PrinterFontName", 32, "Courier New", false},
};

// The cells of the run: "number names preset" entries separated by
// semicolons; several names are separated by commas, "(none)" stands for no
// variable. Cells 73 and 74 hold StartupVideoMode, which is reached through
// commands and so is not listed.
inline constexpr std::string_view kCellText = R"(
0 WinClipFormat 7; 1 TextAttr 240; 2 BlockAttr 15; 3 CursorInBlockAttr 112; 4 CursorAttr 176;
5 HiLiteAttr 116; 6 MenuTextAttr 112; 7 MenuTextLtrAttr 116; 8 MenuBorderAttr 112;
9 MenuSelectAttr 31; 10 MenuSelectLtrAttr 28; 11 MenuGrayAttr 120; 12 MenuSelectGrayAttr 23;
13 CurrWinBorderAttr 240; 14 OtherWinBorderAttr 241; 15 EOFMarkerAttr 112; 16 MsgAttr 112;
17 StatusLineAttr 31; 18 LineNumbersAttr 112;
19 HelpReplaceAttr, HelpSubTopicAttr, HelpTextAttr, HelpTopicAttr 23; 20 HelpBoldAttr 31;
21 HelpItalicsAttr 29; 22 HelpInfoAttr 26; 23 HelpLinkAttr 30; 24 (none) 0; 25 (none) 0;
26 (none) 0; 27 HelpSelectAttr 113; 28 Directive1Attr 244; 29 Directive2Attr 244;
30 Directive3Attr 244; 31 MultiLnDlmt1Attr 242; 32 MultiLnDlmt2Attr 242;
33 MultiLnDlmt3Attr 242; 34 SingleLnDlmt1Attr 242; 35 SingleLnDlmt2Attr 242;
36 SingleLnDlmt3Attr 242; 37 Quote1Attr 245; 38 Quote2Attr 245; 39 Quote3Attr 245;
40 ToEOL1Attr 242; 41 ToEOL2Attr 242; 42 ToEOL3Attr 242; 43 KeyWords1Attr 249;
44 KeyWords2Attr 246; 45 KeyWords3Attr 253; 46 KeyWords4Attr 252; 47 KeyWords5Attr 243;
48 KeyWords6Attr 243; 49 KeyWords7Attr 249; 50 KeyWords8Attr 249; 51 KeyWords9Attr 249;
52 IncompleteQuoteAttr 192; 53 NumberAttr 245; 54 DateSeparator 47; 55 TimeSeparator 58;
56 MouseRepeatDelay 0; 57 LineDrawChar 254; 58 PickFileFlags 7; 59 StartupFlags 0;
60 GuiStartupFlags 73; 61 KbdFlags 0; 62 ConFlags 18; 63 PriorityFlags 1; 64 FontSize 10;
65 FontFlags 0; 66 (none) 1; 67 WinPosLeft 0; 68 WinPosTop 0; 69 PrinterFontSize 10;
70 PrinterFontFlags 0; 71 CursorTabWidth 0; 72 StartupAnsiColor 0; 73 (none) 0; 74 (none) 0;
75 (none) 0; 76 CenterFinds 0; 77 ChangeShellPrompt 1; 78 EquateEnhancedKbd 1;
79 InsertLineBlocksAbove 0; 80 LoadWildFromDOS 1; 81 LoadWildFromInside 0; 82 MakeBackups 1;
83 PrintLineNumbers 0; 84 PrintPause 0; 85 PrintUseScreenFont 1; 86 ProtectedSaves 1;
87 QuitToPrompt 0; 88 RemoveTrailingWhite 1; 89 ReturnEqNextLine 0; 90 ShowHelpLine 1;
91 ShowStatusLine 1; 92 ShowMainMenu 1; 93 Beep 1; 94 StatusLineAtTop 1; 95 UnMarkAfterPaste 1;
96 UseCurrLineIfNoBlock 0; 97 UseMouse 1; 98 PickFileChangesDir 0; 99 RestoreDirOnExit 1;
100 StatusLineUpdating 1; 101 PersistentHistory 1; 102 PersistentRecentFiles 1;
103 TemplateExpansion 0; 104 ZeroBasedTab 0; 105 ShowSyntaxHilite 1; 106 DetabColumnBlocks 1;
107 KeepUndoBeyondSave 0; 108 UseCommonDialogs 0; 109 TabShiftsBlock 0; 110 DetabOnLoad 0;
111 EntabOnSave 0; 112 SingleInstance 0; 113 SynHiInBlocks 0; 114 SearchCurrentDirectory 1;
115 (none) 0; 116 EOFType 2; 117 DateFormat 4; 118 DisplayBoxed 1; 119 EOLType 0;
120 KillMax 1000; 121 LeftMargin 0; 122 LineDrawType 1; 123 MaxHistorySize 20000;
124 MaxHistoryPerList 500; 125 MaxRecentFiles 500; 126 CurrHistoryList 0; 127 MouseHoldTime 9;
128 MsgLevel 2; 129 PrintBotMargin 0; 130 PrintCopies 1; 131 PrintFirstPage 0;
132 PrintLastPage 0; 133 PrintLeftMargin 0; 134 PrintLineSpacing 1; 135 PrintLinesPerPage 0;
136 PrintRightMargin 0; 137 PrintTopMargin 0; 138 RightMargin 72; 139 SaveState 0;
140 TabType 1; 141 TimeFormat 2; 142 ParaEndStyle 0; 143 FileLocking 0; 144 HelpLineDelay 6;
145 MouseBlockType 0; 146 (none) 0; 147 AutoIndent 1; 148 CurrWinBorderType 2; 149 Cursor 1;
150 ExpandTabs 1; 151 InsertCursorSize 4; 152 Insert 1; 153 LineDrawing 0;
154 OverwriteCursorSize 2; 155 ShowEofMarker 1; 156 ShowLineNumbers 0;
157 StatusLineFillChar 32; 158 TabWidth 8; 159 SpecialEffects 74; 160 OtherWinBorderType 2;
161 WordWrap 0; 162 Transparency 0; 163 KeepWinOnTop 0; 164 SaveSettingsEnd 0; 165 X1 0;
166 Y1 0; 167 MouseKey 0; 168 MouseX 0; 169 MouseY 0; 170 LastMouseKey 0; 171 LastMouseX 0;
172 LastMouseY 0; 173 MouseEnabled 0; 174 LastKey 0; 175 Key 0; 176 (none) 0; 177 (none) 0;
178 ReadFlags 0; 179 Break 0; 180 (none) 0; 181 (none) 0; 182 QuittingFile 0; 183 MenuBarY 0;
184 HiFind 0; 185 ReadInUse 0; 186 Redrawn 0; 187 StatusLineRow 1; 188 HelpLevel 0;
189 FooterLen 0; 190 BorderFlags 0; 191 CodePage 0; 192 ThousandsSeparator 44;
)";

struct CellEntry {
    std::size_t cell;
    // Empty for a cell that is listed as "(none)"; such a cell still has a preset.
    std::vector<std::string> names;
    long preset;
};

// A comma is stripped at the end but not at the front, which turns the word "HelpTextAttr," into
// the bare name. The result is a view into the caller's text and lives no longer than that.
inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == ',')) s.remove_suffix(1);
    return s;
}

// One entry: the first word is the cell, the last the preset, the words
// between the names.
inline CellEntry ParseCellEntry(std::string_view entry) {
    // The entry must hold at least one word, or front() below has nothing to return. Words are
    // split at blanks and not at line breaks, so an entry in the cell text has to stay on one
    // line.
    CellEntry e{};
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < entry.size();) {
        std::size_t end = entry.find(' ', at);
        if (end == std::string_view::npos) end = entry.size();
        // An empty stretch comes from two blanks in a row and is passed over.
        if (end > at) words.push_back(Trim(entry.substr(at, end - at)));
        at = end + 1;
    }
    e.cell = std::stoul(std::string(words.front()));
    e.preset = std::stol(std::string(words.back()));
    // The bounds leave out the first and the last word. The entry for cell 19 has six words, so
    // words 1 to 4 become its names and 23 its preset.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] != "(none)") e.names.emplace_back(words[i]);
    }
    return e;
}

inline std::vector<CellEntry> ParseCells() {
    std::vector<CellEntry> cells;
    std::string_view text = kCellText;
    // The text ends in a semicolon and a line break. Trimming that remainder to nothing stops the
    // loop before it is parsed as an entry.
    while (!Trim(text).empty()) {
        const std::size_t end = text.find(';');
        cells.push_back(ParseCellEntry(Trim(text.substr(0, end))));
        // Without a further semicolon the entry just read was the rest of the text, and removing
        // `end + 1` characters would make no sense.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return cells;
}

inline std::string PresetBytes(const StringRow& row) {
    if (!row.hex) return std::string(row.preset);
    std::string bytes;
    // Steps over two digits and a blank at a time, so the pairs must be separated by exactly one
    // character. "FF 03" is read at 0 and 3, and the loop ends at 6.
    for (std::size_t at = 0; at + 1 < row.preset.size(); at += 3) {
        // A byte such as 0xFF may turn negative as a char; ExpectedArea casts it back to its
        // unsigned value.
        bytes.push_back(static_cast<char>(std::stoi(std::string(row.preset.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

// The low byte goes first: 1000 is 0x03E8 and is stored as E8 03. Both `offset` and `offset + 1`
// must lie inside the area, as the indexing is not checked.
inline void Put16(std::vector<std::uint8_t>& area, std::size_t offset, unsigned value) {
    area[offset] = static_cast<std::uint8_t>(value & 0xFF);
    area[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The whole preset area: the header fields, then the settings block.
inline std::vector<std::uint8_t> ExpectedArea() {
    // Starts as zeros, so bytes that nothing below writes, such as the unused room after a string,
    // are expected to be 0.
    std::vector<std::uint8_t> area(kAreaSize, 0);
    // A hexadecimal escape runs on as long as hexadecimal digits follow. The second one ends
    // properly because the next letter is not such a digit.
    const std::string signature = "\xFF\xFFVrenk";
    for (std::size_t i = 0; i < signature.size(); ++i) area[i] = static_cast<std::uint8_t>(signature[i]);
    // Follows directly on the seven bytes of the signature, which fill offsets 0 to 6.
    Put16(area, 7, 0x3080);
    area[9] = 5;
    for (std::size_t i = 10; i < 26; ++i) area[i] = 0xFF;  // entry offsets: none
    for (std::size_t i = 50; i < 58; ++i) area[i] = 0xFF;  // KeyAssignments, PromptKeys: none
    for (const StringRow& row : kStringRows) {
        const std::string text = PresetBytes(row);
        // A setting is its capacity, its current length and then the text. HelpFile at 331 has 65
        // there, 8 at 333 and its characters from 335 to 342.
        Put16(area, row.offset, static_cast<unsigned>(row.capacity));
        Put16(area, row.offset + 2, static_cast<unsigned>(text.size()));
        for (std::size_t i = 0; i < text.size(); ++i) area[row.offset + 4 + i] = static_cast<std::uint8_t>(text[i]);
    }
    for (const CellEntry& e : ParseCells()) {
        // The cell number is the index into the run, whatever the order of the entries: cell 120
        // lies at 3611 + 240 = 3851. The highest, 192, fills the last two bytes of the area.
        Put16(area, kCellRunStart + 2 * e.cell, static_cast<unsigned>(e.preset) & 0xFFFF);
    }
    return area;
}

}  // namespace quiptest::settings

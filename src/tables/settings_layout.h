// The layout and presets of the settings block of the configuration area, as
// constant data. Used only by the table sources: the preset image is built
// from it, and the editor-variable table is checked against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tables/config_area.h"

namespace quip::tables::detail {

// The two 32-byte sets among the string settings keep all 32 bytes as their
// text, so their preset length is 32 although the bytes include zeros.
inline constexpr std::string_view kVarTabsPreset(
    "\x10\x01\x01\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 32);
// The word characters: digits, letters and the underscore.
inline constexpr std::string_view kWordSetPreset(
    "\x00\x00\x00\x00\x00\x00\xFF\x03\xFE\xFF\xFF\x87\xFE\xFF\xFF\x07"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 32);

// The string settings in the order of their offsets; the row is the
// setting's number. Each takes capacity + 5 bytes, and they fill the block
// from kStringSettings to the cell run. Empty presets are empty texts.
inline constexpr std::array<StringSetting, kStringSettingCount> kStringSettingRows = {{
//   name                  offset  capacity  preset
    {"HelpFile",            331,    65,       "orvohelp"},
    {"DosCmdLine",          401,    255,      ""},
    {"MacroCmdLine",        661,    255,      ""},
    {"PickFilePath",        921,    255,      ""},
    {"StartupPath",         1181,   255,      ""},
    {"LoadDir",             1441,   255,      ""},
    {"PathToExe",           1701,   255,      ""},
    {"ListHeader",          1961,   255,      ""},
    {"ListFooter",          2221,   255,      ""},
    {"PromptString",        2481,   80,       ""},
    {"ListTitle",           2566,   80,       ""},
    {"FindOptions",         2651,   6,        "I"},
    {"ReplaceOptions",      2662,   6,        ""},
    {"OrvoPath",            2673,   255,      ""},
    {"KbdPath",             2933,   65,       ""},
    {"DefaultExt",          3003,   128,      "ui s si c cpp h java pas inc bat prg txt doc html asm"},
    {"VarTabs",             3136,   32,       kVarTabsPreset},
    {"WordSet",             3173,   32,       kWordSetPreset},
    {"PrintHeader",         3210,   4,        ""},
    {"PrintFooter",         3219,   4,        ""},
    {"BackupExt",           3228,   32,       ".bak"},
    {"BackupPath",          3265,   255,      ""},
    {"PickFileSortOrder",   3525,   7,        "f"},
    {"FontName",            3537,   32,       "Courier New"},
    {"PrinterFontName",     3574,   32,       "Courier New"},
}};

// One row per cell of the run of boolean and integer settings, in cell
// order: the cell, its preset (16 bits, signed), and the variables stored in
// it, separated by spaces (empty: the cell belongs to no variable).
struct CellPreset {
    std::uint8_t cell;
    std::int16_t preset;
    std::string_view variables;
};

inline constexpr std::array<CellPreset, ca::kCellCount> kCellPresets = {{
//   cell  preset  variables
    {0,    7,      "WinClipFormat"},
    {1,    240,    "TextAttr"},
    {2,    15,     "BlockAttr"},
    {3,    112,    "CursorInBlockAttr"},
    {4,    176,    "CursorAttr"},
    {5,    116,    "HiLiteAttr"},
    {6,    112,    "MenuTextAttr"},
    {7,    116,    "MenuTextLtrAttr"},
    {8,    112,    "MenuBorderAttr"},
    {9,    31,     "MenuSelectAttr"},
    {10,   28,     "MenuSelectLtrAttr"},
    {11,   120,    "MenuGrayAttr"},
    {12,   23,     "MenuSelectGrayAttr"},
    {13,   240,    "CurrWinBorderAttr"},
    {14,   241,    "OtherWinBorderAttr"},
    {15,   112,    "EOFMarkerAttr"},
    {16,   112,    "MsgAttr"},
    {17,   31,     "StatusLineAttr"},
    {18,   112,    "LineNumbersAttr"},
    {19,   23,     "HelpReplaceAttr HelpSubTopicAttr HelpTextAttr HelpTopicAttr"},
    {20,   31,     "HelpBoldAttr"},
    {21,   29,     "HelpItalicsAttr"},
    {22,   26,     "HelpInfoAttr"},
    {23,   30,     "HelpLinkAttr"},
    {24,   0,      ""},
    {25,   0,      ""},
    {26,   0,      ""},
    {27,   113,    "HelpSelectAttr"},
    {28,   244,    "Directive1Attr"},
    {29,   244,    "Directive2Attr"},
    {30,   244,    "Directive3Attr"},
    {31,   242,    "MultiLnDlmt1Attr"},
    {32,   242,    "MultiLnDlmt2Attr"},
    {33,   242,    "MultiLnDlmt3Attr"},
    {34,   242,    "SingleLnDlmt1Attr"},
    {35,   242,    "SingleLnDlmt2Attr"},
    {36,   242,    "SingleLnDlmt3Attr"},
    {37,   245,    "Quote1Attr"},
    {38,   245,    "Quote2Attr"},
    {39,   245,    "Quote3Attr"},
    {40,   242,    "ToEOL1Attr"},
    {41,   242,    "ToEOL2Attr"},
    {42,   242,    "ToEOL3Attr"},
    {43,   249,    "KeyWords1Attr"},
    {44,   246,    "KeyWords2Attr"},
    {45,   253,    "KeyWords3Attr"},
    {46,   252,    "KeyWords4Attr"},
    {47,   243,    "KeyWords5Attr"},
    {48,   243,    "KeyWords6Attr"},
    {49,   249,    "KeyWords7Attr"},
    {50,   249,    "KeyWords8Attr"},
    {51,   249,    "KeyWords9Attr"},
    {52,   192,    "IncompleteQuoteAttr"},
    {53,   245,    "NumberAttr"},
    {54,   47,     "DateSeparator"},
    {55,   58,     "TimeSeparator"},
    {56,   0,      "MouseRepeatDelay"},
    {57,   254,    "LineDrawChar"},
    {58,   7,      "PickFileFlags"},
    {59,   0,      "StartupFlags"},
    {60,   73,     "GuiStartupFlags"},
    {61,   0,      "KbdFlags"},
    {62,   18,     "ConFlags"},
    {63,   1,      "PriorityFlags"},
    {64,   10,     "FontSize"},
    {65,   0,      "FontFlags"},
    {66,   1,      ""},
    {67,   0,      "WinPosLeft"},
    {68,   0,      "WinPosTop"},
    {69,   10,     "PrinterFontSize"},
    {70,   0,      "PrinterFontFlags"},
    {71,   0,      "CursorTabWidth"},
    {72,   0,      "StartupAnsiColor"},
    {73,   0,      ""},  // StartupVideoMode, high 16 bits
    {74,   0,      ""},  // StartupVideoMode, low 16 bits
    {75,   0,      ""},
    {76,   0,      "CenterFinds"},
    {77,   1,      "ChangeShellPrompt"},
    {78,   1,      "EquateEnhancedKbd"},
    {79,   0,      "InsertLineBlocksAbove"},
    {80,   1,      "LoadWildFromDOS"},
    {81,   0,      "LoadWildFromInside"},
    {82,   1,      "MakeBackups"},
    {83,   0,      "PrintLineNumbers"},
    {84,   0,      "PrintPause"},
    {85,   1,      "PrintUseScreenFont"},
    {86,   1,      "ProtectedSaves"},
    {87,   0,      "QuitToPrompt"},
    {88,   1,      "RemoveTrailingWhite"},
    {89,   0,      "ReturnEqNextLine"},
    {90,   1,      "ShowHelpLine"},
    {91,   1,      "ShowStatusLine"},
    {92,   1,      "ShowMainMenu"},
    {93,   1,      "Beep"},
    {94,   1,      "StatusLineAtTop"},
    {95,   1,      "UnMarkAfterPaste"},
    {96,   0,      "UseCurrLineIfNoBlock"},
    {97,   1,      "UseMouse"},
    {98,   0,      "PickFileChangesDir"},
    {99,   1,      "RestoreDirOnExit"},
    {100,  1,      "StatusLineUpdating"},
    {101,  1,      "PersistentHistory"},
    {102,  1,      "PersistentRecentFiles"},
    {103,  0,      "TemplateExpansion"},
    {104,  0,      "ZeroBasedTab"},
    {105,  1,      "ShowSyntaxHilite"},
    {106,  1,      "DetabColumnBlocks"},
    {107,  0,      "KeepUndoBeyondSave"},
    {108,  0,      "UseCommonDialogs"},
    {109,  0,      "TabShiftsBlock"},
    {110,  0,      "DetabOnLoad"},
    {111,  0,      "EntabOnSave"},
    {112,  0,      "SingleInstance"},
    {113,  0,      "SynHiInBlocks"},
    {114,  1,      "SearchCurrentDirectory"},
    {115,  0,      ""},
    {116,  2,      "EOFType"},
    {117,  4,      "DateFormat"},
    {118,  1,      "DisplayBoxed"},
    {119,  0,      "EOLType"},
    {120,  1000,   "KillMax"},
    {121,  0,      "LeftMargin"},
    {122,  1,      "LineDrawType"},
    {123,  20000,  "MaxHistorySize"},
    {124,  500,    "MaxHistoryPerList"},
    {125,  500,    "MaxRecentFiles"},
    {126,  0,      "CurrHistoryList"},
    {127,  9,      "MouseHoldTime"},
    {128,  2,      "MsgLevel"},
    {129,  0,      "PrintBotMargin"},
    {130,  1,      "PrintCopies"},
    {131,  0,      "PrintFirstPage"},
    {132,  0,      "PrintLastPage"},
    {133,  0,      "PrintLeftMargin"},
    {134,  1,      "PrintLineSpacing"},
    {135,  0,      "PrintLinesPerPage"},
    {136,  0,      "PrintRightMargin"},
    {137,  0,      "PrintTopMargin"},
    {138,  72,     "RightMargin"},
    {139,  0,      "SaveState"},
    {140,  1,      "TabType"},
    {141,  2,      "TimeFormat"},
    {142,  0,      "ParaEndStyle"},
    {143,  0,      "FileLocking"},
    {144,  6,      "HelpLineDelay"},
    {145,  0,      "MouseBlockType"},
    {146,  0,      ""},
    {147,  1,      "AutoIndent"},
    {148,  2,      "CurrWinBorderType"},
    {149,  1,      "Cursor"},
    {150,  1,      "ExpandTabs"},
    {151,  4,      "InsertCursorSize"},
    {152,  1,      "Insert"},
    {153,  0,      "LineDrawing"},
    {154,  2,      "OverwriteCursorSize"},
    {155,  1,      "ShowEofMarker"},
    {156,  0,      "ShowLineNumbers"},
    {157,  32,     "StatusLineFillChar"},
    {158,  8,      "TabWidth"},
    {159,  74,     "SpecialEffects"},
    {160,  2,      "OtherWinBorderType"},
    {161,  0,      "WordWrap"},
    {162,  0,      "Transparency"},
    {163,  0,      "KeepWinOnTop"},
    {164,  0,      "SaveSettingsEnd"},
    {165,  0,      "X1"},
    {166,  0,      "Y1"},
    {167,  0,      "MouseKey"},
    {168,  0,      "MouseX"},
    {169,  0,      "MouseY"},
    {170,  0,      "LastMouseKey"},
    {171,  0,      "LastMouseX"},
    {172,  0,      "LastMouseY"},
    {173,  0,      "MouseEnabled"},
    {174,  0,      "LastKey"},
    {175,  0,      "Key"},
    {176,  0,      ""},
    {177,  0,      ""},
    {178,  0,      "ReadFlags"},
    {179,  0,      "Break"},
    {180,  0,      ""},
    {181,  0,      ""},
    {182,  0,      "QuittingFile"},
    {183,  0,      "MenuBarY"},
    {184,  0,      "HiFind"},
    {185,  0,      "ReadInUse"},
    {186,  0,      "Redrawn"},
    {187,  1,      "StatusLineRow"},
    {188,  0,      "HelpLevel"},
    {189,  0,      "FooterLen"},
    {190,  0,      "BorderFlags"},
    {191,  0,      "CodePage"},
    {192,  44,     "ThousandsSeparator"},
}};

// One row per cell from kFirstRangedCell: whether a config section checks the
// cell's value, and the range it must lie in. Booleans in the stretch are
// checked by their type, not here.
struct CellRangeRow {
    std::uint8_t cell;
    bool ranged;
    std::int16_t minimum;
    std::uint16_t maximum;
};

inline constexpr std::array<CellRangeRow, kRangedCellCount> kCellRanges = {{
//   cell  ranged  min    max        variable
    {116,  true,   0,     3      }, // EOFType
    {117,  true,   1,     12     }, // DateFormat
    {118,  true,   0,     2      }, // DisplayBoxed
    {119,  true,   0,     3      }, // EOLType
    {120,  true,   0,     1000   }, // KillMax
    {121,  true,   0,     32000  }, // LeftMargin
    {122,  true,   1,     7      }, // LineDrawType
    {123,  true,   0,     65535  }, // MaxHistorySize
    {124,  true,   0,     5000   }, // MaxHistoryPerList
    {125,  true,   0,     10000  }, // MaxRecentFiles
    {126,  true,   0,     255    }, // CurrHistoryList
    {127,  true,   1,     36     }, // MouseHoldTime
    {128,  true,   0,     2      }, // MsgLevel
    {129,  true,   0,     255    }, // PrintBotMargin
    {130,  true,   1,     65535  }, // PrintCopies
    {131,  true,   0,     65535  }, // PrintFirstPage
    {132,  true,   0,     65535  }, // PrintLastPage
    {133,  true,   0,     255    }, // PrintLeftMargin
    {134,  true,   1,     256    }, // PrintLineSpacing
    {135,  true,   0,     255    }, // PrintLinesPerPage
    {136,  true,   0,     255    }, // PrintRightMargin
    {137,  true,   0,     255    }, // PrintTopMargin
    {138,  true,   0,     32000  }, // RightMargin
    {139,  true,   0,     2      }, // SaveState
    {140,  true,   0,     3      }, // TabType
    {141,  true,   1,     4      }, // TimeFormat
    {142,  true,   0,     1      }, // ParaEndStyle
    {143,  true,   0,     2      }, // FileLocking
    {144,  true,   0,     18     }, // HelpLineDelay
    {145,  true,   0,     3      }, // MouseBlockType
    {146,  false,  0,     0      }, // (none)
    {147,  true,   0,     2      }, // AutoIndent
    {148,  true,   1,     8      }, // CurrWinBorderType
    {149,  false,  0,     0      }, // Cursor
    {150,  false,  0,     0      }, // ExpandTabs
    {151,  true,   0,     9      }, // InsertCursorSize
    {152,  false,  0,     0      }, // Insert
    {153,  false,  0,     0      }, // LineDrawing
    {154,  true,   0,     9      }, // OverwriteCursorSize
    {155,  false,  0,     0      }, // ShowEofMarker
    {156,  false,  0,     0      }, // ShowLineNumbers
    {157,  true,   0,     255    }, // StatusLineFillChar
    {158,  true,   1,     255    }, // TabWidth
    {159,  true,   0,     246    }, // SpecialEffects
    {160,  true,   1,     8      }, // OtherWinBorderType
    {161,  true,   0,     2      }, // WordWrap
    {162,  true,   0,     80     }, // Transparency
    {163,  false,  0,     0      }, // KeepWinOnTop
    {164,  false,  0,     0      }, // SaveSettingsEnd
}};

// The header part: signature, version, kind byte, and all-ones bytes (-1)
// for the entry offsets, KeyAssignments and PromptKeys, none being known
// before a compilation ends; everything else starts at zero.
constexpr void PresetHeader(ConfigArea& a) {
    for (std::size_t i = 0; i < kSignatureBytes.size(); ++i) a[ca::kSignature + i] = kSignatureBytes[i];
    PutLittleEndian(a, ca::kVersion, kInternalVersion, 2);
    a[ca::kKind] = kKindCompiler;
    for (std::size_t i = 0; i < ca::kEntryCount * ca::kEntryBytes; ++i) a[ca::kEntries + i] = 0xFF;
    for (std::size_t i = ca::kKeyAssignments; i < ca::kBaseSize; ++i) a[i] = 0xFF;
}

// The settings block: each string setting's capacity, length and text (the
// rest of its bytes stay zero, the terminator included), then the cells.
constexpr void PresetSettings(ConfigArea& a) {
    for (const StringSetting& s : kStringSettingRows) {
        PutLittleEndian(a, s.offset, s.capacity, 2);
        PutLittleEndian(a, s.offset + 2u, static_cast<std::uint32_t>(s.preset.size()), 2);
        for (std::size_t i = 0; i < s.preset.size(); ++i) {
            a[s.offset + kStringSettingHeader + i] = static_cast<std::uint8_t>(s.preset[i]);
        }
    }
    for (const CellPreset& c : kCellPresets) {
        PutLittleEndian(a, CellOffset(c.cell), static_cast<std::uint16_t>(c.preset), 2);
    }
}

constexpr ConfigArea BuildPresetConfigArea() {
    ConfigArea a{};
    PresetHeader(a);
    PresetSettings(a);
    return a;
}

}  // namespace quip::tables::detail

namespace quip::tables {

// The configuration area as every compilation starts with it: a constant,
// so that the compiler's copy is initialized with the program's image
// instead of by a copy at start-up.
inline constexpr ConfigArea kPresetConfigArea = detail::BuildPresetConfigArea();

}  // namespace quip::tables

// The editor-variable table: the editor's settings and state values that
// Set, Query, Toggle and config sections reach by name.
//
// Rows are sorted like the command table (upper-case forms compared byte by
// byte, a name before every longer name it begins).
//
// Columns: hidden (found only in internal mode), name, access flags, type
// (0x11 boolean, 0x12 integer, 0x28 string), storage, note.
//
// Access flags: 0x01 cannot be set with Set; 0x02 cannot be read with Query;
// 0x04 cannot be set in a config section; 0x08 written through the setter
// command whose opcode is the storage; 0x10 read through a command (the
// storage, or storage + 1 when 0x08 is also set); 0x10 alone makes the
// variable read-only.
//
// Storage, for variables without 0x08/0x10: the setting's offset in the
// configuration area. Boolean and integer settings are the 16-bit cells of
// the run at ca::kCells, written here as Cell(number); the number is what
// Set, Query, Toggle and cfgint use. String settings hold u16 capacity, u16
// length and the text; their number is their row in StringSettings(), which
// follows the offsets (HelpFile 0 to PrinterFontName 24). 0 for variables
// the editor does not use; those carry a note (empty except for
// LeftHandedMouse).
//
// StartupVideoMode is set and read through commands, so its storage is its
// setter's opcode like that of every variable with 0x08, and its access
// flags bar it from config sections like theirs. Only the config section
// compiler makes an exception for it by name and stores its value in the
// cells kStartupVideoModeHighCell and kStartupVideoModeLowCell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/value_type.h"
#include "tables/builtin_tables.h"
#include "tables/config_area.h"
#include "tables/name_order.h"
#include "tables/settings_layout.h"

namespace quip::tables {
namespace {

// Turns a cell number into the byte offset kept in the storage column, so that the rows can show
// the number Set, Query, Toggle and cfgint use. Cell(147) is 3611 + 2 * 147 = 3905, and the
// highest number, 192, gives 3995, the last two bytes of the 3997-byte area. Even Cell(0) is 3611,
// so a real cell can never be mistaken for storage 0, the mark of an unused variable.
constexpr std::uint32_t Cell(std::size_t number) { return CellOffset(number); }

// The meaning of the storage column depends on the access column of the same row, so the two must
// be changed together. Attr, with 0x18 and 514, is written through opcode 514 and read through
// 515; ScreenCols, with 0x10 and 306, is read through 306 itself; HelpFile, with 0x04 and 331,
// lives at byte 331 of the configuration area. Several names may share one cell: HelpReplaceAttr,
// HelpSubTopicAttr, HelpTextAttr and HelpTopicAttr are all Cell(19), so a value stored through one
// is seen through the other three.
constexpr std::array<EditorVariable, kEditorVariableCount> kEditorVariables = {{
//   hidden name                               access  type   storage     note
    {false, "AltBlockAttr",                    0x03,   0x12,  0,          ""},
    {false, "AltCurrWinBorderAttr",            0x03,   0x12,  0,          ""},
    {false, "AltCursorAttr",                   0x03,   0x12,  0,          ""},
    {false, "AltCursorInBlockAttr",            0x03,   0x12,  0,          ""},
    {false, "AltEOFMarkerAttr",                0x03,   0x12,  0,          ""},
    {false, "AltHelpBoldAttr",                 0x00,   0x12,  0,          ""},
    {false, "AltHelpInfoAttr",                 0x00,   0x12,  0,          ""},
    {false, "AltHelpItalicsAttr",              0x00,   0x12,  0,          ""},
    {false, "AltHelpLinkAttr",                 0x00,   0x12,  0,          ""},
    {false, "AltHelpReplaceAttr",              0x00,   0x12,  0,          ""},
    {false, "AltHelpSelectAttr",               0x00,   0x12,  0,          ""},
    {false, "AltHelpSubTopicAttr",             0x00,   0x12,  0,          ""},
    {false, "AltHelpTextAttr",                 0x00,   0x12,  0,          ""},
    {false, "AltHelpTopicAttr",                0x00,   0x12,  0,          ""},
    {false, "AltHiLiteAttr",                   0x03,   0x12,  0,          ""},
    {false, "AltMenuBorderAttr",               0x03,   0x12,  0,          ""},
    {false, "AltMenuGrayAttr",                 0x03,   0x12,  0,          ""},
    {false, "AltMenuSelectAttr",               0x03,   0x12,  0,          ""},
    {false, "AltMenuSelectGrayAttr",           0x03,   0x12,  0,          ""},
    {false, "AltMenuSelectLtrAttr",            0x03,   0x12,  0,          ""},
    {false, "AltMenuTextAttr",                 0x03,   0x12,  0,          ""},
    {false, "AltMenuTextLtrAttr",              0x03,   0x12,  0,          ""},
    {false, "AltMsgAttr",                      0x03,   0x12,  0,          ""},
    {false, "AltOtherWinBorderAttr",           0x03,   0x12,  0,          ""},
    {false, "AltStatusLineAttr",               0x03,   0x12,  0,          ""},
    {false, "AltTextAttr",                     0x03,   0x12,  0,          ""},
    {false, "AnsiColor",                       0x00,   0x12,  0,          ""},
    {false, "Attr",                            0x18,   0x12,  514,        nullptr},
    {false, "AttrSet",                         0x04,   0x12,  0,          ""},
    {false, "AutoIndent",                      0x00,   0x12,  Cell(147),  nullptr},
    {false, "BackupExt",                       0x00,   0x28,  3228,       nullptr},
    {false, "BackupPath",                      0x00,   0x28,  3265,       nullptr},
    {false, "Beep",                            0x00,   0x11,  Cell(93),   nullptr},
    {false, "BlockAttr",                       0x00,   0x12,  Cell(2),    nullptr},
    {false, "BlockBegCol",                     0x10,   0x12,  525,        nullptr},
    {false, "BlockBegLine",                    0x10,   0x12,  796,        nullptr},
    {false, "BlockEndCol",                     0x10,   0x12,  526,        nullptr},
    {false, "BlockEndLine",                    0x10,   0x12,  797,        nullptr},
    {false, "BlockId",                         0x10,   0x12,  940,        nullptr},
    {true,  "BorderFlags",                     0x00,   0x12,  Cell(190),  nullptr},
    {false, "Break",                           0x04,   0x11,  Cell(179),  nullptr},
    {false, "BufferFlags",                     0x10,   0x12,  575,        nullptr},
    {false, "CaptureId",                       0x18,   0x12,  950,        nullptr},
    {false, "CenterFinds",                     0x00,   0x11,  Cell(76),   nullptr},
    {false, "ChangeShellPrompt",               0x00,   0x11,  Cell(77),   nullptr},
    {false, "ClipBoardId",                     0x18,   0x12,  936,        nullptr},
    {false, "CodePage",                        0x05,   0x12,  Cell(191),  nullptr},
    {false, "ConFlags",                        0x00,   0x12,  Cell(62),   nullptr},
    {false, "CurrAnsiColor",                   0x18,   0x12,  447,        nullptr},
    {false, "CurrHistoryList",                 0x00,   0x12,  Cell(126),  nullptr},
    {false, "CurrVideoMode",                   0x18,   0x12,  394,        nullptr},
    {false, "CurrWinBorderAttr",               0x00,   0x12,  Cell(13),   nullptr},
    {false, "CurrWinBorderType",               0x00,   0x12,  Cell(148),  nullptr},
    {false, "Cursor",                          0x04,   0x11,  Cell(149),  nullptr},
    {false, "CursorAttr",                      0x00,   0x12,  Cell(4),    nullptr},
    {false, "CursorInBlockAttr",               0x00,   0x12,  Cell(3),    nullptr},
    {false, "CursorTabWidth",                  0x00,   0x12,  Cell(71),   nullptr},
    {false, "DateFormat",                      0x00,   0x12,  Cell(117),  nullptr},
    {false, "DateSeparator",                   0x00,   0x12,  Cell(54),   nullptr},
    {false, "DefaultExt",                      0x00,   0x28,  3003,       nullptr},
    {false, "DetabColumnBlocks",               0x00,   0x11,  Cell(106),  nullptr},
    {false, "DetabOnLoad",                     0x00,   0x11,  Cell(110),  nullptr},
    {false, "Directive1Attr",                  0x00,   0x12,  Cell(28),   nullptr},
    {false, "Directive2Attr",                  0x00,   0x12,  Cell(29),   nullptr},
    {false, "Directive3Attr",                  0x00,   0x12,  Cell(30),   nullptr},
    {false, "DisplayBoxed",                    0x00,   0x12,  Cell(118),  nullptr},
    {false, "DosCmdLine",                      0x00,   0x28,  401,        nullptr},
    {false, "EliminateSnow",                   0x00,   0x11,  0,          ""},
    {false, "EntabOnSave",                     0x00,   0x11,  Cell(111),  nullptr},
    {false, "EOFMarkerAttr",                   0x00,   0x12,  Cell(15),   nullptr},
    {false, "EOFType",                         0x00,   0x12,  Cell(116),  nullptr},
    {false, "EOLType",                         0x00,   0x12,  Cell(119),  nullptr},
    {false, "EquateEnhancedKbd",               0x00,   0x11,  Cell(78),   nullptr},
    {false, "ExpandTabs",                      0x00,   0x11,  Cell(150),  nullptr},
    {false, "FileLocking",                     0x00,   0x12,  Cell(143),  nullptr},
    {false, "FindOptions",                     0x00,   0x28,  2651,       nullptr},
    {false, "FontFlags",                       0x00,   0x12,  Cell(65),   nullptr},
    {false, "FontName",                        0x00,   0x28,  3537,       nullptr},
    {false, "FontSize",                        0x00,   0x12,  Cell(64),   nullptr},
    {true,  "FooterLen",                       0x00,   0x12,  Cell(189),  nullptr},
    {false, "GuiStartupFlags",                 0x00,   0x12,  Cell(60),   nullptr},
    {false, "HelpBoldAttr",                    0x00,   0x12,  Cell(20),   nullptr},
    {false, "HelpFile",                        0x04,   0x28,  331,        nullptr},
    {false, "HelpInfoAttr",                    0x00,   0x12,  Cell(22),   nullptr},
    {false, "HelpItalicsAttr",                 0x00,   0x12,  Cell(21),   nullptr},
    {true,  "HelpLevel",                       0x04,   0x12,  Cell(188),  nullptr},
    {false, "HelpLineDelay",                   0x00,   0x12,  Cell(144),  nullptr},
    {false, "HelpLinkAttr",                    0x00,   0x12,  Cell(23),   nullptr},
    {false, "HelpReplaceAttr",                 0x00,   0x12,  Cell(19),   nullptr},
    {false, "HelpSelectAttr",                  0x00,   0x12,  Cell(27),   nullptr},
    {false, "HelpSubTopicAttr",                0x00,   0x12,  Cell(19),   nullptr},
    {false, "HelpTextAttr",                    0x00,   0x12,  Cell(19),   nullptr},
    {false, "HelpTopicAttr",                   0x00,   0x12,  Cell(19),   nullptr},
    {true,  "HiFind",                          0x00,   0x12,  Cell(184),  nullptr},
    {false, "HiLiteAttr",                      0x00,   0x12,  Cell(5),    nullptr},
    {false, "IdleTime",                        0x10,   0x12,  865,        nullptr},
    {false, "IncompleteQuoteAttr",             0x00,   0x12,  Cell(52),   nullptr},
    {false, "Insert",                          0x00,   0x11,  Cell(152),  nullptr},
    {false, "InsertCursorSize",                0x00,   0x12,  Cell(151),  nullptr},
    {false, "InsertLineBlocksAbove",           0x00,   0x11,  Cell(79),   nullptr},
    {false, "KbdFlags",                        0x00,   0x12,  Cell(61),   nullptr},
    {false, "KbdId",                           0x10,   0x12,  878,        nullptr},
    {false, "KbdMacroRecording",               0x18,   0x12,  549,        nullptr},
    {false, "KbdMacroRunning",                 0x18,   0x12,  551,        nullptr},
    {false, "KbdPath",                         0x00,   0x28,  2933,       nullptr},
    {false, "KeepUndoBeyondSave",              0x00,   0x11,  Cell(107),  nullptr},
    {false, "KeepWinOnTop",                    0x00,   0x11,  Cell(163),  nullptr},
    {false, "Key",                             0x00,   0x12,  Cell(175),  nullptr},
    {false, "KeyWords1Attr",                   0x00,   0x12,  Cell(43),   nullptr},
    {false, "KeyWords2Attr",                   0x00,   0x12,  Cell(44),   nullptr},
    {false, "KeyWords3Attr",                   0x00,   0x12,  Cell(45),   nullptr},
    {false, "KeyWords4Attr",                   0x00,   0x12,  Cell(46),   nullptr},
    {false, "KeyWords5Attr",                   0x00,   0x12,  Cell(47),   nullptr},
    {false, "KeyWords6Attr",                   0x00,   0x12,  Cell(48),   nullptr},
    {false, "KeyWords7Attr",                   0x00,   0x12,  Cell(49),   nullptr},
    {false, "KeyWords8Attr",                   0x00,   0x12,  Cell(50),   nullptr},
    {false, "KeyWords9Attr",                   0x00,   0x12,  Cell(51),   nullptr},
    {false, "KillMax",                         0x00,   0x12,  Cell(120),  nullptr},
    {false, "LastKey",                         0x00,   0x12,  Cell(174),  nullptr},
    {false, "LastMouseKey",                    0x00,   0x12,  Cell(170),  nullptr},
    {false, "LastMouseX",                      0x00,   0x12,  Cell(171),  nullptr},
    {false, "LastMouseY",                      0x00,   0x12,  Cell(172),  nullptr},
    {false, "LeftHandedMouse",                 0x00,   0x11,  0,          "Instead, use the Windows Control Panel to set this option"},
    {false, "LeftMargin",                      0x00,   0x12,  Cell(121),  nullptr},
    {false, "LineDrawChar",                    0x00,   0x12,  Cell(57),   nullptr},
    {false, "LineDrawing",                     0x00,   0x11,  Cell(153),  nullptr},
    {false, "LineDrawType",                    0x00,   0x12,  Cell(122),  nullptr},
    {false, "LineNumbersAttr",                 0x00,   0x12,  Cell(18),   nullptr},
    {false, "ListFooter",                      0x00,   0x28,  2221,       nullptr},
    {false, "ListHeader",                      0x00,   0x28,  1961,       nullptr},
    {false, "ListTitle",                       0x00,   0x28,  2566,       nullptr},
    {false, "LoadDir",                         0x00,   0x28,  1441,       nullptr},
    {false, "LoadWildFromDOS",                 0x00,   0x11,  Cell(80),   nullptr},
    {false, "LoadWildFromInside",              0x00,   0x11,  Cell(81),   nullptr},
    {false, "MacroCmdLine",                    0x00,   0x28,  661,        nullptr},
    {false, "MakeBackups",                     0x00,   0x11,  Cell(82),   nullptr},
    {false, "Marking",                         0x18,   0x12,  316,        nullptr},
    {false, "MaxEMS",                          0x00,   0x12,  0,          ""},
    {false, "MaxHistoryPerList",               0x00,   0x12,  Cell(124),  nullptr},
    {false, "MaxHistorySize",                  0x00,   0x12,  Cell(123),  nullptr},
    {false, "MaxRecentFiles",                  0x00,   0x12,  Cell(125),  nullptr},
    {false, "MaxXMS",                          0x00,   0x12,  0,          ""},
    {true,  "MenuBarY",                        0x00,   0x12,  Cell(183),  nullptr},
    {false, "MenuBorderAttr",                  0x00,   0x12,  Cell(8),    nullptr},
    {false, "MenuGrayAttr",                    0x00,   0x12,  Cell(11),   nullptr},
    {false, "MenuSelectAttr",                  0x00,   0x12,  Cell(9),    nullptr},
    {false, "MenuSelectGrayAttr",              0x00,   0x12,  Cell(12),   nullptr},
    {false, "MenuSelectLtrAttr",               0x00,   0x12,  Cell(10),   nullptr},
    {false, "MenuTextAttr",                    0x00,   0x12,  Cell(6),    nullptr},
    {false, "MenuTextLtrAttr",                 0x00,   0x12,  Cell(7),    nullptr},
    {false, "MouseBlockType",                  0x00,   0x12,  Cell(145),  nullptr},
    {false, "MouseEnabled",                    0x01,   0x12,  Cell(173),  nullptr},
    {false, "MouseHoldTime",                   0x00,   0x12,  Cell(127),  nullptr},
    {false, "MouseKey",                        0x00,   0x12,  Cell(167),  nullptr},
    {false, "MouseRepeatDelay",                0x00,   0x12,  Cell(56),   nullptr},
    {false, "MouseX",                          0x00,   0x12,  Cell(168),  nullptr},
    {false, "MouseY",                          0x00,   0x12,  Cell(169),  nullptr},
    {false, "MsgAttr",                         0x00,   0x12,  Cell(16),   nullptr},
    {false, "MsgLevel",                        0x04,   0x12,  Cell(128),  nullptr},
    {false, "MultiLnDlmt1Attr",                0x00,   0x12,  Cell(31),   nullptr},
    {false, "MultiLnDlmt2Attr",                0x00,   0x12,  Cell(32),   nullptr},
    {false, "MultiLnDlmt3Attr",                0x00,   0x12,  Cell(33),   nullptr},
    {false, "NumberAttr",                      0x00,   0x12,  Cell(53),   nullptr},
    {false, "OrvoPath",                        0x00,   0x28,  2673,       nullptr},
    {false, "OtherWinBorderAttr",              0x00,   0x12,  Cell(14),   nullptr},
    {false, "OtherWinBorderType",              0x00,   0x12,  Cell(160),  nullptr},
    {false, "OutputDriver",                    0x10,   0x12,  588,        nullptr},
    {false, "OverwriteCursorSize",             0x00,   0x12,  Cell(154),  nullptr},
    {false, "ParaEndStyle",                    0x00,   0x12,  Cell(142),  nullptr},
    {true,  "PathToExe",                       0x00,   0x28,  1701,       nullptr},
    {false, "PersistentHistory",               0x00,   0x11,  Cell(101),  nullptr},
    {false, "PersistentRecentFiles",           0x00,   0x11,  Cell(102),  nullptr},
    {false, "PickFileChangesDir",              0x00,   0x11,  Cell(98),   nullptr},
    {false, "PickFileFlags",                   0x00,   0x12,  Cell(58),   nullptr},
    {false, "PickFilePath",                    0x00,   0x28,  921,        nullptr},
    {false, "PickFileSortOrder",               0x00,   0x28,  3525,       nullptr},
    {false, "PopWinCols",                      0x10,   0x12,  555,        nullptr},
    {false, "PopWinRows",                      0x10,   0x12,  556,        nullptr},
    {false, "PopWinX1",                        0x10,   0x12,  363,        nullptr},
    {false, "PopWinY1",                        0x10,   0x12,  364,        nullptr},
    {false, "PrintAddFF",                      0x00,   0x11,  0,          ""},
    {false, "PrintBotMargin",                  0x00,   0x12,  Cell(129),  nullptr},
    {false, "PrintCopies",                     0x00,   0x12,  Cell(130),  nullptr},
    {false, "PrintDevice",                     0x00,   0x28,  0,          ""},
    {false, "PrinterFontFlags",                0x00,   0x12,  Cell(70),   nullptr},
    {false, "PrinterFontName",                 0x00,   0x28,  3574,       nullptr},
    {false, "PrinterFontSize",                 0x00,   0x12,  Cell(69),   nullptr},
    {false, "PrintFirstPage",                  0x00,   0x12,  Cell(131),  nullptr},
    {false, "PrintFooter",                     0x00,   0x28,  3219,       nullptr},
    {false, "PrintHeader",                     0x00,   0x28,  3210,       nullptr},
    {false, "PrintInit",                       0x00,   0x28,  0,          ""},
    {false, "PrintLastPage",                   0x00,   0x12,  Cell(132),  nullptr},
    {false, "PrintLeftMargin",                 0x00,   0x12,  Cell(133),  nullptr},
    {false, "PrintLineNumbers",                0x00,   0x11,  Cell(83),   nullptr},
    {false, "PrintLineSpacing",                0x00,   0x12,  Cell(134),  nullptr},
    {false, "PrintLinesPerPage",               0x00,   0x12,  Cell(135),  nullptr},
    {false, "PrintPause",                      0x00,   0x11,  Cell(84),   nullptr},
    {false, "PrintRightMargin",                0x00,   0x12,  Cell(136),  nullptr},
    {false, "PrintTopMargin",                  0x00,   0x12,  Cell(137),  nullptr},
    {false, "PrintUseFF",                      0x00,   0x11,  0,          ""},
    {false, "PrintUseScreenFont",              0x00,   0x11,  Cell(85),   nullptr},
    {false, "PriorityFlags",                   0x00,   0x12,  Cell(63),   nullptr},
    {false, "PromptString",                    0x00,   0x28,  2481,       nullptr},
    {false, "ProtectedSaves",                  0x00,   0x11,  Cell(86),   nullptr},
    {false, "QuittingFile",                    0x00,   0x11,  Cell(182),  nullptr},
    {false, "QuitToPrompt",                    0x00,   0x11,  Cell(87),   nullptr},
    {false, "Quote1Attr",                      0x00,   0x12,  Cell(37),   nullptr},
    {false, "Quote2Attr",                      0x00,   0x12,  Cell(38),   nullptr},
    {false, "Quote3Attr",                      0x00,   0x12,  Cell(39),   nullptr},
    {false, "ReadFlags",                       0x00,   0x12,  Cell(178),  nullptr},
    {true,  "ReadInUse",                       0x00,   0x12,  Cell(185),  nullptr},
    {false, "Redrawn",                         0x00,   0x12,  Cell(186),  nullptr},
    {false, "RemoveTrailingWhite",             0x00,   0x11,  Cell(88),   nullptr},
    {false, "ReplaceOptions",                  0x00,   0x28,  2662,       nullptr},
    {false, "RestoreDirOnExit",                0x00,   0x11,  Cell(99),   nullptr},
    {false, "ReturnEqNextLine",                0x00,   0x11,  Cell(89),   nullptr},
    {false, "RightMargin",                     0x00,   0x12,  Cell(138),  nullptr},
    {true,  "SaveSettingsEnd",                 0x00,   0x12,  Cell(164),  nullptr},
    {false, "SaveState",                       0x00,   0x12,  Cell(139),  nullptr},
    {false, "ScreenCols",                      0x10,   0x12,  306,        nullptr},
    {false, "ScreenRows",                      0x10,   0x12,  307,        nullptr},
    {false, "SearchCurrentDirectory",          0x00,   0x11,  Cell(114),  nullptr},
    {false, "ShowEofMarker",                   0x00,   0x11,  Cell(155),  nullptr},
    {false, "ShowHelpLine",                    0x00,   0x11,  Cell(90),   nullptr},
    {false, "ShowLineNumbers",                 0x00,   0x11,  Cell(156),  nullptr},
    {false, "ShowMainMenu",                    0x00,   0x11,  Cell(92),   nullptr},
    {false, "ShowStatusLine",                  0x00,   0x11,  Cell(91),   nullptr},
    {false, "ShowSyntaxHilite",                0x00,   0x11,  Cell(105),  nullptr},
    {false, "SingleInstance",                  0x00,   0x11,  Cell(112),  nullptr},
    {false, "SingleLnDlmt1Attr",               0x00,   0x12,  Cell(34),   nullptr},
    {false, "SingleLnDlmt2Attr",               0x00,   0x12,  Cell(35),   nullptr},
    {false, "SingleLnDlmt3Attr",               0x00,   0x12,  Cell(36),   nullptr},
    {false, "SpecialEffects",                  0x00,   0x12,  Cell(159),  nullptr},
    {false, "StartupAnsiColor",                0x00,   0x12,  Cell(72),   nullptr},
    {false, "StartupAttrSet",                  0x00,   0x12,  0,          ""},
    {false, "StartupFlags",                    0x00,   0x12,  Cell(59),   nullptr},
    {false, "StartupPath",                     0x00,   0x28,  1181,       nullptr},
    {false, "StartupVideoMode",                0x18,   0x12,  962,        nullptr},
    {false, "StatusLineAtTop",                 0x00,   0x11,  Cell(94),   nullptr},
    {false, "StatusLineAttr",                  0x00,   0x12,  Cell(17),   nullptr},
    {false, "StatusLineFillChar",              0x00,   0x12,  Cell(157),  nullptr},
    {false, "StatusLineRow",                   0x01,   0x12,  Cell(187),  nullptr},
    {false, "StatusLineUpdating",              0x00,   0x11,  Cell(100),  nullptr},
    {false, "SwapPath",                        0x00,   0x28,  0,          ""},
    {false, "SynHiInBlocks",                   0x00,   0x11,  Cell(113),  nullptr},
    {false, "TabShiftsBlock",                  0x00,   0x11,  Cell(109),  nullptr},
    {false, "TabType",                         0x00,   0x12,  Cell(140),  nullptr},
    {false, "TabWidth",                        0x00,   0x12,  Cell(158),  nullptr},
    {false, "TemplateExpansion",               0x00,   0x11,  Cell(103),  nullptr},
    {false, "TextAttr",                        0x00,   0x12,  Cell(1),    nullptr},
    {false, "ThousandsSeparator",              0x04,   0x12,  Cell(192),  nullptr},
    {false, "TimeFormat",                      0x00,   0x12,  Cell(141),  nullptr},
    {false, "TimeSeparator",                   0x00,   0x12,  Cell(55),   nullptr},
    {false, "ToEOL1Attr",                      0x00,   0x12,  Cell(40),   nullptr},
    {false, "ToEOL2Attr",                      0x00,   0x12,  Cell(41),   nullptr},
    {false, "ToEOL3Attr",                      0x00,   0x12,  Cell(42),   nullptr},
    {false, "Transparency",                    0x00,   0x12,  Cell(162),  nullptr},
    {false, "UIFilename",                      0x10,   0x28,  941,        nullptr},
    {false, "UnMarkAfterPaste",                0x00,   0x11,  Cell(95),   nullptr},
    {false, "UseCommonDialogs",                0x00,   0x11,  Cell(108),  nullptr},
    {false, "UseCurrLineIfNoBlock",            0x00,   0x11,  Cell(96),   nullptr},
    {false, "UseEnhancedKbd",                  0x00,   0x11,  0,          ""},
    {false, "UseExtendedKbdDriver",            0x00,   0x11,  0,          ""},
    {false, "UseMouse",                        0x00,   0x11,  Cell(97),   nullptr},
    {false, "VarTabs",                         0x00,   0x28,  3136,       nullptr},
    {false, "ViewFindsId",                     0x18,   0x12,  938,        nullptr},
    {false, "WinClipFormat",                   0x00,   0x12,  Cell(0),    nullptr},
    {false, "WindowCols",                      0x10,   0x12,  311,        nullptr},
    {false, "WindowRows",                      0x10,   0x12,  312,        nullptr},
    {false, "WindowX1",                        0x10,   0x12,  326,        nullptr},
    {false, "WindowY1",                        0x10,   0x12,  327,        nullptr},
    {false, "WinPosLeft",                      0x00,   0x12,  Cell(67),   nullptr},
    {false, "WinPosTop",                       0x00,   0x12,  Cell(68),   nullptr},
    {false, "WordSet",                         0x00,   0x28,  3173,       nullptr},
    {false, "WordWrap",                        0x00,   0x12,  Cell(161),  nullptr},
    {false, "X1",                              0x00,   0x12,  Cell(165),  nullptr},
    {false, "Y1",                              0x00,   0x12,  Cell(166),  nullptr},
    {false, "ZeroBasedTab",                    0x00,   0x11,  Cell(104),  nullptr},
}};

// Compile-time checks of the table. Each holds for the rows as a whole, so a
// row typed in wrong breaks the build instead of a later compilation.

template <class Predicate>
constexpr std::size_t CountRows(Predicate predicate) {
    // Runs the predicate over the whole table and returns how many rows it accepts. The lambdas
    // passed in capture nothing and are evaluated by the compiler, so these checks cost nothing at
    // run time. Comparing with an exact number catches an extra row as well as a lost one, which
    // means a deliberate change to the table must also update the counts it touches.
    std::size_t count = 0;
    for (const EditorVariable& row : kEditorVariables) count += predicate(row) ? 1 : 0;
    return count;
}

// Walks the rows from the start and compares names exactly, including case, unlike the ordering of
// the table, which goes by upper-case forms. It serves the compile-time checks, where a linear
// search is good enough; lookups at run time go through FindEditorVariableRow and the name slots
// instead.
constexpr const EditorVariable* FindRow(std::string_view name) {
    for (const EditorVariable& row : kEditorVariables) {
        // The first match is also the only one, because the strict ordering checked below leaves
        // no room for two rows with the same name. The pointer refers to the table itself, not to
        // a copy of the row.
        if (row.name == name) return &row;
    }
    // Callers in this file use the result without testing it. Inside a static_assert that is
    // deliberate enough to rely on: reading through a null pointer is not a constant expression,
    // so a misspelt or removed name stops the build.
    return nullptr;
}

// Both ends of the name are needed. AttrSet and Attr lack the prefix, and an ordinary colour such
// as TextAttr lacks it too, while all 26 names from AltBlockAttr to AltTextAttr pass. The
// comparison is case-sensitive, so a new row must keep this spelling to be covered by the checks
// on the group.
constexpr bool IsAltAttr(std::string_view name) { return name.starts_with("Alt") && name.ends_with("Attr"); }

// The name must be in the table, since the row is read without a null test. Used in a
// static_assert, an unknown name is a compile error rather than a wrong flag value.
constexpr std::uint8_t AccessOf(std::string_view name) { return FindRow(name)->access; }

static_assert(detail::IsStrictlySortedByName(kEditorVariables));
// The eight are BorderFlags, FooterLen, HelpLevel, HiFind, MenuBarY, PathToExe, ReadInUse and
// SaveSettingsEnd. The flag is independent of the access column: HelpLevel is hidden and also
// barred from config sections, while the other seven have access 0.
static_assert(CountRows([](const EditorVariable& v) { return v.hidden; }) == 8);

// 54 booleans, 195 integers and 29 strings, and no other type.
static_assert(CountRows([](const EditorVariable& v) { return v.type == vt::kBoolean; }) == 54);
// Together with the 54 booleans and 29 strings this makes 278 rows. Adding, removing or retyping a
// variable therefore has to change at least one of the three numbers, and a changed row total has
// to agree with kEditorVariableCount as well.
static_assert(CountRows([](const EditorVariable& v) { return v.type == vt::kInteger; }) == 195);
// Of the 29, 25 have a string setting, PrintDevice, PrintInit and SwapPath have no storage, and
// UIFilename is read through command 941. StorageMatchesLayout arrives at the same 25 from the
// side of the layout.
static_assert(CountRows([](const EditorVariable& v) { return v.type == vt::kString; }) == 29);

// Access: 17 of the 26 Alt...Attr variables refuse Set and Query; Set also
// refuses three more; config sections refuse eight; ten variables are set
// and read through commands and twenty only read through one; no variable is
// set through a command without being read through one.
static_assert(CountRows([](const EditorVariable& v) { return IsAltAttr(v.name); }) == 26);
// The masked value is compared with the whole mask, not with zero, so a row counts only when it
// has both bits; a row that refused Set but allowed Query would be left out. The nine
// AltHelp...Attr rows have access 0 and make up the difference between 26 and 17.
static_assert(CountRows([](const EditorVariable& v) {
                  return IsAltAttr(v.name) && (v.access & (kVarNoSet | kVarNoQuery)) == (kVarNoSet | kVarNoQuery);
              }) == 17);
// This counts over the whole table and gets the same 17 as the check above, which counted only
// Alt...Attr rows. Equal totals prove that no variable outside that group refuses Query.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarNoQuery) != 0; }) == 17);
// The total is the 17 from the Alt...Attr group plus the three variables named in the next check.
// As those three are outside the group, 17 + 3 = 20 leaves no other row with the bit.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarNoSet) != 0; }) == 20);
// Combining the three access values with a bitwise and keeps the bit only if each of them has it:
// 0x05 & 0x01 & 0x01 & 0x01 is 1. If any one of them lost the flag the result would be 0.
static_assert((AccessOf("CodePage") & AccessOf("MouseEnabled") & AccessOf("StatusLineRow") & kVarNoSet) != 0);
// These are AttrSet, Break, CodePage, Cursor, HelpFile, HelpLevel, MsgLevel and
// ThousandsSeparator. Variables reached through commands are not among them: they carry 0x10 or
// 0x18 without 0x04, so code that handles config sections must look at the command bits too and
// not at this flag alone.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarNoConfig) != 0; }) == 8);
// kVarByCommand is a mask of two bits, 0x08 and 0x10, so equality here means that both are set.
// For these ten rows storage is the setter's opcode and storage + 1 the reader's; CurrVideoMode,
// for example, is set through 394 and read through 395.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarByCommand) == kVarByCommand; }) == 10);
// Masking first and then comparing with the query bit alone leaves out the ten rows with 0x18,
// which also have that bit. In the twenty that remain the storage is itself the opcode that reads
// the value, with nothing added: BlockBegCol is read through 525.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarByCommand) == kVarQueryByCommand; }) == 20);
// Such a row would have a setter opcode in its storage but no rule for reading it, because storage
// + 1 is a reader only when both bits are set.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & kVarByCommand) == kVarSetByCommand; }) == 0);
// The documented flags are 0x01, 0x02, 0x04, 0x08 and 0x10, which add up to 0x1F. Any higher bit
// in the access column is a typing error, for instance a type code such as 0x28 entered one column
// too early. A new flag needs this mask widened.
static_assert(CountRows([](const EditorVariable& v) { return (v.access & ~0x1F) != 0; }) == 0);
// Storage 0 stands for a variable without storage, so a command row must name a real opcode.
// NotesMarkUnusedVariables would otherwise demand a note for that row, as it judges by storage
// alone and does not look at the access flags.
static_assert(CountRows([](const EditorVariable& v) { return v.ByCommand() && v.storage == 0; }) == 0);

// The 40 variables with a note are exactly those without storage; every
// Alt...Attr variable is one of them, and only LeftHandedMouse's note has
// text.
constexpr bool NotesMarkUnusedVariables() {
    // Returns false at the first row that breaks one of three rules, so the result holds only if
    // every row passes all of them.
    for (const EditorVariable& row : kEditorVariables) {
        // Comparing the two truth values checks both directions at once: a variable without
        // storage must have a note, and one with storage must not. What counts is whether the
        // pointer is null, not whether the note has text, so an unused variable needs a note
        // pointer even when there is nothing to say.
        if ((row.note != nullptr) != (row.storage == 0)) return false;
        // Together with the line above this forces storage 0 on the whole group, including the
        // nine AltHelp...Attr rows that accept Set and Query. A later row of that naming pattern
        // with a real cell would fail here.
        if (IsAltAttr(row.name) && row.note == nullptr) return false;
        // The null test has to come first, because the first character is read through the
        // pointer. Giving another unused variable a message of its own means changing this
        // condition.
        if (row.note != nullptr && row.note[0] != '\0' && row.name != "LeftHandedMouse") return false;
    }
    return true;
}
static_assert(NotesMarkUnusedVariables());
// The 26 Alt...Attr rows account for most of them; the other 14 are AnsiColor, AttrSet,
// EliminateSnow, LeftHandedMouse, MaxEMS, MaxXMS, PrintAddFF, PrintDevice, PrintInit, PrintUseFF,
// StartupAttrSet, SwapPath, UseEnhancedKbd and UseExtendedKbdDriver.
static_assert(CountRows([](const EditorVariable& v) { return v.note != nullptr; }) == 40);

// Whether the space-separated `list` holds `name`, and how many names it holds.
constexpr bool ListsName(std::string_view list, std::string_view name) {
    // Cuts one name after another off the front of the view; the underlying text is not changed.
    // An empty list skips the loop and holds nothing.
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        // The whole piece up to the space is compared, so a name that merely begins another is no
        // match: Insert is not found in a list that holds only InsertCursorSize. For the last name
        // find returns npos, and substr then takes the rest of the list.
        if (list.substr(0, end) == name) return true;
        // Without this stop the last name would go on to remove_prefix with npos + 1, which wraps
        // to 0 and removes nothing, and the loop would never end.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}
constexpr std::size_t CountNames(std::string_view list) {
    // An empty list needs its own answer, because the count below starts at one name before it has
    // seen a space.
    if (list.empty()) return 0;
    std::size_t count = 1;
    // One space separates two names, so three names have two spaces and give 1 + 2 = 3. This
    // relies on single spaces with none at either end; a stray one would count a name that is not
    // there, and StorageMatchesLayout would then fail on the totals.
    for (char c : list) count += c == ' ' ? 1 : 0;
    return count;
}

// A variable kept in the settings block names a place that holds it: a
// string variable the string setting of its name, a boolean or integer
// variable a cell of the run that lists its name.
constexpr bool PlaceHoldsVariable(const EditorVariable& v) {
    // The type picks the kind of place to look in. A string's storage must be the exact start of a
    // setting, the offset of its capacity field; an offset into the middle of a setting matches
    // nothing and is refused.
    if (v.type == vt::kString) {
        for (const StringSetting& s : detail::kStringSettingRows) {
            // Offsets in the layout do not repeat, so the first setting with this offset decides
            // the matter. HelpFile with storage 331 passes only if the setting that starts at 331
            // is also called HelpFile.
            if (s.offset == v.storage) return s.name == v.name;
        }
        return false;
    }
    // IsCellOffset must be tested first. CellNumber subtracts the start of the run from an
    // unsigned offset and narrows to eight bits, so an offset below 3611 would wrap round to some
    // unrelated number. For AutoIndent the storage 3905 is in the run, (3905 - 3611) / 2 gives
    // 147, and cell 147 has to list AutoIndent.
    return IsCellOffset(v.storage) && ListsName(detail::kCellPresets[CellNumber(v.storage)].variables, v.name);
}

// Every place of the layout is the storage of the variables it lists and of
// no other: every string setting holds one variable, and the cells hold as
// many variables as they list names.
constexpr bool StorageMatchesLayout() {
    // Checks the table against the layout row by row and then compares totals. Names in the table
    // are unique, so each row that passes accounts for a different entry of the layout; when the
    // totals are equal too, no setting and no listed name is left without its variable.
    std::size_t strings = 0;
    std::size_t cells = 0;
    for (const EditorVariable& row : kEditorVariables) {
        // Unused variables and those reached through commands have to be passed over, since 0 and
        // an opcode are no places in the area and would fail the next test.
        if (!row.HasSetting()) continue;
        if (!PlaceHoldsVariable(row)) return false;
        // The conditional yields one of the two counters itself, not a copy, so the increment
        // lands in strings or in cells according to the type of the row.
        ++(row.type == vt::kString ? strings : cells);
    }
    std::size_t listed = 0;
    // Names are counted here, not cells, because a cell may list several or none. Cell 19 adds
    // four, one for each of the help attributes that share it, and the two StartupVideoMode cells
    // add nothing.
    for (const detail::CellPreset& c : detail::kCellPresets) listed += CountNames(c.variables);
    return strings == kStringSettingCount && cells == listed;
}
static_assert(StorageMatchesLayout());

// Ranged cells hold integer variables; booleans have their own range.
constexpr bool RangesOnIntegers() {
    // The range rows cover cells 116 to 164 and include booleans, whose rows must be unranged:
    // cell 149, for example, belongs to Cursor.
    for (const detail::CellRangeRow& r : detail::kCellRanges) {
        const std::string_view name = detail::kCellPresets[r.cell].variables;
        // The order of the tests matters. An unranged row ends the condition at once, and FindRow
        // is reached only when the cell lists exactly one name, so it is never given an empty or a
        // combined list. A ranged cell with no name or with several is refused, and a name that is
        // not in the table stops the build at the null pointer.
        if (r.ranged && (CountNames(name) != 1 || FindRow(name)->type != vt::kInteger)) return false;
    }
    return true;
}
static_assert(RangesOnIntegers());

// StartupVideoMode follows the rules of the variables reached through
// commands; its two cells list no variable, as only the config section
// compiler knows them.
static_assert(FindRow("StartupVideoMode")->access == kVarByCommand && FindRow("StartupVideoMode")->storage == 962);
// The two cells are at offsets 3757 and 3759. A value of 0x00010002 puts 1 in cell 73 and 2 in
// cell 74, so neither half is a setting by itself and no row may take either as its storage.
static_assert(detail::kCellPresets[kStartupVideoModeHighCell].variables.empty());
static_assert(detail::kCellPresets[kStartupVideoModeLowCell].variables.empty());

// The slots are worked out from the finished table while compiling, so adding or moving a row
// needs no upkeep here.
constexpr NameSlots<kEditorVariableNameSlots> kNameSlots =
    detail::BuildNameSlots<kEditorVariableNameSlots>(kEditorVariables);
// Looks up each row through the slots just built, so table and slots are tested as a pair. If the
// names no longer fit the slots, the build fails instead of a variable becoming unknown at run
// time.
static_assert(detail::EveryRowIsFoundByName(kEditorVariables, kNameSlots));
// Derived from the same rows as the slots, so that the masks cannot fall behind when a longer or
// shorter name is added.
constexpr LengthMasks kLengthMasks = detail::BuildLengthMasks(kEditorVariables);

}  // namespace

// The span covers the constant table itself, which lasts as long as the program, so callers may
// keep it or pointers into it. Rows come in the sorted order, unused and hidden ones included.
std::span<const EditorVariable> EditorVariableTable() { return kEditorVariables; }

// The caller supplies the hash along with the name, and it has to be computed in the way the slots
// were built, or the search starts in the wrong place. No mode is passed in, so whether a hidden
// variable such as HiFind may be used is for the caller to decide from the row's hidden flag. The
// same goes for access flags and notes.
const EditorVariable* FindEditorVariableRow(std::string_view name, std::uint32_t hash) {
    return detail::FindInNameSlots(kEditorVariables, kNameSlots, name, hash);
}

// Returns a reference to the constant masks, which remain valid for the whole run.
const LengthMasks& EditorVariableLengthMasks() { return kLengthMasks; }

}  // namespace quip::tables

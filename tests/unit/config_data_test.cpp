// The preset configuration area and the editor-variable rows, checked
// against the settings layout written out on its own (settings_layout_data.h):
// the string settings as a table, the cells as the text that lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_layout_data.h"
#include "sideout/config_area.h"
#include "tables/builtin_tables.h"
#include "tables/config_area.h"

namespace quip::tables {
namespace {

using namespace quiptest::settings;

// The written-out layout is itself consistent: the string settings follow
// each other from offset 331 to the cell run, the cells are 0 to 192 in
// order and end with the area.
TEST(SettingsLayout, DescriptionIsContiguous) {
    std::size_t next = kFirstString;
    for (const StringRow& row : kStringRows) {
        EXPECT_EQ(row.offset, next) << row.name;
        EXPECT_LE(PresetBytes(row).size(), row.capacity) << row.name;
        next = row.offset + row.capacity + 5;
    }
    EXPECT_EQ(next, kCellRunStart);
    const auto cells = ParseCells();
    ASSERT_EQ(cells.size(), kCells);
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].cell, i);
    EXPECT_EQ(kCellRunStart + 2 * kCells, kAreaSize);
}

TEST(PresetConfigArea, MatchesTheLayoutByteForByte) {
    const auto preset = PresetConfigArea();
    ASSERT_EQ(preset.size(), kAreaSize);
    const std::vector<std::uint8_t> expected = ExpectedArea();
    for (std::size_t i = 0; i < kAreaSize; ++i) {
        ASSERT_EQ(preset[i], expected[i]) << "first difference at offset " << i;
    }
    EXPECT_EQ(preset[kBlockStart], 0);
    EXPECT_EQ(preset[kBlockStart + 1], 0);
}

TEST(PresetConfigArea, IsTheCompilersStartingCopy) {
    ConfigAreaState state;
    state.bytes[kCellRunStart] = 0x55;
    state.Reset();
    const auto preset = PresetConfigArea();
    EXPECT_TRUE(std::equal(preset.begin(), preset.end(), state.bytes.begin()));
    EXPECT_FALSE(state.interfaceCompilation);
}

const EditorVariable* Row(std::string_view name) {
    for (const EditorVariable& row : EditorVariableTable()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Every variable the cell list names is stored in its cell, and is a
// boolean or an integer set and read through the settings.
TEST(EditorVariableRows, CellVariablesAreStoredInTheirCells) {
    std::size_t named = 0;
    for (const CellEntry& e : ParseCells()) {
        for (const std::string& name : e.names) {
            SCOPED_TRACE(name);
            const EditorVariable* row = Row(name);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->storage, kCellRunStart + 2 * e.cell);
            EXPECT_TRUE(row->type == 0x11 || row->type == 0x12);
            EXPECT_EQ(row->access & 0x18, 0);
            EXPECT_EQ(row->note, nullptr);
            ++named;
        }
    }
    std::size_t inCells = 0;
    for (const EditorVariable& row : EditorVariableTable()) {
        inCells += row.type != 0x28 && (row.access & 0x18) == 0 && row.storage != 0 ? 1 : 0;
    }
    EXPECT_EQ(named, inCells);
}

// Every string setting is the storage of the string variable of its name,
// and its number is its place in the block order.
TEST(EditorVariableRows, StringVariablesAreNumberedInBlockOrder) {
    std::size_t number = 0;
    for (const StringRow& s : kStringRows) {
        SCOPED_TRACE(std::string(s.name));
        const EditorVariable* row = Row(s.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, 0x28u);
        EXPECT_EQ(row->storage, s.offset);
        EXPECT_EQ(FindStringSetting(row->storage), std::optional<std::uint8_t>(number));
        ASSERT_LT(number, StringSettings().size());
        EXPECT_EQ(StringSettings()[number].name, s.name);
        EXPECT_EQ(StringSettings()[number].capacity, s.capacity);
        ++number;
    }
    EXPECT_EQ(StringSettings().size(), number);
    // The end of the string settings, an offset inside one, and no storage
    // are no string setting.
    EXPECT_EQ(FindStringSetting(kCellRunStart), std::nullopt);
    EXPECT_EQ(FindStringSetting(kFirstString + 4), std::nullopt);
    EXPECT_EQ(FindStringSetting(0), std::nullopt);
}

// The variables reached through commands: access flags and opcode.
TEST(EditorVariableRows, CommandVariables) {
    const struct {
        std::string_view name;
        std::uint8_t access;
        std::uint32_t opcode;
    } cases[] = {
        {"Attr", 0x18, 514}, {"CaptureId", 0x18, 950}, {"ClipBoardId", 0x18, 936},
        {"CurrAnsiColor", 0x18, 447}, {"CurrVideoMode", 0x18, 394}, {"KbdMacroRecording", 0x18, 549},
        {"KbdMacroRunning", 0x18, 551}, {"Marking", 0x18, 316}, {"StartupVideoMode", 0x18, 962},
        {"ViewFindsId", 0x18, 938},
        {"BlockBegCol", 0x10, 525}, {"BlockBegLine", 0x10, 796}, {"BlockEndCol", 0x10, 526},
        {"BlockEndLine", 0x10, 797}, {"BlockId", 0x10, 940}, {"BufferFlags", 0x10, 575},
        {"IdleTime", 0x10, 865}, {"KbdId", 0x10, 878}, {"OutputDriver", 0x10, 588},
        {"PopWinCols", 0x10, 555}, {"PopWinRows", 0x10, 556}, {"PopWinX1", 0x10, 363},
        {"PopWinY1", 0x10, 364}, {"ScreenCols", 0x10, 306}, {"ScreenRows", 0x10, 307},
        {"UIFilename", 0x10, 941}, {"WindowCols", 0x10, 311}, {"WindowRows", 0x10, 312},
        {"WindowX1", 0x10, 326}, {"WindowY1", 0x10, 327},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const EditorVariable* row = Row(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->access, c.access);
        EXPECT_EQ(row->storage, c.opcode);
    }
    std::size_t byCommand = 0;
    for (const EditorVariable& row : EditorVariableTable()) byCommand += (row.access & 0x18) != 0 ? 1 : 0;
    EXPECT_EQ(byCommand, std::size(cases));
}

// Access flags of the variables that Set, Query or a config section refuse.
TEST(EditorVariableRows, RefusedAccess) {
    const std::string_view alt[] = {
        "AltBlockAttr", "AltCurrWinBorderAttr", "AltCursorAttr", "AltCursorInBlockAttr", "AltEOFMarkerAttr",
        "AltHiLiteAttr", "AltMenuBorderAttr", "AltMenuGrayAttr", "AltMenuSelectAttr", "AltMenuSelectGrayAttr",
        "AltMenuSelectLtrAttr", "AltMenuTextAttr", "AltMenuTextLtrAttr", "AltMsgAttr", "AltOtherWinBorderAttr",
        "AltStatusLineAttr", "AltTextAttr",
    };
    for (std::string_view name : alt) EXPECT_EQ(Row(name)->access, 0x03) << name;
    EXPECT_EQ(Row("AltHelpTextAttr")->access, 0x00);
    EXPECT_EQ(Row("CodePage")->access, 0x05);
    EXPECT_EQ(Row("MouseEnabled")->access, 0x01);
    EXPECT_EQ(Row("StatusLineRow")->access, 0x01);
    const std::string_view noConfig[] = {"AttrSet", "Break", "CodePage", "Cursor",
                                         "HelpFile", "HelpLevel", "MsgLevel", "ThousandsSeparator"};
    std::size_t refused = 0;
    for (const EditorVariable& row : EditorVariableTable()) refused += (row.access & 0x04) != 0 ? 1 : 0;
    EXPECT_EQ(refused, std::size(noConfig));
    for (std::string_view name : noConfig) EXPECT_NE(Row(name)->access & 0x04, 0) << name;
}

// Hidden variables, and the variables with a note, which have no storage.
TEST(EditorVariableRows, HiddenAndNoted) {
    const std::string_view hidden[] = {"BorderFlags", "FooterLen", "HelpLevel", "HiFind",
                                       "MenuBarY", "PathToExe", "ReadInUse", "SaveSettingsEnd"};
    std::size_t hiddenCount = 0;
    for (const EditorVariable& row : EditorVariableTable()) hiddenCount += row.hidden ? 1 : 0;
    EXPECT_EQ(hiddenCount, std::size(hidden));
    for (std::string_view name : hidden) EXPECT_TRUE(Row(name)->hidden) << name;

    const std::string_view noted[] = {
        "AnsiColor", "AttrSet", "EliminateSnow", "LeftHandedMouse", "MaxEMS", "MaxXMS", "PrintAddFF",
        "PrintDevice", "PrintInit", "PrintUseFF", "StartupAttrSet", "SwapPath", "UseEnhancedKbd",
        "UseExtendedKbdDriver",
    };
    std::size_t notes = 0;
    for (const EditorVariable& row : EditorVariableTable()) {
        const bool alt = row.name.starts_with("Alt") && row.name.ends_with("Attr");
        if (alt) {
            EXPECT_NE(row.note, nullptr) << row.name;
        }
        if (row.note != nullptr) {
            EXPECT_EQ(row.storage, 0u) << row.name;
        }
        notes += row.note != nullptr ? 1 : 0;
    }
    EXPECT_EQ(notes, 26 + std::size(noted));
    for (std::string_view name : noted) {
        ASSERT_NE(Row(name)->note, nullptr) << name;
        if (name != "LeftHandedMouse") {
            EXPECT_STREQ(Row(name)->note, "") << name;
        }
    }
}

// The ranges a config section checks, looked up by the variable's cell;
// other cells have none.
TEST(SettingRanges, ByVariable) {
    const struct {
        std::string_view name;
        int minimum;
        unsigned maximum;
    } cases[] = {
        {"AutoIndent", 0, 2}, {"CurrHistoryList", 0, 255}, {"CurrWinBorderType", 1, 8}, {"DateFormat", 1, 12},
        {"DisplayBoxed", 0, 2}, {"EOFType", 0, 3}, {"EOLType", 0, 3}, {"FileLocking", 0, 2},
        {"HelpLineDelay", 0, 18}, {"InsertCursorSize", 0, 9}, {"KillMax", 0, 1000}, {"LeftMargin", 0, 32000},
        {"LineDrawType", 1, 7}, {"MaxHistoryPerList", 0, 5000}, {"MaxHistorySize", 0, 65535},
        {"MaxRecentFiles", 0, 10000}, {"MouseBlockType", 0, 3}, {"MouseHoldTime", 1, 36},
        {"Transparency", 0, 80}, {"WordWrap", 0, 2}, {"MsgLevel", 0, 2}, {"OtherWinBorderType", 1, 8},
        {"OverwriteCursorSize", 0, 9}, {"ParaEndStyle", 0, 1}, {"PrintBotMargin", 0, 255},
        {"PrintCopies", 1, 65535}, {"PrintFirstPage", 0, 65535}, {"PrintLastPage", 0, 65535},
        {"PrintLeftMargin", 0, 255}, {"PrintLineSpacing", 1, 256}, {"PrintLinesPerPage", 0, 255},
        {"PrintRightMargin", 0, 255}, {"PrintTopMargin", 0, 255}, {"RightMargin", 0, 32000},
        {"SaveState", 0, 2}, {"SpecialEffects", 0, 246}, {"StatusLineFillChar", 0, 255},
        {"TabType", 0, 3}, {"TabWidth", 1, 255}, {"TimeFormat", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const std::size_t cell = (Row(c.name)->storage - kCellRunStart) / 2;
        const std::optional<SettingRange> range = CellRange(cell);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->minimum, c.minimum);
        EXPECT_EQ(range->maximum, c.maximum);
    }
    std::size_t ranged = 0;
    for (std::size_t cell = 0; cell < kCells + 10; ++cell) ranged += CellRange(cell).has_value() ? 1 : 0;
    EXPECT_EQ(ranged, std::size(cases));
    EXPECT_FALSE(CellRange((Row("Cursor")->storage - kCellRunStart) / 2).has_value());
}

// StartupVideoMode's config value goes to cells 73 (high half) and 74, and
// cfgint names it by the first.
TEST(EditorVariableRows, StartupVideoModeCells) {
    EXPECT_EQ(kStartupVideoModeHighCell, 73u);
    EXPECT_EQ(kStartupVideoModeLowCell, 74u);
    EXPECT_EQ(CellOffset(kStartupVideoModeHighCell), kCellRunStart + 2 * 73);
}

}  // namespace
}  // namespace quip::tables

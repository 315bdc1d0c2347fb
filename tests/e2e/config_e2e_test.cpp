// The config section end to end: the preset settings block, the values an
// option line stores (with its special cases), the interface variant of the
// compiled file, the -c rule of internal mode, and every refused option.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_bytes.h"
#include "harness.h"
#include "settings_layout_data.h"

namespace {

using calltest::Bytes;
using calltest::Line;
using calltest::Problems;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::TempDir;

namespace layout = quiptest::settings;

// The configuration area opens an interface file: 3997 bytes, of which the
// settings block is 329 up to the end.
constexpr std::size_t kAreaSize = layout::kAreaSize;
constexpr std::size_t kCells = layout::kCellRunStart;
constexpr std::size_t kKindByte = 9;

// A string setting receives the text, its length and a terminating 0.
void PutString(Bytes& area, std::size_t offset, std::string_view text) {
    layout::Put16(area, offset + 2, static_cast<unsigned>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) area[offset + 4 + i] = static_cast<std::uint8_t>(text[i]);
    area[offset + 4 + text.size()] = 0;
}

void PutCell(Bytes& area, std::size_t cell, std::int32_t value) {
    layout::Put16(area, kCells + 2 * cell, static_cast<unsigned>(value) & 0xFFFF);
}

std::size_t OffsetOf(std::string_view name) {
    for (const layout::StringRow& s : layout::kStringRows) {
        if (s.name == name) return s.offset;
    }
    ADD_FAILURE() << name;
    return 0;
}

// The preset area, derived from the layout written out for the tests.
Bytes PresetArea() { return layout::ExpectedArea(); }

Bytes SettingsOf(const Bytes& area) { return Bytes(area.begin() + layout::kBlockStart, area.begin() + kAreaSize); }

// A set of 32 bytes with the members `first` to `last`.
std::string SetOf(std::initializer_list<std::pair<int, int>> ranges) {
    std::string set(32, '\0');
    for (auto [first, last] : ranges) {
        for (int c = first; c <= last; ++c) set[static_cast<std::size_t>(c / 8)] |= static_cast<char>(1 << (c % 8));
    }
    return set;
}

// A source with a config section and nothing else is an interface of the
// configuration area alone: kind byte 1 and the preset settings.
TEST(ConfigSection, EmptySectionWritesThePresetSettings) {
    TempDir dir;
    Compiled compiled = Compile(dir, "config\nendconfig\n");
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    ASSERT_EQ(compiled.file.size(), kAreaSize);
    EXPECT_EQ(compiled.file[kKindByte], 1);
    EXPECT_EQ(Bytes(compiled.file.begin(), compiled.file.begin() + 7),
              (Bytes{0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'}));
    EXPECT_EQ(Hex(SettingsOf(compiled.file)), Hex(SettingsOf(PresetArea())));
}

// Each option line changes only its own setting: numbers in their cells,
// MouseBlockType by its name, StartupVideoMode in two cells, texts cut to
// their capacity, KbdPath ending in a separator, DefaultExt in lower case,
// sets as 32 bytes; constants and directives may stand between the lines.
TEST(ConfigSection, OptionLinesStoreTheirValues) {
    TempDir dir;
    const std::string source =
        "config\n"
        "  TabWidth = 4\n"
        "  MouseBlockType = _LINE_\n"
        "  KbdPath = \"c:\\keys\"\n"
        "  DefaultExt = \"S\"\n"
        "  StartupVideoMode = 0x00020003\n"
        "  FindOptions = \"ABCDEFGH\"\n"
        "  WordSet = chrset('a-z_')\n"
        "  VarTabs = tabset('5 9')\n"
        "  Insert = False\n"
        "  constant Wide = 100\n"
        "  RightMargin = Wide\n"
        "  #define Tab 3\n"
        "  TabType = Tab\n"
        "  BackupExt = \".old\" + \"x\"\n"
        "  BackupExt = \".o\"\n"
        "endconfig\n";
    Compiled compiled = Compile(dir, source);
    EXPECT_EQ(compiled.exitCode, 1) << compiled.output;
    EXPECT_EQ(Problems(compiled.output), (std::vector<std::string>{Line(105, 7, 17, "String truncated")}));
    Bytes area = PresetArea();
    PutCell(area, 158, 4);
    PutCell(area, 145, 2);
    PutString(area, OffsetOf("KbdPath"), "c:\\keys\\");
    PutString(area, OffsetOf("DefaultExt"), "s");
    PutCell(area, 73, 2);
    PutCell(area, 74, 3);
    PutString(area, OffsetOf("FindOptions"), "ABCDEF");
    PutString(area, OffsetOf("WordSet"), SetOf({{'a', 'z'}, {'_', '_'}}));
    PutString(area, OffsetOf("VarTabs"), SetOf({{5, 5}, {9, 9}}));
    PutCell(area, 152, 0);
    PutCell(area, 138, 100);
    PutCell(area, 140, 3);
    PutString(area, OffsetOf("BackupExt"), ".oldx");
    PutString(area, OffsetOf("BackupExt"), ".o");
    ASSERT_EQ(compiled.file.size(), kAreaSize);
    EXPECT_EQ(Hex(SettingsOf(compiled.file)), Hex(SettingsOf(area)));
}

// The interface variant holds the code after the configuration area, with no
// public table; the area's entry offsets and section table describe it.
TEST(ConfigSection, InterfaceFileCarriesTheCode) {
    TempDir dir;
    Compiled compiled = Compile(dir, "config\n  Beep = Off\nendconfig\nproc Main()\n  AddLine()\nend\n");
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    const Bytes code = {40, calltest::op::Return};
    ASSERT_EQ(compiled.file.size(), kAreaSize + code.size());
    EXPECT_EQ(Bytes(compiled.file.begin() + kAreaSize, compiled.file.end()), code);
    EXPECT_EQ(compiled.file[kKindByte], 1);
    // Main at 0; WhenLoaded, WhenPurged and MainMenu not defined.
    EXPECT_EQ(Bytes(compiled.file.begin() + 10, compiled.file.begin() + 26),
              (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Sections: no key tables; the public table (its main entry) at 0; the code after it.
    const std::size_t publicSize = compiled.file[32] | (compiled.file[33] << 8);
    EXPECT_GT(publicSize, 4u);
    EXPECT_EQ(compiled.file[38], code.size());
    EXPECT_EQ(compiled.file[40], publicSize);
    EXPECT_EQ(compiled.file[kCells + 2 * 93], 0);  // Beep
}

// cfgstr numbers the string variables by the settings' order; Set and
// Query use the same numbers.
TEST(ConfigSection, StringNumbersFollowTheLayout) {
    TempDir dir;
    std::string source = "integer n\nstring s[10]\nproc Main()\n";
    Bytes body;
    for (std::size_t i = 0; i < std::size(layout::kStringRows); ++i) {
        const std::string name(layout::kStringRows[i].name);
        source += "  n = cfgstr(" + name + ")\n";
        source += "  Set(" + name + ", s)\n";
        const auto number = static_cast<std::uint8_t>(i);
        Bytes load = number == 0   ? Bytes{calltest::op::LoadZero}
                     : number == 1 ? Bytes{calltest::op::LoadOne}
                                   : Bytes{calltest::op::LoadSByte, number};
        body = calltest::Cat({body, load, {calltest::op::StoreGlobalShort, 0}, calltest::WithWord(calltest::op::AddrGlobal, 4),
                              {calltest::op::SetStrVar, number}});
    }
    source += "end\n";
    Compiled compiled = Compile(dir, source, {"-i"});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_EQ(Hex(compiled.code), Hex(calltest::Cat({Bytes(16, 0), calltest::ProcedureCode(0, body)})));
}

// In internal mode with -c, a config section after code compiles as part of
// an ordinary macro; without -c it is refused.
TEST(ConfigSection, DashCCompilesAnOrdinaryMacroInInternalMode) {
    TempDir dir;
    const std::string source = "proc Main()\nend\nconfig\n  TabWidth = 3\nendconfig\n";
    Compiled macro = Compile(dir, source, {"-i", "-c"});
    EXPECT_EQ(macro.exitCode, 0) << macro.output;
    ASSERT_GE(macro.file.size(), 50u);
    EXPECT_EQ(macro.file[kKindByte], 0);
    EXPECT_EQ(macro.code, (Bytes{calltest::op::Return}));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-i"}, std::vector<std::string>{"-c"}}) {
        Compiled refused = Compile(dir, source, args);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(Problems(refused.output)[0], Line(303, 3, 1, "No declarations allowed before configuration"));
    }
}

// Refused option lines: the messages, their positions, the console line of
// a value out of range, and no file.
TEST(ConfigSection, BadOptionLinesAreReported) {
    TempDir dir;
    const struct {
        std::string_view lines;
        std::vector<std::string> problems;
    } cases[] = {
        {"  TabWidth = 0", {Line(223, 2, 14, "Value out of range"), "min 1  max 255  actual 0"}},
        {"  PrintCopies = 70000", {Line(223, 2, 17, "Value out of range"), "min 1  max 65535  actual 70000"}},
        {"  Insert = 2", {Line(223, 2, 12, "Value out of range"), "min 0  max 1  actual 2"}},
        {"  PrintLineSpacing = 0\n  PrintLineSpacing = 257",
         {Line(223, 2, 22, "Value out of range"), "min 1  max 256  actual 0", Line(223, 3, 22, "Value out of range"),
          "min 1  max 256  actual 257"}},
        {"  NoSuchOption = 1", {Line(336, 2, 3, "configuration variable expected")}},
        {"  MouseBlockType = 4", {Line(319, 2, 20, "Unrecognized value for MouseBlockType")}},
        {"  ScreenRows = 25", {Line(319, 2, 3, "Option may not be set within Config/EndConfig")}},
        {"  HelpFile = \"x\"", {Line(319, 2, 3, "Option may not be set within Config/EndConfig")}},
        {"  BackupExt = str(5)", {Line(212, 2, 15, "constant string required")}},
        {"  BackupExt = 5", {Line(302, 2, 15, "type mismatch error")}},
        {"  TabWidth = \"x\"", {Line(336, 2, 14, "numeric expression expected")}},
        {"  TabWidth = n", {Line(335, 2, 14, "Undefined symbol 'n' encountered")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lines));
        Compiled compiled = Compile(dir, "config\n" + std::string(c.lines) + "\nendconfig\n");
        EXPECT_EQ(compiled.exitCode, 2) << compiled.output;
        EXPECT_FALSE(dir.Exists("t.mac"));
        std::vector<std::string> problems = Problems(compiled.output);
        problems.resize(std::min(problems.size(), c.problems.size()));
        EXPECT_EQ(problems, c.problems) << compiled.output;
    }
    Compiled early = Compile(dir, "integer x\nconfig\nendconfig\n");
    EXPECT_EQ(Problems(early.output)[0], Line(303, 2, 1, "No declarations allowed before configuration"));
    Compiled open = Compile(dir, "config\n  TabWidth = 4\n");
    EXPECT_EQ(Problems(open.output)[0], Line(326, 3, 1, "Unexpected end-of-file"));
}

// A variable the editor does not use is accepted with its note and stores
// nothing.
TEST(ConfigSection, UnusedVariableDrawsItsNote) {
    TempDir dir;
    Compiled compiled = Compile(dir, "config\n  AnsiColor = 3\n  SwapPath = \"x\"\nendconfig\n");
    EXPECT_EQ(compiled.exitCode, 1) << compiled.output;
    EXPECT_EQ(Problems(compiled.output),
              (std::vector<std::string>{Line(108, 2, 3, "'AnsiColor' not used in the Win32 version. "),
                                        Line(108, 3, 3, "'SwapPath' not used in the Win32 version. ")}));
    EXPECT_EQ(Hex(SettingsOf(compiled.file)), Hex(SettingsOf(PresetArea())));
}

}  // namespace

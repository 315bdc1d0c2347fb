// Installing a compiled interface end to end, into fixture editors the
// tests build themselves: bytes before and after a configuration area.
// Every expected file is derived here from the layout of the area and the
// payload: the area patched, everything around it unchanged, the interface
// appended (-b), or the two separate files (-s). Every refusal and failure
// (a missing or odd editor, a bad area, a full disk, missing permissions, a
// kill at any moment) leaves the editor and every other file as they were.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "command_numbers.h"
#include "harness.h"
#include "key_bytes.h"
#include "process_control.h"
#include "scoped_environment.h"
#include "settings_layout_data.h"

namespace {

using e2e::Bytes;
using e2e::Entries;
using e2e::Hex;
using e2e::Messages;
using e2e::RunQuip;
using e2e::TempDir;

namespace fs = std::filesystem;
namespace layout = quiptest::settings;

// Fields of the configuration area, by their offset in it.
constexpr std::size_t kAreaSize = 3997;
constexpr std::size_t kHeaderSize = 329;  // the interface header: the area before its settings block
constexpr std::size_t kVersion = 7;
constexpr std::size_t kKind = 9;
constexpr std::size_t kEntries = 10;
constexpr std::size_t kSections = 26;
constexpr std::size_t kBaseSize = 58;
constexpr std::size_t kSettingsStamp = 62;   // u16 time, u16 date
constexpr std::size_t kInterfaceStamp = 66;  // u16 time, u16 date
constexpr std::size_t kInterfaceSize = 70;
constexpr std::size_t kSourcePath = 74;

constexpr std::uint8_t kInstalledKind = 5;
constexpr std::uint8_t kMarkedKind = 0xFE;  // -~
constexpr std::uint8_t kCopyKind = 1;       // the settings file

// Settings the sources below change: their cells in the settings block.
constexpr std::size_t kGuiStartupFlagsCell = 60;
constexpr std::size_t kTabWidthCell = 158;

const Bytes kSignature = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};

void Put16(Bytes& b, std::size_t at, unsigned value) {
    b[at] = static_cast<std::uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t value) {
    Put16(b, at, value & 0xFFFF);
    Put16(b, at + 2, value >> 16);
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes Join(std::initializer_list<Bytes> parts) { return quiptest::Cat(parts); }

// ---------------------------------------------------------------------------
// Fixture editors

// Bytes that are never 0xFF, so that they hold no signature.
Bytes Pattern(std::size_t size, unsigned seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * seed + 3) % 251);
    return b;
}

// The editor's own area: signature, version and kind, recognisable values
// in the fields installation leaves alone (entries, sections, an old path)
// and in the settings block, and the given base size and stamps.
Bytes EditorArea(std::uint32_t baseSize = 0, std::uint32_t stamps = 0) {
    Bytes area = Pattern(kAreaSize, 13);
    std::copy(kSignature.begin(), kSignature.end(), area.begin());
    Put16(area, kVersion, 0x3080);
    area[kKind] = kInstalledKind;
    Put32(area, kBaseSize, baseSize);
    Put32(area, kSettingsStamp, stamps);
    Put32(area, kInterfaceStamp, stamps);
    return area;
}

constexpr std::size_t kAreaAt = 1000;
constexpr std::size_t kTailSize = 600;

Bytes Editor(const Bytes& area = EditorArea()) { return Join({Pattern(kAreaAt, 7), area, Pattern(kTailSize, 11)}); }

// ---------------------------------------------------------------------------
// What a compilation installs

// A source: its text, whether it has a config section (TabWidth = 4 and,
// when given, GuiStartupFlags), and its compiled interface.
struct Source {
    std::string text;
    bool settings = false;
    Bytes publics;  // the public table
    Bytes code;
};

const std::string kConfig = "config\n  TabWidth = 4\nendconfig\n";
const std::string kMainProc = "proc Main()\nend\n";

// Main alone is a lone return at offset 0, listed as the main entry.
Source SettingsAndCode() { return {kConfig + kMainProc, true, e2e::PublicTable({{"++main++", 0, 1}}), {quiptest::op::Return}}; }
Source CodeOnly() { return {kMainProc, false, e2e::PublicTable({{"++main++", 0, 1}}), {quiptest::op::Return}}; }
Source SettingsOnly() { return {kConfig, true, e2e::PublicTable({}), {}}; }

// The payload without its header; empty without publics and code.
Bytes Body(const Source& s) { return s.code.empty() ? Bytes{} : Join({s.publics, s.code}); }

// The compiler's configuration area after compiling `s`: the preset, its
// settings, the main entry and the section table; `path` recorded when an
// interface was written.
Bytes CompilerArea(const Source& s, const std::string& path = "", unsigned startupFlags = 0) {
    Bytes area = layout::ExpectedArea();
    if (s.settings) Put16(area, layout::kCellRunStart + 2 * kTabWidthCell, 4);
    if (startupFlags != 0) Put16(area, layout::kCellRunStart + 2 * kGuiStartupFlagsCell, startupFlags);
    if (!s.code.empty()) Put32(area, kEntries, 0);
    // No key tables; the public table from offset 0, the code after it.
    Put16(area, kSections + 6, static_cast<unsigned>(s.publics.size()));
    Put16(area, kSections + 12, static_cast<unsigned>(s.code.size()));
    Put32(area, kSections + 14, static_cast<std::uint32_t>(s.publics.size()));
    std::copy(path.begin(), path.end(), area.begin() + kSourcePath);
    return area;
}

// The interface file, and what -b appends: the header, then the body.
Bytes Payload(const Source& s, const std::string& path, unsigned startupFlags = 0) {
    Bytes area = CompilerArea(s, path, startupFlags);
    Bytes header(area.begin(), area.begin() + kHeaderSize);
    return Join({header, Body(s)});
}

// The settings file: the compiler's whole area, marked as a copy.
Bytes SettingsFile(const Source& s, const std::string& path, unsigned startupFlags = 0) {
    Bytes area = CompilerArea(s, path, startupFlags);
    area[kKind] = kCopyKind;
    return area;
}

// The editor after installing `s`: the base size recorded; with settings
// the kind byte and the settings block; with an interface the editor's own
// bytes, then the payload. The stamps are taken from `actual` by
// TakeStamps.
Bytes BurnedEditor(const Bytes& editor, std::size_t at, const Source& s, const std::string& path,
                   std::uint8_t kind = kInstalledKind) {
    Bytes out = editor;
    std::uint32_t base = Get32(out, at + kBaseSize);
    if (base == 0) base = static_cast<std::uint32_t>(editor.size());
    Put32(out, at + kBaseSize, base);
    if (s.settings) {
        out[at + kKind] = kind;
        Bytes compiler = CompilerArea(s);
        std::copy(compiler.begin() + kHeaderSize, compiler.end(), out.begin() + static_cast<long>(at + kHeaderSize));
    }
    if (!Body(s).empty()) {
        Bytes payload = Payload(s, path);
        out.resize(base);
        Put32(out, at + kInterfaceSize, static_cast<std::uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// The time of a run as a packed FAT date and time in UTC (date in the high
// half), so that a stamp can be checked to lie within the run.
std::uint32_t DosNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    const unsigned time = (utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2);
    const unsigned date = ((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday;
    return (static_cast<std::uint32_t>(date) << 16) | time;
}

struct Window {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
};

// Copies the stamp (time, then date) at `field` of `actual` into `expected`
// after checking that it was taken during the run.
void TakeStamp(Bytes& expected, const Bytes& actual, std::size_t field, Window run) {
    ASSERT_GE(actual.size(), field + 4);
    const std::uint32_t stamp = Get32(actual, field);  // the time in the low half, the date in the high
    EXPECT_GE(stamp, run.from) << "stamp at " << field;
    EXPECT_LE(stamp, run.to) << "stamp at " << field;
    std::copy(actual.begin() + static_cast<long>(field), actual.begin() + static_cast<long>(field + 4),
              expected.begin() + static_cast<long>(field));
}

// Takes the stamps an installation of `s` writes.
void TakeStamps(Bytes& expected, const Bytes& actual, std::size_t at, const Source& s, Window run) {
    if (s.settings) TakeStamp(expected, actual, at + kSettingsStamp, run);
    if (!Body(s).empty()) TakeStamp(expected, actual, at + kInterfaceStamp, run);
}

// ---------------------------------------------------------------------------
// Runs

// Every test runs with a known home directory: none of the profile
// variables, and a HOME that is no prefix of the test directories. Under
// wine the program has the profile of wine, which is no prefix of them
// either, and HOME stays (wine needs it).
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"USERPROFILE", "HOMEDRIVE", "HOMEPATH"}) env_.Set(name, std::nullopt);
        if (!e2e::UnderWine()) env_.Set("HOME", "/nonexistent-home");
    }

    quiptest::ScopedEnvironment env_;
};

struct InstallResult {
    e2e::RunResult result;
    Window window;
};

// Compiles t.ui in `dir` with `args` before it.
InstallResult InstallRun(const TempDir& dir, std::vector<std::string> args, const std::string& source = "t.ui") {
    args.insert(args.begin(), {"-q", "-!"});
    args.push_back(source);
    InstallResult run;
    run.window.from = DosNow();
    run.result = RunQuip(dir, args);
    run.window.to = DosNow();
    return run;
}

std::vector<std::string> BurnedLines(const std::string& editor) {
    return {"Burning configuration into file '" + editor + "'", "Installation successful! Interface burned into editor."};
}

// The lines of a burn-in that failed with `problem` (none: nothing to
// install), with -! in force.
std::vector<std::string> FailedLines(const std::string& editor, const std::string& problem) {
    std::vector<std::string> lines = {"Burning configuration into file '" + editor + "'"};
    if (!problem.empty()) lines.push_back(problem);
    lines.push_back("Unable to burn in interface - continuing...");
    lines.push_back("Error   2228  (0,0)      Error burning in configuration in '" + editor + "'");
    return lines;
}

// ---------------------------------------------------------------------------
// -b: burning into the editor

TEST_F(Install, FirstBurnInPatchesTheAreaAndAppendsTheInterface) {
    struct Case {
        const char* what;
        Source source;
        std::vector<std::string> options;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {"settings and code", SettingsAndCode(), {}, kInstalledKind},
        {"settings marked by -~", SettingsAndCode(), {"-~"}, kMarkedKind},
        {"code alone: the settings stay", CodeOnly(), {}, kInstalledKind},
        {"settings alone: nothing appended", SettingsOnly(), {}, kInstalledKind},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Bytes editor = Editor();
        dir.WriteBytes("ed.exe", editor);
        dir.Write("t.ui", c.source.text);
        std::vector<std::string> args = c.options;
        args.push_back("-bed.exe");
        InstallResult run = InstallRun(dir, args);
        EXPECT_EQ(run.result.exitCode, 0) << c.what << run.result.output;
        EXPECT_EQ(Messages(run.result.output), BurnedLines(dir.Full("ed.exe"))) << c.what;
        EXPECT_NE(run.result.output.find("\n\nBurning configuration"), std::string::npos) << "an empty line first";

        const Bytes actual = dir.Read("ed.exe");
        Bytes expected = BurnedEditor(editor, kAreaAt, c.source, dir.Full("t.ui"), c.kind);
        TakeStamps(expected, actual, kAreaAt, c.source, run.window);
        EXPECT_EQ(Hex(actual), Hex(expected)) << c.what;
        EXPECT_EQ(Entries(dir), (std::set<std::string>{"ed.exe", "t.ui"})) << c.what;
    }
}

// A burned editor keeps its base size: a new interface replaces the old one
// (whose header holds a signature too), so the editor does not grow; new
// settings alone keep the old interface and its stamps.
TEST_F(Install, BurnInReplacesAnEarlierInterface) {
    const std::uint32_t oldStamps = 0x5A215A21;
    const Bytes oldPayload = Join({kSignature, Pattern(100, 17)});
    const Bytes ownBytes = Editor(EditorArea(static_cast<std::uint32_t>(kAreaAt + kAreaSize + kTailSize), oldStamps));
    const Bytes burned = Join({ownBytes, oldPayload});
    for (const Source& source : {SettingsAndCode(), CodeOnly(), SettingsOnly()}) {
        TempDir dir;
        dir.WriteBytes("ed.exe", burned);
        dir.Write("t.ui", source.text);
        InstallResult first = InstallRun(dir, {"-bed.exe"});
        EXPECT_EQ(first.result.exitCode, 0) << source.text << first.result.output;
        const Bytes once = dir.Read("ed.exe");
        Bytes expected = BurnedEditor(burned, kAreaAt, source, dir.Full("t.ui"));
        TakeStamps(expected, once, kAreaAt, source, first.window);
        EXPECT_EQ(Hex(once), Hex(expected)) << source.text;

        InstallResult second = InstallRun(dir, {"-bed.exe"});
        EXPECT_EQ(second.result.exitCode, 0) << source.text << second.result.output;
        EXPECT_EQ(dir.Read("ed.exe").size(), once.size()) << source.text;
    }
}

// The new editor is still a program: it keeps the mode of the old one.
TEST_F(Install, BurnedEditorKeepsItsPermissions) {
    if (e2e::UnderWine()) GTEST_SKIP() << "file modes are tested with the POSIX program";
    for (fs::perms mode : {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec}) {
        TempDir dir;
        dir.WriteBytes("ed.exe", Editor());
        fs::permissions(dir.Path() + "/ed.exe", mode);
        dir.Write("t.ui", SettingsAndCode().text);
        InstallResult run = InstallRun(dir, {"-bed.exe"});
        EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_EQ(fs::status(dir.Path() + "/ed.exe").permissions(), mode);
    }
}

// An interface with keys: the key-table area leads the payload, the public
// table and the code follow it, and the header's section table and
// PromptKeys field say where each lies.
TEST_F(Install, KeyTablesLeadTheInstalledInterface) {
    constexpr std::uint16_t kF1 = 0x1070;
    constexpr std::uint16_t kEscape = 0x101B;
    using quiptest::cmd::kAddLine;
    constexpr std::size_t kPromptKeys = 54;
    TempDir dir;
    const Bytes editor = Editor();
    dir.WriteBytes("ed.exe", editor);
    dir.Write("t.ui", "<F1> AddLine()\nkeydef PromptKeys\n  <Escape> AddLine()\nend\n" + kMainProc);
    InstallResult run = InstallRun(dir, {"-bed.exe"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Bytes mainTable = keytest::Table(false, keytest::List({{kF1, kAddLine}}));
    const Bytes promptTable = keytest::Table(true, keytest::List({{kEscape, kAddLine}}));
    const Bytes keys = keytest::Area({mainTable, promptTable});
    const Bytes publics = e2e::PublicTable({{"++main++", 0, 1}});
    const Bytes code = {quiptest::op::Return};
    const Bytes actual = dir.Read("ed.exe");
    ASSERT_EQ(actual.size(), editor.size() + kHeaderSize + keys.size() + publics.size() + code.size());
    const Bytes header(actual.begin() + static_cast<long>(editor.size()),
                       actual.begin() + static_cast<long>(editor.size() + kHeaderSize));
    const Bytes body(actual.begin() + static_cast<long>(editor.size() + kHeaderSize), actual.end());
    EXPECT_EQ(Hex(body), Hex(Join({keys, publics, code})));
    const std::uint32_t sections[][2] = {{static_cast<std::uint32_t>(keys.size()), 0},
                                         {static_cast<std::uint32_t>(publics.size()), static_cast<std::uint32_t>(keys.size())},
                                         {1, static_cast<std::uint32_t>(keys.size() + publics.size())}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(header[kSections + 6 * i] | (header[kSections + 6 * i + 1] << 8), static_cast<int>(sections[i][0])) << i;
        EXPECT_EQ(Get32(header, kSections + 6 * i + 2), sections[i][1]) << i;
    }
    // The keydef table follows the count and the main table.
    EXPECT_EQ(Get32(header, kPromptKeys), 2 + mainTable.size());
    EXPECT_EQ(Get32(header, kEntries), 0u);
    // The editor's own area records the size of what was appended.
    EXPECT_EQ(Get32(actual, kAreaAt + kInterfaceSize), kHeaderSize + body.size());
}

// Without an editor name the compiler takes the first that exists of its
// default names, in their order, and the last one when none exists.
TEST_F(Install, EditorFoundByItsDefaultNames) {
    struct Case {
        std::vector<std::string> present;
        std::string used;
    };
    const Case cases[] = {
        {{"kon32.exe"}, "kon32.exe"},
        {{"wyn32.exe", "kon32.exe"}, "wyn32.exe"},
        {{"o.exe", "wyn32.exe"}, "o.exe"},
        {{"e.exe"}, "e.exe"},
        {{"q.exe", "e.exe"}, "e.exe"},
        {{}, "q.exe"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Bytes editor = Editor();
        for (const std::string& name : c.present) dir.WriteBytes(name, editor);
        dir.Write("t.ui", CodeOnly().text);
        InstallResult run = InstallRun(dir, {"-b"});
        const std::string used = dir.Full(c.used);
        if (c.present.empty()) {
            EXPECT_EQ(Messages(run.result.output),
                      FailedLines(used, "Warning 1305  (0,0)      Error opening file '" + used + "'"));
            continue;
        }
        EXPECT_EQ(Messages(run.result.output), BurnedLines(used)) << c.used;
        for (const std::string& name : c.present) {
            EXPECT_EQ(dir.Read(name) == editor, name != c.used) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// -s: the separate files

TEST_F(Install, SeparateFilesBesideTheEditor) {
    struct Case {
        const char* what;
        Source source;
        std::string option;
        std::string directory;  // where the files go, "" for the current one
    };
    const Case cases[] = {
        {"settings and code", SettingsAndCode(), "-s", ""},
        {"code alone", CodeOnly(), "-s", ""},
        {"settings alone: no interface file, no path", SettingsOnly(), "-s", ""},
        {"a directory named", SettingsAndCode(), "-ssub", "sub/"},
        {"an editor named", SettingsAndCode(), "-ssub/kon32.exe", "sub/"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.MakeDirectory("sub");
        const Bytes editor = Editor();
        dir.WriteBytes("ed.exe", editor);
        dir.Write("t.ui", c.source.text);
        // Files of an earlier installation are replaced.
        dir.Write(c.directory + "orvoui.dat", "an old interface");
        dir.Write(c.directory + "orvocfg.dat", "old settings");
        InstallResult run = InstallRun(dir, {c.option});
        EXPECT_EQ(run.result.exitCode, 0) << c.what << run.result.output;

        const bool interface = !Body(c.source).empty();
        const std::string path = interface ? dir.Full("t.ui") : "";
        std::vector<std::string> lines;
        if (interface) lines.push_back("Creating separate user-interface file '" + dir.Full(c.directory + "orvoui.dat") + "'");
        if (c.source.settings) lines.push_back("Creating separate settings files '" + dir.Full(c.directory + "orvocfg.dat") + "'");
        lines.push_back("Installation successful! Separate interface file(s) created.");
        EXPECT_EQ(Messages(run.result.output), lines) << c.what;

        const Bytes oldInterface = {'a', 'n', ' ', 'o', 'l', 'd', ' ', 'i', 'n', 't', 'e', 'r', 'f', 'a', 'c', 'e'};
        const Bytes oldSettings = {'o', 'l', 'd', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'};
        EXPECT_EQ(Hex(dir.Read(c.directory + "orvoui.dat")), Hex(interface ? Payload(c.source, path) : oldInterface))
            << c.what;
        EXPECT_EQ(Hex(dir.Read(c.directory + "orvocfg.dat")),
                  Hex(c.source.settings ? SettingsFile(c.source, path) : oldSettings))
            << c.what;
        EXPECT_EQ(dir.Read("ed.exe"), editor) << c.what;
        std::set<std::string> entries = {"ed.exe", "sub", "t.ui"};
        if (c.directory.empty()) entries.insert({"orvocfg.dat", "orvoui.dat"});
        EXPECT_EQ(Entries(dir), entries) << c.what;
    }
}

// Settings that ask for the separate files get them beside the burn-in,
// without a question.
TEST_F(Install, StartupFlagsAskForSeparateFilesToo) {
    for (unsigned flags : {0x04u, 0x10u, 0x80u}) {
        TempDir dir;
        const Bytes editor = Editor();
        dir.WriteBytes("ed.exe", editor);
        Source source = SettingsAndCode();
        source.text = "config\n  TabWidth = 4\n  GuiStartupFlags = " + std::to_string(flags) + "\nendconfig\n" + kMainProc;
        dir.Write("t.ui", source.text);
        InstallResult run = InstallRun(dir, {"-bed.exe"});
        EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
        std::vector<std::string> lines = BurnedLines(dir.Full("ed.exe"));
        lines.push_back("Creating separate user-interface file '" + dir.Full("orvoui.dat") + "'");
        lines.push_back("Creating separate settings files '" + dir.Full("orvocfg.dat") + "'");
        lines.push_back("Installation successful! Separate interface file(s) created.");
        EXPECT_EQ(Messages(run.result.output), lines) << flags;
        const std::string path = dir.Full("t.ui");
        EXPECT_EQ(Hex(dir.Read("orvoui.dat")), Hex(Payload(source, path, flags))) << flags;
        EXPECT_EQ(Hex(dir.Read("orvocfg.dat")), Hex(SettingsFile(source, path, flags))) << flags;
        Bytes burned = dir.Read("ed.exe");
        EXPECT_EQ(Get32(burned, kAreaAt + kBaseSize), editor.size()) << flags;
        EXPECT_EQ(burned.size(), editor.size() + kHeaderSize + Body(source).size()) << flags;
    }
}

// The recorded path: the home directory as "~" (compared without regard to
// letter case), and with -q and -! a directory whose name begins with a
// digit as the directory "ui" beside it.
TEST_F(Install, RecordedSourcePath) {
    struct Case {
        const char* what;
        bool profileIsHere;  // USERPROFILE names the test directory, in upper case
        bool homeIsHere;     // HOME names the test directory
        std::string source;
        std::string recorded;  // beginning with "~", or a name in the test directory
    };
    const Case cases[] = {
        {"USERPROFILE", true, false, "t.ui", "~/t.ui"},
        {"HOME where the profile is not set", false, true, "t.ui", "~/t.ui"},
        {"neither", false, false, "t.ui", "t.ui"},
        {"a directory beginning with a digit", false, false, "2025/t.ui", "ui/t.ui"},
        {"both rules", false, true, "2025/t.ui", "~/ui/t.ui"},
    };
    for (const Case& c : cases) {
        const bool homeCase = c.profileIsHere || c.homeIsHere;
        // Wine gives the program the profile of its own user.
        if (homeCase && e2e::UnderWine()) continue;
        TempDir dir;
        quiptest::ScopedEnvironment env;
        if (c.profileIsHere) {
            std::string upper = dir.Path();
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            env.Set("USERPROFILE", upper);
        }
        if (c.homeIsHere) env.Set("HOME", dir.Path());
        dir.MakeDirectory("2025");
        dir.Write(c.source, CodeOnly().text);
        InstallResult run = InstallRun(dir, {"-s"}, c.source);
        EXPECT_EQ(run.result.exitCode, 0) << c.what << run.result.output;
        // The files go beside the editor, in the current directory.
        const Bytes file = dir.Read("orvoui.dat");
        ASSERT_GE(file.size(), kHeaderSize) << c.what << run.result.output;
        const std::string stored(reinterpret_cast<const char*>(file.data() + kSourcePath));
        EXPECT_EQ(stored, c.recorded.starts_with("~") ? c.recorded : dir.Full(c.recorded)) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Refusals: each with its message, the editor and the directory unchanged

TEST_F(Install, RefusedEditorsStayAsTheyWere) {
    Bytes cutOff = Join({Pattern(kAreaAt, 7), EditorArea()});
    cutOff.pop_back();
    Bytes wrongVersion = EditorArea();
    Put16(wrongVersion, kVersion, 0x3081);
    const Bytes areaTwice = Join({Editor(), kSignature, Pattern(50, 3)});
    const Bytes tooLarge = Editor(EditorArea(static_cast<std::uint32_t>(kAreaAt + kAreaSize + kTailSize + 1)));
    const Bytes tooSmall = Editor(EditorArea(static_cast<std::uint32_t>(kAreaAt + kAreaSize - 1)));
    struct Case {
        const char* what;
        std::string file;     // the editor file written ("" none)
        Bytes content;
        std::string option;
        std::string named;    // the editor as the compiler names it
        std::string problem;  // "{}": the named editor
        std::string source = CodeOnly().text;
    };
    const Case cases[] = {
        {"no editor", "", {}, "-bnone.exe", "none.exe", "Warning 1305  (0,0)      Error opening file '{}'"},
        {"a directory", "", {}, "-bsub", "sub/o.exe", "Warning 1305  (0,0)      Error opening file '{}'"},
        {"a directory in the editor's place", "", {}, "-bdir.exe", "dir.exe/o.exe",
         "Warning 1305  (0,0)      Error opening file '{}': not an ordinary file"},
        {"no area", "ed.exe", Pattern(5000, 7), "-bed.exe", "ed.exe", "Warning 1320  (0,0)      Configuration area not found"},
        {"another version", "ed.exe", Editor(wrongVersion), "-bed.exe", "ed.exe",
         "Warning 1321  (0,0)      Version number mismatch"},
        {"an area cut off", "ed.exe", cutOff, "-bed.exe", "ed.exe",
         "Warning 1320  (0,0)      Configuration area cut off by the end of '{}'"},
        {"a second signature", "ed.exe", areaTwice, "-bed.exe", "ed.exe",
         "Warning 1320  (0,0)      Configuration area found more than once in '{}'"},
        {"a base size beyond the file", "ed.exe", tooLarge, "-bed.exe", "ed.exe",
         "Warning 1320  (0,0)      Configuration area of '{}' records a size that does not fit the file"},
        {"a base size that cuts the area", "ed.exe", tooSmall, "-bed.exe", "ed.exe",
         "Warning 1320  (0,0)      Configuration area of '{}' records a size that does not fit the file"},
        {"a source with nothing to install", "ed.exe", Editor(), "-bed.exe", "ed.exe", "", "constant c = 1\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.MakeDirectory("sub");
        dir.MakeDirectory("dir.exe/o.exe");
        if (!c.file.empty()) dir.WriteBytes(c.file, c.content);
        dir.Write("t.ui", c.source);
        const std::set<std::string> before = Entries(dir);
        InstallResult run = InstallRun(dir, {c.option});
        EXPECT_EQ(run.result.exitCode, 2) << c.what;
        const std::string named = dir.Full(c.named);
        std::string problem = c.problem;
        if (std::size_t at = problem.find("{}"); at != std::string::npos) problem.replace(at, 2, named);
        EXPECT_EQ(Messages(run.result.output), FailedLines(named, problem)) << c.what;
        if (!c.file.empty()) {
            EXPECT_EQ(dir.Read(c.file), c.content) << c.what;
        }
        EXPECT_EQ(Entries(dir), before) << c.what;
    }
}

// A compilation with errors installs nothing, with -b or -s.
TEST_F(Install, SourceWithErrorsInstallsNothing) {
    for (const char* option : {"-bed.exe", "-s"}) {
        TempDir dir;
        const Bytes editor = Editor();
        dir.WriteBytes("ed.exe", editor);
        dir.Write("t.ui", "proc Main()\n  undefined()\nend\n");
        InstallResult run = InstallRun(dir, {option});
        EXPECT_EQ(run.result.exitCode, 2) << option;
        EXPECT_EQ(run.result.output.find("Burning"), std::string::npos) << run.result.output;
        EXPECT_EQ(run.result.output.find("Creating"), std::string::npos) << run.result.output;
        EXPECT_EQ(dir.Read("ed.exe"), editor) << option;
        EXPECT_EQ(Entries(dir), (std::set<std::string>{"ed.exe", "t.ui"})) << option;
    }
}

// ---------------------------------------------------------------------------
// Failures of the system: permissions, a full disk, a kill

// Runs the compiler with `args` after `prepare`, in the child.
int PreparedInstall(const TempDir& dir, const std::vector<std::string>& args, const std::function<bool()>& prepare) {
    std::vector<std::string> full = {"-q", "-!"};
    full.insert(full.end(), args.begin(), args.end());
    full.push_back("t.ui");
    return e2e::RunPrepared(dir, full, prepare);
}

TEST_F(Install, PermissionsRefuseAndKeepEverything) {
    if (e2e::UnderWine()) GTEST_SKIP() << "file permissions are tested with the POSIX program";
    if (!e2e::CanRunUnprivileged()) GTEST_SKIP() << "needs a user whom file permissions bind";
    constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr auto kReadOnlyDirectory = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Case {
        const char* what;
        std::string option;
        bool editorReadOnly;
        std::vector<std::string> lines;  // "{ed}" the editor, "{ui}" the interface file
    };
    const Case cases[] = {
        {"a read-only editor", "-bed.exe", true,
         {"Burning configuration into file '{ed}'", "Warning 1305  (0,0)      Error opening file '{ed}'",
          "Unable to burn in interface - continuing...",
          "Error   2228  (0,0)      Error burning in configuration in '{ed}'"}},
        {"a read-only directory", "-bed.exe", false,
         {"Burning configuration into file '{ed}'", "Warning 1339  (0,0)      Cannot create work file",
          "Unable to burn in interface - continuing...",
          "Error   2228  (0,0)      Error burning in configuration in '{ed}'"}},
        {"separate files in a read-only directory", "-s", false,
         {"Creating separate user-interface file '{ui}'", "Error   2306  (0,0)      Error creating file '{ui}'"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Bytes editor = Editor();
        dir.WriteBytes("ed.exe", editor);
        dir.Write("t.ui", SettingsAndCode().text);
        dir.Write("orvoui.dat", "an old interface");
        // Only the editor's mode or the directory's refuses the writes.
        fs::permissions(dir.Path() + "/orvoui.dat", fs::perms::all);
        fs::permissions(dir.Path() + "/ed.exe", fs::perms::all);
        if (c.editorReadOnly) fs::permissions(dir.Path() + "/ed.exe", kReadOnly);
        fs::permissions(dir.Path(), c.editorReadOnly ? fs::perms::all : kReadOnlyDirectory);
        const std::set<std::string> before = Entries(dir);
        const int code = PreparedInstall(dir, {c.option}, e2e::BecomeUnprivileged);
        const std::string output = e2e::PreparedOutput(dir);
        fs::permissions(dir.Path(), fs::perms::all);
        EXPECT_EQ(code, 2) << c.what;
        std::vector<std::string> lines;
        for (std::string line : c.lines) {
            for (auto [mark, name] : {std::pair{"{ed}", "ed.exe"}, std::pair{"{ui}", "orvoui.dat"}}) {
                if (std::size_t at = line.find(mark); at != std::string::npos) line.replace(at, 4, dir.Full(name));
            }
            lines.push_back(line);
        }
        EXPECT_EQ(Messages(output), lines) << c.what;
        EXPECT_EQ(dir.Read("ed.exe"), editor) << c.what;
        EXPECT_EQ(dir.Read("orvoui.dat"), Bytes(std::string_view("an old interface").begin(),
                                                std::string_view("an old interface").end()))
            << c.what;
        EXPECT_EQ(Entries(dir), before) << c.what;
    }
}

// A source whose interface is larger than the file-size limit below.
std::string LargeSource() {
    std::string text = kConfig + "integer total\n";
    for (int i = 0; i < 600; ++i) {
        text += "proc P" + std::to_string(i) + "()\n  total = total * " + std::to_string(i) + " + 12345\n";
        if (i > 0) text += "  P" + std::to_string(i - 1) + "()\n";
        text += "end\n";
    }
    return text + "proc Main()\n  P599()\nend\n";
}

// A full disk: writes past a limit fail (the signal that would end the
// program is ignored, so the write reports the failure).
TEST_F(Install, FullDiskKeepsTheOldFiles) {
    if (e2e::UnderWine()) GTEST_SKIP() << "the file-size limit of a process is a POSIX matter";
    constexpr rlim_t kLimit = 8192;
    auto limitFileSize = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    struct Case {
        std::string option;
        std::vector<std::string> lines;  // "{ed}" the editor, "{ui}" the interface file
    };
    const Case cases[] = {
        {"-bed.exe",
         {"Burning configuration into file '{ed}'", "Warning 1308  (0,0)      Error writing file '{ed}'",
          "Unable to burn in interface - continuing...",
          "Error   2228  (0,0)      Error burning in configuration in '{ed}'"}},
        {"-s",
         {"Creating separate user-interface file '{ui}'", "Creating separate settings files '{cfg}'",
          "Error   2308  (0,0)      Error writing file '{ui}'"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Bytes editor = Join({Pattern(40000, 7), EditorArea(), Pattern(40000, 11)});
        dir.WriteBytes("ed.exe", editor);
        dir.Write("t.ui", LargeSource());
        dir.Write("orvoui.dat", "an old interface");
        dir.Write("orvocfg.dat", "old settings");
        const std::set<std::string> before = Entries(dir);
        const int code = PreparedInstall(dir, {c.option}, limitFileSize);
        EXPECT_EQ(code, 2) << c.option;
        std::vector<std::string> lines;
        for (std::string line : c.lines) {
            for (auto [mark, name] : {std::pair{"{ed}", "ed.exe"}, std::pair{"{ui}", "orvoui.dat"},
                                      std::pair{"{cfg}", "orvocfg.dat"}}) {
                const std::string m = mark;
                if (std::size_t at = line.find(m); at != std::string::npos) line.replace(at, m.size(), dir.Full(name));
            }
            lines.push_back(line);
        }
        EXPECT_EQ(Messages(e2e::PreparedOutput(dir)), lines) << c.option;
        EXPECT_EQ(dir.Read("ed.exe"), editor) << c.option;
        EXPECT_EQ(dir.Read("orvocfg.dat").size(), 12u) << c.option;
        EXPECT_EQ(dir.Read("orvoui.dat").size(), 16u) << c.option;
        EXPECT_EQ(Entries(dir), before) << c.option;
    }
}

// Reads a large file at once (the harness reads byte by byte).
Bytes ReadLarge(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A burn-in killed at any moment leaves the old editor or the complete new
// one, never a part of either; at worst a work file stays beside it.
TEST_F(Install, KilledBurnInLeavesTheOldOrTheNewEditor) {
    if (e2e::UnderWine()) GTEST_SKIP() << "killing the program under wine kills wine, not the program";
    TempDir dir;
    // Large enough that reading and writing it take a while.
    constexpr std::size_t kHalf = 1 << 20;
    const Bytes editor = Join({Pattern(kHalf, 7), EditorArea(), Pattern(kHalf, 11)});
    const Source source = SettingsAndCode();
    dir.Write("t.ui", source.text);
    const Bytes fresh = BurnedEditor(editor, kHalf, source, dir.Full("t.ui"));
    const std::string target = dir.Path() + "/ed.exe";

    std::mt19937 random(20250902);  // the same kill moments on every run
    std::uniform_int_distribution<int> looks(0, 400);
    constexpr int kRuns = 24;
    int keptOld = 0;
    int gotNew = 0;
    for (int run = 0; run < kRuns; ++run) {
        dir.WriteBytes("ed.exe", editor);
        const std::uint32_t from = DosNow();
        e2e::RunAndKill(dir, {"-q", "-!", "-bed.exe", "t.ui"}, target, static_cast<e2e::KillMoment>(run % 3),
                        looks(random));
        const Bytes now = ReadLarge(target);
        if (now == editor) {
            ++keptOld;
        } else {
            Bytes expected = fresh;
            TakeStamps(expected, now, kHalf, source, Window{from, DosNow()});
            ASSERT_TRUE(now == expected) << "run " << run << ": an editor of " << now.size() << " bytes";
            ++gotNew;
        }
        e2e::RemoveWorkFiles(dir, {"t.ui", "ed.exe"});
    }
    // Kills came early and late alike (a kill after the end finds the new editor).
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(gotNew, 0);
}

}  // namespace

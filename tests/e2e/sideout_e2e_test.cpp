// The side outputs: the map file (its exact text, its names, the failure to
// create it and the rule that a run ended early leaves none), the debugger
// section behind the code, the bind-table source and header of -a, and the
// outputs of each file of a batch.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "diagnostic_line.h"
#include "harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::Messages;
using e2e::RunQuip;
using e2e::TempDir;
using quiptest::Cat;
namespace op = quiptest::op;

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A number in its 8-character map column.
std::string Num(long long v) {
    std::string d = std::to_string(v);
    return Blanks(d.size() < 8 ? 8 - d.size() : 0) + d;
}

// A map line: the label (9), a blank or "*" for a public definition, the
// name filling 32 characters, code size and stack size. A longer name ends
// its line; the numbers follow on the next, in their columns.
std::string MapLine(const std::string& label, bool isPublic, const std::string& name, int code, int stack) {
    std::string head = label + (isPublic ? "*" : " ") + name;
    if (name.size() > 32) return head + "\r\n" + Blanks(42) + Num(code) + Num(stack) + "\r\n";
    return head + Blanks(32 - name.size()) + Num(code) + Num(stack) + "\r\n";
}

std::string SummaryRow(const std::string& label, long long total) { return label + Blanks(35) + Num(total) + "\r\n"; }

// ---------------------------------------------------------------------------
// The map file

TEST(MapFile, EveryKindOfEntryAndTheSummary) {
    TempDir dir;
    dir.Write("raw.bin", "\x01\x02\x03");
    const std::string longName(64, 'L');
    dir.Write("t.s",
              "integer total = 1\n"
              "string greeting[10] = \"abc\"\n"
              "binary\n"
              "  0x90 0xC3\n"
              "  proc Raw() : 0\n"
              "end\n"
              "binary \"raw.bin\"\n"
              "  proc Raw2() : 1\n"
              "end\n"
              "helpdef Keys\n"
              "  \"F1 help\"\n"
              "end\n"
              "datadef Names\n"
              "  \"one\"\n"
              "  \"two\"\n"
              "end\n"
              "public proc Zed()\n"
              "end\n"
              "proc " + longName + "()\n"
              "end\n"
              "proc Main()\n"
              "  integer i\n"
              "  i = total\n"
              "end\n");
    dir.Write("t.mac", "stale");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-m", "t.s"});
    // Binary blocks are always errors: no compiled file, but the map of
    // what was compiled is written in full.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_FALSE(dir.Exists("t.mac"));
    ASSERT_TRUE(dir.Exists("t.map"));
    // Sizes: total 0..3 and greeting 4..15 (16 bytes of globals). The
    // inline block starts at 16, an aligned start: 16 filler bytes and its
    // two bytes (18). The file block starts at 34: 14 filler bytes up to 48
    // and the file's three (17). Keys: header 10, title length 1, the table
    // of "F1 help" (2 + 14 + 5) = 32. Names: the table of "one" and "two"
    // (21). Zed and the long one: a return each. Main: frame (3), load the
    // global (2), store the local (2), return (1); its frame is 4 bytes.
    // Publics: the header 4, "++main++" 22, "Zed" 17.
    const std::string expected =
        "Map file of: " + dir.Full("t.s") + "\r\n\r\n" + Blanks(47) + "Code   Stack\r\n" +
        MapLine("Binary:  ", false, "(inline)", 18, 0) + MapLine("Binary:  ", false, "raw.bin", 17, 0) +
        MapLine("Help:    ", false, "Keys", 32, 0) + MapLine("Data:    ", false, "Names", 21, 0) +
        MapLine("Proc:    ", true, "Zed", 1, 0) + MapLine("Proc:    ", false, longName, 1, 0) +
        MapLine("Proc:    ", false, "Main", 8, 4) + MapLine("KeyDef:  ", false, "unnamed", 10, 0) + "\r\n" +
        Blanks(25) + "*** Summary ***\r\n\r\n" + SummaryRow("Proc:    ", 10) + SummaryRow("Binary:  ", 35) +
        SummaryRow("Publics: ", 43) + SummaryRow("KeyDef:  ", 10) + SummaryRow("Menu:    ", 0) +
        SummaryRow("Help:    ", 32) + SummaryRow("Data:    ", 21) + SummaryRow("Variable:", 16) + "\r\nTotal" +
        Blanks(43) + Num(167) + "\r\n";
    EXPECT_EQ(AsText(dir.Read("t.map")), expected);
}

TEST(MapFile, CommandMapRowOnlyInInternalMode) {
    const std::string row = SummaryRow("CmdMap:  ", 0);
    for (bool internal : {false, true}) {
        TempDir dir;
        dir.Write("t.s", "proc Main()\nend\n");
        std::vector<std::string> args = {"-q", "-!", "-m"};
        if (internal) args.push_back("-i");
        args.push_back("t.s");
        ASSERT_EQ(RunQuip(dir, args).exitCode, 0);
        std::string map = AsText(dir.Read("t.map"));
        EXPECT_EQ(map.find("\r\n" + row) != std::string::npos, internal) << map;
    }
}

TEST(MapFile, NamesFromTheOption) {
    struct Case {
        std::string option;
        std::string file;
    };
    const Case cases[] = {
        {"-m", "t.map"},
        {"-mlisting", "listing.map"},
        {"-mout.", "out"},
        {"-mmaps", "maps/t.map"},
    };
    for (const Case& k : cases) {
        TempDir dir;
        dir.MakeDirectory("maps");
        dir.Write("t.s", "proc Main()\nend\n");
        e2e::RunResult r = RunQuip(dir, {"-q", "-!", k.option, "t.s"});
        EXPECT_EQ(r.exitCode, 0) << k.option << r.output;
        ASSERT_TRUE(dir.Exists(k.file)) << k.option;
        EXPECT_TRUE(AsText(dir.Read(k.file)).starts_with("Map file of: " + dir.Full("t.s") + "\r\n")) << k.option;
    }
}

TEST(MapFile, CannotBeCreated) {
    TempDir dir;
    dir.Write("t.s", "proc Main()\nend\n");
    dir.Write("t.mac", "stale");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-mmissing/x.map", "t.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Messages(r.output),
              std::vector<std::string>{Line(306, 0, 0, "Error creating file '" + dir.Full("missing/x.map") + "'")});
    EXPECT_FALSE(dir.Exists("t.mac"));
}

TEST(MapFile, RunEndedByAFatalErrorLeavesNone) {
    TempDir dir;
    dir.Write("t.s", "proc Main()\nend\nproc P()\n  integer i\n  i = \"text\"\nend\n");
    dir.Write("t.mac", "stale");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-m", "t.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Messages(r.output), std::vector<std::string>{Line(302, 5, 3, "type mismatch error")});
    EXPECT_FALSE(dir.Exists("t.map"));
    EXPECT_FALSE(dir.Exists("t.mac"));
}

// ---------------------------------------------------------------------------
// Debugger information

// Sets a file's last-write time to a local time.
void SetLocalTime(const TempDir& dir, const std::string& name, int year, int month, int day, int hour, int minute,
                  int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    timeval times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    ::utimes((dir.Path() + "/" + name).c_str(), times);
}

// A record: its length in one byte, then its text.
Bytes Record(const std::string& text) {
    Bytes out = {static_cast<std::uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

TEST(DebugInfo, SectionBehindTheCode) {
    TempDir dir;
    dir.Write("t.s",
              "integer total\n"
              "#include \"inc.s\"\n"
              "proc Main()\n"
              "  integer i\n"
              "  i = Twice(3)\n"
              "  total = i\n"
              "end\n");
    dir.Write("inc.s",
              "integer proc Twice(integer n)\n"
              "  return (n)\n"
              "end\n");
    // 2024-05-17 10:20:30: the date (44 << 9) | (5 << 5) | 17, the time
    // (10 << 11) | (20 << 5) | 15.
    SetLocalTime(dir, "t.s", 2024, 5, 17, 10, 20, 30);
    SetLocalTime(dir, "inc.s", 2024, 5, 17, 10, 20, 30);
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-v", "t.s"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Bytes file = dir.Read("t.mac");
    ASSERT_GT(file.size(), 50u);
    std::size_t publics = file[32] | (file[33] << 8);
    std::size_t codeSize = file[38] | (file[39] << 8);
    // total at 0; Twice at 4: parameter bytes, load n, return (4..9); Main
    // at 10: frame 4, i = Twice(3), total = i, return (10..25).
    Bytes twice = {op::ParamBytes, 4, 0, op::LoadLocalShort, 12, op::Return};
    Bytes main = {op::FrameSize, 4,    0, op::LoadSByte,       3,    op::Push,           op::Call, 4, 0,
                  op::StoreLocalShort, 0xFC, op::LoadLocalShort, 0xFC, op::StoreGlobalShort, 0,  op::Return};
    std::size_t codeStart = 50 + publics;
    ASSERT_EQ(codeSize, 26u);
    ASSERT_GT(file.size(), codeStart + codeSize);
    EXPECT_EQ(Hex(Bytes(file.begin() + static_cast<std::ptrdiff_t>(codeStart),
                        file.begin() + static_cast<std::ptrdiff_t>(codeStart + codeSize))),
              Hex(Cat({{0, 0, 0, 0}, twice, main})));
    Bytes debug(file.begin() + static_cast<std::ptrdiff_t>(codeStart + codeSize), file.end());

    Bytes header = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 4};
    header.resize(50, 0);
    Bytes expected = Cat({
        header,
        // Procedures, locals, globals (total and the closing entry), line
        // entries, files.
        Record("   2   2   2   5   2"),
        // The files, numbered from 1, with their date and time.
        Record("   158b1528f" + dir.Full("t.s")),
        Record("   258b1528f" + dir.Full("inc.s")),
        // Procedures by the order of their bodies: file, number, start,
        // last byte, local count, first local, type, kind, name.
        Record(" 2   1   4   9   1   0  12   2Twice"),
        Record(" 1   2   a  19   1   1   0   2Main"),
        // Variables: Twice's parameter, Main's local (at -4), the global,
        // the closing entry at the end of the code.
        Record(" 2       c  12   0n"),
        Record(" 1fffffffc  12   4i"),
        Record(" 1       0  12   4total"),
        Record(" 0      1a   0   0"),
        // Lines: each procedure's start, then each statement.
        Record(" 2   4   1"),
        Record(" 2   7   2"),
        Record(" 1   a   3"),
        Record(" 1   d   5"),
        Record(" 1  15   6"),
    });
    EXPECT_EQ(Hex(debug), Hex(expected));
}

TEST(DebugInfo, WithoutTheOptionNothingFollowsTheCode) {
    TempDir dir;
    Compiled c = Compile(dir, "proc Main()\nend\n");
    ASSERT_EQ(c.exitCode, 0);
    EXPECT_EQ(c.file.size(), 50 + c.publics.size() + c.code.size());
}

// ---------------------------------------------------------------------------
// The bind-table source

std::string Bytes12(const Bytes& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char b[8];
        std::snprintf(b, sizeof b, "0x%02x", bytes[i]);
        text += (i == 0 ? "  " : ", ") + std::string(b);
    }
    return text + "\r\n";
}

TEST(BindSource, SourceAndHeaderOfASmallSource) {
    TempDir dir;
    dir.Write("t.s",
              "proc Helper()\n"
              "end\n"
              "public proc Alpha()\n"
              "  Helper()\n"
              "end\n"
              "public proc Beta()\n"
              "end\n");
    dir.Write("t.mac", "stale");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-a", "t.s"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The line names the C source written.
    EXPECT_NE(r.output.find("Writing output to file '" + dir.Full("t.c") + "'\n"), std::string::npos) << r.output;
    // Helper at 0, Alpha at 1 (a call of 0, return), Beta at 5. The
    // key-table area: one table, the main one, of 8 bytes without keys.
    const std::string source = "#include \"../local.h\"\r\n#include \"bind.h\"\r\n\r\nBindStuff bind_stuff = {\r\n"
                               "{\r\n" + Bytes12({op::Return}) + "},\r\n"
                               "{\r\n" + Bytes12({op::Call, 0, 0, op::Return}) + "},\r\n"
                               "{\r\n" + Bytes12({op::Return}) + "},\r\n"
                               "{\r\n" + Bytes12({1, 0, 8, 0, 0, 0, 0, 0, 0, 0}) + "},\r\n"
                               "};\r\n";
    const std::string header = "typedef struct {\r\n"
                               "    unsigned char BuiltInMacroBase[1];\r\n"
                               "    unsigned char Alpha[4];\r\n"
                               "    unsigned char Beta[1];\r\n"
                               "    unsigned char KeyDefBase[10];\r\n"
                               "} BindStuff;\r\n\r\nextern BindStuff bind_stuff;\r\n";
    EXPECT_EQ(AsText(dir.Read("t.c")), source);
    EXPECT_EQ(AsText(dir.Read("t.h")), header);
    // No compiled file: a stale one of an earlier run is not touched.
    EXPECT_EQ(AsText(dir.Read("t.mac")), "stale");
}

TEST(BindSource, NothingAfterAnError) {
    TempDir dir;
    dir.Write("t.s", "proc Main()\n  Undefined()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-a", "t.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(dir.Exists("t.c"));
    EXPECT_FALSE(dir.Exists("t.h"));
}

TEST(BindSource, ForwardPublicIsRefused) {
    TempDir dir;
    dir.Write("t.s", "forward public proc P()\nproc Main()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-a", "t.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Messages(r.output), std::vector<std::string>{Line(341, 1, 9, "Procedure, Menu, or KeyDef expected")});
}

TEST(BindSource, DebuggerInformationGoesIntoAFileOfItsOwn) {
    TempDir dir;
    dir.Write("t.s", "proc Main()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "-a", "-i", "-v", "t.s"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(dir.Exists("t.c"));
    Bytes mac = dir.Read("t.mac");
    // Only the debugger section: its header, then the counts record.
    ASSERT_GT(mac.size(), 51u);
    EXPECT_EQ(Hex(Bytes(mac.begin(), mac.begin() + 10)), Hex(Bytes{0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 4}));
    EXPECT_EQ(AsText(Bytes(mac.begin() + 50, mac.begin() + 71)), std::string("\x14") + "   1   0   1   1   1");
    EXPECT_NE(r.output.find("Writing output to file '" + dir.Full("t.mac") + "'\n"), std::string::npos) << r.output;
}

// ---------------------------------------------------------------------------
// Batch compilation with real outputs

TEST(BatchOutputs, EachChildWritesItsOwnOutputs) {
    TempDir dir;
    const std::string good = "proc Main()\nend\n";
    for (const char* name : {"a.s", "b.s", "one.s", "two.s"}) dir.Write(name, good);
    dir.Write("c.s", "proc Main()\n  Undefined()\nend\n");
    dir.Write("list", "-m one.s\ntwo.s\n");
    // Options before a name apply to that child only; a failing child does
    // not stop the batch; the run ends with the highest exit code.
    e2e::RunResult r = RunQuip(dir, {"-m", "a.s", "-v", "b.s", "c.s", "@list"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(dir.Exists("a.map"));
    EXPECT_FALSE(dir.Exists("b.map"));
    EXPECT_TRUE(dir.Exists("one.map"));
    EXPECT_FALSE(dir.Exists("two.map"));
    EXPECT_FALSE(dir.Exists("c.mac"));
    Bytes a = dir.Read("a.mac");
    Bytes b = dir.Read("b.mac");
    Bytes two = dir.Read("two.mac");
    // b carries the debugger section behind the same compiled macro.
    ASSERT_GT(b.size(), a.size());
    EXPECT_EQ(Hex(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(a.size()))), Hex(a));
    EXPECT_EQ(Hex(two), Hex(a));
}

TEST(BatchOutputs, WildcardChildrenGetNoEarlierOptions) {
    TempDir dir;
    dir.Write("x.s", "proc Main()\nend\n");
    dir.Write("y.s", "proc Main()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-m", "-v", "*.s"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(dir.Exists("x.map"));
    EXPECT_FALSE(dir.Exists("y.map"));
    EXPECT_EQ(Hex(dir.Read("x.mac")), Hex(dir.Read("y.mac")));
    Compiled plain = Compile(dir, "proc Main()\nend\n");
    EXPECT_EQ(Hex(dir.Read("x.mac")), Hex(plain.file));
}

}  // namespace

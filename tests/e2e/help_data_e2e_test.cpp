// Help and data definitions: the help record (header, title, text-line
// table) with its options and defaults, data records, the lines and their
// limits, and the definitions that fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "diagnostic_line.h"
#include "failure_check.h"
#include "harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::Messages;
using e2e::TempDir;
using quiptest::Cat;

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

// The help header: byte 0 is 0, the flags (0x40: x is 0, 0x80: y is 0),
// the height, the width, a 0 byte, then x and y.
Bytes HelpHeader(unsigned flags, unsigned height, unsigned width, unsigned x, unsigned y) {
    Bytes out = {0};
    e2e::PutU16(out, flags);
    out.push_back(static_cast<std::uint8_t>(height));
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(0);
    e2e::PutU16(out, x);
    e2e::PutU16(out, y);
    return out;
}

Bytes Counted(std::string_view text) {
    Bytes out = {static_cast<std::uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// The table of the lines "one" and "two": o twice, then e n t w by value;
// the codes 0 3 0 2 1 (one) and 0 3 3 4 0 (two), packed low half first.
const Bytes kOneTwo = {2, 0, 'o', 'e', 'n', 't', 'w', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x01, 0x33, 0x04};

TEST(HelpDef, RecordWithEveryOption) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "helpdef Keys\n"
                         "  title = \"Key list\"\n"
                         "  WIDTH = 40\n"
                         "  x = 2\n"
                         "  y = 0x103\n"
                         "  height = 5\n"
                         "  \"one\"\n"
                         "  \"two\"\n"
                         "end Keys\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Hex(c.code), Hex(Cat({HelpHeader(0, 5, 40, 2, 0x103), Counted("Key list"), kOneTwo})));
}

TEST(HelpDef, WidthHeightAndPositionDefaults) {
    struct Case {
        std::string options;
        Bytes header;
    };
    const Case cases[] = {
        // No options: the longest line and the line count, x and y 0.
        {"", HelpHeader(0xC0, 2, 3, 0, 0)},
        {"  x = 7\n", HelpHeader(0x80, 2, 3, 7, 0)},
        {"  y = 7\n  width = 9\n", HelpHeader(0x40, 2, 9, 0, 7)},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, "helpdef H\n" + k.options + "  \"one\"\n  \"two\"\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.options << c.output;
        EXPECT_EQ(Hex(c.code), Hex(Cat({k.header, Counted(""), kOneTwo}))) << k.options;
    }
}

TEST(HelpDef, HeightOfManyLinesStopsAt255) {
    for (int lines : {254, 255, 256, 300}) {
        std::string source = "helpdef H\n";
        for (int i = 0; i < lines; ++i) source += "  \"\"\n";
        TempDir dir;
        Compiled c = Compile(dir, source + "end\n");
        ASSERT_EQ(c.exitCode, 0) << lines << c.output;
        ASSERT_GE(c.code.size(), 4u);
        EXPECT_EQ(c.code[3], std::min(lines, 255)) << lines;
        // The table still holds every line.
        EXPECT_EQ(c.code[11] | (c.code[12] << 8), lines);
    }
}

TEST(DataDef, RecordsAreTheTablesOfTheirLines) {
    struct Case {
        std::string source;
        Bytes code;
    };
    const Case cases[] = {
        // No lines: an empty record.
        {"datadef D\nend\n", {}},
        {"datadef D\n  \"one\"\n  \"two\"\nend D\n", kOneTwo},
        // Directives between the lines; a constant of several parts.
        {"datadef D\n#if 0\n  \"skipped\"\n#endif\n  \"o\" + \"ne\"\n  \"two\"\nend\n", kOneTwo},
        // The ten a of one line: a run.
        {"datadef D\n  \"aaaaaaaaaa\"\nend\n", Cat({{1, 0, 'a'}, Bytes(13, 0), {0xA0, 0x8F, 0x00}})},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, k.source);
        ASSERT_EQ(c.exitCode, 0) << k.source << c.output;
        EXPECT_EQ(Hex(c.code), Hex(k.code)) << k.source;
    }
}

TEST(DataDef, LineLongerThanItsLengthByteIsCut) {
    TempDir dir;
    std::string line(300, 'z');
    Compiled c = Compile(dir, "datadef D\n  \"" + line + "\"\nend\n");
    ASSERT_EQ(c.exitCode, 1) << c.output;
    EXPECT_EQ(Messages(c.output), (std::vector<std::string>{Line(105, 2, 3, "String truncated"),
                                                            Line(1, 1, 9, "'D' declared but never used")}));
    ASSERT_GE(c.code.size(), 18u);
    // The line's length byte (codes 15 and 15 after the table head).
    EXPECT_EQ(c.code[16], 0xFF);
}

TEST(HelpDataFailures, MessagesAndNoCompiledFile) {
    struct Case {
        std::string source;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        // An option a help definition does not take, with or without a
        // value; the lines after it still count.
        {"helpdef H\n  nokeys\n  colour = 3\n  \"x\"\nend\n",
         {Line(207, 2, 3, "Unknown menu option 'nokeys'"), Line(207, 3, 3, "Unknown menu option 'colour'")}},
        {"helpdef H\n  width = 300\n  \"x\"\nend\n", {Line(223, 2, 11, "Value out of range")}},
        {"helpdef H\n  width = \"wide\"\n  \"x\"\nend\n", {Line(336, 2, 11, "numeric expression expected")}},
        {"string s[4]\ndatadef D\n  s\nend\n", {Line(212, 3, 3, "constant string required")}},
        {"helpdef H\n  title = 3\nend\n", {Line(302, 2, 11, "type mismatch error")}},
        {"datadef D\n  \"x\"\nend Other\n", {Line(336, 3, 5, "identifier 'D' expected")}},
        {"datadef D\nend\ndatadef D\nend\n", {Line(327, 3, 9, "duplicate identifier 'D'")}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        e2e::RunResult r = e2e::CompileBesideStale(dir, k.source);
        EXPECT_EQ(r.exitCode, 2) << k.source;
        EXPECT_EQ(e2e::ErrorMessages(r.output), k.errors) << k.source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.source;
    }
}

TEST(HelpDataReferences, ForwardDeclarationIsCompletedByTheDefinition) {
    TempDir dir;
    Compiled c = Compile(dir, "forward datadef D\nforward helpdef H\ndatadef D\nend\nhelpdef H\nend\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Hex(c.code), Hex(Cat({HelpHeader(0xC0, 0, 0, 0, 0), Counted("")})));
}

}  // namespace

// External procedures and dollar lines: the records of dll blocks and the
// calls that point to them, binary blocks (always reported, their files and
// failures), and dollar lines as the leading text and text-line table of
// the compiled file.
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
using e2e::CompileBesideStale;
using e2e::ErrorMessages;
using e2e::Hex;
using e2e::Messages;
using e2e::TempDir;
using quiptest::Cat;
namespace op = quiptest::op;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes Zero() { return {0}; }
Bytes Dword(std::uint32_t v) {
    Bytes out;
    e2e::PutU32(out, v);
    return out;
}

unsigned U16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

const std::string kBinaryError = "'Binary' not supported in the Win32 version. Declare the procedures in a DLL instead.";

// ---------------------------------------------------------------------------
// dll blocks

TEST(DllBlock, RecordsNamesAndTheCallOfAnEntry) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "dll \"<user32.dll>\"\n"
                         "  proc pascal Beep(integer t)\n"
                         "  integer proc Tick() : \"GetTickCount\"\n"
                         "end\n"
                         "proc Main()\n"
                         "  Beep(1)\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // The header (system DLL: 0xC0, the name without its brackets at 15),
    // Beep's record at 5 (pascal: 0x00, its own name at 26), Tick's at 10
    // (0x20, the name given after ":" at 31), then the names.
    Bytes block = Cat({{0xC0}, Dword(15), {0x00}, Dword(26), {0x20}, Dword(31), Text("user32.dll"), Zero(),
                       Text("Beep"), Zero(), Text("GetTickCount"), Zero()});
    ASSERT_EQ(block.size(), 44u);
    // A call: begin, the argument pushed as a long (the external default
    // for integers), then the call of the entry record at 5.
    Bytes main = {op::BeginExternal, op::LoadOne, op::PushLong, op::CallExternal, 5, 0, op::Return};
    EXPECT_EQ(Hex(c.code), Hex(Cat({block, main})));
    EXPECT_EQ(c.entry[0], 44u);
    // Procedures of a dll block count as used: no notes.
    EXPECT_TRUE(Messages(c.output).empty()) << c.output;
}

TEST(DllBlock, PlainNamesAndEmptyBlocks) {
    struct Case {
        std::string block;
        Bytes bytes;
    };
    const Case cases[] = {
        // An ordinary DLL; an entry without ":" has the procedure's name.
        {"dll \"tools.dll\"\n  proc Run(string s, integer n)\nend\n",
         Cat({{0x80}, Dword(10), {0x20}, Dword(20), Text("tools.dll"), Zero(), Text("Run"), Zero()})},
        // No procedures: the header alone, its name offset 0.
        {"dll \"empty.dll\"\nend\n", Cat({{0x80}, Dword(0)})},
        // A name in angle brackets without the closing one.
        {"dll \"<k.dll\"\n  proc _pascal P()\nend\n",
         Cat({{0xC0}, Dword(10), {0x00}, Dword(16), Text("k.dll"), Zero(), Text("P"), Zero()})},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, k.block + "proc Main()\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.block << c.output;
        EXPECT_EQ(Hex(c.code), Hex(Cat({k.bytes, {op::Return}}))) << k.block;
    }
}

TEST(DllBlock, FailuresAndNoCompiledFile) {
    struct Case {
        std::string source;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // An external procedure is declared once.
        {"dll \"a.dll\"\n  proc F()\n  proc F()\nend\n", {Line(327, 3, 8, "duplicate identifier 'F'")}},
        // No DLL name at all.
        {"dll\nend\n", {Line(204, 2, 1, "Unknown operand 'end'"), Line(302, 2, 1, "type mismatch error")}},
        // A DLL name that is no constant.
        {"string s[4]\ndll s\n  proc F()\nend\n", {Line(212, 2, 5, "constant string required")}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        e2e::RunResult r = CompileBesideStale(dir, k.source);
        EXPECT_EQ(r.exitCode, 2) << k.source;
        EXPECT_EQ(ErrorMessages(r.output), k.messages) << k.source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.source;
    }
}

// ---------------------------------------------------------------------------
// binary blocks

TEST(BinaryBlock, IsAlwaysReportedAndWritesNothing) {
    TempDir dir;
    dir.Write("code.bin", "\x55\xC3");
    e2e::RunResult r = CompileBesideStale(dir,
                                      "binary \"code.bin\"\n"
                                      "  proc F() : 0\n"
                                      "end\n"
                                      "proc Main()\n"
                                      "  F()\n"
                                      "end\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Messages(r.output), std::vector<std::string>{Line(227, 1, 1, kBinaryError)}) << r.output;
    EXPECT_FALSE(dir.Exists("t.mac"));
}

TEST(BinaryBlock, FileFailures) {
    struct Case {
        std::string block;
        int code, line, column;
        std::string file;  // the name the message gives; "" for none
        bool inDirectory;  // the name lies in the main source's directory
    };
    const Case cases[] = {
        {"binary \"absent.bin\"\nend\n", 305, 1, 8, "absent.bin", false},
        // A directory is no file to read.
        {"binary \"sub\"\nend\n", 305, 1, 8, "sub", false},
        // A bracketed name lies in the main source's directory.
        {"binary [\"absent.bin\"]\nend\n", 305, 1, 9, "absent.bin", true},
        {"binary [\nend\n", 322, 2, 1, "", false},
    };
    for (const Case& k : cases) {
        TempDir dir;
        dir.MakeDirectory("sub");
        e2e::RunResult r = CompileBesideStale(dir, k.block);
        EXPECT_EQ(r.exitCode, 2) << k.block;
        std::string name = k.inDirectory ? dir.Full(k.file) : k.file;
        std::string text = k.file.empty() ? "filename expected" : "Error opening file '" + name + "'";
        EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Line(227, 1, 1, kBinaryError),
                                                                Line(k.code, k.line, k.column, text)}))
            << k.block << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.block;
    }
}

TEST(BinaryBlock, FileLargerThanTheRoomLeftIsMacroTooLong) {
    TempDir dir;
    dir.Write("big.bin", std::string(65504, 'x'));
    e2e::RunResult r = CompileBesideStale(dir, "binary \"big.bin\"\n  proc F() : 0\nend\n", {"-m"});
    EXPECT_EQ(r.exitCode, 2);
    std::vector<std::string> messages = Messages(r.output);
    ASSERT_EQ(messages.size(), 2u) << r.output;
    EXPECT_EQ(messages[1], Line(332, 1, 8, "Macro too long"));
    EXPECT_FALSE(dir.Exists("t.mac"));
    EXPECT_FALSE(dir.Exists("t.map"));
}

// ---------------------------------------------------------------------------
// Dollar lines

struct DollarFile {
    unsigned leading = 0;  // header offset 46
    unsigned block = 0;    // header offset 44
    Bytes dollar;          // the bytes between the header and the key tables
};

DollarFile DollarPart(const Compiled& c) {
    DollarFile d;
    if (c.file.size() < 50) return d;
    d.leading = U16(c.file, 46);
    d.block = U16(c.file, 44);
    d.dollar.assign(c.file.begin() + 50, c.file.begin() + 50 + d.block);
    return d;
}

TEST(DollarLines, LeadingTextAndTextLineTable) {
    TempDir dir;
    Compiled c = Compile(dir, "$ Hello\nproc Main()\nend\n$ second\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    DollarFile d = DollarPart(c);
    // The table of "second": its six bytes once each, in the order of their
    // values (c d e n o s); the length 6, then s e c o n d by their places.
    Bytes table = Cat({{1, 0, 'c', 'd', 'e', 'n', 'o', 's', 0, 0, 0, 0, 0, 0, 0, 0}, {0x60, 0x25, 0x40, 0x13}});
    EXPECT_EQ(d.leading, 5u);
    EXPECT_EQ(d.block, 5u + table.size());
    EXPECT_EQ(Hex(d.dollar), Hex(Cat({Text("Hello"), table})));
    EXPECT_EQ(Hex(c.code), Hex(Bytes{op::Return}));
}

TEST(DollarLines, TheCharacterAfterTheDollarIsSkipped) {
    struct Case {
        std::string line;
        std::string leading;
    };
    const Case cases[] = {{"$xHello", "Hello"}, {"$  two", " two"}, {"$", ""}, {"$ ", ""}};
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, k.line + "\nproc Main()\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.line << c.output;
        DollarFile d = DollarPart(c);
        EXPECT_EQ(d.leading, k.leading.size()) << k.line;
        EXPECT_EQ(d.block, k.leading.size()) << k.line;
        EXPECT_EQ(Hex(d.dollar), Hex(Text(k.leading))) << k.line;
    }
}

TEST(DollarLines, LongLinesAreCutWithAWarning) {
    // The leading text has room for 256 bytes, a table line for 255 (one
    // length byte); a line beyond what a token holds (1024) is cut the
    // same way, and the rest of its source line is not read as code.
    TempDir dir;
    std::string first(300, 'f');
    std::string later(2000, 'g');
    Compiled c = Compile(dir, "$ " + first + "\n$ " + later + "\nproc Main()\nend\n");
    ASSERT_EQ(c.exitCode, 1) << c.output;
    EXPECT_EQ(Messages(c.output),
              (std::vector<std::string>{Line(105, 1, 1, "String truncated"), Line(105, 2, 1, "String truncated")}));
    DollarFile d = DollarPart(c);
    // The table of 255 g's: count 1, g and 13 zeros, the length ff, then
    // runs of 17 (15 of them), the completing 0 code.
    // Nibbles: f f, then (15 15 0) fifteen times: packed low first.
    Bytes table = {1, 0, 'g', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned> nibbles = {15, 15};
    for (int i = 0; i < 15; ++i) nibbles.insert(nibbles.end(), {15, 15, 0});
    for (std::size_t i = 0; i < nibbles.size(); i += 2) {
        unsigned high = i + 1 < nibbles.size() ? nibbles[i + 1] : 0;
        table.push_back(static_cast<std::uint8_t>(nibbles[i] | (high << 4)));
    }
    EXPECT_EQ(d.leading, 256u);
    EXPECT_EQ(Hex(d.dollar), Hex(Cat({Text(first.substr(0, 256)), table})));
    EXPECT_EQ(Hex(c.code), Hex(Bytes{op::Return}));
}

TEST(DollarLines, BlockBeyondItsSixteenBitSizeIsMacroTooLong) {
    // Two hundred lines of many different bytes: most of them escaped, the
    // table grows beyond 65535 bytes, which the header cannot give.
    std::string alphabet;
    for (int c = 0x20; c < 0x7F; ++c) alphabet.push_back(static_cast<char>(c));
    for (int c = 0xA0; c <= 0xFF; ++c) alphabet.push_back(static_cast<char>(c));
    std::string source;
    for (std::size_t i = 0; i < 200; ++i) {
        std::string line;
        for (std::size_t j = 0; j < 255; ++j) line.push_back(alphabet[(i * 7 + j) % alphabet.size()]);
        source += "$ " + line + "\n";
    }
    TempDir dir;
    e2e::RunResult r = CompileBesideStale(dir, source + "proc Main()\nend\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Messages(r.output), std::vector<std::string>{Line(332, 0, 0, "Macro too long")}) << r.output;
    EXPECT_FALSE(dir.Exists("t.mac"));
}

}  // namespace

// The pieces of the side outputs that can be checked on their own: the
// compressed text-line table (against tables written out by hand from its
// rules, and against a decoder of the same rules), the text of the map file,
// the text of the bind-table source, and the code of binary blocks, the
// KeyAssignments offset and the code block the next compilation finds after
// an in-process compilation.
#include "compiler_fixture.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "codegen/code_buffer.h"
#include "decls/definition_log.h"
#include "sideout/bind_table.h"
#include "sideout/config_area.h"
#include "sideout/map_file.h"
#include "symbols/symbols.h"
#include "ui/help_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// The text-line table

// Packs codes two to a byte, the first in the low half; an unpaired last
// code gets a 0 code in the high half.
Bytes Pack(std::initializer_list<unsigned> codes) {
    Bytes out;
    bool high = false;
    for (unsigned c : codes) {
        if (!high) {
            out.push_back(static_cast<std::uint8_t>(c));
        } else {
            out.back() = static_cast<std::uint8_t>(out.back() | (c << 4));
        }
        high = !high;
    }
    return out;
}

// The table head: the line count, then the 14 frequent bytes (the given
// ones, then zeros).
Bytes Head(unsigned lines, std::initializer_list<std::uint8_t> frequent) {
    Bytes out = {static_cast<std::uint8_t>(lines & 0xFF), static_cast<std::uint8_t>(lines >> 8)};
    out.insert(out.end(), frequent.begin(), frequent.end());
    out.resize(2 + 14, 0);
    return out;
}

Bytes Join(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes Table(const std::vector<std::string>& lines) { return quip::BuildTextLineTable(lines).bytes; }

TEST(TextLineTable, TenEqualCharactersAreOneRun) {
    // Length 10 (codes 0, 10), a run (15) of 10 (8) of table entry 0, and
    // the completing 0.
    EXPECT_EQ(Table({"aaaaaaaaaa"}), Join(Head(1, {'a'}), Bytes{0xA0, 0x8F, 0x00}));
}

TEST(TextLineTable, HandDerivedTables) {
    struct Case {
        std::vector<std::string> lines;
        Bytes expected;
    };
    const std::string triples = "000111222333444555666777888999aaabbbcccddd";
    const Case cases[] = {
        // No lines: not even the count.
        {{}, {}},
        // One empty line: its length only.
        {{""}, Join(Head(1, {}), Pack({0, 0}))},
        // b (twice) before a and c (once each, the lower value first). A
        // frequent byte twice is two single codes: a run needs three.
        {{"abb", "c"}, Join(Head(2, {'b', 'a', 'c'}), Pack({0, 3, 1, 0, 0, 0, 1, 2}))},
        // x twice, then the thirteen lowest of the bytes seen once; d is
        // left out and escaped.
        {{"0123456789abcdxx"},
         Join(Head(1, {'x', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c'}),
              Pack({1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 6, 4, 0, 0}))},
        // Fourteen bytes three times each fill the table; z (twice) is not
        // in it, and two of it already make a run of an escaped byte.
        {{triples, "zz"},
         Join(Head(2, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd'}),
              Pack({2, 10, 15, 1, 0, 15, 1, 1, 15, 1, 2, 15, 1, 3, 15, 1, 4, 15, 1, 5, 15, 1, 6, 15, 1, 7,
                    15, 1, 8, 15, 1, 9, 15, 1, 10, 15, 1, 11, 15, 1, 12, 15, 1, 13, 0, 2, 15, 0, 14, 7, 10}))},
        // Twenty equal bytes: a run of 17, then one of 3.
        {{std::string(20, 'a')}, Join(Head(1, {'a'}), Pack({1, 4, 15, 15, 0, 15, 1, 0}))},
    };
    for (const Case& c : cases) EXPECT_EQ(Table(c.lines), c.expected) << (c.lines.empty() ? "" : c.lines[0]);
}

TEST(TextLineTable, LongestLineIsReported) {
    EXPECT_EQ(quip::BuildTextLineTable(std::vector<std::string>{"ab", "abcde", ""}).longest, 5u);
}

// Reads a table back by its rules.
class TableReader {
public:
    explicit TableReader(const Bytes& table) : table_(table) {}

    std::vector<std::string> Lines() {
        std::vector<std::string> lines(table_[0] | (table_[1] << 8));
        for (std::string& line : lines) {
            std::size_t length = Byte();
            while (line.size() < length) {
                unsigned code = Nibble();
                std::size_t times = 1;
                if (code == 15) {
                    times = Nibble() + 2u;
                    code = Nibble();
                }
                char c = static_cast<char>(code == 14 ? Byte() : table_[2 + code]);
                line.append(times, c);
            }
        }
        return lines;
    }

private:
    unsigned Nibble() {
        std::uint8_t b = table_[16 + next_ / 2];
        return (next_++ % 2 == 0) ? (b & 0x0F) : (b >> 4);
    }
    unsigned Byte() {
        unsigned high = Nibble();
        return (high << 4) | Nibble();
    }

    const Bytes& table_;
    std::size_t next_ = 0;
};

TEST(TextLineTable, EveryByteValueAndRunComesBack) {
    std::vector<std::string> lines;
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    lines.push_back(all.substr(0, 255));
    lines.push_back(all.substr(1));
    lines.push_back(std::string(255, '\0'));
    lines.push_back(std::string(18, 'q') + std::string(2, 'r') + "r" + std::string(34, ' ') + "x");
    lines.push_back("");
    for (int i = 1; i < 40; ++i) lines.push_back(std::string(static_cast<std::size_t>(i), static_cast<char>('A' + i % 7)));
    EXPECT_EQ(TableReader(quip::BuildTextLineTable(lines).bytes).Lines(), lines);
}

// ---------------------------------------------------------------------------
// The map file

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string Right(long long value) {
    std::string digits = std::to_string(value);
    return std::string(digits.size() < 8 ? 8 - digits.size() : 0, ' ') + digits;
}

quip::Definition Listed(quip::DefinitionKind kind, std::string name, int code, int stack, bool isPublic = false) {
    return quip::Definition{kind, std::move(name), 0, code, stack, isPublic, true, nullptr};
}

quip::Definition Unlisted(quip::DefinitionKind kind, int size) {
    return quip::Definition{kind, "", 0, size, 0, false, false, nullptr};
}

TEST(MapFile, LinesHeadingAndSummaryByTheirRules) {
    using K = quip::DefinitionKind;
    const std::string name32(32, 'n');
    const std::string name33 = "x" + name32;
    std::string name70;
    for (int i = 0; i < 70; ++i) name70.push_back(static_cast<char>('a' + i % 26));
    const std::vector<quip::Definition> log = {
        Listed(K::Procedure, "Main", 20, 4),
        Unlisted(K::Variable, 8),
        Listed(K::Procedure, "Zed", 1, 0, true),
        Listed(K::Binary, "data.bin", 22, 0),
        Listed(K::Help, name32, 30, 0),
        Listed(K::Data, name33, 0, 0),
        Listed(K::CmdMap, name70, 7, 12),
        Unlisted(K::Procedure, 5),
        Unlisted(K::Publics, 26),
        Listed(K::KeyDef, "unnamed", 10, 0),
    };
    // Label, the public mark, the name filling 32 characters, the two
    // numbers 8 wide. A longer name ends its line, the numbers follow.
    const std::string lines =
        "Proc:     Main                                  20       4\r\n"
        "Proc:    *Zed                                    1       0\r\n" +
        Pad("Binary:   data.bin", 42) + Right(22) + Right(0) + "\r\n" +
        "Help:     " + name32 + Right(30) + Right(0) + "\r\n" +
        "Data:     " + name33 + "\r\n" + std::string(42, ' ') + Right(0) + Right(0) + "\r\n" +
        "CmdMap:   ..." + name70.substr(8) + "\r\n" + std::string(42, ' ') + Right(7) + Right(12) + "\r\n" +
        "KeyDef:   unnamed                               10       0\r\n";
    const std::string heading = "Map file of: /src/t.s\r\n\r\n" + std::string(47, ' ') + "Code   Stack\r\n";
    auto row = [](const std::string& label, long long total) { return label + std::string(35, ' ') + Right(total) + "\r\n"; };
    auto summary = [&](bool internal) {
        std::string s = "\r\n" + std::string(25, ' ') + "*** Summary ***\r\n\r\n" + row("Proc:    ", 26) +
                        row("Binary:  ", 22) + row("Publics: ", 26) + row("KeyDef:  ", 10);
        if (internal) s += row("CmdMap:  ", 7);
        s += row("Menu:    ", 0) + row("Help:    ", 30) + row("Data:    ", 0) + row("Variable:", 8);
        long long total = 26 + 22 + 26 + 10 + (internal ? 7 : 0) + 30 + 8;
        return s + "\r\nTotal" + std::string(43, ' ') + Right(total) + "\r\n";
    };
    EXPECT_EQ(quip::MapFileText("/src/t.s", log, false), heading + lines + summary(false));
    EXPECT_EQ(quip::MapFileText("/src/t.s", log, true), heading + lines + summary(true));
}

TEST(MapFile, TotalsAreShownInFull) {
    const std::vector<quip::Definition> log = {Unlisted(quip::DefinitionKind::Procedure, 40000),
                                               Unlisted(quip::DefinitionKind::Variable, 30000)};
    std::string text = quip::MapFileText("s", log, false);
    EXPECT_NE(text.find("Proc:    " + std::string(35, ' ') + "   40000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total" + std::string(43, ' ') + "   70000\r\n"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// The bind-table source

Bytes Counting(std::size_t count, std::uint8_t first) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}

TEST(BindSource, PiecesLinesAndClosings) {
    // Code: 13 bytes of the base piece, an empty piece, then 12 bytes that
    // end the code. Key area: 10 bytes of the base, 3 of one keydef table.
    Bytes code = Join(Counting(13, 0), Counting(12, 0xA0));
    Bytes keys = Counting(13, 0x40);
    std::vector<quip::BindPiece> publics = {{"Empty", 13}, {"Last", 13}};
    std::vector<quip::BindPiece> keyDefs = {{"Keys", 10}};
    quip::BindSource text = quip::BindSourceText(code, publics, keys, keyDefs);
    const std::string source =
        "#include \"../local.h\"\r\n#include \"bind.h\"\r\n\r\nBindStuff bind_stuff = {\r\n"
        "{\r\n"
        "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, \r\n"
        "  0x0c\r\n"
        "},\r\n"
        "{\r\n"
        "},\r\n"
        "{\r\n"
        "  0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab\r\n"
        "},\r\n"
        "{\r\n"
        "  0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49\r\n"
        "},\r\n"
        "{\r\n"
        "  0x4a, 0x4b, 0x4c\r\n"
        "},\r\n"
        "};\r\n";
    const std::string header =
        "typedef struct {\r\n"
        "    unsigned char BuiltInMacroBase[13];\r\n"
        "    unsigned char Empty[0];\r\n"
        "    unsigned char Last[12];\r\n"
        "    unsigned char KeyDefBase[10];\r\n"
        "    unsigned char Keys[3];\r\n"
        "} BindStuff;\r\n\r\nextern BindStuff bind_stuff;\r\n";
    EXPECT_EQ(text.source, source);
    EXPECT_EQ(text.header, header);
}

TEST(BindSource, FullLineOfTheKeyAreaKeepsItsComma) {
    quip::BindSource text = quip::BindSourceText(Bytes{}, {}, Counting(12, 0), {});
    EXPECT_NE(text.source.find("0x0b, \r\n},\r\n};\r\n"), std::string::npos) << text.source;
    EXPECT_NE(text.header.find("BuiltInMacroBase[0];\r\n    unsigned char KeyDefBase[12];\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// In-process compilations

class SideOutputCompileTest : public quiptest::CompilerTest {
protected:
    int Compile(std::string_view source, std::vector<std::string> extra = {}) {
        WriteFile("t.s", source);
        extra.insert(extra.begin(), {"-q", "-!"});
        extra.push_back("t.s");
        return RunProgram(extra);
    }
    static Bytes Code(int from, int count) {
        Bytes out;
        for (int i = from; i < from + count; ++i) out.push_back(quip::CodeByte(i));
        return out;
    }
    static const quip::Symbol& Sym(std::string_view name) {
        const quip::Symbol* s = quip::g_symbols.global.Find(name);
        EXPECT_NE(s, nullptr) << name;
        static const quip::Symbol none;
        return s != nullptr ? *s : none;
    }
};

// The code block outlives a compilation: the next one in the same process
// (a batch, these tests) must find it as zero as the first did, gaps that
// the code steps over included.
TEST_F(SideOutputCompileTest, CodeBlockIsZeroAgainForTheNextCompilation) {
    ASSERT_EQ(Compile("string gText[200] = \"kept\"\nproc Main()\n  gText = gText + \"x\"\nend\n"), 0);
    ASSERT_GT(quip::g_code.pc, 200);
    quip::AllocateCodeBuffer();
    EXPECT_EQ(quip::g_code.pc, 0);
    const Bytes all = Code(0, quip::kCodeCapacity);
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), quip::kCodeCapacity);
}

TEST_F(SideOutputCompileTest, InlineBinaryBlockIsAlignedAndPlacesItsProcedures) {
    // 64 bytes of string storage: the block starts at 0x40, an aligned
    // start, so a full run of 16 filler bytes comes first; the base is 0x50.
    EXPECT_EQ(Compile("string s[62]\n"
                      "binary\n"
                      "  1 2 3\n"
                      "  proc P()\n"
                      "  0xC3\n"
                      "  integer proc Q(integer a) : 0x10001\n"
                      "  integer v\n"
                      "end\n"),
              2);
    EXPECT_EQ(Code(0x40, 16), Bytes(16, 0x90));
    EXPECT_EQ(Code(0x50, 8), (Bytes{1, 2, 3, 0xC3, 0, 0, 0, 0}));
    EXPECT_EQ(quip::g_code.pc, 0x58);
    const quip::Symbol& p = Sym("P");
    EXPECT_EQ(p.address, 0x53);
    EXPECT_EQ(p.base, 0x50);
    EXPECT_EQ(p.flags & 0x9Au, 0x9Au);
    // The offset after ":" is taken as an unsigned 16-bit number.
    EXPECT_EQ(Sym("Q").address, 0x51);
    EXPECT_EQ(Sym("v").address, 0x54);
    EXPECT_NE(Output().find("'Binary' not supported in the Win32 version."), std::string::npos) << Output();
}

TEST_F(SideOutputCompileTest, BinaryBlockReadsItsFileAtTheBase) {
    WriteFile("code.bin", "\x01\x02\x03\x04\x05");
    EXPECT_EQ(Compile("integer first\n"
                      "binary [\"code.bin\"]\n"
                      "  proc F() : 2\n"
                      "  proc Second() : 0x10004\n"
                      "end\n"
                      "integer after\n"),
              2);
    // first takes 0..3: twelve filler bytes up to the base 0x10.
    EXPECT_EQ(Code(4, 12), Bytes(12, 0x90));
    EXPECT_EQ(Code(0x10, 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Sym("F").address, 0x12);
    EXPECT_EQ(Sym("Second").address, 0x14);
    EXPECT_EQ(Sym("Second").base, 0x10);
    // The code goes on right after the file's bytes.
    EXPECT_EQ(Sym("after").address, 0x15);
}

TEST_F(SideOutputCompileTest, KeyAssignmentsGivesTheStartOfItsLines) {
    EXPECT_EQ(Compile("helpdef Other\n  \"x\"\nend\n"
                      "helpdef keyassignments\n  title = \"Keys\"\n  \"F1 Help\"\nend\n"
                      "proc Main()\nend\n"),
              0);
    // Other: header 10, title length 1, a table of 16 + 2 bytes (28); the
    // KeyAssignments record follows: its header, the title's 5 bytes.
    EXPECT_EQ(Sym("keyassignments").address, 29);
    EXPECT_EQ(quip::GetLittleEndian(quip::g_config.bytes, 50, 4), 29u + 10 + 5);
    // It is used by the configuration area: no note that it is not.
    EXPECT_EQ(Output().find("keyassignments"), std::string::npos) << Output();
}

TEST_F(SideOutputCompileTest, WithoutKeyAssignmentsTheOffsetStaysUndefined) {
    EXPECT_EQ(Compile("proc Main()\nend\n"), 0);
    EXPECT_EQ(quip::GetLittleEndian(quip::g_config.bytes, 50, 4), 0xFFFFFFFFu);
}

}  // namespace

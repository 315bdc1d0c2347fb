// The listing's documented text, and the names a map file gives to
// procedures that nothing calls.
#include <gtest/gtest.h>

#include <string>

#include "macro_builder.h"
#include "output/macro_reader.h"
#include "tools/common/code_map.h"
#include "tools/common/listing.h"
#include "tools/common/map_file.h"

namespace quip::tools {
namespace {

using handmade::Assembler;
using handmade::Bytes;
using handmade::FileParts;

// Compares the text listing of hand-assembled macro files with exact strings, and checks how names
// from a map file reach that listing. FileParts wraps assembled code into a file image, which is
// parsed here, turned into a CodeMap by AnalyzeCode and printed by ListMacroFile, so a change in
// any of these stages shows in the expected text. The map tests parse kMapText, whose size for
// Lonely has to match the code in UncalledProcedure. A failed parse is reported but does not end
// the test.
macro::MacroFile Read(const Bytes& bytes) {
    macro::ReadResult r = macro::ReadMacroFile(bytes);
    EXPECT_TRUE(r.ok) << r.error;
    return r.file;
}

// A global, Main with a loop, a call, an inline string and two built-in
// commands, a public Helper, and data nothing refers to.
Bytes ListedFile() {
    Assembler a;
    a.Integer(5).Label("Main").Emit(Op::FrameSize, 4).Emit(Op::LoadGlobalShort, 0).Emit(Op::StoreLocalShort, -4);
    a.Label("loop").Emit(Op::LoadLocalShort, -4).Jump(Op::JumpIfFalseShort, "end").Emit(Op::Decrement);
    a.Emit(Op::StoreLocalShort, -4).Call("Helper").Jump(Op::JumpShort, "loop");
    // Command 40 is one byte, 28, while 780 is 0x30C and takes two, FA and the low byte 0C, so the
    // listing shows both encodings.
    a.Label("end").Text("say \"hi\"").Command(40).Command(780).Emit(Op::Return);
    a.Label("Helper").Emit(Op::LoadSWord, 300).Emit(Op::Return).Integer(0);
    FileParts p;
    p.code = a.Finish();
    // Integer(5) fills 0000 to 0003, so Main starts at 4. This entry and the addresses in the
    // public table are plain numbers, not labels: code inserted before Helper moves it away from
    // 0x26, and they must be changed by hand.
    p.entries[0] = 4;
    p.publicTable = FileParts::PublicTable({{"++main++", 4, 1}, {"Helper", 0x26, 0}});
    return p.Build();
}

TEST(Listing, TextIsAsDocumented) {
    macro::MacroFile f = Read(ListedFile());
    std::string listing = ListMacroFile(f, AnalyzeCode(f), "t.mac");
    // Short jumps count from their operand byte: D3 09 at 000D leads to 000E + 9 = 0017, and D1 F5
    // at 0015 leads to 0016 - 11 = 000B.
    EXPECT_EQ(listing,
              "listing of t.mac: 142 bytes\n"
              "header\n"
              "  signature   FF FF \"Vrenk\"\n"
              "  version     3080\n"
              "  kind        0 compiled macro\n"
              "  entry Main        0004\n"
              "  entry WhenLoaded  none\n"
              "  entry WhenPurged  none\n"
              "  entry MainMenu    none\n"
              "sections\n"
              "  0 keys     size 0000 offset 00000000\n"
              "  1 publics  size 002E offset 00000000\n"
              "  2 code     size 002E offset 0000002E\n"
              "dollar block: 0 bytes\n"
              "key tables: none\n"
              "publics: 2 records, 46 bytes\n"
              "  0004  main      \"++main++\"\n"
              "  0026  public    \"Helper\"\n"
              "code: 46 bytes\n"
              "G0000:\n"
              "0000  05 00 00 00              DATA  ....\n"
              "\n"
              "Main:\n"
              "0004  96 04 00           FRAMESIZE 4\n"
              "0007  AD 00              LOADGLOBALS G0000\n"
              "0009  B4 FC              STORELOCALS fp-4\n"
              "L000B:\n"
              "000B  AB FC              LOADLOCALS fp-4\n"
              "000D  D3 09              JUMPFALSES L0017\n"
              "000F  D7                 DEC\n"
              "0010  B4 FC              STORELOCALS fp-4\n"
              "0012  99 26 00           CALL Helper\n"
              "0015  D1 F5              JUMPS L000B\n"
              "L0017:\n"
              "0017  BA 08 00 73 61 ..  LDSTRING \"say \\\"hi\\\"\"\n"
              "0022  28                 COMMAND 40 AddLine\n"
              "0023  FA 0C              COMMAND 780 Str\n"
              "0025  97                 RETURN\n"
              "\n"
              "Helper:\n"
              "0026  A7 2C 01           LDLITINT 300\n"
              "0029  97                 RETURN\n"
              "002A  00 00 00 00              DATA  ....\n");
}

// Main, a global nothing reads, and a procedure nothing calls.
Bytes UncalledProcedure() {
    FileParts p;
    // Main takes 0000 and 0001, the integer 0002 to 0005, and the uncalled procedure the five
    // bytes 0006 to 000A, the code size kMapText gives for Lonely.
    p.code = Assembler().Emit(Op::LoadOne).Emit(Op::Return).Integer(9).Emit(Op::LoadSByte, 5).Emit(Op::StoreGlobalShort, 2)
                 .Emit(Op::Return).Finish();
    p.entries[0] = 0;
    p.publicTable = FileParts::PublicTable({{"++main++", 0, 1}});
    return p.Build();
}

// Map lines: the label, a blank or "*" for public, the name padded to 32,
// the code size and the stack size in 8 characters each; then the summary.
constexpr const char* kMapText =
    "Map file of: t.s\r\n\r\n"
    "                                               Code   Stack\r\n"
    "Proc:    *Main                                   2       0\r\n"
    "Proc:     Lonely                                 5       4\r\n"
    "Proc:     ...cdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghij      12       0\r\n"
    "\r\n                         *** Summary ***\r\n\r\n"
    "Proc:                                         19\r\n";

// The summary's own "Proc:" line with the total 19 must not become a fourth entry. The third name
// has 63 characters and overruns the padding to 32, so sizes cannot be read at fixed columns.
TEST(MapFile, ReadsDefinitionLinesUpToTheSummary) {
    MapFile map;
    std::string error;
    ASSERT_TRUE(ParseMapFile(kMapText, map, error)) << error;
    ASSERT_EQ(map.entries.size(), 3u);
    EXPECT_EQ(map.entries[0].name, "Main");
    EXPECT_TRUE(map.entries[0].isPublic);
    EXPECT_EQ(map.entries[0].kind, 2u);
    EXPECT_EQ(map.entries[1].name, "Lonely");
    EXPECT_EQ(map.entries[1].codeSize, 5);
    EXPECT_EQ(map.entries[1].stackSize, 4);
    EXPECT_EQ(map.entries[2].name, "...cdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghij");
    // A word stands where a size belongs, so parsing fails; the message counts lines from 1 and
    // quotes the line without its line break.
    EXPECT_FALSE(ParseMapFile("Proc:     Broken   x\r\n", map, error));
    EXPECT_EQ(error, "map file line 1 is no definition line: Proc:     Broken   x");
}

TEST(MapFile, NamesAndFindsProceduresNothingCalls) {
    macro::MacroFile f = Read(UncalledProcedure());
    std::string plain = ListMacroFile(f, AnalyzeCode(f), "t.mac");
    EXPECT_EQ(plain.find("Lonely"), std::string::npos);
    EXPECT_NE(plain.find("0002  09 00 00 00 A6 05 B6 02  DATA"), std::string::npos) << plain;

    MapFile map;
    std::string error;
    ASSERT_TRUE(ParseMapFile(kMapText, map, error)) << error;
    CodeMap code = AnalyzeCode(f, &map);
    // Offset 6 follows the integer's four bytes. ASSERT stops the test here, since a null result
    // would be dereferenced next.
    ASSERT_NE(code.ProcedureAt(6), nullptr);
    EXPECT_EQ(code.ProcedureAt(6)->name, "Lonely");
    std::string named = ListMacroFile(f, code, "t.mac");
    // The leading line break pins the label to the start of a line.
    EXPECT_NE(named.find("\nLonely:\n0006  A6 05              LDLITBYTE 5\n0008  B6 02              STOREGLOBALS G0002\n"),
              std::string::npos)
        << named;
}

}  // namespace
}  // namespace quip::tools

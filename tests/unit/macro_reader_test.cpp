// Reading compiled macro files: every field of a hand-built file, the
// interface variant, clear errors for bytes that are no compiled file, and
// no crash on any prefix of a file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "macro_builder.h"
#include "output/macro_reader.h"
#include "tools/common/code_map.h"
#include "tools/common/listing.h"
#include "tools/common/verify.h"

namespace quip::macro {
namespace {

using handmade::Bytes;
using handmade::FileParts;
using handmade::PutU16;
using handmade::PutU32;

// A key-table area of two tables: the main table binds key 0x0141 to the
// command 40 and begins two-key sequences with 0x0142, whose nested list
// "Ctrl K" binds 0x0044 to the code at offset 0; the keydef table is empty.
Bytes TwoKeyTables() {
    Bytes area;
    PutU16(area, 2);  // tables
    PutU16(area, 4 + 15 + 16);  // main table: header, top list, nested list
    PutU16(area, 0);
    area.push_back(0);  // top list: no name
    PutU16(area, 2);
    PutU16(area, 0x0141);
    PutU16(area, 0x0142);
    PutU32(area, 40);
    PutU32(area, 0x80000000 + 15);  // the nested list, 15 bytes after the top list's start
    area.push_back(7);
    for (char c : std::string("Ctrl K")) area.push_back(static_cast<std::uint8_t>(c));
    area.push_back(0);
    PutU16(area, 1);
    PutU16(area, 0x0044);
    PutU32(area, 256 + 0);
    PutU16(area, 0x8008);  // an empty keydef table
    PutU16(area, 0);
    PutU32(area, 0);
    return area;
}

// Debugger information: the header's first nine bytes, the kind 4, forty
// zeros, then one record.
Bytes DebugInfo() {
    Bytes out = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 4};
    out.insert(out.end(), 40, 0);
    out.push_back(3);
    out.insert(out.end(), {'a', 'b', 'c'});
    return out;
}

FileParts FullFile() {
    FileParts p;
    p.code = {165, 151};  // LOAD1, RETURN
    p.entries[0] = 0;
    p.leadingText = "Hello";
    p.textLineTable = {1, 2, 3};
    p.keyArea = TwoKeyTables();
    p.publicTable = FileParts::PublicTable({{"++main++", 0, 1}, {"Other", 0, 0}});
    p.trailing = DebugInfo();
    return p;
}

TEST(MacroReader, ReadsEveryPartOfAnOrdinaryFile) {
    Bytes bytes = FullFile().Build();
    ReadResult r = ReadMacroFile(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const MacroFile& f = r.file;
    EXPECT_FALSE(f.interface);
    EXPECT_EQ(f.version, 0x3080);
    EXPECT_EQ(f.entries[0], 0u);
    EXPECT_EQ(f.entries[3], 0xFFFFFFFFu);
    EXPECT_EQ(std::string(f.leadingText.begin(), f.leadingText.end()), "Hello");
    EXPECT_EQ(f.textLineTable, (Bytes{1, 2, 3}));
    EXPECT_EQ(f.sections[0].size, 45);
    EXPECT_EQ(f.sections[1].offset, 45);
    EXPECT_EQ(f.code, (Bytes{165, 151}));
    EXPECT_EQ(f.codeFileOffset, 50 + 8 + 45 + f.publicTable.size());
    EXPECT_EQ(f.trailing, DebugInfo());

    ASSERT_EQ(f.publics.size(), 2u);
    EXPECT_EQ(f.publicTotal, f.publicTable.size());
    EXPECT_EQ(f.publics[0].name, "++main++");
    EXPECT_EQ(f.publics[0].kind, 1);
    EXPECT_EQ(f.publics[1].name, "Other");
    EXPECT_EQ(f.publics[1].recordLength, 5 + 12);

    ASSERT_EQ(f.keyTables.size(), 2u);
    const KeyTable& main = f.keyTables[0];
    EXPECT_FALSE(main.IsKeyDef());
    EXPECT_EQ(main.Size(), 35u);
    ASSERT_EQ(main.lists.size(), 2u);
    EXPECT_EQ(main.lists[0].keys, (std::vector<std::uint16_t>{0x0141, 0x0142}));
    EXPECT_EQ(main.lists[0].values, (std::vector<std::uint32_t>{40, 0x8000000F}));
    EXPECT_EQ(main.lists[1].name, "Ctrl K");
    EXPECT_EQ(main.lists[1].at, 15u);
    EXPECT_EQ(main.lists[1].values, (std::vector<std::uint32_t>{256}));
    EXPECT_TRUE(f.keyTables[1].IsKeyDef());
    EXPECT_TRUE(f.keyTables[1].lists[0].keys.empty());

    tools::VerifyResult v = tools::VerifyMacroFile(bytes);
    EXPECT_TRUE(v.ok) << v.message;
}

// The interface variant opens with the configuration area; it has no public
// table, its section offsets are unsigned and its dollar block is what the
// sections leave.
TEST(MacroReader, ReadsAnInterfaceFile) {
    Bytes bytes = handmade::BuildInterfaceFile({165, 151}, {}, 4, "$line");
    ReadResult r = ReadMacroFile(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.file.interface);
    EXPECT_EQ(r.file.head.size(), 3997u);
    EXPECT_EQ(r.file.sections[2].offset, 4);
    EXPECT_EQ(std::string(r.file.leadingText.begin(), r.file.leadingText.end()), "$line");
    EXPECT_EQ(r.file.code, (Bytes{165, 151}));
    EXPECT_TRUE(r.file.publics.empty());
    tools::VerifyResult v = tools::VerifyMacroFile(bytes);
    EXPECT_TRUE(v.ok) << v.message;
    std::string listing = tools::ListMacroFile(r.file, tools::AnalyzeCode(r.file), "t.mac");
    EXPECT_NE(listing.find("  3 reserved size 0000 offset 00000000\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("configuration area\n  KeyAssignments  none\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  settings block: 3668 bytes\n    0149  00 00"), std::string::npos) << listing;
}

struct Damage {
    const char* name;
    void (*apply)(Bytes&);
    const char* error;
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

// Offsets into FullFile(): header 50, dollar block 8, key area 45 (from 58),
// public table 45 (from 103), code 2 (from 148), debugger information 54.
const Damage kDamages[] = {
    {"Short", [](Bytes& b) { b.resize(49); }, "file too short for a compiled macro header (49 of 50 bytes)"},
    {"Signature", [](Bytes& b) { b[3] = 'X'; }, "no compiled macro file: the signature 0xFF 0xFF \"Vrenk\" is missing"},
    {"Version", [](Bytes& b) { b[7] = 0x81; }, "unknown version 12417 (expected 12416)"},
    {"Kind", [](Bytes& b) { b[9] = 3; }, "unknown kind byte 3 (0: compiled macro, 1: compiled interface)"},
    {"LeadingText", [](Bytes& b) { b[46] = 9; }, "leading text length 9 exceeds the dollar block size 8"},
    {"CodeSize", [](Bytes& b) { b[38] = 200; },
     "code section (200 bytes at file offset 148) runs past the end of the file (204 bytes)"},
    {"KeyTableSize", [](Bytes& b) { b[58 + 2] = 60; }, "key table 0 has size 60, which does not fit the key-table area"},
    {"NestedList", [](Bytes& b) { b[58 + 6 + 11] = 200; }, "key table 0: nested list at +200 starts past the end of its table"},
    {"PublicCount", [](Bytes& b) { b[103 + 2] = 3; }, "public record 2 runs past the end of the public table"},
};

class MacroReaderDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(MacroReaderDamage, NamesWhatDoesNotFit) {
    Bytes bytes = FullFile().Build();
    ASSERT_EQ(bytes.size(), 204u);
    GetParam().apply(bytes);
    ReadResult r = ReadMacroFile(bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(MacroReader, MacroReaderDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& d) { return d.param.name; });

// Every prefix of a file reads as a file or as an error, and what reads is
// verified and listed without a fault of the tools themselves.
TEST(MacroReader, EveryPrefixReadsOrFailsCleanly) {
    Bytes bytes = FullFile().Build();
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ReadResult r = ReadMacroFile(prefix);
        EXPECT_TRUE(r.ok || !r.error.empty()) << n;
        tools::VerifyResult v = tools::VerifyMacroFile(prefix);
        // Sound: the whole file, the file without its debugger information,
        // and with only the debugger information's header.
        std::size_t withoutDebug = bytes.size() - DebugInfo().size();
        bool sound = n == bytes.size() || n == withoutDebug || n == withoutDebug + 50;
        EXPECT_EQ(v.ok, sound) << n << ": " << v.message;
        if (r.ok) {
            EXPECT_FALSE(tools::ListMacroFile(r.file, tools::AnalyzeCode(r.file), "t.mac").empty());
        }
    }
}

}  // namespace
}  // namespace quip::macro

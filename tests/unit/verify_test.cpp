// The verifier: a sound file passes, and each kind of fault in the code or
// in the file's structure is named by the first message.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "macro_builder.h"
#include "tools/common/verify.h"

namespace quip::tools {
namespace {

using handmade::Assembler;
using handmade::Bytes;
using handmade::FileParts;
using handmade::PutU16;
using handmade::PutU32;

// A file whose Main starts at `main` in `code`.
Bytes FileOf(const Bytes& code, std::uint32_t main = 0) {
    // Only the code and the entry point vary here; the remaining parts keep the defaults of
    // FileParts.
    FileParts p;
    p.code = code;
    // The entry and the ++main++ record must give the same position, since the verifier reports a
    // disagreement between them as a fault of its own.
    p.entries[0] = main;
    p.publicTable = FileParts::PublicTable({{"++main++", static_cast<std::uint16_t>(main), 1}});
    return p.Build();
}

// A global, a procedure with a parameter and a local, and a Main that calls
// it and loops.
Assembler SoundProgram() {
    // The integer 7 takes the start of the code, so Main does not begin at 0 and callers must ask
    // for its label. Twice shows the valid frame offsets: its 4 bytes of locals start at -4 and
    // its 4 bytes of parameters at 12. The fault cases step just outside such ranges with -8 and
    // 16, or hit offset 8 between them.
    Assembler a;
    a
        .Integer(7)
        .Label("Twice")
        .Emit(Op::ParamBytes, 4)
        .Emit(Op::FrameSize, 4)
        .Emit(Op::LoadLocalShort, 12)
        .Emit(Op::StoreLocalShort, -4)
        .Emit(Op::Push)
        .Emit(Op::LoadLocalShort, -4)
        .Emit(Op::Add)
        .Emit(Op::Return)
        .Label("Main")
        .Emit(Op::LoadGlobalShort, 0)
        .Emit(Op::Push)
        .Call("Twice")
        .Label("loop")
        .Emit(Op::Decrement)
        .Emit(Op::StoreGlobalShort, 0)
        .Jump(Op::JumpIfTrueShort, "loop")
        .Emit(Op::Return);
    // Returned as an Assembler and not as bytes, because the caller needs the position of Main as
    // well as the finished code.
    return a;
}

TEST(Verify, ASoundFilePasses) {
    Assembler a = SoundProgram();
    Bytes code = a.Finish();
    VerifyResult r = VerifyMacroFile(FileOf(code, static_cast<std::uint32_t>(a.At("Main"))));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.empty());
}

struct CodeFault {
    const char* name;
    // A function, so the bytes are assembled when the case runs and not while the table is being
    // initialised.
    std::function<Bytes()> code;
    const char* message;
};

// GoogleTest finds this overload through the namespace of the type and prints the case name where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const CodeFault& c, std::ostream* out) { *out << c.name; }

// Messages give positions in hex. Raw jumps count from their operand byte: in the first case
// LoadSWord fills 0 to 2, the jump is at 3 and its operand at 4, and 0xFD is -3, so the target is
// 1, inside LoadSWord. In the second the operand is at 2 and 0xFE is -2, giving 0, the Return
// before Main. A call to 1 likewise lands in the call's own operand, so the procedure assumed
// there, P0001, overlaps Main.
const CodeFault kCodeFaults[] = {
    {"JumpIntoAnInstruction", [] { return Assembler().Emit(Op::LoadSWord, 5).Raw({209, 0xFD}).Emit(Op::Return).Finish(); },
     "code 0003: jump to 0001 does not land on an instruction"},
    {"JumpOutOfItsProcedure", [] { return Assembler().Emit(Op::Return).Label("Main").Raw({209, 0xFE}).Emit(Op::Return).Finish(); },
     "code 0001: jump to 0000 leaves procedure Main"},
    {"NoReturn", [] { return Assembler().Emit(Op::LoadOne).Emit(Op::Push).Finish(); },
     "code 0000: procedure Main does not end: no RETURN before the end of the code"},
    {"UndefinedOpcode", [] { return Bytes{148, 151}; }, "code 0000: procedure Main: undefined opcode 0x94"},
    {"TruncatedOperand", [] { return Bytes{167, 5}; },
     "code 0000: procedure Main: instruction runs past the end of the code 0xA7"},
    {"CommandBeyondTheLast", [] { return Bytes{252, 200, 151}; },
     "code 0000: procedure Main: built-in command number beyond the last command 0xFC"},
    {"CallOutsideTheCode", [] { return Assembler().Emit(Op::Call, 0x100).Emit(Op::Return).Finish(); },
     "code 0000: call target 0100 lies outside the code (4 bytes)"},
    {"CallIntoAnotherProcedure", [] { return Assembler().Emit(Op::Call, 1).Emit(Op::Return).Finish(); },
     "code 0001: procedure P0001 runs into the code of Main"},
    {"GlobalOutsideTheCode", [] { return Assembler().Emit(Op::LoadGlobal, 0x200).Emit(Op::Return).Finish(); },
     "code 0000: global integer 0200 lies outside the code"},
    {"GlobalInsideTheCode",
     [] { return Assembler().Emit(Op::LoadGlobalShort, 0).Emit(Op::LoadOne).Emit(Op::LoadOne).Emit(Op::Return).Finish(); },
     "code 0000: global 0000 lies inside the code of Main"},
    {"LocalBelowTheFrame", [] { return Assembler().Emit(Op::FrameSize, 4).Emit(Op::LoadLocalShort, -8).Emit(Op::Return).Finish(); },
     "code 0003: frame offset -8 lies outside the frame of Main (4 bytes of locals, 0 of parameters)"},
    {"ParameterBeyondTheFrame",
     [] { return Assembler().Emit(Op::ParamBytes, 4).Emit(Op::LoadLocalShort, 16).Emit(Op::Return).Finish(); },
     "code 0003: frame offset 16 lies outside the frame of Main (0 bytes of locals, 4 of parameters)"},
    {"LinkWordOfTheFrame", [] { return Assembler().Emit(Op::LoadLocalShort, 8).Emit(Op::Return).Finish(); },
     "code 0000: frame offset 8 lies outside the frame of Main (0 bytes of locals, 0 of parameters)"},
    {"TemporaryBeyondTheFrame",
     [] { return Assembler().Emit(Op::FrameSize, 10).Emit(Op::TempResult, -10, 32).Emit(Op::Return).Finish(); },
     "code 0003: frame offset -10 lies outside the frame of Main (10 bytes of locals, 0 of parameters)"},
    {"ParamBytesLate", [] { return Assembler().Emit(Op::LoadOne).Emit(Op::ParamBytes, 4).Emit(Op::Return).Finish(); },
     "code 0001: PARAMBYTES does not open its procedure"},
    {"RepeatOfNoCommand", [] { return Assembler().Label("x").Emit(Op::LoadOne).Jump(Op::RepeatCommand, "x").Emit(Op::Return).Finish(); },
     "code 0001: REPEATCMD at 0001 does not repeat a built-in command"},
};

class VerifyCode : public ::testing::TestWithParam<CodeFault> {};

TEST_P(VerifyCode, NamesTheFirstFault) {
    Bytes code = GetParam().code();
    // This case puts a one-byte procedure before Main, so Main starts at 1; the others start at 0.
    // The std::string makes the comparison one of text and not of pointers.
    std::uint32_t main = GetParam().name == std::string("JumpOutOfItsProcedure") ? 1 : 0;
    VerifyResult r = VerifyMacroFile(FileOf(code, main));
    EXPECT_FALSE(r.ok);
    // The whole text is compared, so a change in wording, position or the order in which the
    // verifier checks things shows up here.
    EXPECT_EQ(r.message, GetParam().message);
}

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Verify, VerifyCode, ::testing::ValuesIn(kCodeFaults),
                         [](const ::testing::TestParamInfo<CodeFault>& c) { return c.param.name; });

struct StructureFault {
    const char* name;
    // Yields a complete file, unlike CodeFault, whose code still has to be wrapped by FileOf.
    std::function<Bytes()> file;
    const char* message;
};

void PrintTo(const StructureFault& c, std::ostream* out) { *out << c.name; }

// Works on its own copy and changes one byte, which must exist. Fields are stored low byte first,
// so value 30 at 50 makes the table size read 30 instead of 26, while value 1 at 36, the third
// byte of the field at 34, adds 65536.
Bytes Patched(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

Bytes WithParts(const std::function<void(FileParts&)>& change) {
    FileParts p;
    p.code = {165, 151};
    p.entries[0] = 0;
    p.publicTable = FileParts::PublicTable({{"++main++", 0, 1}});
    // Runs on a valid two-byte program before Build, so a case states just what differs from a
    // sound file.
    change(p);
    return p.Build();
}

// The public record "Run" with one byte more than its name needs.
Bytes RecordWithASpareByte() {
    Bytes table;
    PutU16(table, 4 + 2 + 16);
    PutU16(table, 1);
    // The length counts what follows it: 12 fixed bytes, 3 for the name and 1 spare, 16 in all.
    // With the three leading words the table comes to 22 bytes, the size written first, so the
    // record length is the one field at odds with the name.
    PutU16(table, 3 + 12 + 1);
    PutU16(table, 0);
    table.push_back(0);
    table.insert(table.end(), 8, 0);
    table.push_back(3);
    table.insert(table.end(), {'R', 'u', 'n', 0});
    return table;
}

Bytes KeyAreaBinding(std::uint32_t value) {
    Bytes area;
    PutU16(area, 1);
    // Counts from this word to the end: two words make 4, then 1, 2, 2 and 4 bytes, 13 in all; the
    // leading word is not included.
    PutU16(area, 4 + 1 + 2 + 2 + 4);
    PutU16(area, 0);
    area.push_back(0);
    PutU16(area, 1);
    PutU16(area, 0x0141);
    // Values from 256 up mean code position plus 256. The cases use 200, which is neither a
    // command nor code, and 258, which is position 2, just past the two bytes of code.
    PutU32(area, value);
    return area;
}

// File offsets of FileOf({165, 151}): the code section's offset field is
// at 40, the public section's at 34, the public table starts at 50.
const StructureFault kStructureFaults[] = {
    {"SectionOffset", [] { return Patched(FileOf({165, 151}), 40, 0); }, "section 2 (code) has offset 0, expected 26"},
    {"OffsetNotWidened", [] { return Patched(FileOf({165, 151}), 36, 1); },
     "section 1 (publics) offset field 65536 is not the widened offset"},
    {"PublicSizeField", [] { return Patched(FileOf({165, 151}), 50, 30); },
     "the public table's size field 30 disagrees with its section size 26"},
    {"PublicRecordLength", [] { return WithParts([](FileParts& p) { p.publicTable = RecordWithASpareByte(); }); },
     "public record 0 (Run) has a length field that disagrees with its name"},
    {"MainRecord", [] { return WithParts([](FileParts& p) { p.publicTable = FileParts::PublicTable({{"++main++", 1, 1}}); }); },
     "public record 0 (++main++) disagrees with the header's Main entry"},
    {"BytesAfterTheCode", [] { return WithParts([](FileParts& p) { p.trailing = {0}; }); },
     "1 bytes after the code are no debugger information"},
    {"DebugRecordCut", [] {
         return WithParts([](FileParts& p) {
             p.trailing = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 4};
             // Pads the header with zeros to 50 bytes, so that the record appended next is the
             // first thing after it.
             p.trailing.resize(50, 0);
             // The length byte promises five characters and two follow, so the record is cut off
             // by the end of the file.
             p.trailing.insert(p.trailing.end(), {5, 'a', 'b'});
         });
     },
     "the last debugger information record runs past the end of the file"},
    {"KeyBindingValue", [] { return WithParts([](FileParts& p) { p.keyArea = KeyAreaBinding(200); }); },
     "key table 0: key binding value 200 is neither a built-in command nor code"},
    {"KeyBindingCode", [] { return WithParts([](FileParts& p) { p.keyArea = KeyAreaBinding(256 + 2); }); },
     "key table 0: a key binding lies outside the code"},
    {"EmptyMainTableWritten", [] { return WithParts([](FileParts& p) { p.keyArea = {1, 0, 8, 0, 0, 0, 0, 0, 0, 0}; }); },
     "the key-table section holds only an empty main table, which is written as no section"},
    {"EntryOutsideTheCode", [] {
         return WithParts([](FileParts& p) {
             // Entry and public record move together, so they still agree and the range of the
             // entry is the fault left to find.
             p.entries[0] = 0x64;
             p.publicTable = FileParts::PublicTable({{"++main++", 0x64, 1}});
         });
     },
     "code 0000: the Main entry 0064 lies outside the code (2 bytes)"},
};

class VerifyStructure : public ::testing::TestWithParam<StructureFault> {};

TEST_P(VerifyStructure, NamesTheFault) {
    VerifyResult r = VerifyMacroFile(GetParam().file());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Verify, VerifyStructure, ::testing::ValuesIn(kStructureFaults),
                         [](const ::testing::TestParamInfo<StructureFault>& c) { return c.param.name; });

// Sections that start at 0x8000 or later have their offsets widened with the
// sign in the header; such a file is sound, and its code is found.
TEST(Verify, SignWidenedOffsetsAreSound) {
    std::vector<handmade::PublicEntry> publics = {{"++main++", 0, 1}};
    // Each record takes 14 bytes plus its name of 241 to 243 characters. With the 26 bytes for the
    // header and ++main++, the table comes to 35896 bytes, or 0x8C38, which puts the code offset
    // above 0x8000 yet within 16 bits. The appended number keeps names apart when the letters
    // repeat after 26.
    for (int i = 0; i < 140; ++i) publics.push_back({std::string(240, static_cast<char>('A' + i % 26)) + std::to_string(i), 0, 0});
    Bytes file = WithParts([&](FileParts& p) { p.publicTable = FileParts::PublicTable(publics); });
    VerifyResult r = VerifyMacroFile(file);
    EXPECT_TRUE(r.ok) << r.message;
    // The highest byte of the four-byte code offset at 40: 0x8C38 widened with its sign is
    // 0xFFFF8C38, whereas widening with zeros would leave 0 here.
    EXPECT_EQ(file[40 + 3], 0xFF) << "the code offset is widened with its sign";
}

}  // namespace
}  // namespace quip::tools

// Command maps: their options and entries compiled where the block stands,
// the record that follows them (count, seven option slots, opcode bytes,
// actions), the map's symbol pointing to that record, the map-file line, and
// the failures, which leave no compiled file.
//
// Command numbers used here: Right 2 and AddLine 40 (one-byte commands),
// GetDrive 260 (a two-byte one) and Addr (no code of its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "command_numbers.h"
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
using e2e::TempDir;
using quiptest::Cat;
namespace op = quiptest::op;

using quiptest::cmd::kAddLine;
using quiptest::cmd::kRight;
constexpr unsigned kNotGiven = 0xFFFF;
constexpr unsigned kCodeBias = 256;  // an action that is code: its offset + 256

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

Bytes Word(unsigned v) {
    Bytes out;
    e2e::PutU16(out, v);
    return out;
}

// The option slots in record order.
struct Slots {
    unsigned defaultAction = kNotGiven;
    unsigned prologue = kNotGiven;
    unsigned epilogue = kNotGiven;
    unsigned startup = kNotGiven;
    unsigned cleanup = kNotGiven;
    unsigned flags = 0;
    unsigned keydef = kNotGiven;
};

struct EntryBytes {
    std::uint8_t opcode;
    unsigned action;
};

// The record: entry count, the seven slots, the opcode bytes, the actions.
Bytes Record(const Slots& s, const std::vector<EntryBytes>& entries) {
    Bytes out = Word(static_cast<unsigned>(entries.size()));
    for (unsigned slot : {s.defaultAction, s.prologue, s.epilogue, s.startup, s.cleanup, s.flags, s.keydef}) {
        out = Cat({out, Word(slot)});
    }
    for (const EntryBytes& e : entries) out.push_back(e.opcode);
    for (const EntryBytes& e : entries) out = Cat({out, Word(e.action)});
    return out;
}

void ExpectVerified(const TempDir& dir) {
    if (!e2e::HasTool("QUIPDIS")) return;
    e2e::RunResult v = e2e::RunTool(dir, "QUIPDIS", {"--verify", "t.mac"});
    EXPECT_EQ(v.exitCode, 0) << v.errors;
}

// ---------------------------------------------------------------------------
// Records

TEST(CommandMap, OptionsEntriesAndRecords) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "proc Helper()\n"
                         "  Right()\n"
                         "end\n"
                         "cmdmap Editing\n"
                         "  FLAGS = 3\n"
                         "  prologue = Helper()\n"
                         "  Cleanup = AddLine()\n"
                         "  [Right]\n"
                         "  [AddLine] Helper()\n"
                         "end Editing\n"
                         "cmdmap Second\n"
                         "  [Right] AddLine()\n"
                         "  [AddLine] Right() Right()\n"
                         "end\n"
                         "proc Main()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // Helper at 0. Editing: the prologue's call at 2 and the cleanup's bare
    // command at 6, each ending in a return; the empty entry keeps its lone
    // return at 8 (the command then does nothing); the entry that only calls
    // Helper becomes Helper's offset + 256 and leaves no code. Its record at 9.
    Bytes helper = {kRight, op::Return};
    Bytes editingCode = {op::Call, 0, 0, op::Return, kAddLine, op::Return, op::Return};
    Slots editingSlots;
    editingSlots.prologue = 2;
    editingSlots.cleanup = 6;
    editingSlots.flags = 3;
    Bytes editing = Record(editingSlots, {{kRight, 8 + kCodeBias}, {kAddLine, 0 + kCodeBias}});
    // Second, at 31: a bare command becomes its opcode; the two commands
    // stay as code at 31. No options: a record of 22 bytes at 34.
    Bytes secondCode = {kRight, kRight, op::Return};
    Bytes second = Record(Slots{}, {{kRight, kAddLine}, {kAddLine, 31 + kCodeBias}});
    ASSERT_EQ(second.size(), 22u);
    EXPECT_EQ(Hex(c.code), Hex(Cat({helper, editingCode, editing, secondCode, second, {op::Return}})));
    EXPECT_EQ(c.entry[0], 56u);
    ExpectVerified(dir);
}

TEST(CommandMap, OptionSlots) {
    struct Case {
        std::string options;
        Bytes code;   // the options' code, from offset 0
        Slots slots;  // the record behind it
    };
    Slots negative;
    negative.flags = 0xFFFE;
    Slots expression;
    expression.flags = 0x8001;
    Slots byDefault;
    byDefault.defaultAction = 0;
    Slots twoHooks;
    twoHooks.startup = 2;
    twoHooks.epilogue = 0;
    const Case cases[] = {
        {"", {}, Slots{}},
        {"flags = -2\n", {}, negative},
        {"Flags = 0x8000 + 1\n", {}, expression},
        {"DEFAULT = AddLine()\n", {kAddLine, op::Return}, byDefault},
        // The slots follow the option words, not the order they are written in.
        {"epilogue = Right()\nstartup = AddLine()\n", {kRight, op::Return, kAddLine, op::Return}, twoHooks},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, "cmdmap M\n" + k.options + "end\nproc Main()\nend\n");
        ASSERT_EQ(c.exitCode, 0) << k.options << c.output;
        Bytes expected = Cat({k.code, Record(k.slots, {}), {op::Return}});
        EXPECT_EQ(Hex(c.code), Hex(expected)) << k.options;
    }
}

TEST(CommandMap, TheSymbolNamesTheRecord) {
    // In internal mode a procedure takes a cmdmap: the map's name passes the
    // record's offset, also from inside the map's own entries.
    TempDir dir;
    Compiled c = Compile(dir,
                         "proc UseMap(cmdmap m)\n"
                         "end\n"
                         "cmdmap Editing\n"
                         "  [Right] UseMap(Editing)\n"
                         "end\n"
                         "proc Main()\n"
                         "  UseMap(Editing)\n"
                         "end\n",
                         {"-i"});
    ASSERT_EQ(c.exitCode, 0) << c.output;
    Bytes useMap = {op::ParamBytes, 4, 0, op::Return};
    Bytes passMap = {op::LoadSWord, 12, 0, op::Push, op::Call, 0, 0};
    Bytes entry = Cat({passMap, {op::Return}});
    Bytes record = Record(Slots{}, {{kRight, 4 + kCodeBias}});
    EXPECT_EQ(Hex(c.code), Hex(Cat({useMap, entry, record, passMap, {op::Return}})));
    EXPECT_EQ(c.entry[0], 31u);
    ExpectVerified(dir);
}

TEST(CommandMap, ACallOfALaterProcedureStaysCode) {
    // The call's target is not known yet: the entry keeps its code, and the
    // call lands on the procedure when it is compiled.
    TempDir dir;
    Compiled c = Compile(dir,
                         "forward proc Later()\n"
                         "cmdmap M\n"
                         "  [Right] Later()\n"
                         "end\n"
                         "proc Later()\n"
                         "end\n"
                         "proc Main()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    Bytes entry = {op::Call, 23, 0, op::Return};
    Bytes record = Record(Slots{}, {{kRight, 0 + kCodeBias}});
    EXPECT_EQ(Hex(c.code), Hex(Cat({entry, record, {op::Return}, {op::Return}})));
    ExpectVerified(dir);
}

TEST(CommandMap, CodeThatNeedsAFrameKeepsIt) {
    // A string procedure's result needs a temporary of 255 characters in
    // the frame (257 bytes), in an option as in an entry.
    TempDir dir;
    Compiled c = Compile(dir,
                         "string proc Name()\n"
                         "  return (\"x\")\n"
                         "end\n"
                         "cmdmap M\n"
                         "  startup = Name()\n"
                         "  [Right] Name()\n"
                         "end\n"
                         "proc Main()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    Bytes name = {op::InlineString, 1, 0, 'x', op::Return};
    Bytes call = {op::FrameSize, 0x01, 0x01, op::AddrLocal, 0xFF, 0xFE, op::Push, op::Call, 0, 0,
                  op::StrCopy, 0xFF, op::Return};
    Slots slots;
    slots.startup = 5;
    Bytes record = Record(slots, {{kRight, 18 + kCodeBias}});
    EXPECT_EQ(Hex(c.code), Hex(Cat({name, call, call, record, {op::Return}})));
    ExpectVerified(dir);
}

// ---------------------------------------------------------------------------
// Side outputs

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(CommandMap, MapFileLine) {
    // The line covers the map's code and record; its stack column is the
    // largest frame its code needs. Internal mode lists the summary row.
    TempDir dir;
    dir.Write("t.s",
              "string proc Name()\n"
              "  return (\"x\")\n"
              "end\n"
              "cmdmap Editing\n"
              "  [Right] Name()\n"
              "  [AddLine] AddLine()\n"
              "end\n"
              "proc Main()\n"
              "end\n");
    ASSERT_EQ(e2e::RunQuip(dir, {"-q", "-!", "-i", "-m", "t.s"}).exitCode, 0);
    const std::string map = AsText(dir.Read("t.map"));
    // Editing starts at 5: the kept entry (13 bytes), then a record of two
    // entries (22 bytes).
    const std::string line = "CmdMap:   Editing" + std::string(25, ' ') + "      35     257\r\n";
    EXPECT_NE(map.find("\r\n" + line), std::string::npos) << map;
    const std::string summary = "CmdMap:  " + std::string(35, ' ') + "      35\r\n";
    EXPECT_NE(map.find("\r\n" + summary), std::string::npos) << map;
}

// The debugger's line records ("%2x%4x%4x": file, offset, line), the last
// records of the section behind the code.
std::vector<std::string> DebugLineRecords(const Compiled& c) {
    // The section opens with the signature that opens the file.
    const std::string file = AsText(c.file);
    const std::size_t at = file.rfind(file.substr(0, 7));
    std::vector<std::string> records;
    for (std::size_t p = at + 50; p < c.file.size(); p += 1 + c.file[p]) {
        records.emplace_back(c.file.begin() + static_cast<std::ptrdiff_t>(p + 1),
                             c.file.begin() + static_cast<std::ptrdiff_t>(p + 1 + c.file[p]));
    }
    if (records.empty()) return records;
    const std::size_t lines = std::stoul(records.front().substr(12, 4), nullptr, 16);
    return std::vector<std::string>(records.end() - static_cast<std::ptrdiff_t>(lines), records.end());
}

TEST(CommandMap, EntriesWithoutCodeLeaveNoLineRecords) {
    // The entry of line 3 becomes a bare command: no line of it points into
    // the code that follows.
    TempDir dir;
    Compiled c = Compile(dir,
                         "cmdmap Editing\n"
                         "  [Right]\n"
                         "    AddLine()\n"
                         "  [AddLine]\n"
                         "    Right()\n"
                         "    Right()\n"
                         "end\n"
                         "proc Main()\n"
                         "end\n",
                         {"-v"});
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // The kept entry at 0, its record at 3 (22 bytes), Main at 25.
    EXPECT_EQ(DebugLineRecords(c), (std::vector<std::string>{" 1   0   5", " 1   1   6", " 1  19   8"}));
    ExpectVerified(dir);
}

// ---------------------------------------------------------------------------
// Failures

TEST(CommandMap, BadInputAndNoCompiledFile) {
    struct Case {
        std::string source;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"cmdmap M\n  [Nothing]\nend\n", {Line(334, 2, 4, "Unknown command 'Nothing'")}},
        // Only commands of one opcode byte can be replaced.
        {"cmdmap M\n  [GetDrive] Right()\nend\n", {Line(334, 2, 4, "Unknown command 'GetDrive'")}},
        // Addr has no code of its own to replace.
        {"cmdmap M\n  [Addr]\nend\n", {Line(334, 2, 4, "Unknown command 'Addr'")}},
        {"cmdmap M\n  []\nend\n", {Line(334, 2, 4, "Unknown command ']'")}},
        {"cmdmap M\n  [FindFirst]\nend\n",
         {Line(227, 2, 4, "'FindFirst' not supported in the Win32 version. See FindFirstFile() command")}},
        // Options of the wrong kind.
        {"proc P()\nend\ncmdmap M\n  keydef = P\nend\n", {Line(336, 4, 12, "'KeyDef' type expected")}},
        {"cmdmap M\n  keydef = Nowhere\nend\n", {Line(336, 2, 12, "'KeyDef' type expected")}},
        {"cmdmap M\n  colour = 1\nend\n", {Line(335, 2, 3, "Undefined symbol 'colour' encountered")}},
        {"cmdmap M\n  default = Nowhere()\nend\n", {Line(335, 2, 13, "Undefined symbol 'Nowhere' encountered")}},
        {"integer g\ncmdmap M\n  flags = g\nend\n", {Line(211, 3, 11, "constant expression expected")}},
        // A flags value the 16-bit slot cannot hold.
        {"cmdmap M\n  flags = 0x10000\nend\n", {Line(223, 2, 11, "Value out of range")}},
        {"cmdmap M\n  flags = -32769\nend\n", {Line(223, 2, 11, "Value out of range")}},
        // The block's own grammar.
        {"cmdmap M\n  [Right\nend\n", {Line(336, 3, 1, "']' expected")}},
        {"cmdmap M\n  default AddLine()\nend\n", {Line(336, 2, 11, "'=' expected")}},
        {"cmdmap M\n  [Right] Right()\nend N\n", {Line(336, 3, 5, "identifier 'M' expected")}},
        // A command map is never declared ahead.
        {"forward cmdmap M\n", {Line(341, 1, 9, "Procedure, Menu, or KeyDef expected")}},
        {"proc M()\nend\ncmdmap M\nend\n", {Line(217, 3, 8, "Error in redeclaration of 'M'"),
                                            Line(327, 3, 8, "duplicate identifier 'M'")}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        e2e::RunResult r = CompileBesideStale(dir, k.source + "proc Main()\nend\n");
        EXPECT_EQ(r.exitCode, 2) << k.source;
        EXPECT_EQ(ErrorMessages(r.output), k.errors) << k.source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.source;
    }
}

// Internal mode: `integer big[n]` fills the code buffer up to 4n bytes, a
// `string s[n]` takes n + 2 more.
std::string Filler(int arrayElements, int stringLength) {
    std::string s = "integer big[" + std::to_string(arrayElements) + "]\n";
    if (stringLength >= 0) s += "string s[" + std::to_string(stringLength) + "]\n";
    return s;
}

TEST(CommandMap, LimitsOfTheCodeBuffer) {
    struct Case {
        std::string filler;
        std::string entries;
        bool fits;
        int line, column;  // of "Macro too long"
    };
    const Case cases[] = {
        // Bare entries leave no code: the record alone must fit into the
        // 65504 bytes. At 65480 a record of two entries (22) fits, of three
        // (25) not.
        {Filler(16370, -1), "  [Right] AddLine()\n  [AddLine] Right()\n", true, 0, 0},
        {Filler(16370, -1), "  [Right] AddLine()\n  [AddLine] Right()\n  [Right] AddLine()\n", false, 6, 1},
        // An entry's action is its offset + 256 in 16 bits: code from 65279
        // is named, from 65280 on it is not.
        {Filler(16319, 1), "  [Right] Right() Right()\n", true, 0, 0},
        {Filler(16320, -1), "  [Right] Right() Right()\n", false, 4, 1},
    };
    for (const Case& k : cases) {
        TempDir dir;
        const std::string source = k.filler + "cmdmap M\n" + k.entries + "end\n";
        e2e::RunResult r = CompileBesideStale(dir, source, {"-i"});
        if (k.fits) {
            EXPECT_EQ(r.exitCode, 0) << source << r.output;
            EXPECT_TRUE(ErrorMessages(r.output).empty()) << r.output;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << source;
        EXPECT_EQ(ErrorMessages(r.output), std::vector<std::string>{Line(332, k.line, k.column, "Macro too long")})
            << source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac"));
    }
}

}  // namespace

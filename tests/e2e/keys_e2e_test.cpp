// Keys end to end: key constants in expressions and the keyname operand,
// key assignments at the top level and in keydef blocks with the values they
// bind, two-key sequences, the duplicate rules, the key-table section of the
// compiled file and the keydef references into it, and every refused key
// with its message and position.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_bytes.h"
#include "code_bytes.h"
#include "command_numbers.h"
#include "diagnostic_line.h"
#include "failure_check.h"
#include "harness.h"
#include "key_bytes.h"
#include "run_harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::CompileBesideStale;
using e2e::ErrorMessages;
using e2e::Hex;
using e2e::Messages;
using e2e::TempDir;
using keytest::Area;
using keytest::Entry;
using keytest::KeySectionOf;
using keytest::List;
using keytest::Nested;
using keytest::Table;
using quiptest::Cat;
namespace op = quiptest::op;

constexpr std::uint32_t kBias = keytest::kCodeBias;
using quiptest::cmd::kAddLine;
using quiptest::cmd::kDelLine;

std::string Line(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

// A map line of a key table: the label, a blank, the name padded to 32, the
// size and the stack size 0 right-aligned in 8 characters each.
std::string MapLine(const std::string& name, std::size_t size) {
    std::string number = std::to_string(size);
    return "KeyDef:   " + name + std::string(32 - name.size(), ' ') + std::string(8 - number.size(), ' ') + number +
           "       0\r\n";
}

// The area of a main table with these entries and no keydef tables.
Bytes MainOnly(const std::vector<Entry>& entries) { return Area({Table(false, List(entries))}); }

// ---------------------------------------------------------------------------
// Key constants and keyname

TEST(KeyConstants, AreTheirKeyCodes) {
    if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun";
    struct Case {
        std::string key;
        int code;
    };
    // The worked codes of the key names.
    const Case cases[] = {
        {"<F1>", 0x1070},        {"<Escape>", 0x101B},     {"<Ctrl A>", 0x0261},   {"<Ctrl a>", 0x0261},
        {"<ctrl a>", 0x0261},    {"<Shift a>", 0x0041},    {"<Shift 1>", 0x0021},  {"<Shift ~>", 0x017E},
        {"<CtrlShift a>", 0x0361}, {"<Spacebar>", 0x0020}, {"<GreyEnter>", 0x900D}, {"<Enter>", 0x100D},
        {"<KeyPad5>", 0x2035},   {"<Grey*>", 0x802A},      {"<CtrlAlt Del>", 0x162E}, {"<Shift>", 0x1110},
        {"<Alt>", 0x1412},       {"<LeftBtn>", 0x1001},    {"<Control>", 0x1011},  {"<1>", 0x0031},
        {"<12>", 0x000C},        {"<0x1B>", 0x001B},       {"<1Bh>", 0x001B},      {"<27>", 0x001B},
        // "<=" starts the key "=".
        {"<=>", 0x003D},
    };
    std::string source = "integer";
    for (std::size_t i = 0; i < std::size(cases); ++i) source += (i ? ", k" : " k") + std::to_string(i);
    source += "\nproc Main()\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) source += "  k" + std::to_string(i) + " = " + cases[i].key + "\n";
    // A key first on its line still is a key inside an expression.
    source += "  k0 = k0 +\n<F2> - <F1> - 1\nend\n";
    TempDir dir;
    e2e::RunOutput r = e2e::CompileAndRun(dir, source);
    ASSERT_EQ(r.compileExit, 0) << r.compileOutput;
    EXPECT_EQ(r.verifyExit, 0) << r.verifyErrors;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(r.globals[e2e::GlobalName(static_cast<unsigned>(4 * i))], std::to_string(cases[i].code)) << cases[i].key;
    }
}

TEST(KeyConstants, ADeclaredConstantStandsForAKey) {
    TempDir dir;
    Compiled c = Compile(dir, "constant kHelpKey = 0x1071\n<kHelpKey> AddLine()\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(MainOnly({{0x1071, kAddLine}})));
}

struct KeyNameCase {
    std::string argument;
    std::string name;
};

// Names of constant keys: the full name, the hexadecimal text of a code
// without one, nothing for 0; the key is the value's low 16 bits.
const KeyNameCase kKeyNames[] = {
    {"<Ctrl a>", "Ctrl A"},   {"<GreyCursorUp>", "GreyCursorUp"}, {"<KeyPad5>", "KeyPad5"},
    {"0x1200", "Ctrl Break"}, {"0x9019", "0x9019"},               {"12", "0xc"},
    {"<Shift>", "Shift"},     {"0x10000 + <F1>", "F1"},           {"<Alt x>", "Alt X"},
};

// A constant key folds to the text of its name: the same code as the
// string constant itself.
TEST(KeyName, ConstantKeyFoldsToItsName) {
    for (const KeyNameCase& k : kKeyNames) {
        TempDir dir;
        Compiled folded = Compile(dir, "string s[40]\nproc Main()\n  s = keyname(" + k.argument + ")\nend\n");
        Compiled literal = Compile(dir, "string s[40]\nproc Main()\n  s = \"" + k.name + "\"\nend\n");
        ASSERT_FALSE(folded.code.empty()) << folded.output;
        EXPECT_EQ(Hex(folded.code), Hex(literal.code)) << k.argument;
    }
}

// The folded names are strings, also a name of one character and the empty
// name of 0.
TEST(KeyName, FoldedNamesAreStrings) {
    if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun";
    std::vector<KeyNameCase> cases(std::begin(kKeyNames), std::end(kKeyNames));
    cases.push_back({"<Shift a>", "A"});
    cases.push_back({"0", ""});
    std::string source = "string s0[40]";
    for (std::size_t i = 1; i < cases.size(); ++i) source += ", s" + std::to_string(i) + "[40]";
    source += "\nproc Main()\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        source += "  s" + std::to_string(i) + " = keyname(" + cases[i].argument + ")\n";
    }
    source += "end\n";
    TempDir dir;
    e2e::RunOutput r = e2e::CompileAndRun(dir, source);
    ASSERT_NE(r.compileExit, 2) << r.compileOutput;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(r.globals[e2e::GlobalName(static_cast<unsigned>(42 * i))], "\"" + cases[i].name + "\"")
            << cases[i].argument;
    }
}

// Any other value is named at run time by the KeyName command: a temporary
// of 255 for its result, pushed, the key pushed as a word, the command.
TEST(KeyName, RunTimeValueCallsTheCommand) {
    TempDir dir;
    Compiled c = Compile(dir, "integer k\nstring s[40]\nproc Main()\n  s = keyname(k)\nend\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    const Bytes call = Cat({calltest::Temporary(-257), {op::Push, op::LoadGlobalShort, 0, op::PushInt},
                            calltest::Command(833)});
    const Bytes expected = calltest::ProcedureCode(
        257, Cat({calltest::WithWord(op::AddrGlobal, 4), {op::Push}, call, {op::StrCopy, 40}}));
    EXPECT_EQ(Hex(c.code), Hex(Cat({Bytes(4 + 42, 0), expected})));
    if (!e2e::HaveRunTools()) return;
    e2e::RunOutput r = e2e::CompileAndRun(dir, "integer k\nstring s[40]\nproc Main()\n  k = <F1>\n  s = keyname(k)\nend\n",
                                          {"--trace"});
    EXPECT_NE(r.runOutput.find("KeyName(4208)"), std::string::npos) << r.runOutput;
}

// ---------------------------------------------------------------------------
// Binding values

// A one-byte command alone is bound by its number and leaves no code; a call
// of a procedure compiled before is bound by its offset + 256 and leaves no
// code; any other body stays and is bound by its offset + 256. A body with
// nothing in it binds nothing. The HelpLine key's body is its text.
TEST(KeyAssignments, ValuesAndTheCodeThatStays) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "forward proc Bar()\n"
                         "proc Foo()\n"
                         "end\n"
                         "<F1> AddLine()\n"
                         "<F2> Foo()\n"
                         "<F3> Bar()\n"
                         "<F4> AddLine() AddLine()\n"
                         "<F6>\n"
                         "<HelpLine> \"Help me\"\n"
                         "proc Bar()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{});
    // Foo at 0, the F3 body at 1 (its call patched to Bar), the F4 body at 5,
    // the help line at 8, Bar at 19.
    const Bytes code = Cat({{op::Return},
                            calltest::WithWord(op::Call, 19), {op::Return},
                            {kAddLine, kAddLine, op::Return},
                            calltest::Inline("Help me"), {op::Return},
                            {op::Return}});
    EXPECT_EQ(Hex(c.code), Hex(code));
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(MainOnly({{0x1070, kAddLine},
                                                       {0x1071, kBias + 0},
                                                       {0x1072, kBias + 1},
                                                       {0x1073, kBias + 5},
                                                       {0x100E, kBias + 8}})));
}

// A HelpLine key takes no second key; its text may be any string
// expression.
TEST(KeyAssignments, HelpLineTextAndModifiers) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "string s[10] = \"x\"\n"
                         "<Ctrl HelpLine> s + \" more\"\n"
                         "<HelpLine> <F2> \"Plain\"\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    const Bytes area = KeySectionOf(c.file);
    ASSERT_EQ(area.size(), 2u + 4 + 1 + 2 + 2 * 6);
    EXPECT_EQ(keytest::ReadU16(area, 9), 0x120Eu);
    EXPECT_EQ(keytest::ReadU16(area, 11), 0x100Eu);
}

// The body of a key runs like a procedure.
TEST(KeyAssignments, BodyRuns) {
    if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun";
    TempDir dir;
    Compiled c = Compile(dir, "integer n\n<F5> n = 6 * 7\nproc Main()\nend\n");
    ASSERT_FALSE(c.file.empty()) << c.output;
    // The body follows the 4 bytes of n; the table binds it at 4 + 256.
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(MainOnly({{0x1074, kBias + 4}})));
    e2e::RunResult verify = e2e::RunTool(dir, "QUIPDIS", {"--verify", "t.mac"});
    EXPECT_EQ(verify.exitCode, 0) << verify.output << verify.errors;
    e2e::RunResult run = e2e::RunTool(dir, "QUIPRUN", {"t.mac", "--entry", "0x0004"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("G0000 = 42"), std::string::npos) << run.output;
}

// Two keys on one line make a sequence: the first key leads to a nested
// list named by its display text, which follows the top list; keys on two
// lines are two assignments.
TEST(KeyAssignments, TwoKeySequences) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "<Ctrl K><Ctrl B> AddLine()\n"
                         "<F1> DelLine()\n"
                         "<Ctrl K> <Ctrl C> DelLine()\n"
                         "<Ctrl Q><F1> AddLine()\n"
                         "<Alt X>\n"
                         "<Alt Y> AddLine()\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_TRUE(c.code.empty());
    // Top list: 1 + 2 + 4 entries of 6 = 27 bytes; the Ctrl K list (name
    // byte 2, "K", zero) 1 + 3 + 2 + 2 * 6 = 18 bytes.
    const Bytes lists = Cat({List({{0x026B, keytest::kNested + 27},
                                   {0x1070, kDelLine},
                                   {0x0271, keytest::kNested + 27 + 18},
                                   {0x0479, kAddLine}}),
                             Nested("\x02K", {{0x0262, kAddLine}, {0x0263, kDelLine}}),
                             Nested("\x02Q", {{0x1070, kAddLine}})});
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(Area({Table(false, lists)})));
}

TEST(KeyAssignments, DuplicatesAreRefused) {
    struct Case {
        std::string source;
        std::vector<std::string> warnings;
        Bytes area;
        Bytes code;
    };
    const Case cases[] = {
        // The same command twice is no conflict.
        {"<F1> AddLine()\n<F1> AddLine()\n", {}, MainOnly({{0x1070, kAddLine}}), {}},
        // Other code for a bound key: refused, once per refusal; the first stays.
        {"<F1> AddLine()\n   <F1> DelLine()\n<F1> DelLine()\n<F1> AddLine() AddLine()\n",
         {Line(106, 2, 4, "Duplicate key defined... ignored"), Line(106, 3, 1, "Duplicate key defined... ignored"),
          Line(106, 4, 1, "Duplicate key defined... ignored")},
         MainOnly({{0x1070, kAddLine}}),
         {}},
        // Equal bodies are still two bodies; the refused one leaves the code.
        {"<F1> AddLine() AddLine()\n<F1> AddLine() AddLine()\n", {Line(106, 2, 1, "Duplicate key defined... ignored")},
         MainOnly({{0x1070, kBias}}),
         {kAddLine, kAddLine, op::Return}},
        // A key bound alone cannot begin a sequence, nor the reverse.
        {"<F1> AddLine()\n<F1><F2> AddLine()\n", {Line(106, 2, 1, "Duplicate key defined... ignored")},
         MainOnly({{0x1070, kAddLine}}),
         {}},
        {"<F1><F2> AddLine()\n<F1> AddLine()\n", {Line(106, 2, 1, "Duplicate key defined... ignored")},
         Area({Table(false, Cat({List({{0x1070, keytest::kNested + 9}}), Nested("F1", {{0x1071, kAddLine}})}))}),
         {}},
        {"<F1><F2> AddLine()\n<F1><F2> DelLine()\n<F1><F2> AddLine()\n",
         {Line(106, 2, 1, "Duplicate key defined... ignored")},
         Area({Table(false, Cat({List({{0x1070, keytest::kNested + 9}}), Nested("F1", {{0x1071, kAddLine}})}))}),
         {}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Compiled c = Compile(dir, k.source);
        EXPECT_EQ(c.exitCode, k.warnings.empty() ? 0 : 1) << k.source;
        EXPECT_EQ(Messages(c.output), k.warnings) << k.source;
        EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(k.area)) << k.source;
        EXPECT_EQ(Hex(c.code), Hex(k.code)) << k.source;
    }
}

// ---------------------------------------------------------------------------
// The key-table section

TEST(KeyTableSection, NoKeysNoSection) {
    TempDir dir;
    Compiled c = Compile(dir, "proc Main()\nend\n<F1>\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(keytest::ReadU16(c.file, 26), 0u);
}

// Keydef tables follow the main table in the order their names were
// declared; references to a keydef are the offset of its table in the
// area; each table has its map line, the main one counting the table count.
TEST(KeyTableSection, KeyDefTablesAndTheirReferences) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "forward keydef Late\n"
                         "keydef Early\n"
                         "  <Escape> AddLine()\n"
                         "#if 1\n"
                         "  <Ctrl K><Ctrl B> DelLine()\n"
                         "#endif\n"
                         "end Early\n"
                         "proc Main()\n"
                         "  Disable(Early)\n"
                         "  Disable(Late)\n"
                         "end\n"
                         "keydef Late\n"
                         "end\n",
                         {"-m"});
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{});
    const Bytes main = Table(false, {});
    const Bytes late = Table(true, {});
    const Bytes early = Table(true, Cat({List({{0x101B, kAddLine}, {0x026B, keytest::kNested + 15}}),
                                          Nested("\x02K", {{0x0262, kDelLine}})}));
    // Late was declared first.
    const Bytes area = Area({main, late, early});
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(area));
    EXPECT_EQ(keytest::ReadU16(area, 10), 0x8008u);
    // Disable(keydef): the reference loaded as a literal, pushed as a word.
    const auto disable = [](int offset) {
        return Cat({calltest::WithWord(op::LoadSWord, offset), {op::PushInt}, calltest::Command(352)});
    };
    EXPECT_EQ(Hex(c.code), Hex(calltest::ProcedureCode(0, Cat({disable(10 + 8), disable(10)}))));
    const Bytes mapBytes = dir.Read("t.map");
    const std::string map(mapBytes.begin(), mapBytes.end());
    EXPECT_NE(map.find(MapLine("unnamed", 10)), std::string::npos) << map;
    EXPECT_NE(map.find(MapLine("Late", 8)), std::string::npos) << map;
    EXPECT_NE(map.find(MapLine("Early", early.size())), std::string::npos) << map;
}

// The configuration area of an interface records the offset of the
// PromptKeys table (named without regard to case), 0xFFFFFFFF without one;
// the table counts as used.
TEST(KeyTableSection, PromptKeysInTheConfigurationArea) {
    TempDir dir;
    Compiled with = Compile(dir, "config\nendconfig\n<F1> AddLine()\nkeydef promptkeys\n  <Escape> DelLine()\nend\n");
    ASSERT_EQ(with.exitCode, 0) << with.output;
    EXPECT_EQ(Messages(with.output), std::vector<std::string>{});
    // 2 (count) + the main table of one key (4 + 1 + 2 + 6).
    EXPECT_EQ(keytest::ReadU32(with.file, 54), 2u + 13u);
    Compiled without = Compile(dir, "config\nendconfig\n<F1> AddLine()\n");
    ASSERT_EQ(without.exitCode, 0) << without.output;
    EXPECT_EQ(keytest::ReadU32(without.file, 54), 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// Numeric key codes

// A numeric code is taken as it stands; one that names a key draws a note
// with the name.
TEST(NumericKeys, NoteGivesTheName) {
    TempDir dir;
    Compiled c = Compile(dir, "<4208> AddLine()\n<12> DelLine()\n <0x1B> AddLine()\n<1> DelLine()\n<0x1200> AddLine()\n");
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output), (std::vector<std::string>{Line(5, 1, 1, "Orvo name for key <4208> is <F1>"),
                                                           Line(5, 5, 1, "Orvo name for key <0x1200> is <Ctrl Break>")}));
    EXPECT_EQ(Hex(KeySectionOf(c.file)), Hex(MainOnly({{0x1070, kAddLine},
                                                       {0x000C, kDelLine},
                                                       {0x001B, kAddLine},
                                                       {0x0031, kDelLine},
                                                       {0x1200, kAddLine}})));
}

// ---------------------------------------------------------------------------
// Refused keys

TEST(RefusedKeys, MessageCodeAndPosition) {
    struct Case {
        std::string source;
        std::vector<std::string> errors;
    };
    const std::string tooLong(256, 'x');
    const Case cases[] = {
        {"<Foo> AddLine()\n", {Line(213, 1, 1, "unknown key <Foo>")}},
        {"proc Main()\nend\n  <Ctrl Foo> AddLine()\n", {Line(213, 3, 3, "unknown key 'Foo' in <Ctrl Foo>")}},
        {"<Ctrl A B> AddLine()\n", {Line(213, 1, 1, "unknown key 'A' in <Ctrl A B>")}},
        {"<Control A> AddLine()\n", {Line(213, 1, 1, "unknown key <Control A>")}},
        {"<KeyPadEnter> AddLine()\n", {Line(213, 1, 1, "unknown key <KeyPadEnter>")}},
        {"<KeyPad*> AddLine()\n", {Line(213, 1, 1, "unknown key <KeyPad*>")}},
        {"<GreyF1> AddLine()\n", {Line(213, 1, 1, "unknown key <GreyF1>")}},
        {"<Ctrl> AddLine()\n", {Line(213, 1, 1, "unknown key <Ctrl>")}},
        {"<12b> AddLine()\n", {Line(213, 1, 1, "unknown key <12b>")}},
        {"<F25> AddLine()\n", {Line(213, 1, 1, "unknown key <F25>")}},
        {"<   > AddLine()\n", {Line(213, 1, 1, "unknown key <   >")}},
        {"<" + tooLong + "> AddLine()\n", {Line(213, 1, 1, "key text longer than 255 characters")}},
        {"integer vv\n<vv> AddLine()\n", {Line(213, 2, 1, "unknown key <vv>")}},
        {"<F1> <Nope> AddLine()\n", {Line(213, 1, 6, "unknown key <Nope>")}},
        {"<F1> <F2> <F3> AddLine()\n", {Line(216, 1, 11, "Too many keys in definition")}},
        {"<F1> <F2> <F3><F4> AddLine()\n", {Line(216, 1, 11, "Too many keys in definition")}},
        // In an expression.
        {"integer k\nproc Main()\n  k = <Ctrl Nope>\nend\n", {Line(213, 3, 7, "unknown key 'Nope' in <Ctrl Nope>")}},
        {"integer k\nproc Main()\n  k = < >\nend\n", {Line(213, 3, 7, "unknown key < >")}},
        // The text of a HelpLine key that starts as a string literal is a
        // constant string.
        {"string s[10]\n<HelpLine> \"Help: \" + s\n", {Line(212, 2, 12, "constant string required")}},
        // A body that does not compile.
        {"<F1> NoSuchCommand()\n", {Line(335, 1, 6, "Undefined symbol 'NoSuchCommand' encountered")}},
        {"<F1> AddLine()\n<F2 AddLine()\n", {Line(331, 2, 1, "Key not closed")}},
        // A keydef is defined once, and its end names it.
        {"keydef K\nend\nkeydef K\nend\n", {Line(327, 3, 8, "duplicate identifier 'K'")}},
        {"keydef K\n  <F1> AddLine()\nend L\n", {Line(336, 3, 5, "identifier 'K' expected")}},
    };
    for (const Case& k : cases) {
        TempDir dir;
        e2e::RunResult r = CompileBesideStale(dir, k.source);
        EXPECT_EQ(r.exitCode, 2) << k.source;
        EXPECT_EQ(ErrorMessages(r.output), k.errors) << k.source << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << k.source;
    }
}

}  // namespace

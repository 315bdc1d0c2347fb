// Built-in command calls compiled end to end: ordinary calls, calls without
// arguments and their variant rows, omitted and empty arguments, every push
// mode, repeat counts, formatted lists, the editor-variable forms, calls of
// procedures with arguments, and the messages of bad calls.
//
// Most cases compile one statement inside `proc Main()` after a fixed
// prelude and compare the whole code section.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "call_bytes.h"
#include "command_numbers.h"
#include "harness.h"

namespace {

using calltest::Bytes;
using calltest::Cat;
using calltest::Command;
using calltest::Inline;
using calltest::Line;
using calltest::Problems;
using calltest::ProcedureCode;
using calltest::Temporary;
using calltest::TemporaryAs;
using calltest::WithWord;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::TempDir;
namespace op = quiptest::op;

// Globals n (offset 0), m (4) and s (8, at most 10 characters), then P at
// 20 (one return instruction); Main starts at 21, its statement on line 6.
constexpr std::string_view kPrelude = "integer n, m\nstring s[10]\nproc P()\nend\n";
constexpr std::uint8_t kN = 0, kM = 4, kS = 8;
constexpr int kP = 20;
constexpr int kStatementLine = 6;

std::string Program(std::string_view statements) {
    return std::string(kPrelude) + "proc Main()\n  " + std::string(statements) + "\nend\n";
}

Bytes PreludeCode() { return Cat({Bytes(kP, 0), {op::Return}}); }

// Loads and stores of the globals, in their one-byte forms.
const Bytes kLoadN = {op::LoadGlobalShort, kN};
const Bytes kLoadM = {op::LoadGlobalShort, kM};
const Bytes kStoreN = {op::StoreGlobalShort, kN};
const Bytes kAddressS = WithWord(op::AddrGlobal, kS);
const Bytes kPushS = Cat({kAddressS, {op::Push}});  // `s = ...`: the target's address first

// The first temporary of 255 characters and of 32 in a frame without locals.
constexpr int kTemp255 = -257;
constexpr int kTemp32 = -34;

// Commands of the telling rows and those fixed by number.
using quiptest::cmd::kAddLine;
using quiptest::cmd::kDelLine;
using quiptest::cmd::kRight;
constexpr int kAddLinePlus = 331;
constexpr int kSubStr = 774, kStr = 780, kVal = 778, kAsk = 1058, kHook = 351, kHookDisplay = 821;
constexpr int kGetDrive = 260, kWrite = 274, kWriteLine = 275, kMessage = 639;
constexpr int kFormatWidth = 787, kFormatNumber = 788, kFormatBase = 799, kFormatFill = 800;
constexpr int kScreenRowsGetter = 307, kMarkingSetter = 316, kChDir = 289, kGotoLinePlus = 506;
constexpr int kIsAutoLoaded2 = 541, kDelay = 343, kPutChar = 724, kUpperPlus = 877;
// Editor variables: cells and string settings.
constexpr std::uint8_t kInsertCell = 152, kTabWidthCell = 158;
constexpr std::uint8_t kBackupExtString = 20, kBackupPathString = 21;

struct CodeCase {
    std::string_view statement;
    unsigned frame;
    Bytes body;
};

void ExpectMainCode(const TempDir& dir, const CodeCase& c, const std::vector<std::string>& args = {}) {
    SCOPED_TRACE(std::string(c.statement));
    Compiled compiled = Compile(dir, Program(c.statement), args);
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_TRUE(Problems(compiled.output).empty()) << compiled.output;
    ASSERT_FALSE(compiled.code.empty()) << compiled.output;
    EXPECT_EQ(Hex(compiled.code), Hex(Cat({PreludeCode(), ProcedureCode(c.frame, c.body)})));
}

// A call without arguments uses the row itself; with arguments the next
// row. Omitted trailing arguments are 0 (SubStr's length 255), empty ones
// -1; every mode pushes its own way.
TEST(CommandCalls, RowsArgumentsAndPushModes) {
    TempDir dir;
    const Bytes pushMinusOne = {op::LoadSByte, 0xFF, op::PushInt};
    const CodeCase cases[] = {
        {"AddLine()", 0, Command(kAddLine)},
        {"AddLine(\"x\")", 0, Cat({Inline("x"), {op::PushStrVal, op::LoadZero, op::PushLong}, Command(kAddLinePlus)})},
        {"s = SubStr(s, 3)", 257,
         Cat({kPushS, Temporary(kTemp255), {op::Push}, kAddressS, {op::PushStrVal, op::LoadSByte, 3, op::PushInt},
              WithWord(op::LoadSWord, 255), {op::PushInt}, Command(kSubStr), {op::StrCopy, 10}})},
        // `str` is the keyword operand: a temporary of 255 and the command.
        {"n = Length(Str(5))", 257,
         Cat({Temporary(kTemp255), {op::Push, op::LoadSByte, 5, op::PushLong, op::LoadZero, op::PushInt},
              Command(kStr), {op::StrLength}, kStoreN})},
        {"n = Val(\"12\")", 34,
         Cat({Inline("12"), TemporaryAs(op::TempResult, kTemp32, 32), {op::LoadZero, op::PushInt}, Command(kVal),
              kStoreN})},
        {"n = Ask(\"p\", s)", 0,
         Cat({Inline("p"), {op::Push}, kAddressS, {op::Push, op::LoadSByte, 10, op::Push, op::PushZero},
              Command(kAsk), kStoreN})},
        {"n = Hook(3, P)", 0,
         Cat({{op::LoadSByte, 3, op::PushInt}, WithWord(op::LoadSWord, kP), {op::PushInt}, Command(kHook), kStoreN})},
        {"HookDisplay(P, , , )", 0,
         Cat({WithWord(op::LoadSWord, kP), {op::PushInt}, pushMinusOne, pushMinusOne, pushMinusOne,
              Command(kHookDisplay)})},
        {"n = Addr(m)", 0, Cat({WithWord(op::AddrGlobal, kM), kStoreN})},
        {"s = GetDrive()", 0, Cat({kPushS, Command(kGetDrive), {op::StrCopyChar, 10}})},
        {"Delay()", 0, Cat({{op::LoadSByte, 0xFF, op::Push}, Command(kDelay)})},
        {"PutChar(s)", 0,
         Cat({kAddressS, {op::Increment, op::Increment, op::LoadByteAt, op::PushByte}, Command(kPutChar)})},
        {"PutChar(\"ab\")", 0, Cat({{op::LoadSByte, 'a', op::PushByte}, Command(kPutChar)})},
        {"n = isAutoLoaded(\"x\")", 257,
         Cat({Inline("x"), TemporaryAs(op::TempResult, kTemp255, 255), Command(kIsAutoLoaded2), kStoreN})},
        // A string result below 1024 is written into the pushed temporary.
        {"s = Upper(s)", 257,
         Cat({kPushS, Temporary(kTemp255), {op::Push}, kAddressS, {op::PushStrVal}, Command(kUpperPlus),
              {op::StrCopy, 10}})},
    };
    for (const CodeCase& c : cases) ExpectMainCode(dir, c);
}

// A count is unrolled when its copies take fewer bytes than the loop: load,
// push, command and the repeat back to the command.
TEST(CommandCalls, RepeatCounts) {
    TempDir dir;
    const Bytes loop = Cat({{op::Push}, Command(kRight), {op::RepeatCommand, 0xFE}});
    const CodeCase cases[] = {
        {"Right()", 0, Command(kRight)},
        {"Right(0)", 0, {}},
        {"Right(1)", 0, Command(kRight)},
        {"Right(3)", 0, Bytes(3, kRight)},
        {"Right(5)", 0, Bytes(5, kRight)},
        {"DelLine(2)", 0, Bytes(2, kDelLine)},
        {"Right(6)", 0, Cat({{op::LoadSByte, 6}, loop})},
        {"Right(300)", 0, Cat({WithWord(op::LoadSWord, 300), loop})},
        {"Right(-1)", 0, Cat({{op::LoadSByte, 0xFF}, loop})},
        // A count known only at run time skips the loop when it is 0.
        {"Right(n)", 0, Cat({kLoadN, {op::JumpIfFalseShort, 5}, loop})},
    };
    for (const CodeCase& c : cases) ExpectMainCode(dir, c);
}

// Items go into one temporary of 255 characters; ";" is the item " ".
TEST(CommandCalls, FormattedLists) {
    TempDir dir;
    const Bytes openTemporary = Cat({{op::Push}, Temporary(kTemp255), {op::Exchange, op::StrCopy, 0xFF, op::Push}});
    const Bytes append = {op::StrAppend, 0xFF};
    const Bytes numberText = Cat({{op::PushLong, op::LoadZero}, Command(kFormatNumber)});
    const Bytes fill = Cat({Command(kFormatFill), {op::Drop}});
    const CodeCase cases[] = {
        {"Write(\"a\"; \"b\")", 257,
         Cat({Inline("a"), openTemporary, Inline(" "), append, {op::Push}, Inline("b"), append, Command(kWrite)})},
        {"Message(n)", 0, Cat({kLoadN, numberText, Command(kMessage)})},
        {"s = Format(n:5:\"0\":16)", 0,
         Cat({kPushS, kLoadN, {op::PushLong, op::LoadSByte, 5, op::Push, op::LoadSByte, '0', op::Push, op::LoadSByte, 16},
              Command(kFormatBase), {op::Drop}, fill, Command(kFormatNumber), {op::StrCopy, 10}})},
        {"Write(\"x\":8:\"-\")", 0,
         Cat({Inline("x"), {op::PushStrVal, op::LoadSByte, 8, op::Push, op::LoadSByte, '-'}, fill,
              Command(kFormatWidth), Command(kWrite)})},
        {"Write(s:n)", 0, Cat({kAddressS, {op::PushStrVal}, kLoadN, Command(kFormatWidth), Command(kWrite)})},
        {"WriteLine()", 0, Command(kWriteLine)},
        {"WriteLine(n, s)", 257,
         Cat({kLoadN, numberText, openTemporary, kAddressS, append, Command(kWrite), Command(kWriteLine)})},
        {"Write(s;)", 257, Cat({kAddressS, openTemporary, Inline(" "), append, Command(kWrite)})},
    };
    for (const CodeCase& c : cases) ExpectMainCode(dir, c);
}

// Set, Query and Toggle: cells by 198/200/202, string settings by 199/201,
// variables reached through commands by their getter and setter.
TEST(CommandCalls, EditorVariables) {
    TempDir dir;
    const CodeCase cases[] = {
        {"n = Query(ScreenRows)", 0, Cat({Command(kScreenRowsGetter), kStoreN})},
        {"Set(Marking, 1)", 0, Cat({{op::LoadOne, op::PushLong}, Command(kMarkingSetter)})},
        {"n = Query(Marking)", 0, Cat({Command(kMarkingSetter + 1), kStoreN})},
        {"Toggle(Insert)", 0, {op::ToggleVar, kInsertCell}},
        {"n = Query(TabWidth)", 0, Cat({{op::QueryAttr, kTabWidthCell}, kStoreN})},
        {"Set(TabWidth, 4)", 0, {op::LoadSByte, 4, op::SetVar, kTabWidthCell}},
        {"Set(BackupExt, \".x\")", 0, Cat({Inline(".x"), {op::SetStrVar, kBackupExtString}})},
        {"s = Query(BackupExt)", 0, Cat({kPushS, {op::QueryVar, kBackupExtString, op::StrCopy, 10}})},
        // Read as an argument of a call, a string gets a temporary first.
        {"ChDir(Query(BackupPath))", 514,
         Cat({Temporary(kTemp255), {op::Push, op::QueryVar, kBackupPathString, op::StrCopy, 0xFF},
              TemporaryAs(op::TempResult, 2 * kTemp255, 255), Command(kChDir)})},
        // The raw value of `and` is made 0 or 1 before it is passed.
        {"GotoLine(n and m)", 0,
         Cat({kLoadN, {op::JumpIfFalseShort, 3}, kLoadM, {op::MakeBoolean, op::PushLong}, Command(kGotoLinePlus)})},
    };
    for (const CodeCase& c : cases) ExpectMainCode(dir, c);
}

// The numbered forms and cfgint/cfgstr exist in internal mode only.
TEST(CommandCalls, NumberedVariableFormsInInternalMode) {
    TempDir dir;
    const CodeCase cases[] = {
        {"n = QueryInt(cfgint(TabWidth))", 0,
         Cat({WithWord(op::LoadSWord, kTabWidthCell), {op::PushLong}, Command(768), kStoreN})},
        {"n = cfgint(StartupVideoMode)", 0, Cat({{op::LoadSByte, 73}, kStoreN})},
        {"s = QueryStr(cfgstr(BackupExt))", 0,
         Cat({kPushS, {op::LoadSByte, kBackupExtString, op::PushLong}, Command(769), {op::StrCopy, 10}})},
        {"n = SetInt(5, 1)", 0, Cat({{op::LoadSByte, 5, op::PushLong, op::LoadOne}, Command(770), kStoreN})},
        {"SetStr(cfgstr(KbdPath), \"x\")", 0, Cat({{op::LoadSByte, 14, op::PushLong}, Inline("x"), Command(771)})},
        {"n = ToggleInt(cfgint(Insert))", 0,
         Cat({WithWord(op::LoadSWord, kInsertCell), {op::PushLong}, Command(772), kStoreN})},
    };
    for (const CodeCase& c : cases) ExpectMainCode(dir, c, {"-i"});
    // Outside internal mode the names are unknown.
    Compiled plain = Compile(dir, Program("n = cfgint(TabWidth)"));
    EXPECT_EQ(Problems(plain.output)[0], Line(204, kStatementLine, 7, "Unknown operand 'cfgint'"));
}

// A variable the editor does not use draws its note; reading it gives 0.
TEST(CommandCalls, UnusedVariablesWarnAndReadZero) {
    TempDir dir;
    Compiled compiled = Compile(dir, Program("n = Query(AnsiColor)\n  Set(LeftHandedMouse, 1)"));
    EXPECT_EQ(compiled.exitCode, 1) << compiled.output;
    EXPECT_EQ(Problems(compiled.output),
              (std::vector<std::string>{
                  Line(108, kStatementLine, 13, "'AnsiColor' not used in the Win32 version. "),
                  Line(108, kStatementLine + 1, 7,
                       "'LeftHandedMouse' not used in the Win32 version. Instead, use the Windows Control Panel to "
                       "set this option"),
              }));
    EXPECT_EQ(Hex(compiled.code), Hex(Cat({PreludeCode(), ProcedureCode(0, Cat({{op::LoadZero}, kStoreN, {op::LoadOne}}))})));
}

// Arguments of a user procedure are pushed by its parameters' modes; a value
// taken out of an expression, returned or passed, is 0 or 1 when it comes
// from `and`/`or`.
TEST(CommandCalls, ProcedureArgumentsAndReturnedValues) {
    TempDir dir;
    const std::string source =
        "integer n\nstring s[10]\n"
        "integer proc Q(integer i, var string t)\n  return(i and n)\nend\n"
        "proc Main()\n  n = Q(n or n, s)\n  n = iif(n, n and n, 0)\nend\n";
    Compiled compiled = Compile(dir, source);
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    constexpr int kQ = 16;
    const Bytes loadN = {op::LoadGlobalShort, 0};
    // i is the last parameter slot: t takes 12 (its length) and 16.
    const Bytes q = Cat({WithWord(op::ParamBytes, 12),
                         {op::LoadLocalShort, 20, op::JumpIfFalseShort, 3}, loadN, {op::MakeBoolean, op::Return}});
    const Bytes call = Cat({loadN, {op::JumpIfTrueShort, 3}, loadN, {op::MakeBoolean, op::Push},
                            WithWord(op::AddrGlobal, 4), {op::Push, op::LoadSByte, 10, op::Push},
                            WithWord(op::Call, kQ), {op::StoreGlobalShort, 0}});
    const Bytes choice = Cat({loadN, {op::JumpIfFalseShort, 10}, loadN, {op::JumpIfFalseShort, 3}, loadN,
                              {op::MakeBoolean, op::JumpShort, 2, op::LoadZero, op::StoreGlobalShort, 0}});
    EXPECT_EQ(Hex(compiled.code), Hex(Cat({Bytes(kQ, 0), q, call, choice, {op::Return}})));
}

// An assignment inside an expression (internal mode) gives its target a
// value; only reading a variable before that may warn.
TEST(CommandCalls, AssignmentInsideAnExpressionDoesNotWarnAboutItsTarget) {
    TempDir dir;
    Compiled compiled =
        Compile(dir, "integer y\nproc Main()\n  integer x\n  y = (x = 5) + 1\n  y = x + y\nend\n", {"-i"});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_TRUE(Problems(compiled.output).empty()) << compiled.output;
}

// Bad calls: the first problem reported (at its position on the statement's
// line), the exit code 2, and no compiled file.
TEST(CommandCalls, BadCallsAreReported) {
    TempDir dir;
    const struct {
        std::string_view statement;
        int code;
        int column;
        int line;  // 0: the statement's line
        std::string_view text;
    } cases[] = {
        {"ChDir(n)", 302, 9, 0, "type mismatch error"},
        {"GotoLine(\"x\")", 336, 12, 0, "numeric expression expected"},
        {"ChDir(\"a\", 1)", 336, 12, 0, "')' expected"},
        {"n = Hook(3)", 336, 13, 0, "',' expected"},
        {"About(3)", 336, 9, 0, "')' expected"},
        {"n = CurrCol(", 336, 1, kStatementLine + 1, "')' expected"},
        {"n = Hook(3, m)", 336, 15, 0, "'Proc' type expected"},
        {"Disable(P)", 336, 11, 0, "'KeyDef' type expected"},
        {"Intr(1, n)", 336, 11, 0, "'Register' type expected"},
        {"n = Addr(True)", 336, 12, 0, "variable expected"},
        {"GetFont(s, 5, n)", 336, 14, 0, "variable expected"},
        {"Write(About())", 345, 9, 0, "String or Numeric expression expected"},
        {"Message()", 345, 11, 0, "String or Numeric expression expected"},
        {"Write(n,)", 345, 11, 0, "String or Numeric expression expected"},
        {"Set(ScreenRows, 10)", 301, 7, 0, "Cannot Set 'ScreenRows'"},
        {"Toggle(TabWidth)", 301, 10, 0, "Cannot Toggle 'TabWidth'"},
        {"Set(CodePage, 1)", 301, 7, 0, "Cannot Set 'CodePage'"},
        {"n = Query(NoSuchVar)", 336, 13, 0, "configuration variable expected"},
        {"ExecCmd()", 335, 3, 0, "Undefined symbol 'ExecCmd' encountered"},
        {"n = isAutoLoaded2(\"x\")", 335, 7, 0, "Undefined symbol 'isAutoLoaded2' encountered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.statement));
        Compiled compiled = Compile(dir, Program(c.statement));
        EXPECT_EQ(compiled.exitCode, 2) << compiled.output;
        EXPECT_TRUE(compiled.file.empty());
        std::vector<std::string> problems = Problems(compiled.output);
        ASSERT_FALSE(problems.empty()) << compiled.output;
        EXPECT_EQ(problems[0], Line(c.code, c.line == 0 ? kStatementLine : c.line, c.column, c.text));
    }
}

// A command that the editor no longer has is an error that lets the
// compilation go on; no file is written.
TEST(CommandCalls, UnsupportedCommandIsAnError) {
    TempDir dir;
    Compiled compiled = Compile(dir, Program("FindFirst()\n  n = Query(AltTextAttr)"));
    EXPECT_EQ(compiled.exitCode, 2);
    EXPECT_FALSE(dir.Exists("t.mac"));
    EXPECT_EQ(Problems(compiled.output),
              (std::vector<std::string>{
                  Line(227, kStatementLine, 3,
                       "'FindFirst' not supported in the Win32 version. See FindFirstFile() command"),
                  Line(108, kStatementLine + 1, 13, "'AltTextAttr' not used in the Win32 version. "),
                  Line(301, kStatementLine + 1, 13, "Cannot Query 'AltTextAttr'"),
              }));
}

// A procedure at an offset beyond 32767 cannot be passed: the fatal
// LDLITINT message names the file, line and column and the offset as a
// signed 16-bit number.
TEST(CommandCalls, FarProcedureReferenceIsFatal) {
    TempDir dir;
    std::string source;
    constexpr int kStrings = 128;  // 128 strings of 257 bytes put P at 32896
    for (int i = 0; i < kStrings; ++i) source += "string g" + std::to_string(i) + "[255]\n";
    source += "proc P()\nend\nproc Main()\n  Hook(1, P)\nend\n";
    Compiled compiled = Compile(dir, source);
    EXPECT_EQ(compiled.exitCode, 2);
    const std::string expected = "(" + dir.Full("t.s") + ":" + std::to_string(kStrings + 4) +
                                 ":11) LDLITINT function may not work with offset: " + std::to_string(32896 - 65536);
    EXPECT_NE(compiled.output.find(expected), std::string::npos) << compiled.output;
    EXPECT_FALSE(dir.Exists("t.mac"));
}

}  // namespace

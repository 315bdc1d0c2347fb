// Procedures, calls, jumps and the compiled file: the prologue and epilogue
// of every procedure, parameter frames, the header entries and the public
// table, calls resolved forwards and backwards, jump shortening and
// threading, the failures that leave no compiled file, usage notes and the
// naming of the output.
#include <gtest/gtest.h>

#include "diagnostic_line.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::MacroFile;
using e2e::RunQuip;
using e2e::TempDir;

// Opcodes that the expected code below is written with.
constexpr std::uint8_t kParams = quiptest::op::ParamBytes;      // prologue: parameter bytes (w)
constexpr std::uint8_t kFrame = quiptest::op::FrameSize;       // prologue: frame size (w)
constexpr std::uint8_t kReturn = quiptest::op::Return;      // return
constexpr std::uint8_t kCall = quiptest::op::Call;        // call procedure (w absolute)
constexpr std::uint8_t kPush = quiptest::op::Push;        // push acc
constexpr std::uint8_t kLoad0 = quiptest::op::LoadZero;       // acc = 0
constexpr std::uint8_t kLoad1 = quiptest::op::LoadOne;       // acc = 1
constexpr std::uint8_t kLoadByte = quiptest::op::LoadSByte;    // acc = sb
constexpr std::uint8_t kLoadWord = quiptest::op::LoadSWord;    // acc = sw
constexpr std::uint8_t kLoadLocal = quiptest::op::LoadLocalShort;   // acc = local (sb)
constexpr std::uint8_t kIndirect = quiptest::op::LoadIndirect;    // acc = [acc]
constexpr std::uint8_t kStoreLocal = quiptest::op::StoreLocalShort;  // local (sb) = acc
constexpr std::uint8_t kJump = quiptest::op::Jump;        // jump (sw displacement)
constexpr std::uint8_t kJumpIf0 = quiptest::op::JumpIfFalse;     // jump if acc is 0 (sw)
constexpr std::uint8_t kShortJump = quiptest::op::JumpShort;   // short forms of 206, 207, 208 (sb)
constexpr std::uint8_t kShortJumpIfNot0 = quiptest::op::JumpIfTrueShort;
constexpr std::uint8_t kShortJumpIf0 = quiptest::op::JumpIfFalseShort;
constexpr std::uint8_t kIncrement = quiptest::op::Increment;
constexpr std::uint8_t kLess = quiptest::op::Less;
constexpr std::uint8_t kGreater = quiptest::op::Greater;
constexpr std::uint8_t kEqual = quiptest::op::Equal;
constexpr std::uint8_t kInitString = quiptest::op::InitLocalString;  // initialise local string (sw)

// Concatenates pieces of expected code.
using quiptest::Cat;

Bytes Repeat(const Bytes& piece, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

std::uint8_t Lo(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t Hi(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }

// A displacement is relative to its own field: target = field + displacement.
std::uint8_t Disp8(int target, int field) {
    int d = target - field;
    EXPECT_GE(d, -128);
    EXPECT_LE(d, 127);
    return Lo(d);
}
Bytes Disp16(int target, int field) { return {Lo(target - field), Hi(target - field)}; }

// `x = 1000` with x the local at -4: load word, store local short (5 bytes).
const Bytes kFiller = {kLoadWord, 0xE8, 0x03, kStoreLocal, 0xFC};

std::string Lines(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string Error(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}
std::string Warning(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}
std::string Note(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

using e2e::Messages;

std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> errors;
    for (const std::string& line : Messages(output)) {
        if (line.starts_with("Error")) errors.push_back(line);
    }
    return errors;
}

// Compiles t.s beside a compiled t.mac left by an earlier run; a failed
// compilation must remove it and write nothing.
struct Failure {
    int exitCode = -1;
    std::string output;
    bool compiledFileLeft = true;
};
Failure CompileFailing(const TempDir& dir, const std::string& source, const std::vector<std::string>& extraArgs = {}) {
    dir.Write("t.s", source);
    dir.Write("t.mac", "stale compiled file");
    std::vector<std::string> args = {"-q", "-!"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back("t.s");
    e2e::RunResult r = RunQuip(dir, args);
    return {r.exitCode, r.output, dir.Exists("t.mac")};
}

// ---------------------------------------------------------------------------
// Procedures, frames and the compiled file

TEST(ProceduresFile, EntriesPublicTableAndCodeOfSeveralProcedures) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "proc WhenPurged()\n"
                         "end\n"
                         "public proc Zeta()\n"
                         "end\n"
                         "proc Main()\n"
                         "    Zeta()\n"
                         "end\n"
                         "protected proc alpha()\n"
                         "end\n"
                         "proc WhenLoaded()\n"
                         "end\n"
                         "public proc Beta()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_TRUE(Messages(c.output).empty()) << c.output;
    // WhenPurged 0, Zeta 1, Main 2 (call of Zeta, return), alpha 6,
    // WhenLoaded 7, Beta 8; empty bodies are a lone return.
    Bytes code = {kReturn, kReturn, kCall, 1, 0, kReturn, kReturn, kReturn, kReturn};
    // "++main++" first, then the public procedures by name ignoring case.
    Bytes expected = MacroFile(2, {{"++main++", 2, 1}, {"alpha", 6, 2}, {"Beta", 8, 0}, {"Zeta", 1, 0}}, code,
                               /*whenLoaded=*/7, /*whenPurged=*/0);
    EXPECT_EQ(Hex(c.file), Hex(expected));
}

TEST(ProceduresFile, UnitWithoutMainKeepsTheEntryUndefined) {
    TempDir dir;
    Compiled c = Compile(dir, "integer proc P()\n    return (7)\nend\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    Bytes expected = MacroFile(0xFFFFFFFF, {{"++main++", 0xFFFF, 1}}, {kLoadByte, 7, kReturn});
    EXPECT_EQ(Hex(c.file), Hex(expected));
}

TEST(ProceduresFrame, ParameterOffsetsPrologueAndFrameSize) {
    struct Case {
        std::string source;
        Bytes code;
    };
    // Parameters take 4-byte slots from offset 12 upwards, the last
    // parameter first; a `var string` takes two (maximum length below, the
    // reference above). Opcode 149 carries the parameter bytes when there are
    // any; opcode 150 the frame size, and it is dropped when that is 0.
    const Case cases[] = {
        {"integer proc P(integer a)\n    return (a)\nend\n", {kParams, 4, 0, kLoadLocal, 12, kReturn}},
        {"integer proc P(integer a, integer b)\n    return (a)\nend\n", {kParams, 8, 0, kLoadLocal, 16, kReturn}},
        // b: length slot 12, reference 16; a: 20.
        {"integer proc P(integer a, var string b)\n    return (a)\nend\n",
         {kParams, 12, 0, kLoadLocal, 20, kReturn}},
        // a: 12; b: length slot 16, reference 20 (a string is its address).
        {"string proc P(var string b, integer a)\n    return (b)\nend\n",
         {kParams, 12, 0, kLoadLocal, 20, kReturn}},
        // s: 12; v: 16, read through its address.
        {"integer proc P(var integer v, string s)\n    return (v)\nend\n",
         {kParams, 8, 0, kLoadLocal, 16, kIndirect, kReturn}},
        // n: 12; t: 16 and 20; s: 24.
        {"string proc P(string s, var string t, integer n)\n    return (s)\nend\n",
         {kParams, 16, 0, kLoadLocal, 24, kReturn}},
        // A local integer: frame 4, x at -4.
        {"integer proc P(integer a)\n    integer x\n    x = a\n    return (x)\nend\n",
         {kParams, 4, 0, kFrame, 4, 0, kLoadLocal, 12, kStoreLocal, 0xFC, kLoadLocal, 0xFC, kReturn}},
        // A local string of 10: frame 12, initialised empty at -12.
        {"proc P()\n    string s[10]\nend\n", {kFrame, 12, 0, kInitString, 0xF4, 0xFF, kReturn}},
        // A local register below x: ten members from -44 (flags) up, dx at
        // -28 and cx at -32; frame 44.
        {"proc P()\n    integer x\n    register r\n    r.dx = 5\n    x = r.cx\nend\n",
         {kFrame, 44, 0, kLoadByte, 5, kStoreLocal, 0xE4, kLoadLocal, 0xE0, kStoreLocal, 0xFC, kReturn}},
        // No parameters, no locals: neither 149 nor 150.
        {"proc P()\nend\n", {kReturn}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Compiled r = Compile(dir, c.source);
        EXPECT_EQ(r.exitCode, 0) << c.source << r.output;
        EXPECT_EQ(Hex(r.code), Hex(c.code)) << c.source;
    }
}

// ---------------------------------------------------------------------------
// Calls and declarations

TEST(ProceduresCalls, EarlierAndForwardDeclaredProceduresAreCalledByAbsoluteOffset) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "forward integer proc Later(integer count)\n"
                         "proc WhenLoaded()\n"
                         "end\n"
                         "proc Early()\n"
                         "end\n"
                         "proc Main()\n"
                         "    integer r\n"
                         "    Early()\n"
                         "    r = Later(5)\n"
                         "    Early()\n"
                         "    r = Later(r)\n"
                         "end\n"
                         "integer proc Later(integer n)\n"
                         "    return (n)\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // The forward declaration leaves no code. WhenLoaded 0, Early 1, Main 2,
    // Later 28 (0x1C): both calls of Later are patched with it at the end.
    const int later = 28;
    Bytes code = Cat({
        {kReturn},                                                      // WhenLoaded
        {kReturn},                                                      // Early
        {kFrame, 4, 0},                                                 // Main, r at -4
        {kCall, 1, 0},                                                  // Early()
        {kLoadByte, 5, kPush, kCall, Lo(later), Hi(later), kStoreLocal, 0xFC},  // r = Later(5)
        {kCall, 1, 0},                                                  // Early()
        {kLoadLocal, 0xFC, kPush, kCall, Lo(later), Hi(later), kStoreLocal, 0xFC},  // r = Later(r)
        {kReturn},
        {kParams, 4, 0, kLoadLocal, 12, kReturn},                       // Later
    });
    ASSERT_EQ(code.size(), 34u);
    EXPECT_EQ(Hex(c.code), Hex(code));
    EXPECT_EQ(c.entry[0], 2u);
    EXPECT_EQ(c.entry[1], 0u);
    EXPECT_EQ(c.entry[2], 0xFFFFFFFFu);
}

TEST(ProceduresCalls, PublicProcedureWithParametersIsRefusedInMacroSource) {
    const char* sources[] = {
        "public integer proc P(integer x)\n    return (x)\nend\n",
        "protected integer proc P(integer x)\n    return (x)\nend\n",
    };
    for (const char* source : sources) {
        TempDir dir;
        Failure f = CompileFailing(dir, source);
        EXPECT_EQ(f.exitCode, 2) << source;
        EXPECT_EQ(Messages(f.output),
                  std::vector<std::string>{Error(202, 1, 1, "Parameters not allowed for 'PUBLIC' procedures")})
            << source;
        EXPECT_FALSE(f.compiledFileLeft) << source;
    }
}

TEST(ProceduresCalls, PublicProcedureWithParametersIsAcceptedInInternalSource) {
    TempDir dir;
    dir.Write("t.si", "public integer proc P(integer x)\n    return (x)\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "t.si"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Messages(r.output).empty()) << r.output;
    Bytes expected = MacroFile(0xFFFFFFFF, {{"++main++", 0xFFFF, 1}, {"P", 0, 0}},
                               {kParams, 4, 0, kLoadLocal, 12, kReturn});
    EXPECT_EQ(Hex(dir.Read("t.mac")), Hex(expected));
}

// ---------------------------------------------------------------------------
// Jumps: shortening and threading

struct JumpCase {
    const char* name;
    std::string source;
    Bytes code;
};

std::string LoopSource(int fillers) {
    return "proc Main()\n"
           "    integer x\n"
           "    x = 0\n"
           "    while x < 10\n" +
           Lines("        x = 1000\n", fillers) +
           "    endwhile\n"
           "end\n";
}

// The loop of LoopSource: frame, `x = 0` (3..5), the test at 6..11, the exit
// jump at 12 and the body at 15 before shortening.
Bytes LoopHead() {
    return {kFrame, 4, 0, kLoad0, kStoreLocal, 0xFC, kLoadLocal, 0xFC, kPush, kLoadByte, 10, kLess};
}

std::vector<JumpCase> JumpCases() {
    std::vector<JumpCase> cases;

    // Body of 100 bytes: exit jump at 12 (field 13), body 14..113, the jump
    // back at 114 (field 115) to the test at 6, the return at 116.
    cases.push_back({"while, 100-byte body: both jumps short", LoopSource(20),
                     Cat({LoopHead(), {kShortJumpIf0, Disp8(116, 13)}, Repeat(kFiller, 20),
                          {kShortJump, Disp8(6, 115), kReturn}})});

    // Body of 200 bytes: exit jump at 12 (field 13..14), body 15..214, the
    // jump back at 215 (field 216..217), the return at 218.
    cases.push_back({"while, 200-byte body: both jumps long", LoopSource(40),
                     Cat({LoopHead(), {kJumpIf0}, Disp16(218, 13), Repeat(kFiller, 40), {kJump}, Disp16(6, 216),
                          {kReturn}})});

    // Body of 120 bytes: the exit jump (125 before shortening) becomes short,
    // the jump back (-129 after that) stays long. Body 14..133, jump back at
    // 134 (field 135..136), return at 137.
    cases.push_back({"while, 120-byte body: short exit, long jump back", LoopSource(24),
                     Cat({LoopHead(), {kShortJumpIf0, Disp8(137, 13)}, Repeat(kFiller, 24), {kJump},
                          Disp16(6, 135), {kReturn}})});

    // The NOT is dropped and the jump inverted.
    cases.push_back({"if not x",
                     "proc Main()\n"
                     "    integer x\n"
                     "    x = 1000\n"
                     "    if not x\n"
                     "        x = 1000\n"
                     "    endif\n"
                     "end\n",
                     Cat({{kFrame, 4, 0}, kFiller, {kLoadLocal, 0xFC, kShortJumpIfNot0, Disp8(17, 11)}, kFiller,
                          {kReturn}})});

    // The `if` that ends right before `endwhile` jumps straight to the loop
    // test, not to the jump back. Final layout: exit jump at 12 (field 13),
    // the if test 14..19, its jump at 20 (field 21), body 22..26, the jump
    // back at 27 (field 28), return at 29.
    cases.push_back({"jump to the jump back is threaded to the loop test",
                     "proc Main()\n"
                     "    integer x\n"
                     "    x = 0\n"
                     "    while x < 10\n"
                     "        if x == 5\n"
                     "            x = 1000\n"
                     "        endif\n"
                     "    endwhile\n"
                     "end\n",
                     Cat({LoopHead(),
                          {kShortJumpIf0, Disp8(29, 13)},
                          {kLoadLocal, 0xFC, kPush, kLoadByte, 5, kEqual, kShortJumpIf0, Disp8(6, 21)},
                          kFiller,
                          {kShortJump, Disp8(6, 28), kReturn}})});

    // `or`: the jump-if-not-0 of the left side lands on the jump-if-0 of the
    // `if` and is sent just past it, into the body. Final layout: the or-jump
    // at 11 (field 12), the right side 13..18, the if jump at 19 (field 20),
    // body 21..25, return 26.
    cases.push_back({"jump-if-not-0 onto a jump-if-0 lands past it",
                     "proc Main()\n"
                     "    integer x\n"
                     "    x = 0\n"
                     "    if x < 1 or x > 5\n"
                     "        x = 1000\n"
                     "    endif\n"
                     "end\n",
                     Cat({{kFrame, 4, 0, kLoad0, kStoreLocal, 0xFC, kLoadLocal, 0xFC, kPush, kLoad1, kLess},
                          {kShortJumpIfNot0, Disp8(21, 12)},
                          {kLoadLocal, 0xFC, kPush, kLoadByte, 5, kGreater},
                          {kShortJumpIf0, Disp8(26, 20)},
                          kFiller,
                          {kReturn}})});

    // `and`: the jump-if-0 of the left side lands on the jump-if-0 of the
    // `if` and takes its target. Final layout: the and-jump at 11 (field 12),
    // the right side 13..18, the if jump at 19 (field 20), body 21..25,
    // return 26.
    cases.push_back({"jump-if-0 onto a jump-if-0 takes its target",
                     "proc Main()\n"
                     "    integer x\n"
                     "    x = 0\n"
                     "    if x < 1 and x > 5\n"
                     "        x = 1000\n"
                     "    endif\n"
                     "end\n",
                     Cat({{kFrame, 4, 0, kLoad0, kStoreLocal, 0xFC, kLoadLocal, 0xFC, kPush, kLoad1, kLess},
                          {kShortJumpIf0, Disp8(26, 12)},
                          {kLoadLocal, 0xFC, kPush, kLoadByte, 5, kGreater},
                          {kShortJumpIf0, Disp8(26, 20)},
                          kFiller,
                          {kReturn}})});

    // `goto first` lands on `goto second` and is sent to `second` directly.
    // Final layout: first jump at 3 (field 4), `second` at 5, the filler
    // 5..9, `goto second` at 10 (field 11), return 12.
    cases.push_back({"goto onto a goto is threaded",
                     "proc Main()\n"
                     "    integer x\n"
                     "    goto first\n"
                     "second:\n"
                     "    x = 1000\n"
                     "first:\n"
                     "    goto second\n"
                     "end\n",
                     Cat({{kFrame, 4, 0, kShortJump, Disp8(5, 4)}, kFiller, {kShortJump, Disp8(5, 11), kReturn}})});

    return cases;
}

TEST(ProceduresJumps, ShorteningAndThreading) {
    for (const JumpCase& c : JumpCases()) {
        TempDir dir;
        Compiled r = Compile(dir, c.source);
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
        EXPECT_EQ(Hex(r.code), Hex(c.code)) << c.name;
        EXPECT_EQ(r.entry[0], 0u) << c.name;
    }
}

TEST(ProceduresJumps, ShorteningMovesTheOriginOfAForwardCall) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "forward proc Later()\n"
                         "proc Main()\n"
                         "    integer x\n"
                         "    x = 0\n"
                         "    while x < 10\n"
                         "        Later()\n"
                         "        x = x + 1\n"
                         "    endwhile\n"
                         "end\n"
                         "proc Later()\n"
                         "end\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // Main after shortening: exit jump at 12 (field 13), the call at 14 with
    // its operand at 15, `x = x + 1` 17..21, the jump back at 22 (field 23),
    // return 24; Later follows at 25.
    const int later = 25;
    Bytes code = Cat({LoopHead(),
                      {kShortJumpIf0, Disp8(24, 13)},
                      {kCall, Lo(later), Hi(later)},
                      {kLoadLocal, 0xFC, kIncrement, kStoreLocal, 0xFC},
                      {kShortJump, Disp8(6, 23), kReturn},
                      {kReturn}});
    EXPECT_EQ(Hex(c.code), Hex(code));
}

TEST(ProceduresJumps, LabelAndRangeErrors) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        // Reported at the second definition.
        {"proc Main()\nhere:\nhere:\nend\n", Error(214, 3, 1, "duplicate label 'here'")},
        // The jump from the field at 4 to the label at 6 + 5 * 6600 is
        // reported at the label name of the goto.
        {"proc Main()\n    integer x\n    goto far\n" + Lines("    x = 1000\n", 6600) + "far:\nend\n",
         Error(347, 3, 10, "Range of loop or goto > 32k, please reduce size")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Failure f = CompileFailing(dir, c.source);
        EXPECT_EQ(f.exitCode, 2);
        EXPECT_EQ(ErrorLines(f.output), std::vector<std::string>{c.error}) << f.output;
        EXPECT_FALSE(f.compiledFileLeft);
    }
}

// ---------------------------------------------------------------------------
// Failures: message, exit code, no compiled file

TEST(ProceduresFailures, FatalDeclarationErrors) {
    struct Case {
        std::string source;
        std::string line;
    };
    const Case cases[] = {
        {"proc P()\nend\nproc P()\nend\n", Error(327, 3, 6, "duplicate identifier 'P'")},
        {"proc Bar()\nend Foo\n", Error(336, 2, 5, "identifier 'Bar' expected")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Failure f = CompileFailing(dir, c.source);
        EXPECT_EQ(f.exitCode, 2) << c.source;
        EXPECT_EQ(Messages(f.output), std::vector<std::string>{c.line}) << c.source;
        EXPECT_FALSE(f.compiledFileLeft) << c.source;
    }
}

TEST(ProceduresFailures, EndNameIsComparedIgnoringCase) {
    TempDir dir;
    Compiled c = Compile(dir, "proc Main()\nend MAIN\n");
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Hex(c.code), Hex(Bytes{kReturn}));
}

TEST(ProceduresFailures, RedeclarationsThatDisagree) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"forward proc F(integer x)\nproc F(string y)\nend\n", Error(217, 2, 6, "Error in redeclaration of 'F'")},
        {"forward proc F(integer x)\nproc F(var integer x)\nend\n",
         Error(217, 2, 6, "Error in redeclaration of 'F'")},
        {"forward proc F(integer x)\nproc F(integer x, integer y)\nend\n",
         Error(217, 2, 6, "Error in redeclaration of 'F'")},
        {"forward proc F()\ninteger proc F()\nend\n",
         Error(217, 2, 14, "Error in redeclaration of 'F'")},
        {"integer proc Main()\nend\n", Error(217, 1, 14, "Error in redeclaration of 'Main'")},
        {"proc Main(integer n)\n    if n\n    endif\nend\n", Error(217, 1, 6, "Error in redeclaration of 'Main'")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Failure f = CompileFailing(dir, c.source);
        EXPECT_EQ(f.exitCode, 2) << c.source;
        EXPECT_EQ(ErrorLines(f.output), std::vector<std::string>{c.error}) << c.source << f.output;
        EXPECT_FALSE(f.compiledFileLeft) << c.source;
    }
}

TEST(ProceduresFailures, UsedButNeverDefined) {
    struct Case {
        std::string source;
        std::string line;
    };
    const Case cases[] = {
        // At the declaration of the procedure.
        {"forward proc Missing()\nproc Main()\n    Missing()\nend\n",
         Error(224, 1, 14, "'Missing' declared but not defined")},
        // At the label named by the first goto.
        {"proc Main()\n    goto nowhere\nend\n", Error(224, 2, 10, "'nowhere' declared but not defined")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Failure f = CompileFailing(dir, c.source);
        EXPECT_EQ(f.exitCode, 2) << c.source;
        EXPECT_EQ(Messages(f.output), std::vector<std::string>{c.line}) << c.source;
        EXPECT_FALSE(f.compiledFileLeft) << c.source;
    }
}

std::string GlobalStrings(int count) {
    std::string source;
    for (int i = 1; i <= count; ++i) source += "string s" + std::to_string(i) + "[255]\n";
    return source + "proc Main()\nend\n";
}

TEST(ProceduresFailures, MacroTooLong) {
    // 254 strings of 255 characters fill 254 * 257 = 65278 bytes, and Main
    // still fits behind them.
    {
        TempDir dir;
        Compiled c = Compile(dir, GlobalStrings(254));
        EXPECT_EQ(c.exitCode, 0);
        EXPECT_EQ(c.code.size(), 65279u);
        EXPECT_EQ(c.entry[0], 65278u);
    }
    // One string more passes the 65504 bytes of the code buffer. The
    // declaration has been read up to the token after it.
    TempDir dir;
    Failure f = CompileFailing(dir, GlobalStrings(255));
    EXPECT_EQ(f.exitCode, 2);
    EXPECT_EQ(Messages(f.output), std::vector<std::string>{Error(332, 256, 1, "Macro too long")});
    EXPECT_FALSE(f.compiledFileLeft);
}

TEST(ProceduresFailures, MapFileInMissingDirectory) {
    TempDir dir;
    Failure f = CompileFailing(dir, "proc Main()\nend\n", {"-mnodir/x.map"});
    EXPECT_EQ(f.exitCode, 2);
    EXPECT_EQ(Messages(f.output),
              std::vector<std::string>{Error(306, 0, 0, "Error creating file '" + dir.Full("nodir/x.map") + "'")});
    EXPECT_FALSE(f.compiledFileLeft);
}

// ---------------------------------------------------------------------------
// Usage notes and exit codes

TEST(ProceduresUsage, NotesLeaveExitCodeZero) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "integer g\n"
                         "proc Main()\n"
                         "    integer x\n"
                         "end\n");
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(Messages(c.output),
              (std::vector<std::string>{Note(1, 3, 13, "'x' declared but never used"),
                                        Note(2, 1, 9, "'g' is assigned a value but never used")}));
    // g takes the first four bytes; Main follows with its frame of 4.
    Bytes expected = MacroFile(4, {{"++main++", 4, 1}}, {0, 0, 0, 0, kFrame, 4, 0, kReturn});
    EXPECT_EQ(Hex(c.file), Hex(expected));
}

TEST(ProceduresUsage, WarningGivesExitCodeOneAndStillWritesTheFile) {
    TempDir dir;
    Compiled c = Compile(dir,
                         "integer proc Get()\n"
                         "end\n"
                         "proc Main()\n"
                         "    Get()\n"
                         "end\n");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_EQ(Messages(c.output), std::vector<std::string>{Warning(104, 2, 1, "Return value expected")});
    // Get is only its return; Main calls it.
    Bytes expected = MacroFile(1, {{"++main++", 1, 1}}, {kReturn, kCall, 0, 0, kReturn});
    EXPECT_EQ(Hex(c.file), Hex(expected));
}

// ---------------------------------------------------------------------------
// Output naming

TEST(ProceduresNaming, StoredSpellingOfTheSourceNamesTheOutput) {
    TempDir dir;
    dir.Write("PROG.S", "proc Main()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "prog"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("File: " + dir.Full("PROG.S")), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Writing output to file '" + dir.Full("PROG.mac") + "'\n"), std::string::npos) << r.output;
    EXPECT_TRUE(dir.Exists("PROG.mac"));
    EXPECT_FALSE(dir.Exists("prog.mac"));
    EXPECT_EQ(Hex(dir.Read("PROG.mac")), Hex(MacroFile(0, {{"++main++", 0, 1}}, {kReturn})));
}

TEST(ProceduresNaming, OutputNameHeldByADirectoryPutsTheFileInside) {
    // The output is named once before the compilation and again when it is
    // opened; the second time the name is an existing directory, so the
    // source's name is taken inside it.
    TempDir dir;
    dir.MakeDirectory("t.mac");
    dir.Write("t.s", "proc Main()\nend\n");
    e2e::RunResult r = RunQuip(dir, {"-q", "-!", "t.s"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Writing output to file '" + dir.Full("t.mac/t.mac") + "'\n"), std::string::npos)
        << r.output;
    EXPECT_EQ(Hex(dir.Read("t.mac/t.mac")), Hex(MacroFile(0, {{"++main++", 0, 1}}, {kReturn})));
}

}  // namespace

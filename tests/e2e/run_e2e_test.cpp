// Compiled programs run: small sources whose results are known by hand are
// compiled, verified with quipdis and run with quiprun, and the test checks
// the values the globals hold afterwards, not the bytes. Globals are declared
// first, so their offsets follow from their sizes (4 bytes an integer, n + 2
// a string of n).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "run_harness.h"

namespace {

using e2e::CompileAndRun;
using e2e::RunOutput;
using e2e::TempDir;

struct ProgramCase {
    const char* name;
    const char* source;
    std::vector<std::pair<std::string, std::string>> globals;  // offset name, value as quiprun prints it
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase kPrograms[] = {
    {"Recursion",
     "integer factorial, fibonacci, parity\n"
     "integer proc Fact(integer n)\n"
     "  if n <= 1\n"
     "    return(1)\n"
     "  endif\n"
     "  return(n * Fact(n - 1))\n"
     "end\n"
     "integer proc Fib(integer n)\n"
     "  if n < 2\n"
     "    return(n)\n"
     "  endif\n"
     "  return(Fib(n - 1) + Fib(n - 2))\n"
     "end\n"
     "forward integer proc IsOdd(integer n)\n"
     "integer proc IsEven(integer n)\n"
     "  if n == 0\n"
     "    return(1)\n"
     "  endif\n"
     "  return(IsOdd(n - 1))\n"
     "end\n"
     "integer proc IsOdd(integer n)\n"
     "  if n == 0\n"
     "    return(0)\n"
     "  endif\n"
     "  return(IsEven(n - 1))\n"
     "end\n"
     "proc Main()\n"
     "  factorial = Fact(10)\n"
     "  fibonacci = Fib(15)\n"
     "  parity = IsEven(17) * 10 + IsOdd(17)\n"
     "end\n",
     {{"G0000", "3628800"}, {"G0004", "610"}, {"G0008", "1"}}},

    // digits at 0 (22 bytes), rev at 0x16, head at 0x2C (7 bytes), len at 0x33.
    {"StringBuilding",
     "string digits[20], rev[20], head[5]\n"
     "integer len\n"
     "proc Main()\n"
     "  integer i\n"
     "  string s[20]\n"
     "  s = \"\"\n"
     "  i = 0\n"
     "  while i < 10\n"
     "    s = s + str(i)\n"
     "    i = i + 1\n"
     "  endwhile\n"
     "  digits = s\n"
     "  rev = \"\"\n"
     "  i = length(s)\n"
     "  while i > 0\n"
     "    rev = rev + s[i]\n"
     "    i = i - 1\n"
     "  endwhile\n"
     "  head = s + \"abc\"\n"
     "  len = length(head)\n"
     "end\n",
     {{"G0000", "\"0123456789\""}, {"G0016", "\"9876543210\""}, {"G002C", "\"01234\""}, {"G0033", "5"}}},

    // evens: 2 + 4 + ... + 12; total: 1 + 2 + 3 + 4 + 5 inner rounds;
    // outer: the digits of 10, 7, 4, 1; no round of `for i = 1 to 0`.
    {"LoopsWithBreakAndContinue",
     "integer evens, total, outer, downs, times, rep\n"
     "proc Main()\n"
     "  integer i, j\n"
     "  i = 0\n"
     "  evens = 0\n"
     "  while i < 20\n"
     "    i = i + 1\n"
     "    if i mod 2 == 1\n"
     "      continue\n"
     "    endif\n"
     "    if i > 12\n"
     "      break\n"
     "    endif\n"
     "    evens = evens + i\n"
     "  endwhile\n"
     "  total = 0\n"
     "  i = 0\n"
     "  loop\n"
     "    i = i + 1\n"
     "    if i > 5\n"
     "      break\n"
     "    endif\n"
     "    j = 0\n"
     "    loop\n"
     "      j = j + 1\n"
     "      if j > i\n"
     "        break\n"
     "      endif\n"
     "      total = total + 1\n"
     "    endloop\n"
     "  endloop\n"
     "  outer = 0\n"
     "  for i = 10 downto 1 by 3\n"
     "    outer = outer * 10 + i\n"
     "  endfor\n"
     "  downs = 0\n"
     "  for i = 1 to 0\n"
     "    downs = downs + 1\n"
     "  endfor\n"
     "  times = 0\n"
     "  do 4 times\n"
     "    times = times + 3\n"
     "  enddo\n"
     "  j = 0\n"
     "  do j times\n"
     "    times = times + 100\n"
     "  enddo\n"
     "  rep = 0\n"
     "  repeat\n"
     "    rep = rep + 2\n"
     "  until rep >= 7\n"
     "end\n",
     {{"G0000", "42"}, {"G0004", "15"}, {"G0008", "10741"}, {"G000C", "0"}, {"G0010", "12"}, {"G0014", "8"}}},

    // sum: 1 and 2 add 1, 3..5 add 10, 6, 8, 9 and 11 add 100, the
    // others (7, 10, 12) 1000.
    {"CaseWithRanges",
     "integer code, sum, scode\n"
     "proc Main()\n"
     "  integer i\n"
     "  string s[10]\n"
     "  sum = 0\n"
     "  for i = 1 to 12\n"
     "    case i\n"
     "      when 1, 2\n"
     "        sum = sum + 1\n"
     "      when 3 .. 5\n"
     "        sum = sum + 10\n"
     "      when 6, 8 .. 9, 11\n"
     "        sum = sum + 100\n"
     "      otherwise\n"
     "        sum = sum + 1000\n"
     "    endcase\n"
     "  endfor\n"
     "  s = \"kiwi\"\n"
     "  case s\n"
     "    when \"a\" .. \"f\"\n"
     "      scode = 1\n"
     "    when \"g\" .. \"m\"\n"
     "      scode = 2\n"
     "    otherwise\n"
     "      scode = 3\n"
     "  endcase\n"
     "  code = 0\n"
     "  case 7 * 3\n"
     "    when 20 .. 22\n"
     "      code = 1\n"
     "      case code\n"
     "        when 1\n"
     "          code = code + 40\n"
     "      endcase\n"
     "  endcase\n"
     "end\n",
     {{"G0000", "41"}, {"G0004", "3432"}, {"G0008", "2"}}},

    // Touch counts its calls: the right operand of `and` after a false left
    // one, and of `or` after a true one, is never evaluated.
    {"ShortCircuitConditions",
     "integer calls, a, b, c\n"
     "integer proc Touch(integer v)\n"
     "  calls = calls + 1\n"
     "  return(v)\n"
     "end\n"
     "proc Main()\n"
     "  calls = 0\n"
     "  if Touch(0) and Touch(1)\n"
     "    a = 1\n"
     "  else\n"
     "    a = 2\n"
     "  endif\n"
     "  if Touch(1) or Touch(1)\n"
     "    b = 3\n"
     "  endif\n"
     "  c = 0\n"
     "  while c < 3 and Touch(c) >= 0\n"
     "    c = c + 1\n"
     "  endwhile\n"
     "  if not Touch(0) and not Touch(0)\n"
     "    a = a + 10\n"
     "  endif\n"
     "end\n",
     {{"G0000", "7"}, {"G0004", "12"}, {"G0008", "3"}, {"G000C", "3"}}},

    // A substring store replaces the characters it names and is cut at the
    // destination's length; a `var string` parameter stores through its
    // caller's maximum.
    {"SubstringStores",
     "string s[10], t[10], u[10], v[10]\n"
     "proc Put(var string x)\n"
     "  x[2:2] = \"ZZ\"\n"
     "end\n"
     "proc Main()\n"
     "  s = \"abcdef\"\n"
     "  s[2:3] = \"XY\"\n"
     "  t = \"abcdef\"\n"
     "  t[1] = \"Q\"\n"
     "  u = \"abcdef\"\n"
     "  u[3..4] = \"1234567\"\n"
     "  v = \"abcdef\"\n"
     "  Put(v)\n"
     "end\n",
     {{"G0000", "\"aXYef\""}, {"G000C", "\"Qbcdef\""}, {"G0018", "\"ab1234567e\""}, {"G0024", "\"aZZdef\""}}},

    {"OperandFunctions",
     "integer r1, r2, r3, r4\n"
     "string h[10]\n"
     "proc Main()\n"
     "  integer x\n"
     "  x = -7\n"
     "  r1 = abs(x) + max(x, 3) * 10 + min(x, 3) * 100\n"
     "  r2 = iif(x < 0, 1, 2) + iif(x > 0, 10, 20)\n"
     "  r3 = (x in 1, -8 .. -6) + (x in 1, 2) * 2\n"
     "  r4 = x / 2 * 10 + x mod 3\n"
     "  h = str(255, 16) + str(x)\n"
     "end\n",
     {{"G0000", "-663"}, {"G0004", "21"}, {"G0008", "1"}, {"G000C", "-31"}, {"G0010", "\"FF-7\""}}},
    // Truth values where a value is consumed: a returned `and`, a selector
    // `<> 0` and a `do` count made of `and` are 1, not the raw operand.
    {"TruthValuesAreOneOrZero",
     "integer r, c, d\n"
     "integer proc Both(integer a, integer b)\n"
     "  return(a and b)\n"
     "end\n"
     "proc Main()\n"
     "  integer a = 5\n"
     "  r = Both(3, 5)\n"
     "  case a <> 0\n"
     "    when 1 c = 1\n"
     "    otherwise c = 2\n"
     "  endcase\n"
     "  do a and 3 times d = d + 1 enddo\n"
     "end\n",
     {{"G0000", "1"}, {"G0004", "1"}, {"G0008", "1"}}},

    // A constant character selector against a range with a longer string
    // bound compares the selector as a one-character string at run time.
    {"CharacterSelectorAgainstStringRange",
     "integer j, k\n"
     "proc Main()\n"
     "  case chr(66)\n"
     "    when \"a\" .. \"bvA\"\n"
     "      j = 2\n"
     "    when \"A\" .. \"Bz\"\n"
     "      k = 3\n"
     "  endcase\n"
     "end\n",
     {{"G0000", "0"}, {"G0004", "3"}}},

    // The length of a character is 1 even when the character's own code
    // holds jumps; the code thrown away takes its jumps with it.
    {"LengthOfACharacterWithJumps",
     "integer g\n"
     "proc Main()\n"
     "  integer k\n"
     "  k = 2\n"
     "  g = length(chr(k in 3, 4))\n"
     "  g = g + 1\n"
     "end\n",
     {{"G0000", "2"}}},

    // `in` inside a string expression keeps the temporaries the expression
    // already holds: t[1] is "g", chr(66) is "B".
    {"MembershipKeepsEarlierTemporaries",
     "integer g\n"
     "string t[10]\n"
     "proc Main()\n"
     "  integer x = 6\n"
     "  t = \"ge0\"\n"
     "  g = t[1] == chr(65 + (x in 3 .. 7))\n"
     "end\n",
     {{"G0000", "0"}, {"G0004", "\"ge0\""}}},
};

class RunProgram : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun (QUIPDIS, QUIPRUN)";
    }
};

TEST_P(RunProgram, LeavesTheGlobalsKnownByHand) {
    const ProgramCase& p = GetParam();
    TempDir dir;
    RunOutput r = CompileAndRun(dir, p.source);
    ASSERT_LE(r.compileExit, 1) << r.compileOutput;
    EXPECT_EQ(r.verifyExit, 0) << r.verifyErrors;
    ASSERT_EQ(r.runExit, 0) << r.runErrors << r.runOutput;
    for (const auto& [global, value] : p.globals) {
        EXPECT_EQ(r.globals[global], value) << global << " in\n" << r.runOutput;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RunProgram, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& c) { return c.param.name; });

class RunTools : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun (QUIPDIS, QUIPRUN)";
    }
    TempDir dir_;
};

// --trace prints each built-in command call with its arguments and result.
TEST_F(RunTools, TracePrintsBuiltInCalls) {
    RunOutput r = CompileAndRun(dir_, "string s[10]\nproc Main()\n  s = str(42)\nend\n", {"--trace"});
    ASSERT_EQ(r.runExit, 0) << r.runErrors;
    EXPECT_NE(r.runOutput.find("Str(42, 0) = \"42\" (computed)\n"), std::string::npos) << r.runOutput;
    EXPECT_TRUE(r.runOutput.starts_with("trace ")) << r.runOutput;
    EXPECT_EQ(r.globals["G0000"], "\"42\"");
}

// --entry runs a public procedure instead of Main.
TEST_F(RunTools, EntryRunsANamedProcedure) {
    RunOutput r = CompileAndRun(dir_, "integer r\npublic proc Other()\n  r = 5\nend\nproc Main()\n  r = 1\nend\n",
                                {"--entry", "Other"});
    ASSERT_EQ(r.runExit, 0) << r.runErrors;
    EXPECT_EQ(r.globals["G0000"], "5");
}

TEST_F(RunTools, StepLimitEndsARunThatNeverEnds) {
    RunOutput r = CompileAndRun(dir_, "integer n\nproc Main()\n  loop\n    n = n + 1\n  endloop\nend\n", {"--steps", "1000"});
    EXPECT_EQ(r.runExit, 1);
    EXPECT_NE(r.runErrors.find("step limit of 1000 steps reached at code offset"), std::string::npos) << r.runErrors;
    EXPECT_FALSE(r.globals["G0000"].empty()) << "the globals are printed also after a stopped run";
}

TEST_F(RunTools, StackLimitEndsEndlessRecursion) {
    RunOutput r = CompileAndRun(dir_, "integer n\nproc Deeper()\n  n = n + 1\n  Deeper()\nend\nproc Main()\n  Deeper()\nend\n",
                                {"--stack", "4096"});
    EXPECT_EQ(r.runExit, 1);
    EXPECT_NE(r.runErrors.find("stack limit of 4096 bytes reached"), std::string::npos) << r.runErrors;
    // Each call takes the three link words of a frame.
    EXPECT_EQ(r.globals["G0000"], std::to_string(4096 / 12 - 1)) << r.runOutput;
}

TEST_F(RunTools, ListingNamesProceduresAndLabels) {
    e2e::Compiled c = e2e::Compile(dir_, "integer n\npublic proc Count()\n  while n < 3\n    n = n + 1\n  endwhile\nend\n");
    ASSERT_FALSE(c.file.empty()) << c.output;
    e2e::RunResult list = e2e::RunTool(dir_, "QUIPDIS", {"t.mac"});
    ASSERT_EQ(list.exitCode, 0) << list.errors;
    EXPECT_NE(list.output.find("\nCount:\nL0004:\n0004  AD 00              LOADGLOBALS G0000\n"), std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("G0000:\n0000  00 00 00 00"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("  0004  public    \"Count\"\n"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("RETURN\n"), std::string::npos) << list.output;
}

TEST_F(RunTools, VerifyRejectsADamagedFile) {
    e2e::Compiled c = e2e::Compile(dir_, "integer n\nproc Main()\n  n = 1\nend\n");
    ASSERT_FALSE(c.file.empty()) << c.output;
    e2e::Bytes damaged = c.file;
    damaged.push_back(0x00);  // a byte after the code that is no debugger information
    dir_.WriteBytes("d.mac", damaged);
    e2e::RunResult verify = e2e::RunTool(dir_, "QUIPDIS", {"--verify", "d.mac"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.errors, "quipdis: d.mac: 1 bytes after the code are no debugger information\n");
    EXPECT_TRUE(verify.output.empty());
}

}  // namespace

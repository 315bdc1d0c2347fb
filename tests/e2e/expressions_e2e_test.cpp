// Expressions compiled end to end: constant folding, the peephole forms of
// integer, string and character operations, the built-in functions, `in`,
// `and`/`or` short circuits, and the messages of bad operands.
//
// Most cases compile one statement inside `proc Main()` after a fixed set of
// globals, and compare the whole code section: the globals' storage first,
// then Main's frame instruction, the statement's instructions and the return.
#include <gtest/gtest.h>

#include "diagnostic_line.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "code_bytes.h"
#include "harness.h"

namespace {

using e2e::Bytes;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::TempDir;

// Opcodes, by the instruction table.
constexpr std::uint8_t kPush0 = quiptest::op::PushZero;
constexpr std::uint8_t kPush1 = quiptest::op::PushOne;
constexpr std::uint8_t kInitString = quiptest::op::InitLocalString;
constexpr std::uint8_t kFrame = quiptest::op::FrameSize;
constexpr std::uint8_t kReturn = quiptest::op::Return;
constexpr std::uint8_t kPush = quiptest::op::Push;
constexpr std::uint8_t kLoad0 = quiptest::op::LoadZero;
constexpr std::uint8_t kLoad1 = quiptest::op::LoadOne;
constexpr std::uint8_t kLoadByte = quiptest::op::LoadSByte;
constexpr std::uint8_t kLoadWord = quiptest::op::LoadSWord;
constexpr std::uint8_t kLoadDword = quiptest::op::LoadDword;
constexpr std::uint8_t kLoadLocalLong = quiptest::op::LoadLocal;
constexpr std::uint8_t kAddrLocal = quiptest::op::AddrLocal;
constexpr std::uint8_t kLoadLocal = quiptest::op::LoadLocalShort;
constexpr std::uint8_t kLoadGlobalLong = quiptest::op::LoadGlobal;
constexpr std::uint8_t kLoadGlobal = quiptest::op::LoadGlobalShort;
constexpr std::uint8_t kAddrGlobal = quiptest::op::AddrGlobal;
constexpr std::uint8_t kByteAt = quiptest::op::LoadByteAt;
constexpr std::uint8_t kStringLength = quiptest::op::StrLength;
constexpr std::uint8_t kStoreLocalLong = quiptest::op::StoreLocal;
constexpr std::uint8_t kStoreLocal = quiptest::op::StoreLocalShort;
constexpr std::uint8_t kInlineString = quiptest::op::InlineString;
constexpr std::uint8_t kCopyString = quiptest::op::StrCopy;
constexpr std::uint8_t kAppendString = quiptest::op::StrAppend;
constexpr std::uint8_t kCopyChar = quiptest::op::StrCopyChar;
constexpr std::uint8_t kAppendChar = quiptest::op::StrAppendChar;
constexpr std::uint8_t kSubstring = quiptest::op::SubString;
constexpr std::uint8_t kExchange = quiptest::op::Exchange;
constexpr std::uint8_t kJumpIfZero = quiptest::op::JumpIfFalse;
constexpr std::uint8_t kJumpShort = quiptest::op::JumpShort;
constexpr std::uint8_t kJumpIfNotZeroShort = quiptest::op::JumpIfTrueShort;
constexpr std::uint8_t kJumpIfZeroShort = quiptest::op::JumpIfFalseShort;
constexpr std::uint8_t kMin = quiptest::op::Min;
constexpr std::uint8_t kMax = quiptest::op::Max;
constexpr std::uint8_t kIncrement = quiptest::op::Increment;
constexpr std::uint8_t kDecrement = quiptest::op::Decrement;
constexpr std::uint8_t kMakeBoolean = quiptest::op::MakeBoolean;
constexpr std::uint8_t kAbs = quiptest::op::Abs;
constexpr std::uint8_t kComplement = quiptest::op::Complement;
constexpr std::uint8_t kNot = quiptest::op::LogicalNot;
constexpr std::uint8_t kNegate = quiptest::op::Negate;
constexpr std::uint8_t kMul = quiptest::op::Mul;
constexpr std::uint8_t kMod = quiptest::op::Mod;
constexpr std::uint8_t kDiv = quiptest::op::Div;
constexpr std::uint8_t kAdd = quiptest::op::Add;
constexpr std::uint8_t kSub = quiptest::op::Sub;
constexpr std::uint8_t kBitAnd = quiptest::op::BitAnd;
constexpr std::uint8_t kBitXor = quiptest::op::BitXor;
constexpr std::uint8_t kBitOr = quiptest::op::BitOr;
constexpr std::uint8_t kShl = quiptest::op::Shl;
constexpr std::uint8_t kShr = quiptest::op::Shr;
constexpr std::uint8_t kLess = quiptest::op::Less;
constexpr std::uint8_t kGreater = quiptest::op::Greater;
constexpr std::uint8_t kGreaterEqual = quiptest::op::GreaterEqual;
constexpr std::uint8_t kLessEqual = quiptest::op::LessEqual;
constexpr std::uint8_t kStringLess = quiptest::op::StrLess;
constexpr std::uint8_t kStringGreater = quiptest::op::StrGreater;
constexpr std::uint8_t kStringLessEqual = quiptest::op::StrLessEqual;
constexpr std::uint8_t kStringGreaterEqual = quiptest::op::StrGreaterEqual;
constexpr std::uint8_t kEqual = quiptest::op::Equal;
constexpr std::uint8_t kNotEqual = quiptest::op::NotEqual;
constexpr std::uint8_t kStringEqual = quiptest::op::StrEqual;
constexpr std::uint8_t kStringNotEqual = quiptest::op::StrNotEqual;

// Globals shared by the code cases: integers a (offset 0) and b (4),
// strings s (8) and t (20) of at most 10 characters; Main starts at 32.
constexpr std::string_view kGlobals = "integer a, b\nstring s[10], t[10]\n";
constexpr unsigned kMainOffset = 32;
constexpr std::uint8_t kA = 0, kB = 4;
constexpr std::uint8_t kS = 8, kT = 20;

// Line 3 is `proc Main()`, line 4 the local declarations, line 5 the
// statements.
std::string Program(std::string_view locals, std::string_view statements) {
    std::string source(kGlobals);
    source += "proc Main()\n  ";
    source += locals;
    source += "\n  ";
    source += statements;
    source += "\nend\n";
    return source;
}

using quiptest::Cat;

// A procedure's code: the frame instruction when the frame is not empty,
// the body and the return.
Bytes ProcedureCode(unsigned frame, const Bytes& body) {
    Bytes out;
    if (frame != 0) {
        out.push_back(kFrame);
        e2e::PutU16(out, frame);
    }
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(kReturn);
    return out;
}

Bytes Inline(std::string_view text) {
    Bytes out = {kInlineString};
    e2e::PutU16(out, static_cast<unsigned>(text.size()));
    e2e::PutText(out, text);
    return out;
}

// The lines of the output that are warnings or errors (notes left out).
std::vector<std::string> Problems(const std::string& output) {
    std::vector<std::string> out;
    for (const std::string& line : e2e::Diagnostics(output)) {
        if (!line.starts_with("Note")) out.push_back(line);
    }
    return out;
}

std::string ReportLine(unsigned code, int line, int column, std::string_view text) {
    return quiptest::DiagnosticLine(static_cast<int>(code), line, column, text);
}

// A report line with its position field blanked, for messages whose
// position is not the point of the test.
std::string WithoutPosition(const std::string& line) {
    if (line.size() < 25) return line;
    return line.substr(0, 13) + "............" + line.substr(25);
}

struct CodeCase {
    std::string_view locals;
    std::string_view statements;
    unsigned frame;
    Bytes body;
};

void ExpectMainCode(const TempDir& dir, const CodeCase& c) {
    SCOPED_TRACE(std::string(c.statements));
    Compiled compiled = Compile(dir, Program(c.locals, c.statements));
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_TRUE(Problems(compiled.output).empty()) << compiled.output;
    ASSERT_FALSE(compiled.code.empty()) << compiled.output;
    EXPECT_EQ(compiled.entry[0], kMainOffset);
    Bytes expected = Cat({Bytes(kMainOffset, 0), ProcedureCode(c.frame, c.body)});
    EXPECT_EQ(Hex(compiled.code), Hex(expected));
}

// Local `integer x` is at frame offset -4; `x = ...` ends in a short store.
constexpr std::string_view kX = "integer x";
const Bytes kStoreX = {kStoreLocal, 0xFC};

Bytes StoreToX(const Bytes& value) { return Cat({value, kStoreX}); }

// Constant operands fold into one literal of the smallest form.
TEST(ExpressionsFolding, ConstantExpressionsBecomeOneLiteral) {
    TempDir dir;
    const struct {
        std::string_view expression;
        Bytes literal;
    } cases[] = {
        {"1 + 2 * 3", {kLoadByte, 7}},
        {"(1 + 2) * 3", {kLoadByte, 9}},
        {"10 - 2 - 3", {kLoadByte, 5}},
        {"-7 mod 3", {kLoadByte, 0xFF}},
        {"7 mod -3", {kLoad1}},
        {"-7 / 2", {kLoadByte, 0xFD}},
        {"MaxInt + 1", {kLoadDword, 0x00, 0x00, 0x00, 0x80}},
        {"MinInt - 1", {kLoadDword, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"65536 * 65536 + 3", {kLoadByte, 3}},
        {"1 shl 32", {kLoad1}},
        {"1 shl 31", {kLoadDword, 0x00, 0x00, 0x00, 0x80}},
        {"1 shl -1", {kLoadDword, 0x00, 0x00, 0x00, 0x80}},
        {"256 shr 40", {kLoadWord, 0x00, 0x01}},
        {"-8 shr 1", {kLoadByte, 0xFC}},
        {"not 5", {kLoad0}},
        {"not 0", {kLoad1}},
        {"~0", {kLoadByte, 0xFF}},
        {"- - 3", {kLoadByte, 3}},
        {"-(2 + 3)", {kLoadByte, 0xFB}},
        {"+4", {kLoadByte, 4}},
        // 2 + 5 * 10 + 7 * 100
        {"(6 & 3) + (6 ^ 3) * 10 + (6 | 3) * 100", {kLoadWord, 0xF0, 0x02}},
        // 1 + 0 + 4 + 8 + 0 + 32
        {"(3 > 2) + (2 >= 3) * 2 + (2 <= 2) * 4 + (-1 < 0) * 8 + (1 <> 1) * 16 + (5 == 5) * 32",
         {kLoadByte, 45}},
        {"5 and 0", {kLoad0}},
        {"2 and 3", {kLoad1}},
        {"0 or 7", {kLoad1}},
        {"1 or 0 and 0", {kLoad1}},
        // `+` binds tighter than `shl`, `==` tighter than `&`.
        {"1 shl 2 + 1", {kLoadByte, 8}},
        {"7 & 3 == 3", {kLoad1}},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.literal)});
    }
}

TEST(ExpressionsFolding, LiteralFormsAndNamedValues) {
    TempDir dir;
    const struct {
        std::string_view expression;
        Bytes literal;
    } cases[] = {
        {"0", {kLoad0}},
        {"1", {kLoad1}},
        {"127", {kLoadByte, 0x7F}},
        {"-128", {kLoadByte, 0x80}},
        {"128", {kLoadWord, 0x80, 0x00}},
        {"-129", {kLoadWord, 0x7F, 0xFF}},
        {"32767", {kLoadWord, 0xFF, 0x7F}},
        {"-32768", {kLoadWord, 0x00, 0x80}},
        {"32768", {kLoadDword, 0x00, 0x80, 0x00, 0x00}},
        {"-32769", {kLoadDword, 0xFF, 0x7F, 0xFF, 0xFF}},
        {"True", {kLoad1}},
        {"False", {kLoad0}},
        {"MaxStringLen", {kLoadWord, 0xFF, 0x00}},
        {"_ON_", {kLoad1}},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.literal)});
    }
}

TEST(ExpressionsFolding, DivisionByZeroWarnsAndFoldsToZero) {
    TempDir dir;
    // The warning stands at the divisor, also when blank lines follow it.
    for (std::string_view op : {"/", "mod"}) {
        std::string source = "proc Main()\n  integer x\n  x = 7 " + std::string(op) + " 0\n\n\nend\n";
        SCOPED_TRACE(source);
        Compiled c = Compile(dir, source);
        EXPECT_EQ(c.exitCode, 1) << c.output;
        auto problems = Problems(c.output);
        ASSERT_EQ(problems.size(), 1u) << c.output;
        const int divisorColumn = 10 + static_cast<int>(op.size());
        EXPECT_EQ(problems[0], ReportLine(103, 3, divisorColumn, "Division by zero"));
        EXPECT_EQ(Hex(c.code), Hex(ProcedureCode(4, StoreToX({kLoad0}))));
    }
}

// Operations on variables: the binary operators take the left operand from
// the stack; `+ 1`, `- 1`, `+ 0` and comparisons against 0 use shorter forms.
TEST(ExpressionsIntegers, OperatorsOnVariables) {
    TempDir dir;
    const Bytes loadA = {kLoadGlobal, kA};
    const Bytes loadB = {kLoadGlobal, kB};
    const Bytes pushAB = {kLoadGlobal, kA, kPush, kLoadGlobal, kB};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"a", loadA},
        {"a + 1", Cat({loadA, {kIncrement}})},
        {"a - 1", Cat({loadA, {kDecrement}})},
        {"a + 0", loadA},
        {"a - 0", loadA},
        {"a + 1 + 1", Cat({loadA, {kIncrement, kIncrement}})},
        {"a + 2", Cat({loadA, {kPush, kLoadByte, 2, kAdd}})},
        {"1 + a", Cat({{kPush1}, loadA, {kAdd}})},
        {"0 + a", Cat({{kPush0}, loadA, {kAdd}})},
        {"a * b", Cat({pushAB, {kMul}})},
        {"a / b", Cat({pushAB, {kDiv}})},
        {"a mod b", Cat({pushAB, {kMod}})},
        {"a + b", Cat({pushAB, {kAdd}})},
        {"a - b", Cat({pushAB, {kSub}})},
        {"a shl b", Cat({pushAB, {kShl}})},
        {"a shr b", Cat({pushAB, {kShr}})},
        {"a & b", Cat({pushAB, {kBitAnd}})},
        {"a ^ b", Cat({pushAB, {kBitXor}})},
        {"a | b", Cat({pushAB, {kBitOr}})},
        {"a < b", Cat({pushAB, {kLess}})},
        {"a > b", Cat({pushAB, {kGreater}})},
        {"a <= b", Cat({pushAB, {kLessEqual}})},
        {"a >= b", Cat({pushAB, {kGreaterEqual}})},
        {"a == b", Cat({pushAB, {kEqual}})},
        {"a <> b", Cat({pushAB, {kNotEqual}})},
        // `<> 0` leaves a as an unnormalised truth value; the store makes it 0 or 1.
        {"a <> 0", Cat({loadA, {kMakeBoolean}})},
        {"a - b - 1", Cat({pushAB, {kSub, kDecrement}})},
        {"a + b * 2", Cat({pushAB, {kPush, kLoadByte, 2, kMul, kAdd}})},
        {"(a + 1) * (b - 1)", Cat({loadA, {kIncrement, kPush}, loadB, {kDecrement, kMul}})},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.code)});
    }
}

TEST(ExpressionsIntegers, UnaryOperators) {
    TempDir dir;
    const Bytes loadA = {kLoadGlobal, kA};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"-a", Cat({loadA, {kNegate}})},
        {"- - a", loadA},
        {"~a", Cat({loadA, {kComplement}})},
        {"~ ~a", loadA},
        {"not a", Cat({loadA, {kNot}})},
        {"not not a", Cat({loadA, {kNot, kNot}})},
        {"+a", loadA},
        // A unary operator applies to the primary only.
        {"-a * b", Cat({loadA, {kNegate, kPush, kLoadGlobal, kB, kMul}})},
        {"-(a + 1)", Cat({loadA, {kIncrement, kNegate}})},
        // The raw result of `and` is made 0 or 1 before it is negated.
        {"-(a and b)", Cat({loadA, {kJumpIfZeroShort, 3, kLoadGlobal, kB, kMakeBoolean, kNegate}})},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.code)});
    }
}

// `and` and `or` jump over their right operand; the jumps are shortened.
// A result is integer-typed (and made 0 or 1 by the store) unless both
// operands are truth values, such as comparisons and the literals 0 and 1.
TEST(ExpressionsIntegers, ShortCircuitsAndTruthValues) {
    TempDir dir;
    const Bytes loadA = {kLoadGlobal, kA};
    const Bytes aEqualsB = {kLoadGlobal, kA, kPush, kLoadGlobal, kB, kEqual};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"a and b", Cat({loadA, {kJumpIfZeroShort, 3, kLoadGlobal, kB, kMakeBoolean}})},
        {"a or b", Cat({loadA, {kJumpIfNotZeroShort, 3, kLoadGlobal, kB, kMakeBoolean}})},
        {"(a == b) and 1", Cat({aEqualsB, {kJumpIfZeroShort, 2, kLoad1}})},
        {"(a == b) and True", Cat({aEqualsB, {kJumpIfZeroShort, 2, kLoad1}})},
        {"(a == b) or 0", Cat({aEqualsB, {kJumpIfNotZeroShort, 2, kLoad0}})},
        {"(a == b) and not 5", Cat({aEqualsB, {kJumpIfZeroShort, 2, kLoad0}})},
        {"(a == b) and (2 > 1)", Cat({aEqualsB, {kJumpIfZeroShort, 2, kLoad1}})},
        {"(a == b) and 2", Cat({aEqualsB, {kJumpIfZeroShort, 3, kLoadByte, 2, kMakeBoolean}})},
        {"(a == b) and -5", Cat({aEqualsB, {kJumpIfZeroShort, 3, kLoadByte, 0xFB, kMakeBoolean}})},
        // `== 0` is a logical not; the jump of `and` keeps it.
        {"(a == 0) and b", Cat({loadA, {kNot, kJumpIfZeroShort, 3, kLoadGlobal, kB, kMakeBoolean}})},
        {"not a and b", Cat({loadA, {kNot, kJumpIfZeroShort, 3, kLoadGlobal, kB, kMakeBoolean}})},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.code)});
    }
}

// A raw `and` result (a = 1, b = 5 leaves 5) is made 0 or 1 before it is
// an operand of arithmetic, also where the short forms for + 1, - 1 and
// + 0 drop the push and the literal.
TEST(ExpressionsIntegers, RawAndResultIsMadeBooleanBeforeArithmetic) {
    TempDir dir;
    const Bytes aAndB = {kLoadGlobal, kA, kJumpIfZeroShort, 3, kLoadGlobal, kB, kMakeBoolean};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"(a and b) * 2", Cat({aAndB, {kPush, kLoadByte, 2, kMul}})},
        {"(a and b) + 1", Cat({aAndB, {kIncrement}})},
        {"(a and b) - 1", Cat({aAndB, {kDecrement}})},
        {"(a and b) + 0", aAndB},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.code)});
    }
}

// A left operand that is a 0 or 1 without being a constant (a comparison
// of two constant strings) keeps its load when "+ 1" or "+ 0" drops the push.
TEST(ExpressionsIntegers, AddingToANonConstantOneKeepsItsLoad) {
    TempDir dir;
    ExpectMainCode(dir, {kX, "x = (\"ab\" < \"b\") + 1", 4, StoreToX({kLoad1, kIncrement})});
    ExpectMainCode(dir, {kX, "x = (\"ab\" < \"b\") + 0", 4, StoreToX({kLoad1})});
}

// A right operand too long for a one-byte displacement keeps the long jump.
TEST(ExpressionsIntegers, FarShortCircuitKeepsTheLongJump) {
    TempDir dir;
    std::string statement = "x = a and b";
    Bytes right = {kLoadGlobal, kB};
    for (int i = 0; i < 40; ++i) {
        statement += " + b";
        right.insert(right.end(), {kPush, kLoadGlobal, kB, kAdd});
    }
    // The displacement counts from its own field: 2 bytes of it, then b's.
    Bytes jump = {kJumpIfZero};
    e2e::PutU16(jump, static_cast<unsigned>(right.size()) + 2);
    ExpectMainCode(dir, {kX, statement, 4, StoreToX(Cat({{kLoadGlobal, kA}, jump, right, {kMakeBoolean}}))});
}

// In a condition the jump of `if` drops a preceding logical not and is
// inverted, and the jumps of `and`/`or` are threaded through it.
TEST(ExpressionsIntegers, ConditionsOfIf) {
    TempDir dir;
    const Bytes thenPart = {kLoad1, kStoreLocal, 0xFC};  // x = 1
    const struct {
        std::string_view condition;
        Bytes code;
    } cases[] = {
        {"a == 0", {kLoadGlobal, kA, kJumpIfNotZeroShort, 4}},
        {"not a", {kLoadGlobal, kA, kJumpIfNotZeroShort, 4}},
        {"a <> 0", {kLoadGlobal, kA, kJumpIfZeroShort, 4}},
        // When a is 0, the jump of `and` goes straight to the end of the `if`.
        {"a and b", {kLoadGlobal, kA, kJumpIfZeroShort, 8, kLoadGlobal, kB, kJumpIfZeroShort, 4}},
        // When a is not 0, the jump of `or` goes straight into the body.
        {"a or b", {kLoadGlobal, kA, kJumpIfNotZeroShort, 5, kLoadGlobal, kB, kJumpIfZeroShort, 4}},
    };
    for (const auto& c : cases) {
        std::string statement = "if " + std::string(c.condition) + " x = 1 endif";
        ExpectMainCode(dir, {kX, statement, 4, Cat({c.code, thenPart})});
    }
}

// Strings: a local `string r[10]` at frame offset -12, set empty by its
// declaration; an assignment pushes its address first and copies the value
// into it at the end.
constexpr std::string_view kR = "string r[10]";
const Bytes kInitR = {kInitString, 0xF4, 0xFF};
const Bytes kPushR = {kAddrLocal, 0xF4, 0xFF, kPush};
const Bytes kCopyToR = {kCopyString, 10};
const Bytes kCharToR = {kCopyChar, 10};

Bytes AssignToR(const Bytes& value, const Bytes& store = kCopyToR) { return Cat({kInitR, kPushR, value, store}); }

// The concatenation temporary: 255 characters below the 12 bytes of r, so
// at -(12 + 257) = -269, which is also the frame size.
const Bytes kOpenConcat = {kPush, kAddrLocal, 0xF3, 0xFE, kExchange, kCopyString, 255, kPush};
constexpr unsigned kConcatFrame = 12 + 257;

TEST(ExpressionsStrings, ConcatenationAndCharacters) {
    TempDir dir;
    const Bytes s = {kAddrGlobal, kS, 0};
    const Bytes t = {kAddrGlobal, kT, 0};
    const Bytes append = {kAppendString, 255};
    const struct {
        std::string_view statements;
        unsigned frame;
        Bytes code;
    } cases[] = {
        {"r = \"ab\"", 12, AssignToR(Inline("ab"))},
        // One character in a procedure is a character: its code as an integer.
        {"r = \"a\"", 12, AssignToR({kLoadByte, 'a'}, kCharToR)},
        {"r = 'xy'", 12, AssignToR(Inline("xy"))},
        {"r = \"ab\" + \"cd\"", 12, AssignToR(Inline("abcd"))},
        {"r = \"a\" + \"b\" + \"c\"", 12, AssignToR(Inline("abc"))},
        {"r = s + \"xy\"", kConcatFrame, AssignToR(Cat({s, kOpenConcat, Inline("xy"), append}))},
        {"r = s + \"x\"", kConcatFrame, AssignToR(Cat({s, kOpenConcat, {kLoadByte, 'x', kAppendChar, 255}}))},
        {"r = s + t", kConcatFrame, AssignToR(Cat({s, kOpenConcat, t, append}))},
        // One temporary per expression, appended to again and again.
        {"r = s + \"xy\" + t", kConcatFrame, AssignToR(Cat({s, kOpenConcat, Inline("xy"), append, {kPush}, t, append}))},
        // A folded pair followed by a variable still needs the temporary.
        {"r = \"ab\" + \"cd\" + s", kConcatFrame, AssignToR(Cat({Inline("abcd"), kOpenConcat, s, append}))},
        // A character on the left is copied into the temporary as a character.
        {"r = chr(a) + s", kConcatFrame,
         AssignToR(Cat({{kLoadGlobal, kA, kPush, kAddrLocal, 0xF3, 0xFE, kExchange, kCopyChar, 255, kPush}, s, append}))},
        // Every statement starts again with no temporaries in use.
        {"r = s + t  r = t + s", kConcatFrame,
         Cat({kInitR, kPushR, s, kOpenConcat, t, append, kCopyToR, kPushR, t, kOpenConcat, s, append, kCopyToR})},
        {"r = chr(a)", 12, AssignToR({kLoadGlobal, kA}, kCharToR)},
        {"r = chr(65)", 12, AssignToR({kLoadByte, 65}, kCharToR)},
        {"r = iif(a, \"xy\", s)", 12,
         AssignToR(Cat({{kLoadGlobal, kA, kJumpIfZeroShort, 8}, Inline("xy"), {kJumpShort, 4}, s}))},
    };
    for (const auto& c : cases) ExpectMainCode(dir, {kR, c.statements, c.frame, c.code});
}

// Substrings: address, start and length on the stack, then 194 into a
// temporary sized by the constant length (else by the string's maximum).
TEST(ExpressionsStrings, Substrings) {
    TempDir dir;
    const Bytes pushS = {kAddrGlobal, kS, 0, kPush};
    const struct {
        std::string_view expression;
        unsigned frame;  // r's 12 bytes and the temporary (maximum + 2)
        Bytes code;
    } cases[] = {
        {"s[2]", 15, Cat({pushS, {kLoadByte, 2, kPush, kPush1, kAddrLocal, 0xF1, 0xFF, kSubstring, 1}})},
        {"s[2:1]", 15, Cat({pushS, {kLoadByte, 2, kPush, kPush1, kAddrLocal, 0xF1, 0xFF, kSubstring, 1}})},
        {"s[2..4]", 17, Cat({pushS, {kLoadByte, 2, kPush, kLoadByte, 3, kPush, kAddrLocal, 0xEF, 0xFF, kSubstring, 3}})},
        {"s[2:3]", 17, Cat({pushS, {kLoadByte, 2, kPush, kLoadByte, 3, kPush, kAddrLocal, 0xEF, 0xFF, kSubstring, 3}})},
        {"s[2:0]", 14, Cat({pushS, {kLoadByte, 2, kPush, kPush0, kAddrLocal, 0xF2, 0xFF, kSubstring, 0}})},
        {"s[1:300]", kConcatFrame,
         Cat({pushS, {kPush1, kLoadWord, 0x2C, 0x01, kPush, kAddrLocal, 0xF3, 0xFE, kSubstring, 255}})},
        {"s[a:2]", 24,
         Cat({pushS, {kLoadGlobal, kA, kPush, kLoadByte, 2, kPush, kAddrLocal, 0xE8, 0xFF, kSubstring, 10}})},
    };
    for (const auto& c : cases) {
        std::string statement = "r = " + std::string(c.expression);
        ExpectMainCode(dir, {kR, statement, c.frame, AssignToR(c.code)});
    }
}

TEST(ExpressionsStrings, Comparisons) {
    TempDir dir;
    const Bytes pushS = {kAddrGlobal, kS, 0, kPush};
    const Bytes sAndT = {kAddrGlobal, kS, 0, kPush, kAddrGlobal, kT, 0};
    // A run-time character made a one-character string in a temporary of
    // one character, below x: at -7.
    const Bytes charToString = {kPush, kAddrLocal, 0xF9, 0xFF, kExchange, kCopyChar, 1};
    const struct {
        std::string_view expression;
        unsigned frame;
        Bytes code;
    } cases[] = {
        {"s < t", 4, Cat({sAndT, {kStringLess}})},
        {"s > t", 4, Cat({sAndT, {kStringGreater}})},
        {"s <= t", 4, Cat({sAndT, {kStringLessEqual}})},
        {"s >= t", 4, Cat({sAndT, {kStringGreaterEqual}})},
        {"s == t", 4, Cat({sAndT, {kStringEqual}})},
        {"s <> t", 4, Cat({sAndT, {kStringNotEqual}})},
        {"s == \"ab\"", 4, Cat({pushS, Inline("ab"), {kStringEqual}})},
        // A constant character against a string is a one-character literal.
        {"s == \"a\"", 4, Cat({pushS, Inline("a"), {kStringEqual}})},
        // Two characters compare as integers.
        {"chr(a) == chr(b)", 4, {kLoadGlobal, kA, kPush, kLoadGlobal, kB, kEqual}},
        {"chr(a) < \"b\"", 4, {kLoadGlobal, kA, kPush, kLoadByte, 'b', kLess}},
        {"s == chr(a)", 7, Cat({pushS, {kLoadGlobal, kA}, charToString, {kStringEqual}})},
        // The left character lies on the stack: converted between exchanges.
        {"chr(a) == s", 7,
         Cat({{kLoadGlobal, kA, kPush, kAddrGlobal, kS, 0, kExchange}, charToString, {kExchange, kStringEqual}})},
        // Constant texts compare as unsigned bytes, letter case significant,
        // a proper prefix first; the result is the literal 1 or 0.
        {"\"ab\" < \"b\"", 4, {kLoad1}},
        {"\"ab\" < \"a\"", 4, {kLoad0}},
        {"\"B\" < \"a\"", 4, {kLoad1}},
        {"\"abc\" == \"abc\"", 4, {kLoad1}},
        {"\"a\" <> \"A\"", 4, {kLoad1}},
        {"\"ab\" >= \"b\"", 4, {kLoad0}},
        {"\"\xC0" "a\" > \"za\"", 4, {kLoad1}},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, c.frame, StoreToX(c.code)});
    }
}

TEST(ExpressionsBuiltins, FunctionsOfIntegersAndStrings) {
    TempDir dir;
    const Bytes loadA = {kLoadGlobal, kA};
    const Bytes addrS = {kAddrGlobal, kS, 0};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"abs(a)", Cat({loadA, {kAbs}})},
        {"abs(-5)", {kLoadByte, 5}},
        {"max(a, b)", Cat({loadA, {kPush, kLoadGlobal, kB, kMax}})},
        {"min(a, 2)", Cat({loadA, {kPush, kLoadByte, 2, kMin}})},
        {"max(1, 2)", {kPush1, kLoadByte, 2, kMax}},
        {"min(0, a)", Cat({{kPush0}, loadA, {kMin}})},
        {"length(s)", Cat({addrS, {kStringLength}})},
        {"length(\"abc\")", {kLoadByte, 3}},
        {"length(\"a\")", {kLoad1}},
        {"length(\"\")", {kLoad0}},
        {"asc(s)", Cat({addrS, {kIncrement, kIncrement, kByteAt}})},
        {"asc(\"A\")", {kLoadByte, 'A'}},
        {"asc(\"BA\")", {kLoadByte, 'B'}},
        {"sizeof(s)", {kLoadByte, 10}},
        {"color(black)", {kLoad0}},
        {"color(bright white on blue)", {kLoadByte, 8 + 7 + (1 << 4)}},
        {"color(cyan on red)", {kLoadByte, 3 + (4 << 4)}},
        {"color(blink red)", {kLoadWord, 128 + 4, 0}},
        {"color(Intense Yellow On Black)", {kLoadWord, 128 + 6, 0}},
        {"color(blink intense green)", {kLoadWord, 128 + 2, 0}},
        // The condition jumps over the first value, which jumps over the second.
        {"iif(a, 1, 2)", Cat({loadA, {kJumpIfZeroShort, 4, kLoad1, kJumpShort, 3, kLoadByte, 2}})},
        // In the condition a logical not turns the jump around.
        {"iif(a == 0, 1, 2)", Cat({loadA, {kJumpIfNotZeroShort, 4, kLoad1, kJumpShort, 3, kLoadByte, 2}})},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 4, StoreToX(c.code)});
    }
}

// `x in ...`: x is kept in a 4-byte slot below the locals (-8) and pushed
// for every item; a matching single item jumps to the end with 1, a range
// is lo <= x (else 0 at the end) and then x <= hi, each compare followed by
// a logical not. Walking the cases through the machine: for `a in 1, 3..5`
// a = 1 ends with 1 from the first compare, a = 2 with 0 from the failed
// lower bound, a = 4 and a = 5 with 1, a = 6 with 0.
TEST(ExpressionsMembership, InListsAndRanges) {
    TempDir dir;
    const Bytes keepA = {kLoadGlobal, kA, kStoreLocal, 0xF8, kPush};
    const Bytes reloadX = {kLoadLocal, 0xF8, kPush};
    const struct {
        std::string_view expression;
        Bytes code;
    } cases[] = {
        {"a in 1, 2", Cat({keepA, {kLoad1, kEqual, kJumpIfNotZeroShort, 7}, reloadX, {kLoadByte, 2, kEqual}})},
        {"a in 3..5",
         Cat({keepA, {kLoadByte, 3, kLess, kNot, kJumpIfZeroShort, 8, kLoadByte, 5, kPush, kLoadLocal, 0xF8, kLess, kNot}})},
        {"a in 1, 3..5",
         Cat({keepA, {kLoad1, kEqual, kJumpIfNotZeroShort, 17}, reloadX,
              {kLoadByte, 3, kLess, kNot, kJumpIfZeroShort, 8, kLoadByte, 5, kPush, kLoadLocal, 0xF8, kLess, kNot}})},
        // `in` binds tighter than `and`: a and (b in 1, 2).
        {"a and b in 1, 2",
         Cat({{kLoadGlobal, kA, kJumpIfZeroShort, 16, kLoadGlobal, kB, kStoreLocal, 0xF8, kPush, kLoad1, kEqual,
               kJumpIfNotZeroShort, 7},
              reloadX, {kLoadByte, 2, kEqual, kMakeBoolean}})},
        {"s in \"ab\", \"cd\"",
         Cat({{kAddrGlobal, kS, 0, kStoreLocal, 0xF8, kPush}, Inline("ab"), {kStringEqual, kJumpIfNotZeroShort, 10},
              reloadX, Inline("cd"), {kStringEqual}})},
    };
    for (const auto& c : cases) {
        std::string statement = "x = " + std::string(c.expression);
        ExpectMainCode(dir, {kX, statement, 8, StoreToX(c.code)});
    }
}

// As the condition of `if`: the jumps that reach the end of the test are
// threaded through the jump of `if`. A match (1 in the accumulator) goes on
// into the body, a failed lower bound (0) straight past it; the logical not
// behind the range stays, since those jumps land behind it.
TEST(ExpressionsMembership, InAsACondition) {
    TempDir dir;
    Bytes code = {kLoadGlobal, kA, kStoreLocal, 0xF8, kPush, kLoad1, kEqual, kJumpIfNotZeroShort, 19,
                  kLoadLocal, 0xF8, kPush, kLoadByte, 3, kLess, kNot, kJumpIfZeroShort, 13,
                  kLoadByte, 5, kPush, kLoadLocal, 0xF8, kLess, kNot, kJumpIfZeroShort, 4,
                  kLoad1, kStoreLocal, 0xFC};
    ExpectMainCode(dir, {kX, "if a in 1, 3..5 x = 1 endif", 8, code});
}

// Variables near the limits of the one-byte operand forms.
TEST(ExpressionsVariables, ShortAndLongOperandForms) {
    TempDir dir;
    {
        // A local at -206 needs the 16-bit frame offset.
        Compiled c = Compile(dir, "proc Main()\n  string big[200]\n  integer x\n  x = 5\n  x = x + 1\nend\n");
        EXPECT_EQ(c.exitCode, 0) << c.output;
        Bytes body = {kInitString, 0x36, 0xFF,  // big at -202
                      kLoadByte, 5, kStoreLocalLong, 0x32, 0xFF, kLoadLocalLong, 0x32, 0xFF, kIncrement,
                      kStoreLocalLong, 0x32, 0xFF};
        EXPECT_EQ(Hex(c.code), Hex(ProcedureCode(206, body)));
    }
    {
        // Globals at 255 and 259: one-byte and 16-bit offsets.
        Compiled c = Compile(dir,
                             "string g[253]\ninteger m, n\nproc Main()\n  integer x\n  x = m\n  x = n\nend\n");
        EXPECT_EQ(c.exitCode, 0) << c.output;
        EXPECT_EQ(c.entry[0], 263u);
        Bytes body = {kLoadGlobal, 0xFF, kStoreLocal, 0xFC, kLoadGlobalLong, 0x03, 0x01, kStoreLocal, 0xFC};
        EXPECT_EQ(Hex(c.code), Hex(Cat({Bytes(263, 0), ProcedureCode(4, body)})));
    }
}

TEST(ExpressionsDiagnostics, ReadBeforeAssignmentWarns) {
    TempDir dir;
    Compiled c = Compile(dir, "proc Main()\n  integer x, y\n  x = y\n  y = x\nend\n");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_EQ(Problems(c.output),
              std::vector<std::string>{ReportLine(101, 3, 7, "Variable 'y' possibly used before initialization")});
    EXPECT_EQ(Hex(c.code), Hex(ProcedureCode(8, {kLoadLocal, 0xF8, kStoreLocal, 0xFC, kLoadLocal, 0xFC, kStoreLocal, 0xF8})));
}

// Bad operands: the first problem reported, the exit code, and no compiled
// file. A position of 0 means the position is not checked.
TEST(ExpressionsDiagnostics, BadOperandsAreReported) {
    TempDir dir;
    const struct {
        std::string_view locals;
        std::string_view statements;
        unsigned code;
        int column;  // on line 5
        std::string_view text;
    } cases[] = {
        {kX, "x = nosuch", 335, 7, "Undefined symbol 'nosuch' encountered"},
        {kX, "x = *", 204, 7, "Unknown operand '*'"},
        // (s == "a") + t
        {kX, "x = s == \"a\" + t", 302, 18, "type mismatch error"},
        {kX, "x = a + s", 302, 11, "type mismatch error"},
        {kX, "x = iif(a, 1, s)", 302, 17, "type mismatch error"},
        {kX, "x = s", 302, 3, "type mismatch error"},
        {kX, "x = -s", 302, 0, "type mismatch error"},
        {kX, "x = s * t", 302, 0, "type mismatch error"},
        {kX, "x = \"ab\" - \"a\"", 302, 0, "type mismatch error"},
        {kR, "r = s + 1", 302, 0, "type mismatch error"},
        {kX, "if a = b x = 1 endif", 333, 0, "invalid operation"},
        {kR, "r = chr(300)", 340, 0, "constant out of range"},
        {kX, "x = asc(\"\")", 333, 0, "syntax error"},
        {kX, "x = sizeof(a)", 222, 0, "Size of 'a' not known"},
        {kX, "x = sizeof(nosuch)", 221, 0, "'nosuch' not yet declared"},
        {kX, "x = color(bright pink)", 335, 0, "Undefined symbol 'pink' encountered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.statements));
        Compiled compiled = Compile(dir, Program(c.locals, c.statements));
        EXPECT_EQ(compiled.exitCode, 2) << compiled.output;
        EXPECT_TRUE(compiled.file.empty());
        auto problems = Problems(compiled.output);
        ASSERT_FALSE(problems.empty()) << compiled.output;
        std::string expected = ReportLine(c.code, 5, c.column, c.text);
        if (c.column == 0) {
            EXPECT_EQ(WithoutPosition(problems[0]), WithoutPosition(expected));
        } else {
            EXPECT_EQ(problems[0], expected);
        }
    }
}

}  // namespace

namespace {

// The array-element instruction carries two different operands, both as the
// editor reads them: a read passes the element count, a store the array's
// size in bytes.
TEST(ExpressionsArrays, ElementReadsPassTheCountStoresTheSize) {
    TempDir dir;
    Compiled c = Compile(dir, "integer gA[3]\ninteger gR\nproc Main()\n  gA[2] = 5\n  gR = gA[1]\nend\n", {"-i"});
    ASSERT_EQ(c.exitCode, 0) << c.output;
    namespace op = quiptest::op;
    // gA at 0 (12 bytes), gR at 12, Main at 16 without a frame.
    const Bytes store = {op::AddrGlobal, 0, 0, op::Push, op::LoadSByte, 2, op::ArrayElement, 12, 0,
                         op::Push, op::LoadSByte, 5, op::StoreIndirect};
    const Bytes read = {op::AddrGlobal, 0, 0, op::Push, op::LoadOne, op::ArrayElement, 3, 0,
                        op::LoadIndirect, op::StoreGlobalShort, 12};
    EXPECT_EQ(Hex(c.code), Hex(Cat({Bytes(16, 0), store, read, {op::Return}})));
}

}  // namespace

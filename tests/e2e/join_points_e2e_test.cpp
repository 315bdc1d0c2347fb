// Join points: where the jumps of `and`/`or`, `if` and the loops land, the
// code before that point is no longer the only way to reach it, so no
// peephole may rewrite it. And the 0/1 decisions of boolean operators follow
// the value an operand holds, whatever modifiers its type carries.
//
// The expected bytes are worked out by hand from the instruction encoding;
// each case says what the code computes.
#include <gtest/gtest.h>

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
constexpr std::uint8_t kParamBytes = quiptest::op::ParamBytes;
constexpr std::uint8_t kFrame = quiptest::op::FrameSize;
constexpr std::uint8_t kReturn = quiptest::op::Return;
constexpr std::uint8_t kPush = quiptest::op::Push;
constexpr std::uint8_t kLoad0 = quiptest::op::LoadZero;
constexpr std::uint8_t kLoad1 = quiptest::op::LoadOne;
constexpr std::uint8_t kLoadByte = quiptest::op::LoadSByte;
constexpr std::uint8_t kLoadLocal = quiptest::op::LoadLocalShort;
constexpr std::uint8_t kLoadGlobal = quiptest::op::LoadGlobalShort;
constexpr std::uint8_t kLoadIndirect = quiptest::op::LoadIndirect;
constexpr std::uint8_t kStoreLocal = quiptest::op::StoreLocalShort;
constexpr std::uint8_t kStoreGlobal = quiptest::op::StoreGlobalShort;
constexpr std::uint8_t kJumpShort = quiptest::op::JumpShort;
constexpr std::uint8_t kJumpIfNotZeroShort = quiptest::op::JumpIfTrueShort;
constexpr std::uint8_t kJumpIfZeroShort = quiptest::op::JumpIfFalseShort;
constexpr std::uint8_t kIncrement = quiptest::op::Increment;
constexpr std::uint8_t kDecrement = quiptest::op::Decrement;
constexpr std::uint8_t kMakeBoolean = quiptest::op::MakeBoolean;
constexpr std::uint8_t kComplement = quiptest::op::Complement;
constexpr std::uint8_t kNot = quiptest::op::LogicalNot;
constexpr std::uint8_t kMul = quiptest::op::Mul;
constexpr std::uint8_t kAdd = quiptest::op::Add;
constexpr std::uint8_t kSub = quiptest::op::Sub;
constexpr std::uint8_t kLess = quiptest::op::Less;
constexpr std::uint8_t kGreater = quiptest::op::Greater;
constexpr std::uint8_t kEqual = quiptest::op::Equal;

using quiptest::Cat;

// `gResult = ...` ends in a short store to the global at offset 0.
const Bytes kStoreResult = {kStoreGlobal, 0x00};
// `(b > 0)` with the local b at frame offset -4.
const Bytes kBGreaterZero = {kLoadLocal, 0xFC, kPush, kLoad0, kGreater};
const Bytes kLoadB = {kLoadLocal, 0xFC};

// `integer gResult = 0`, then Main with the local `integer b = <init>` and
// one statement. Main starts behind gResult, at offset 4.
struct JoinCase {
    std::string_view init;
    std::string_view statement;
    Bytes body;  // the statement's code
};

Bytes InitB(std::string_view init) {
    if (init == "0") return {kLoad0, kStoreLocal, 0xFC};
    return {kLoadByte, static_cast<std::uint8_t>(std::stoi(std::string(init))), kStoreLocal, 0xFC};
}

void ExpectMainBody(const JoinCase& c) {
    SCOPED_TRACE(std::string(c.statement));
    TempDir dir;
    std::string source = "integer gResult = 0\nproc Main()\n  integer b = ";
    source += c.init;
    source += "\n  ";
    source += c.statement;
    source += "\nend\n";
    Compiled compiled = Compile(dir, source);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
    ASSERT_EQ(compiled.entry[0], 4u);
    Bytes expected = Cat({Bytes(4, 0), {kFrame, 0x04, 0x00}, InitB(c.init), c.body, {kReturn}});
    EXPECT_EQ(Hex(compiled.code), Hex(expected));
}

// The short-circuit jump of `and`/`or` skips the right operand and lands
// behind it with the left operand's truth in the accumulator; what follows
// must not fold the right operand's last load into itself.
TEST(JoinPoints, AndOrResultIsNotRewrittenByWhatFollows) {
    const JoinCase cases[] = {
        // b = 7: (1 or 1) * 3 = 3. The jnz lands on the push, not behind it.
        {"7", "gResult = ((b > 0) or 1) * 3",
         Cat({kBGreaterZero, {kJumpIfNotZeroShort, 2, kLoad1, kPush, kLoadByte, 3, kMul}, kStoreResult})},
        // b = 0: 10 + ((0 and 1) < 5) = 11.
        {"0", "gResult = 10 + (((b > 0) and 1) < 5)",
         Cat({{kLoadByte, 10, kPush},
              kBGreaterZero,
              {kJumpIfZeroShort, 2, kLoad1, kPush, kLoadByte, 5, kLess, kAdd},
              kStoreResult})},
        // b = 3: 3 + (0 or 0) = 3. The load 0 stays and the add is real.
        {"3", "gResult = b + ((b == 1) or 0)",
         Cat({kLoadB, {kPush}, kLoadB, {kPush, kLoad1, kEqual, kJumpIfNotZeroShort, 2, kLoad0, kAdd}, kStoreResult})},
        // b = 3: iif(3 + 0, 5, 6) = 5.
        {"3", "gResult = iif(b + ((b == 1) or 0), 5, 6)",
         Cat({kLoadB,
              {kPush},
              kLoadB,
              {kPush, kLoad1, kEqual, kJumpIfNotZeroShort, 2, kLoad0, kAdd},
              {kJumpIfZeroShort, 5, kLoadByte, 5, kJumpShort, 3, kLoadByte, 6},
              kStoreResult})},
    };
    for (const JoinCase& c : cases) ExpectMainBody(c);
}

// Each look-back rule once across a join point (left) and once without one
// (right), where it still applies.
TEST(JoinPoints, EveryPeepholeStopsAtAJoinPoint) {
    const JoinCase cases[] = {
        // Push of a load 1 or load 0.
        {"3", "gResult = ((b > 0) and 0) * 3",
         Cat({kBGreaterZero, {kJumpIfZeroShort, 2, kLoad0, kPush, kLoadByte, 3, kMul}, kStoreResult})},
        {"3", "gResult = 1 * b", Cat({{kPush1}, kLoadB, {kMul}, kStoreResult})},
        {"3", "gResult = 0 * b", Cat({{kPush0}, kLoadB, {kMul}, kStoreResult})},
        // + 1 and - 1.
        {"3", "gResult = b + ((b > 0) or 1)",
         Cat({kLoadB, {kPush}, kBGreaterZero, {kJumpIfNotZeroShort, 2, kLoad1, kAdd}, kStoreResult})},
        {"3", "gResult = b - ((b > 0) and 1)",
         Cat({kLoadB, {kPush}, kBGreaterZero, {kJumpIfZeroShort, 2, kLoad1, kSub}, kStoreResult})},
        {"3", "gResult = b + 1", Cat({kLoadB, {kIncrement}, kStoreResult})},
        {"3", "gResult = b - 1", Cat({kLoadB, {kDecrement}, kStoreResult})},
        // + 0.
        {"3", "gResult = b + 0", Cat({kLoadB, kStoreResult})},
        // Comparison with 0: the push and the 0 behind the join go; the
        // left operand's own load stays as it is.
        {"3", "gResult = ((b > 0) or 1) == 0",
         Cat({kBGreaterZero, {kJumpIfNotZeroShort, 2, kLoad1, kNot}, kStoreResult})},
        {"3", "gResult = ((b > 0) or 1) <> 0", Cat({kBGreaterZero, {kJumpIfNotZeroShort, 2, kLoad1}, kStoreResult})},
        {"3", "gResult = b == 0", Cat({kLoadB, {kNot}, kStoreResult})},
        // NOT before a conditional jump: kept when the `and` jump lands
        // between them (that jump carries a 0 that must not be inverted).
        {"3", "if b and not b gResult = 1 endif",
         Cat({kLoadB, {kJumpIfZeroShort, 9}, kLoadB, {kNot, kJumpIfZeroShort, 4, kLoad1}, kStoreResult})},
        {"3", "if not b gResult = 1 endif", Cat({kLoadB, {kJumpIfNotZeroShort, 4, kLoad1}, kStoreResult})},
        // Double complement: the raw `and` value is made 0/1 first, so the
        // two complements are never next to each other.
        {"3", "gResult = ~((b > 0) and ~b)",
         Cat({kBGreaterZero, {kJumpIfZeroShort, 4}, kLoadB, {kComplement, kMakeBoolean, kComplement}, kStoreResult})},
        {"3", "gResult = ~(~b)", Cat({kLoadB, kStoreResult})},
    };
    for (const JoinCase& c : cases) ExpectMainBody(c);
}

// The end of a procedure is a join point too, but a jump that lands there
// still lands on the return that ends the code before it: no second return
// is emitted.
TEST(JoinPoints, JumpToTheEndLandsOnTheBranchReturn) {
    TempDir dir;
    Compiled compiled = Compile(dir, "proc F(integer n)\n  if n\n    return()\n  endif\nend\n");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
    // Parameter bytes 4, no frame; load n, jz onto the return itself.
    const Bytes f = {kParamBytes, 0x04, 0x00, kLoadLocal, 0x0C, kJumpIfZeroShort, 1, kReturn};
    EXPECT_EQ(Hex(compiled.code), Hex(f));
}

// Operand kinds x boolean operators: every integer operand, also a `var`
// parameter whose type carries the by-reference bits, gives the same 0/1
// normalisation. T(integer v, var integer a) has a at frame offset 12 and v
// at 16; the local x is at -4, the global g at 4 and the register r at 8
// (its member ax at 12).
TEST(JoinPoints, EveryIntegerOperandIsNormalisedAlike) {
    const struct {
        std::string_view name;
        Bytes load;
    } operands[] = {
        {"x", {kLoadLocal, 0xFC}},
        {"g", {kLoadGlobal, 0x04}},
        {"v", {kLoadLocal, 0x10}},
        {"a", {kLoadLocal, 0x0C, kLoadIndirect}},
        {"r.ax", {kLoadGlobal, 0x0C}},
    };
    for (const auto& operand : operands) {
        const Bytes& l = operand.load;
        // The jump skips the second load: the displacement counts from its own
        // operand byte.
        const auto skip = static_cast<std::uint8_t>(l.size() + 1);
        const std::string k(operand.name);
        const struct {
            std::string statement;
            Bytes body;
        } cases[] = {
            {"gResult = (" + k + " <> 0)", Cat({l, {kMakeBoolean}, kStoreResult})},
            {"gResult = (" + k + " <> 0) + 0", Cat({l, {kMakeBoolean}, kStoreResult})},
            {"gResult = (" + k + " <> 0) + 1", Cat({l, {kMakeBoolean, kIncrement}, kStoreResult})},
            {"gResult = (" + k + " and " + k + ")", Cat({l, {kJumpIfZeroShort, skip}, l, {kMakeBoolean}, kStoreResult})},
            {"gResult = (" + k + " or " + k + ")",
             Cat({l, {kJumpIfNotZeroShort, skip}, l, {kMakeBoolean}, kStoreResult})},
            {"gResult = ~(" + k + " or " + k + ")",
             Cat({l, {kJumpIfNotZeroShort, skip}, l, {kMakeBoolean, kComplement}, kStoreResult})},
            {"gResult = not (" + k + " or " + k + ")",
             Cat({l, {kJumpIfNotZeroShort, skip}, l, {kMakeBoolean, kNot}, kStoreResult})},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.statement);
            TempDir dir;
            std::string source = "integer gResult = 0\ninteger g = 3\nregister r\n"
                                 "proc T(integer v, var integer a)\n  integer x = 3\n  ";
            source += c.statement;
            source += "\nend\n";
            Compiled compiled = Compile(dir, source);
            ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
            // T starts behind the 48 bytes of globals.
            Bytes expected = Cat({Bytes(48, 0),
                                  {kParamBytes, 0x08, 0x00, kFrame, 0x04, 0x00, kLoadByte, 3, kStoreLocal, 0xFC},
                                  c.body,
                                  {kReturn}});
            Bytes got = compiled.code;
            // g holds its initial value 3.
            if (got.size() > 4) got[4] = 0;
            EXPECT_EQ(Hex(got), Hex(expected));
        }
    }
}

}  // namespace

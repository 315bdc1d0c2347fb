/*
 * Compiles expressions in one pass: it reads tokens from the lexer and at once emits code that
 * leaves the value in the accumulator, with the left operands of pending operators on the stack.
 * ParseExpression reads an operand through ParsePrimary and hands each following binary operator
 * to BinaryStep, which recurses for tighter operators. An ExprValue travels along and records the
 * type, a constant value if known, and where the value's code starts. Constants are loaded like
 * other values, and a fold discards the code from that start and emits one load of the result. The
 * steps share the current token, the code buffer and the temporaries of the stack frame, so source
 * order is emission order.
 */
#include "codegen/expressions.h"

#include <algorithm>
#include <array>

#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/constants.h"
#include "codegen/fixups.h"
#include "codegen/key_literals.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "source/lexer.h"
#include "source/source.h"

namespace quip {

// Bytes of the frame below the local data: `used` is what is reserved now, `held` the part that
// survives the start of a statement, and `highWater` the largest use so far. The same state
// carries the nesting depth and the flag of an open concatenation, so copying it whole copies
// those too.
TemporaryState g_temps;
// Assignments, calls and editor variables are compiled through these pointers. They are called
// without a test, so they have to be installed before an operand that needs them is parsed.
ExpressionHooks g_expressionHooks;

void TemporaryState::Reset() { *this = TemporaryState{}; }

// A pending boolean is a value whose truth counts but which may still be some number other than 0
// or 1. The conversion is put off because a conditional jump can test the raw value; it has to be
// made before the value enters arithmetic, a comparison or a push. For `(x <> 0) + 1` with x = 5
// the accumulator holds 5 until this runs.
void NormalizeBoolean(ExprValue& v) {
    if (!v.pendingBoolean) return;
    EmitOpcode(Op::MakeBoolean);
    v.type = vt::kBoolean;
    v.pendingBoolean = false;
}

// Describes a value that is already loaded, and emits nothing. The start is the current offset, so
// a later discard from it leaves the load itself in place.
ExprValue ValueInAccumulator(ValueType type) {
    ExprValue v;
    v.type = type;
    v.start = g_code.pc;
    v.length = type == vt::kCharacter ? 1 : IsStringClass(type) ? kMaxStringLength : 4;
    v.pos = g_lexer.token.pos;
    return v;
}

// The discard comes first, so `v.start` must be the first byte of the code being replaced, pushes
// and earlier operands included. The text arrives by value, which lets a caller build it from
// `v.text`, and its length is taken before it is moved away.
void SetConstantString(ExprValue& v, std::string text) {
    DiscardCodeFrom(v.start);
    EmitStringLiteral(text);
    v.type = vt::kString;
    v.constant = true;
    v.length = static_cast<int>(text.size());
    v.text = std::move(text);
    v.pendingBoolean = false;
}

// Changes the description only. The code already emitted stays, `v.start` still points at its
// beginning, and an old `v.value` may remain, so the value has to be read together with
// `constant`.
void SetNonConstant(ExprValue& v, ValueType type, int length) {
    v.type = type;
    v.constant = false;
    v.length = length;
    v.pendingBoolean = false;
    v.text.clear();
}

namespace {

// ---------------------------------------------------------------------------
// The operator table, one row per token kind below 27: a flag word
// (precedence in bits 0-4, then binary, unary and boolean-result) and the
// opcode of the integer operation.

constexpr std::uint16_t kPrecedenceMask = 0x1F;
constexpr std::uint16_t kBinary = 0x20;
constexpr std::uint16_t kUnary = 0x40;
constexpr std::uint16_t kBooleanResult = 0x80;

// An opcode of 0 marks a row with no single integer instruction: `in`, `and`, `or` and `=` are
// binary all the same and take paths of their own.
struct OperatorRow {
    std::uint16_t flags;
    std::uint8_t opcode;
};

// Rows are found by the numeric value of the token kind, so their order must follow that
// enumeration. A lower precedence number binds tighter: in `a + b * c` the 3 of `*` is below the 5
// of `+`, so the product is built first. The row of `-` is 5 + 0x20 + 0x40 = 0x65, and masking
// with 0x1F gives back 5. The comma lacks the binary flag, which is why it ends an expression.
constexpr std::array<OperatorRow, 27> kOperators = {{
    /*  0 invalid */ {0, 0},
    /*  1 name    */ {0, 0},
    /*  2 [       */ {1, 0},
    /*  3 (       */ {1, 0},
    /*  4 ~       */ {2 | kUnary, OpByte(Op::Complement)},
    /*  5 not     */ {2 | kUnary | kBooleanResult, OpByte(Op::LogicalNot)},
    /*  6 mod     */ {3 | kBinary, OpByte(Op::Mod)},
    /*  7 /       */ {3 | kBinary, OpByte(Op::Div)},
    /*  8 *       */ {3 | kBinary, OpByte(Op::Mul)},
    /*  9 -       */ {5 | kBinary | kUnary, OpByte(Op::Sub)},
    /* 10 +       */ {5 | kBinary | kUnary, OpByte(Op::Add)},
    /* 11 shr     */ {6 | kBinary, OpByte(Op::Shr)},
    /* 12 shl     */ {6 | kBinary, OpByte(Op::Shl)},
    /* 13 >       */ {7 | kBinary | kBooleanResult, OpByte(Op::Greater)},
    /* 14 >=      */ {7 | kBinary | kBooleanResult, OpByte(Op::GreaterEqual)},
    /* 15 <=      */ {7 | kBinary | kBooleanResult, OpByte(Op::LessEqual)},
    /* 16 <       */ {7 | kBinary | kBooleanResult, OpByte(Op::Less)},
    /* 17 <>      */ {8 | kBinary | kBooleanResult, OpByte(Op::NotEqual)},
    /* 18 ==      */ {8 | kBinary | kBooleanResult, OpByte(Op::Equal)},
    /* 19 &       */ {9 | kBinary, OpByte(Op::BitAnd)},
    /* 20 ^       */ {10 | kBinary, OpByte(Op::BitXor)},
    /* 21 |       */ {11 | kBinary, OpByte(Op::BitOr)},
    /* 22 in      */ {12 | kBinary, 0},
    /* 23 and     */ {13 | kBinary | kBooleanResult, 0},
    /* 24 or      */ {14 | kBinary | kBooleanResult, 0},
    /* 25 =       */ {15 | kBinary, 0},
    /* 26 ,       */ {16, 0},
}};

// Token kinds from 27 on, such as keywords and names of functions, have no row and give null.
// IsBinaryToken checks for that; the two functions after it do not, so they may be asked only
// about a kind known to lie in the table.
const OperatorRow* OperatorOf(TokenKind kind) {
    auto k = static_cast<std::size_t>(kind);
    return k < kOperators.size() ? &kOperators[k] : nullptr;
}

bool IsBinaryToken(TokenKind kind) {
    const OperatorRow* row = OperatorOf(kind);
    return row != nullptr && (row->flags & kBinary) != 0;
}

int PrecedenceOf(TokenKind kind) { return OperatorOf(kind)->flags & kPrecedenceMask; }

bool HasBooleanResult(TokenKind kind) { return (OperatorOf(kind)->flags & kBooleanResult) != 0; }

// The string comparisons, by the token kind of the integer comparison.
int StringCompareOpcode(TokenKind kind) {
    switch (kind) {
    case TokenKind::Greater: return OpByte(Op::StrGreater);
    case TokenKind::GreaterEqual: return OpByte(Op::StrGreaterEqual);
    case TokenKind::LessEqual: return OpByte(Op::StrLessEqual);
    case TokenKind::Less: return OpByte(Op::StrLess);
    case TokenKind::NotEqual: return OpByte(Op::StrNotEqual);
    case TokenKind::EqualEqual: return OpByte(Op::StrEqual);
    default: return -1;
    }
}

bool IsComparison(TokenKind kind) { return StringCompareOpcode(kind) >= 0; }

// Has to run before the operand emits or consumes anything: the position serves later error
// reports, and the offset is where a fold starts to discard.
void SetPosition(ExprValue& v) {
    const Token& t = g_lexer.token;
    v.pos = t.pos;
    v.start = g_code.pc;
}

void TypeMismatchOf(const ExprValue& v) { Report(Msg::TypeMismatch, v.pos); }

// Replaces the value's code by a single load, so the accumulator is right whether or not the
// caller folds further. For `2 + 3` the buffer holds a load of 2, a push and a load of 3; the
// discard goes back to the first load and a load of 5 takes its place.
void SetConstantInteger(ExprValue& v, std::int32_t value, ValueType type) {
    DiscardCodeFrom(v.start);
    EmitLoadInteger(value);
    v.type = type;
    v.constant = true;
    v.value = value;
    v.length = 4;
    v.pendingBoolean = false;
    v.text.clear();
}

// The text of a constant string-class operand; a character is one byte.
std::string ConstantText(const ExprValue& v) {
    // A constant character keeps its code in `value` and has an empty `text`, since
    // SetConstantInteger clears it; reading `v.text` directly would lose the character.
    if (v.type == vt::kCharacter) return std::string(1, static_cast<char>(v.value));
    return v.text;
}

// ---------------------------------------------------------------------------
// Constant folding, in 32-bit wrap-around arithmetic.

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The shift count: as given for 0..31, no shift for 32 and above, and the
// low five bits of a negative count.
int ShiftCount(std::int32_t count) {
    // A count of -1 gives 31, and so does -33; a count of 32 gives 0, which leaves the shifted
    // value unchanged.
    if (count < 0) return count & 31;
    return count <= 31 ? count : 0;
}

// Folds `a op right`; a division by a constant 0 is reported at the divisor.
std::int32_t Fold(TokenKind op, std::int32_t a, const ExprValue& right) {
    const std::int32_t b = right.value;
    switch (op) {
    case TokenKind::Mod:
    case TokenKind::Slash:
        // The 0 returned after the report lets parsing go on, so later errors in the source can
        // still be found.
        if (b == 0) {
            Report(Msg::DivideByZero, right.pos);
            return 0;
        }
        // The one quotient that does not fit wraps to itself; its remainder is 0.
        if (a == INT32_MIN && b == -1) return op == TokenKind::Mod ? 0 : a;
        // Division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2
        // is -3 and -7 mod 2 is -1.
        return op == TokenKind::Mod ? a % b : a / b;
    // The 64-bit product of two 32-bit numbers cannot overflow, and Wrap then keeps its low 32
    // bits: 65536 * 65536 becomes 0. Sums and differences are widened for the same reason.
    case TokenKind::Star: return Wrap(static_cast<std::int64_t>(a) * b);
    case TokenKind::Minus: return Wrap(static_cast<std::int64_t>(a) - b);
    case TokenKind::Plus: return Wrap(static_cast<std::int64_t>(a) + b);
    // The right shift keeps the sign, so -8 shr 1 is -4. The left shift works on the unsigned
    // bits, so bits pushed out at the top are dropped.
    case TokenKind::Shr: return a >> ShiftCount(b);
    case TokenKind::Shl: return Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(a) << ShiftCount(b)));
    case TokenKind::Greater: return a > b;
    case TokenKind::GreaterEqual: return a >= b;
    case TokenKind::LessEqual: return a <= b;
    case TokenKind::Less: return a < b;
    case TokenKind::NotEqual: return a != b;
    case TokenKind::EqualEqual: return a == b;
    case TokenKind::Ampersand: return a & b;
    case TokenKind::Caret: return a ^ b;
    case TokenKind::Bar: return a | b;
    case TokenKind::And: return a != 0 && b != 0;
    case TokenKind::Or: return a != 0 || b != 0;
    // `in` does not get here, because BinaryStep hands it to Membership first, but an `=` between
    // two constants does.
    default: Fatal(Msg::InvalidConstantOperator); return 0;
    }
}

// Bytes compare as unsigned, so codes above 127 sort after the ASCII letters. When one text begins
// with the other, the shorter is the smaller: "ab" against "abc" gives -1.
int CompareTexts(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The grammar is recursive: an operator parses its right operand, which may apply further
// operators, and an operand may contain a whole expression.
void BinaryStep(ExprValue& left);
void ParseOperand(ExprValue& v);

// Parses the right operand of `op`: a primary and every following operator
// that binds tighter.
void ParseRightOperand(TokenKind op, ExprValue& right) {
    GetNextToken();
    ParsePrimary(right);
    // The strict comparison makes operators of equal precedence group to the left. In `10 - 4 - 3`
    // the right operand of the first minus is 4 alone, because 5 is not below 5; the caller's loop
    // then subtracts 3 from 6. With `<=` the result would be 9.
    while (IsBinaryToken(g_lexer.token.kind) && PrecedenceOf(g_lexer.token.kind) < PrecedenceOf(op)) {
        BinaryStep(right);
    }
}

// ---------------------------------------------------------------------------
// Numeric operators

// Where the left operand was pushed: removing the push (with the right
// operand behind it) leaves the left operand in the accumulator. A left 0
// or 1 pushed by the one-byte push gets its load back.
struct PushedLeft {
    int pushStart;     // offset of the push, or of the code after a one-byte push
    bool loadReplaced; // the push replaced the load of 0 or 1

    // For `("a" == "a") + 1` the left side is a load of 1 that was turned into a push of 1. Going
    // back to the push start is then not enough: the byte before it must become a load again, and
    // it is made the last opcode once more because SetPc forgets the look-back.
    void Remove() const {
        SetPc(pushStart);
        if (!loadReplaced) return;
        int at = pushStart - 1;
        PatchByte(at, CodeByte(at) == OpByte(Op::PushZero) ? OpByte(Op::LoadZero) : OpByte(Op::LoadOne));
        SetLastOpcode(at);
    }
};

PushedLeft PushLeft() {
    int start = g_code.pc;
    PushAccumulator();
    // An unchanged offset tells the two cases apart: PushAccumulator patches a load of 0 or 1 in
    // place and otherwise appends a push.
    return PushedLeft{start, g_code.pc == start};
}

void EmitAddOrSubtract(TokenKind op, const PushedLeft& pushed) {
    // The last opcode stands for the right operand here. That holds only while constructs with
    // several paths, such as iif and `in`, clear the look-back at their end; otherwise the load in
    // one branch would pass for the whole operand.
    int last = LastOpcode();
    if (last == OpByte(Op::LoadZero)) {
        pushed.Remove();  // x + 0 and x - 0 are x
    } else if (last == OpByte(Op::LoadOne)) {
        pushed.Remove();
        EmitOpcode(op == TokenKind::Plus ? Op::Increment : Op::Decrement);
    } else {
        EmitOpcode(op == TokenKind::Plus ? Op::Add : Op::Sub);
    }
}

// For most operators the left value is pushed and the right one ends up in the accumulator. `and`
// and `or` push nothing: a conditional jump skips the right operand when the left value already
// decides, and that left value then is the result. The two forms therefore need different clean-up
// when both sides prove constant.
void NumericBinary(ExprValue& left, TokenKind op) {
    int chain = 0;
    PushedLeft pushed{g_code.pc, false};
    bool shortCircuit = op == TokenKind::And || op == TokenKind::Or;
    if (shortCircuit) {
        chain = EmitJump(false, kNewChain, OpByte(op == TokenKind::And ? Op::JumpIfFalse : Op::JumpIfTrue));
    } else {
        NormalizeBoolean(left);
        pushed = PushLeft();
    }
    ExprValue right;
    ParseRightOperand(op, right);
    if (!IsNumeric(right.type)) TypeMismatchOf(right);

    if (left.constant && right.constant) {
        std::int32_t value = Fold(op, left.value, right);
        // The jump lies in the code that SetConstantInteger discards, so its open fixup has to go
        // as well, or a later patch would write into whatever code takes its place.
        if (shortCircuit) DropLastFixup();
        SetConstantInteger(left, value, HasBooleanResult(op) ? vt::kBoolean : vt::kInteger);
        return;
    }
    ValueType type = HasBooleanResult(op) ? vt::kBoolean : vt::kInteger;
    bool pending = false;
    if (!shortCircuit) NormalizeBoolean(right);
    switch (op) {
    case TokenKind::Plus:
    case TokenKind::Minus: EmitAddOrSubtract(op, pushed); break;
    case TokenKind::NotEqual:
    case TokenKind::EqualEqual:
        // Removing the push also removes the load of 0 behind it, and the left value is in the
        // accumulator again. With x = 5, `x <> 0` leaves 5 and marks it pending, while `x == 0`
        // adds a NOT. The type stays that of the left operand in both cases.
        if (right.constant && right.value == 0) {
            // A comparison with 0 needs no comparison: the value itself, or its NOT.
            pushed.Remove();
            type = left.type;
            if (op == TokenKind::EqualEqual) {
                EmitOpcode(Op::LogicalNot);
            } else {
                pending = left.pendingBoolean || BaseOf(left.type) == vt::kInteger;
            }
        } else {
            EmitRawOpcode(OperatorOf(op)->opcode);
        }
        break;
    case TokenKind::And:
    case TokenKind::Or:
        LandJumpsHere(chain);
        // The result is whichever operand was evaluated last, unchanged: with 4 and 6 in two
        // variables, `and` leaves 6. If an integer took part, the conversion to a boolean is still
        // owed; two booleans need none.
        if (BaseOf(left.type) == vt::kInteger || BaseOf(right.type) == vt::kInteger) {
            type = vt::kInteger;
            pending = true;
        }
        break;
    // An assignment inside an expression is taken by VariableOperand directly after the variable's
    // name, in internal mode. An `=` that arrives here follows something else or was read outside
    // that mode.
    case TokenKind::Equals: ReportHere(Msg::InvalidOperation); break;
    default: EmitRawOpcode(OperatorOf(op)->opcode); break;
    }
    left.type = type;
    left.pendingBoolean = pending;
    left.constant = false;
    left.length = 4;
}

// ---------------------------------------------------------------------------
// String operators

void StringConcatenation(ExprValue& left) {
    // The whole chain is gathered in one temporary. The first `+` copies the left text into it and
    // pushes its address; later ones push the address that the preceding append left and append
    // again. The open flag tells the two cases apart. Operands are single primaries, so the chain
    // runs strictly from left to right.
    while (g_lexer.token.kind == TokenKind::Plus) {
        PushAccumulator();
        TemporaryState before = g_temps;
        bool opened = false;
        if (!g_temps.concatOpen) {
            AllocateTemporary(kMaxStringLength);
            // After the push and the new address, the exchange puts the left value back in the
            // accumulator and the temporary's address on the stack, which is how the copy expects
            // them.
            EmitOpcode(Op::Exchange);
            Emit(left.type == vt::kCharacter ? Op::StrCopyChar : Op::StrCopy, kMaxStringLength);
            PushAccumulator();
            g_temps.concatOpen = true;
            opened = true;
        }
        GetNextToken();
        ExprValue right;
        ParsePrimary(right);
        if (!IsStringClass(right.type)) TypeMismatchOf(right);
        // Leading constants fold: in `"a" + "b" + s` the first step yields "ab" and gives back the
        // temporary it had opened, flag and high-water mark included, so the next `+` opens a
        // fresh one. In `s + "a" + "b"` the left side is no longer constant, and both literals are
        // appended at run time.
        if (left.constant && right.constant) {
            if (opened) g_temps = before;
            SetConstantString(left, ConstantText(left) + ConstantText(right));
            continue;
        }
        Emit(right.type == vt::kCharacter ? Op::StrAppendChar : Op::StrAppend, kMaxStringLength);
        left.type = vt::kString;
        left.constant = false;
        left.length = kMaxStringLength;
        left.text.clear();
    }
}

// Converts a character in the accumulator into a string in a temporary; a
// string store leaves the destination's address in the accumulator.
void RuntimeCharacterToString() {
    // The character is pushed so that loading the temporary's address does not destroy it; the
    // exchange then brings it back with the address beneath it. The temporary takes three bytes,
    // two of header and one character.
    PushAccumulator();
    AllocateTemporary(1);
    EmitOpcode(Op::Exchange);
    Emit(Op::StrCopyChar, 1);
}

// The right side is a single primary, whatever operator follows. `s == a + b` therefore compares s
// with a first and then tries to add b to the result; a concatenation on the right needs
// parentheses.
void StringComparison(ExprValue& left, TokenKind op) {
    PushAccumulator();
    GetNextToken();
    ExprValue right;
    ParsePrimary(right);
    if (!IsStringClass(right.type)) TypeMismatchOf(right);
    if (!IsComparison(op)) TypeMismatchOf(right);
    if (left.constant && right.constant) {
        int order = CompareTexts(ConstantText(left), ConstantText(right));
        std::int32_t result = 0;
        switch (op) {
        case TokenKind::Greater: result = order > 0; break;
        case TokenKind::GreaterEqual: result = order >= 0; break;
        case TokenKind::LessEqual: result = order <= 0; break;
        case TokenKind::Less: result = order < 0; break;
        case TokenKind::NotEqual: result = order != 0; break;
        default: result = order == 0; break;
        }
        SetConstantInteger(left, result, vt::kBoolean);
        // The code is folded to a load of 0 or 1, but the value does not count as constant.
        // ConstantExpression will refuse it, and operators around it emit code instead of folding.
        left.constant = false;
        return;
    }
    // The left value lies on the stack, the right one in the accumulator.
    EmitMatchCompare(left.type, right, op);
    left.type = vt::kBoolean;
    left.constant = false;
    left.pendingBoolean = false;
    left.length = 4;
    left.text.clear();
}

// ---------------------------------------------------------------------------
// Membership: x in item, lo .. hi, ...

void CheckMemberClass(const ExprValue& member, const ExprValue& item) {
    if (ClassOf(member.type) != ClassOf(item.type)) TypeMismatchOf(item);
}

void LoadSlot(int offset) {
    // A Symbol with just its frame offset set is enough to address the slot like a local variable;
    // an offset such as -12 gets the short one-byte form.
    Symbol slot;
    slot.address = offset;
    EmitLoadVariable(slot);
}

// The member is computed once and kept in a four-byte slot, because a comparison uses up the
// pushed copy and later items need it again. Items are whole expressions separated by commas: `x
// in 1, 3..5` tests x against 1, jumps to the end if that holds, then reloads x and tests the
// range. The accumulator ends up with 1 or 0 on each path.
void Membership(ExprValue& member) {
    NormalizeBoolean(member);
    // The temporaries the expression holds so far stay in use after the
    // membership test; only its own slot is given back.
    const TemporaryState before = g_temps;
    int slot = HoldSlot();
    Symbol slotSymbol;
    slotSymbol.address = slot;
    EmitStoreVariable(slotSymbol);
    PushAccumulator();
    int endChain = kNewChain;
    while (true) {
        GetNextToken();
        ExprValue item;
        ParseExpression(item);
        CheckMemberClass(member, item);
        if (g_lexer.token.kind == TokenKind::DotDot) {
            // There is no direct "at least" test here: `member < low` is computed and inverted.
            // For 3..5 and x = 2 the comparison gives 1 and the NOT gives 0, which jumps past the
            // upper bound.
            EmitMatchCompare(member.type, item, TokenKind::Less);
            EmitOpcode(Op::LogicalNot);
            // Taken with 0 in the accumulator: the range-fail result.
            int fail = EmitJump(false, kNewChain, OpByte(Op::JumpIfFalse));
            GetNextToken();
            ExprValue high;
            ParseExpression(high);
            CheckMemberClass(member, high);
            // The upper bound is in the accumulator when its parsing ends, so the operands are
            // swapped: the bound is pushed, the member reloaded, and `high < member` inverted.
            // With 3..5, x = 4 gives 5 < 4 = 0, inverted 1, and x = 7 gives 5 < 7 = 1, inverted 0.
            PushAccumulator();
            LoadSlot(slot);
            ExprValue asMember = ValueInAccumulator(member.type);
            EmitMatchCompare(high.type, asMember, TokenKind::Less);
            EmitOpcode(Op::LogicalNot);
            LandJumpsHere(fail);
        } else {
            EmitMatchCompare(member.type, item, TokenKind::EqualEqual);
        }
        if (g_lexer.token.kind != TokenKind::Comma) break;
        // The value is the result here, so the jump keeps it as it is.
        endChain = EmitJump(false, endChain, OpByte(Op::JumpIfTrue));
        LoadSlot(slot);
        PushAccumulator();
    }
    // With a single item no jump was emitted and there is no chain to land.
    if (endChain != kNewChain) LandJumpsHere(endChain);
    // Several paths meet here, so the last instruction no longer describes the value, and a
    // peephole must not remove or change it.
    ClearLastOpcode();
    // Just these two fields go back. The high-water mark has to keep the slot's bytes, because the
    // frame must be large enough for them at run time.
    g_temps.held = before.held;
    g_temps.used = before.used;
    member.type = vt::kBoolean;
    member.constant = false;
    member.pendingBoolean = false;
    member.length = 4;
    member.text.clear();
}

// `in` is tested first because it accepts numbers and strings alike; the other operators depend on
// the class of the left value. The current token must be a binary operator on entry, and the
// called steps consume it.
void BinaryStep(ExprValue& left) {
    TokenKind op = g_lexer.token.kind;
    if (op == TokenKind::In) {
        Membership(left);
        return;
    }
    if (IsNumeric(left.type)) {
        NumericBinary(left, op);
    } else if (IsStringClass(left.type)) {
        if (op == TokenKind::Plus) {
            StringConcatenation(left);
        } else {
            StringComparison(left, op);
        }
    } else {
        TypeMismatchOf(left);
        // Skipping the operator keeps the loop in ParseExpression moving after the error.
        GetNextToken();
    }
}

// ---------------------------------------------------------------------------
// Unary operators

void UnaryOperator(ExprValue& v) {
    // The operand is one primary, so a unary operator binds tighter than the binary ones: `not a
    // == b` means `(not a) == b`, and `-a * b` negates a first.
    TokenKind op = g_lexer.token.kind;
    GetNextToken();
    ParsePrimary(v);
    if (!IsNumeric(v.type)) TypeMismatchOf(v);
    if (v.constant) {
        switch (op) {
        case TokenKind::Tilde: SetConstantInteger(v, ~v.value, vt::kInteger); break;
        case TokenKind::Not: SetConstantInteger(v, v.value == 0, vt::kBoolean); break;
        // Negating in 64 bits avoids overflow for the lowest integer, which wraps to itself.
        case TokenKind::Minus: SetConstantInteger(v, Wrap(-static_cast<std::int64_t>(v.value)), vt::kInteger); break;
        default: SetConstantInteger(v, v.value, vt::kInteger); break;
        }
        return;
    }
    NormalizeBoolean(v);
    switch (op) {
    case TokenKind::Tilde:
    case TokenKind::Minus: {
        Op code = op == TokenKind::Tilde ? Op::Complement : Op::Negate;
        // A double complement or negation cancels out.
        if (LastOpcode() == OpByte(code)) {
            RemoveLastInstruction();
        } else {
            EmitOpcode(code);
        }
        v.type = vt::kInteger;
        break;
    }
    case TokenKind::Not: EmitOpcode(Op::LogicalNot); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Primaries

void NumberOperand(ExprValue& v) {
    std::int32_t value = g_lexer.token.value;
    // Literal 0 and 1 count as booleans so that they do not force a conversion: `b or 0` with a
    // boolean b stays boolean, while `b or 2` becomes a pending integer.
    SetConstantInteger(v, value, (value == 0 || value == 1) ? vt::kBoolean : vt::kInteger);
    GetNextToken();
}

void StringLiteralOperand(ExprValue& v) {
    const Token& t = g_lexer.token;
    // A one-character literal in a procedure body is a character, held as its code in the
    // accumulator. In declarations it stays a string. Where a string is needed later,
    // CharacterToString converts it.
    if (CurrentContext() >= Context::ProcBody && t.length == 1) {
        SetConstantInteger(v, static_cast<unsigned char>(t.text[0]), vt::kCharacter);
        // SetConstantInteger has set the length to 4, the size of a number, so the character's
        // length follows it.
        v.length = 1;
    } else {
        SetConstantString(v, std::string(t.text.substr(0, static_cast<std::size_t>(t.length))));
    }
    GetNextToken();
}

// "(" expression ")" of the built-in operand functions.
void ParenthesizedNumeric(ExprValue& v) {
    GetNextToken();
    ExpectOpenParen();
    NumericExpression(v);
    ExpectCloseParen();
}

void AbsOperand(ExprValue& v) {
    int start = g_code.pc;
    ParenthesizedNumeric(v);
    // Parsing the argument has set `v.start` to a start of its own; the value now covers the whole
    // function, and a later fold must discard from here.
    v.start = start;
    if (v.constant) {
        SetConstantInteger(v, v.value < 0 ? Wrap(-static_cast<std::int64_t>(v.value)) : v.value, vt::kInteger);
        return;
    }
    NormalizeBoolean(v);
    EmitOpcode(Op::Abs);
    SetNonConstant(v, vt::kInteger, 4);
}

void AscOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    StringExpression(v);
    v.start = start;
    if (v.constant) {
        std::string text = ConstantText(v);
        // `asc("")` is an error at compile time; 0 is then used so that the value is still well
        // formed.
        if (text.empty()) SyntaxError();
        SetConstantInteger(v, text.empty() ? 0 : static_cast<unsigned char>(text[0]), vt::kInteger);
    } else {
        // A string value is the address of its two-byte header, so two increments reach the first
        // character. A character is already its own code and needs no instruction.
        if (v.type != vt::kCharacter) {
            EmitOpcode(Op::Increment);
            EmitOpcode(Op::Increment);
            EmitOpcode(Op::LoadByteAt);
        }
        SetNonConstant(v, vt::kInteger, 4);
    }
    ExpectCloseParen();
}

void ChrOperand(ExprValue& v) {
    int start = g_code.pc;
    ParenthesizedNumeric(v);
    v.start = start;
    if (v.constant && (v.value < 0 || v.value > kMaxCharacterCode)) ReportHere(Msg::ConstantOutOfRange);
    NormalizeBoolean(v);
    // A number and a character look the same in the accumulator, so only the description changes.
    // `constant` and `value` survive, which makes `chr(65)` a constant character.
    v.type = vt::kCharacter;
    v.length = 1;
}

// The code runs: condition, jump to the second branch if false, first branch, jump to the end,
// second branch. Both branches must leave the same kind of value, so characters become strings and
// pending booleans are settled in each branch, where the value is still known.
void IifOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    ValueContextGuard condition(false);
    Condition();
    int falseChain = EmitJump(true, kNewChain, OpByte(Op::JumpIfFalse));
    ValueContextGuard branches(true);
    ExpectComma();
    ParseExpression(v);
    if (v.type == vt::kCharacter) CharacterToString(v);
    NormalizeBoolean(v);
    int endChain = EmitJump(false, kNewChain, OpByte(Op::Jump));
    LandJumpsHere(falseChain);
    ExpectComma();
    ExprValue other;
    ParseExpression(other);
    if (other.type == vt::kCharacter) CharacterToString(other);
    NormalizeBoolean(other);
    LandJumpsHere(endChain);
    ExpectCloseParen();
    if (ClassOf(v.type) != ClassOf(other.type)) TypeMismatchOf(other);
    // The last instruction belongs to the second branch alone. In `x + iif(c, 5, 0)` a remembered
    // load of 0 would let EmitAddOrSubtract take the whole iif for a 0 and remove it.
    ClearLastOpcode();
    v.start = start;
    // Both branches stay in the code even if each is a constant, so the result cannot be one.
    v.constant = false;
    v.pendingBoolean = false;
    v.text.clear();
}

// The first argument waits on the stack while the second is computed. Constants are not folded:
// `max(1, 2)` is computed at run time and does not pass as a constant expression.
void MinMaxOperand(ExprValue& v, Op op) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    NumericExpression(v);
    NormalizeBoolean(v);
    PushAccumulator();
    ExpectComma();
    ExprValue other;
    NumericExpression(other);
    NormalizeBoolean(other);
    ExpectCloseParen();
    EmitOpcode(op);
    v.start = start;
    SetNonConstant(v, vt::kInteger, 4);
}

std::string NumberText(std::int32_t n, std::int32_t base) {
    // Base 0, which `str` supplies when no base is given, and bases outside 2 to 36 give signed
    // decimal. Other bases print the 32 bits as unsigned: 255 in base 16 gives "FF" (15, then 15)
    // and -1 gives "FFFFFFFF". The do loop yields "0" for zero.
    if (base == 0 || base == 10 || base < 2 || base > 36) return std::to_string(n);
    auto u = static_cast<std::uint32_t>(n);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[u % static_cast<std::uint32_t>(base)]);
        u /= static_cast<std::uint32_t>(base);
    } while (u != 0);
    return digits;
}


// The head of a string function of a number, `name(number ...`: the
// function's result is a temporary pushed before the number is compiled.
// Returns where the operand's code starts and the temporaries before it,
// which a folded result gives back.
struct StringFunctionHead {
    int start = 0;
    TemporaryState before;
};
StringFunctionHead OpenStringFunction(ExprValue& number) {
    StringFunctionHead head{g_code.pc, g_temps};
    GetNextToken();
    ExpectOpenParen();
    AllocateTemporary(kMaxStringLength);
    PushAccumulator();
    NumericExpression(number);
    NormalizeBoolean(number);
    return head;
}

// The run-time end of a string function: the last argument pushed, then
// the built-in command that writes the result into its temporary.
void CallStringCommand(ExprValue& v, int command) {
    EmitOpcode(Op::PushInt);
    EmitCommand(command);
    SetNonConstant(v, vt::kString, kMaxStringLength);
}

void StrOperand(ExprValue& v) {
    ExprValue number;
    const StringFunctionHead head = OpenStringFunction(number);
    EmitOpcode(Op::PushLong);
    ExprValue base;
    if (g_lexer.token.kind == TokenKind::Comma) {
        GetNextToken();
        NumericExpression(base);
    } else {
        // SetConstantInteger discards from the value's start, so the start must be the current
        // offset; otherwise the number just pushed and the code before it could be cut away. The
        // zero is real code, because the command takes the base from the accumulator's push.
        base.start = g_code.pc;
        SetConstantInteger(base, 0, vt::kBoolean);
    }
    ExpectCloseParen();
    v.start = head.start;
    // Outside internal mode the call is compiled even for constants. When it folds, the start set
    // above lies before the push of the temporary, so that push disappears with the rest.
    if (g_source.internalMode && number.constant && base.constant) {
        g_temps = head.before;
        SetConstantString(v, NumberText(number.value, base.value));
        return;
    }
    CallStringCommand(v, tables::cmd::kStr);
}

// <key>: the key's code as an integer literal. A key that could not be read
// has been reported; it stands for no key.
void KeyOperand(ExprValue& v) {
    const KeyLiteral key = ReadKeyLiteral();
    SetConstantInteger(v, key.ok ? key.code : kNoKey, vt::kInteger);
    GetNextToken();
}

// keyname(key): the name of a key. A constant key folds to its name (the
// hexadecimal text when it has none, nothing for 0); any other value is
// named at run time by the KeyName command, which takes the key as a word
// and writes the name into the temporary pushed before it.
void KeyNameOperand(ExprValue& v) {
    ExprValue key;
    const StringFunctionHead head = OpenStringFunction(key);
    v.start = head.start;
    if (key.constant) {
        g_temps = head.before;
        const auto code = KeyCodeOf(key.value);
        SetConstantString(v, code == 0 ? std::string() : std::string(KeyCodeToName(code).text.View()));
    } else {
        CallStringCommand(v, tables::cmd::kKeyName);
    }
    ExpectCloseParen();
}

struct ColorName {
    std::string_view name;
    int value;
};
constexpr std::array<ColorName, 8> kColorNames = {{
    {"black", 0}, {"blue", 1}, {"green", 2}, {"cyan", 3}, {"red", 4}, {"magenta", 5}, {"yellow", 6}, {"white", 7},
}};

int ColorWord() {
    const Token& t = g_lexer.token;
    for (const ColorName& c : kColorNames) {
        if (EqualsIgnoringCase(c.name, t.text)) {
            GetNextToken();
            return c.value;
        }
    }
    ReportHere(Msg::UndefinedSymbol, {g_lexer.token.text});
    GetNextToken();
    return 0;
}

bool TakeWord(std::string_view word) {
    if (g_lexer.token.kind != TokenKind::Identifier || !EqualsIgnoringCase(g_lexer.token.text, word)) return false;
    GetNextToken();
    return true;
}

constexpr int kBlink = 128;
constexpr int kBright = 8;
constexpr int kBackgroundShift = 4;

// The result is one byte: foreground in bits 0-2, bright in bit 3, background in bits 4-6, blink
// in bit 7. `bright white on blue` is 8 + 7 + (1 << 4) = 31. Blink and intense name the same bit,
// so it is assigned, not added, and giving both words leaves 128.
void ColorOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    int value = 0;
    if (TakeWord("blink")) value = kBlink;
    if (TakeWord("intense")) value = kBlink;
    if (TakeWord("bright")) value += kBright;
    value += ColorWord();
    if (TakeWord("on")) value += ColorWord() << kBackgroundShift;
    ExpectCloseParen();
    v.start = start;
    SetConstantInteger(v, value, vt::kInteger);
}

// Sizes fixed at compile time become constants, so they can serve in declarations; the length of a
// variable string and the size of a menu are read at run time. An array gives its number of
// elements, not its bytes. After an error the result is the constant 0.
void SizeofOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    Symbol* s = nullptr;
    {
        MarkUsedOffGuard unmarked;
        s = LookupSymbol(g_lexer.token.text);
    }
    v.start = start;
    std::int32_t size = 0;
    bool runtime = false;
    if (s == nullptr || (s->kind == SymbolKind::Menu && !s->Has(sf::kDefined))) {
        ReportHere(Msg::NotYetDeclared, {g_lexer.token.text});
    } else if (s->kind == SymbolKind::Data) {
        if (s->type == vt::kVarString) {
            EmitLoadLengthSlot(*s);
            runtime = true;
        } else if (IsStringClass(s->type)) {
            size = s->size;
        } else if ((s->type & vt::kArray) != 0) {
            size = s->count;
        } else {
            ReportHere(Msg::SizeNotKnown, {g_lexer.token.text});
        }
    } else if (s->kind == SymbolKind::Menu) {
        // The menu's size is the byte at offset 3 of its data in the code buffer.
        Emit(Op::AddrGlobal, s->address + 3);
        EmitOpcode(Op::LoadByteAt);
        runtime = true;
    } else {
        ExpectedError("Variable or Menu identifier");
    }
    GetNextToken();
    ExpectCloseParen();
    if (runtime) {
        SetNonConstant(v, vt::kInteger, 4);
    } else {
        SetConstantInteger(v, size, vt::kInteger);
    }
}

void LengthOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    StringExpression(v);
    ExpectCloseParen();
    v.start = start;
    // A character has length 1 whatever its value, so `length(chr(n))` becomes the constant 1 and
    // the code that computed the character is discarded.
    if (v.constant || v.type == vt::kCharacter) {
        SetConstantInteger(v, v.type == vt::kCharacter ? 1 : v.length, vt::kInteger);
        return;
    }
    EmitOpcode(Op::StrLength);
    SetNonConstant(v, vt::kInteger, 4);
}

// defined(name): 1 when a symbol of that name exists, else 0.
void DefinedOperand(ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    bool exists = LookupSymbol(g_lexer.token.text) != nullptr;
    GetNextToken();
    ExpectCloseParen();
    v.start = start;
    SetConstantInteger(v, exists ? 1 : 0, vt::kInteger);
}

// cfgint(name) and cfgstr(name), internal mode only: the number of the
// editor variable as an integer constant.
void ConfigOperand(ExprValue& v) {
    int start = g_code.pc;
    // No token is consumed here, so the hook must read the operand up to its end.
    std::int32_t number = g_expressionHooks.configNumber(g_lexer.token.kind);
    v.start = start;
    SetConstantInteger(v, number, vt::kInteger);
}

// A substring s[i:n], s[i..j] or s[i] of the string whose address is in the
// accumulator.
void Substring(ExprValue& v, const Symbol& s) {
    // The string's address, the start and the length are pushed in this order, and the address of
    // the result's temporary is then loaded; SubString takes them from there. What is pushed or
    // loaded out of turn would shift its operands.
    PushAccumulator();
    GetNextToken();
    ExprValue first;
    NumericExpression(first);
    NormalizeBoolean(first);
    PushAccumulator();
    int afterStartPush = g_code.pc;
    ExprValue length;
    if (g_lexer.token.kind == TokenKind::DotDot) {
        PushAgain();
        GetNextToken();
        ExprValue last;
        NumericExpression(last);
        NormalizeBoolean(last);
        if (first.constant && last.constant) {
            // The discard begins behind the first push of the start, which removes the second push
            // and the load of the end but keeps the operand that SubString needs.
            length.start = afterStartPush;
            SetConstantInteger(length, Wrap(static_cast<std::int64_t>(last.value) - first.value + 1), vt::kInteger);
        } else {
            // The start was pushed twice, once for SubString and once for this length. For s[3..5]
            // the subtraction gives 3 - 5 = -2, the negation 2 and the increment 3.
            EmitOpcode(Op::Sub);
            EmitOpcode(Op::Negate);
            EmitOpcode(Op::Increment);
        }
    } else {
        if (g_lexer.token.kind == TokenKind::CloseBracket) {
            // s[i] reads as s[i:1]: the lexer delivers the number 1, then the "]" again.
            RequestReplay();
            GetNextToken();
        } else {
            ExpectPunctuation(TokenKind::Colon);
        }
        NumericExpression(length);
        NormalizeBoolean(length);
    }
    PushAccumulator();
    // A string reached through an address has no size known here, so the full 255 is assumed. With
    // constant bounds the length itself is enough: s[3:4] reserves 4 characters, and an empty
    // range such as s[2..1] reserves 0.
    int max = (s.type & vt::kIndirect) != 0 ? kMaxStringLength : s.size;
    if (first.constant && length.constant) max = length.value > 0 ? std::min(length.value, kMaxStringLength) : 0;
    AllocateTemporary(max);
    Emit(Op::SubString, max);
    ExpectCloseBracket();
    SetNonConstant(v, vt::kString, max);
}

void VariableOperand(ExprValue& v, Symbol& s) {
    const SourcePos position = g_lexer.token.pos;
    if (s.Has(sf::kConstant)) {
        SetConstantInteger(v, s.value, s.type);
        v.length = s.size;
        GetNextToken();
        return;
    }
    // Only a read may warn: `x = ...` inside an expression gives x its value.
    auto warnIfUnassigned = [&] {
        if (!s.Has(sf::kDefined)) Report(Msg::UsedBeforeInitialization, position, {s.name});
    };
    bool indirect = (s.type & vt::kIndirect) != 0;
    // A string's value is its address. An indirect variable already holds that address, so loading
    // it is enough; for a direct one the address of the variable is taken. Numbers need the
    // opposite care: an indirect one is loaded and then followed with LoadIndirect.
    if (IsStringClass(s.type)) {
        warnIfUnassigned();
        if (indirect) {
            EmitLoadVariable(s);
        } else {
            EmitAddressOf(s);
        }
        GetNextToken();
        SetNonConstant(v, s.type, indirect ? kMaxStringLength : s.size);
        if (g_lexer.token.kind == TokenKind::OpenBracket) Substring(v, s);
        return;
    }
    GetNextToken();
    if (g_source.internalMode && g_lexer.token.kind == TokenKind::Equals) {
        ValueType type = g_expressionHooks.assign(false, s, position);
        SetNonConstant(v, type, 4);
        // Tells Condition that a bare assignment was written where a comparison was probably
        // meant.
        v.assignment = true;
        return;
    }
    warnIfUnassigned();
    if (g_source.internalMode && (s.type & vt::kArray) != 0 && g_lexer.token.kind == TokenKind::OpenBracket) {
        EmitAddressOf(s);
        PushAccumulator();
        GetNextToken();
        ExprValue index;
        NumericExpression(index);
        NormalizeBoolean(index);
        ExpectCloseBracket();
        // The array's address is on the stack and the index in the accumulator; the instruction
        // yields the element's address, which LoadIndirect then reads.
        EmitArrayElementRead(s.count);
        EmitOpcode(Op::LoadIndirect);
        SetNonConstant(v, vt::kInteger, 4);
        return;
    }
    EmitLoadVariable(s);
    if (indirect) EmitOpcode(Op::LoadIndirect);
    SetNonConstant(v, s.type, 4);
}

void UnknownOperand() { ReportHere(Msg::UnknownOperand, {g_lexer.token.text}); }

void IdentifierOperand(ExprValue& v) {
    Symbol* s = LookupWithMembers(true);
    // Symbols of the macro are looked up before the editor's commands, so a declared name hides a
    // command of the same name.
    if (s == nullptr) {
        if (const tables::CommandEntry* command = FindCommand(g_lexer.token.text)) {
            int start = g_code.pc;
            ValueType type = g_expressionHooks.commandCall(*command);
            v.start = start;
            // Commands with no length of their own (editor variables) give
            // strings of up to 255 characters.
            int length = command->resultLength != 0 ? command->resultLength : kMaxStringLength;
            SetNonConstant(v, type, type == vt::kString ? length : 4);
            return;
        }
        ReportHere(Msg::UndefinedSymbol, {g_lexer.token.text});
        GetNextToken();
        SetNonConstant(v, vt::kInteger, 4);
        return;
    }
    switch (s->kind) {
    case SymbolKind::Procedure:
    case SymbolKind::Menu: {
        ValueType type = g_expressionHooks.procedureCall(*s);
        SetNonConstant(v, type, type == vt::kString ? kMaxStringLength : 4);
        return;
    }
    case SymbolKind::Data: VariableOperand(v, *s); return;
    default:
        ReportHere(Msg::InvalidUseOfIdentifier, {g_lexer.token.text});
        GetNextToken();
        SetNonConstant(v, vt::kInteger, 4);
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Public entry points

void ParsePrimary(ExprValue& v) {
    // Parentheses, unary operators and function arguments all come back through here, so this one
    // counter bounds the recursion of the parser.
    if (g_temps.depth >= kMaxNesting) {
        // Reported at the operand that went too deep.
        ReportHere(Msg::OutOfMemory);
        return;
    }
    ++g_temps.depth;
    ParseOperand(v);
    --g_temps.depth;
}

namespace {

void ParseOperand(ExprValue& v) {
    // The caller may pass a value it has used before, so the flags are cleared before the operand
    // sets them. `v.start` must be set first, because the constant operands discard from it.
    SetPosition(v);
    v.constant = false;
    v.pendingBoolean = false;
    v.assignment = false;
    switch (g_lexer.token.kind) {
    case TokenKind::Tilde:
    case TokenKind::Not:
    case TokenKind::Minus:
    case TokenKind::Plus: UnaryOperator(v); return;
    case TokenKind::Number: NumberOperand(v); return;
    case TokenKind::StringLiteral: StringLiteralOperand(v); return;
    case TokenKind::Identifier: IdentifierOperand(v); return;
    case TokenKind::OpenParen: {
        int start = g_code.pc;
        GetNextToken();
        ParseExpression(v);
        v.start = start;
        ExpectCloseParen();
        return;
    }
    case TokenKind::Abs: AbsOperand(v); return;
    case TokenKind::Asc: AscOperand(v); return;
    case TokenKind::Chr: ChrOperand(v); return;
    case TokenKind::Iif: IifOperand(v); return;
    case TokenKind::Max: MinMaxOperand(v, Op::Max); return;
    case TokenKind::Min: MinMaxOperand(v, Op::Min); return;
    case TokenKind::Str: StrOperand(v); return;
    case TokenKind::Color: ColorOperand(v); return;
    case TokenKind::SizeOf: SizeofOperand(v); return;
    case TokenKind::Length: LengthOperand(v); return;
    case TokenKind::Defined: DefinedOperand(v); return;
    case TokenKind::ChrSet: ParseSetLiteral(false, v); return;
    case TokenKind::TabSet: ParseSetLiteral(true, v); return;
    // Where an operand is expected these cannot be comparisons, so they open a key literal.
    case TokenKind::Less:
    case TokenKind::LessEqual:
    case TokenKind::KeyNameToken: KeyOperand(v); return;
    case TokenKind::KeyName: KeyNameOperand(v); return;
    case TokenKind::CfgInt:
    case TokenKind::CfgStr:
        if (!g_source.internalMode) break;
        ConfigOperand(v);
        return;
    default: break;
    }
    // Skipping the unknown token guarantees progress, and an integer result spares the surrounding
    // operators a second report.
    UnknownOperand();
    GetNextToken();
    SetNonConstant(v, vt::kInteger, 4);
}

}  // namespace

ValueType ParseExpression(ExprValue& v) {
    // A nested expression, such as a call's argument or a parenthesis, must not append to the
    // temporary of the concatenation around it. The flag is cleared for the inner one and restored
    // after it, so the outer chain goes on where it was.
    bool savedConcat = g_temps.concatOpen;
    g_temps.concatOpen = false;
    v.pendingBoolean = false;
    ParsePrimary(v);
    while (IsBinaryToken(g_lexer.token.kind)) BinaryStep(v);
    g_temps.concatOpen = savedConcat;
    return v.type;
}

ValueType NumericExpression(ExprValue& v) {
    const SourcePos start = g_lexer.token.pos;
    ParseExpression(v);
    if (!IsNumeric(v.type)) Report(Msg::NumericExpressionExpected, start);
    return v.type;
}

// For callers that store or pass the number: NumericExpression may leave a pending boolean, which
// is fine for a jump but not for a value that will be read as 0 or 1.
ValueType NumericValue(ExprValue& v) {
    NumericExpression(v);
    NormalizeBoolean(v);
    return v.type;
}

ValueType StringOrNumericExpression(ExprValue& v) {
    const SourcePos start = g_lexer.token.pos;
    ParseExpression(v);
    if (v.type == vt::kCharacter) CharacterToString(v);
    if (!IsNumeric(v.type) && !IsStringClass(v.type)) {
        Report(Msg::StringOrNumericExpected, start);
    }
    return v.type;
}

std::int32_t ConstantExpression() {
    const SourcePos start = g_lexer.token.pos;
    ExprValue v;
    NumericExpression(v);
    if (!v.constant) Report(Msg::ConstantExpressionExpected, start);
    // The value goes to the caller and the load is taken back, so a constant in a declaration
    // leaves no code behind.
    DiscardCodeFrom(v.start);
    return v.value;
}

std::int32_t ConstantInRange(std::int32_t lowest, std::int32_t highest) {
    const SourcePos at = g_lexer.token.pos;
    const std::int32_t value = ConstantExpression();
    // The value is returned even when it is reported, so a caller must not count on the range
    // after an error.
    if (value < lowest || value > highest) Report(Msg::ValueOutOfRange, at);
    return value;
}

// Leaves the value unconverted, since the jump that follows tests it as it is.
void Condition() {
    ExprValue v;
    NumericExpression(v);
    if (v.assignment) ReportHere(Msg::ComparisonRequired);
}

ValueType StringExpression(ExprValue& v) {
    ParseExpression(v);
    if (!IsStringClass(v.type)) TypeMismatchOf(v);
    return v.type;
}

int ConstantString(ExprValue& v) {
    StringExpression(v);
    if (v.type == vt::kCharacter) CharacterToString(v);
    if (!v.constant) Report(Msg::ConstantStringRequired, v.pos);
    return v.length;
}

int StringLengthConstant() {
    const SourcePos start = g_lexer.token.pos;
    std::int32_t value = ConstantExpression();
    if (value < 0 || value > kMaxStringLength) Report(Msg::InvalidStringLength, start);
    return value;
}

// A string gives its first character: a constant is folded, with 0 for an empty text, and another
// string is read at run time two bytes past its address. Values that are characters already pass
// through unchanged.
void CharacterExpression(ExprValue& v) {
    StringExpression(v);
    if (BaseOf(v.type) != vt::kString) return;
    if (v.constant) {
        std::string text = v.text;
        SetConstantInteger(v, text.empty() ? 0 : static_cast<unsigned char>(text[0]), vt::kCharacter);
        v.length = 1;
        return;
    }
    EmitOpcode(Op::Increment);
    EmitOpcode(Op::Increment);
    EmitOpcode(Op::LoadByteAt);
    SetNonConstant(v, vt::kCharacter, 1);
}

void CharacterToString(ExprValue& v) {
    // Other types pass unchanged, so callers may convert without testing first.
    if (v.type != vt::kCharacter) return;
    if (v.constant) {
        SetConstantString(v, std::string(1, static_cast<char>(v.value)));
        return;
    }
    RuntimeCharacterToString();
    SetNonConstant(v, vt::kString, 1);
}

// Compares the value on the stack with the one in the accumulator and leaves the result there.
// Numbers and pairs of characters use the integer instruction; once a string is involved both
// sides must be addresses, so a character on either side is first copied into a temporary.
void EmitMatchCompare(ValueType stackType, ExprValue& accValue, TokenKind op) {
    if (IsNumeric(stackType)) {
        EmitRawOpcode(OperatorOf(op)->opcode);
        return;
    }
    bool stackChar = stackType == vt::kCharacter;
    bool accChar = accValue.type == vt::kCharacter;
    if (stackChar && accChar) {
        EmitRawOpcode(OperatorOf(op)->opcode);
        return;
    }
    // This must come before the stack side is converted: a constant character is converted by
    // discarding its load and emitting a literal, which works only while that load is the latest
    // code.
    if (accChar) CharacterToString(accValue);
    if (stackChar) {
        // The character lies on the stack: bring it into the accumulator,
        // convert it, and put it back.
        EmitOpcode(Op::Exchange);
        RuntimeCharacterToString();
        EmitOpcode(Op::Exchange);
    }
    EmitRawOpcode(StringCompareOpcode(op));
}

namespace {

// Two bytes lie before the characters of a string, so a temporary for n characters takes n + 2
// bytes.
constexpr int kStringHeaderBytes = 2;

// Reserves a temporary string of `maxLength` characters in the frame and
// returns its frame offset.
int ReserveTemporary(int maxLength) {
    // Temporaries grow downward below the local data. With 10 bytes of locals, a first temporary
    // of 255 characters raises `used` to 257 and lies at -267; one of a single character after it
    // lies at -270.
    g_temps.used += maxLength + kStringHeaderBytes;
    g_temps.highWater = std::max(g_temps.highWater, g_temps.used);
    return -(LocalDataSize() + g_temps.used);
}

}  // namespace

// The address replaces what the accumulator held, so callers push a value they still need
// beforehand.
int AllocateTemporary(int maxLength) {
    int offset = ReserveTemporary(maxLength);
    Emit(Op::AddrLocal, offset);
    return offset;
}

int AllocateTemporaryAs(Op op, int maxLength) {
    int offset = ReserveTemporary(maxLength);
    EmitWithLength(op, offset, maxLength);
    return offset;
}

int HoldSlot() {
    constexpr int kSlotBytes = 4;
    g_temps.used += kSlotBytes;
    g_temps.highWater = std::max(g_temps.highWater, g_temps.used);
    // Raising `held` to `used` keeps not just the slot but everything reserved before it, so a
    // statement that starts meanwhile cannot reuse those bytes.
    g_temps.held = g_temps.used;
    return -(LocalDataSize() + g_temps.used);
}

// The caller keeps the old mark and gives it back through ReleaseHeld. Nested holds must be
// released in reverse order, since a release also frees whatever was reserved above its mark.
int HoldTemporaries() {
    int saved = g_temps.held;
    g_temps.held = g_temps.used;
    return saved;
}

// The temporaries of the statement before are free again, except those that are held; the
// high-water mark stays, because the frame has to fit the largest statement.
void StartStatementTemporaries() { g_temps.used = g_temps.held; }

void ReleaseHeld(int held) {
    g_temps.held = held;
    g_temps.used = held;
}

}  // namespace quip

// The expression compiler: precedence climbing over the operator table,
// with constant folding and type checks. Every operand is described by an
// ExprValue while its code is emitted.
#pragma once

#include <cstdint>
#include <string>

#include "tables/builtin_tables.h"
#include "tables/instructions.h"
#include "tables/token_kind.h"
#include "symbols/symbols.h"

namespace quip {

struct ExprValue {
    int start = 0;              // code offset where the operand's code begins
    ValueType type = vt::kNone;
    bool pendingBoolean = false;  // the raw result of and/or, typed integer
    bool constant = false;
    int length = 0;             // string length (constant) or maximum; 4 for integers
    std::int32_t value = 0;     // constant integer or character
    std::string text;           // the compiler's copy of a constant string
    bool assignment = false;    // the expression was an assignment (internal mode)
    SourcePos pos;              // position of the operand's first token
};

// Temporary strings and held slots in the procedure frame.
struct TemporaryState {
    int used = 0;        // bytes of temporaries in use
    int held = 0;        // bytes held by enclosing statements
    int highWater = 0;   // the most ever in use; the frame reserves it
    bool concatOpen = false;  // a concatenation temporary is open in this expression
    int depth = 0;            // operands being parsed inside each other

    void Reset();
};

extern TemporaryState g_temps;

// What operands and statements compile through the declarations above code
// generation, installed by the driver: calls of procedures and menus, calls
// of built-in commands (the current token is the command's name), and
// assignments (statements, and `name = expr` inside an expression in
// internal mode). Each returns the type of the value it leaves. The
// configuration operands cfgint and cfgstr (the current token is the
// keyword) give the number of the editor variable they name.
struct ExpressionHooks {
    ValueType (*procedureCall)(Symbol& symbol) = nullptr;
    ValueType (*commandCall)(const tables::CommandEntry& command) = nullptr;
    ValueType (*assign)(bool allowIndex, Symbol& target, SourcePos name) = nullptr;
    std::int32_t (*configNumber)(TokenKind keyword) = nullptr;
};

extern ExpressionHooks g_expressionHooks;

// Expressions and statements nest at most this deep; deeper nesting would
// exhaust the program's stack and is reported as running out of memory.
inline constexpr int kMaxNesting = 200;

ValueType ParseExpression(ExprValue& value);
ValueType NumericExpression(ExprValue& value);
ValueType StringOrNumericExpression(ExprValue& value);
std::int32_t ConstantExpression();
// A constant expression whose value must lie in [lowest, highest]: one
// outside is reported at the expression's first token, never cut silently.
std::int32_t ConstantInRange(std::int32_t lowest, std::int32_t highest);
// A numeric condition; an assignment there is reported.
void Condition();
ValueType StringExpression(ExprValue& value);
int ConstantString(ExprValue& value);
int StringLengthConstant();
void CharacterExpression(ExprValue& value);
void ParsePrimary(ExprValue& value);

// The raw result of `and`/`or` (any non-zero value for true) becomes 0 or 1
// (opcode 216). Every place that takes a value out of an expression (a
// store, an argument, a returned value, min/max, an iif branch, a case
// selector, a loop count or bound) makes it 0 or 1 first, so that a true
// value is the same 1 wherever it goes; only a condition, which tests the
// value against 0, takes it raw.
void NormalizeBoolean(ExprValue& value);
// A numeric expression whose value is taken out: NumericExpression, then
// NormalizeBoolean.
ValueType NumericValue(ExprValue& value);

// The operand becomes the constant string `text`, emitted in place of the
// operand's code (from value.start on).
void SetConstantString(ExprValue& value, std::string text);
// The operand becomes a value known only at run time.
void SetNonConstant(ExprValue& value, ValueType type, int length);

// Saves the concatenation mark of the expression being compiled and clears
// it for a scope (a built-in call inside an expression opens its own
// temporaries).
class ConcatenationMarkGuard {
public:
    ConcatenationMarkGuard() : saved_(g_temps.concatOpen) { g_temps.concatOpen = false; }
    ~ConcatenationMarkGuard() { g_temps.concatOpen = saved_; }
    ConcatenationMarkGuard(const ConcatenationMarkGuard&) = delete;
    ConcatenationMarkGuard& operator=(const ConcatenationMarkGuard&) = delete;

private:
    bool saved_;
};

// Temporary space: the amount in use drops back to the held amount at the
// start of every statement.
int AllocateTemporary(int maxLength);
// A temporary whose instruction is `op` (the temporary-result forms that
// take the frame offset and the maximum length) instead of the address load.
int AllocateTemporaryAs(Op op, int maxLength);
int HoldSlot();
void StartStatementTemporaries();
void ReleaseHeld(int held);
// The temporaries in use stay reserved for the rest of the statement (a
// `case` selector); returns what to pass to ReleaseHeld at its end.
int HoldTemporaries();

// Compares the value on the stack with the one in the accumulator by `op`
// (`<` or `==`), with the compare that fits their types: integer compares,
// character compares, or string compares with a character side made a
// string. Shared by "in" lists and "case" labels.
void EmitMatchCompare(ValueType stackType, ExprValue& accValue, TokenKind op);

// Converts a character in the accumulator (or a constant one) into a
// one-character string.
void CharacterToString(ExprValue& value);
// A value computed at run time that is in the accumulator now (a copy taken
// from the stack): never a constant, whatever it was copied from.
ExprValue ValueInAccumulator(ValueType type);

}  // namespace quip

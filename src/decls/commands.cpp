#include "decls/commands.h"

#include "base/diagnostics.h"
#include "base/limits.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "decls/calls.h"
#include "decls/config.h"
#include "source/lexer.h"
#include "symbols/symbols.h"

namespace quip {

namespace {

using tables::CallKind;
using tables::CommandEntry;
namespace cmd = tables::cmd;

// The ordinary call: a temporary for a string result, pushed first; the
// arguments and the command, or the repeat count; then the copy of a string
// result that comes back in the accumulator.
void CompileOrdinaryCall(const CommandEntry& row) {
    const bool stringResult = row.resultType == vt::kString;
    if (stringResult) {
        AllocateTemporary(row.resultLength);
        PushAccumulator();
    }
    if (row.params.empty()) {
        CompileRepeatCount(row);
    } else {
        CompileArguments(row.name, row.optionalCount, row.params);
        EmitCommand(row.opcode);
    }
    if (stringResult && row.opcode >= cmd::kFirstResultInAccumulator) Emit(Op::StrCopy, row.resultLength);
}

// A command that takes no arguments is followed by the row of its call with
// arguments.
const CommandEntry& RowForCall(const CommandEntry& command) {
    if (command.Kind() == CallKind::NoArguments && g_lexer.token.kind != TokenKind::CloseParen) return (&command)[1];
    return command;
}

// ---------------------------------------------------------------------------
// Formatted lists

// The first item of a list that goes on is copied into a temporary of 255
// characters; every later item is appended to it. Before each later item the
// temporary's address is pushed.
void PushListTemporary(bool& opened) {
    PushAccumulator();
    if (opened) return;
    AllocateTemporary(kMaxStringLength);
    EmitOpcode(Op::Exchange);
    Emit(Op::StrCopy, kMaxStringLength);
    PushAccumulator();
    opened = true;
}

// ":" fill: the fill character of the item, pushed behind the width.
void FillCharacter() {
    GetNextToken();
    PushAccumulator();
    ExprValue fill;
    CharacterExpression(fill);
}

// Ends the fill character's step: the editor takes it from the stack.
void ApplyFill() {
    EmitCommand(cmd::kFormatFill);
    EmitOpcode(Op::Drop);
}

// string [":" width [":" fill]]
void StringItem() {
    if (g_lexer.token.kind != TokenKind::Colon) return;
    GetNextToken();
    EmitOpcode(Op::PushStrVal);
    ExprValue width;
    NumericValue(width);
    if (g_lexer.token.kind == TokenKind::Colon) {
        FillCharacter();
        ApplyFill();
    }
    EmitCommand(cmd::kFormatWidth);
}

// number [":" width [":" fill [":" base]]]; without a width the width is 0.
void NumberItem(ExprValue& number) {
    NormalizeBoolean(number);
    EmitOpcode(Op::PushLong);
    if (g_lexer.token.kind != TokenKind::Colon) {
        EmitLoadInteger(0);
        EmitCommand(cmd::kFormatNumber);
        return;
    }
    GetNextToken();
    ExprValue width;
    NumericValue(width);
    bool fill = g_lexer.token.kind == TokenKind::Colon;
    if (fill) {
        FillCharacter();
        if (g_lexer.token.kind == TokenKind::Colon) {
            GetNextToken();
            PushAccumulator();
            ExprValue base;
            NumericValue(base);
            EmitCommand(cmd::kFormatBase);
            EmitOpcode(Op::Drop);
        }
        ApplyFill();
    }
    EmitCommand(cmd::kFormatNumber);
}

// One item: its text ends in the accumulator. A list reads at least one
// item, so "()" lacks one.
void FormatItem() {
    if (g_lexer.token.kind == TokenKind::CloseParen) {
        ReportHere(Msg::StringOrNumericExpected);
        return;
    }
    ExprValue item;
    StringOrNumericExpression(item);
    if (IsStringClass(item.type)) {
        StringItem();
    } else if (IsNumeric(item.type)) {
        NumberItem(item);
    }
}

// The largest constant repeat count that may be unrolled.
constexpr int kMaxUnrolledCount = 255;

}  // namespace

ValueType CompileCommandCall(const CommandEntry& command) {
    ConcatenationMarkGuard concatenation;
    if (command.note != nullptr) ReportHere(Msg::NotSupportedInWin32, {g_lexer.token.text, command.note});
    GetNextToken();
    ExpectOpenParen();
    const CommandEntry& row = RowForCall(command);
    ValueType result = row.resultType;
    switch (row.Kind()) {
    case CallKind::Ordinary:
    case CallKind::NoArguments: CompileOrdinaryCall(row); break;
    case CallKind::Query:
    case CallKind::Toggle:
    case CallKind::Set: result = CompileVariableAccess(row.Kind()); break;
    case CallKind::QueryInt:
    case CallKind::QueryStr:
    case CallKind::SetInt:
    case CallKind::SetStr:
    case CallKind::ToggleInt: result = CompileNumberedAccess(row.Kind()); break;
    case CallKind::FormattedList: CompileFormatCommand(row.opcode); break;
    default: SyntaxError(); break;
    }
    ExpectCloseParen();
    return result;
}

void CompileRepeatCount(const CommandEntry& command) {
    if (g_lexer.token.kind == TokenKind::CloseParen) {
        EmitCommand(command.opcode);
        return;
    }
    // Arguments of a command that takes none are left to the caller's ")".
    if (!command.IsRepeatable()) return;
    const int start = g_code.pc;
    ExprValue count;
    NumericValue(count);
    int skip = -1;
    if (!count.constant) {
        // A count of 0 skips the loop.
        EmitOpcode(Op::JumpIfFalseShort);
        skip = g_code.pc;
        EmitByte(0);
    }
    PushAccumulator();
    const int commandStart = g_code.pc;
    EmitCommand(command.opcode);
    const int commandLength = g_code.pc - commandStart;
    // The repeat jumps back to the command's first byte.
    Emit(Op::RepeatCommand, -(commandLength + 1));
    // A constant count is unrolled when its copies of the command take fewer
    // bytes than the loop.
    const int loopBytes = g_code.pc - start;
    if (count.constant && count.value >= 0 && count.value <= kMaxUnrolledCount &&
        count.value * commandLength < loopBytes) {
        SetPc(start);
        for (std::int32_t i = 0; i < count.value; ++i) EmitCommand(command.opcode);
    } else if (skip >= 0) {
        PatchByte(skip, g_code.pc - skip);
    }
}

void CompileFormatCommand(int opcode) {
    // WriteLine alone ends the line; with a list it writes the list first.
    if (opcode == cmd::kWriteLine) {
        if (g_lexer.token.kind != TokenKind::CloseParen) {
            CompileFormatList();
            EmitCommand(cmd::kWrite);
        }
        EmitCommand(cmd::kWriteLine);
        return;
    }
    CompileFormatList();
    // Format leaves the formatted text in the accumulator.
    if (opcode != cmd::kFormat) EmitCommand(opcode);
}

void CompileFormatList() {
    bool opened = false;
    bool first = true;
    while (true) {
        if (!first) PushListTemporary(opened);
        const bool blank = g_lexer.token.kind == TokenKind::Semicolon;
        if (blank) {
            GetNextToken();
            EmitStringLiteral(" ");
        } else {
            FormatItem();
        }
        if (!first) Emit(Op::StrAppend, kMaxStringLength);
        first = false;
        // A ";" separates the items around it as it stands between them.
        const TokenKind next = g_lexer.token.kind;
        if (blank && next == TokenKind::CloseParen) return;
        if (next == TokenKind::Comma) {
            GetNextToken();
        } else if (!blank && next != TokenKind::Semicolon) {
            return;
        }
    }
}

ValueType CompileCallByName() {
    const Token& t = g_lexer.token;
    if (Symbol* s = g_symbols.global.Find(t.text)) {
        if (g_symbols.markUsed) s->flags |= sf::kUsed;
        return CompileProcedureCall(*s);
    }
    if (const CommandEntry* command = FindCommand(t.text)) return CompileCommandCall(*command);
    ReportHere(Msg::UndefinedSymbol, {t.text});
    return vt::kNone;
}

}  // namespace quip

/*
 * Compiles the statements of a macro body in one pass, emitting code as tokens are read.
 * CompileStatements works through a list, and CompileStatement picks the form by the first token;
 * compound forms call CompileStatements again for their bodies, then check their own closing
 * keyword. Forward jumps are gathered in chains and landed when their destination is reached,
 * while backward jumps use a saved code offset. Break, continue and the exit flag work on
 * g_statements.loop, which each loop form takes over with EnterLoop and must hand back with
 * LeaveLoop.
 */
#include "codegen/statements.h"

#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "base/diagnostics.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "source/source.h"

namespace quip {

StatementState g_statements;

// Assigning a fresh object brings back the defaults declared with the members, so a new field
// needs no extra line here.
void StatementState::Reset() { *this = StatementState{}; }

namespace {

constexpr int kJump = OpByte(Op::Jump);
constexpr int kJumpIfTrue = OpByte(Op::JumpIfTrue);
constexpr int kJumpIfFalse = OpByte(Op::JumpIfFalse);

LoopState& Loop() { return g_statements.loop; }

bool IsKeyToken(TokenKind k) {
    // No statement starts with '<' or '<=', so in a key assignment either one can only open the
    // next key.
    return k == TokenKind::Less || k == TokenKind::LessEqual || k == TokenKind::KeyNameToken;
}

// Whether the current token ends a statement list in this context.
bool EndsStatementList() {
    // A closer ends the list whichever statement is open; the ExpectKeyword of the form that
    // called CompileStatements then notices a wrong one. EndOfFile is among them so that an
    // unclosed block cannot keep the statement loop running.
    switch (g_lexer.token.kind) {
    case TokenKind::Else:
    case TokenKind::ElseIf:
    case TokenKind::When:
    case TokenKind::Otherwise:
    case TokenKind::EndIf:
    case TokenKind::EndWhile:
    case TokenKind::EndLoop:
    case TokenKind::EndFor:
    case TokenKind::EndDo:
    case TokenKind::EndCase:
    case TokenKind::Until:
    // Needed by ReturnStatement, whose extra statements run up to the closing parenthesis.
    case TokenKind::CloseParen:
    case TokenKind::Dll:
    case TokenKind::Binary:
    case TokenKind::EndOfFile: return true;
    case TokenKind::End:
        return CurrentContext() == Context::ProcBody || CurrentContext() == Context::KeyAssignment ||
               CurrentContext() == Context::CommandMap;
    case TokenKind::OpenBracket: return CurrentContext() == Context::CommandMap;
    case TokenKind::Menu:
    case TokenKind::MenuBar:
    case TokenKind::Proc:
    case TokenKind::Config:
    case TokenKind::KeyDef:
    case TokenKind::Public:
    case TokenKind::Protected:
    case TokenKind::Forward:
    case TokenKind::String:
    case TokenKind::Integer:
    case TokenKind::Constant:
    case TokenKind::DataDef:
    // A key assignment also ends where the next declaration begins. Elsewhere these tokens do not
    // end the list and CompileStatement reports them as syntax errors.
    case TokenKind::HelpDef: return CurrentContext() == Context::KeyAssignment;
    default: return CurrentContext() == Context::KeyAssignment && IsKeyToken(g_lexer.token.kind);
    }
}

// Opens a loop: the enclosing bookkeeping is returned for RestoreLoop.
LoopState EnterLoop(int continueTarget) {
    // exitSeen is left as it was: only LoopStatement clears it, after this copy has been taken.
    LoopState saved = Loop();
    Loop().inLoop = true;
    Loop().continueTarget = continueTarget;
    Loop().breakChain = kNewChain;
    return saved;
}

// Call this after the loop's last instruction, since the break jumps land at the current offset.
// The chain and the exit flag must be read before the saved state overwrites them. With
// keepExitSeen, an exit compiled inside this loop also counts for the enclosing one.
void LeaveLoop(const LoopState& saved, bool keepExitSeen) {
    if (Loop().breakChain != kNewChain) LandJumpsHere(Loop().breakChain);
    bool exitSeen = Loop().exitSeen;
    Loop() = saved;
    if (keepExitSeen) Loop().exitSeen = exitSeen;
}

// A word that is not a keyword, such as "times" or "to".
bool IsWord(std::string_view word) {
    return g_lexer.token.kind == TokenKind::Identifier && EqualsIgnoringCase(g_lexer.token.text, word);
}

// Wraps a slot's offset in a symbol without a name, so that the emitters for variables serve for
// held slots too. Everything but the address keeps the defaults of Symbol.
Symbol SlotSymbol(int offset) {
    Symbol slot;
    slot.address = offset;
    return slot;
}

void StoreSlot(int offset) { EmitStoreVariable(SlotSymbol(offset)); }
void LoadSlot(int offset) { EmitLoadVariable(SlotSymbol(offset)); }

// if c ... [elseif c ...]* [else ...] endif
void IfStatement(bool nested) {
    GetNextToken();
    Condition();
    int falseChain = EmitJump(true, kNewChain, kJumpIfFalse);
    CompileStatements();
    if (g_lexer.token.kind == TokenKind::Else) {
        // The token goes on before the jump is emitted; the false branch must land after that
        // jump, or the first body would run on into the else part.
        GetNextToken();
        int endChain = EmitJump(false, kNewChain, kJump);
        LandJumpsHere(falseChain);
        CompileStatements();
        LandJumpsHere(endChain);
    } else if (g_lexer.token.kind == TokenKind::ElseIf) {
        int endChain = EmitJump(false, kNewChain, kJump);
        LandJumpsHere(falseChain);
        // The nested call steps over the elseif token itself and handles the rest of the ladder.
        // It leaves the endif alone, so a single endif, taken by the outermost call, closes them
        // all.
        IfStatement(true);
        LandJumpsHere(endChain);
    } else {
        LandJumpsHere(falseChain);
    }
    if (!nested) ExpectKeyword(TokenKind::EndIf);
}

// while c ... endwhile
void WhileStatement() {
    int head = g_code.pc;
    AddFixup(head, kNoOrigin, kLabelOrReference, g_fixups.local);
    // The head is already known, so a continue jumps straight back to it and the condition is
    // tested again.
    LoopState saved = EnterLoop(head);
    GetNextToken();
    Condition();
    int exitChain = EmitJump(true, kNewChain, kJumpIfFalse);
    CompileStatements();
    ExpectKeyword(TokenKind::EndWhile);
    EmitJump(false, head, kJump);
    // The failed condition and the breaks both land just past the back jump.
    LandJumpsHere(exitChain);
    LeaveLoop(saved, true);
}

// repeat ... until c. A continue goes to the test.
void RepeatStatement() {
    int head = g_code.pc;
    // CompileStatements records no line for repeat and loop, so both do it themselves.
    RecordLineEntry(head, g_lexer.token.pos.line);
    AddFixup(head, kNoOrigin, kJumpIfFalse, g_fixups.local);
    LoopState saved = EnterLoop(kNewChain);
    GetNextToken();
    CompileStatements();
    // The condition is not a statement of the body, so it needs its own line entry.
    RecordLineEntry(g_code.pc, g_lexer.token.pos.line);
    ExpectKeyword(TokenKind::Until);
    // Must come before the condition is compiled, or a continue would skip the test.
    if (Loop().continueTarget != kNewChain) LandJumpsHere(Loop().continueTarget);
    Condition();
    EmitJump(true, head, kJumpIfFalse);
    LeaveLoop(saved, true);
}

// loop ... endloop: a body that can never leave draws a note.
void LoopStatement() {
    const SourcePos position = g_lexer.token.pos;
    int head = g_code.pc;
    RecordLineEntry(head, position.line);
    LoopState saved = EnterLoop(head);
    GetNextToken();
    // Cleared after EnterLoop has saved the enclosing flag, so that only exits inside this body
    // count.
    Loop().exitSeen = false;
    CompileStatements();
    if (!Loop().exitSeen) Report(Msg::InfiniteLoop, position);
    ExpectKeyword(TokenKind::EndLoop);
    EmitJump(false, head, kJump);
    LeaveLoop(saved, false);
}

// do n times ... enddo. A continue goes to the count.
void DoStatement() {
    GetNextToken();
    int savedHeld = g_temps.held;
    // The counter has to survive the body, whose statements each start their temporaries afresh;
    // ReleaseHeld gives the slot back at the end.
    int counter = HoldSlot();
    ExprValue count;
    NumericValue(count);
    StoreSlot(counter);
    if (IsWord("times")) {
        GetNextToken();
    } else {
        ExpectedError("'times'");
    }
    int skipChain = 0;
    // A constant count of 1 or more always enters the body, so the test is left out. Otherwise 0
    // ends up on the stack and the count in the accumulator, and Less asks whether 0 < count: a
    // count of 0 or -2 skips the loop.
    if (!(count.constant && count.value >= 1)) {
        PushAccumulator();
        EmitLoadInteger(0);
        EmitOpcode(Op::Exchange);
        EmitOpcode(Op::Less);
        skipChain = EmitJump(false, kNewChain, kJumpIfFalse);
    }
    int head = g_code.pc;
    LoopState saved = EnterLoop(kNewChain);
    CompileStatements();
    ExpectKeyword(TokenKind::EndDo);
    if (Loop().continueTarget != kNewChain) LandJumpsHere(Loop().continueTarget);
    LoadSlot(counter);
    EmitOpcode(Op::Decrement);
    StoreSlot(counter);
    // Loops while the decremented counter is not zero. A count of 3 leaves 2, 1 and 0, so the body
    // runs three times.
    EmitJump(false, head, kJumpIfTrue);
    if (skipChain != 0) LandJumpsHere(skipChain);
    LeaveLoop(saved, true);
    ReleaseHeld(savedHeld);
}

// For an indirect variable the first load yields an address, and the second instruction fetches
// the value behind it.
void LoadLoopVariable(const Symbol& v) {
    EmitLoadVariable(v);
    if ((v.type & vt::kIndirect) != 0) EmitOpcode(Op::LoadIndirect);
}

// for v = a to|downto b [by s] ... endfor. A continue goes to the step.
void ForStatement() {
    GetNextToken();
    Symbol* v = nullptr;
    {
        // Finding the name is not yet a use. The guard ends with this block, so reads in the start
        // value still count.
        MarkUsedOffGuard unmarked;
        v = LookupWithMembers(true);
    }
    if (v == nullptr || v->kind != SymbolKind::Data) {
        ReportHere(Msg::VariableNotFound, {g_lexer.token.text});
        return;
    }
    if (v->Has(sf::kConstant)) ReportHere(Msg::ConstantNotAllowed);
    const SourcePos name = g_lexer.token.pos;
    GetNextToken();
    g_expressionHooks.assign(false, *v, name);
    // The loop itself reads the variable for its test and step, so it counts as used even if the
    // body never mentions it.
    v->flags |= sf::kUsed;
    bool down = IsWord("downto");
    if (!down && !IsWord("to")) ExpectedError("'to' or 'downto'");
    GetNextToken();
    int savedHeld = g_temps.held;
    // Limit and step are computed once, before the first test, and kept in held slots. Changing a
    // variable they were computed from inside the body does not alter the loop.
    int limit = HoldSlot();
    ExprValue limitValue;
    NumericValue(limitValue);
    StoreSlot(limit);
    int step = 0;
    bool hasStep = false;
    if (g_lexer.token.kind == TokenKind::By) {
        GetNextToken();
        ExprValue stepValue;
        NumericValue(stepValue);
        step = HoldSlot();
        StoreSlot(step);
        hasStep = true;
    }
    LoadLoopVariable(*v);
    // Control arrives here with the variable's value in the accumulator, on entry from the load
    // above and later from the store before the back jump. Code added before that jump must keep
    // it there.
    int head = g_code.pc;
    LoopState saved = EnterLoop(kNewChain);
    PushAccumulator();
    LoadSlot(limit);
    // Less compares the pushed value with the accumulator. Counting up, the exchange makes it
    // limit < v; counting down it stays v < limit. For 1 to 3 the exit is taken at 4, and for 5 to
    // 3 the body never runs.
    if (!down) EmitOpcode(Op::Exchange);
    EmitOpcode(Op::Less);
    int exitChain = EmitJump(false, kNewChain, kJumpIfTrue);
    CompileStatements();
    ExpectKeyword(TokenKind::EndFor);
    if (Loop().continueTarget != kNewChain) LandJumpsHere(Loop().continueTarget);
    bool byReference = (v->type & vt::kByReference) != 0;
    // The address goes on the stack first, below the operands of the step, where StoreIndirect
    // needs it once the new value is ready.
    if (byReference) {
        EmitLoadVariable(*v);
        PushAccumulator();
    }
    LoadLoopVariable(*v);
    if (hasStep) {
        PushAccumulator();
        LoadSlot(step);
        // The pushed variable is the left operand: counting down from 10 by 3 gives 7.
        EmitOpcode(down ? Op::Sub : Op::Add);
    } else {
        EmitOpcode(down ? Op::Decrement : Op::Increment);
    }
    if (byReference) {
        EmitOpcode(Op::StoreIndirect);
    } else {
        EmitStoreVariable(*v);
    }
    EmitJump(false, head, kJump);
    LandJumpsHere(exitChain);
    LeaveLoop(saved, true);
    ReleaseHeld(savedHeld);
}

// Reports a label whose class differs from the selector's but lets compilation go on.
void CheckLabelClass(const ExprValue& selector, const ExprValue& label) {
    if (ClassOf(selector.type) != ClassOf(label.type)) Report(Msg::TypeMismatch, label.pos);
}

// One "when" list; returns the chain of the jumps to the next "when".
int CaseLabels(const ExprValue& selector) {
    // Three chains are kept: bodyChain for a match before the last label, nextWhen for failure of
    // the whole list, and nextLabel for a selector below a range's low bound. The selector stays
    // on the stack throughout; each comparison works on a copy made by Dup.
    int bodyChain = kNewChain;
    int nextWhen = kNewChain;
    int nextLabel = kNewChain;
    while (true) {
        GetNextToken();
        if (nextLabel != kNewChain) {
            // Lands before the Dup, so a selector below the previous range still gets its own copy
            // for this label.
            LandJumpsHere(nextLabel);
            nextLabel = kNewChain;
        }
        EmitOpcode(Op::Dup);
        ExprValue label;
        ParseExpression(label);
        CheckLabelClass(selector, label);
        if (g_lexer.token.kind == TokenKind::DotDot) {
            // Tests selector < low. After the LogicalNot, JumpIfFalse is taken exactly when the
            // selector lies below the range.
            EmitMatchCompare(selector.type, label, TokenKind::Less);
            EmitOpcode(Op::LogicalNot);
            nextLabel = EmitJump(true, kNewChain, kJumpIfFalse);
            EmitOpcode(Op::Dup);
            GetNextToken();
            ExprValue high;
            ParseExpression(high);
            CheckLabelClass(selector, high);
            // Puts the high bound on the stack and the selector in the accumulator, so the test
            // becomes high < selector. With 3..5, 9 and selector 4, 5 < 4 is false and the jump
            // goes to the body; with 7 it is true and control runs on to the test for 9.
            EmitOpcode(Op::Exchange);
            ExprValue selectorInAcc = ValueInAccumulator(selector.type);
            EmitMatchCompare(high.type, selectorInAcc, TokenKind::Less);
            if (g_lexer.token.kind != TokenKind::Comma) {
                EmitOpcode(Op::LogicalNot);
                nextWhen = EmitJump(true, nextWhen, kJumpIfFalse);
                if (nextLabel != kNewChain) {
                    // The low bound's failure goes to the next "when" as well.
                    MergeChain(nextWhen, nextLabel, g_fixups.local);
                }
                break;
            }
            bodyChain = EmitJump(true, bodyChain, kJumpIfFalse);
        } else {
            EmitMatchCompare(selector.type, label, TokenKind::EqualEqual);
            if (g_lexer.token.kind != TokenKind::Comma) {
                nextWhen = EmitJump(true, nextWhen, kJumpIfFalse);
                break;
            }
            // Inverted because a match must jump here: equality becomes false and JumpIfFalse
            // takes it to the body. The last label needs no such jump, as a match simply falls
            // into the body.
            EmitOpcode(Op::LogicalNot);
            bodyChain = EmitJump(true, bodyChain, kJumpIfFalse);
        }
    }
    if (bodyChain != kNewChain) LandJumpsHere(bodyChain);
    return nextWhen;
}

// case e when l1 [, l2 ...] ... [otherwise ...] endcase
void CaseStatement() {
    GetNextToken();
    ExprValue selector;
    ParseExpression(selector);
    NormalizeBoolean(selector);
    // The selector must outlast the bodies of all the when parts, each of which starts statement
    // temporaries of its own.
    int savedHeld = HoldTemporaries();
    PushAccumulator();
    int endChain = kNewChain;
    while (g_lexer.token.kind == TokenKind::When) {
        RecordLineEntry(g_code.pc, g_lexer.token.pos.line);
        int nextWhen = CaseLabels(selector);
        // The selector leaves the stack before the body runs, so a break, goto or return in it
        // leaves nothing behind.
        EmitOpcode(Op::Drop);
        CompileStatements();
        endChain = EmitJump(false, endChain, kJump);
        // Needs no check for an empty chain, as CaseLabels ends only after adding a jump to it.
        // The selector is still on the stack on this path.
        LandJumpsHere(nextWhen);
    }
    // Reached only when no label matched; matched bodies have dropped the selector and jump past
    // this point.
    EmitOpcode(Op::Drop);
    if (g_lexer.token.kind == TokenKind::Otherwise) {
        RecordLineEntry(g_code.pc, g_lexer.token.pos.line);
        GetNextToken();
        CompileStatements();
    }
    ExpectKeyword(TokenKind::EndCase);
    if (endChain != kNewChain) LandJumpsHere(endChain);
    ReleaseHeld(savedHeld);
}

void GotoStatement() {
    GetNextToken();
    if (g_lexer.token.kind != TokenKind::Identifier) {
        ExpectIdentifier("label");
        return;
    }
    GotoLabel(kJump);
    // Any goto counts as a way out, wherever its label stands, so it silences the note about an
    // endless loop.
    Loop().exitSeen = true;
}

void BreakStatement() {
    if (!Loop().inLoop) {
        ReportHere(Msg::BreakOutsideLoop);
    } else {
        Loop().breakChain = EmitJump(false, Loop().breakChain, kJump);
    }
    GetNextToken();
    Loop().exitSeen = true;
}

void ContinueStatement() {
    if (!Loop().inLoop) {
        ReportHere(Msg::BreakOutsideLoop);
    } else {
        // In while and loop the target is the known head and stays unchanged. In repeat, do and
        // for it starts as kNewChain, and the first continue stores its chain for the loop to land
        // later.
        int target = EmitJump(false, Loop().continueTarget, kJump);
        if (Loop().continueTarget == kNewChain) Loop().continueTarget = target;
    }
    GetNextToken();
}

// return(...): the parentheses are always written.
void ReturnStatement() {
    ValueContextGuard result(true);
    GetNextToken();
    ExpectOpenParen();
    ValueType type = BlockReturnType();
    // Key assignments and command-map entries return an integer whatever BlockReturnType says. For
    // a type that is neither integer nor string, no value is parsed and the parentheses must be
    // empty.
    if (CurrentContext() == Context::KeyAssignment || CurrentContext() == Context::CommandMap) type = vt::kInteger;
    ExprValue v;
    if (type == vt::kInteger) {
        NumericValue(v);
    } else if (type == vt::kString) {
        StringExpression(v);
        CharacterToString(v);
    }
    if (g_source.internalMode && g_lexer.token.kind == TokenKind::Comma) {
        GetNextToken();
        // The value is pushed while the statements after the comma run, as they use the
        // accumulator themselves; the Drop balances that push before the return.
        PushAccumulator();
        CompileStatements();
        EmitOpcode(Op::Drop);
    }
    ExpectCloseParen();
    EmitOpcode(Op::Return);
    Loop().exitSeen = true;
    CountReturn();
}

void HaltStatement() {
    GetNextToken();
    EmitOpcode(Op::Halt);
    Loop().exitSeen = true;
}

void IdentifierStatement() {
    Symbol* s = nullptr;
    {
        MarkUsedOffGuard unmarked;
        s = LookupWithMembers(true);
    }
    // The name is read on before a label's colon or an assignment's
    // expression; only the label and the message of an unknown name need a
    // copy of its token, an assignment its position.
    if (s == nullptr) {
        // Commands are looked up only when no symbol has the name, so a declared symbol hides a
        // command of the same name.
        if (const tables::CommandEntry* command = FindCommand(g_lexer.token.text)) {
            g_expressionHooks.commandCall(*command);
            return;
        }
        // Whether this is a label shows only at the next token, and reading that replaces the
        // current one, hence the copy.
        const Token name = g_lexer.token;
        GetNextToken();
        if (g_lexer.token.kind == TokenKind::Colon) {
            DefineLabel(name);
            GetNextToken();
            return;
        }
        Report(Msg::UndefinedSymbol, name.pos, {name.text});
        return;
    }
    switch (s->kind) {
    case SymbolKind::Label:
        DefineLabel(g_lexer.token);
        GetNextToken();
        ExpectPunctuation(TokenKind::Colon);
        return;
    case SymbolKind::Procedure:
    case SymbolKind::Menu:
        s->flags |= sf::kUsed;
        g_expressionHooks.procedureCall(*s);
        return;
    case SymbolKind::Data: {
        // The error does not stop the statement: the assignment is still parsed, so the tokens
        // after it are read in step.
        if (s->Has(sf::kConstant)) ReportHere(Msg::ConstantNotAllowed);
        if ((s->type & vt::kByReference) != 0) s->flags |= sf::kUsed;
        const SourcePos name = g_lexer.token.pos;
        GetNextToken();
        g_expressionHooks.assign(true, *s, name);
        return;
    }
    default:
        ReportHere(Msg::InvalidUseOfIdentifier, {g_lexer.token.text});
        GetNextToken();
        return;
    }
}

void CompileStatement();

// Every statement form, nested no deeper than the stack allows.
void CompileNestedStatement() {
    // Tested before the count goes up, so no more than kMaxNesting statements are open inside each
    // other.
    if (g_statements.depth >= kMaxNesting) {
        // Reported at the statement that went too deep.
        ReportHere(Msg::OutOfMemory);
        return;
    }
    ++g_statements.depth;
    CompileStatement();
    --g_statements.depth;
}

void CompileStatement() {
    switch (g_lexer.token.kind) {
    case TokenKind::Identifier: IdentifierStatement(); return;
    case TokenKind::If: IfStatement(false); return;
    case TokenKind::While: WhileStatement(); return;
    case TokenKind::Repeat: RepeatStatement(); return;
    case TokenKind::Loop: LoopStatement(); return;
    case TokenKind::For: ForStatement(); return;
    case TokenKind::Do: DoStatement(); return;
    case TokenKind::Case: CaseStatement(); return;
    case TokenKind::Goto: GotoStatement(); return;
    case TokenKind::Break: BreakStatement(); return;
    case TokenKind::Continue: ContinueStatement(); return;
    case TokenKind::Return: ReturnStatement(); return;
    case TokenKind::Halt: HaltStatement(); return;
    // An iif may stand alone as a statement; its value is not used.
    case TokenKind::Iif: {
        ExprValue v;
        ParseExpression(v);
        return;
    }
    case TokenKind::Hash: HandleDirective(); return;
    default:
        SyntaxError();
        // Steps over the offending token, as the list loop would otherwise meet it again forever.
        GetNextToken();
        return;
    }
}

}  // namespace

// Stops at the ending token without consuming it; the caller checks that it is the right one.
void CompileStatements() {
    while (!EndsStatementList()) {
        StartStatementTemporaries();
        TokenKind kind = g_lexer.token.kind;
        if (kind != TokenKind::Loop && kind != TokenKind::Repeat) RecordLineEntry(g_code.pc, g_lexer.token.pos.line);
        CompileNestedStatement();
    }
}

}  // namespace quip

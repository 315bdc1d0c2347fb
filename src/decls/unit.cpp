/*
 * Drives the compilation of one source unit: a loop reads top-level items by their first token and
 * passes control to the matching handler, here or in another layer through g_unitHooks. Procedures
 * are compiled here in full, in the order header, parameters, prologue, locals, statements,
 * epilogue. What differs between an ordinary, a forward, a public and an external header is
 * carried by flags in g_unit, which are set around the call and read deep inside it. Forward and
 * external headers run through the same prologue and epilogue code, and the callers then set the
 * code position back. The frame size is known only at the end, so the prologue reserves an
 * instruction that is patched or removed later.
 */
#include "decls/unit.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "codegen/statements.h"
#include "decls/command_maps.h"
#include "decls/config.h"
#include "decls/variables.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "base/options.h"
#include "platform/platform.h"
#include "decls/definition_log.h"
#include "decls/externals.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "source/source.h"
#include "symbols/usage.h"

namespace quip {

UnitState g_unit;
UnitHooks g_unitHooks;

void UnitState::Reset() { *this = UnitState{}; }

// The symbol's address still stands for the chain of earlier references when this returns from
// DeclareDefinition, so a caller may store the real address only afterwards. References are
// resolved to the current code position, hence no code of the definition may be emitted before
// this call.
Declared DeclareDefinitionHere(ValueType type, SymbolKind kind) {
    Declared d = DeclareDefinition(type, kind, DefinitionMode{g_unit.forward, g_unit.isPublic});
    // A definition completes its earlier declaration: the references made
    // before it land here. Key assignments and menus resolve their own.
    bool completes = d.existed && !g_unit.forward;
    if (completes && CurrentContext() != Context::KeyAssignment && CurrentContext() != Context::Menu) {
        ResolveChain(g_code.pc, d.symbol->address, g_fixups.global);
    }
    return d;
}

namespace {

// One opcode byte and the 16-bit operand that EndProcedureCode patches at offset 1. It must match
// what Emit writes for Op::FrameSize, since this many bytes are cut out when the frame is empty.
constexpr int kFrameInstructionBytes = 3;
constexpr int kParamSlotBytes = 4;

// Parameter modes of ordinary procedures and of procedures inside dll and
// binary blocks.
struct ParamDefaults {
    ValueType type;
    std::uint32_t ordinaryMode;
    std::uint32_t externalMode;
};

//   type                ordinary           external
constexpr std::array<ParamDefaults, 8> kParamDefaults = {{
    {vt::kInteger,       pm::kInteger,      pm::kLong},
    {vt::kStringParam,   pm::kString,       pm::kLong},
    {vt::kVarInteger,    pm::kVarInteger,   pm::kLong},
    {vt::kVarString,     pm::kVarString,    pm::kStrRef},
    {vt::kKeyDefParam,   pm::kInteger,      pm::kInteger},
    {vt::kCmdMapParam,   pm::kInteger,      pm::kInteger},
    {vt::kDataDefParam,  pm::kInteger,      pm::kInteger},
    {vt::kHelpDefParam,  pm::kInteger,      pm::kInteger},
}};

struct Modifier {
    std::string_view name;
    ParamMode mode;
};

constexpr std::array<Modifier, 8> kModifiers = {{
    {"byte", pm::kByte}, {"word", pm::kWord}, {"long", pm::kLong}, {"strval", pm::kStrVal},
    {"cstrval", pm::kCStrVal}, {"strptr", pm::kStrPtr}, {"strref", pm::kStrRef},
    {"strptrref", pm::kStrPtrRef},
}};

// A type without a row gives mode 0. That includes type 0, which ParseParameter keeps after
// reporting an invalid parameter type.
std::uint32_t DefaultMode(ValueType type) {
    for (const ParamDefaults& d : kParamDefaults) {
        if (d.type == type) return g_unit.external ? d.externalMode : d.ordinaryMode;
    }
    return 0;
}

// The type word of a parameter; 0 when it is not allowed.
ValueType ParameterType(bool byReference) {
    switch (g_lexer.token.kind) {
    case TokenKind::Integer: return byReference ? vt::kVarInteger : vt::kInteger;
    case TokenKind::String: return byReference ? vt::kVarString : vt::kStringParam;
    default: break;
    }
    // The definition types are accepted in internal mode only and cannot be combined with var.
    if (byReference || !g_source.internalMode) return 0;
    switch (g_lexer.token.kind) {
    case TokenKind::KeyDef: return vt::kKeyDefRef | vt::kIndirect;
    case TokenKind::CmdMap: return vt::kCmdMapRef | vt::kIndirect;
    case TokenKind::DataDef: return vt::kDataDefRef | vt::kIndirect;
    case TokenKind::HelpDef: return vt::kHelpDefRef | vt::kIndirect;
    default: return 0;
    }
}

// Entered with the colon current. A known or unknown modifier word is consumed either way, so the
// parameter list goes on at the comma or parenthesis; an unknown one leaves the parameter with
// mode 0.
std::uint32_t ParseModifier() {
    GetNextToken();
    const Token& t = g_lexer.token;
    for (const Modifier& m : kModifiers) {
        if (!EqualsIgnoringCase(m.name, t.text)) continue;
        std::uint32_t mode = m.mode;
        // These two are in the table so that they draw their own message instead of "undefined
        // symbol". Compilation continues with strptr; strref itself is still reachable as the
        // default of an external var string.
        if (mode == pm::kStrRef || mode == pm::kStrPtrRef) {
            ReportHere(Msg::IncompatibleModifier, {t.text});
            mode = pm::kStrPtr;
        }
        GetNextToken();
        return mode;
    }
    ReportHere(Msg::UndefinedSymbol, {g_lexer.token.text});
    GetNextToken();
    return 0;
}

// One parameter: [var] type name [: modifier].
ParsedParam ParseParameter() {
    bool byReference = g_lexer.token.kind == TokenKind::Var;
    if (byReference) GetNextToken();
    ValueType type = ParameterType(byReference);
    if (type == 0) ReportHere(Msg::InvalidParameterType);
    GetNextToken();
    // The symbol is made from the token while it is still current; ExpectIdentifier below checks
    // and consumes it.
    Symbol* s = DeclareCurrentToken(0).symbol;
    s->kind = SymbolKind::Data;
    s->type = type;
    // An external header has no body that could refer to its parameters, so they count as used
    // from the start.
    s->flags = sf::kDefinition | (g_unit.external ? sf::kUsed : 0);
    ExpectIdentifier("variable");
    std::uint32_t mode = DefaultMode(type);
    if (g_lexer.token.kind == TokenKind::Colon) mode = ParseModifier();
    return ParsedParam{s, ParamPair{type, mode}};
}

// Stops at the first token that begins no declaration and leaves it current for CompileStatements.
// Directives are handled between declarations too.
void CompileLocalDeclarations() {
    while (true) {
        switch (g_lexer.token.kind) {
        case TokenKind::Integer: DeclareIntegers(false); break;
        case TokenKind::String: DeclareStrings(false); break;
        case TokenKind::Constant: DeclareConstants(false); break;
        case TokenKind::Register: DeclareRegister(); break;
        case TokenKind::Hash: HandleDirective(); break;
        default: return;
        }
    }
}

bool IsPascalWord(std::string_view text) { return EqualsIgnoringCase(text, "pascal") || EqualsIgnoringCase(text, "_pascal"); }

// public, protected and forward public: a procedure header marked public.
Symbol* CompilePublicHeader(std::uint32_t extraFlags) {
    // A copy, since the lexer's token has moved on by the time the parameters can be checked.
    const Token position = g_lexer.token;
    g_unit.isPublic = true;
    GetNextToken();
    Symbol* s = ParseProcedureHeader();
    g_unit.isPublic = false;
    if (s == nullptr) return nullptr;
    if (!g_source.internalMode && !s->params.empty()) {
        Report(Msg::PublicParameters, position.pos);
    }
    s->flags |= sf::kUsed | extraFlags;
    return s;
}

void CompilePublic() { CompilePublicHeader(0); }

void CompileProtected() { CompilePublicHeader(sf::kProtected); }

// forward menu Name [()]: a menu (or menu bar) to be defined later; the
// empty parentheses of its definition may be repeated here.
void DeclareMenuAhead() {
    GetNextToken();
    DeclareDefinitionHere(vt::kInteger, SymbolKind::Menu);
    if (g_lexer.token.kind != TokenKind::OpenParen) return;
    GetNextToken();
    ExpectCloseParen();
}

// The forward flag stays up through a nested `public`, so that header compiles no body either. A
// header still emits a prologue and a return; setting the code position back at the end discards
// them.
void CompileForward() {
    g_unit.forward = true;
    int savedPc = g_code.pc;
    GetNextToken();
    switch (g_lexer.token.kind) {
    case TokenKind::Proc:
    case TokenKind::Integer:
    case TokenKind::String: ParseProcedureHeader(); break;
    case TokenKind::Public:
        if (CompilerOptions().bindTable) {
            // The token is not consumed here or in the default case, so the unit loop takes it up
            // again as the start of the next item.
            ReportHere(Msg::ProcMenuOrKeyDefExpected);
            break;
        }
        CompilePublic();
        break;
    case TokenKind::KeyDef:
        GetNextToken();
        DeclareDefinitionHere(vt::kNone, SymbolKind::KeyDef);
        break;
    case TokenKind::Menu:
    case TokenKind::MenuBar: DeclareMenuAhead(); break;
    case TokenKind::DataDef:
        GetNextToken();
        DeclareDefinitionHere(vt::kNone, SymbolKind::DataDef);
        break;
    case TokenKind::HelpDef:
        GetNextToken();
        DeclareDefinitionHere(vt::kNone, SymbolKind::HelpDef);
        break;
    default: ReportHere(Msg::ProcMenuOrKeyDefExpected); break;
    }
    SetPc(savedPc);
    g_unit.forward = false;
}

// A top-level item handled in a layer above; without its handler the
// keyword starts nothing.
void CallItemHook(void (*handler)()) {
    if (handler != nullptr) {
        handler();
        return;
    }
    SyntaxError();
    GetNextToken();
}

void CompileTopLevelItem() {
    SetContext(Context::TopLevel);
    switch (g_lexer.token.kind) {
    case TokenKind::Proc: ParseProcedureHeader(); return;
    // With true, `integer` and `string` may turn out to begin a function instead of variables; the
    // declaration routines sort that out.
    case TokenKind::Integer: DeclareIntegers(true); return;
    case TokenKind::String: DeclareStrings(true); return;
    case TokenKind::Constant: DeclareConstants(false); return;
    case TokenKind::Register: DeclareRegister(); return;
    case TokenKind::Public: CompilePublic(); return;
    case TokenKind::Protected: CompileProtected(); return;
    case TokenKind::Forward: CompileForward(); return;
    case TokenKind::Config: CompileConfigSection(); return;
    case TokenKind::Hash: HandleDirective(); return;
    case TokenKind::Dll: CompileDllBlock(); return;
    case TokenKind::Binary: CompileBinaryBlock(); return;
    case TokenKind::CmdMap: CompileCommandMap(); return;
    case TokenKind::Dollar: CompileDollarLine(); return;
    case TokenKind::HelpDef: CallItemHook(g_unitHooks.helpDef); return;
    case TokenKind::DataDef: CallItemHook(g_unitHooks.dataDef); return;
    case TokenKind::KeyDef: CallItemHook(g_unitHooks.keyDef); return;
    case TokenKind::Menu:
    case TokenKind::MenuBar: CallItemHook(g_unitHooks.menu); return;
    case TokenKind::Less:
    case TokenKind::LessEqual:
    case TokenKind::KeyNameToken: CallItemHook(g_unitHooks.keyAssignment); return;
    case TokenKind::EndOfFile: ReportHere(Msg::UnexpectedEndOfFile); return;
    default:
        SyntaxError();
        GetNextToken();
        return;
    }
}

}  // namespace

// Key assignments count as compiled content just as procedure bodies do; forward and external
// headers leave the flag alone.
void NoteKeyAssignment() { g_unit.compiledAny = true; }

void CompileUnit() {
    MarkLinePending();
    GetNextToken();
    // The test comes last, so a source without any item still reaches the EndOfFile case once and
    // is reported. After at least one item, the end of the file simply ends the loop.
    do {
        CompileTopLevelItem();
    } while (g_lexer.token.kind != TokenKind::EndOfFile);
    if (g_preprocessor.conditionalDepth != 0) ReportHere(Msg::UnmatchedIfEndif);
}

// Reads the optional return type, then leaves the check for `proc` to CompileProcedure. Despite
// the name, an ordinary procedure is compiled to its `end` before this returns; only under the
// forward or external flag does it stop after the header.
Symbol* ParseProcedureHeader() {
    ValueType type = vt::kNone;
    if (g_lexer.token.kind == TokenKind::Integer) {
        type = vt::kInteger;
        GetNextToken();
    } else if (g_lexer.token.kind == TokenKind::String) {
        type = vt::kString;
        GetNextToken();
    }
    return CompileProcedure(type);
}

int ParseParameterList(Symbol& procedure) {
    ExpectOpenParen();
    // One vector in g_unit serves all headers, so its contents last only until the next parameter
    // list.
    std::vector<ParsedParam>& parsed = g_unit.parsedParams;
    parsed.clear();
    if (g_lexer.token.kind != TokenKind::CloseParen) {
        while (true) {
            parsed.push_back(ParseParameter());
            if (g_lexer.token.kind != TokenKind::Comma) break;
            GetNextToken();
            if (g_lexer.token.kind == TokenKind::CloseParen) SyntaxError();
        }
    }
    // Frame slots are given from the last parameter to the first; a var
    // string takes two, its symbol the higher one.
    int next = kFirstParamOffset;
    // For (integer a, var string b, string c) and first offset F: c gets F, b skips the slot at
    // F+4 and gets F+8, a gets F+12. The next offset is then F+16, so the procedure takes 16
    // parameter bytes.
    for (auto it = parsed.rbegin(); it != parsed.rend(); ++it) {
        it->symbol->address = next;
        next += kParamSlotBytes;
        if (it->pair.type == vt::kVarString) {
            it->symbol->address = next;
            next += kParamSlotBytes;
        }
    }
    // The list keeps declaration order, unlike the slots. It must be new storage: CompileProcedure
    // compares an earlier declaration's list with it afterwards.
    const std::span<ParamPair> params = NewParamList(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) params[i] = parsed[i].pair;
    procedure.params = params;
    ExpectCloseParen();
    int bytes = next - kFirstParamOffset;
    procedure.size = bytes;
    return bytes;
}

Symbol* CompileProcedure(ValueType returnType) {
    // Forward and external headers compile no code a line could stand for.
    if (!g_unit.forward && !g_unit.external) RecordLineEntry(g_code.pc, g_lexer.token.pos.line);
    ExpectKeyword(TokenKind::Proc);
    const Token name = g_lexer.token;
    bool pascal = false;
    // Only external blocks treat the word as a calling convention; elsewhere `pascal` is an
    // ordinary procedure name.
    if (g_unit.external && IsPascalWord(name.text)) {
        pascal = true;
        GetNextToken();
    }
    const Token nameToken = g_lexer.token;
    Declared declared = DeclareDefinitionHere(returnType, SymbolKind::Procedure);
    Symbol* s = declared.symbol;
    bool existed = declared.existed;
    if (!pascal) s->flags |= sf::kNotPascal;
    s->sourceIndex = g_lexer.token.sourceIndex;
    std::span<const ParamPair> previous;
    // Taken before ParseParameterList replaces the symbol's list, or the comparison below would
    // compare the new list with itself.
    if (existed) previous = s->params;

    int parameterBytes = ParseParameterList(*s);
    BeginProcedureCode(parameterBytes, s->type);
    // A definition may repeat a forward header if types and modes agree pair by pair. In an
    // external block an existing name is reported even when the lists match.
    if (existed && (g_unit.external || !std::ranges::equal(previous, s->params))) {
        Report(Msg::Redeclaration, nameToken.pos, {nameToken.text});
    }
    bool compileBody = !g_unit.forward && !g_unit.external;
    if (compileBody) {
        SetContext(Context::ProcBody);
        ++g_unit.procedureCount;
        g_unit.compiledAny = true;
        // Set before the statements are compiled, so a procedure that calls itself already finds
        // its own address. The prologue has been emitted by now, which is why the address is the
        // block's start and not the current position.
        s->flags |= sf::kDefined | sf::kAssigned;
        s->address = BlockStart();
        ProgressDot();
        CompileLocalDeclarations();
        CompileStatements();
    }
    // Runs for bare headers as well, because it also closes the scope that holds the parameters.
    EndProcedureCode(returnType, nameToken.text);
    s->lastCodeOffset = g_code.pc - 1;
    if (compileBody) {
        // Logged only now, since removing an empty frame instruction changes the code length and
        // the frame size was not known earlier.
        RecordDefinition(Definition{DefinitionKind::Procedure, s->name, s->address, g_code.pc - s->address,
                                    g_unit.frameSize, s->Has(sf::kPublic), true, s});
    }
    SetContext(Context::TopLevel);
    platform::YieldTimeSlice();
    return s;
}

void BeginProcedureCode(int parameterBytes, ValueType returnType) {
    BeginBlock(returnType);
    g_temps.Reset();
    BeginBlockFixups();
    g_statements.Reset();
    if (parameterBytes != 0) {
        Emit(Op::ParamBytes, parameterBytes);
    }
    // The offset of the opcode itself; the operand word lies one byte further.
    g_unit.frameOperand = g_code.pc;
    Emit(Op::FrameSize, 0);
    // The body starts without a last instruction, so a look back from its first statement does not
    // find the prologue.
    ClearLastOpcode();
}

void EndProcedureCode(ValueType returnType, std::string_view name) {
    if (CurrentContext() == Context::ProcBody) {
        const Token end = g_lexer.token;
        ExpectEnd(name);
        // A final return is not enough when a jump leads past it. In a function ending with a
        // return inside an if block, the false branch lands at the current position and would
        // leave without a value, so this is reported too.
        if (returnType != vt::kNone &&
            (LastInstruction() != OpByte(Op::Return) || IsTargeted(g_code.pc))) {
            Report(Msg::ReturnValueExpected, end.pos);
            if (returnType == vt::kString) EmitStringLiteral("");
        }
    }
    if (LastInstruction() == OpByte(Op::Return)) {
        // Jumps to the end land on the return that is already there.
        RedirectJumpsToEnd(g_code.lastInstruction);
    } else {
        EmitOpcode(Op::Return);
    }
    CloseScope(false);
    FinishFixups(false);
    // Temporaries count with the most they ever took together, not with their sum: 40 bytes of
    // locals and a high-water mark of 12 give a frame of 52.
    int frameSize = LocalDataSize() + g_temps.highWater;
    g_unit.frameSize = frameSize;
    if (frameSize == 0) {
        // Cutting the instruction out moves the body down by three bytes, so the code length is
        // measured only after this step.
        RemoveCode(g_unit.frameOperand, kFrameInstructionBytes);
    } else {
        PatchWord(g_unit.frameOperand + 1, frameSize);
    }
    g_unit.codeLength = g_code.pc - BlockStart();
}

// The name after `end` is optional and recognized only on the same line, as an identifier on a
// later line belongs to what follows. A wrong name is reported but still consumed.
void ExpectEnd(std::string_view name) {
    int line = g_lexer.token.pos.line;
    ExpectKeyword(TokenKind::End);
    const Token& t = g_lexer.token;
    if (t.pos.line == line && t.kind == TokenKind::Identifier) {
        if (!EqualsIgnoringCase(t.text, name)) ReportHere(Msg::IdentifierExpected, {name});
        GetNextToken();
    }
}

}  // namespace quip

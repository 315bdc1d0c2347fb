#include "decls/calls.h"

#include "base/diagnostics.h"
#include "base/limits.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "source/lexer.h"
#include "source/source.h"

namespace quip {

CallState g_calls;

void CallState::Reset() { *this = CallState{}; }

bool CompilingArguments() { return g_calls.inArguments; }

namespace {

// Marks a scope in which call arguments are compiled; the enclosing state
// comes back at its end.
class ArgumentMarkGuard {
public:
    ArgumentMarkGuard() : saved_(g_calls.inArguments) { g_calls.inArguments = true; }
    ~ArgumentMarkGuard() { g_calls.inArguments = saved_; }
    ArgumentMarkGuard(const ArgumentMarkGuard&) = delete;
    ArgumentMarkGuard& operator=(const ArgumentMarkGuard&) = delete;

private:
    bool saved_;
};

// The one command whose omitted numeric argument is not 0: SubStr's length
// left out means "to the end of the string".
constexpr std::string_view kSubStrName = "SubStr";
constexpr std::int32_t kSubStrToEnd = kMaxStringLength;
// The value of an empty argument (and of an omitted procedure).
constexpr std::int32_t kEmptyArgument = -1;

// The definitions a parameter may name, by the reference family of its
// type: the symbol kind, the word of "'%s' type expected", and the word of
// the LDLITINT message.
struct ReferenceKind {
    ValueType family;
    SymbolKind kind;
    std::string_view what;
    std::string_view word;
    bool offsetChecked;  // a reference above 32767 may not reach the editor intact
};

//                                family            kind                    what       word          checked
constexpr ReferenceKind kReferenceKinds[] = {
    {vt::kKeyDefRef,  SymbolKind::KeyDef,  "KeyDef",  "keydef ptr",  false},
    {vt::kCmdMapRef,  SymbolKind::CmdMap,  "CmdMap",  "cmdmap ptr",  false},
    {vt::kMenuRef,    SymbolKind::Menu,    "Menu",    "menu",        true},
    {vt::kDataDefRef, SymbolKind::DataDef, "Data",    "datadef ptr", true},
    {vt::kHelpDefRef, SymbolKind::HelpDef, "Help",    "helpdef ptr", false},
};
constexpr ReferenceKind kProcedureReference = {vt::kProcName, SymbolKind::Procedure, "Proc", "function", true};
constexpr ReferenceKind kMenuOrIntegerReference = {vt::kMenuOrIntegerVar, SymbolKind::Menu, "Menu",
                                                   "menu integer ptr", false};
constexpr std::int32_t kMinReference = -32768;
constexpr std::int32_t kMaxReference = 32767;

const ReferenceKind* ReferenceKindOf(ValueType type) {
    for (const ReferenceKind& r : kReferenceKinds) {
        if ((type & vt::kReferenceMask) == r.family) return &r;
    }
    return nullptr;
}

// What one argument left for its push: the variable passed by reference
// (for the maximum length of a string), and the push mode.
struct Argument {
    const Symbol* variable = nullptr;
    ParamMode mode = 0;
};

// The address a variable passes by reference: the address it holds when it
// is indirect, its own otherwise.
void EmitReferenceTo(const Symbol& s) {
    if ((s.type & vt::kIndirect) != 0) {
        EmitLoadVariable(s);
    } else {
        EmitAddressOf(s);
    }
}

// A variable the command may write: any data symbol that is not a constant
// (`wanted` 0), or one of the class of `wanted`. An integer variable passed
// so counts as assigned.
const Symbol* VariableReference(ValueType wanted) {
    Symbol* s = LookupWithMembers(true);
    bool classOk = wanted == 0 || (s != nullptr && ClassOf(s->type) == ClassOf(wanted));
    if (s == nullptr || s->kind != SymbolKind::Data || s->Has(sf::kConstant) || !classOk) {
        ExpectedError("variable");
        GetNextToken();
        return nullptr;
    }
    if (IsNumeric(s->type)) s->flags |= sf::kDefinition;
    EmitReferenceTo(*s);
    GetNextToken();
    return s;
}

// A 16-bit reference that lies outside the signed range reaches the editor
// as a different number for some parameter kinds: that is fatal.
void CheckReferenceValue(std::string_view word, std::int32_t value) {
    if (value >= kMinReference && value <= kMaxReference) return;
    const Token& t = g_lexer.token;
    ReportHere(Msg::LdLitIntOffset, {SourceName(t.pos.file), t.pos.line, t.pos.column, word, value});
}

// LDLITINT with the definition's address, or a link of its fixup chain
// while it is not yet defined.
void EmitLiteralReference(Symbol& s, const ReferenceKind& ref) {
    EmitOpcode(Op::LoadSWord);
    EmitDefinitionReference(s);
    if (ref.offsetChecked) CheckReferenceValue(ref.word, s.address);
}

// The name of a procedure, keydef, cmdmap, menu, datadef or helpdef. A
// procedure parameter holding a keydef, cmdmap, datadef or helpdef
// reference passes the reference it holds.
void DefinitionReference(const ReferenceKind& ref) {
    Symbol* s = LookupSymbol(g_lexer.token.text);
    bool heldReference = s != nullptr && s->kind == SymbolKind::Data && (s->type & vt::kIndirect) != 0 &&
                         (s->type & vt::kReferenceMask) == ref.family && ref.family != vt::kMenuRef;
    if (heldReference) {
        EmitLoadVariable(*s);
    } else if (s == nullptr || s->kind != ref.kind) {
        ReportHere(Msg::TypeExpected, {ref.what});
    } else {
        EmitLiteralReference(*s, ref);
    }
    GetNextToken();
}

// The name of a register record: its address.
void RegisterReference() {
    Symbol* s = LookupSymbol(g_lexer.token.text);
    if (s == nullptr || s->kind != SymbolKind::Data || s->type != vt::kRegister) {
        ReportHere(Msg::TypeExpected, {"Register"});
    } else {
        EmitAddressOf(*s);
    }
    GetNextToken();
}

// A menu passes its reference by the parameter's mode; any other name is an
// integer variable whose value is passed as a long.
ParamMode MenuOrInteger(ParamMode mode) {
    Symbol* s = LookupSymbol(g_lexer.token.text);
    if (s != nullptr && s->kind == SymbolKind::Menu) {
        EmitLiteralReference(*s, kMenuOrIntegerReference);
        GetNextToken();
        return mode;
    }
    if (s == nullptr || s->kind != SymbolKind::Data || !IsNumeric(s->type)) {
        ReportHere(Msg::TypeExpected, {"Menu"});
        GetNextToken();
        return mode;
    }
    ExprValue v;
    NumericValue(v);
    return pm::kLong;
}

// One argument, checked against the parameter's type; its value (or
// address) is left in the accumulator.
Argument CompileArgument(const ParamPair& p) {
    ExprValue v;
    switch (p.type) {
    case vt::kInteger: NumericValue(v); return {nullptr, p.mode};
    case vt::kCharacter: CharacterExpression(v); return {nullptr, p.mode};
    case vt::kString:
    case vt::kStringParam:
        StringExpression(v);
        CharacterToString(v);
        return {nullptr, p.mode};
    case vt::kProcName: DefinitionReference(kProcedureReference); return {nullptr, p.mode};
    case vt::kRegister: RegisterReference(); return {nullptr, p.mode};
    case vt::kAnyVariable: return {VariableReference(0), p.mode};
    case vt::kVarInteger:
    case vt::kVarString: return {VariableReference(p.type), p.mode};
    case vt::kMenuOrIntegerVar: return {nullptr, MenuOrInteger(p.mode)};
    default: break;
    }
    if (const ReferenceKind* ref = ReferenceKindOf(p.type)) {
        DefinitionReference(*ref);
    } else {
        SyntaxError();
        GetNextToken();
    }
    return {nullptr, p.mode};
}

// The maximum length that goes with a string passed by reference. Without
// a variable (an omitted or empty argument) there is no string and no room.
void EmitMaximumLength(const Symbol* variable) {
    if (variable == nullptr) {
        EmitLoadInteger(0);
    } else if (variable->type == vt::kVarString) {
        EmitLoadLengthSlot(*variable);
    } else if ((variable->type & vt::kIndirect) != 0) {
        EmitLoadInteger(kMaxStringLength);
    } else {
        EmitLoadInteger(variable->size);
    }
}

// The address of the string's first character (past its 16-bit length).
void SkipStringLength() {
    EmitOpcode(Op::Increment);
    EmitOpcode(Op::Increment);
}

// Pushes the value in the accumulator as the mode says.
void PushByMode(ParamMode mode, const Symbol* variable) {
    ParamMode base = pm::Base(mode);
    if (pm::IsTempResult(base)) {
        AllocateTemporaryAs(Op::TempResult, static_cast<int>(base & pm::kTempLengthMask));
        return;
    }
    switch (base) {
    case pm::kAccumulator: return;
    case pm::kByte: EmitOpcode(Op::PushByte); return;
    case pm::kWord: EmitOpcode(Op::PushInt); return;
    case pm::kLong: EmitOpcode(Op::PushLong); return;
    case pm::kStrVal: EmitOpcode(Op::PushStrVal); return;
    case pm::kCStrVal: AllocateTemporaryAs(Op::TempCString, kMaxStringLength); return;
    case pm::kInteger:
    case pm::kOrdinary:
    case pm::kVarInteger:
    case pm::kString: PushAccumulator(); return;
    case pm::kStrPtr:
        SkipStringLength();
        EmitOpcode(Op::PushLong);
        return;
    case pm::kStrPtrRef: SkipStringLength(); [[fallthrough]];
    case pm::kStrRef:
        EmitOpcode(Op::PushLong);
        EmitMaximumLength(variable);
        EmitOpcode(Op::PushInt);
        return;
    case pm::kVarString:
        PushAccumulator();
        EmitMaximumLength(variable);
        PushAccumulator();
        return;
    default: SyntaxError(); return;
    }
}

// The value of an argument left out at the end: -1 for a procedure, 0 for a
// number (SubStr's length: to the end) and for a string variable, else the
// empty string.
void EmitOmittedValue(std::string_view name, ValueType type) {
    if ((type & vt::kProcedureBit) != 0) {
        EmitLoadInteger(kEmptyArgument);
    } else if ((type & vt::kNumericClass) != 0) {
        EmitLoadInteger(EqualsIgnoringCase(name, kSubStrName) ? kSubStrToEnd : 0);
    } else if ((type & vt::kStringClass) != 0 && (type & vt::kByReference) != 0) {
        EmitLoadInteger(0);
    } else {
        EmitStringLiteral("");
    }
}

}  // namespace

void CompileArguments(std::string_view name, int optionalCount, std::span<const ParamPair> params) {
    ArgumentMarkGuard mark;
    ValueContextGuard values(true);
    const std::size_t count = params.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ParamPair& p = params[i];
        const bool canOmit = count - i <= static_cast<std::size_t>(optionalCount);
        if (canOmit && g_lexer.token.kind == TokenKind::CloseParen) {
            EmitOmittedValue(name, p.type);
            PushByMode(p.mode, nullptr);
            continue;
        }
        if (i > 0) ExpectComma();
        const TokenKind next = g_lexer.token.kind;
        const bool empty = ((p.mode & pm::kMayBeEmpty) != 0 && next == TokenKind::Comma) ||
                           (next == TokenKind::CloseParen && i + 1 == count);
        if (empty) {
            EmitLoadInteger(kEmptyArgument);
            PushByMode(p.mode, nullptr);
            continue;
        }
        Argument a = CompileArgument(p);
        PushByMode(a.mode, a.variable);
    }
}

std::string_view ReferenceKindWord(SymbolKind kind) {
    for (const ReferenceKind& r : kReferenceKinds) {
        if (r.kind == kind) return r.what;
    }
    return {};
}

ValueType CompileProcedureCall(Symbol& s) {
    GetNextToken();
    ExpectOpenParen();
    if (s.type == vt::kString) {
        AllocateTemporary(kMaxStringLength);
        PushAccumulator();
    }
    if (s.kind == SymbolKind::Procedure) {
        if (s.Has(sf::kExternal)) {
            EmitOpcode(Op::BeginExternal);
            CompileArguments(s.name, 0, s.params);
            EmitOpcode(Op::CallExternal);
        } else {
            CompileArguments(s.name, 0, s.params);
            EmitOpcode(Op::Call);
        }
        EmitDefinitionReference(s);
    } else if (s.kind == SymbolKind::Menu) {
        if (g_lexer.token.kind == TokenKind::CloseParen) {
            EmitOpcode(Op::CallMenu);
        } else {
            ExprValue v;
            StringExpression(v);
            CharacterToString(v);
            EmitOpcode(Op::CallMenuWithArg);
        }
        EmitDefinitionReference(s);
    } else {
        ReportHere(Msg::ProcedureOrMenuNotFound, {s.name});
    }
    ExpectCloseParen();
    if (s.type == vt::kString) {
        Emit(Op::StrCopy, kMaxStringLength);
    }
    return s.type;
}

}  // namespace quip

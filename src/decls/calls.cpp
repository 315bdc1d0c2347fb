#include "decls/calls.h"

#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "source/lexer.h"

namespace quip {

namespace {


struct ReferenceKind {
    ValueType family;
    SymbolKind kind;
    std::string_view what;
};

constexpr ReferenceKind kReferenceKinds[] = {
    {vt::kKeyDefRef, SymbolKind::KeyDef, "KeyDef"},
    {vt::kCmdMapRef, SymbolKind::CmdMap, "CmdMap"},
    {vt::kMenuRef, SymbolKind::Menu, "Menu"},
    {vt::kDataDefRef, SymbolKind::DataDef, "Data"},
    {vt::kHelpDefRef, SymbolKind::HelpDef, "Help"},
};

// Passes a variable by address: the address it holds when it is indirect,
// its own address otherwise.
Symbol* VariableReference(ValueType wanted) {
    Symbol* s = LookupWithMembers(true);
    if (s == nullptr || s->kind != SymbolKind::Data || s->Has(sf::kConstant) ||
        ClassOf(s->type) != ClassOf(wanted)) {
        ExpectedError("variable");
        return s;
    }
    if (IsNumeric(s->type)) s->flags |= sf::kDefinition;
    if ((s->type & vt::kIndirect) != 0) {
        EmitLoadVariable(*s);
    } else {
        EmitAddressOf(*s);
    }
    GetNextToken();
    return s;
}

void DefinitionReference(ValueType type) {
    const ReferenceKind* ref = nullptr;
    for (const ReferenceKind& r : kReferenceKinds) {
        if ((type & vt::kReferenceMask) == r.family) ref = &r;
    }
    // A reference family no definition kind has is no parameter type.
    if (ref == nullptr) {
        SyntaxError();
        return;
    }
    Symbol* s = ExpectTypeName(ref->what, ref->kind);
    if (s == nullptr) return;
    if ((s->type & vt::kIndirect) != 0 && s->kind == SymbolKind::Data) {
        EmitLoadVariable(*s);
    } else {
        EmitOpcode(Op::LoadSWord);
        EmitDefinitionReference(*s);
    }
    GetNextToken();
}

const Symbol* CompileArgument(ValueType type) {
    ExprValue v;
    switch (type) {
    case vt::kInteger: NumericExpression(v); return nullptr;
    case vt::kString:
    case vt::kStringParam:
        StringExpression(v);
        CharacterToString(v);
        return nullptr;
    case vt::kVarInteger:
    case vt::kVarString: return VariableReference(type);
    default:
        if ((type & vt::kReferenceMask) != 0) {
            DefinitionReference(type);
            return nullptr;
        }
        SyntaxError();
        return nullptr;
    }
}

}  // namespace

void PushByMode(std::uint32_t mode, const Symbol* variable) {
    switch (mode & ~pm::kMayBeEmpty) {
    case pm::kAccumulator: return;
    case pm::kByte: EmitOpcode(Op::PushByte); return;
    case pm::kWord: EmitOpcode(Op::PushInt); return;
    case pm::kLong: EmitOpcode(Op::PushLong); return;
    case pm::kStrVal: EmitOpcode(Op::PushStrVal); return;
    case pm::kStrPtr:
        EmitOpcode(Op::Increment);
        EmitOpcode(Op::Increment);
        EmitOpcode(Op::PushLong);
        return;
    case pm::kVarString:
        PushAccumulator();
        if (variable != nullptr && variable->type == vt::kVarString) {
            EmitLoadLengthSlot(*variable);
        } else {
            EmitLoadInteger(variable != nullptr ? variable->size : kMaxStringLength);
        }
        PushAccumulator();
        return;
    case pm::kInteger:
    case pm::kOrdinary:
    case pm::kVarInteger:
    case pm::kString: PushAccumulator(); return;
    default: SyntaxError(); return;
    }
}

void CompileArguments(std::string_view, int, std::span<const ParamPair> params) {
    bool first = true;
    for (const ParamPair& p : params) {
        if (!first) ExpectComma();
        first = false;
        const Symbol* variable = CompileArgument(p.type);
        PushByMode(p.mode, variable);
    }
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

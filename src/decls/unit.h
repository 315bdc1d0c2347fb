// The compilation unit: the top-level loop over the declarations of a
// source, and procedures with their parameters, frames, prologue and
// epilogue.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "symbols/symbols.h"

namespace quip {

// Where the parsers stand; reset to TopLevel before each declaration.
enum class Context : std::uint8_t {
    TopLevel = 0,
    HelpData = 1,
    Config = 2,
    ProcBody = 3,
    KeyAssignment = 4,
    Menu = 5,
    CommandMap = 6,
};

struct UnitState {
    Context context = Context::TopLevel;
    bool external = false;      // inside a dll or binary block
    bool forward = false;       // a forward declaration is parsed
    bool isPublic = false;      // a public, protected or forward public declaration is parsed
    Symbol* procedure = nullptr;  // the procedure being compiled
    int blockStart = 0;         // code offset where the current block began
    int codeLength = 0;         // length of the last closed block
    int localData = 0;          // frame bytes of the locals declared so far
    int frameOperand = -1;      // offset of the frame-size instruction
    int returnCount = 0;        // return statements of the procedure
    int procedureCount = 0;     // procedures compiled, for the debugger information
    bool compiledAny = false;   // a procedure or key assignment was compiled
    std::vector<ParamPair> params;  // the list under construction
    int nextParamOffset = 12;

    void Reset();
};

extern UnitState g_unit;

inline constexpr int kFirstParamOffset = 12;
inline constexpr int kMaxLocalData = 32767;

// Declares the current token as a definition of this kind in the current
// declaration mode (forward, public), completing an earlier declaration.
Declared DeclareDefinitionHere(ValueType type, SymbolKind kind);

void CompileUnit();
Symbol* CompileProcedure(ValueType returnType);
Symbol* ParseProcedureHeader();
int ParseParameterList(Symbol& procedure);
void BeginProcedureCode(int parameterBytes);
void EndProcedureCode(ValueType returnType, std::string_view name);
void ExpectEnd(std::string_view name);
void AddLocalData(int bytes);

}  // namespace quip

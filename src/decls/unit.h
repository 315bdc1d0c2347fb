// The compilation unit: the top-level loop over the declarations of a
// source, and procedures with their parameters, frames, prologue and
// epilogue.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "codegen/block.h"
#include "symbols/symbols.h"

namespace quip {

// A parameter as its list is read: its symbol and its type and mode.
struct ParsedParam {
    Symbol* symbol;
    ParamPair pair;
};

struct UnitState {
    bool external = false;      // inside a dll or binary block
    bool forward = false;       // a forward declaration is parsed
    bool isPublic = false;      // a public, protected or forward public declaration is parsed
    int codeLength = 0;         // length of the last closed block
    int frameSize = 0;          // frame bytes of the last closed block
    int frameOperand = -1;      // offset of the frame-size instruction
    int procedureCount = 0;     // procedures compiled, for the debugger information
    bool compiledAny = false;   // a procedure or key assignment was compiled
    // The parameters of the list being read, kept for its room: every
    // procedure header reads one.
    std::vector<ParsedParam> parsedParams;

    void Reset();
};

extern UnitState g_unit;

// Procedure headers parsed in its scope are external (inside `dll` and
// `binary` blocks): no body, the external parameter modes, parameters
// marked used.
class ExternalBlockGuard {
public:
    ExternalBlockGuard() { g_unit.external = true; }
    ~ExternalBlockGuard() { g_unit.external = false; }
    ExternalBlockGuard(const ExternalBlockGuard&) = delete;
    ExternalBlockGuard& operator=(const ExternalBlockGuard&) = delete;
};

// The flags of a procedure declared in a `dll` or `binary` block: used,
// defined and external.
inline constexpr std::uint32_t kExternalProcedureFlags = sf::kExternal | sf::kAssigned | sf::kDefined | sf::kUsed;
static_assert(kExternalProcedureFlags == 0x9A);

// Top-level items whose handlers live in the interface layer above (help
// and data definitions, key assignments and keydef blocks, menus and menu
// bars), installed by the driver. Each is called with its keyword (for a key
// assignment, the token that starts its first key) current.
struct UnitHooks {
    void (*helpDef)() = nullptr;
    void (*dataDef)() = nullptr;
    void (*keyAssignment)() = nullptr;
    void (*keyDef)() = nullptr;
    void (*menu)() = nullptr;  // `menu` and `menubar`
};

extern UnitHooks g_unitHooks;

inline constexpr int kFirstParamOffset = 12;

// Declares the current token as a definition of this kind in the current
// declaration mode (forward, public), completing an earlier declaration.
Declared DeclareDefinitionHere(ValueType type, SymbolKind kind);

// A key assignment is compiled: like a procedure, it gives the public table
// its main entry.
void NoteKeyAssignment();

void CompileUnit();
Symbol* CompileProcedure(ValueType returnType);
Symbol* ParseProcedureHeader();
int ParseParameterList(Symbol& procedure);
// `returnType` is what `return` gives back inside the block.
void BeginProcedureCode(int parameterBytes, ValueType returnType = vt::kNone);
void EndProcedureCode(ValueType returnType, std::string_view name);
void ExpectEnd(std::string_view name);

}  // namespace quip

// The definition log: every definition the unit compiles, recorded once in
// compile order with its kind, name, code range and sizes, and the variables
// of every closed scope. The map file, the debugger information, the
// bind-table source and listings read it; no declaration calls a side output
// itself.
//
// Who records what:
// - procedures (kind Procedure), when their body is closed;
// - global variables (kind Variable, not listed), with the bytes of their
//   storage, when declared;
// - binary blocks (kind Binary), help and data definitions (kinds Help and
//   Data), when they end;
// - the public table (kind Publics, not listed), once it is built;
// - key tables (kind KeyDef: `start` is the table's offset in the key-table
//   area, the main table is named "unnamed" and has no symbol), menus (kind
//   Menu) and command maps (kind CmdMap) as their builders complete them;
//   sizes they add without a line of their own (key assignments to kind
//   Procedure, key texts of menus to kind Menu) go in through RecordTotal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/value_type.h"

namespace quip {

struct Symbol;

// Kinds of definitions, numbered as the map file's kind table numbers them.
enum class DefinitionKind : std::uint8_t {
    Unknown = 0,
    Label = 1,
    Procedure = 2,
    Binary = 3,
    Publics = 4,
    KeyDef = 5,
    CmdMap = 6,
    Menu = 7,
    Help = 8,
    Data = 9,
    Variable = 10,
};
inline constexpr std::size_t kDefinitionKinds = 11;

struct Definition {
    DefinitionKind kind = DefinitionKind::Unknown;
    std::string name;
    int start = 0;          // code offset of the definition's first byte
    int codeSize = 0;       // bytes of code or data
    int stackSize = 0;      // frame bytes the definition needs at run time
    bool isPublic = false;
    // A line of its own in the map file; otherwise only its size counts
    // (key assignments, global variables, the public table).
    bool listed = true;
    const Symbol* symbol = nullptr;  // the symbol defined, when there is one
};

// A variable of a closed scope, as the debugger information lists it:
// parameters and locals of each procedure when its body ends, the globals
// when the global scope closes.
struct ScopeVariable {
    std::string name;        // register members as record.member
    int file = 0;            // number of the declaring source (1 = the main source)
    int procedure = 0;       // number of the declaring procedure, 0 for a global
    ValueType type = vt::kNone;
    int address = 0;         // code offset of a global, frame offset of a local
    int size = 0;
};

// Whether definitions are logged (from the next on; on after a reset).
// Only the map file, the bind table and the debugger information read
// them, so a compilation that writes none of these logs none: their
// records and copied names are several pages of a large program's heap.
void LogDefinitions(bool wanted);
void RecordDefinition(Definition definition);
// A size that counts towards a kind's total without a line of its own.
void RecordTotal(DefinitionKind kind, int size);
std::span<const Definition> Definitions();

// Called for each non-constant data symbol (other than a register record)
// of a scope that closes; nothing is recorded while a forward or external
// header is parsed, nor for the scopes of blocks that are no procedures,
// nor at all when no debugger information is written.
void RecordScopeVariable(const Symbol& symbol, bool global);
std::span<const ScopeVariable> ScopeVariables();

// The source number the debugger information gives a token's source index.
inline int DebugFileNumber(int sourceIndex) { return sourceIndex + 1; }

// Code moved: definitions that start above `after` move by `delta` (a
// CodeMoveListener).
void MoveDefinitionOffsets(std::span<const int> points, int delta);

void ResetDefinitionLog();

}  // namespace quip

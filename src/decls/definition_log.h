// The definition log: every definition the unit compiles, recorded once in
// compile order with its kind, name, code range and sizes. The map file, the
// debugger information, the bind-table source and listings read it; no
// declaration calls a side output itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

void RecordDefinition(Definition definition);
std::span<const Definition> Definitions();
void ResetDefinitionLog();

}  // namespace quip

#include "decls/definition_log.h"

#include <utility>
#include <vector>

#include "codegen/block.h"
#include "decls/unit.h"
#include "symbols/symbols.h"

namespace quip {

namespace {

struct DefinitionLogState {
    std::vector<Definition> definitions;
    std::vector<ScopeVariable> variables;
};

DefinitionLogState g_definitionLog;

}  // namespace

void RecordDefinition(Definition definition) { g_definitionLog.definitions.push_back(std::move(definition)); }

void RecordTotal(DefinitionKind kind, int size) {
    Definition d;
    d.kind = kind;
    d.codeSize = size;
    d.listed = false;
    RecordDefinition(std::move(d));
}

std::span<const Definition> Definitions() { return g_definitionLog.definitions; }

void RecordScopeVariable(const Symbol& symbol, bool global) {
    // The parameters of a forward or external header are no variables of
    // any code, and only procedure bodies have numbers that locals can name.
    if (g_unit.forward || g_unit.external) return;
    if (!global && CurrentContext() != Context::ProcBody) return;
    g_definitionLog.variables.push_back(ScopeVariable{FullName(symbol), DebugFileNumber(symbol.sourceIndex),
                                                      global ? 0 : g_unit.procedureCount, symbol.type,
                                                      symbol.address, symbol.size});
}

std::span<const ScopeVariable> ScopeVariables() { return g_definitionLog.variables; }

void MoveDefinitionOffsets(int after, int delta) {
    // Key tables count their offsets in the key-table area, not in the code.
    for (Definition& d : g_definitionLog.definitions) {
        if (d.kind != DefinitionKind::KeyDef && d.start > after) d.start += delta;
    }
}

void ResetDefinitionLog() { g_definitionLog = DefinitionLogState{}; }

}  // namespace quip

#include "decls/definition_log.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/options.h"
#include "codegen/block.h"
#include "decls/unit.h"
#include "symbols/symbols.h"

namespace quip {

namespace {

struct DefinitionLogState {
    bool wanted = true;  // see LogDefinitions
    std::vector<Definition> definitions;
    std::vector<ScopeVariable> variables;
};

DefinitionLogState g_definitionLog;

}  // namespace

void LogDefinitions(bool wanted) { g_definitionLog.wanted = wanted; }

void RecordDefinition(Definition definition) {
    if (g_definitionLog.wanted) g_definitionLog.definitions.push_back(std::move(definition));
}

void RecordTotal(DefinitionKind kind, int size) {
    Definition d;
    d.kind = kind;
    d.codeSize = size;
    d.listed = false;
    RecordDefinition(std::move(d));
}

std::span<const Definition> Definitions() { return g_definitionLog.definitions; }

namespace {

// Out of line, so that the checks before it need no frame for the record.
[[gnu::noinline]] void LogScopeVariable(const Symbol& symbol, bool global) {
    g_definitionLog.variables.push_back(ScopeVariable{FullName(symbol), DebugFileNumber(symbol.sourceIndex),
                                                      global ? 0 : g_unit.procedureCount, symbol.type,
                                                      symbol.address, symbol.size});
}

}  // namespace

void RecordScopeVariable(const Symbol& symbol, bool global) {
    // The parameters of a forward or external header are no variables of
    // any code, and only procedure bodies have numbers that locals can name.
    // Only the debugger information (-v) lists them.
    if (!CompilerOptions().debugInfo) return;
    if (g_unit.forward || g_unit.external) return;
    if (!global && CurrentContext() != Context::ProcBody) return;
    LogScopeVariable(symbol, global);
}

std::span<const ScopeVariable> ScopeVariables() { return g_definitionLog.variables; }

// Definitions are logged in code order and code moves only inside the block
// being compiled, so the walk goes back from the end and stops at the first
// definition below the first point. Key tables count their offsets in the
// key-table area, not in the code, and never move with it.
void MoveDefinitionOffsets(std::span<const int> points, int delta) {
    if (points.empty()) return;
    auto& all = g_definitionLog.definitions;
    for (auto d = all.rbegin(); d != all.rend(); ++d) {
        if (d->kind == DefinitionKind::KeyDef) continue;
        if (d->start <= points.front()) break;
        d->start += delta * static_cast<int>(std::lower_bound(points.begin(), points.end(), d->start) - points.begin());
    }
}

void ResetDefinitionLog() { g_definitionLog = DefinitionLogState{}; }

}  // namespace quip

#include "decls/definition_log.h"

#include <utility>
#include <vector>

namespace quip {

namespace {

struct DefinitionLogState {
    std::vector<Definition> definitions;
};

DefinitionLogState g_definitionLog;

}  // namespace

void RecordDefinition(Definition definition) { g_definitionLog.definitions.push_back(std::move(definition)); }

std::span<const Definition> Definitions() { return g_definitionLog.definitions; }

void ResetDefinitionLog() { g_definitionLog = DefinitionLogState{}; }

}  // namespace quip

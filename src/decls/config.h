// The editor's configuration variables: Set, Query and Toggle and their
// numbered forms at run time, the cfgint and cfgstr operands, and the config
// section that presets the settings at compile time.
#pragma once

#include <cstdint>
#include <span>

#include "base/value_type.h"
#include "tables/builtin_tables.h"
#include "tables/token_kind.h"

namespace quip {

// What the config section needs from the output side, installed by the
// driver: the compiler's copy of the configuration area, whose settings
// block it fills, and the mark that makes the compilation an interface.
struct ConfigHooks {
    std::span<std::uint8_t> (*configArea)() = nullptr;
    void (*markInterface)() = nullptr;
};

struct ConfigSectionState {
    ConfigHooks hooks;

    void Reset();
};

extern ConfigSectionState g_configSection;

// The current token must name an editor variable ("configuration variable
// expected", fatal, otherwise); a variable the editor does not use draws its
// note. The token is not consumed.
const tables::EditorVariable* LookupEditorVariable();

// Set(name, value), Query(name), Toggle(name), "(" read; returns the
// variable's type.
ValueType CompileVariableAccess(tables::CallKind kind);
// QueryInt(n), QueryStr(n), SetInt(n, v), SetStr(n, s), ToggleInt(n), "("
// read; returns the result type.
ValueType CompileNumberedAccess(tables::CallKind kind);

// cfgint(name) or cfgstr(name), the keyword current: the variable's number.
std::int32_t CompileConfigOperand(TokenKind keyword);

// config ... endconfig, the keyword current.
void CompileConfigSection();

// The number of the string setting stored at `storage`.
std::uint8_t StringSettingNumber(std::uint32_t storage);

}  // namespace quip

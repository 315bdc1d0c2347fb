// Calls of user procedures and menus.
#pragma once

#include <span>
#include <string_view>

#include "symbols/symbols.h"

namespace quip {

ValueType CompileProcedureCall(Symbol& symbol);
void CompileArguments(std::string_view name, int optionalCount, std::span<const ParamPair> params);
void PushByMode(std::uint32_t mode, const Symbol* variable);

}  // namespace quip

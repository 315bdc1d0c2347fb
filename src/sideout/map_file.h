// The map file: one line per compiled definition, in compile order, with its
// code size and stack need, then the totals of each kind. Written from the
// definition log; lines end with CR LF.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "decls/definition_log.h"

namespace quip {

// The whole text of the map file of `source`. The command-map total is
// shown only in internal mode.
std::string MapFileText(std::string_view source, std::span<const Definition> definitions, bool internalMode);

// Writes the map file of this compilation into the open map file.
void WriteMapFile();

}  // namespace quip

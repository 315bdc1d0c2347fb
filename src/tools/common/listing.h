// The listing of a compiled macro file. Its text is stable, so that two
// compilations can be compared with diff:
//
//   header, sections, publics, key tables, the dollar block, the
//   configuration area (interface files), then "code: N bytes" and one line
//   per instruction or per run of up to 8 data bytes:
//
//     OOOO  BB BB BB ...        MNEMONIC operands
//
//   OOOO is the code offset in upper-case hex; the byte column shows up to
//   six bytes (longer instructions show five and ".."). A procedure start is
//   preceded by an empty line and "Name:" (from the header entries, the
//   public table or a map file; otherwise "P" and its offset), a jump target
//   by "Lxxxx:", a global variable the code refers to by "Gxxxx:", a menu by
//   "Mxxxx:" and an external entry record by "Exxxx:". Operands: jump targets
//   as labels, calls by procedure name, globals as Gxxxx, frame offsets as
//   fp-N / fp+N, literals in decimal, inline strings quoted (with \" \\ and
//   \xNN escapes), built-in commands as "COMMAND number Name". Bytes that no
//   procedure decodes are listed as "DATA" with their printable characters.
//   Anything after the code is listed last ("trailing").
#pragma once

#include <string>
#include <string_view>

#include "output/macro_reader.h"
#include "tools/common/code_map.h"

namespace quip::tools {

std::string ListMacroFile(const macro::MacroFile& file, const CodeMap& map, std::string_view fileName);

// A string of bytes as a quoted text with escapes.
std::string QuoteText(std::string_view bytes);

}  // namespace quip::tools

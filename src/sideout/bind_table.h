// The bind-table source: with -a the compiled code and the key-table area
// are written as a C source file that defines one structure with all their
// bytes, and a header that declares the structure, with one byte-array
// member per piece: the code split at every public procedure, the key-table
// area at every keydef table. Lines end with CR LF.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

// Where a piece begins, and the member named after it.
struct BindPiece {
    std::string name;
    int offset;
};

struct BindSource {
    std::string source;  // the ".c" file
    std::string header;  // the ".h" file
};

// The two texts for `code` split at `publics` and `keyArea` split at
// `keyDefs` (each in ascending offsets).
BindSource BindSourceText(std::span<const std::uint8_t> code, std::span<const BindPiece> publics,
                          std::span<const std::uint8_t> keyArea, std::span<const BindPiece> keyDefs);

// Writes the bind-table source and header of this compilation.
void WriteBindSource();

// With -a in internal mode and -v: the debugger information goes into a
// file of its own under the compiled file's ".mac" name.
void WriteBindDebugInfo();

}  // namespace quip

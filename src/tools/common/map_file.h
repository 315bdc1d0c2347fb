// Reading a map file: the definitions it lists, in the order in which they
// were compiled, with their code sizes. The summary that ends the file is
// not read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quip::tools {

struct MapEntry {
    std::size_t kind = 0;  // index of the line's label in the map kinds
    bool isPublic = false;
    std::string name;      // as written (a long name is shortened to "..." and its end)
    long codeSize = 0;
    long stackSize = 0;
};

struct MapFile {
    std::vector<MapEntry> entries;
};

// False, with `error` naming the line, when a definition line cannot be read.
bool ParseMapFile(std::string_view text, MapFile& out, std::string& error);

}  // namespace quip::tools

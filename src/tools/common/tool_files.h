// What the tools share around their work: whole files read into memory,
// the map file that belongs to a compiled file, the arguments both take and
// the report of a failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/macro_reader.h"
#include "tools/common/code_map.h"
#include "tools/common/map_file.h"

namespace quip::tools {

// False, with `error` set, when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);

// The map file named `path`; false with `error` when it cannot be read or
// is no map file.
bool LoadMapFile(const std::string& path, MapFile& out, std::string& error);

// The map file beside a compiled file: its name with the extension ".map"
// (or ".MAP"); empty when neither exists.
std::string MapFileBeside(const std::string& compiledPath);

// A compiled file read and analysed, with the map file's names.
struct LoadedMacro {
    macro::MacroFile file;
    CodeMap code;
};

enum class LoadStatus : std::uint8_t { Loaded, Unreadable, NotCompiled };

// Reads `path` (and the map file `mapPath` when it is not empty); `error`
// says why it failed: a file that cannot be read, or bytes that are no
// compiled macro file.
LoadStatus LoadCompiledFile(const std::string& path, const std::string& mapPath, LoadedMacro& out, std::string& error);

// The arguments both tools take: the compiled file, and "-m FILE" or
// "-mFILE". Advances `i` past what it takes; false when argv[i] is neither.
bool TakeFileArgument(int argc, char** argv, int& i, std::string& file, std::string& map);

// Prints "tool: file: message" on standard error and returns `code`.
int ReportFailure(std::string_view tool, const std::string& file, const std::string& message, int code);

}  // namespace quip::tools

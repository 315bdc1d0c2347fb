/*
 * Loads compiled macro files and map files for the tools. A compiled file passes through
 * ReadWholeFile, macro::ReadMacroFile and AnalyzeCode; a map file passes through ReadWholeFile and
 * ParseMapFile, and its entries then serve the analysis. The loaders keep no state between calls
 * and report through their return value and `error`.
 */
#include "tools/common/tool_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace quip::tools {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set the bad bit, so an empty file gives an empty
    // vector and true.
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

bool LoadMapFile(const std::string& path, MapFile& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    std::string text(bytes.begin(), bytes.end());
    if (!ParseMapFile(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string MapFileBeside(const std::string& compiledPath) {
    // Both separators count, and a dot before the last one belongs to a directory: "lib.v2/tool"
    // gives "lib.v2/tool.map".
    std::size_t slash = compiledPath.find_last_of("/\\");
    std::size_t dot = compiledPath.find_last_of('.');
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? compiledPath.substr(0, dot)
                                                                                                 : compiledPath;
    for (const char* extension : {".map", ".MAP"}) {
        std::string candidate = stem + extension;
        if (std::ifstream(candidate, std::ios::binary)) return candidate;
    }
    return {};
}

LoadStatus LoadCompiledFile(const std::string& path, const std::string& mapPath, LoadedMacro& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return LoadStatus::Unreadable;
    MapFile map;
    // The map is read before the compiled bytes are parsed, so a bad map gives Unreadable whatever
    // the compiled file holds.
    if (!mapPath.empty() && !LoadMapFile(mapPath, map, error)) return LoadStatus::Unreadable;
    macro::ReadResult read = macro::ReadMacroFile(bytes);
    if (!read.ok) {
        error = read.error;
        return LoadStatus::NotCompiled;
    }
    out.file = std::move(read.file);
    out.code = AnalyzeCode(out.file, mapPath.empty() ? nullptr : &map);
    return LoadStatus::Loaded;
}

bool TakeFileArgument(int argc, char** argv, int& i, std::string& file, std::string& map) {
    std::string_view arg = argv[i];
    // A final "-m" with no name after it matches no branch and is refused, as is a second file
    // name.
    if (arg == "-m" && i + 1 < argc) {
        map = argv[++i];
    } else if (arg.starts_with("-m") && arg.size() > 2) {
        map = std::string(arg.substr(2));
    } else if (!arg.starts_with("-") && file.empty()) {
        file = std::string(arg);
    } else {
        return false;
    }
    return true;
}

int ReportFailure(std::string_view tool, const std::string& file, const std::string& message, int code) {
    std::fprintf(stderr, "%.*s: %s: %s\n", static_cast<int>(tool.size()), tool.data(), file.c_str(), message.c_str());
    return code;
}

}  // namespace quip::tools

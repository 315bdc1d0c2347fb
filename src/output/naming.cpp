#include "output/naming.h"

#include <algorithm>
#include <array>

#include "base/console.h"
#include "base/diagnostics.h"
#include "driver/driver.h"
#include "driver/file_search.h"
#include "output/files.h"
#include "platform/platform.h"
#include "source/source.h"

namespace quip {

namespace {

// Default extensions.
constexpr std::string_view kSourceExtension = ".s";
constexpr std::string_view kInternalExtension = ".si";
constexpr std::string_view kInterfaceExtension = ".ui";
constexpr std::string_view kMacroExtension = ".mac";
constexpr std::string_view kHeaderExtension = ".h";
constexpr std::string_view kMapExtension = ".map";
constexpr std::string_view kBindSourceExtension = ".c";
constexpr std::string_view kEditorExtension = ".exe";

// Base names of the editor executable, tried in this order after the first
// of the three older one-letter names, which is the initial default.
constexpr std::array<std::string_view, 5> kEditorCandidates = {"wyn32", "kon32", "o", "e", "q"};
constexpr std::string_view kInitialEditorBase = "o";

constexpr std::size_t kFullPathLimit = 255;

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && platform::IsPathSeparator(path.back());
}

}  // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (platform::kHasDriveLetters && path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (platform::IsPathSeparator(path[i])) nameStart = i + 1;
    }
    parts.directory = path.substr(0, nameStart);
    std::string_view file = path.substr(nameStart);
    std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

std::string JoinPath(const PathParts& parts) { return parts.drive + parts.directory + parts.name + parts.extension; }

void StripQuotes(std::string& name) { name.erase(std::remove(name.begin(), name.end(), '"'), name.end()); }

std::string DirectoryOf(std::string_view path) {
    PathParts parts = SplitPath(path);
    std::string out = parts.drive + parts.directory;
    if (!out.empty() && !EndsWithSeparator(out)) out.push_back(platform::kPathSeparator);
    return out;
}

void MakeFileName(bool forceExtension, std::string_view extension, std::string_view baseName,
                  std::string& target) {
    bool force = forceExtension;
    bool explicitEmpty = false;
    if (target.empty()) {
        target = baseName;
        force = true;
    } else if (target.back() == '.') {
        explicitEmpty = true;
    }

    std::string path = platform::FullPath(target, kFullPathLimit);
    if (path.empty()) path = target;
    // A final "." asks for no extension at all; it is not part of the name.
    if (explicitEmpty) {
        while (!path.empty() && path.back() == '.') path.pop_back();
    }

    if (platform::IsDirectory(path)) {
        std::string name = SplitPath(baseName).name;
        std::size_t needed = path.size() + (EndsWithSeparator(path) ? 0 : 1) + name.size();
        if (needed <= kMaxNameLength) {
            if (!path.empty() && !EndsWithSeparator(path)) path.push_back(platform::kPathSeparator);
            path += name;
        }
        force = true;
    }

    PathParts parts = SplitPath(path);
    if (!force && parts.extension.empty() && !explicitEmpty) force = true;
    if (force) parts.extension = extension;
    path = JoinPath(parts);

    if (FileExists(path)) {
        PathParts found = SplitPath(FoundFileName());
        parts.name = found.name;
        parts.extension = found.extension;
        path = JoinPath(parts);
    }
    target = path;
    StripQuotes(target);
}

void NameSourceFile() {
    Options& o = g_driver.options;
    std::string_view extension = o.burnIn ? kInterfaceExtension
                                 : (o.internal ? kInternalExtension : kSourceExtension);
    if (SplitPath(o.sourceName).extension.empty()) SetName(o.sourceName, o.sourceName + std::string(extension));
    MakeFileName(false, extension, o.sourceName, o.sourceName);
}

void NameOutputFiles() {
    Options& o = g_driver.options;
    if (o.bindTable) {
        MakeFileName(true, kBindSourceExtension, o.sourceName, o.outputName);
        MakeFileName(true, kHeaderExtension, o.sourceName, o.headerName);
    } else {
        MakeFileName(true, kMacroExtension, o.sourceName, o.outputName);
    }
}

void NameMapFile() {
    Options& o = g_driver.options;
    MakeFileName(false, kMapExtension, o.sourceName, o.mapName);
}

void NameEditorFile() {
    Options& o = g_driver.options;
    bool search = o.editorName.empty();
    MakeFileName(true, kEditorExtension, kInitialEditorBase, o.editorName);
    if (!search) return;
    for (std::string_view candidate : kEditorCandidates) {
        if (FileExists(o.editorName)) break;
        o.editorName.clear();
        MakeFileName(true, kEditorExtension, candidate, o.editorName);
    }
}

void OpenOutputFile() {
    NameOutputFiles();
    int slot = FileOpenOrFail(FileMode::Write, g_driver.options.outputName);
    if (slot == kNoFile) return;
    g_files.outputSlot = slot;
    g_driver.outputOpened = true;
    SetDeleteOnClose(slot, true);
    PrintTextLine(FormatMessage("Writing output to file '%s'", {g_driver.options.outputName}));
}

void OpenMapFile() {
    NameMapFile();
    if (!g_driver.options.mapFile) return;
    // The map file takes slot 0, outside the stack of source levels.
    int savedCount = g_files.openCount;
    g_files.openCount = kMapSlot - 1;
    int slot = FileCreateOrFail(FileMode::Write, g_driver.options.mapName);
    g_files.openCount = savedCount;
    if (slot == kNoFile) return;
    g_files.mapSlot = slot;
    SetDeleteOnClose(slot, true);
}

}  // namespace quip

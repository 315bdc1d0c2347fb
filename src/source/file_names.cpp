/*
 * Takes file names apart, puts them together and completes a partial name to a full path.
 * MakeFileName is the centre: it resolves the target, asks the platform what stands there, then
 * uses SplitPath and JoinPath to set the extension and, after a search, the spelling on disk. That
 * search leaves its match in the state shared through file_search, so using MakeFileName replaces
 * the last match found before.
 */
#include "source/file_names.h"

#include <algorithm>

#include "base/limits.h"
#include "platform/platform.h"
#include "source/file_search.h"

namespace quip {

namespace {

constexpr std::size_t kFullPathLimit = 255;

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && platform::IsPathSeparator(path.back());
}

}  // namespace

// Only the part behind the last separator is searched for a dot, so "a.b/prog" has no extension.
// The extension keeps its dot: "x/prog.old.txt" gives "x/", "prog.old" and ".txt", and JoinPath
// restores the same text.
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

// Made in one piece: a chain of + copied a long path a part at a time.
std::string JoinPath(const PathParts& parts) {
    std::string path;
    path.reserve(parts.drive.size() + parts.directory.size() + parts.name.size() + parts.extension.size());
    return path.append(parts.drive).append(parts.directory).append(parts.name).append(parts.extension);
}

void StripQuotes(std::string& name) { name.erase(std::remove(name.begin(), name.end(), '"'), name.end()); }

// A bare file name gives an empty string, so a name appended to it stays relative to the current
// directory.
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
        // The base name may bring an extension of its own, which the requested one must replace.
        force = true;
    } else if (target.back() == '.') {
        explicitEmpty = true;
    }

    std::string path = platform::FullPath(target, kFullPathLimit);
    // When no full path can be had, the work goes on with the name as given.
    if (path.empty()) path = target;
    // A final "." asks for no extension at all; it is not part of the name.
    if (explicitEmpty) {
        while (!path.empty() && path.back() == '.') path.pop_back();
    }

    // Kept because `kind` speaks of this spelling only: once a base name or an extension is added,
    // the path differs and the search below is needed.
    const std::string examined = path;
    const platform::FileKind kind = platform::KindOf(path);
    if (kind == platform::FileKind::Directory) {
        std::string name = SplitPath(baseName).name;
        std::size_t needed = path.size() + (EndsWithSeparator(path) ? 0 : 1) + name.size();
        if (needed <= kMaxNameLength) {
            if (!path.empty() && !EndsWithSeparator(path)) path.push_back(platform::kPathSeparator);
            path += name;
        }
        force = true;
    }

    PathParts parts = SplitPath(path);
    // With ".map" and no forcing, "prog" becomes "prog.map", "prog.txt" stays, and "prog." becomes
    // "prog".
    if (!force && parts.extension.empty() && !explicitEmpty) force = true;
    if (force) parts.extension = extension;
    path = JoinPath(parts);

    // Where a search would only give the name back as it is spelled, a name
    // that was just found to exist needs no search.
    const bool exists = platform::kNamesFoundAsSpelled && path == examined &&
                        path.find_first_of("*?") == std::string::npos &&
                        (kind == platform::FileKind::Regular || kind == platform::FileKind::Other);
    if (!exists && FileExists(path)) {
        // Drive and directory stay as computed; only name and extension come from the match.
        PathParts found = SplitPath(FoundFileName());
        parts.name = found.name;
        parts.extension = found.extension;
        path = JoinPath(parts);
    }
    target = path;
    StripQuotes(target);
}

}  // namespace quip

// File names: splitting and joining them, and completing a name to the
// full path of the file it means.
#pragma once

#include <string>
#include <string_view>

namespace quip {

// A file name split into drive ("X:" on Windows, empty elsewhere), directory
// (with its final separator), name and extension (from the last ".").
struct PathParts {
    std::string drive;
    std::string directory;
    std::string name;
    std::string extension;
};

PathParts SplitPath(std::string_view path);
std::string JoinPath(const PathParts& parts);

// Completes `target` in place: a full path, `extension` added when missing
// (or always, with forceExtension), a directory completed with the base
// name, and the spelling of an existing file as stored on disk.
void MakeFileName(bool forceExtension, std::string_view extension, std::string_view baseName,
                  std::string& target);

// Drive and directory of `path`, with a separator at the end when not empty.
std::string DirectoryOf(std::string_view path);

void StripQuotes(std::string& name);

}  // namespace quip

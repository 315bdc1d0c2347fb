// Names of the source and of every output, derived from the source name,
// the options and the default extensions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/options.h"
#include "source/file_names.h"

namespace quip {

// Each completes the names in the options record the driver hands over.
void NameSourceFile(Options& options);
void NameOutputFiles(Options& options);
void NameMapFile(Options& options);
void NameEditorFile(Options& options);

// Creates the compiled output or the map file, marked to be deleted when
// closed until the writer has finished it.
void OpenOutputFile(Options& options);
// Writes the compiled output, `parts` one after the other, as OpenOutputFile
// opens it; an old file that already holds these bytes is kept as it is
// (FileKeepIfUnchanged).
void WriteOutputFile(Options& options, std::span<const std::span<const std::uint8_t>> parts);
void OpenMapFile(Options& options);

}  // namespace quip

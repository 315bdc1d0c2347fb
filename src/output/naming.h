// Names of the source and of every output, derived from the source name,
// the options and the default extensions.
#pragma once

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
void OpenMapFile(Options& options);

}  // namespace quip

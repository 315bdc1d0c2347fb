// The compiler's options, set from the command line (or the menu) by the
// driver before a compilation starts; every other module only reads them.
#pragma once

#include <string>
#include <string_view>

#include "base/limits.h"

namespace quip {

struct Options {
    bool burnIn = false;         // -b (also set by -s)
    bool separateFiles = false;  // -s
    bool mapFile = false;        // -m
    bool debugInfo = false;      // -v
    bool noPrompt = false;       // -!
    bool showSyntax = false;     // -?
    bool quiet = false;          // -q
    bool internal = false;       // -i
    bool bindTable = false;      // -a
    bool configAsMacro = false;  // -c
    bool kindFE = false;         // -~
    std::string sourceName;
    std::string outputName;
    std::string headerName;
    std::string mapName;
    std::string editorName;
};

// The options of this run. Every module reads them; only the driver sets
// them (output naming completes the name buffers on the driver's behalf,
// through the record the driver hands it).
const Options& CompilerOptions();
Options& DriverOptions();
void ResetOptions();

// Copies `text` into a name buffer, cut to kMaxNameLength characters.
void SetName(std::string& buffer, std::string_view text);

}  // namespace quip

// Compiling a source, verifying the compiled file with quipdis and running it
// with quiprun: the steps every run test takes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace e2e {

// Whether QUIPDIS and QUIPRUN name the tools (CTest sets both).
bool HaveRunTools();

struct RunOutput {
    int compileExit = -1;
    std::string compileOutput;
    int verifyExit = -1;
    std::string verifyErrors;        // quipdis's message when the file is unsound
    int runExit = -1;
    std::string runOutput;           // everything quiprun printed
    std::string runErrors;
    std::map<std::string, std::string> globals;  // "G0000" -> "120"
};

// Compiles `source` as t.s; when a compiled file results, verifies it and
// runs it with `runArgs` after the file name.
RunOutput CompileAndRun(const TempDir& dir, std::string_view source, const std::vector<std::string>& runArgs = {});

// A global's name: "G" and its offset in four hex digits.
std::string GlobalName(unsigned offset);

}  // namespace e2e

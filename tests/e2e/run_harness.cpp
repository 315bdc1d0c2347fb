/*
 * Takes one source through compiler, quipdis and quiprun, each stage filling its part of one
 * RunOutput. Without a compiled file the later parts keep their defaults, -1 for both exit codes.
 * The globals are parsed from quiprun's printed text, whatever its exit code.
 */
#include "run_harness.h"

#include <cstdio>

namespace e2e {

bool HaveRunTools() { return HasTool("QUIPDIS") && HasTool("QUIPRUN"); }

std::string GlobalName(unsigned offset) {
    char buf[16];
    // Four digits are a minimum: 22 gives "G0016", 0x12345 gives "G12345".
    std::snprintf(buf, sizeof buf, "G%04X", offset);
    return buf;
}

namespace {

// "Gxxxx = value" lines.
std::map<std::string, std::string> ParseGlobals(const std::string& output) {
    std::map<std::string, std::string> globals;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline still counts; start then passes the size and ends the
        // loop.
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        std::size_t eq = line.find(" = ");
        // Splits at the first " = ", so a string value holding another stays whole.
        if (line.starts_with("G") && eq != std::string::npos) globals[line.substr(0, eq)] = line.substr(eq + 3);
        start = end + 1;
    }
    return globals;
}

}  // namespace

RunOutput CompileAndRun(const TempDir& dir, std::string_view source, const std::vector<std::string>& runArgs) {
    RunOutput out;
    Compiled c = Compile(dir, source);
    out.compileExit = c.exitCode;
    out.compileOutput = c.output;
    if (c.file.empty()) return out;
    // A failed verification is recorded but does not stop the run.
    RunResult verify = RunTool(dir, "QUIPDIS", {"--verify", "t.mac"});
    out.verifyExit = verify.exitCode;
    out.verifyErrors = verify.errors;
    std::vector<std::string> args = {"t.mac"};
    args.insert(args.end(), runArgs.begin(), runArgs.end());
    RunResult run = RunTool(dir, "QUIPRUN", args);
    out.runExit = run.exitCode;
    out.runOutput = run.output;
    out.runErrors = run.errors;
    out.globals = ParseGlobals(run.output);
    return out;
}

}  // namespace e2e

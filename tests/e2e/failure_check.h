// Failed compilations: the source is compiled beside a compiled file left
// by an earlier run, which a failed compilation must remove, and the error
// lines of what it printed.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

inline RunResult CompileBesideStale(const TempDir& dir, const std::string& source,
                                    const std::vector<std::string>& extraArgs = {}) {
    dir.Write("t.s", source);
    dir.Write("t.mac", "stale compiled file");
    std::vector<std::string> args = {"-q", "-!"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back("t.s");
    return RunQuip(dir, args);
}

inline std::vector<std::string> ErrorMessages(const std::string& output) {
    std::vector<std::string> errors;
    for (const std::string& line : Messages(output)) {
        if (line.starts_with("Error")) errors.push_back(line);
    }
    return errors;
}

}  // namespace e2e

// quipdis: lists a compiled macro file, or verifies its structure.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/listing.h"
#include "tools/common/tool_files.h"
#include "tools/common/verify.h"

namespace {

using namespace quip;

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;  // not a sound compiled file
constexpr int kExitUsage = 2;  // bad arguments, unreadable files

constexpr std::string_view kUsage =
    "Usage: quipdis FILE.mac [-m FILE.map] [--verify]\n"
    "  Lists a compiled macro file: its header, sections, public table, key\n"
    "  tables and dollar block, then the code, one instruction per line.\n"
    "  -m FILE.map  name procedures from a map file\n"
    "  --verify     check the structure only: print the first fault and exit\n"
    "               with 1, or exit with 0 and print nothing\n";

struct Arguments {
    std::string file;
    std::string map;
    bool verify = false;
};

// FILE, "-m FILE" or "-mFILE", "--verify".
bool ParseArguments(int argc, char** argv, Arguments& a) {
    // TakeFileArgument moves `i` on when the map name is a separate argument, so argv[i] must be
    // read afresh in each round. "--verify" is tested first because that function refuses it.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--verify") {
            a.verify = true;
        } else if (!tools::TakeFileArgument(argc, argv, i, a.file, a.map)) {
            return false;
        }
    }
    // Options alone are not enough: without a file name the caller shows the usage text.
    return !a.file.empty();
}

int Fail(const std::string& file, const std::string& message, int code) {
    return tools::ReportFailure("quipdis", file, message, code);
}

int Run(const Arguments& a) {
    tools::LoadedMacro m;
    std::string error;
    switch (tools::LoadCompiledFile(a.file, a.map, m, error)) {
    // A compiled file or map that cannot be read exits with 2; bytes that are no compiled macro
    // file exit with 1.
    case tools::LoadStatus::Unreadable: return Fail(a.file, error, kExitUsage);
    case tools::LoadStatus::NotCompiled: return Fail(a.file, error, kExitFault);
    case tools::LoadStatus::Loaded: break;
    }
    tools::VerifyResult verdict = tools::VerifyMacroFile(m.file, m.code);
    if (a.verify) return verdict.ok ? kExitOk : Fail(a.file, verdict.message, kExitFault);
    std::string listing = tools::ListMacroFile(m.file, m.code, a.file);
    // A file with a structural fault is still listed: the fault becomes the last line and the exit
    // code stays 0. Only --verify turns it into exit code 1.
    if (!verdict.ok) listing += "fault: " + verdict.message + "\n";
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!ParseArguments(argc, argv, a)) {
        // fputs needs a terminating zero, which data() has here because kUsage views a whole
        // string literal.
        std::fputs(kUsage.data(), stderr);
        return kExitUsage;
    }
    return Run(a);
}

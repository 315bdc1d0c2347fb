// Fuzz target: compiles arbitrary bytes as a source file, in process. Every
// input must end in a clean run end, never in a crash or a sanitizer report,
// and every compiled file written must be well formed (the checks of
// quipdis --verify): a file that is not aborts the run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/console.h"
#include "driver/driver.h"
#include "source/files.h"
#include "platform/platform.h"
#include "tools/common/verify.h"

namespace {

struct RunEnded {};

[[noreturn]] void ThrowRunEnded(int) { throw RunEnded{}; }
void Discard(std::string_view) {}

std::string WorkDirectory() {
    static std::string dir = [] {
        char pattern[] = "/tmp/quipc32-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = WorkDirectory() + "/f.s";
    std::string output = WorkDirectory() + "/f.mac";
    std::remove(output.c_str());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (quip::FileRecord& r : quip::g_files.records) {
        if (r.inUse) quip::platform::OsClose(r.handle);
    }
    quip::ResetCompilerState();
    quip::g_console.sink = Discard;
    quip::g_driver.exitHook = ThrowRunEnded;
    std::vector<std::string> args = {"quipc32", "-q", "-!", "-i", path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    try {
        quip::RunCompiler(static_cast<int>(argv.size()), argv.data());
    } catch (const RunEnded&) {
    }
    std::ifstream written(output, std::ios::binary);
    if (written) {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        quip::tools::VerifyResult verified = quip::tools::VerifyMacroFile(bytes);
        if (!verified.ok) {
            std::fprintf(stderr, "compiled file does not verify: %s\n", verified.message.c_str());
            std::abort();
        }
    }
    return 0;
}

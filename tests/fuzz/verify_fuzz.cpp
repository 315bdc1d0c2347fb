// Fuzz target: arbitrary bytes as a compiled macro file. Reading, verifying
// and listing must end in a result or a clear error, and running the code on
// the reference machine (with small limits) in an outcome, never in a crash
// or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "output/macro_reader.h"
#include "tools/common/code_map.h"
#include "tools/common/listing.h"
#include "tools/common/verify.h"
#include "tools/quiprun/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    quip::tools::VerifyMacroFile(bytes);
    quip::macro::ReadResult read = quip::macro::ReadMacroFile(bytes);
    if (!read.ok) return 0;
    quip::tools::CodeMap map = quip::tools::AnalyzeCode(read.file);
    quip::tools::ListMacroFile(read.file, map, "fuzz.mac");
    constexpr std::uint64_t kSteps = 20000;
    constexpr std::size_t kStack = 4096;
    for (const quip::tools::Procedure& p : map.procedures) {
        quip::tools::Machine machine(read.file, map, {kSteps, kStack});
        machine.Run(p.start);
    }
    return 0;
}

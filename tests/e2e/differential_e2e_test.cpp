// The differential test: random programs (program_generator.h) are compiled,
// verified and run, and every global must hold the value the generator's own
// evaluator computed. A short fixed round runs with the tests; a longer one
// on demand:
//
//   QUIP_DIFFERENTIAL_PROGRAMS=5000 QUIP_DIFFERENTIAL_SEED=7 quip_e2e_tests
//       --gtest_filter='Differential*'
//
// A failing program is written to the temporary directory's t.s and printed
// with its seed, so it can be compiled and run again by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "program_generator.h"
#include "run_harness.h"

namespace {

constexpr std::uint64_t kShortRound = 200;
constexpr std::uint64_t kDefaultSeed = 1;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(Differential, CompiledProgramsComputeWhatTheSourceMeans) {
    if (!e2e::HaveRunTools()) GTEST_SKIP() << "no quipdis and quiprun (QUIPDIS, QUIPRUN)";
    std::uint64_t programs = FromEnvironment("QUIP_DIFFERENTIAL_PROGRAMS", kShortRound);
    std::uint64_t first = FromEnvironment("QUIP_DIFFERENTIAL_SEED", kDefaultSeed);
    int failures = 0;
    for (std::uint64_t seed = first; seed < first + programs && failures < 3; ++seed) {
        e2e::GeneratedProgram p = e2e::GenerateProgram(seed);
        e2e::TempDir dir;
        e2e::RunOutput r = e2e::CompileAndRun(dir, p.source);
        bool ok = r.compileExit <= 1 && r.verifyExit == 0 && r.runExit == 0;
        for (const auto& [global, value] : p.globals) ok = ok && r.globals[global] == value;
        if (ok) continue;
        ++failures;
        std::string report = "seed " + std::to_string(seed) + "\n" + p.source + "\ncompiler:\n" + r.compileOutput +
                             "\nquipdis: " + r.verifyErrors + "\nquiprun:\n" + r.runOutput + r.runErrors + "\nexpected:\n";
        for (const auto& [global, value] : p.globals) report += global + " = " + value + "\n";
        ADD_FAILURE() << report;
    }
}

}  // namespace

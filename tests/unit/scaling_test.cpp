// Work that must grow linearly with the input. Each input shape that once
// made the compiler quadratic or bound to the size of a directory is
// compiled in process with N items and with 8N items; the work counted per
// item of the larger program may be at most twice that of the smaller. The
// work is what the compiler's modules count as they go (fixup records and
// index slots visited, code bytes moved, line entries moved, directory
// entries read), never time, so a busy machine cannot fail or pass it.
#include "compiler_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "codegen/code_buffer.h"
#include "codegen/fixups.h"
#include "platform/platform.h"
#include "sideout/debug_info.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 50;                // N
constexpr int kGrowth = 8;                // the larger program has 8N items
constexpr std::uint64_t kMaxFactor = 2;   // per-item work of 8N against N

// The counted work of the last compilation.
struct Work {
    std::uint64_t counted = 0;
    std::uint64_t directoriesRead = 0;
};

Work CountedWork() {
    using quip::platform::g_platform;
    return Work{quip::g_fixups.visits + quip::g_code.bytesMoved + quip::g_debug.linesMoved + g_platform.entriesRead,
                g_platform.directoriesRead};
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Writes one program of `n` items into the directory `dir`; returns the
// name of its main source there.
using ShapeWriter = std::function<std::string(const fs::path& dir, int n)>;

std::string WriteSource(const fs::path& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return name;
}

// `n` gotos and labels in one procedure.
std::string Labels(const fs::path& dir, int n) {
    std::vector<std::string> lines = {"integer g", "proc Main()"};
    for (int i = 0; i < n; ++i) lines.push_back("    goto L" + std::to_string(i));
    for (int i = 0; i < n; ++i) {
        lines.push_back(" L" + std::to_string(i) + ":");
        lines.push_back("    g = g + 1");
    }
    lines.push_back("end");
    return WriteSource(dir, "labels.s", Lines(lines));
}

// `n` ifs in `procedures` procedures.
std::string Ifs(const fs::path& dir, int n, int procedures) {
    std::vector<std::string> lines = {"integer g"};
    for (int p = 0; p < procedures; ++p) {
        lines.push_back("proc Main" + std::string(p == 0 ? "" : std::to_string(p)) + "()");
        for (int i = 0; i < n / procedures; ++i) lines.push_back("    if g > " + std::to_string(i) + " g = g + 1 endif");
        lines.push_back("end");
    }
    return WriteSource(dir, "ifs.s", Lines(lines));
}

// `n` procedures declared forward, called, then defined.
std::string Forwards(const fs::path& dir, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("forward proc F" + std::to_string(i) + "()");
    lines.push_back("proc Main()");
    for (int i = 0; i < n; ++i) lines.push_back("    F" + std::to_string(i) + "()");
    lines.push_back("end");
    for (int i = 0; i < n; ++i) {
        lines.push_back("proc F" + std::to_string(i) + "()");
        lines.push_back("    if 1 > 2 F" + std::to_string((i + 1) % n) + "() endif");
        lines.push_back("end");
    }
    return WriteSource(dir, "forwards.s", Lines(lines));
}

// `n` include files in one directory, each included once.
std::string Includes(const fs::path& dir, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        std::string name = "inc" + std::to_string(i) + ".si";
        WriteSource(dir, name, "integer v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n");
        lines.push_back("#include \"" + (dir / name).string() + "\"");
    }
    lines.push_back("proc Main()");
    for (int i = 0; i < n; ++i) lines.push_back("    v0 = v0 + v" + std::to_string(i));
    lines.push_back("end");
    return WriteSource(dir, "includes.s", Lines(lines));
}

// `n` procedures with loops and conditions, all called from Main: many
// short jumps and statement lines (compiled with -v).
std::string Procedures(const fs::path& dir, int n) {
    std::vector<std::string> lines;
    for (int p = 0; p < n; ++p) {
        lines.push_back("integer proc P" + std::to_string(p) + "(integer a)");
        lines.push_back("    integer i = 0, j = 0");
        lines.push_back("    while i < a");
        lines.push_back("        if i > 3 j = j + i else j = j - 1 endif");
        lines.push_back("        i = i + 1");
        lines.push_back("    endwhile");
        lines.push_back("    return(j)");
        lines.push_back("end");
    }
    lines.push_back("proc Main()");
    lines.push_back("    integer t = 0");
    for (int p = 0; p < n; ++p) lines.push_back("    t = t + P" + std::to_string(p) + "(t)");
    lines.push_back("end");
    return WriteSource(dir, "procedures.s", Lines(lines));
}

// One procedure of `n` statements with short jumps (compiled with -v).
std::string LongProcedure(const fs::path& dir, int n) {
    std::vector<std::string> lines = {"integer g", "proc Main()"};
    for (int i = 0; i < n; ++i) {
        lines.push_back("    if g > " + std::to_string(i) + " g = g - 1 else g = g + 2 endif");
        lines.push_back("    g = g * 3");
    }
    lines.push_back("end");
    return WriteSource(dir, "long.s", Lines(lines));
}

// A program without content among `n` other files of its directory.
std::string CrowdedDirectory(const fs::path& dir, int n) {
    for (int i = 0; i < n; ++i) WriteSource(dir, "other" + std::to_string(i) + ".txt", "");
    return WriteSource(dir, "empty.s", Lines({"proc Main()", "end"}));
}

struct ShapeCase {
    const char* name;
    ShapeWriter write;
    std::vector<std::string> options;
    bool readsDirectories;  // also checks that each directory is read at most once
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ScalingTest : public quiptest::CompilerTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // Compiles the program of `n` items in its own directory.
    Work Compile(int n) {
        Restart();
        const fs::path dir = fs::path(Dir()) / std::to_string(n);
        fs::create_directory(dir);
        const std::string source = GetParam().write(dir, n);
        std::vector<std::string> args = GetParam().options;
        args.push_back((dir / source).string());
        EXPECT_EQ(RunProgram(args), 0) << GetParam().name << " " << n << "\n" << Output();
        return CountedWork();
    }
};

TEST_P(ScalingTest, WorkPerItemStaysLevel) {
    const Work small = Compile(kItems);
    const Work large = Compile(kItems * kGrowth);
    EXPECT_GT(large.counted, small.counted);
    // counted(8N) / 8N <= factor * counted(N) / N
    EXPECT_LE(large.counted, kMaxFactor * kGrowth * small.counted)
        << "work " << small.counted << " for " << kItems << " items, " << large.counted << " for "
        << kItems * kGrowth;
    if (GetParam().readsDirectories) {
        EXPECT_LE(small.directoriesRead, 1u);
        EXPECT_LE(large.directoriesRead, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScalingTest,
    ::testing::Values(
        ShapeCase{"LabelsInOneProcedure", Labels, {"-q", "-!"}, false},
        ShapeCase{"IfsInOneProcedure", [](const fs::path& d, int n) { return Ifs(d, n, 1); }, {"-q", "-!"}, false},
        ShapeCase{"IfsOverManyProcedures", [](const fs::path& d, int n) { return Ifs(d, n, n / 10); }, {"-q", "-!"},
                  false},
        ShapeCase{"ForwardProcedures", Forwards, {"-q", "-!"}, false},
        ShapeCase{"IncludeFilesInOneDirectory", Includes, {"-q", "-!"}, true},
        ShapeCase{"IncludeFilesWithDebuggerInformation", Includes, {"-q", "-!", "-v"}, true},
        ShapeCase{"ProceduresWithDebuggerInformation", Procedures, {"-q", "-!", "-v", "-m"}, false},
        ShapeCase{"LongProcedureWithDebuggerInformation", LongProcedure, {"-q", "-!", "-v"}, false},
        ShapeCase{"EmptyProgramInACrowdedDirectory", CrowdedDirectory, {"-q", "-!", "-m"}, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

}  // namespace

// What scripts, build tools and editors rely on: the exit code of a batch
// run, the order in which a wildcard's files are compiled, and diagnostics
// that the error parsers of common editors can read.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Lines;
using e2e::RunQuip;
using e2e::TempDir;

constexpr std::string_view kGood = "proc Main()\nend\n";
constexpr std::string_view kWarns = "#warn careful\nproc Main()\nend\n";  // exit code 1
constexpr std::string_view kBroken = "proc Main()\n  x = 1\nend\n";        // exit code 2

// The batch ends with the highest exit code of its children and of its own
// messages, whatever the order of the files.
TEST(BatchExitCode, IsTheHighestOfItsChildrenAndItsOwnMessages) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"good.s", "good.s"}, 0},
        {{"good.s", "warns.s"}, 1},
        {{"warns.s", "good.s"}, 1},
        {{"good.s", "broken.s"}, 2},
        {{"broken.s", "good.s"}, 2},
        {{"broken.s", "warns.s", "good.s"}, 2},
        {{"g*.s"}, 0},
        {{"*.s"}, 2},                       // good.s, broken.s and warns.s
        {{"@list"}, 2},                     // the list names a missing file
        {{"broken.s", "-b", "*.s"}, 2},     // "Can't burnin multiple files" after a failed file
        {{"warns.s", "nothing*.s"}, 2},     // the batch's own fatal error
    };
    TempDir dir;
    dir.Write("good.s", kGood);
    dir.Write("warns.s", kWarns);
    dir.Write("broken.s", kBroken);
    dir.Write("list", "good.s\nmissing.s\n");
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(RunQuip(dir, args).exitCode, c.exitCode) << testing::PrintToString(c.args);
    }
}

// Each child prints what a single run of its file prints; the batch adds
// only its first line.
TEST(BatchExitCode, LeavesTheOutputAsASingleRunPrintsIt) {
    TempDir dir;
    dir.Write("good.s", kGood);
    dir.Write("broken.s", kBroken);
    auto good = RunQuip(dir, {"-q", "-!", "good.s"});
    auto broken = RunQuip(dir, {"-q", "-!", "broken.s"});
    auto batch = RunQuip(dir, {"-q", "good.s", "broken.s"});
    EXPECT_EQ(batch.output, "Compiling multiple files...\n" + good.output + broken.output);
    EXPECT_EQ(batch.exitCode, 2);
}

// The "File: " headers of the output, the full names without the progress
// dots that follow them.
std::vector<std::string> CompiledFiles(const std::string& output) {
    static const std::regex header("File: (.+?)\\.*");
    std::vector<std::string> files;
    std::smatch m;
    for (const std::string& line : Lines(output)) {
        if (std::regex_match(line, m, header)) files.push_back(m[1]);
    }
    return files;
}

// Wildcard matches are compiled in the order of their upper-case names
// (ASCII), whatever order the directory holds them in: "_" (0x5F) sorts
// after the letters, and "." before the digits.
TEST(WildcardOrder, IsByUpperCaseName) {
    TempDir dir;
    const std::vector<std::string> sorted = {"A.s", "a2.s", "b.s", "C.s", "_d.s"};
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) dir.Write(*it, kGood);
    std::vector<std::string> expected;
    for (const std::string& name : sorted) expected.push_back(dir.Full(name));
    EXPECT_EQ(CompiledFiles(RunQuip(dir, {"-q", "*.s"}).output), expected);
}

// A list file is compiled in the order of its lines.
TEST(WildcardOrder, ListFilesKeepTheirOrder) {
    TempDir dir;
    dir.Write("b.s", kGood);
    dir.Write("A.s", kGood);
    dir.Write("list", "b.s\nA.s\n");
    EXPECT_EQ(CompiledFiles(RunQuip(dir, {"-q", "@list"}).output),
              (std::vector<std::string>{dir.Full("b.s"), dir.Full("A.s")}));
}

// ---------------------------------------------------------------------------
// Editor error parsers. The patterns below are those of README.md ("Using
// it from an editor"), written for std::regex; each model applies them the
// way its editor does.

struct Problem {
    std::string file;
    int line = 0;
    int column = 0;
    std::string severity;  // vim: the type letter; VS Code: the whole word
    int code = 0;
    std::string text;

    bool operator==(const Problem&) const = default;
};

void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.file << "(" << p.line << "," << p.column << ") " << p.severity << " " << p.code << " " << p.text;
}

// vim: errorformat=%-PFile: %f.%#,%t%*[A-Za-z] %#%n %#(%l\,%c) %#%m,%-G%.%#
// A header sets the file (a shortest name, then any dots); a diagnostic
// line belongs to the last header; other lines are ignored.
std::vector<Problem> VimQuickfix(const std::string& output) {
    static const std::regex header("File: (.+?)\\.*");
    static const std::regex diagnostic("([A-Za-z])[A-Za-z]+ *(\\d+) *\\((\\d+),(\\d+)\\) *(.*)");
    std::vector<Problem> problems;
    std::string file;
    std::smatch m;
    for (const std::string& line : Lines(output)) {
        if (std::regex_match(line, m, header)) {
            file = m[1];
        } else if (std::regex_match(line, m, diagnostic)) {
            problems.push_back({file, std::stoi(m[3]), std::stoi(m[4]), m[1], std::stoi(m[2]), m[5]});
        }
    }
    return problems;
}

// VS Code: a problem matcher whose first pattern matches the header and
// whose second, looping pattern matches each diagnostic line that follows
// it directly. Any other line ends the loop and is tried as a header.
std::vector<Problem> VsCodeProblems(const std::string& output) {
    static const std::regex header("^File: (.+?)\\.*$");
    static const std::regex diagnostic("^(Error|Warning|Note) +(\\d+) +\\((\\d+),(\\d+)\\) *(.*)$");
    std::vector<Problem> problems;
    std::optional<std::string> file;
    std::smatch m;
    for (const std::string& line : Lines(output)) {
        if (file && std::regex_match(line, m, diagnostic)) {
            problems.push_back({*file, std::stoi(m[3]), std::stoi(m[4]), m[1], std::stoi(m[2]), m[5]});
            continue;
        }
        file.reset();
        if (std::regex_match(line, m, header)) file = m[1].str();
    }
    return problems;
}

// The output with the lines that hold only progress dots (or nothing)
// removed, as the filter of the README's VS Code task removes them.
std::string WithoutDotLines(const std::string& output) {
    std::string kept;
    for (const std::string& line : Lines(output)) {
        if (line.find_first_not_of('.') != std::string::npos) kept += line + "\n";
    }
    return kept;
}

// Two files in one batch: the first has a note right after its header, a
// line of progress dots and an error; the second reports an error in an
// include file, whose header names it as the #include wrote it.
TEST(EditorParsers, FindEveryDiagnosticOfRealOutput) {
    TempDir dir;
    dir.Write("t.s", "#message \"hi\"\nproc A()\nend\nproc Main()\n  x = 1\nend\n");
    dir.Write("u.s", "#include \"inc.si\"\nproc Main()\nend\n");
    dir.Write("inc.si", "proc B()\n  y = 1\nend\n");
    auto r = RunQuip(dir, {"-q", "t.s", "u.s"});
    ASSERT_EQ(r.exitCode, 2) << r.output;

    const std::vector<Problem> vim = {
        {dir.Full("t.s"), 1, 10, "N", 7, "Message directive: hi"},
        {dir.Full("t.s"), 5, 3, "E", 2335, "Undefined symbol 'x' encountered"},
        {"inc.si", 2, 3, "E", 2335, "Undefined symbol 'y' encountered"},
    };
    EXPECT_EQ(VimQuickfix(r.output), vim) << r.output;

    std::vector<Problem> vsCode = vim;
    vsCode[0].severity = "Note";
    vsCode[1].severity = "Error";
    vsCode[2].severity = "Error";
    EXPECT_EQ(VsCodeProblems(WithoutDotLines(r.output)), vsCode) << r.output;
    // Without the filter the line of dots ends the loop before the error.
    EXPECT_EQ(VsCodeProblems(r.output).size(), 2u) << r.output;
}

}  // namespace

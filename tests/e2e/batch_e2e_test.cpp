// Several files, wildcards and list files: each file is compiled by a child
// compiler, one after another.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::RunQuip;
using e2e::TempDir;

// Runs the compiler with command lines that lead to a batch and checks the exit code, the printed
// text and which files appear beside the sources. Each test fills its own temporary directory
// first, since wildcards and list files are resolved against what is there. Where the whole output
// is compared, the expected text is the batch heading followed by one block per compiled file, in
// command-line order.
constexpr std::string_view kMain = "proc Main()\nend\n";

std::string CompiledLines(const TempDir& dir, std::string_view name) {
    std::string source(name);
    // Without a dot, rfind gives npos and the whole name is the stem; "a.s" gives "a" and so
    // "a.mac".
    std::string stem = source.substr(0, source.rfind('.'));
    return "\nFile: " + dir.Full(source) + ".\nWriting output to file '" + dir.Full(stem + ".mac") + "'\n";
}

TEST(Batch, TwoSourceNamesCompileOneAfterTheOther) {
    TempDir dir;
    dir.Write("a.s", kMain);
    dir.Write("b.s", kMain);
    auto r = RunQuip(dir, {"-q", "a.s", "b.s"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "Compiling multiple files...\n" + CompiledLines(dir, "a.s") + CompiledLines(dir, "b.s"));
    EXPECT_TRUE(dir.Exists("a.mac"));
    EXPECT_TRUE(dir.Exists("b.mac"));
}

TEST(Batch, OptionsApplyToTheNextFileOnly) {
    TempDir dir;
    dir.Write("a.s", kMain);
    dir.Write("b.s", kMain);
    auto r = RunQuip(dir, {"-q", "-m", "a.s", "b.s"});
    EXPECT_EQ(r.exitCode, 0);
    // The map of a.s proves that -m took effect, so the missing b.map means the option was
    // dropped, not ignored.
    EXPECT_TRUE(dir.Exists("a.map"));
    EXPECT_FALSE(dir.Exists("b.map"));
}

TEST(Batch, WildcardMatchesGetTheDefaultExtensionAndNoEarlierOptions) {
    TempDir dir;
    dir.Write("one.s", kMain);
    dir.Write("alpha", kMain);  // matched without extension: "alpha.s" is compiled
    auto r = RunQuip(dir, {"-q", "-m", "one*"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dir.Exists("one.mac"));
    EXPECT_FALSE(dir.Exists("one.map"));
    // This pattern matches only "alpha"; the error naming "alpha.s" shows the extension being
    // added after the match.
    auto alpha = RunQuip(dir, {"-q", "alp*"});
    EXPECT_NE(alpha.output.find("Error opening file '" + dir.Full("alpha.s") + "'"), std::string::npos)
        << alpha.output;
}

TEST(Batch, ListFileLinesAreSplitIntoWords) {
    TempDir dir;
    dir.Write("one.s", kMain);
    dir.Write("two.s", kMain);
    dir.Write("list", "-m one.s\ntwo.s\n");
    auto r = RunQuip(dir, {"-q", "@list"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dir.Exists("one.mac"));
    EXPECT_TRUE(dir.Exists("one.map"));
    EXPECT_TRUE(dir.Exists("two.mac"));
    EXPECT_FALSE(dir.Exists("two.map"));
}

TEST(Batch, WildcardWithoutMatchIsFatal) {
    TempDir dir;
    auto r = RunQuip(dir, {"-q", "*.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, "Compiling multiple files...\nError   2313  (0,0)      No files matching: '*.s'\n");
}

TEST(Batch, BurnInBeforeAWildcardEndsTheBatch) {
    TempDir dir;
    dir.Write("x.s", kMain);
    auto r = RunQuip(dir, {"-q", "x.s", "-b", "*.s"});
    EXPECT_EQ(r.exitCode, 0);
    // x.s also matches "*.s", yet its block is expected just once: it compiles before -b is
    // reached, and the wildcard adds nothing.
    EXPECT_EQ(r.output, "Compiling multiple files...\n" + CompiledLines(dir, "x.s") + "Can't burnin multiple files\n");
}

}  // namespace

// The command line, the menu, the usage text and the exit codes.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::RunQuip;
using e2e::TempDir;
using e2e::kBanner;
using e2e::kMenu;

// Expected usage text, compared character for character, so a change in the program's wording,
// spacing or line order must be repeated here. The leading newline belongs to the text itself and
// is printed even when nothing comes before it.
const std::string kUsage =
    "\n"
    "Syntax:  QUIPC32 [options] <source> [<source2> <source3> ...]\n"
    "\n"
    "source      - Macro source or interface filename.\n"
    "              If standalone macro, default extension is '.s'\n"
    "              If burning in a new configuration, default extension is '.ui'\n"
    "\n"
    "                               Options\n"
    "\n"
    "-b[Editor]  - Burn-in new interface into the editor\n"
    "              [Editor] is optional filename of Orvo executable\n"
    "              Default is 'kon32.exe'\n"
    "-s[Path]    - Same as -b, except the interface is written to disk\n"
    "              [Path] is optional path of where to write the interface\n"
    "-m[Mapfile] - Generate map file\n"
    "              [Mapfile] is optional name of map file\n"
    "              Default is <source> with '.map' extension\n"
    "-dSym[=Val] - Define symbol Sym and optionally define to constant value Val\n"
    "-v          - Generate macro debugger information\n"
    "-!          - No prompting\n"
    "-? or /?    - Show Syntax\n";


// A bare call exits with 0, whereas the usage shown for -? exits with 2. One more newline stands
// between the menu and the usage's own leading one.
TEST(CommandLine, NoArgumentsWithRedirectedOutputShowsMenuAndUsage) {
    TempDir dir;
    auto r = RunQuip(dir, {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, kBanner + kMenu + "\n" + kUsage);
}

// Asking for help and giving a bad option both end in exit code 2 and the usage text; only the
// text in between differs.
TEST(CommandLine, UsageAndOptionErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string before;  // printed before the usage text
    };
    // The 2201 reports end in two newlines and the plain messages in one. A lone -m is accepted
    // without a map file name, so the complaint is about the missing source instead.
    const Case cases[] = {
        {{"-?"}, ""},
        {{"/?"}, ""},
        {{"-z"}, "Error   2201  (0,0)      Invalid option '-z'\n\n"},
        {{"-"}, "Error   2201  (0,0)      Invalid option '-'\n\n"},
        {{"-m"}, "No source file specified\n"},
        {{"-b", "*.ui"}, "Can't burnin multiple files\n"},
        {{"-s", "@list"}, "Option burnin needs a single source file, @ is invalid here\n"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case keeps one run's files from affecting the next.
        TempDir dir;
        auto r = RunQuip(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_EQ(r.output, kBanner + c.before + kUsage) << c.args[0];
    }
}

TEST(CommandLine, QuietSuppressesTheBanner) {
    TempDir dir;
    auto r = RunQuip(dir, {"-q", "-?"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, kUsage);
}

// The name is given without an extension, yet the message shows the full path with '.s' added.
// Unlike the option errors, no usage text follows.
TEST(CommandLine, MissingSourceIsAFatalOpenError) {
    TempDir dir;
    auto r = RunQuip(dir, {"-q", "nosuch"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, "Error   2305  (0,0)      Error opening file '" + dir.Full("nosuch.s") + "'\n");
}

}  // namespace

namespace {

TEST(FirstCompilation, EmptyMainIsA77ByteFile) {
    e2e::TempDir dir;
    e2e::Compiled c = e2e::Compile(dir, "proc Main()\nend\n");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    // Main at offset 0; its code is only the return (the empty frame is removed).
    e2e::Bytes expected = e2e::MacroFile(0, {{"++main++", 0, 1}}, {151});
    // The literal size is checked apart from the bytes, so it also holds the expected file built
    // by the helper to 77 bytes.
    EXPECT_EQ(c.file.size(), 77u);
    EXPECT_EQ(e2e::Hex(c.file), e2e::Hex(expected));
}

}  // namespace

namespace {

// A -d symbol has no source file: a message about it prints no file header
// and no position.
TEST(CommandLine, DefineOfAnExistingNameIsReportedWithoutAFile) {
    e2e::TempDir dir;
    // The source is valid by itself, so the error can only come from the -d symbol.
    dir.Write("t.s", "proc Main()\nend\n");
    auto r = e2e::RunQuip(dir, {"-q", "-dTrue=3", "t.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, "Error   2327  (0,0)      duplicate identifier 'True'\n");
}

// A global string initialised without a length still holds at most 255
// characters.
TEST(FirstCompilation, LongGlobalStringIsCutTo255) {
    e2e::TempDir dir;
    std::string text(300, 'a');
    e2e::Compiled c = e2e::Compile(dir, "string s[] = \"" + text + "\"\nproc Main()\n s = s\nend\n");
    EXPECT_EQ(c.exitCode, 1);
    // Column 14 is the opening quote of the literal. Cutting the text is only a warning, hence
    // exit code 1 and code to inspect.
    EXPECT_EQ(e2e::Diagnostics(c.output), std::vector<std::string>{"Warning 1105  (1,14)     String truncated"});
    ASSERT_GE(c.code.size(), 257u);
    // The storage starts with the length as 16 bits, low byte first: 255 gives 255, 0, while an
    // uncut 300 would give 44, 1. With the 255 characters that makes 257 bytes.
    EXPECT_EQ(c.code[0], 255);
    EXPECT_EQ(c.code[1], 0);
    EXPECT_EQ(c.code[257], 174);  // Main begins right behind the 257 bytes: address of s
}

}  // namespace

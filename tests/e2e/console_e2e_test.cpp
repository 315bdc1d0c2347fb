// What a user sees on the console: the menu when output is redirected, and
// the file headers around messages from include files.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::RunQuip;
using e2e::TempDir;
using e2e::kBanner;
using e2e::kMenu;


TEST(ConsoleMenu, RedirectedOutputReadsNoAnswer) {
    // A person at the console would choose "C" and name t.s; with output
    // redirected the choice is "?" and standard input is never read.
    TempDir dir;
    dir.Write("t.s", "proc Main()\nend\n");
    auto r = RunQuip(dir, {}, "c\nt.s\n");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.output.starts_with(kBanner + kMenu + "\n\nSyntax:  QUIPC32 [options] <source>")) << r.output;
    EXPECT_TRUE(r.output.ends_with("-? or /?    - Show Syntax\n")) << r.output;
    EXPECT_EQ(r.output.find("Choice"), std::string::npos);
    EXPECT_FALSE(dir.Exists("t.mac"));
}

TEST(ConsoleMessages, IncludeFileHeaders) {
    TempDir dir;
    dir.Write("t.s",
              "#warn one\n"
              "#include \"x.si\"\n"
              "#include \"x.si\"\n"
              "proc Main()\n"
              "end\n"
              "#warn three\n");
    dir.Write("x.si", "#warn two\n");
    auto r = RunQuip(dir, {"-!", "t.s"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string main = dir.Full("t.s");
    // The banner first, then an empty line and the main file's header. Each
    // opening of the include file has a number of its own, so both print a
    // header; the progress dot of Main is ended before the main file's
    // header comes back.
    const std::string expected = kBanner +
                                 "\n"
                                 "File: " + main + "\n"
                                 "Warning 1109  (1,7)      Warn directive: one\n"
                                 "File: x.si\n"
                                 "Warning 1109  (1,7)      Warn directive: two\n"
                                 "File: x.si\n"
                                 "Warning 1109  (1,7)      Warn directive: two\n"
                                 ".\n"
                                 "File: " + main + "\n"
                                 "Warning 1109  (6,7)      Warn directive: three\n";
    EXPECT_EQ(r.output.substr(0, expected.size()), expected);
    EXPECT_TRUE(dir.Exists("t.mac"));  // warnings do not stop the output
}

}  // namespace

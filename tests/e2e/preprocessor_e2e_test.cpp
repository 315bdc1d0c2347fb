// Directives: conditional compilation, defines, includes and the message
// directives, seen through whole compilations.
#include <gtest/gtest.h>

#include "diagnostic_line.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

using e2e::Compile;
using e2e::TempDir;

// Only the code, the position and the text are passed on, with no severity word, and the layout of
// the line stays in quiptest::DiagnosticLine. A change to the printed format is therefore made
// there and not in the expectations below.
std::string Line(int code, int line, int column, std::string_view text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

// A "Message directive" note for a #message whose string starts at column 10.
std::string Message(int line, std::string_view text) { return Line(7, line, 10, "Message directive: " + std::string(text)); }

using e2e::Messages;

// Appended after the directives under test, so their line numbers count from 1. It is two lines
// long, which the end-of-file positions depend on: after "#if 1\n" the file ends at (4,1).
// kUiMacroSource is built from it during static initialisation, so it must stay defined above that
// constant.
const std::string kMain = "proc Main()\nend\n";

// One source and everything its compilation must report. The name becomes part of the test's name,
// so it has to be unique in the table and made of letters, digits or underscores.
struct Case {
    const char* name;
    std::string source;
    // The complete list in order of output; an extra message fails the case just as a missing one
    // does.
    std::vector<std::string> messages;
    // In the table, 0 goes with no message worse than a note, 1 with a warning and 2 with an
    // error.
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PreprocessorTest : public ::testing::TestWithParam<Case> {};

TEST_P(PreprocessorTest, Compiles) {
    const Case& c = GetParam();
    // A fresh directory for each case, so a t.mac found at the end can only come from this
    // compilation.
    TempDir dir;
    e2e::Compiled r = Compile(dir, c.source);
    EXPECT_EQ(Messages(r.output), c.messages) << r.output;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    // Notes and warnings still produce the compiled file; exit code 2 must leave none.
    EXPECT_EQ(dir.Exists("t.mac"), c.exitCode < 2) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Preprocessor, PreprocessorTest,
    ::testing::Values(
        Case{"IfdefIgnoresCase", "#IFDEF WIN32\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain,
             {Message(2, "yes")}, 0},
        Case{"IfdefUnknownTakesElse", "#ifdef NoSuchName\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain,
             {Message(4, "no")}, 0},
        Case{"IfdefUnknownWithoutElse", "#ifdef NoSuchName\n#message \"yes\"\n#endif\n#message \"after\"\n" + kMain,
             {Message(4, "after")}, 0},
        Case{"IfndefUnknown", "#ifndef NoSuchName\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain,
             {Message(2, "yes")}, 0},
        Case{"IfZero", "#if 0\n#message \"a\"\n#else\n#message \"b\"\n#endif\n" + kMain, {Message(4, "b")}, 0},
        Case{"IfOne", "#if 1\n#message \"a\"\n#else\n#message \"b\"\n#endif\n" + kMain, {Message(2, "a")}, 0},
        Case{"NestedBlockInSkippedPart",
             "#if 0\n#if 1\n#message \"a\"\n#else\n#message \"b\"\n#endif\n#message \"c\"\n#else\n#message \"d\"\n"
             "#endif\n" + kMain,
             {Message(9, "d")}, 0},
        Case{"NestedBlockInActivePart",
             "#if 1\n#ifdef NoSuchName\n#message \"a\"\n#else\n#message \"b\"\n#endif\n#message \"c\"\n#else\n"
             "#message \"d\"\n#endif\n" + kMain,
             {Message(5, "b"), Message(7, "c")}, 0},
        Case{"DefinedPredefined", "#if defined(QUIPC_INVOKED)\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain,
             {Message(2, "yes")}, 0},
        Case{"DefinedUndeclared", "#if defined(Undeclared)\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain,
             {Message(4, "no")}, 0},
        Case{"UnknownNamedConstantIsFalseQuietly",
             "#if _NOSUCH_\n#message \"yes\"\n#else\n#message \"no\"\n#endif\n" + kMain, {Message(4, "no")}, 0},
        Case{"Defines",
             "#define Letter 'A'\n#define Size 10*2\n#if Letter == 65\n#message \"letter\"\n#endif\n"
             "#if Size == 20\n#message \"size\"\n#endif\n" + kMain,
             {Message(4, "letter"), Message(7, "size")}, 0},
        Case{"FileConditions",
             "#ifexist \"t.s\"\n#message \"yes\"\n#endif\n#ifnexist \"none.s\"\n#message \"no file\"\n#endif\n"
             "#ifexist \"none.s\"\n#message \"wrong\"\n#endif\n" + kMain,
             {Message(2, "yes"), Message(5, "no file")}, 0},
        // Bad text in a skipped block is read quietly; a directive name after
        // a blank is still recognised there.
        Case{"SkippedBlockIsReadQuietly",
             "#if 0\nx\n\"open string\n1F @ _NOSUCH_\n# include \"nofile.si\"\n#endif\n#message \"after\"\n" +
                 kMain,
             {Message(7, "after")}, 0},
        Case{"UnknownDirectiveIsANote", "proc Helper()\nend\nproc Main()\n  #Helper()\nend\n",
             {Line(7, 4, 3, "Unknown compiler directive '#Helper'")}, 0},
        Case{"UnknownDirectiveInSkippedBlock", "#if 0\n#frob\n#endif\n" + kMain,
             {Line(323, 2, 2, "Unknown compiler directive '#frob'")}, 2},
        Case{"EndifWithoutIf", "#endif\n" + kMain, {Line(323, 1, 1, "Unmatched #if/#endif directives")}, 2},
        Case{"ElseWithoutIf", "#else\n#endif\n" + kMain, {Line(323, 1, 1, "No #if directive")}, 2},
        Case{"MissingEndif", "#if 1\n" + kMain, {Line(323, 4, 1, "Unmatched #if/#endif directives")}, 2},
        Case{"EndOfFileInSkippedBlock", "#if 0\n" + kMain,
             {Line(326, 4, 1, "Unexpected end of file in '#if' started at (1,1)")}, 2},
        Case{"Warn", "#warn \"text\"\n" + kMain, {Line(109, 1, 7, "Warn directive: text")}, 1},
        Case{"Message", "  #message 'hello there'\n" + kMain, {Line(7, 1, 12, "Message directive: hello there")}, 0},
        Case{"Error", "#error \"stop here\"\n" + kMain, {Line(350, 1, 8, "Error directive: stop here")}, 2},
        Case{"WarningOffAndOn",
             "#warning DeclaredButNeverUsed Off\nproc First()\n  integer a\nend\n#warning declaredbutneverused 1\n"
             "proc Main()\n  integer b\n  First()\nend\n",
             {Line(1, 7, 11, "'b' declared but never used")}, 0}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Only the first message is compared, so later ones do not matter here.
TEST(Preprocessor, UnknownWarningName) {
    TempDir dir;
    e2e::Compiled r = Compile(dir, "#warning NoSuchWarning 0\n" + kMain);
    auto lines = Messages(r.output);
    // Stops the test before lines[0] would index an empty vector.
    ASSERT_FALSE(lines.empty()) << r.output;
    EXPECT_EQ(lines[0], Line(229, 1, 10, "Unknown warning parameter 'NoSuchWarning'"));
    EXPECT_EQ(r.exitCode, 2);
}

// A defined constant is an ordinary constant in code too.
TEST(Preprocessor, DefinedConstantsInCode) {
    TempDir dir;
    // The same program with the values written out: Size is 10*2 = 20 and Letter is 'A' = 65.
    e2e::Compiled literal = Compile(dir, "proc Main()\n  integer x\n  x = 20\n  x = x + 65\nend\n");
    // Two failed compilations could both yield empty code and compare equal, so the reference must
    // have code first.
    ASSERT_FALSE(literal.code.empty()) << literal.output;
    e2e::Compiled defined = Compile(
        dir, "#define Letter 'A'\n#define Size 10*2\nproc Main()\n  integer x\n  x = Size\n  x = x + Letter\nend\n");
    EXPECT_EQ(e2e::Hex(defined.code), e2e::Hex(literal.code)) << defined.output;
}

TEST(Preprocessor, IncludeFromTheCurrentDirectory) {
    TempDir dir;
    dir.Write("inc.si", "#message \"inside\"\n#define FromInclude 7\n");
    e2e::Compiled r = Compile(dir, "#include \"inc.si\"\n#if FromInclude == 7\n#message \"seven\"\n#endif\n" + kMain);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Message(1, "inside"), Message(3, "seven")}));
    // Each message names its file first: the include under the name written.
    EXPECT_NE(r.output.find("File: inc.si\n" + Message(1, "inside") + "\n"), std::string::npos) << r.output;
}

TEST(Preprocessor, IncludeInBracketsFromTheMainSourceDirectory) {
    TempDir dir;
    dir.MakeDirectory("sub");
    dir.Write("sub/common.si", "#message \"common\"\n");
    // common.si exists only in sub, next to this source, so it is found only if the source's own
    // directory is searched.
    dir.Write("sub/t.s", "#include [\"common.si\"]\n" + kMain);
    e2e::RunResult r = e2e::RunQuip(dir, {"-q", "-!", "sub/t.s"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Message(1, "common")}));
    // The compiled file goes beside the source too.
    EXPECT_TRUE(dir.Exists("sub/t.mac"));
}

TEST(Preprocessor, MissingIncludeFile) {
    TempDir dir;
    e2e::Compiled r = Compile(dir, "#include \"none.si\"\n" + kMain);
    // The error points at the opening quote in column 10 and is the sole message, although a valid
    // Main follows.
    EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Line(305, 1, 10, "Error opening file 'none.si'")}));
    EXPECT_EQ(r.exitCode, 2);
}

// _UI_MACRO_ is declared, so #ifdef sees it without complaint, and its
// value tells whether the interface is to be installed (-b, -s).
const std::string kUiMacroSource =
    "#ifdef _UI_MACRO_\n#message \"declared\"\n#endif\n#if _UI_MACRO_\n#message \"ui\"\n#else\n#message \"plain\"\n"
    "#endif\n" + kMain;

TEST(Preprocessor, UiMacroInAPlainCompilation) {
    TempDir dir;
    e2e::Compiled r = Compile(dir, kUiMacroSource);
    EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Message(2, "declared"), Message(7, "plain")}));
    EXPECT_EQ(r.exitCode, 0);
}

TEST(Preprocessor, UiMacroWhenInstalling) {
    // Either option alone must make the value true.
    for (const char* option : {"-s", "-b"}) {
        TempDir dir;
        e2e::Compiled r = Compile(dir, kUiMacroSource, {option});
        auto lines = Messages(r.output);
        // Further messages are allowed after these two; the check also protects the indexing
        // below.
        ASSERT_GE(lines.size(), 2u) << option << "\n" << r.output;
        EXPECT_EQ(lines[0], Message(2, "declared")) << option;
        EXPECT_EQ(lines[1], Message(5, "ui")) << option;
    }
}

TEST(Preprocessor, CommandLineUnderscoreSymbol) {
    TempDir dir;
    // The value has to arrive as a number, since the condition compares it with 3.
    e2e::Compiled r = Compile(dir, "#if _FOO_ == 3\n#message \"three\"\n#endif\n" + kMain, {"-d_FOO_=3"});
    EXPECT_EQ(Messages(r.output), (std::vector<std::string>{Message(2, "three")}));
    EXPECT_EQ(r.exitCode, 0);

    e2e::Compiled literal = Compile(dir, "proc Main()\n  integer x\n  x = 3\n  x = x + 1\nend\n");
    // The option is given again because a symbol lasts for one run only. The code must match the
    // literal 3 byte for byte.
    e2e::Compiled symbol = Compile(dir, "proc Main()\n  integer x\n  x = _FOO_\n  x = x + 1\nend\n", {"-d_FOO_=3"});
    // Without this check, a failed compilation would show up only as differing code.
    EXPECT_EQ(symbol.exitCode, 0) << symbol.output;
    EXPECT_EQ(e2e::Hex(symbol.code), e2e::Hex(literal.code)) << symbol.output;
}

}  // namespace

// Directives among command calls: the first token of a block a condition
// skips is read quietly, the first after the block is read like any other;
// #warning switches reports on and off between statements; #define takes a
// one-character string; a conditional block may open and close in
// different files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_bytes.h"
#include "harness.h"

namespace {

using calltest::Cat;
using calltest::Line;
using e2e::Compile;
using e2e::Compiled;
using e2e::Messages;
using e2e::TempDir;
namespace op = quiptest::op;

const std::string kMain = "proc Main()\n  AddLine()\nend\n";

struct Case {
    std::string source;
    std::vector<std::string> messages;
    int exitCode;
};

void ExpectCompiles(const TempDir& dir, const Case& c) {
    SCOPED_TRACE(c.source);
    Compiled compiled = Compile(dir, c.source);
    EXPECT_EQ(Messages(compiled.output), c.messages) << compiled.output;
    EXPECT_EQ(compiled.exitCode, c.exitCode);
    EXPECT_EQ(dir.Exists("t.mac"), c.exitCode < 2);
}

// The token after a condition is read before the condition's value is
// known: when the block is skipped, that token's faults are not reported.
TEST(DirectivesInCode, FirstTokenOfASkippedBlockIsQuiet) {
    TempDir dir;
    const Case cases[] = {
        {"#if 0\n\"abc\n#endif\n" + kMain, {}, 0},
        {"#if 0\n12abc Right(\n#endif\n" + kMain, {}, 0},
        {"#if 0\n\x01 x\n#endif\n" + kMain, {}, 0},
        {"#if 1\n\"abc\n#endif\n" + kMain, {Line(330, 2, 1, "String not terminated")}, 2},
        {"#if 1\n12abc\n#endif\n" + kMain, {Line(205, 2, 1, "invalid number"), Line(333, 2, 1, "syntax error")}, 2},
        // After #else and #endif the source is active again from the first token.
        {"#if 0\n#else\n\"abc\n#endif\n" + kMain, {Line(330, 3, 1, "String not terminated")}, 2},
        {"#ifdef NoSuchName\n#endif\n12abc\n" + kMain,
         {Line(205, 3, 1, "invalid number"), Line(333, 3, 1, "syntax error")}, 2},
    };
    for (const Case& c : cases) ExpectCompiles(dir, c);
}

// #warning between statements switches a report for the statements after it.
TEST(DirectivesInCode, WarningSwitchesBetweenStatements) {
    TempDir dir;
    const std::string source =
        "#warning NotUsed 0\n"
        "proc Main()\n"
        "  integer x\n"
        "  Set(AnsiColor, 1)\n"
        "#warning NotUsed 1\n"
        "  Set(EliminateSnow, x)\n"
        "#warning UsedBeforeInitialization 0\n"
        "  Right(x)\n"
        "  x = 1\n"
        "end\n";
    ExpectCompiles(dir, {source,
                         {Line(108, 6, 7, "'EliminateSnow' not used in the Win32 version. "),
                          Line(101, 6, 22, "Variable 'x' possibly used before initialization")},
                         1});
}

// A one-character string defines the character's code.
TEST(DirectivesInCode, DefineOfOneCharacter) {
    TempDir dir;
    Compiled compiled = Compile(dir, "#define Space \" \"\nproc Main()\n  GotoColumn(Space)\nend\n");
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_EQ(compiled.code,
              calltest::ProcedureCode(0, Cat({{op::LoadSByte, ' ', op::PushInt}, calltest::Command(505)})));
}

// The conditional depth is one count for the whole compilation.
TEST(DirectivesInCode, BlocksOpenAndCloseInDifferentFiles) {
    TempDir dir;
    dir.Write("open.si", "#ifdef WIN32\n");
    dir.Write("close.si", "#endif\n");
    ExpectCompiles(dir, {"#include \"open.si\"\n" + kMain + "#endif\n", {}, 0});
    ExpectCompiles(dir, {"#ifdef WIN32\n" + kMain + "#include \"close.si\"\n", {}, 0});
    ExpectCompiles(dir, {"#ifndef WIN32\n#include \"open.si\"\n#endif\n" + kMain, {}, 0});
}

}  // namespace

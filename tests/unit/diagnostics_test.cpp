// The message formatter, the layout of report lines, severities, counters
// and exit levels, and the console writer and reader.
#include "compiler_fixture.h"

#include <climits>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/diagnostics.h"
#include "driver/driver.h"
#include "source/preprocessor.h"
#include "source/source.h"

namespace {

using quip::FormatArg;
using quip::FormatMessage;
using quip::g_console;
using quip::g_diag;
using quiptest::RunEnded;

// A report line of any text and code, as the layout tests need them.
void Report(std::string_view text, int column, int line, int file, int code) {
    // The column comes before the line in the parameters, but after it in SourcePos.
    quip::ReportLine(text, quip::SourcePos{file, line, column}, code);
}

// Ends with a blank line, so the first real output starts right after it.
const std::string kBanner = "Quip Compiler V4.50.9 - 2025 Sep 02 (12416)\n\n";

class DiagnosticsTest : public quiptest::CompilerTest {
protected:
    // Reports and returns the exit code when the report ended the run, -1
    // when it returned.
    int ReportEnds(std::string_view text, int column, int line, int file, int code) {
        // The exit hook throws out of the report call, so the catch is reached just when the
        // report ended the run.
        try {
            Report(text, column, line, file, code);
        } catch (const RunEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }

    // Starts over after a run end, keeping the test's console and exit hook.
    void FreshRun() {
        // The old output is flushed and dropped while the sink is still in place. Quiet mode is
        // set again after the reset to keep the banner out of the exact comparisons.
        ClearOutput();
        auto hook = quip::g_driver.exitHook;
        auto sink = g_console.sink;
        quip::ResetCompilerState();
        quip::g_driver.exitHook = hook;
        g_console.sink = sink;
        g_console.quiet = true;
    }
};

// ---------------------------------------------------------------------------
// FormatMessage

TEST(FormatMessageTest, Conversions) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Worked numbers for the 16-bit cases: 70000 is 0x11170, whose low half 0x1170 is 4464; 40000
    // has bit 15 set and reads as 40000 - 65536 = -25536. For %x, 0x8000 gains leading f digits by
    // the sign extension, while 0x12345 leaves 2345, whose top bit is clear.
    const std::vector<Case> cases = {
        // Widths: right-aligned, zero fill with a leading 0, stars when too wide.
        {"%4x", {0x12}, "  12"},
        {"%2x", {0x1F3}, "**"},
        {"%04d", {7}, "0007"},
        {"%4d", {-7}, "  -7"},
        {"%04d", {12345}, "****"},
        {"%6s", {"ab"}, "    ab"},
        {"%8lx", {0xABC}, "     abc"},
        // %d, %i and %x use the low 16 bits; %x sign-extends them.
        {"%d", {70000}, "4464"},
        {"%d", {40000}, "-25536"},
        {"%i", {-70000}, "-4464"},
        {"%x", {0x1F}, "1f"},
        {"%x", {0x8000}, "ffff8000"},
        {"%x", {0x12345}, "2345"},
        // %l takes all 32 bits.
        {"%ld", {70000}, "70000"},
        {"%li", {-70000}, "-70000"},
        {"%lx", {0x12345678}, "12345678"},
        {"%lx", {-1}, "ffffffff"},
        // Texts and characters.
        {"'%s' and '%fs'", {"one", "two"}, "'one' and 'two'"},
        {"%c%c", {'Q', 'z'}, "Qz"},
        // Characters that stand for themselves take no argument.
        {"100%%", {}, "100%"},
        {"%%d", {}, "%d"},
        {"%lq%d", {5}, "q5"},
        {"%z%d", {6}, "z6"},
        {"(%d,%d) %s", {3, 4, "end"}, "(3,4) end"},
    };
    for (const Case& c : cases) {
        std::string result;
        // The arguments go in as a braced list, whose length is fixed where it is written, so each
        // count needs its own call. The default branch reads exactly three; a case with four would
        // silently lose the last.
        switch (c.args.size()) {
        case 0: result = FormatMessage(c.format); break;
        case 1: result = FormatMessage(c.format, {c.args[0]}); break;
        case 2: result = FormatMessage(c.format, {c.args[0], c.args[1]}); break;
        default: result = FormatMessage(c.format, {c.args[0], c.args[1], c.args[2]}); break;
        }
        EXPECT_EQ(result, c.expected) << c.format;
    }
}

TEST(FormatMessageTest, LongResultIsKeptWhole) {
    // With 300 characters the name alone is longer than a 256-byte buffer, so a fixed buffer of
    // that size would show up as a cut result.
    std::string name(300, 'n');
    std::string result = FormatMessage("Error opening file '%s'", {name});
    EXPECT_EQ(result, "Error opening file '" + name + "'");
}

// ---------------------------------------------------------------------------
// Report lines

TEST_F(DiagnosticsTest, LineLayoutBySeverity) {
    struct Case {
        int code;
        int line;
        int column;
        std::string text;
        std::string expected;
        int runEnd;  // exit code when the report ends the run, else -1
    };
    // The printed number is the code plus 1000 for a warning and 2000 for an error: 105 gives 1105
    // and 302 gives 2302. Codes 229 and 302 both print as errors, but only the latter ends the
    // run.
    const Case cases[] = {
        {302, 12, 5, "type mismatch error", "Error   2302  (12,5)     type mismatch error\n", 2},
        {105, 3, 40, "String truncated", "Warning 1105  (3,40)     String truncated\n", -1},
        {5, 1, 1, "Orvo name", "Note    0005  (1,1)      Orvo name\n", -1},
        {229, 7, 2, "Unknown warning parameter 'x'", "Error   2229  (7,2)      Unknown warning parameter 'x'\n", -1},
        // The position field is cut to twelve characters.
        {205, 123456, 1234, "invalid number", "Error   2205  (123456,123invalid number\n", -1},
        // The widest numbers there are, written in place before the cut.
        {205, INT_MIN, INT_MIN, "invalid number", "Error   2205  (-214748364invalid number\n", -1},
    };
    for (const Case& c : cases) {
        // A fatal case leaves its counters and exit level behind, so each case starts from a reset
        // state. File 0 is used throughout, which keeps file headers out of the expected text.
        FreshRun();
        EXPECT_EQ(ReportEnds(c.text, c.column, c.line, 0, c.code), c.runEnd) << c.code;
        EXPECT_EQ(Output(), c.expected);
    }
}

TEST_F(DiagnosticsTest, PendingDotsAreEndedFirst) {
    // Two dots leave the line open; the report ends it once, not once per dot.
    quip::ProgressDot();
    quip::ProgressDot();
    Report("String truncated", 5, 12, 0, 105);
    EXPECT_EQ(Output(), "..\nWarning 1105  (12,5)     String truncated\n");
}

TEST_F(DiagnosticsTest, FileHeaderWhenTheFileChanges) {
    // The main source becomes file 0 and the include file 1, the numbers the reports below pass.
    OpenText("abc", "main.s");
    std::string include = WriteFile("inc.si", "xyz");
    quip::OpenSource(quip::SourcePos{}, include);
    const std::string main = Dir() + "/main.s";

    // Recording file 0 as the last one shown is why report "one" brings no second header.
    quip::PrintFileHeader(0);  // as at the start of a compilation
    Report("one", 1, 2, 0, 109);
    Report("two", 3, 1, 1, 109);
    Report("three", 4, 1, 1, 109);
    // Prints position (0,0) and no header, although the file shown last is the include; a blank
    // line follows it in the expected text.
    quip::ReportNoPosition(quip::Msg::InvalidOption, {"four"});
    Report("five", 5, 3, 0, 109);
    EXPECT_EQ(Output(),
              "File: " + main + "\n"
              "Warning 1109  (2,1)      one\n"
              "File: " + include + "\n"
              "Warning 1109  (1,3)      two\n"
              "Warning 1109  (1,4)      three\n"
              "Error   2201  (0,0)      Invalid option 'four'\n\n"
              "File: " + main + "\n"
              "Warning 1109  (3,5)      five\n");
}

TEST_F(DiagnosticsTest, ExitLevelIsTheHighestSeverity) {
    struct Step {
        int code;
        int exitLevel;
        int messages;
        int errors;
    };
    // The steps build on each other without a reset. Note 7 after warning 101 leaves the level at
    // 1, and warning 109 after error 205 leaves it at 2, so the level does not fall. Notes and
    // warnings raise the message count but not the error count.
    const Step steps[] = {
        {1, 0, 1, 0}, {101, 1, 2, 0}, {7, 1, 3, 0}, {205, 2, 4, 1}, {109, 2, 5, 1}, {229, 2, 6, 2},
    };
    for (const Step& s : steps) {
        Report("m", 1, 1, 0, s.code);
        EXPECT_EQ(g_diag.exitLevel, s.exitLevel) << s.code;
        EXPECT_EQ(g_diag.messageCount, s.messages) << s.code;
        EXPECT_EQ(g_diag.errorCount, s.errors) << s.code;
    }
}

TEST_F(DiagnosticsTest, FatalCodeEndsTheRun) {
    // Code 305 ends the run with 2, the exit level of an error; fatal codes have no level of their
    // own.
    EXPECT_EQ(ReportEnds("Error opening file 'x'", 0, 0, 0, 305), 2);
    EXPECT_EQ(Output(), "Error   2305  (0,0)      Error opening file 'x'\n");
}

TEST_F(DiagnosticsTest, LenientModeReportsErrorsAsWarnings) {
    g_diag.mode = quip::ReportMode::Lenient;
    EXPECT_EQ(ReportEnds("type mismatch error", 5, 12, 0, 302), -1);  // fatal, yet the run goes on
    EXPECT_EQ(Output(), "Warning 1302  (12,5)     type mismatch error\n");
    EXPECT_EQ(g_diag.exitLevel, 1);
    // The message is shown as a warning and sets a warning's exit level, yet it still counts as an
    // error.
    EXPECT_EQ(g_diag.errorCount, 1);
}

TEST_F(DiagnosticsTest, DisabledNotesAndWarningsAreNeitherPrintedNorCounted) {
    // Three name and value pairs, each followed by a filler letter, for the three directive calls
    // below. The first pair switches off code 1 and the second code 109; names match without
    // regard to case, and Off works like 0.
    OpenText("declaredbutneverused Off x WarnDirective 0 y DeclaredButNeverUsed 1 z");
    quip::SetWarningFromDirective();
    quip::SetWarningFromDirective();
    Report("note", 1, 1, 0, 1);
    Report("warning", 1, 1, 3, 109);  // not even the header of another file
    EXPECT_EQ(Output(), "");
    // File 3 was not recorded, so a disabled message is dropped before the file change is looked
    // at.
    EXPECT_EQ(g_diag.lastFile, 0);
    EXPECT_EQ(g_diag.messageCount, 0);
    EXPECT_EQ(g_diag.exitLevel, 0);

    quip::SetWarningFromDirective();  // on again
    Report("note", 1, 1, 0, 1);
    EXPECT_EQ(Output(), "Note    0001  (1,1)      note\n");
    EXPECT_EQ(g_diag.messageCount, 1);
}

TEST_F(DiagnosticsTest, UnknownWarningNameIsAnError) {
    OpenText("NoSuchWarning 0");
    quip::SetWarningFromDirective();
    // The name is quoted as the source spells it, at its own position, and the run goes on.
    EXPECT_EQ(Output(), "Error   2229  (1,1)      Unknown warning parameter 'NoSuchWarning'\n");
}

TEST_F(DiagnosticsTest, NoteOrWarningCodeWithoutTableRowIsFatal) {
    // These codes lie in the note and warning ranges, next to or between the known ones. The fatal
    // message 347 takes the place of the reported text and position, hence (0,0) instead of (1,1).
    for (int code : {8, 99, 100, 150, 199}) {
        FreshRun();
        EXPECT_EQ(ReportEnds("x", 1, 1, 0, code), 2) << code;
        EXPECT_EQ(Output(), "Error   2347  (0,0)      Warning index out of range\n") << code;
    }
}

TEST_F(DiagnosticsTest, TheMessageAfterTheLimitEndsTheRun) {
    // Exactly 256 messages pass. The next one is still printed in full before the closing line,
    // and clearing here leaves only those two lines to compare.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ReportEnds("w", 1, 1, 0, 109), -1);
    ClearOutput();
    // The limit does not raise the exit level: 257 warnings exit with 1.
    EXPECT_EQ(ReportEnds("w", 1, 1, 0, 109), 1);
    EXPECT_EQ(Output(), "Warning 1109  (1,1)      w\nToo many warnings/errors\n");
}

TEST_F(DiagnosticsTest, TheMessageAfterTheLimitCountsAsAnErrorInLenientMode) {
    g_diag.mode = quip::ReportMode::Lenient;
    // Unlike in the normal mode, message 257 returns as well. All 257 are warnings, so the single
    // error counted comes from going over the limit.
    for (int i = 0; i < 257; ++i) ASSERT_EQ(ReportEnds("w", 1, 1, 0, 109), -1);
    EXPECT_EQ(g_diag.messageCount, 257);
    EXPECT_EQ(g_diag.errorCount, 1);
    EXPECT_EQ(g_diag.exitLevel, 1);
}

// ---------------------------------------------------------------------------
// Console

class ConsoleTest : public quiptest::CompilerTest {
protected:
    // Standard input for ConsoleReadLine.
};

TEST_F(ConsoleTest, BannerPrecedesTheFirstOutputOnce) {
    struct Case {
        void (*first)();
        std::string printed;
    };
    // Each entry is the first output of its round and a different way to print, since every one of
    // them has to bring up the banner by itself.
    const Case cases[] = {
        {[] { quip::ConsolePutChar('x'); }, "x"},
        {[] { quip::ConsolePrint("x"); }, "x"},
        {[] { quip::ConsoleNewLine(); }, "\n"},
        {[] { quip::ConsolePrintLine("x"); }, "x\n"},
        {[] { quip::PrintText("x"); }, "x"},
        {[] { quip::PrintTextLine("x"); }, "x\n"},
        {[] { quip::ProgressDot(); }, "."},
    };
    for (const Case& c : cases) {
        ClearOutput();
        // SetUp turned quiet mode on, and the rounds share one state, so the flags are set by hand
        // before each. A second banner would appear in front of the "y". After the dot the "y"
        // stays on the same line, because ConsolePrint does not end a pending line.
        g_console.quiet = false;
        g_console.bannerShown = false;
        g_console.pendingLine = false;
        c.first();
        quip::ConsolePrint("y");
        EXPECT_EQ(Output(), kBanner + c.printed + "y") << c.printed;
    }
}

TEST_F(ConsoleTest, QuietCountsTheBannerAsShown) {
    g_console.quiet = true;
    // Output in quiet mode uses up the banner, so turning quiet off later does not bring it out
    // before "b".
    quip::ConsolePrint("a");
    g_console.quiet = false;
    quip::ConsolePrint("b");
    EXPECT_EQ(Output(), "ab");
}

TEST_F(ConsoleTest, PrintTextEndsAPendingLine) {
    quip::ProgressDot();
    quip::ProgressDot();
    // Ends the line of dots and clears the pending mark, so the "y" joins the "x" without another
    // line break. The later single dot sets the mark again, and the "z" moves to a new line.
    quip::PrintText("x");
    quip::PrintTextLine("y");
    quip::ProgressDot();
    quip::PrintTextLine("z");
    quip::ConsolePrint("w");
    EXPECT_EQ(Output(), "..\nxy\n.\nz\nw");
}

TEST_F(ConsoleTest, RunEndEndsAPendingLine) {
    quip::ProgressDot();
    try {
        // FinishRun leaves through the throwing exit hook; with nothing reported, the exit code is
        // 0.
        quip::FinishRun();
        FAIL() << "the run end returned";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    EXPECT_EQ(Output(), ".\n");
}

TEST_F(ConsoleTest, ReadLineWithoutLineEnds) {
    SetInput("abc\r\n\ntail");
    // The old content shows that a read replaces the string instead of adding to it.
    std::string line = "stale";
    EXPECT_TRUE(quip::ConsoleReadLine(20, line));
    EXPECT_EQ(line, "abc");
    EXPECT_TRUE(quip::ConsoleReadLine(20, line));
    // An empty line still returns true, so callers must tell the end of input by the result and
    // not by an empty string. The last text counts as a line even without a line end.
    EXPECT_EQ(line, "");
    EXPECT_TRUE(quip::ConsoleReadLine(20, line));
    EXPECT_EQ(line, "tail");
    EXPECT_FALSE(quip::ConsoleReadLine(20, line));
}

TEST_F(ConsoleTest, ReadLineCutsLongLines) {
    SetInput("abcdefghij\n");
    std::string line;
    // A limit of 5 keeps four characters, so the limit is one more than the longest text returned.
    EXPECT_TRUE(quip::ConsoleReadLine(5, line));
    EXPECT_EQ(line, "abcd");
}

TEST_F(ConsoleTest, ReadLineAtEndOfInput) {
    SetInput("");
    std::string line;
    EXPECT_FALSE(quip::ConsoleReadLine(20, line));
    // Reading on after the end is allowed and gives -1 again.
    EXPECT_EQ(quip::ConsoleGetChar(), -1);
}

}  // namespace

// The command line, -d symbols, the prompts and the run end with its exit
// code and its clean-up of outputs.
#include "compiler_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/diagnostics.h"
#include "decls/definition_log.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "symbols/symbols.h"

namespace {

namespace fs = std::filesystem;

using quip::CommandLineResult;
using quip::g_driver;

// The smallest source that compiles. The definition log test looks for its procedure by the name
// Main, so renaming it here breaks that test.
constexpr std::string_view kMain = "proc Main()\nend\n";

// Parse stops after the command line, so a test can look at the options and symbols alone, while
// the inherited RunProgram does a whole compilation. The Restart here hides the fixture's method
// of that name, and loops over cases call it before each run.
class DriverTest : public quiptest::CompilerTest {
protected:
    // Start-up and the command line, with the program name in front.
    CommandLineResult Parse(std::vector<std::string> args) {
        // The strings go into a member before their addresses are taken, so the pointers handed to
        // ParseCommandLine stay valid after Parse returns. Old pointers are dropped first, because
        // the assignment to storage_ frees the strings they refer to.
        args.insert(args.begin(), "quipc32");
        argv_.clear();
        storage_ = std::move(args);
        for (std::string& a : storage_) argv_.push_back(a.data());
        quip::StartUp();
        return quip::ParseCommandLine(argv_);
    }

    // Starts over for another run, keeping the test's console and exit hook.
    void Restart() {
        // The exit hook and the sink are copied out before the reset and put back after it.
        // Without them a run end would not come back to the test and output would not be captured.
        // The quiet flag is set again for the same reason: the reset comes first.
        ClearOutput();
        auto hook = g_driver.exitHook;
        auto sink = quip::g_console.sink;
        quip::ResetCompilerState();
        g_driver.exitHook = hook;
        quip::g_console.sink = sink;
        quip::g_console.quiet = true;
    }

    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string with no failure, so a test that compares two reads must also check that one is
    // not empty.
    std::string ReadFile(std::string_view name) const {
        std::ifstream in(fs::path(Dir()) / std::string(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool Exists(std::string_view name) const { return fs::exists(fs::path(Dir()) / std::string(name)); }

    const quip::Options& Opt() const { return quip::DriverOptions(); }


private:
    // Owns the characters that argv_ points into; it may not change while argv_ is in use.
    std::vector<std::string> storage_;
    // Rebuilt by each Parse, with the program name first and no null pointer at the end.
    std::vector<char*> argv_;
};

// ---------------------------------------------------------------------------
// Command line

TEST_F(DriverTest, BurnInOptionSpellings) {
    for (const char* option : {"-b", "-B", "/b", "/B"}) {
        Restart();
        EXPECT_EQ(Parse({option, "x.ui"}), CommandLineResult::SingleFile) << option;
        EXPECT_TRUE(Opt().burnIn) << option;
        EXPECT_EQ(Opt().sourceName, "x.ui") << option;
        // The option's text must be attached to it: after a bare -b the next argument is the
        // source, and the editor name stays empty.
        EXPECT_EQ(Opt().editorName, "") << option;
    }
}

TEST_F(DriverTest, OptionTextsFillTheNameBuffers) {
    // Here the text follows the option letter directly, so -bkon32.exe gives kon32.exe. The source
    // name stays x, as parsing adds no extension.
    EXPECT_EQ(Parse({"-bkon32.exe", "-mout.map", "x"}), CommandLineResult::SingleFile);
    EXPECT_EQ(Opt().editorName, "kon32.exe");
    EXPECT_TRUE(Opt().mapFile);
    EXPECT_EQ(Opt().mapName, "out.map");
    EXPECT_EQ(Opt().sourceName, "x");
}

TEST_F(DriverTest, QuotesAreRemovedFromNames) {
    EXPECT_EQ(Parse({"-m\"my map.map\"", "-s\"C:\\ed dir\"", "\"my prog.s\""}), CommandLineResult::SingleFile);
    EXPECT_EQ(Opt().sourceName, "my prog.s");
    EXPECT_EQ(Opt().mapName, "my map.map");
    EXPECT_EQ(Opt().editorName, "C:\\ed dir");
    // The -s option turns on burn-in as well, and its text lands in the same editor name that -b
    // fills.
    EXPECT_TRUE(Opt().separateFiles);
    EXPECT_TRUE(Opt().burnIn);
}

TEST_F(DriverTest, LongNamesAreCut) {
    const std::string longName(300, 'n');
    // Cutting is silent: 300 characters become the first 254 in each of the three names, and the
    // result is still SingleFile.
    EXPECT_EQ(Parse({"-m" + longName, "-b" + longName, longName}), CommandLineResult::SingleFile);
    EXPECT_EQ(Opt().sourceName, longName.substr(0, 254));
    EXPECT_EQ(Opt().mapName, longName.substr(0, 254));
    EXPECT_EQ(Opt().editorName, longName.substr(0, 254));
}

TEST_F(DriverTest, ShowSyntaxStopsTheScan) {
    // Arguments before /? have taken effect and those after it leave no trace, so A is defined, B
    // is not, and x never becomes the source.
    EXPECT_EQ(Parse({"-dA", "/?", "-dB", "-z", "x"}), CommandLineResult::ShowUsage);
    EXPECT_TRUE(Opt().showSyntax);
    EXPECT_NE(quip::LookupSymbol("A"), nullptr);
    EXPECT_EQ(quip::LookupSymbol("B"), nullptr);
    EXPECT_EQ(Output(), "");  // -z was not examined
    EXPECT_EQ(Opt().sourceName, "");
}

TEST_F(DriverTest, SeveralFiles) {
    // Two plain names make a batch even with options between them. A single argument is enough
    // when it holds * or ? or starts with @.
    const std::vector<std::vector<std::string>> cases = {
        {"a.s", "b.s"},
        {"-m", "a.s", "-v", "b.s"},
        {"*.s"},
        {"a?.s"},
        {"@list"},
        {"-q", "a.s", "@list"},
    };
    for (const auto& args : cases) {
        Restart();
        EXPECT_EQ(Parse(args), CommandLineResult::SeveralFiles) << args.back();
    }
}

// A child of a batch takes its one source argument as a name, whatever it
// holds, and starts no children; a second source argument is refused.
TEST_F(DriverTest, ChildOfABatchTakesItsSourceLiterally) {
    struct Case {
        std::vector<std::string> args;
        std::string source;
    };
    const Case cases[] = {
        {{"a*b.s"}, "a*b.s"},
        {{"-m", "x?.s"}, "x?.s"},
        {{"@list"}, "@list"},
        {{"-b", "@self"}, "@self"},
    };
    for (const Case& c : cases) {
        Restart();
        // Set after Restart, so the reset cannot undo it, and before Parse, whose reading of the
        // source argument depends on it.
        g_driver.batchChild = true;
        EXPECT_EQ(Parse(c.args), CommandLineResult::SingleFile) << c.source;
        EXPECT_EQ(Opt().sourceName, c.source);
    }
    Restart();
    g_driver.batchChild = true;
    // The parse ends the run here instead of returning a result, so it has to be called inside
    // ExpectFatal.
    ExpectFatal([&] { Parse({"-m", "a.s", "-v", "b.s"}); },
                "Error   2353  (0,0)      A batch entry names more than one source file: 'b.s'\n");
}

TEST_F(DriverTest, DefinedSymbolsAreIntegerConstants) {
    struct Case {
        const char* option;
        const char* name;
        std::int32_t value;
    };
    // A symbol without a value is 1. The suffixes h and b select the base: 1Fh is 16 + 15 = 31 and
    // 101b is 4 + 1 = 5. DEBUG and HEX are looked up in lower case, which shows that case does not
    // matter.
    const Case cases[] = {
        {"-dDEBUG", "debug", 1},
        {"-dLEVEL=0x10", "LEVEL", 16},
        {"-dHEX=1Fh", "hex", 31},
        {"-dBITS=101b", "BITS", 5},
        {"-dNEG=-3", "NEG", -3},
    };
    for (const Case& c : cases) {
        Restart();
        ASSERT_EQ(Parse({c.option, "x"}), CommandLineResult::SingleFile) << c.option;
        const quip::Symbol* s = quip::LookupSymbol(c.name);
        // The built-in MaxInt serves as the model of an integer constant. Comparing kind, type and
        // flags with it avoids fixing their values in the test.
        const quip::Symbol* maxInt = quip::LookupSymbol("MaxInt");
        ASSERT_NE(s, nullptr) << c.option;
        ASSERT_NE(maxInt, nullptr);
        EXPECT_EQ(s->value, c.value) << c.option;
        EXPECT_EQ(s->kind, maxInt->kind) << c.option;
        EXPECT_EQ(s->type, maxInt->type) << c.option;
        EXPECT_EQ(s->Has(quip::sf::kConstant), maxInt->Has(quip::sf::kConstant)) << c.option;
        EXPECT_EQ(s->global, maxInt->global) << c.option;
        EXPECT_EQ(Output(), "") << c.option;
    }
}

TEST_F(DriverTest, DefinedValueThatIsNoNumber) {
    // A bad number is an error but not a fatal one: the scan goes on to the source name, and the
    // failure shows only in the error count and the exit level.
    EXPECT_EQ(Parse({"-dX=12z", "x"}), CommandLineResult::SingleFile);
    EXPECT_TRUE(Output().starts_with("Error   2205 ")) << Output();
    EXPECT_TRUE(Output().ends_with("invalid number\n")) << Output();
    EXPECT_EQ(quip::g_diag.errorCount, 1);
    EXPECT_EQ(quip::g_diag.exitLevel, 2);
}

// ---------------------------------------------------------------------------
// Prompts

TEST_F(DriverTest, PromptLine) {
    SetInput("c\r\n");
    std::string line;
    // The returned count is the length without the line end, so "c", carriage return and newline
    // give 1.
    EXPECT_EQ(quip::PromptLine(10, line, "Choice: "), 1u);
    EXPECT_EQ(line, "c");
    EXPECT_EQ(quip::PromptLine(10, line, "Choice: "), 0u);  // end of input
    EXPECT_EQ(Output(), "Choice: Choice: ");
}

TEST_F(DriverTest, PromptNameKeepsTheDefaultOnAnEmptyAnswer) {
    SetInput("\nnew.s\n" + std::string(300, 'n') + "\n");
    std::string name = "old.s";
    EXPECT_FALSE(quip::PromptName(name, "Name: "));
    EXPECT_EQ(name, "old.s");
    EXPECT_TRUE(quip::PromptName(name, "Name: "));
    EXPECT_EQ(name, "new.s");
    EXPECT_TRUE(quip::PromptName(name, "Name: "));
    EXPECT_EQ(name, std::string(253, 'n'));  // a line of at most 253 characters
    // The brackets show the name as it stands at each call. The empty answer left old.s, so it
    // appears twice, and the third prompt already offers new.s.
    EXPECT_EQ(Output(), "Name: [old.s] Name: [old.s] Name: [new.s] ");
}

// ---------------------------------------------------------------------------
// Whole runs

TEST_F(DriverTest, ExitCodeAndOutputsBySeverity) {
    struct Case {
        std::vector<std::string> args;
        std::string source;
        int exitCode;
        bool written;
    };
    const Case cases[] = {
        {{"-q", "t.s"}, "#message hello\nproc Main()\nend\n", 0, true},  // a note
        {{"-q", "t.s"}, "#warn careful\nproc Main()\nend\n", 1, true},
        {{"-q", "-dX=12z", "t.s"}, std::string(kMain), 2, false},  // an error
        {{"-q", "t.s"}, "#error stop\nproc Main()\nend\n", 2, false},  // a fatal error
    };
    for (const Case& c : cases) {
        Restart();
        WriteFile("t.s", c.source);
        // Planted before each run, so a missing t.mac afterwards means the failed run removed the
        // old output rather than merely writing none.
        WriteFile("t.mac", "left by an earlier run");
        EXPECT_EQ(RunProgram(c.args), c.exitCode) << c.source;
        EXPECT_EQ(Exists("t.mac"), c.written) << c.source;
        // A written file is a compiled macro, not the earlier file.
        if (c.written) {
            // Seven bytes are compared: two of 0xFF and five letters. The second escape ends at V
            // only because V is no hexadecimal digit; a letter from A to F there would be taken
            // into it.
            EXPECT_TRUE(ReadFile("t.mac").starts_with(std::string("\xFF\xFFVrenk", 7))) << c.source;
        }
    }
}

TEST_F(DriverTest, WarningLineOfACompilation) {
    WriteFile("t.s", "#warn careful\nproc Main()\nend\n");
    EXPECT_EQ(RunProgram({"-q", "t.s"}), 1);
    // The column is where the directive's text begins: "#warn " takes six characters, so "careful"
    // starts at 7. The leading newline in the pattern demands that the warning starts a line.
    EXPECT_NE(Output().find("\nWarning 1109  (1,7)      Warn directive: careful\n"), std::string::npos) << Output();
}

TEST_F(DriverTest, MapFileSurvivesOnlyASuccessfulCompilation) {
    WriteFile("t.s", kMain);
    EXPECT_EQ(RunProgram({"-q", "-m", "t.s"}), 0);
    EXPECT_TRUE(Exists("t.map"));

    Restart();
    // Only the map is removed by hand. The t.mac of the first run stays, so its absence at the end
    // shows that the failed run deleted it.
    fs::remove(fs::path(Dir()) / "t.map");
    WriteFile("t.s", std::string(kMain) + "#error stop\n");
    EXPECT_EQ(RunProgram({"-q", "-m", "t.s"}), 2);
    EXPECT_FALSE(Exists("t.map"));
    EXPECT_FALSE(Exists("t.mac"));
}

// Only the map file, the bind table and the debugger information read the
// log of definitions: a run that writes none of them keeps none, and each
// of them has the procedure's line to read.
TEST_F(DriverTest, DefinitionsAreLoggedOnlyForTheOutputsThatReadThem) {
    const std::vector<std::string> plain = {"-q"};
    const std::vector<std::vector<std::string>> readers = {{"-q", "-m"}, {"-q", "-a"}, {"-q", "-v"}};
    for (const std::vector<std::string>& options : {plain, readers[0], readers[1], readers[2]}) {
        Restart();
        WriteFile("t.s", kMain);
        std::vector<std::string> args = options;
        args.push_back("t.s");
        EXPECT_EQ(RunProgram(args), 0) << args[1];
        // The plain run has one option and each reader two, so the count tells them apart before
        // the source name matters.
        const bool logged = options.size() > 1;
        bool main = false;
        for (const quip::Definition& d : quip::Definitions()) main = main || d.name == "Main";
        EXPECT_EQ(main, logged) << args[1];
        // Stricter than the search for Main: without a reader the log must hold no definition
        // whatever.
        if (!logged) {
            EXPECT_TRUE(quip::Definitions().empty());
        }
    }
}

TEST_F(DriverTest, OptionAfterTheSourceNameIsIgnoredInARun) {
    WriteFile("foo.s", kMain);
    // The name foo finds foo.s and gives foo.mac, and the late -m is dropped without an error.
    EXPECT_EQ(RunProgram({"-q", "foo", "-m"}), 0);
    EXPECT_TRUE(Exists("foo.mac"));
    EXPECT_FALSE(Exists("foo.map"));
}

TEST_F(DriverTest, QuotedSourceNameWithABlank) {
    WriteFile("my prog.s", kMain);
    EXPECT_EQ(RunProgram({"-q", "\"my prog.s\""}), 0) << Output();
    EXPECT_TRUE(Exists("my prog.mac"));
}

TEST_F(DriverTest, OptionsXAndCChangeNothingVisible) {
    WriteFile("t.s", kMain);
    ASSERT_EQ(RunProgram({"-q", "t.s"}), 0);
    // Both results are copied now, because Restart clears the captured output and the second run
    // writes the same file name.
    std::string plainOutput = Output();
    std::string plain = ReadFile("t.mac");

    Restart();
    // Without this, the comparison could read the first run's file and pass even if the second run
    // wrote nothing.
    fs::remove(fs::path(Dir()) / "t.mac");
    ASSERT_EQ(RunProgram({"-q", "-x", "-c", "t.s"}), 0);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(ReadFile("t.mac"), plain);
    EXPECT_EQ(Output(), plainOutput);
}

// Where "/" starts absolute paths, only a short "/x..." argument without a
// further separator that names no existing file is an option.
TEST_F(DriverTest, SlashOptionsAndAbsoluteNames) {
    if (quip::platform::kPathSeparator != '/') GTEST_SKIP();
    std::string existing = WriteFile("t.s", kMain);
    EXPECT_TRUE(quip::IsOptionArgument("-m"));
    EXPECT_TRUE(quip::IsOptionArgument("/?"));
    // Read as -b with the text kon32.exe. The answer depends on the file system: a file of that
    // name in the root directory would turn it into a source name.
    EXPECT_TRUE(quip::IsOptionArgument("/bkon32.exe"));
    EXPECT_FALSE(quip::IsOptionArgument("/tmp/x.s"));
    EXPECT_FALSE(quip::IsOptionArgument(existing));
    EXPECT_FALSE(quip::IsOptionArgument("t.s"));
    // The same absolute path goes through a whole run, which shows that the driver applies this
    // rule to its real arguments.
    EXPECT_EQ(RunProgram({"-q", existing}), 0) << Output();
    EXPECT_TRUE(Exists("t.mac"));
}

}  // namespace

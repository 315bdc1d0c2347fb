// Data safety and process safety: a run never destroys a file it read or a
// file the user protected, never leaves a half-written output in place of
// a good one, never writes console text into an output, and never starts
// compilers without end.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "process_control.h"

namespace {

using e2e::BecomeUnprivileged;
using e2e::Bytes;
using e2e::CanRunUnprivileged;
using e2e::Entries;
using e2e::KillMoment;
using e2e::PreparedOutput;
using e2e::RunAndKill;
using e2e::RunPrepared;
using e2e::RunQuip;
using e2e::TempDir;

namespace fs = std::filesystem;

constexpr std::string_view kMain = "integer n\nproc Main()\n n = 1\nend\n";

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// ---------------------------------------------------------------------------
// 1, 2: outputs never overwrite or delete a file read in this run.

TEST(FilesReadAreKept, MapNameOfTheSourceIsRefused) {
    struct Case {
        std::string source;
        int exitCode;
    };
    const Case cases[] = {
        {std::string(kMain), 2},
        {std::string(kMain) + "#error stop\n", 2},  // a failed run deleted the source
        {"integer n\nproc Main()\n n = \"x\"\nend\n", 2},  // so did one with errors only
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("a.s", c.source);
        auto r = RunQuip(dir, {"-q", "-!", "-ma.s", "a.s"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.source;
        EXPECT_NE(r.output.find("Error   2306  (0,0)      Error creating file '" + dir.Full("a.s") + "'\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(dir.Read("a.s"), AsBytes(c.source));
        EXPECT_EQ(Entries(dir), (std::set<std::string>{"a.s"}));
    }
}

// The map file is opened before the include file is read: the include is
// kept when the map would replace it at the end.
TEST(FilesReadAreKept, MapNameOfAnIncludeFileIsRefusedAtTheEnd) {
    TempDir dir;
    const std::string include = "integer k\n";
    dir.Write("inc.si", include);
    dir.Write("a.s", "#include \"inc.si\"\nproc Main()\n k = 1\nend\n");
    auto r = RunQuip(dir, {"-q", "-!", "-minc.si", "a.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Error creating file '" + dir.Full("inc.si") + "'"), std::string::npos) << r.output;
    EXPECT_EQ(dir.Read("inc.si"), AsBytes(include));
}

// A source named with the output's extension is the output's own name.
TEST(FilesReadAreKept, SourceWithTheOutputExtension) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
        std::string source;
    };
    const std::string failing = std::string(kMain) + "#error stop\n";
    const Case cases[] = {
        {{"prog.mac"}, "prog.mac", std::string(kMain)},
        {{"prog.mac"}, "prog.mac", failing},
        {{"-a", "prog.c"}, "prog.c", failing},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write(c.name, c.source);
        std::vector<std::string> args = {"-q", "-!"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunQuip(dir, args);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.output;
        EXPECT_EQ(dir.Read(c.name), AsBytes(c.source)) << c.name;
    }
}

// A map name that leads to a device is written there and never deleted,
// not even by a run that fails.
TEST(FilesReadAreKept, DeviceBehindTheMapNameIsNeverDeleted) {
    if (e2e::UnderWine()) GTEST_SKIP() << "symbolic links and /dev/null are POSIX matters";
    TempDir dir;
    dir.Write("a.s", std::string(kMain) + "#error stop\n");
    fs::create_symlink("/dev/null", fs::path(dir.Path()) / "x.map");
    auto r = RunQuip(dir, {"-q", "-!", "-mx.map", "a.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(fs::is_symlink(fs::path(dir.Path()) / "x.map"));
    EXPECT_TRUE(fs::exists("/dev/null"));
}

// ---------------------------------------------------------------------------
// 3: console text never goes into an output.

TEST(StandardStreams, ClosedStandardStreamsGetNoFile) {
    if (e2e::UnderWine()) GTEST_SKIP() << "closing descriptors of the program under wine closes wine's own";
    TempDir dir;
    // 200 notes: more console text than the console holds back (8 KB), so
    // that some of it is written while the outputs are open.
    std::string source;
    for (int i = 0; i < 200; ++i) source += "integer unusedGlobalVariableNumber" + std::to_string(i) + "\n";
    dir.Write("e.s", source + "proc Main()\nend\n");
    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "-m", "e.s"}).exitCode, 0);
    const Bytes mac = dir.Read("e.mac");
    const Bytes map = dir.Read("e.map");

    struct Case {
        bool closeInput;
        const char* what;
    };
    for (const Case c : {Case{false, "output closed"}, Case{true, "input and output closed"}}) {
        fs::remove(fs::path(dir.Path()) / "e.mac");
        fs::remove(fs::path(dir.Path()) / "e.map");
        int code = RunPrepared(dir, {"-q", "-!", "-m", "e.s"}, [&] {
            if (c.closeInput) ::close(0);
            ::close(1);
            return true;
        });
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(dir.Read("e.mac"), mac) << c.what;
        EXPECT_EQ(dir.Read("e.map"), map) << c.what;
    }
}

// ---------------------------------------------------------------------------
// 4: a killed compilation leaves the old output or the complete new one.

// A source that takes a while to compile and gives a large compiled file
// (about 20 KB). Each procedure calls the one before it, so that none is
// reported as unused.
std::string LongSource() {
    constexpr int kProcedures = 300;
    std::string text = "integer total\n";
    for (int i = 0; i < kProcedures; ++i) {
        std::string n = std::to_string(i);
        text += "proc P" + n + "(integer a)\n integer b\n b = a * " + n + " + total\n";
        text += " while b > 0\n  b = b - 3\n  total = total + b\n endwhile\n";
        text += " if a == " + n + "\n  total = 0\n else\n  total = total - 1\n endif\n";
        if (i > 0) text += " P" + std::to_string(i - 1) + "(b)\n";
        text += "end\n";
    }
    return text + "proc Main()\n P" + std::to_string(kProcedures - 1) + "(2)\nend\n";
}

TEST(KilledCompilation, TargetIsTheOldOrTheCompleteNewFile) {
    if (e2e::UnderWine()) GTEST_SKIP() << "killing the program under wine kills wine, not the program";
    TempDir dir;
    dir.Write("big.s", LongSource());
    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "big.s"}).exitCode, 0);
    const Bytes fresh = dir.Read("big.mac");
    ASSERT_GT(fresh.size(), 10000u);
    const Bytes old = AsBytes("a compiled file of an earlier run");

    // A fixed seed: the same kill moments on every run of the test.
    std::mt19937 random(20250902);
    std::uniform_int_distribution<int> looks(0, 2000);
    constexpr int kRuns = 36;
    int keptOld = 0;
    int gotNew = 0;
    for (int run = 0; run < kRuns; ++run) {
        dir.WriteBytes("big.mac", old);
        RunAndKill(dir, {"-q", "-!", "big.s"}, dir.Path() + "/big.mac", static_cast<KillMoment>(run % 3),
                   looks(random));
        const Bytes now = dir.Read("big.mac");
        ASSERT_TRUE(now == old || now == fresh) << "run " << run << ": a target of " << now.size() << " bytes";
        (now == old ? keptOld : gotNew)++;
        // A killed run may leave its work file, and nothing else.
        e2e::RemoveWorkFiles(dir, {"big.s", "big.mac"});
    }
    // Kills came early and late alike (a kill after the end finds the new file).
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(gotNew, 0);

    // A run that is not killed leaves no work file.
    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "big.s"}).exitCode, 0);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"big.s", "big.mac"}));
    EXPECT_EQ(dir.Read("big.mac"), fresh);
}

// An unchanged program compiled again leaves its compiled file in place:
// the same file, with a new time, and no work file beside it. A changed
// program of the same compiled length replaces it.
TEST(UnchangedOutput, IsKeptWithANewTimeWhileAChangeReplacesIt) {
    TempDir dir;
    dir.Write("p.s", "integer n\nproc Main()\n n = 2\nend\n");
    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "p.s"}).exitCode, 0);
    const std::string mac = dir.Path() + "/p.mac";
    const Bytes first = dir.Read("p.mac");
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(mac, longAgo);
    struct stat before {};
    ASSERT_EQ(::stat(mac.c_str(), &before), 0);

    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "p.s"}).exitCode, 0);
    struct stat after {};
    ASSERT_EQ(::stat(mac.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_GT(fs::last_write_time(mac), longAgo + std::chrono::hours(1));
    EXPECT_EQ(dir.Read("p.mac"), first);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"p.s", "p.mac"}));

    dir.Write("p.s", "integer n\nproc Main()\n n = 3\nend\n");
    ASSERT_EQ(RunQuip(dir, {"-q", "-!", "p.s"}).exitCode, 0);
    const Bytes second = dir.Read("p.mac");
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
    ASSERT_EQ(::stat(mac.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"p.s", "p.mac"}));
}

// ---------------------------------------------------------------------------
// 5: a file the user protected is never deleted.

TEST(ProtectedFiles, ReadOnlyOutputIsReportedAndKept) {
    if (e2e::UnderWine()) GTEST_SKIP() << "file permissions are tested with the POSIX program";
    if (!CanRunUnprivileged()) GTEST_SKIP() << "needs a user whom file permissions bind (root cannot become nobody here)";
    const std::string good(kMain);
    const std::string failing = std::string(kMain) + "#error stop\n";
    for (const std::string& source : {good, failing}) {
        TempDir dir;
        fs::permissions(dir.Path(), fs::perms::all);  // the unprivileged user writes here
        dir.Write("main.s", source);
        const Bytes old = AsBytes("an earlier compiled file");
        dir.WriteBytes("main.mac", old);
        fs::permissions(fs::path(dir.Path()) / "main.mac",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        int code = RunPrepared(dir, {"-q", "-!", "main.s"}, BecomeUnprivileged);
        EXPECT_EQ(code, 2);
        if (source == good) {
            EXPECT_NE(PreparedOutput(dir).find("Error   2306  (0,0)      Error creating file '" + dir.Full("main.mac") + "'"),
                      std::string::npos)
                << PreparedOutput(dir);
        }
        EXPECT_EQ(dir.Read("main.mac"), old) << source;
    }
}

// ---------------------------------------------------------------------------
// 6, 7, 8: children of a batch take their argument literally and start
// none; list files and child argument lists are bounded.

// A batch that ends with one fatal error and compiles nothing.
struct BatchRefusal {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args;
    std::string line;      // the message after "Compiling multiple files..."
    std::string fullName;  // a name of the directory whose full name stands for "{}" in the line
    bool posixOnly = false;
};

std::vector<BatchRefusal> BatchRefusals() {
    std::string longList;
    for (int i = 0; i <= 10000; ++i) longList += "f" + std::to_string(i) + ".s\n";
    std::vector<std::string> manyOptions = {"-q"};
    manyOptions.insert(manyOptions.end(), 10000, "-x");
    manyOptions.insert(manyOptions.end(), {"a.s", "b.s"});
    const std::string main(kMain);
    return {
        {"a list file named in a list file is a name",
         {{"x.s", main}, {"first", "@second\n"}, {"second", "x.s\n"}},
         {"-q", "@first"},
         "Error   2305  (0,0)      Error opening file '{}'", "@second.s"},
        {"a list file that names itself", {{"self", "@self\n"}}, {"-q", "@self"},
         "Error   2305  (0,0)      Error opening file '{}'", "@self.s"},
        {"a list line with two sources", {{"a.s", main}, {"b.s", main}, {"list", "a.s b.s\n"}}, {"-q", "@list"},
         "Error   2353  (0,0)      A batch entry names more than one source file: 'b.s'", ""},
        {"a binary list file", {{"a.s", main}, {"list", std::string("a\0.s\n", 5)}}, {"-q", "@list"},
         "Error   2352  (0,0)      List file 'list' is not a text file", ""},
        {"a list longer than a child vector", {{"list", longList}}, {"-q", "@list"},
         "Error   2351  (0,0)      List file 'list' has more than 10000 entries", ""},
        {"more arguments than a child vector holds", {{"a.s", main}, {"b.s", main}}, manyOptions,
         "Error   2351  (0,0)      Argument list of a child compiler full (10000 entries)", ""},
        {"a device as list file", {}, {"-q", "@/dev/zero"},
         "Error   2305  (0,0)      Error opening file '/dev/zero.': not an ordinary file", "", true},
    };
}

TEST(BatchBounds, RefusedBatchesEndWithOneFatalError) {
    for (const BatchRefusal& c : BatchRefusals()) {
        if (c.posixOnly && e2e::UnderWine()) continue;
        TempDir dir;
        for (const auto& [name, content] : c.files) dir.Write(name, content);
        std::string line = c.line;
        if (std::size_t at = line.find("{}"); at != std::string::npos) line.replace(at, 2, dir.Full(c.fullName));
        auto r = RunQuip(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(r.output, "Compiling multiple files...\n" + line + "\n") << c.what;
        for (const std::string& name : Entries(dir)) EXPECT_FALSE(name.ends_with(".mac")) << c.what << ": " << name;
    }
}

// A name matched by a wildcard may hold wildcard characters itself.
TEST(BatchChildren, MatchedNameWithAStarIsCompiledAsItIs) {
    if (e2e::UnderWine()) GTEST_SKIP() << "'*' cannot be part of a Windows file name";
    TempDir dir;
    dir.Write("a*b.s", kMain);
    auto r = RunQuip(dir, {"-q", "a*b.s"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(dir.Exists("a*b.mac"));
}

// ---------------------------------------------------------------------------
// 9: what cannot be read is an error, not an early end.

TEST(UnreadableInputs, DirectoriesAreRefused) {
    TempDir dir;
    dir.MakeDirectory("d");
    dir.Write("i.s", "#include \"d\"\nproc Main()\nend\n");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"i.s"}, "Error   2305  (1,10)     Error opening file 'd': not an ordinary file"},
        {{"@d"}, "Error   2305  (0,0)      Error opening file 'd.': not an ordinary file"},
        {{"@"}, "Error   2305  (0,0)      Error opening file '.': not an ordinary file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q", "-!"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunQuip(dir, args);
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_NE(r.output.find(c.line + "\n"), std::string::npos) << r.output;
    }
}

TEST(UnreadableInputs, FifoSourceIsRefusedInsteadOfWaitedFor) {
    if (e2e::UnderWine()) GTEST_SKIP() << "FIFOs are POSIX files";
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() + "/f.s").c_str(), 0600), 0);
    dir.Write("i.s", "#include \"f.s\"\nproc Main()\nend\n");
    auto source = RunQuip(dir, {"-q", "-!", "f.s"});
    EXPECT_EQ(source.exitCode, 2);
    EXPECT_EQ(source.output, "Error   2305  (0,0)      Error opening file '" + dir.Full("f.s") +
                                 "': not an ordinary file\n");
    auto include = RunQuip(dir, {"-q", "-!", "i.s"});
    EXPECT_EQ(include.exitCode, 2);
    EXPECT_NE(include.output.find("Error   2305  (1,10)     Error opening file 'f.s': not an ordinary file\n"),
              std::string::npos)
        << include.output;
}

TEST(UnreadableInputs, ReadErrorIsFatal) {
    if (e2e::UnderWine() || !fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem, which fails every read";
    TempDir dir;
    dir.Write("m.s", "#include \"/proc/self/mem\"\nproc Main()\nend\n");
    auto r = RunQuip(dir, {"-q", "-!", "m.s"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Error   2309  (0,0)      Error reading file '/proc/self/mem'\n"), std::string::npos)
        << r.output;
    EXPECT_FALSE(dir.Exists("m.mac"));
}

// ---------------------------------------------------------------------------
// 10, 11: positions of limits and -d names.

TEST(Positions, FailedDefineRemovesAStaleOutput) {
    TempDir dir;
    dir.Write("t.s", kMain);
    for (std::string define : {"-dTrue=3", "-dAddLine"}) {
        dir.Write("t.mac", "left by an earlier run");
        auto r = RunQuip(dir, {"-q", define, "t.s"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("  (0,0)      "), std::string::npos) << r.output;
        EXPECT_FALSE(dir.Exists("t.mac")) << define;
    }
}

// The 201st level of nesting is reported at the token that opens it.
TEST(Positions, NestingTooDeepIsReportedWhereItHappens) {
    TempDir dir;
    std::string parentheses = "integer n\nproc Main()\n n = " + std::string(201, '(') + "1" + std::string(201, ')') + "\nend\n";
    std::string statements = "integer n\nproc Main()\n";
    for (int i = 0; i < 201; ++i) statements += "if n == 1\n";
    statements += "n = 2\n";
    for (int i = 0; i < 201; ++i) statements += "endif\n";
    statements += "end\n";
    struct Case {
        std::string source;
        std::string line;
    };
    // " n = " puts the first "(" in column 6; the first "if" is on line 3.
    const Case cases[] = {
        {parentheses, "Error   2304  (3,206)    Out of Memory"},
        {statements, "Error   2304  (203,1)    Out of Memory"},
    };
    for (const Case& c : cases) {
        e2e::Compiled compiled = e2e::Compile(dir, c.source);
        EXPECT_EQ(compiled.exitCode, 2);
        EXPECT_EQ(e2e::Messages(compiled.output), std::vector<std::string>{c.line});
    }
}

}  // namespace

// Tests of the platform layer, observed through the POSIX file system.

#include "platform/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <span>
#include <string>
#include <vector>

namespace quip::platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory under /tmp, removed afterwards.
class PlatformTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X's, so the template has to be a writable array. When
    // it fails, the assertion leaves dir_ empty and GoogleTest skips the test body.
    void SetUp() override {
        char templ[] = "/tmp/quip_platform_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    // Taking an error_code keeps a failed clean-up from throwing out of TearDown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Joins the parts without tidying them, so "./", "..", a final dot or an empty name reach the
    // tested function as written.
    std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

    // The stream is closed on return, so the text is in the file before the next call looks at it.
    // An existing file is truncated; a missing directory is not created, so it has to exist first.
    void Write(std::string_view name, std::string_view text) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }

    // Goes through the standard library and the exact spelling, independent of the functions under
    // test. A missing file also gives "", so an empty result alone does not show that the file
    // exists.
    std::string Read(std::string_view name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The whole content of the file opened as `name`, or "<none>".
    static std::string ReadThroughOsOpen(const std::string& name, OpenMode mode) {
        const FileHandle file = OsOpen(name, mode);
        // The marker keeps a failed open apart from an empty file, which gives "", and lets a
        // table list failures as expected text.
        if (file == kInvalidFile) return "<none>";
        std::string text;
        char buffer[64];
        std::int64_t got = 0;
        // Both the end of the file (0) and a read error (negative) end the loop, so an error shows
        // up as text that is too short.
        while ((got = OsRead(file, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        EXPECT_TRUE(OsClose(file));
        return text;
    }

    // Every entry a search finds, by name.
    static std::map<std::string, FoundFile> SearchAll(const std::string& pattern) {
        std::map<std::string, FoundFile> entries;
        FoundFile found;
        // SearchFirst already delivers an entry, so the loop records before it asks for the next
        // one. An invalid handle means that nothing matched, and there is nothing to close.
        const SearchHandle search = SearchFirst(pattern, found);
        if (search == kInvalidSearch) return entries;
        do {
            // emplace refuses a name already in the map, so an entry reported twice fails here
            // instead of vanishing in the map.
            EXPECT_TRUE(entries.emplace(found.name, found).second) << found.name;
        } while (SearchNext(search, found));
        SearchClose(search);
        return entries;
    }

    static std::set<std::string> Names(const std::map<std::string, FoundFile>& entries) {
        std::set<std::string> names;
        for (const auto& entry : entries) names.insert(entry.first);
        return names;
    }

    // Absolute and without a final slash; Path adds the separator.
    std::string dir_;
};

TEST_F(PlatformTest, OpenFindsNamesThatDifferInLetterCase) {
    Write("Prog.S", "program");
    ASSERT_TRUE(fs::create_directory(Path("Include")));
    Write("Include/Defs.SH", "definitions");

    struct Case {
        const char* name;
        OpenMode mode;
        const char* expected;
    };
    // Directories on the way are matched ignoring case as well: "include" has to find "Include"
    // both before and after the "..". The last three fail for different reasons: no such file, a
    // file used as a directory, and a missing directory.
    const Case cases[] = {
        {"Prog.S", OpenMode::Read, "program"},
        {"prog.s", OpenMode::Read, "program"},
        {"PROG.S", OpenMode::Update, "program"},
        {"include/defs.sh", OpenMode::Read, "definitions"},
        {"INCLUDE/Defs.SH", OpenMode::Update, "definitions"},
        {"./include/../include/DEFS.sh", OpenMode::Read, "definitions"},
        {"prog.x", OpenMode::Read, "<none>"},
        {"Prog.S/x", OpenMode::Read, "<none>"},
        {"missing/prog.s", OpenMode::Read, "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadThroughOsOpen(Path(c.name), c.mode), c.expected) << c.name;
    }
}

// The two pairs of names can only exist side by side where the file system tells letter case
// apart. For "b.s" both "b.S" and "B.S" fit, and the expected one is "B.S", which comes first in
// byte order.
TEST_F(PlatformTest, OpenPrefersTheExactSpelling) {
    Write("a.s", "lower");
    Write("A.S", "upper");
    Write("b.S", "mixed");
    Write("B.S", "upper");
    EXPECT_EQ(ReadThroughOsOpen(Path("a.s"), OpenMode::Read), "lower");
    EXPECT_EQ(ReadThroughOsOpen(Path("A.S"), OpenMode::Read), "upper");
    // No exact spelling: the choice among several must not depend on the
    // directory's order.
    EXPECT_EQ(ReadThroughOsOpen(Path("b.s"), OpenMode::Read), "upper");
}

TEST_F(PlatformTest, CreateTruncatesAndDoesNotFollowLetterCase) {
    Write("Out.S", "old content");
    // The mask decides the permissions of a new file, so it is fixed for the check below: 0666
    // without 022 is 0644. It belongs to the whole process and is put back before any assertion
    // can leave the test.
    const mode_t oldMask = ::umask(022);
    const FileHandle file = OsOpen(Path("Out.S"), OpenMode::Create);
    const FileHandle fresh = OsOpen(Path("new.s"), OpenMode::Create);
    ::umask(oldMask);
    ASSERT_NE(file, kInvalidFile);
    ASSERT_NE(fresh, kInvalidFile);
    EXPECT_EQ(Read("Out.S"), "");
    // One handle from Create has to write, seek and read. Of the 11 bytes, reading from 6 yields
    // the 5 of "world" although 8 are asked for; 5 before the end is 6 again, and 2 further on is
    // 8.
    EXPECT_EQ(OsWrite(file, "hello world", 11), 11);
    EXPECT_EQ(OsSeek(file, 6, SeekOrigin::Begin), 6);
    char buffer[8] = {};
    EXPECT_EQ(OsRead(file, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(OsSeek(file, -5, SeekOrigin::End), 6);
    EXPECT_EQ(OsSeek(file, 2, SeekOrigin::Current), 8);
    EXPECT_TRUE(OsClose(file));
    EXPECT_TRUE(OsClose(fresh));
    EXPECT_EQ(Read("Out.S"), "hello world");

    struct stat st {};
    ASSERT_EQ(::stat(Path("new.s").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Create makes the name as written, even when another spelling exists.
    const FileHandle other = OsOpen(Path("out.s"), OpenMode::Create);
    ASSERT_NE(other, kInvalidFile);
    EXPECT_TRUE(OsClose(other));
    EXPECT_TRUE(fs::exists(Path("out.s")));
    // Had Create followed letter case, it would have opened and truncated this file, and the text
    // would be gone.
    EXPECT_EQ(Read("Out.S"), "hello world");
}

TEST_F(PlatformTest, RemoveAndRename) {
    Write("old.s", "new text");
    Write("target.s", "old text");
    // The target exists already, so this also requires that a rename replaces it. The second
    // rename below fails because its source has moved away.
    EXPECT_TRUE(OsRename(Path("old.s"), Path("target.s")));
    EXPECT_FALSE(fs::exists(Path("old.s")));
    EXPECT_EQ(Read("target.s"), "new text");
    EXPECT_FALSE(OsRename(Path("old.s"), Path("other.s")));

    EXPECT_EQ(OsRemove(Path("target.s")), DeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(Path("target.s")));
    // A name that is not there is told apart from one that cannot be removed, such as the
    // directory below.
    EXPECT_EQ(OsRemove(Path("target.s")), DeleteResult::Missing);
    ASSERT_TRUE(fs::create_directory(Path("dir")));
    EXPECT_EQ(OsRemove(Path("dir")), DeleteResult::Failed);

    // Also shows that the failed removal left the directory in place.
    EXPECT_TRUE(IsDirectory(Path("dir")));
    EXPECT_TRUE(IsDirectory(dir_));
    EXPECT_FALSE(IsDirectory(Path("target.s")));
    Write("file", "");
    EXPECT_FALSE(IsDirectory(Path("file")));
}

TEST_F(PlatformTest, SearchMatchesWildcardsIgnoringCase) {
    // "x*y" is a legal POSIX file name; its star is plain text when it stands in the name and not
    // in the pattern.
    for (const char* name : {"a.s", "ab.s", "abc.S", "b.txt", "noext", "x*y"}) Write(name, "");

    struct Case {
        const char* pattern;
        std::set<std::string> expected;
    };
    const std::set<std::string> all = {"a.s", "ab.s", "abc.S", "b.txt", "noext", "x*y"};
    // "?" takes exactly one character, so "a?.s" finds "ab.s" but neither "a.s" nor "abc.S". "*.*"
    // and "noext.*" also accept a name without a dot, while "*." finds nothing here. "*.sh" must
    // not match on the shared beginning ".s", and an empty pattern does not report the directory
    // itself.
    const Case cases[] = {
        {"*.s", {"a.s", "ab.s", "abc.S"}},
        {"*.S", {"a.s", "ab.s", "abc.S"}},
        {"a?.s", {"ab.s"}},
        {"?.S", {"a.s"}},
        {"A*C*", {"abc.S"}},
        {"*x*", {"b.txt", "noext", "x*y"}},
        {"*", all},
        {"*.*", all},
        {"noext.*", {"noext"}},
        {"*.", {}},
        {"AB.S", {"ab.s"}},
        {"x*", {"x*y"}},
        {"*.sh", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(SearchAll(Path(c.pattern))), c.expected) << c.pattern;
    }
}

TEST_F(PlatformTest, SearchReportsEveryEntryWithItsAttributes) {
    Write("Prog.S", "");
    Write(".hidden.s", "");
    Write("locked.s", "");
    // Without any write permission bit the file has to be reported as read-only.
    ASSERT_EQ(::chmod(Path("locked.s").c_str(), 0444), 0);
    ASSERT_TRUE(fs::create_directory(Path("Sub.s")));
    Write("Sub.s/Inner.SH", "");

    const std::map<std::string, FoundFile> entries = SearchAll(Path("*.s"));
    // An assertion, because at() below would throw for an entry that was not found.
    ASSERT_EQ(Names(entries), (std::set<std::string>{".hidden.s", "Prog.S", "Sub.s", "locked.s"}));
    EXPECT_EQ(entries.at("Prog.S").attributes, kAttrArchive);
    EXPECT_EQ(entries.at(".hidden.s").attributes, kAttrArchive | kAttrHidden);
    EXPECT_EQ(entries.at("locked.s").attributes, kAttrArchive | kAttrReadOnly);
    // A directory has its own bit alone, without the archive bit the files have.
    EXPECT_EQ(entries.at("Sub.s").attributes, kAttrDirectory);

    // The directory part is found ignoring case too; a name without
    // wildcards finds the entry as spelt on disk.
    EXPECT_EQ(Names(SearchAll(Path("SUB.S/inner.sh"))), (std::set<std::string>{"Inner.SH"}));
    EXPECT_EQ(Names(SearchAll(Path("prog.s"))), (std::set<std::string>{"Prog.S"}));
    EXPECT_TRUE(SearchAll(Path("nowhere/*")).empty());

    FoundFile found;
    EXPECT_EQ(SearchFirst(Path("*.none"), found), kInvalidSearch);
    // Closing the invalid handle has to be harmless; there is no result to compare, the call just
    // has to return.
    SearchClose(kInvalidSearch);
}

TEST_F(PlatformTest, SearchPacksTheLastWriteTimeAsLocalFatTime) {
    // The fields are local time, and mktime works out daylight saving itself because of the -1.
    // The expected fields therefore hold in whatever time zone the test runs. Years count from
    // 1900 and months from 0.
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 3 - 1;
    when.tm_mday = 5;
    when.tm_hour = 13;
    when.tm_min = 47;
    when.tm_sec = 58;
    when.tm_isdst = -1;
    const std::time_t known = std::mktime(&when);
    ASSERT_NE(known, static_cast<std::time_t>(-1));

    struct Case {
        std::time_t mtime;
        std::uint16_t time;
        std::uint16_t date;
    };
    // The time packs hour, minute and seconds halved; the date packs years since 1980, month and
    // day. 13:47:58 gives 13, 47 and 29, and one second later still 29, since 59 / 2 rounds down.
    // Seven thousand million seconds lie in 2191, beyond the 7-bit year, so the result stops at
    // the last value, 2107-12-31 23:59:58. Times before 1980 become 1980-01-01 00:00:00.
    const Case cases[] = {
        {known, (13 << 11) | (47 << 5) | 29, (44 << 9) | (3 << 5) | 5},
        {known + 1, (13 << 11) | (47 << 5) | 29, (44 << 9) | (3 << 5) | 5},
        {86400 * 365, 0, (1 << 5) | 1},  // 1971: before the format's first day
        {std::time_t{7'000'000'000}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
    };
    for (const Case& c : cases) {
        Write("f.s", "");
        // The second element is the time of last modification. It has to be set after Write, which
        // would stamp the file with the current time.
        const timespec times[2] = {{c.mtime, 0}, {c.mtime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path("f.s").c_str(), times, 0), 0);
        const std::map<std::string, FoundFile> entries = SearchAll(Path("f.s"));
        ASSERT_EQ(entries.size(), 1u);
        std::uint16_t time = 0;
        std::uint16_t date = 0;
        PackWriteTime(entries.at("f.s").writeTime, time, date);
        EXPECT_EQ(time, c.time) << c.mtime;
        EXPECT_EQ(date, c.date) << c.mtime;
    }
}

TEST(PlatformTimeTest, CurrentUtcDosDateTimeIsNow) {
    // Packs the UTC time read just before or just after the call.
    const auto pack = [](std::time_t t) {
        std::tm utc{};
        EXPECT_NE(::gmtime_r(&t, &utc), nullptr);
        // The date comes first in the pair, as in `packed` below, while CurrentUtcDosDateTime
        // takes the time first.
        return std::pair<int, int>{((utc.tm_year + 1900 - 1980) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday,
                                   (utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2)};
    };
    const auto before = pack(std::time(nullptr));
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    ASSERT_TRUE(CurrentUtcDosDateTime(time, date));
    const auto after = pack(std::time(nullptr));
    const std::pair<int, int> packed{date, time};
    // The packed time changes every two seconds, and a change may fall between the readings. The
    // result then equals one of the two, so either is accepted.
    EXPECT_TRUE(packed == before || packed == after) << date << " " << time;
}

// A compilation of fewer procedures than the first reading never reads
// the clock; the first reading starts the interval and yields nothing.
TEST(PlatformTimeTest, YieldingReadsTheClockFromItsFirstReadingOn) {
    // The count of calls and the last reading live in the global state, so calls made by earlier
    // tests would shift the first reading.
    g_platform.Reset();
    // Starting at 1 makes one call fewer than the constant: with a constant of 4 the loop would
    // call three times, and the call after it would be the fourth. A lastYield of -1 means that
    // the clock has not been read.
    for (std::uint32_t call = 1; call < kYieldFirstReading; ++call) YieldTimeSlice();
    EXPECT_EQ(g_platform.lastYield, -1);
    YieldTimeSlice();
    EXPECT_GE(g_platform.lastYield, 0);
    EXPECT_EQ(g_platform.yields, 0u);
    g_platform.Reset();
}

TEST_F(PlatformTest, FullPathFoldsComponentsLexically) {
    const fs::path previous = fs::current_path();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    char buffer[4096];
    // The working directory is asked for instead of using dir_, since the two differ when /tmp is
    // itself a symbolic link.
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    const std::string cwd = buffer;

    struct Case {
        std::string name;
        std::size_t maxLength;
        std::string expected;
    };
    // None of the directories named here needs to exist, as the path is worked out from its text
    // alone. "/x/./y/../../z" drops ".", then y and x, and leaves "/z"; ".." at the root stays
    // there. The limit includes its own value: "/abc" passes with 4, and with 3 the result is
    // empty rather than cut short.
    const Case cases[] = {
        {"a/./b/../c", 255, cwd + "/a/c"},
        {"prog.s", 255, cwd + "/prog.s"},
        {".", 255, cwd},
        {"/x//y/", 255, "/x/y"},
        {"/x/./y/../../z", 255, "/z"},
        {"/../..//a", 255, "/a"},
        {"/", 255, "/"},
        {"/abc", 4, "/abc"},
        {"/abc", 3, ""},
        {"", 255, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FullPath(c.name, c.maxLength), c.expected) << c.name;

    // Has to happen before TearDown removes the directory the process stands in.
    fs::current_path(previous);
}

TEST_F(PlatformTest, ExamineTellsKindsAndIdentities) {
    Write("a.s", "text");
    Write("b.s", "text");
    fs::create_hard_link(Path("a.s"), Path("link.s"));
    fs::create_directory(Path("dir"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(OsExamine(Path("a.s")).kind, FileKind::Regular);
    EXPECT_TRUE(OsExamine(Path("a.s")).writable);
    EXPECT_EQ(OsExamine(Path("dir")).kind, FileKind::Directory);
    EXPECT_EQ(OsExamine(Path("fifo")).kind, FileKind::Other);
    EXPECT_EQ(OsExamine("/dev/null").kind, FileKind::Other);
    EXPECT_EQ(OsExamine(Path("missing")).kind, FileKind::Missing);
    // A path that goes through a regular file counts as missing, too, and not as some other error.
    EXPECT_EQ(OsExamine(Path("a.s/x")).kind, FileKind::Missing);
    // A name with a final dot names the file without it, as for opening.
    EXPECT_EQ(OsExamine(Path("a.s.")).kind, FileKind::Regular);

    // Two hard links are one file and share an identity. "a.s" and "b.s" hold the same text but
    // are different files, so the identity cannot rest on the content.
    EXPECT_EQ(OsExamine(Path("a.s")).identity, OsExamine(Path("link.s")).identity);
    EXPECT_FALSE(OsExamine(Path("a.s")).identity == OsExamine(Path("b.s")).identity);
    const FileHandle file = OsOpen(Path("link.s"), OpenMode::Read);
    ASSERT_NE(file, kInvalidFile);
    // The identity taken from an open handle must be comparable with the one taken from a name,
    // even when the file was opened through its other link.
    EXPECT_EQ(OsExamineOpen(file).identity, OsExamine(Path("a.s")).identity);
    EXPECT_EQ(OsExamineOpen(file).kind, FileKind::Regular);
    OsClose(file);
}

// Opening a FIFO for reading returns at once instead of waiting for a writer.
TEST_F(PlatformTest, OpeningAFifoDoesNotWait) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const FileHandle file = OsOpen(Path("fifo"), OpenMode::Read);
    ASSERT_NE(file, kInvalidFile);
    // The open succeeds, so the kind is what tells a caller that the handle is not a regular file.
    EXPECT_EQ(OsExamineOpen(file).kind, FileKind::Other);
    OsClose(file);
}

TEST_F(PlatformTest, CreateNewNeverOpensAnExistingFile) {
    Write("old.mac", "old");
    ::chmod(Path("old.mac").c_str(), 0640);
    // The second argument names the file whose permissions are taken over; here there is none. The
    // call fails because the name exists, and the old text must survive it.
    EXPECT_EQ(OsCreateNew(Path("old.mac"), ""), kInvalidFile);
    EXPECT_EQ(Read("old.mac"), "old");
    const FileHandle file = OsCreateNew(Path("new.tmp"), Path("old.mac"));
    ASSERT_NE(file, kInvalidFile);
    OsClose(file);
    // It takes the permissions of the file it is to replace.
    struct stat st {};
    ASSERT_EQ(::stat(Path("new.tmp").c_str(), &st), 0);
    // With the common mask 022 an ordinary new file would get 0644, so 0640 shows that the mode
    // came from "old.mac".
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PlatformTest, FinalNameFollowsLinks) {
    Write("real.s", "x");
    fs::create_symlink(Path("real.s"), Path("link.s"));
    EXPECT_EQ(OsFinalName(Path("link.s")), Path("real.s"));
    EXPECT_EQ(OsFinalName(Path("real.s")), Path("real.s"));
    // A name that leads to no file comes back unchanged instead of empty.
    EXPECT_EQ(OsFinalName(Path("missing.s")), Path("missing.s"));
}

// A process started with standard output closed gets it opened on the
// null device, so the next file it opens takes another descriptor.
TEST(PlatformStreamsTest, ClosedStandardStreamsAreOpenedOnTheNullDevice) {
    // The streams are closed in a child, so the test runner keeps its own. The child reports
    // through its exit status and leaves with _exit, which skips the exit handlers and buffered
    // output copied from the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(0);
        ::close(1);
        EnsureStandardStreams();
        // open returns the lowest free descriptor, so a number above 2 proves that 0, 1 and 2 are
        // all taken.
        const int next = ::open("/dev/null", O_RDONLY);
        struct stat out {};
        bool onNull = ::fstat(1, &out) == 0 && S_ISCHR(out.st_mode) && ::fcntl(0, F_GETFD) != -1;
        ::_exit(next > 2 && onNull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(PlatformProcessTest, RunAndWaitReturnsTheExitCode) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        int expected;
        int error;
    };
    // After -c and the script, sh takes "zero" as $0 and counts the rest: "one", "two words" and
    // "" make 3. An argument split at its space would raise the count, and a dropped empty one
    // would lower it. A child ended by a signal gives 128 plus its number, so 137 for signal 9.
    const Case cases[] = {
        {"/bin/sh", {"sh", "-c", "exit 3"}, 3, 0},
        {"/bin/sh", {"sh", "-c", "exit $#", "zero", "one", "two words", ""}, 3, 0},
        {"/bin/sh", {"sh", "-c", "kill -9 $$"}, 128 + 9, 0},
        {"/nonexistent/program", {"program"}, -1, ENOENT},
        {"sh", {"sh", "-c", "exit 0"}, -1, ENOENT},  // a path, not searched for
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(RunAndWait(c.program, c.arguments, error), c.expected) << c.arguments.back();
        // The error is compared only when the program could not be started; an ordinary exit code,
        // even a non-zero one, is no error.
        if (c.expected == -1) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(PlatformProcessTest, ChildGetsTheVariable) {
    // The shell's test exits with 0 when the variable is "1" and with 1 otherwise, so the exit
    // code carries the answer back.
    const std::vector<std::string> test = {"sh", "-c", "test \"$QUIP_PLATFORM_CHILD\" = 1"};
    int error = 0;
    EXPECT_EQ(RunAndWait("/bin/sh", test, error, "QUIP_PLATFORM_CHILD"), 0);
    EXPECT_EQ(RunAndWait("/bin/sh", test, error), 1);
    EXPECT_EQ(GetEnv("QUIP_PLATFORM_CHILD"), std::nullopt);  // set for the child alone
}

TEST(PlatformProcessTest, EnvironmentAndProcessId) {
    ASSERT_EQ(::setenv("QUIP_PLATFORM_TEST_SET", "some value", 1), 0);
    // A variable set to nothing has to stay distinct from one that is not set: the first gives an
    // empty string, the second no value.
    ASSERT_EQ(::setenv("QUIP_PLATFORM_TEST_EMPTY", "", 1), 0);
    ::unsetenv("QUIP_PLATFORM_TEST_UNSET");
    EXPECT_EQ(GetEnv("QUIP_PLATFORM_TEST_SET"), "some value");
    EXPECT_EQ(GetEnv("QUIP_PLATFORM_TEST_EMPTY"), "");
    EXPECT_EQ(GetEnv("QUIP_PLATFORM_TEST_UNSET"), std::nullopt);
    ::unsetenv("QUIP_PLATFORM_TEST_SET");
    ::unsetenv("QUIP_PLATFORM_TEST_EMPTY");

    EXPECT_EQ(ProcessId(), static_cast<int>(::getpid()));
}

TEST_F(PlatformTest, GatheredWriteKeepsThePiecesInOrder) {
    // More pieces than one system call takes, empty ones among them, and
    // some large enough that the kernel may take a round in parts.
    std::vector<std::string> texts;
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        // The test for empty pieces comes first, so i = 10 gives 0 bytes although it is a multiple
        // of 5. i = 4 gives 44 bytes and i = 5 gives 70000.
        const std::size_t size = i % 7 == 3 ? 0 : (i % 5 == 0 ? 70000 : static_cast<std::size_t>(i) * 11);
        // Neighbouring pieces get different letters, so a swapped, repeated or lost part changes
        // the result.
        texts.emplace_back(size, static_cast<char>('A' + i % 26));
        expected += texts.back();
    }
    // The spans point into the strings, so they are made only once `texts` has stopped growing. A
    // reallocation would move the strings, and short ones may keep their characters inside the
    // object.
    std::vector<std::span<const std::uint8_t>> pieces;
    for (const std::string& t : texts) pieces.emplace_back(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
    const FileHandle file = OsOpen(Path("gathered"), OpenMode::Create);
    ASSERT_NE(file, kInvalidFile);
    EXPECT_EQ(OsWriteGather(file, pieces), static_cast<std::int64_t>(expected.size()));
    EXPECT_TRUE(OsClose(file));
    EXPECT_EQ(Read("gathered"), expected);
}

#if defined(MADV_POPULATE_WRITE)
// A request for heap goes on where the pages made present before end, so
// that two requests never spend a system call on the same pages.
TEST(PlatformMemoryTest, HeapRequestsGoOnWhereTheLastOneEnded) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The mark belongs to the whole process. It is set to 0 for the test and put back at the end,
    // so other code does not go on from the test's position.
    const PlatformState saved = g_platform;
    g_platform.heapPresentEnd = 0;
    ExpectHeapUse(4 * page);
    const std::uintptr_t first = g_platform.heapPresentEnd;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first % page, 0u);
    ExpectHeapUse(page + 1);  // a part of a page asks for the whole of it
    // Counted from the old mark, not from the heap's current end: with pages of 4096 bytes, 4097
    // bytes round up to 8192, two pages. A request for 0 bytes then leaves the mark alone.
    EXPECT_EQ(g_platform.heapPresentEnd, first + 2 * page);
    ExpectHeapUse(0);
    EXPECT_EQ(g_platform.heapPresentEnd, first + 2 * page);
    g_platform = saved;
}
#endif

TEST(PlatformConsoleTest, StandardStreamsThroughPipes) {
    // Feed standard input from a pipe and capture standard output in one.
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    // Copies of the real streams, needed to put them back after dup2 has replaced them.
    const int savedIn = ::dup(STDIN_FILENO);
    const int savedOut = ::dup(STDOUT_FILENO);
    // Two bytes fit into the pipe without a reader. The write end is closed right after, so the
    // third read meets the end of input instead of waiting for more.
    ASSERT_EQ(::write(in[1], "y\n", 2), 2);
    ::close(in[1]);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);

    // Results are only stored while the streams are redirected. A failure message printed now
    // would go into the pipe and mix with the text under test.
    const int first = ReadStdinChar();
    const int second = ReadStdinChar();
    const int end = ReadStdinChar();
    const bool console = StdoutIsConsole();
    WriteStdout("line\n", 5);

    ::dup2(savedIn, STDIN_FILENO);
    ::dup2(savedOut, STDOUT_FILENO);
    ::close(savedIn);
    ::close(savedOut);
    ::close(in[0]);
    ::close(out[1]);
    // The write ends are closed by now, so if nothing was written this read returns 0 instead of
    // blocking. The text must have left the process before the real output was put back.
    char buffer[16] = {};
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    ::close(out[0]);

    EXPECT_EQ(first, 'y');
    EXPECT_EQ(second, '\n');
    EXPECT_EQ(end, -1);
    EXPECT_FALSE(console);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "line\n");
    EXPECT_TRUE(IsPathSeparator('/'));
    // On POSIX a backslash is an ordinary character in a file name.
    EXPECT_FALSE(IsPathSeparator('\\'));
}

}  // namespace
}  // namespace quip::platform

#endif  // _WIN32

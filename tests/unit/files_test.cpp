// The file layer's replacement of files: new content goes to a work file
// and replaces the old file in one rename when it is complete; files read
// in the run, protected files and devices are never replaced or deleted;
// only ordinary files are read.
#include "compiler_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "source/files.h"

namespace {

namespace fs = std::filesystem;

using quip::FileMode;
using quip::kNoFile;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FilesTest : public quiptest::CompilerTest {
protected:
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) names.insert(entry.path().filename().string());
        return names;
    }

    // Opens `path` for writing, writes `text` and marks the slot as its
    // writer does while the content is incomplete.
    int WriteReplacement(const std::string& path, std::string_view text) {
        int slot = quip::FileCreateOrFail(FileMode::Write, path);
        EXPECT_NE(slot, kNoFile) << Output();
        quip::SetDeleteOnClose(slot, true);
        EXPECT_TRUE(quip::FileWrite(BytesOf(text), slot));
        return slot;
    }
};

TEST_F(FilesTest, CompleteContentReplacesTheOldFileAtClose) {
    struct Case {
        bool oldFile;
        bool complete;  // the writer cleared the delete-on-close mark
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        std::string target = Dir() + "/out.mac";
        fs::remove(target);
        if (c.oldFile) WriteFile("out.mac", "old");
        int slot = WriteReplacement(target, "new content");
        // While it is written, the old file is untouched and a work file is beside it.
        EXPECT_EQ(fs::exists(target), c.oldFile);
        if (c.oldFile) {
            EXPECT_EQ(Read(target), "old");
        }
        EXPECT_EQ(Entries().size(), c.oldFile ? 2u : 1u);
        if (c.complete) quip::SetDeleteOnClose(slot, false);
        EXPECT_TRUE(quip::FileClose(slot));
        std::string expected = c.complete ? "new content" : (c.oldFile ? "old" : "<none>");
        EXPECT_EQ(fs::exists(target) ? Read(target) : "<none>", expected);
        // Nothing else is left behind.
        EXPECT_EQ(Entries(), fs::exists(target) ? std::set<std::string>{"out.mac"} : std::set<std::string>{});
    }
}

// A replacement with the very bytes of the old file (an unchanged program
// compiled again) keeps the old file itself, with its time renewed; any
// difference, in length or in one byte of a later read chunk, replaces it.
TEST_F(FilesTest, IdenticalReplacementKeepsTheOldFileWithANewTime) {
    const std::string big(40000, 'x');
    std::string bigChanged = big;
    bigChanged[20000] = 'y';  // beyond the first chunk read
    struct Case {
        std::string oldText;
        std::string newText;
    };
    for (const Case& c : {Case{"same bytes", "same bytes"}, Case{"abc", "abd"}, Case{"abc", "abcd"},
                          Case{"abcd", "abc"}, Case{"", ""}, Case{big, big}, Case{big, bigChanged}}) {
        const std::string target = WriteFile("out.mac", c.oldText);
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        fs::last_write_time(target, longAgo);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        int slot = WriteReplacement(target, c.newText);
        quip::SetDeleteOnClose(slot, false);
        quip::FileCloseTop();  // frees the slot for the next case

        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        const bool same = c.oldText == c.newText;
        EXPECT_EQ(after.st_ino == before.st_ino, same) << c.oldText.size() << " -> " << c.newText.size();
        EXPECT_EQ(Read(target), c.newText);
        EXPECT_GT(fs::last_write_time(target), longAgo + std::chrono::hours(1));
        EXPECT_EQ(Entries(), std::set<std::string>{"out.mac"});
        EXPECT_EQ(Output(), "");
    }

    // Through a symbolic link: the file it points to is kept, and the link.
    {
        fs::remove(Dir() + "/out.mac");
        const std::string real = WriteFile("real.mac", "same bytes");
        fs::create_symlink(real, Dir() + "/link.mac");
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        fs::last_write_time(real, longAgo);
        struct stat before {};
        ASSERT_EQ(::stat(real.c_str(), &before), 0);
        int slot = WriteReplacement(Dir() + "/link.mac", "same bytes");
        quip::SetDeleteOnClose(slot, false);
        quip::FileCloseTop();
        struct stat after {};
        ASSERT_EQ(::stat(real.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_GT(fs::last_write_time(real), longAgo + std::chrono::hours(1));
        EXPECT_TRUE(fs::is_symlink(Dir() + "/link.mac"));
        EXPECT_EQ(Entries(), (std::set<std::string>{"link.mac", "real.mac"}));
        fs::remove(Dir() + "/link.mac");
        fs::remove(real);
    }

    // A writer that goes back to patch its header: the length is where the
    // writing reached, not where it ended.
    for (const std::string old : {"abXdef", "abcdef", "abX"}) {
        const std::string target = WriteFile("out.mac", old);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        int slot = WriteReplacement(target, "abcdef");
        EXPECT_EQ(quip::FileSeek(quip::platform::SeekOrigin::Begin, 2, slot), 2);
        EXPECT_TRUE(quip::FileWrite(BytesOf("X"), slot));
        quip::SetDeleteOnClose(slot, false);
        quip::FileCloseTop();  // frees the slot for the next case
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, old == "abXdef") << old;
        EXPECT_EQ(Read(target), "abXdef");
    }
}

// The compiled file is compared before any work file is made: an old file
// with exactly the bytes of the pieces, wherever the pieces and the chunks
// read meet, is kept with a new time; any difference, and any file a
// replacement could not take the place of, leaves everything as it was
// for the writer to replace.
TEST_F(FilesTest, UnchangedPiecesKeepTheOldFileWithoutAWorkFile) {
    const std::string big(40000, 'x');  // more than two chunks of the comparison
    std::string bigChanged = big;
    bigChanged[33000] = 'y';  // in the third chunk
    struct Case {
        std::string oldText;
        std::vector<std::string> pieces;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"header|code", {"header", "|", "", "code"}, true},
        {"", {}, true},
        {"", {""}, true},
        {"header|code", {"header", "|", "codE"}, false},
        {"header|code", {"header", "|", "code", "!"}, false},  // longer
        {"header|code", {"header", "|"}, false},               // shorter
        {big, {big.substr(0, 100), big.substr(100, 20000), big.substr(20100)}, true},
        {bigChanged, {big.substr(0, 16384), big.substr(16384)}, false},
    };
    for (const Case& c : cases) {
        quip::g_files.outputKept = false;
        const std::string target = WriteFile("out.mac", c.oldText);
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        fs::last_write_time(target, longAgo);
        std::vector<std::span<const std::uint8_t>> pieces;
        for (const std::string& piece : c.pieces) pieces.push_back(BytesOf(piece));
        EXPECT_EQ(quip::FileKeepIfUnchanged(target, pieces, quip::FileRole::Output), c.kept) << c.pieces.size();
        EXPECT_EQ(quip::OutputKept(), c.kept);
        EXPECT_EQ(fs::last_write_time(target) > longAgo + std::chrono::hours(1), c.kept);
        EXPECT_EQ(Read(target), c.oldText);
        EXPECT_EQ(Entries(), std::set<std::string>{"out.mac"});
        EXPECT_EQ(Output(), "");
    }

    // A piece with no data at all (an empty table) is stepped over.
    {
        const std::string target = WriteFile("out.mac", "text");
        const std::vector<std::span<const std::uint8_t>> pieces = {{}, BytesOf("text"), {}};
        EXPECT_TRUE(quip::FileKeepIfUnchanged(target, pieces, quip::FileRole::Output));
    }

    // Files a replacement may not take the place of are never kept here
    // (the writer's open reports them): a missing file, a directory and a
    // file read in this run. Nothing is made or changed.
    const std::vector<std::span<const std::uint8_t>> same = {BytesOf("text")};
    fs::remove(Dir() + "/out.mac");
    EXPECT_FALSE(quip::FileKeepIfUnchanged(Dir() + "/out.mac", same, quip::FileRole::Output));
    fs::create_directory(Dir() + "/dir.mac");
    EXPECT_FALSE(quip::FileKeepIfUnchanged(Dir() + "/dir.mac", same, quip::FileRole::Output));
    const std::string source = WriteFile("a.s", "text");
    ASSERT_NE(quip::FileOpenOrFail(FileMode::Read, source), kNoFile);
    EXPECT_FALSE(quip::FileKeepIfUnchanged(source, same, quip::FileRole::Output));
    EXPECT_EQ(Read(source), "text");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.s", "dir.mac"}));
    EXPECT_EQ(Output(), "");

    // A writer that compared already has its work file renamed at close
    // without a second comparison, even over equal bytes.
    const std::string target = WriteFile("out.mac", "text");
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    int slot = WriteReplacement(target, "text");
    quip::SetAlreadyCompared(slot);
    quip::SetDeleteOnClose(slot, false);
    EXPECT_TRUE(quip::FileClose(slot));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Read(target), "text");
}

// A name with a final dot asks for no extension: the file has the name
// without the dot, when it is written as when it is read.
TEST_F(FilesTest, FinalDotIsNotPartOfTheName) {
    int slot = WriteReplacement(Dir() + "/out.", "map");
    quip::SetDeleteOnClose(slot, false);
    EXPECT_TRUE(quip::FileClose(slot));
    EXPECT_EQ(Entries(), std::set<std::string>{"out"});
    EXPECT_EQ(Read(Dir() + "/out"), "map");
}

// A fatal error while writing ends the run; the run end discards the work
// file even when its writer had cleared the mark, as the failed seek makes
// the content unreliable.
TEST_F(FilesTest, FailedRunNeverCommitsTheWorkFile) {
    WriteFile("out.mac", "old");
    int slot = WriteReplacement(Dir() + "/out.mac", "new");
    quip::SetDeleteOnClose(slot, false);
    ExpectFatal([&] { quip::FileSeek(quip::platform::SeekOrigin::Begin, -1, slot); }, "Seek error in file");
    EXPECT_EQ(Read(Dir() + "/out.mac"), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"out.mac"});
}

TEST_F(FilesTest, FileReadInThisRunIsNeverReplaced) {
    std::string source = WriteFile("a.s", "source text");
    ASSERT_NE(quip::FileOpenOrFail(FileMode::Read, source), kNoFile);
    ExpectFatal([&] { quip::FileCreateOrFail(FileMode::Write, source); },
                "Error   2306  (0,0)      Error creating file '" + source + "'");
    EXPECT_EQ(Read(source), "source text");
    EXPECT_EQ(Entries(), std::set<std::string>{"a.s"});
}

// The map file is opened before the include files are read; a file read
// after the open is still kept when the work file would replace it.
TEST_F(FilesTest, FileReadAfterTheOpenIsKeptAtClose) {
    std::string include = WriteFile("inc.si", "include text");
    int slot = WriteReplacement(include, "map text");
    quip::SetDeleteOnClose(slot, false);
    ASSERT_NE(quip::FileOpenOrFail(FileMode::Read, include), kNoFile);
    ExpectFatal([&] { quip::FileClose(slot); }, "Error creating file '" + include + "'");
    EXPECT_EQ(Read(include), "include text");
    EXPECT_EQ(Entries(), std::set<std::string>{"inc.si"});
}

// The same file under another name (a hard link) is the same file.
TEST_F(FilesTest, InputsAreKnownByIdentityNotByName) {
    std::string source = WriteFile("a.s", "source text");
    fs::create_hard_link(source, Dir() + "/other.map");
    ASSERT_NE(quip::FileOpenOrFail(FileMode::Read, source), kNoFile);
    ExpectFatal([&] { quip::FileCreateOrFail(FileMode::Write, Dir() + "/other.map"); }, "Error creating file");
    EXPECT_TRUE(quip::IsInputFile(Dir() + "/other.map"));
    EXPECT_EQ(Read(source), "source text");
}

TEST_F(FilesTest, ReplacementKeepsPermissionsAndLinks) {
    std::string real = WriteFile("real.mac", "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, Dir() + "/link.mac");
    int slot = WriteReplacement(Dir() + "/link.mac", "new");
    quip::SetDeleteOnClose(slot, false);
    EXPECT_TRUE(quip::FileClose(slot));
    EXPECT_TRUE(fs::is_symlink(Dir() + "/link.mac"));
    EXPECT_EQ(Read(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.mac", "real.mac"}));
}

// A device cannot be replaced: it is written as it is, and never deleted.
TEST_F(FilesTest, DeviceIsWrittenDirectlyAndNeverDeleted) {
    int slot = WriteReplacement("/dev/null", "discarded");
    EXPECT_TRUE(quip::FileClose(slot));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(FilesTest, OnlyOrdinaryFilesAreRead) {
    fs::create_directory(Dir() + "/dir");
    ASSERT_EQ(::mkfifo((Dir() + "/fifo").c_str(), 0600), 0);
    for (std::string name : {"dir", "fifo"}) {
        for (FileMode mode : {FileMode::Read, FileMode::Update}) {
            ClearOutput();
            std::string path = Dir() + "/" + name;
            ExpectFatal([&] { quip::FileOpenOrFail(mode, path); },
                        "Error   2305  (0,0)      Error opening file '" + path + "': not an ordinary file");
            quip::g_driver.finishing = false;
        }
    }
}

TEST_F(FilesTest, StaleFilesAreRemovedUnlessTheyMustBeKept) {
    using quip::StaleRemoval;
    std::string stale = WriteFile("stale.mac", "old");
    std::string source = WriteFile("a.s", "source");
    fs::create_directory(Dir() + "/dir.mac");
    ASSERT_NE(quip::FileOpenOrFail(FileMode::Read, source), kNoFile);
    EXPECT_EQ(quip::FileRemoveStale(stale), StaleRemoval::Removed);
    EXPECT_EQ(quip::FileRemoveStale(stale), StaleRemoval::Missing);
    EXPECT_EQ(quip::FileRemoveStale(source), StaleRemoval::Kept);
    EXPECT_EQ(quip::FileRemoveStale(Dir() + "/dir.mac"), StaleRemoval::Kept);
    EXPECT_EQ(quip::FileRemoveStale("/dev/null"), StaleRemoval::Kept);
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.s", "dir.mac"}));
}

}  // namespace

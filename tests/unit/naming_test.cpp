// Output naming: full paths, default and forced extensions, directories,
// the spelling stored on disk, and the search for the editor executable.
#include "compiler_fixture.h"

#include <filesystem>

#include "driver/driver.h"
#include "output/naming.h"

namespace {

namespace fs = std::filesystem;

class NamingTest : public quiptest::CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(Dir());
    }
    void TearDown() override {
        fs::current_path(previous_);
        CompilerTest::TearDown();
    }
    std::string In(std::string_view name) const { return Dir() + "/" + std::string(name); }

    static std::string Make(bool force, std::string_view extension, std::string_view base, std::string target) {
        quip::MakeFileName(force, extension, base, target);
        return target;
    }

private:
    fs::path previous_;
};

TEST_F(NamingTest, ExtensionsAndDirectories) {
    fs::create_directory(In("out"));
    const std::string source = In("prog.s");
    struct Case {
        bool force;
        std::string_view extension;
        std::string target;
        std::string expected;
    } cases[] = {
        {false, ".map", "", In("prog.map")},           // empty: the base name, extension forced
        {false, ".map", "listing", In("listing.map")}, // no extension: added
        {false, ".map", "list.txt", In("list.txt")},   // an extension of its own stays
        {false, ".map", "plain.", In("plain")},        // a final dot: no extension at all
        {true, ".mac", "x.txt", In("x.mac")},          // forced: replaced
        {false, ".map", "out", In("out/prog.map")},    // a directory: the source's name inside
        {true, ".mac", "\"q.mac\"", In("q.mac")},      // quotes are dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Make(c.force, c.extension, source, c.target), c.expected) << c.target;
    }
}

TEST_F(NamingTest, ExistingFileGivesItsStoredSpelling) {
    WriteFile("PROG.S", "");
    EXPECT_EQ(Make(false, ".s", "prog.s", "prog.s"), In("PROG.S"));
    // A new file takes the spelling as written.
    EXPECT_EQ(Make(true, ".mac", In("PROG.S"), ""), In("PROG.mac"));
}

TEST_F(NamingTest, EditorSearchTriesTheCandidatesInOrder) {
    quip::DriverOptions().editorName.clear();
    quip::NameEditorFile(quip::DriverOptions());
    EXPECT_EQ(quip::DriverOptions().editorName, In("q.exe"));  // nothing exists: the last candidate

    WriteFile("e.exe", "");
    quip::DriverOptions().editorName.clear();
    quip::NameEditorFile(quip::DriverOptions());
    EXPECT_EQ(quip::DriverOptions().editorName, In("e.exe"));

    WriteFile("kon32.exe", "");
    quip::DriverOptions().editorName.clear();
    quip::NameEditorFile(quip::DriverOptions());
    EXPECT_EQ(quip::DriverOptions().editorName, In("kon32.exe"));

    quip::DriverOptions().editorName = "my";  // a given name is only completed
    quip::NameEditorFile(quip::DriverOptions());
    EXPECT_EQ(quip::DriverOptions().editorName, In("my.exe"));
}

}  // namespace

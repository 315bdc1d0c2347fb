// Installation pieces that can be checked on their own: where the
// configuration area of an editor image is found (and every reason to
// refuse one), the recorded source path with its home directory and digit
// rule, and, in process, the question after a failed burn-in and a clock
// that cannot be read.
#include "compiler_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/options.h"
#include "scoped_environment.h"
#include "sideout/burn_in.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using quip::AreaFault;

namespace fs = std::filesystem;

// Length in bytes of the area that Area() builds. The expected offsets and base sizes in the
// search table are computed from it.
constexpr std::size_t kAreaSize = 3997;
// Offset inside the area of the four-byte base size, stored low byte first in bytes 58 to 61.
constexpr std::size_t kBaseSizeField = 58;

// A configuration area with the signature, version 0x3080, kind 5 and the
// given base size; the rest zeros.
Bytes Area(std::uint32_t baseSize = 0, unsigned version = 0x3080) {
    // Starting from zeros means a default call records a base size of 0, for which the search is
    // expected to report the length of the whole image.
    Bytes area(kAreaSize, 0);
    const Bytes signature = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};
    std::copy(signature.begin(), signature.end(), area.begin());
    // The version is stored low byte first: 0x3080 becomes 0x80 then 0x30, so the 0x3081 case
    // differs from a good area in this byte alone.
    area[7] = static_cast<std::uint8_t>(version & 0xFF);
    area[8] = static_cast<std::uint8_t>(version >> 8);
    area[9] = 5;
    // Shifts out one byte per step, lowest first. A base size of 4127 (0x101F) is written as 1F 10
    // 00 00.
    for (std::size_t i = 0; i < 4; ++i) area[kBaseSizeField + i] = static_cast<std::uint8_t>(baseSize >> (8 * i));
    return area;
}

// Joins the parts in the order given, so the offset of a part is the sum of the sizes before it.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Filler(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// The first `size` bytes of `bytes`.
Bytes Head(Bytes bytes, std::size_t size) {
    // The parameter is a copy, so the caller's bytes stay whole. A size above the current length
    // would pad with zeros instead of cutting.
    bytes.resize(size);
    return bytes;
}

// Must stay equal to the signature written inside Area(), since the cases plant it as a second
// occurrence of the same header.
const Bytes kSignature = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};

// ---------------------------------------------------------------------------
// Finding the area

TEST(ConfigAreaSearch, FindsTheAreaOrTellsWhyNoneCanBeUsed) {
    // One image with the expected outcome. The offset is not compared for NotFound, and the base
    // size is compared only for None, BadBaseSize and FoundTwice; the zeros in other rows are
    // fillers.
    struct Case {
        const char* what;
        Bytes image;
        AreaFault fault;
        std::size_t offset;
        std::size_t baseSize;
    };
    // An interface appended earlier opens with a copy of the area's header.
    const Bytes appended = Cat({kSignature, Filler(40, 7)});
    // Offset 500 lies past the base size field and well before the end at 3997, so the area stays
    // valid while holding a second signature that must not count as FoundTwice.
    Bytes areaWithSignatureInside = Area();
    std::copy(kSignature.begin(), kSignature.end(), areaWithSignatureInside.begin() + 500);
    // The sums sit right at the limits. With 100 bytes in front, the area ends at 4097, so a
    // recorded 4096 cuts it by one byte. A recorded 4008 against an image of 4007 bytes is one too
    // many. In the earlier-interface row the image has 4127 + 47 bytes, and the signature at 4127
    // is ignored because the recorded base ends there; with a recorded 0 the same kind of trailing
    // signature gives FoundTwice.
    const Case cases[] = {
        {"the area alone", Area(), AreaFault::None, 0, kAreaSize},
        {"bytes around the area", Cat({Filler(100, 1), Area(), Filler(30, 2)}), AreaFault::None, 100, 100 + kAreaSize + 30},
        {"an earlier interface behind the recorded base size",
         Cat({Filler(100, 1), Area(100 + kAreaSize + 30), Filler(30, 2), appended}), AreaFault::None, 100,
         100 + kAreaSize + 30},
        {"a signature inside the area itself", Cat({Filler(10, 1), areaWithSignatureInside}), AreaFault::None, 10,
         10 + kAreaSize},
        {"no signature", Filler(5000, 1), AreaFault::NotFound, 0, 0},
        {"an empty file", {}, AreaFault::NotFound, 0, 0},
        {"half a signature at the end", Cat({Filler(10, 1), Head(kSignature, 5)}),
         AreaFault::NotFound, 0, 0},
        {"an area cut off by the end of the file", Cat({Filler(100, 1), Head(Area(), kAreaSize - 1)}),
         AreaFault::CutOff, 100, 0},
        {"another version", Cat({Filler(100, 1), Area(0, 0x3081)}), AreaFault::WrongVersion, 100, 0},
        {"a base size beyond the end", Cat({Area(kAreaSize + 11), Filler(10, 1)}), AreaFault::BadBaseSize, 0,
         kAreaSize + 11},
        {"a base size that cuts the area", Cat({Filler(100, 1), Area(100 + kAreaSize - 1), Filler(10, 1)}),
         AreaFault::BadBaseSize, 100, 100 + kAreaSize - 1},
        {"a second signature after the area", Cat({Area(), Filler(10, 1), kSignature, Filler(10, 1)}),
         AreaFault::FoundTwice, 0, kAreaSize + 27},
        {"a second area", Cat({Filler(3, 1), Area(), Area()}), AreaFault::FoundTwice, 3, 3 + 2 * kAreaSize},
    };
    for (const Case& c : cases) {
        const quip::AreaLocation at = quip::LocateConfigArea(c.image);
        EXPECT_EQ(at.fault, c.fault) << c.what;
        // Without an area there is no position to compare.
        if (c.fault == AreaFault::NotFound) continue;
        EXPECT_EQ(at.offset, c.offset) << c.what;
        // For CutOff and WrongVersion only the fault and the offset are checked.
        if (c.fault == AreaFault::None || c.fault == AreaFault::BadBaseSize || c.fault == AreaFault::FoundTwice) {
            EXPECT_EQ(at.baseSize, c.baseSize) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// The recorded source path

TEST(RecordedSourcePath, HomeDirectoryBecomesATilde) {
    struct Case {
        std::string path;
        std::string home;
        std::string recorded;
    };
    const Case cases[] = {
        {"D:\\Home\\ui\\my.ui", "D:\\Home", "~\\ui\\my.ui"},
        {"D:\\HomeWork\\my.ui", "D:\\Home", "~Work\\my.ui"},  // a plain prefix
        {"d:\\HOME\\my.ui", "D:\\Home", "~\\my.ui"},           // without regard to case
        {"C:\\Home\\my.ui", "D:\\Home", "C:\\Home\\my.ui"},
        {"/home/me/ui/my.ui", "/home/me", "~/ui/my.ui"},
        {"/home/me", "/home/me", "~"},
        {"/home/m", "/home/me", "/home/m"},                    // a home longer than the path
        {"/home/me/my.ui", "", "/home/me/my.ui"},              // no home: nothing contracted
    };
    for (const Case& c : cases) {
        // The matched prefix is replaced by a single tilde and the rest is kept as it is,
        // separators included: removing the 8 characters of /home/me from /home/me/ui/my.ui leaves
        // /ui/my.ui behind the tilde.
        EXPECT_EQ(quip::ContractHomePath(c.path, c.home), c.recorded) << c.path << " with " << c.home;
    }
}

TEST(RecordedSourcePath, DirectoryBeginningWithADigitBecomesUiBesideIt) {
    // The rule looks at the first character of the directory that directly holds the file and
    // swaps that whole name for ui: 2025 is replaced, v2025 is not. A path without such a
    // directory stays unchanged.
    struct Case {
        std::string source;
        std::string home;
        bool rule;
        std::string recorded;
    };
    const Case cases[] = {
        {"/work/2025/my.ui", "", true, "/work/ui/my.ui"},
        {"/work/2025/my.ui", "", false, "/work/2025/my.ui"},
        {"/work/v2025/my.ui", "", true, "/work/v2025/my.ui"},
        {"/9/my.ui", "", true, "/ui/my.ui"},
        {"/home/me/7up/my.ui", "/home/me", true, "~/ui/my.ui"},  // after the home is contracted
        {"/my.ui", "", true, "/my.ui"},
        {"my.ui", "", true, "my.ui"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quip::RecordedSourcePath(c.source, c.home, c.rule), c.recorded) << c.source;
    }
}

TEST(RecordedSourcePath, HomeDirectoryFromTheProfileVariablesElseHome) {
    struct Case {
        // An absent value stands for a variable that is not set, which the table keeps apart from
        // one set to an empty string.
        std::optional<std::string> userProfile, homeDrive, homePath, home;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\Users\\me", "D:", "\\Other", "/home/me", "C:\\Users\\me"},
        {std::nullopt, "D:", "\\Other", "/home/me", "D:\\Other"},
        {"", "D:", "\\Other", "/home/me", "D:\\Other"},  // an empty profile counts as unset
        {std::nullopt, std::nullopt, "\\Other", "/home/me", "\\Other"},
        {std::nullopt, std::nullopt, std::nullopt, "/home/me", "/home/me"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // All four variables are set for each row, so the result does not depend on the
        // environment the tests are run in.
        quiptest::ScopedEnvironment env;
        env.Set("USERPROFILE", c.userProfile);
        env.Set("HOMEDRIVE", c.homeDrive);
        env.Set("HOMEPATH", c.homePath);
        env.Set("HOME", c.home);
        EXPECT_EQ(quip::HomeDirectory(), c.expected);
    }
}

// ---------------------------------------------------------------------------
// In process: the question after a failed burn-in, and the clock

class InstallTest : public quiptest::CompilerTest {
protected:
    // Options as the driver leaves them for `-b<editor> t.ui`, with prompts.
    void PrepareOptions(const std::string& editor) {
        // A reference, so the assignments change the driver's own options. A test that needs
        // another value must set it after this call.
        quip::Options& o = quip::DriverOptions();
        o.burnIn = true;
        o.noPrompt = false;
        o.sourceName = Dir() + "/t.ui";
        o.editorName = Dir() + "/" + editor;
        WriteFile("t.ui", "proc Main()\nend\n");
    }

    // A file that cannot be opened reads as empty, so a comparison with expected contents fails
    // rather than throws.
    Bytes ReadBytes(const std::string& name) const {
        std::ifstream in(Dir() + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteBytes(const std::string& name, const Bytes& bytes) const {
        // Building the string from a range keeps the zero bytes that fill most of an area.
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    std::set<std::string> Entries() const {
        // A set, because directory iteration has no defined order.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir())) names.insert(e.path().filename().string());
        return names;
    }
};

// Only the first character of the answer decides: a y in either case accepts, while a leading
// space, an empty line or the end of input declines.
TEST_F(InstallTest, QuestionAfterAFailedBurnIn) {
    struct Case {
        std::string answer;
        bool separate;
    };
    const Case cases[] = {{"y\n", true}, {"Yes please\n", true}, {"n\n", false}, {"\n", false}, {"", false},
                          {" y\n", false}};
    const Bytes body = {1, 2, 3};
    for (const Case& c : cases) {
        // The whole output is compared for each row, so text from the row before must be gone.
        ClearOutput();
        PrepareOptions("missing.exe");
        SetInput(c.answer);
        // The rows share one directory. A file left by an accepted answer would make the existence
        // check fail for the next declined one.
        fs::remove(Dir() + "/orvoui.dat");
        const bool installed = quip::InstallInterface(body);
        EXPECT_EQ(installed, c.separate) << c.answer;
        const std::string editor = Dir() + "/missing.exe";
        const std::string file = Dir() + "/orvoui.dat";
        // The question ends without a line break and the answer is not echoed, so the text of
        // either branch follows on the same line.
        std::string expected =
            "\n"
            "Burning configuration into file '" + editor + "'\n"
            "Warning 1305  (0,0)      Error opening file '" + editor + "'\n"
            "Unable to burn in interface - continuing...\n"
            "Create separate automatically-loaded interface file(s) instead? [Y/N] ";
        if (c.separate) {
            expected += "Creating separate user-interface file '" + file + "'\n"
                        "Installation successful! Separate interface file(s) created.\n";
        } else {
            expected += "Error   2228  (0,0)      Error burning in configuration in '" + editor + "'\n";
        }
        EXPECT_EQ(Output(), expected) << c.answer;
        EXPECT_EQ(fs::exists(file), c.separate) << c.answer;
        if (c.separate) {
            // The file is 329 bytes longer than the interface body: 332 bytes for the three used
            // here.
            EXPECT_EQ(ReadBytes("orvoui.dat").size(), 329u + body.size());
        }
        EXPECT_EQ(quip::g_diag.mode, quip::ReportMode::Normal) << "lenient mode ends with the burn-in";
    }
}

// Reports failure and leaves both output values untouched.
bool NoClock(std::uint16_t&, std::uint16_t&) { return false; }

TEST_F(InstallTest, ClockThatCannotBeReadLeavesTheEditorAlone) {
    // A usable editor image with its area at offset 20, so the clock is the only reason left for
    // the installation to fail.
    const Bytes editor = Cat({Filler(20, 1), Area(), Filler(20, 2)});
    WriteBytes("ed.exe", editor);
    PrepareOptions("ed.exe");
    // Has to follow PrepareOptions, which turns prompts on. Without prompts no question appears in
    // the output and the run goes straight to the error.
    quip::DriverOptions().noPrompt = true;
    quip::g_burnIn.hooks.currentTime = &NoClock;
    EXPECT_FALSE(quip::InstallInterface(Bytes{1, 2, 3}));
    EXPECT_EQ(Output(),
              "Warning 1300  (0,0)      Unknown error getting current time-of-day\n"
              "Unable to burn in interface - continuing...\n"
              "Error   2228  (0,0)      Error burning in configuration in '" + Dir() + "/ed.exe'\n");
    EXPECT_EQ(ReadBytes("ed.exe"), editor);
    // The exact listing shows that neither a separate interface file nor a temporary file is left
    // behind.
    EXPECT_EQ(Entries(), (std::set<std::string>{"ed.exe", "t.ui"}));
    EXPECT_EQ(quip::g_diag.exitLevel, 2);
}

}  // namespace

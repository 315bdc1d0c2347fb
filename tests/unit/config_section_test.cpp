// The config section's effect on the compiler's configuration area, seen
// in process: values out of range are stored all the same, and only an
// interface compilation is marked.
#include <gtest/gtest.h>

#include <cstdint>

#include "compiler_fixture.h"
#include "sideout/config_area.h"
#include "tables/config_area.h"

namespace {

class ConfigSectionTest : public quiptest::CompilerTest {
protected:
    std::uint16_t Cell(std::size_t cell) const {
        const std::size_t at = quip::tables::CellOffset(cell);
        return static_cast<std::uint16_t>(quip::g_config.bytes[at] | (quip::g_config.bytes[at + 1] << 8));
    }
};

// "Value out of range" is an error, but the value reaches its cell, cut to
// 16 bits after the check.
TEST_F(ConfigSectionTest, ValuesOutOfRangeAreStored) {
    WriteFile("t.ui", "config\n  TabWidth = 0\n  PrintCopies = 70000\n  Insert = 2\nendconfig\n");
    EXPECT_EQ(RunProgram({"-q", "-!", "t.ui"}), 2);
    EXPECT_TRUE(quip::g_config.interfaceCompilation);
    EXPECT_EQ(Cell(158), 0);
    EXPECT_EQ(Cell(130), 70000 & 0xFFFF);
    EXPECT_EQ(Cell(152), 2);
}

TEST_F(ConfigSectionTest, OrdinaryMacroIsNoInterface) {
    WriteFile("t.s", "proc Main()\nend\n");
    EXPECT_EQ(RunProgram({"-q", "-!", "t.s"}), 0);
    EXPECT_FALSE(quip::g_config.interfaceCompilation);
}

}  // namespace

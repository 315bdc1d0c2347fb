// The command-table rows that the rest of the compiler relies on by number,
// and name lookups of commands through the symbol module.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "compiler_fixture.h"
#include "symbols/symbols.h"
#include "tables/builtin_tables.h"

namespace {

using quip::tables::CallKind;
using quip::tables::CommandEntry;
using quip::tables::CommandTable;
namespace cmd = quip::tables::cmd;

// The row of exactly this name (variant rows included); fails the test when
// there is none.
const CommandEntry* RowNamed(std::string_view name) {
    for (const CommandEntry& row : CommandTable()) {
        if (row.name == name) return &row;
    }
    ADD_FAILURE() << "no row " << name;
    return nullptr;
}

// Commands whose opcode is fixed by the code that calls them: run-time set
// literals, key names, formatted lists and the numbered variable access.
TEST(CommandTableOpcodes, CommandsCalledByNumber) {
    struct Case {
        std::string_view name;
        std::int16_t named;  // the compiler's name for the opcode
        std::int16_t opcode;
        CallKind kind;
        std::uint32_t resultType;
    };
    const Case cases[] = {
        {"ChrSet", cmd::kChrSet, 854, CallKind::Ordinary, 0x28},
        {"KeyName", cmd::kKeyName, 833, CallKind::Ordinary, 0x28},
        {"Str", cmd::kStr, 780, CallKind::Ordinary, 0x28},
        {"Write", cmd::kWrite, 274, CallKind::FormattedList, 0},
        {"WriteLine", cmd::kWriteLine, 275, CallKind::FormattedList, 0},
        {"Format", cmd::kFormat, 0, CallKind::FormattedList, 0x28},
        {"QueryInt", cmd::kQueryInt, 768, CallKind::QueryInt, 0x12},
        {"QueryStr", cmd::kQueryStr, 769, CallKind::QueryStr, 0x28},
        {"SetInt", cmd::kSetInt, 770, CallKind::SetInt, 0x12},
        {"SetStr", cmd::kSetStr, 771, CallKind::SetStr, 0x28},
        {"ToggleInt", cmd::kToggleInt, 772, CallKind::ToggleInt, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(c.named, c.opcode);
        const CommandEntry* row = RowNamed(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->opcode, c.opcode);
        EXPECT_EQ(row->Kind(), c.kind);
        EXPECT_EQ(row->resultType, c.resultType);
    }
    // A set literal built at run time: the operand pushed as strval into a
    // 32-byte temporary; a key name of up to 255 characters.
    const CommandEntry* chrSet = RowNamed("ChrSet");
    ASSERT_NE(chrSet, nullptr);
    EXPECT_EQ(chrSet->resultLength, 32);
    ASSERT_EQ(chrSet->params.size(), 1u);
    EXPECT_EQ(chrSet->params[0], (quip::ParamPair{0x28, 5}));
    EXPECT_EQ(RowNamed("KeyName")->resultLength, 255);
    EXPECT_EQ((cmd::kFormatSteps), (std::array<std::int16_t, 4>{787, 788, 799, 800}));
}

// The other formatted lists emit a code of their own after the list; Set,
// Query, Toggle and Addr emit none.
TEST(CommandTableOpcodes, ListsAndVariableFormsWithoutFixedNumbers) {
    for (std::string_view name : {"Message", "Warn"}) {
        const CommandEntry* row = RowNamed(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Kind(), CallKind::FormattedList) << name;
        EXPECT_GT(row->opcode, 0) << name;
    }
    const struct {
        std::string_view name;
        CallKind kind;
    } noCode[] = {{"Query", CallKind::Query}, {"Toggle", CallKind::Toggle}, {"Set", CallKind::Set},
                  {"Addr", CallKind::Ordinary}};
    for (const auto& c : noCode) {
        const CommandEntry* row = RowNamed(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Kind(), c.kind) << c.name;
        EXPECT_EQ(row->opcode, -1) << c.name;
    }
}

TEST(CommandTable, ExactlySixUnsupportedCommandsWithTheirNotes) {
    const struct {
        std::string_view name;
        std::string_view note;
    } cases[] = {
        {"BuildPickBuffer", "See BuildPickBufferEx() command"},
        {"DecodeDTA", "See FFName() and related functions"},
        {"DecodePickBuffer", "See PBName() and related functions"},
        {"FindFirst", "See FindFirstFile() command"},
        {"FindNext", "See FindNextFile() command"},
        {"SetDTA", "See FindFirstFile() and related functions"},
    };
    for (const auto& c : cases) {
        const CommandEntry* row = RowNamed(c.name);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->note, nullptr) << c.name;
        EXPECT_EQ(std::string_view(row->note), c.note);
        EXPECT_EQ(row->opcode, 0) << c.name;
    }
    int withNote = 0;
    for (const CommandEntry& row : CommandTable()) withNote += row.note != nullptr ? 1 : 0;
    EXPECT_EQ(withNote, 6);
}

// Variables read or written through commands name those commands by opcode
// in their storage; no named command may answer to such a number.
TEST(CommandTable, NoCommandUsesAnEditorVariableAccessor) {
    constexpr std::uint8_t kSetter = 0x08;
    constexpr std::uint8_t kGetter = 0x10;
    std::set<std::uint32_t> accessors;
    for (const quip::tables::EditorVariable& v : quip::tables::EditorVariableTable()) {
        if ((v.access & kSetter) != 0) accessors.insert(v.storage);
        if ((v.access & kGetter) != 0) accessors.insert(v.storage + ((v.access & kSetter) != 0 ? 1 : 0));
    }
    ASSERT_EQ(accessors.size(), 40u);  // ten with setter and getter, twenty getters
    EXPECT_TRUE(accessors.count(316) == 1 && accessors.count(317) == 1 && accessors.count(307) == 1);
    for (const CommandEntry& row : CommandTable()) {
        if (row.opcode <= 0) continue;
        EXPECT_EQ(accessors.count(static_cast<std::uint32_t>(row.opcode)), 0u) << row.name;
    }
}

class CommandLookupTest : public quiptest::CompilerTest {};

// Lookup ignores case, finds the row a call compiles, and hides internal
// commands outside internal mode.
TEST_F(CommandLookupTest, NamesReachTheirRows) {
    OpenText("");
    const struct {
        std::string_view key;
        std::string_view name;  // empty: not found
        std::int16_t opcode;
    } cases[] = {
        {"chrset", "ChrSet", 854},   {"WRITELINE", "WriteLine", 275}, {"getdrive", "GetDrive", 260},
        {"keyname", "KeyName", 833}, {"Right", "Right", 2},           {"QueryInt", "", 0},
        {"Addline", "AddLine", 40},
    };
    for (const auto& c : cases) {
        const CommandEntry* row = quip::FindCommand(c.key);
        if (c.name.empty()) {
            EXPECT_EQ(row, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->opcode, c.opcode) << c.key;
    }
}

TEST_F(CommandLookupTest, InternalModeFindsTheNumberedVariableForms) {
    OpenText("", "t.si");
    const struct {
        std::string_view key;
        std::int16_t opcode;
    } cases[] = {{"queryint", 768}, {"QUERYSTR", 769}, {"SetInt", 770}, {"setstr", 771}, {"ToggleInt", 772}};
    for (const auto& c : cases) {
        const CommandEntry* row = quip::FindCommand(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_TRUE(row->hidden) << c.key;
        EXPECT_EQ(row->opcode, c.opcode) << c.key;
    }
}

}  // namespace

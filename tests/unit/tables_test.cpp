// The constant name tables: spot checks of their contents and of the
// per-letter indexes the name search relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash.h"
#include "tables/builtin_tables.h"
#include "tables/keywords.h"
#include "tables/named_constants.h"

namespace quip::tables {
namespace {

// Checks the built-in name tables against hand-written expectations and against plain searches
// that serve as a reference. The spot checks look a name up with RowOf, which compares through
// this case-blind helper, assert that a row came back, and then compare that row's fields. The
// index tests go the other way: they walk whole tables, derive probe names or length bits from the
// rows, and demand that the lookup functions and length masks agree. Characters pass through
// unsigned char because toupper is undefined for negative values other than EOF.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Row number of `name` in `rows` (first match, ignoring case), or -1.
template <class Row>
int RowOf(std::span<const Row> rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (EqualIgnoringCase(rows[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

TEST(NamedConstantTable, ValuesAndOrder) {
    const auto table = NamedConstantTable();
    // The exact count catches an added or dropped row. It has to stop the test on failure, because
    // front() and back() are undefined on an empty span.
    ASSERT_EQ(table.size(), 410u);
    EXPECT_EQ(table.front().name, "quiet");
    EXPECT_EQ(table.back().name, "usehomepath");

    const struct {
        std::string_view name;
        std::uint32_t value;
    } cases[] = {
        {"quiet", 1},          {"ateol", 0xffffffff},   {"beyondeol", 0xfffffffe},
        {"usehomepath", 0x8000}, {"25lines", 1},        {"fixedheight", 0x10},
        {"exclusive", 0x20000000}, {"sizeoffindinfo", 0xf3b}, {"mfcloseallbefore", 0x50000},
    };
    for (const auto& c : cases) {
        const int row = RowOf(table, c.name);
        // RowOf reports a missing name as -1, which the cast below would turn into a huge index,
        // so the test has to stop here.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(table[static_cast<std::size_t>(row)].value, c.value) << c.name;
    }
}

TEST(KeywordList, KindsAndAbsentDefined) {
    const auto keywords = KeywordList();
    ASSERT_EQ(keywords.size(), 66u);
    const struct {
        std::string_view name;
        TokenKind kind;
    } cases[] = {
        {"not", TokenKind::Not},         {"or", TokenKind::Or},
        {"by", TokenKind::By},           {"endconfig", TokenKind::EndConfig},
        {"protected", TokenKind::Protected},
    };
    for (const auto& c : cases) {
        const int row = RowOf(keywords, c.name);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(keywords[static_cast<std::size_t>(row)].kind, c.kind) << c.name;
    }
    // This name must stay out of the list: RowOf gives -1 after comparing it with all 66 rows.
    EXPECT_EQ(RowOf(keywords, "defined"), -1);
}

TEST(CommandTable, TellingRows) {
    const auto table = CommandTable();
    ASSERT_EQ(table.size(), kCommandCount);

    const struct {
        std::string_view name;
        std::uint32_t resultType;
        std::uint8_t resultLength;
        // Signed, since the row for Addr holds -1 here.
        std::int16_t opcode;
        // The stored byte, not the result of Kind(): AddLine has 1 here and counts as NoArguments
        // in the next test, while AddLine+ has 0 and counts as Ordinary.
        std::uint8_t kind;
        std::uint8_t optionalCount;
        std::vector<ParamPair> params;
    } cases[] = {
        {"AddLine", 0x11, 0, 40, 1, 0, {}},
        {"AddLine+", 0x11, 0, 331, 0, 1, {{0x28, 5}, {0x12, 4}}},
        {"Right", 0x11, 0, 2, 0x40, 0, {}},
        {"SubStr", 0x28, 255, 774, 0, 1, {{0x28, 5}, {0x12, 3}, {0x12, 3}}},
        {"Str", 0x28, 32, 780, 0, 1, {{0x12, 4}, {0x12, 3}}},
        {"Val", 0x12, 0, 778, 0, 1, {{0x28, 0x4020}, {0x12, 3}}},
        {"Ask", 0x11, 0, 1058, 0, 1, {{0x28, 8}, {0xC28, 16}, {0x12, 7}}},
        {"Hook", 0x12, 0, 351, 0, 0, {{0x12, 3}, {0x42, 3}}},
        {"HookDisplay", 0, 0, 821, 0, 0, std::vector<ParamPair>(4, ParamPair{0x42, 0x8003})},
        {"SetMenuBar", 0x12, 0, 895, 0, 0, {{0x5C12, 3}}},
        {"Addr", 0x12, 0, -1, 0, 0, {{0x800, 1}}},
        {"GetDrive", 0x24, 0, 260, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const int row = RowOf(table, c.name);
        ASSERT_GE(row, 0);
        const CommandEntry& e = table[static_cast<std::size_t>(row)];
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.resultType, c.resultType);
        EXPECT_EQ(e.resultLength, c.resultLength);
        EXPECT_EQ(e.opcode, c.opcode);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.optionalCount, c.optionalCount);
        // Copied into a vector so that one comparison covers the number and order of the
        // parameters as well as their contents; for AddLine both sides must be empty.
        EXPECT_EQ(std::vector<ParamPair>(e.params.begin(), e.params.end()), c.params);
        EXPECT_EQ(e.note, nullptr);
    }
}

TEST(CommandTable, VariantRowsHiddenNamesAndNotes) {
    const auto table = CommandTable();
    const struct {
        std::string_view name;
        std::string_view variant;
    } pairs[] = {{"AddLine", "AddLine+"}, {"isAutoLoaded", "isAutoLoaded2"}, {"Upper", "Upper+"}};
    // The plain form and its variant must be neighbours, plain form first. RowOf stops at AddLine
    // and not at AddLine+, because names of different length never match.
    for (const auto& p : pairs) {
        const int row = RowOf(table, p.name);
        ASSERT_GE(row, 0) << p.name;
        // Keeps row + 1 inside the table for the two checks of the variant below.
        ASSERT_LT(static_cast<std::size_t>(row) + 1, table.size());
        EXPECT_EQ(table[static_cast<std::size_t>(row)].Kind(), CallKind::NoArguments);
        EXPECT_EQ(table[static_cast<std::size_t>(row) + 1].name, p.variant);
        EXPECT_EQ(table[static_cast<std::size_t>(row) + 1].Kind(), CallKind::Ordinary);
    }

    const CommandEntry& execCmd = table[static_cast<std::size_t>(RowOf(table, "ExecCmd"))];
    EXPECT_TRUE(execCmd.hidden);
    EXPECT_FALSE(table[static_cast<std::size_t>(RowOf(table, "ExecMacro"))].hidden);
    EXPECT_TRUE(table[static_cast<std::size_t>(RowOf(table, "WordRight"))].IsRepeatable());
    EXPECT_EQ(table[static_cast<std::size_t>(RowOf(table, "WriteLine"))].Kind(),
              CallKind::FormattedList);
    EXPECT_EQ(table[static_cast<std::size_t>(RowOf(table, "ToggleInt"))].Kind(),
              CallKind::ToggleInt);

    const CommandEntry& findFirst = table[static_cast<std::size_t>(RowOf(table, "FindFirst"))];
    ASSERT_NE(findFirst.note, nullptr);
    EXPECT_STREQ(findFirst.note, "See FindFirstFile() command");
    EXPECT_EQ(findFirst.opcode, 0);
}

// The index by name answers as a search of the whole table without regard
// to case would: every name in its own, upper and lower case finds its row,
// and names one character longer, shorter or changed find the row of that
// name only when the table has one.
template <class Row, class Find>
void ExpectNameIndexFindsAsASearch(std::span<const Row> rows, Find find) {
    // The reference answer: the first row whose name matches, or null. Sizes are compared first
    // because this form of std::equal reads as many characters from the row's name as the probe
    // has.
    auto search = [&](std::string_view name) -> const Row* {
        for (const Row& row : rows) {
            if (row.name.size() == name.size() &&
                std::equal(name.begin(), name.end(), row.name.begin(), [](char a, char b) {
                    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                })) {
                return &row;
            }
        }
        return nullptr;
    };
    for (const Row& row : rows) {
        std::string name(row.name);
        std::string upper = name;
        std::string lower = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string changed = name;
        // Replaces the last character, so Beep becomes Beeq; a name ending in q gets z instead. A
        // final capital Q becomes q and still matches its own row, which does no harm because the
        // reference search decides what is expected. Names must not be empty, or back() is
        // undefined.
        changed.back() = changed.back() == 'q' ? 'z' : 'q';
        // Near misses may be real names: AddLine+ without its last character is AddLine, which has
        // a row of its own. That is why the expected result is searched for and not assumed to be
        // null.
        for (const std::string& probe : {name, upper, lower, name + "x", name.substr(0, name.size() - 1), changed}) {
            // Compares row addresses, so the lookup must return the same row of the same table,
            // and the earlier one if two names differ only in case. The hash is taken from the
            // probe as spelled, so ADDLINE and addline must both lead to the row of AddLine.
            ASSERT_EQ(find(probe, quip::NameHash(probe)), search(probe)) << probe;
        }
    }
}

TEST(NameIndex, FindsWhatASearchOfTheTableFinds) {
    ExpectNameIndexFindsAsASearch(CommandTable(), quip::tables::FindCommandRow);
    ExpectNameIndexFindsAsASearch(EditorVariableTable(), quip::tables::FindEditorVariableRow);
}

// The length masks have a bit for every row's name and none without one:
// a name the masks rule out is in no table.
template <class Row>
void ExpectLengthMasksMatchRows(std::span<const Row> rows, const LengthMasks& masks) {
    LengthMasks seen{};
    for (const Row& row : rows) {
        // The slot is the first letter counted from a, whatever its case, and the length picks the
        // bit: TabWidth adds the bit for length 8 to slot 19. Names must begin with a letter, or
        // the index falls outside a to z.
        seen[static_cast<std::size_t>(std::tolower(static_cast<unsigned char>(row.name[0])) - 'a')] |=
            LengthBit(row.name.size());
    }
    // Equality fails in both directions: on a missing bit, which would rule out a real name, and
    // on an extra bit that no row accounts for.
    EXPECT_EQ(seen, masks);
}

TEST(NameIndex, LengthMasksHoldEveryName) {
    ExpectLengthMasksMatchRows(CommandTable(), CommandLengthMasks());
    ExpectLengthMasksMatchRows(EditorVariableTable(), EditorVariableLengthMasks());
}

TEST(EditorVariableTable, SpotChecks) {
    const auto table = EditorVariableTable();
    ASSERT_EQ(table.size(), kEditorVariableCount);
    const struct {
        std::string_view name;
        bool hidden;
        std::uint8_t access;
        std::uint32_t type;
        // Some expected values are written as 3611 plus twice a number, so TabWidth is expected to
        // hold 3611 + 316 = 3927.
        std::uint32_t storage;
    } cases[] = {
        {"TabWidth", false, 0x00, 0x12, 3611 + 2 * 158},
        {"ScreenRows", false, 0x10, 0x12, 307},
        {"Marking", false, 0x18, 0x12, 316},
        {"PathToExe", true, 0x00, 0x28, 1701},
        {"HelpFile", false, 0x04, 0x28, 331},
        {"HelpTopicAttr", false, 0x00, 0x12, 3611 + 2 * 19},
        {"AltTextAttr", false, 0x03, 0x12, 0},
        {"StatusLineRow", false, 0x01, 0x12, 3611 + 2 * 187},
        {"Beep", false, 0x00, 0x11, 3611 + 2 * 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const int row = RowOf(table, c.name);
        ASSERT_GE(row, 0);
        const EditorVariable& v = table[static_cast<std::size_t>(row)];
        EXPECT_EQ(v.hidden, c.hidden);
        EXPECT_EQ(v.access, c.access);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.storage, c.storage);
    }

    const EditorVariable& mouse = table[static_cast<std::size_t>(RowOf(table, "LeftHandedMouse"))];
    ASSERT_NE(mouse.note, nullptr);
    EXPECT_STREQ(mouse.note, "Instead, use the Windows Control Panel to set this option");
    const EditorVariable& ansi = table[static_cast<std::size_t>(RowOf(table, "AnsiColor"))];
    ASSERT_NE(ansi.note, nullptr);
    EXPECT_STREQ(ansi.note, "");
    // A row without a note holds a null pointer, so code that shows notes has to test for null
    // first.
    EXPECT_EQ(table[static_cast<std::size_t>(RowOf(table, "TabWidth"))].note, nullptr);
}

}  // namespace
}  // namespace quip::tables

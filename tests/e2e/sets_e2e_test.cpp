// Set literals end to end: the members of chrset and tabset texts with their
// escapes, ranges and complement, the run-time ChrSet call for text known
// only at run time, and the messages of malformed set text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "call_bytes.h"
#include "harness.h"

namespace {

using calltest::Bytes;
using calltest::Cat;
using calltest::Line;
using calltest::Problems;
using e2e::Compile;
using e2e::Compiled;
using e2e::Hex;
using e2e::TempDir;
namespace op = quiptest::op;

constexpr std::size_t kSetBytes = 32;
constexpr int kChrSet = 854;

// The 32 bytes of a set with these members: member c is bit c mod 8 of
// byte c / 8.
Bytes SetBytes(const std::set<int>& members) {
    Bytes set(kSetBytes, 0);
    for (int c : members) set[static_cast<std::size_t>(c / 8)] |= static_cast<std::uint8_t>(1 << (c % 8));
    return set;
}

std::set<int> Range(int first, int last) {
    std::set<int> out;
    for (int c = first; c <= last; ++c) out.insert(c);
    return out;
}

std::set<int> Union(std::initializer_list<std::set<int>> parts) {
    std::set<int> out;
    for (const std::set<int>& p : parts) out.insert(p.begin(), p.end());
    return out;
}

std::set<int> AllBut(const std::set<int>& removed) {
    std::set<int> out;
    for (int c = 0; c < 256; ++c) {
        if (removed.count(c) == 0) out.insert(c);
    }
    return out;
}

// `string w[32] = literal` at the top level: the global's storage is the
// length (32) and the set's bytes.
Bytes GlobalSet(const TempDir& dir, std::string_view literal, Compiled& compiled) {
    compiled = Compile(dir, "string w[32] = " + std::string(literal) + "\n");
    if (compiled.code.size() != kSetBytes + 2) return {};
    EXPECT_EQ(compiled.code[0], kSetBytes);
    EXPECT_EQ(compiled.code[1], 0);
    return Bytes(compiled.code.begin() + 2, compiled.code.end());
}

TEST(SetLiterals, MembersOfCharacterAndTabSets) {
    TempDir dir;
    const struct {
        std::string_view literal;
        std::set<int> members;
    } cases[] = {
        {"chrset('a-zA-Z_')", Union({Range('a', 'z'), Range('A', 'Z'), {'_'}})},
        {"chrset('~0-9')", AllBut(Range('0', '9'))},
        {"chrset('')", {}},
        {"chrset('~')", Range(0, 255)},
        {"chrset('\\t ')", {9, ' '}},
        {"chrset('\\d065\\x42\\o103')", {65, 66, 67}},
        {"chrset('\\X4a\\D 75')", {0x4A, 75}},  // letters ignore case; a blank counts as a digit's place
        {"chrset('\\a\\b\\n\\v\\f\\r')", {7, 8, 10, 11, 12, 13}},
        {"chrset('\\\\\\-\\~\\q')", {'\\', '-', '~', 'q'}},
        {"chrset('a-')", {'a', '-'}},
        {"chrset('-a')", {'-', 'a'}},
        {"chrset('\\x00-\\x1F')", Range(0, 31)},
        {"chrset('~\\d000-\\d127')", Range(128, 255)},
        {"chrset('a' + 'b-c')", {'a', 'b', 'c'}},
        {"tabset('5 9 13')", {5, 9, 13}},
        {"tabset(' 1  255 ')", {1, 255}},
        {"tabset('')", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.literal));
        Compiled compiled;
        Bytes set = GlobalSet(dir, c.literal, compiled);
        EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
        EXPECT_EQ(Hex(set), Hex(SetBytes(c.members)));
    }
}

// Set text is read whole, however long the literal.
TEST(SetLiterals, LongTextIsReadWhole) {
    TempDir dir;
    Compiled compiled;
    Bytes set = GlobalSet(dir, "chrset('" + std::string(400, 'a') + "z')", compiled);
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
    EXPECT_EQ(Hex(set), Hex(SetBytes({'a', 'z'})));
}

// Inside a procedure the set is an inline string of 32 bytes; text known
// only at run time is turned into a set by the editor's ChrSet command,
// in a temporary of 32.
TEST(SetLiterals, InCodeAndAtRunTime) {
    TempDir dir;
    const std::string globals = "string w[32], s[10]\n";
    Compiled constant = Compile(dir, globals + "proc Main()\n  w = chrset('ab')\nend\n");
    Bytes inlineSet = {op::InlineString, 32, 0};
    Bytes members = SetBytes({'a', 'b'});
    inlineSet.insert(inlineSet.end(), members.begin(), members.end());
    const Bytes storeW = {op::StrCopy, 32};
    const Bytes pushW = calltest::WithWord(op::AddrGlobal, 0);
    EXPECT_EQ(Hex(constant.code),
              Hex(Cat({Bytes(46, 0), calltest::ProcedureCode(0, Cat({pushW, {op::Push}, inlineSet, storeW}))})));
    Compiled runtime = Compile(dir, globals + "proc Main()\n  w = chrset(s)\nend\n");
    EXPECT_EQ(runtime.exitCode, 0) << runtime.output;
    const Bytes body = Cat({pushW, {op::Push}, calltest::WithWord(op::AddrGlobal, 34), {op::Push},
                            calltest::Temporary(-34), {op::Exchange, op::PushStrVal}, calltest::Command(kChrSet),
                            storeW});
    EXPECT_EQ(Hex(runtime.code), Hex(Cat({Bytes(46, 0), calltest::ProcedureCode(34, body)})));
}

// Malformed set text: the message at the text's position, no file.
TEST(SetLiterals, MalformedTextIsReported) {
    TempDir dir;
    constexpr int kTextColumn = 23;  // `string w[32] = chrset(` is 22 characters
    const struct {
        std::string_view literal;
        std::string_view text;
    } cases[] = {
        {"chrset('\\x4')", "Invalid Character Set"},
        {"chrset('z-a')", "Invalid Character Set"},
        {"chrset('\\d65')", "Invalid Character Set"},
        {"chrset('\\d999')", "Invalid Character Set"},
        {"chrset('ab\\')", "Invalid Character Set"},
        {"tabset('0')", "Invalid Tab Set"},
        {"tabset('256')", "Invalid Tab Set"},
        {"tabset('5,9')", "Invalid Tab Set"},
        {"tabset('x')", "Invalid Tab Set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.literal));
        Compiled compiled;
        GlobalSet(dir, c.literal, compiled);
        EXPECT_EQ(compiled.exitCode, 2) << compiled.output;
        EXPECT_EQ(Problems(compiled.output), (std::vector<std::string>{Line(206, 1, kTextColumn, c.text)}));
        EXPECT_FALSE(dir.Exists("t.mac"));
    }
    // A tab set needs constant text.
    Compiled tabs = Compile(dir, "string w[32], s[10]\nproc Main()\n  w = tabset(s)\nend\n");
    EXPECT_EQ(Problems(tabs.output), (std::vector<std::string>{Line(212, 3, 14, "constant string required")}));
    EXPECT_EQ(tabs.exitCode, 2);
}

}  // namespace

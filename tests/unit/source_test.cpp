// The character stream over the main source and its include files: block
// reading, line ends and positions, include nesting, file numbers and
// internal mode.
#include "compiler_fixture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "source/files.h"
#include "source/lexer.h"
#include "source/source.h"

namespace {

using quip::g_source;
using quip::kEndOfFileChar;
using quip::TokenKind;
using quiptest::RunEnded;

class SourceTest : public quiptest::CompilerTest {
protected:
    // The characters from the current one up to the end-of-file marker.
    static std::string ReadToEnd() {
        std::string text;
        while (g_source.current.currentChar != kEndOfFileChar) {
            text.push_back(static_cast<char>(g_source.current.currentChar));
            quip::ReadChar();
        }
        return text;
    }

    // Opens a file of the scratch directory as an include file.
    std::string Include(std::string_view name, std::string_view content) {
        std::string path = WriteFile(name, content);
        quip::OpenSource(quip::SourcePos{}, path);
        return path;
    }

    // For each offset below `offsets`: one line of `offset` q's, then the
    // blanks and the word `piece(i)` gives for i = 0, 1, ... until the line
    // passes 9000 characters (over three 4095-byte blocks), read as tokens;
    // each word must come whole and at its own column.
    template <typename Piece>
    void CheckWordColumnsAcrossBlocks(std::size_t offsets, Piece piece) {
        for (std::size_t offset = 0; offset < offsets; ++offset) {
            Restart();
            std::string line(offset, 'q');
            std::vector<std::size_t> columns;
            std::vector<std::string> words;
            for (std::size_t i = 0; line.size() < 9000; ++i) {
                const auto [blanks, word] = piece(i);
                line += blanks;
                columns.push_back(line.size() + 1);
                line += word;
                words.push_back(word);
            }
            OpenText(line);
            auto t = Tokens();
            const std::size_t first = offset > 0 ? 1 : 0;  // the leading q's
            ASSERT_EQ(t.size(), first + columns.size() + 1) << offset;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                ASSERT_EQ(t[first + i].pos.column, static_cast<int>(columns[i])) << offset << " " << i;
                ASSERT_EQ(t[first + i].text, words[i]) << offset << " " << i;
            }
        }
    }
};

TEST_F(SourceTest, LastLineWithoutLineEnd) {
    OpenText("a\nbc");
    auto t = Tokens();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].kind, TokenKind::Identifier);
    EXPECT_EQ(t[1].text, "bc");
    EXPECT_EQ(t[1].pos.line, 2);
    EXPECT_EQ(t[1].pos.column, 1);
    EXPECT_EQ(t[2].kind, TokenKind::EndOfFile);
}

TEST_F(SourceTest, EveryByteIsReadOnceWhateverTheFileSize) {
    // Sizes around the 4095-byte blocks, exact multiples among them.
    for (std::size_t size : {1u, 4094u, 4095u, 4096u, 8190u, 8191u, 12285u}) {
        std::string content;
        for (std::size_t i = 0; i < size; ++i) {
            content.push_back(i % 61 == 60 ? '\n' : static_cast<char>('!' + i % 90));
        }
        quip::OpenSource(quip::SourcePos{}, WriteFile("t.s", content));
        EXPECT_EQ(ReadToEnd(), content) << size;
        EXPECT_TRUE(g_source.current.atEnd) << size;
    }
}

TEST_F(SourceTest, LineEndsAndColumns) {
    // CR LF, LF and CR are one line end each; LF CR is two.
    OpenText("a\r\nb\nc\rd\n\re  f");
    auto t = Tokens();
    struct Expected {
        const char* text;
        int line;
        int column;
    };
    const Expected expected[] = {{"a", 1, 1}, {"b", 2, 1}, {"c", 3, 1}, {"d", 4, 1}, {"e", 6, 1}, {"f", 6, 4}};
    ASSERT_EQ(t.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(t[i].text, expected[i].text);
        EXPECT_EQ(t[i].pos.line, expected[i].line) << expected[i].text;
        EXPECT_EQ(t[i].pos.column, expected[i].column) << expected[i].text;
    }
}

TEST_F(SourceTest, LineEndsAroundTheBlockEndCountOnce) {
    // The line end's bytes stand before, across and after the end of the
    // first 4095-byte block; the token after it starts line 2 either way.
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        for (std::size_t before = 4091; before <= 4097; ++before) {
            Restart();
            OpenText("a" + std::string(before - 1, ' ') + std::string(end) + "b  c");
            auto t = Tokens();
            ASSERT_EQ(t.size(), 4u) << before;
            EXPECT_EQ(t[1].text, "b") << before;
            EXPECT_EQ(t[1].pos.line, 2) << before;
            EXPECT_EQ(t[1].pos.column, 1) << before;
            EXPECT_EQ(t[2].pos.line, 2) << before;
            EXPECT_EQ(t[2].pos.column, 4) << before;
        }
    }
}

TEST_F(SourceTest, CommentsAndStringsAcrossBlockEnds) {
    // A line comment, two strings and a block comment over two lines, each
    // holding a NUL byte and the other quote or a star, stand so that the
    // end of the first 4095-byte block falls before, inside and after each
    // of them for some offset; each comes whole, and the words after the
    // comments start at their own lines and columns.
    const std::string nul(1, '\0');
    const std::string single = "x\"y" + nul + "z";
    const std::string twice = "p'q" + nul + "r";
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        const std::string line = "// a*b" + nul + "\t*/ c" + std::string(end);
        const std::string strings = "'" + single + "' \"" + twice + "\" ";
        const std::string block = "/* x*y" + nul + "\t**" + std::string(end) + "z */";
        for (std::size_t before = 4040; before <= 4097; ++before) {
            Restart();
            OpenText("a" + std::string(before - 1, ' ') + line + "b " + strings + block + " c");
            auto t = Tokens();
            ASSERT_EQ(t.size(), 6u) << before;
            EXPECT_EQ(t[1].text, "b") << before;
            EXPECT_EQ(t[1].pos.line, 2) << before;
            EXPECT_EQ(t[1].pos.column, 1) << before;
            EXPECT_EQ(t[2].text, single) << before;
            EXPECT_EQ(t[3].text, twice) << before;
            EXPECT_EQ(t[3].pos.column, 11) << before;
            EXPECT_EQ(t[4].text, "c") << before;
            EXPECT_EQ(t[4].pos.line, 3) << before;
            EXPECT_EQ(t[4].pos.column, 6) << before;
        }
    }
}

TEST_F(SourceTest, BlanksBetweenTokensKeepTheColumnsAcrossBlocks) {
    // Words of one to three letters after one blank, two blanks or a tab:
    // every block end falls after a word, after a blank and inside a run of
    // blanks for some offset.
    CheckWordColumnsAcrossBlocks(4, [](std::size_t i) {
        return std::pair<std::string, std::string>{i % 7 == 3 ? "  " : i % 11 == 5 ? "\t" : " ",
                                                   std::string(1 + i % 3, static_cast<char>('a' + i % 26))};
    });
}

TEST_F(SourceTest, LongRunsOfBlanksKeepTheColumnsAcrossBlocks) {
    // Runs of 2 to 20 blanks, spaces for the most part with a tab or a form
    // feed inside some of them: runs shorter and longer than eight, with the
    // other blank before, at and after the eighth place, and block ends
    // inside runs for some offsets.
    CheckWordColumnsAcrossBlocks(9, [](std::size_t i) {
        std::string run(2 + i % 19, ' ');
        if (i % 4 == 1) run[(i / 4) % run.size()] = i % 8 == 1 ? '\t' : '\f';
        return std::pair<std::string, std::string>{run, std::string(1, static_cast<char>('a' + i % 26))};
    });
}

TEST_F(SourceTest, NumbersKeepTheirValuesAcrossBlocks) {
    // Decimal numbers of one to five digits, a hexadecimal one now and then,
    // on one line that runs over three 4095-byte blocks: every block end
    // falls inside a number for some offset. A number of 40 digits near the
    // end keeps its first 33, wrapping at 32 bits.
    std::string longNumber;
    for (int i = 0; i < 40; ++i) longNumber += static_cast<char>('0' + (i + 1) % 10);
    std::uint32_t longValue = 0;
    for (std::size_t i = 0; i < 33; ++i) longValue = longValue * 10 + static_cast<std::uint32_t>(longNumber[i] - '0');
    for (std::size_t offset = 0; offset < 5; ++offset) {
        Restart();
        std::string line(offset, 'q');
        std::vector<std::int32_t> values;
        for (std::size_t i = 0; line.size() < 9000; ++i) {
            line += ' ';
            if (i % 9 == 4) {
                line += "0x1F";
                values.push_back(31);
            } else {
                const auto n = static_cast<std::int32_t>((i * 7919) % 100000);
                line += std::to_string(n);
                values.push_back(n);
            }
        }
        line += " " + longNumber + " 7";
        values.push_back(static_cast<std::int32_t>(longValue));
        values.push_back(7);
        OpenText(line);
        auto t = Tokens();
        const std::size_t first = offset > 0 ? 1 : 0;  // the leading q's
        ASSERT_EQ(t.size(), first + values.size() + 1) << offset;
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(t[first + i].kind, TokenKind::Number) << offset << " " << i;
            ASSERT_EQ(t[first + i].value, values[i]) << offset << " " << i;
        }
    }
}

TEST_F(SourceTest, IncludedTextIsInsertedAtTheCharacter) {
    OpenText("p q\nr");
    quip::GetNextToken();  // p; the blank after it is the current character
    std::string path = Include("inc.s", "i1\ni2");
    auto t = Tokens();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].text, "i1");
    EXPECT_EQ(t[0].pos.file, 1);
    EXPECT_EQ(t[0].pos.line, 1);
    EXPECT_EQ(t[0].pos.column, 1);
    EXPECT_EQ(t[1].text, "i2");
    EXPECT_EQ(t[1].pos.file, 1);
    EXPECT_EQ(t[1].pos.line, 2);
    EXPECT_EQ(t[2].text, "q");  // back in the including file, on its line
    EXPECT_EQ(t[2].pos.file, 0);
    EXPECT_EQ(t[2].pos.line, 1);
    EXPECT_EQ(t[3].text, "r");
    EXPECT_EQ(t[3].pos.file, 0);
    EXPECT_EQ(t[3].pos.line, 2);
    EXPECT_EQ(t[4].kind, TokenKind::EndOfFile);
    EXPECT_EQ(quip::SourceName(1), path);
}

TEST_F(SourceTest, CharacterStreamAcrossNestedIncludes) {
    OpenText("ab");
    Include("one.s", "1");
    Include("two.s", "23");
    // Each level goes on with the character that was current when it opened
    // the next one.
    EXPECT_EQ(ReadToEnd(), "231ab");
    EXPECT_EQ(quip::g_files.openCount, 0);
}

TEST_F(SourceTest, EndOfAnIncludeRightAfterALineEndKeepsTheLine) {
    OpenText("x\ny z");
    quip::GetNextToken();  // x; the line end is current
    Include("inc.s", "i\n");
    auto t = Tokens();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].text, "i");
    EXPECT_EQ(t[1].text, "y");
    EXPECT_EQ(t[1].pos.line, 2);
    EXPECT_EQ(t[2].text, "z");
    EXPECT_EQ(t[2].pos.line, 2);
}

TEST_F(SourceTest, SameFileTwiceGetsTwoNumbers) {
    OpenText("ab");
    std::string path = Include("inc.s", "x");
    EXPECT_EQ(g_source.current.fileIndex, 1);
    quip::ReadChar();  // back in the main source
    EXPECT_EQ(g_source.current.fileIndex, 0);
    Include("inc.s", "x");
    EXPECT_EQ(g_source.current.fileIndex, 2);
    EXPECT_EQ(quip::SourceName(0), Dir() + "/t.s");
    EXPECT_EQ(quip::SourceName(1), path);
    EXPECT_EQ(quip::SourceName(2), path);
}

TEST_F(SourceTest, InternalModeFollowsTheFileExtension) {
    EXPECT_TRUE(g_source.internalMode);  // on at program start
    OpenText("ab");
    EXPECT_FALSE(g_source.internalMode);
    Include("inc.SI", "x");
    EXPECT_TRUE(g_source.internalMode);
    Include("plain.s", "y");
    EXPECT_FALSE(g_source.internalMode);
    quip::ReadChar();  // back in inc.SI
    EXPECT_EQ(g_source.current.fileIndex, 1);
    EXPECT_TRUE(g_source.internalMode);
    quip::ReadChar();  // back in the main source
    EXPECT_EQ(g_source.current.fileIndex, 0);
    EXPECT_FALSE(g_source.internalMode);
}

TEST_F(SourceTest, InternalModeOfAnInternalMainSourceIsRestored) {
    OpenText("ab", "main.si");
    EXPECT_TRUE(g_source.internalMode);
    Include("plain.s", "x");
    EXPECT_FALSE(g_source.internalMode);
    quip::ReadChar();
    EXPECT_EQ(g_source.current.fileIndex, 0);
    EXPECT_TRUE(g_source.internalMode);
}

TEST_F(SourceTest, ForcedInternalModeStaysOn) {
    g_source.internalForced = true;
    OpenText("ab");
    EXPECT_TRUE(g_source.internalMode);
    Include("plain.s", "x");
    EXPECT_TRUE(g_source.internalMode);
    quip::ReadChar();
    EXPECT_TRUE(g_source.internalMode);
}

TEST_F(SourceTest, NinthNestedIncludeIsTooManyFiles) {
    OpenText("ab");
    std::string path = WriteFile("inc.s", "x");
    for (int level = 1; level <= 8; ++level) {
        ASSERT_NE(quip::OpenSource(quip::SourcePos{}, path), quip::kNoFile) << level;
    }
    ClearOutput();
    try {
        quip::OpenSource(quip::SourcePos{}, path);
        FAIL() << "the ninth include was opened";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitCode, 2);
    }
    EXPECT_EQ(Output(), "Error   2317  (0,0)      Too many files open\n");
}

TEST_F(SourceTest, ReadingPastTheEndOfTheMainSourceIsFatal) {
    OpenText("a");
    quip::ReadChar();
    ASSERT_EQ(g_source.current.currentChar, kEndOfFileChar);
    try {
        quip::ReadChar();
        FAIL() << "reading past the end returned";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitCode, 2);
    }
    EXPECT_NE(Output().find("Error   2347 "), std::string::npos) << Output();
    EXPECT_NE(Output().find("#include error\n"), std::string::npos) << Output();
}

}  // namespace

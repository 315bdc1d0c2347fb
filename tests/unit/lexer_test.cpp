// Tokens, their kinds, values and positions.
#include "compiler_fixture.h"

#include "diagnostic_line.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "source/identifiers.h"
#include "source/lexer.h"
#include "source/source.h"
#include "symbols/symbols.h"

namespace {

using quip::g_lexer;
using quip::GetNextToken;
using quip::TokenKind;

// The line end is added here because the tests compare the result with the whole captured output,
// so a second report or stray text makes them fail.
std::string DiagnosticLine(int code, int line, int column, std::string_view text) {
    return quiptest::DiagnosticLine(code, line, column, text) + "\n";
}

// The base fixture supplies OpenText, Tokens, Output and ExpectFatal. The lexer itself is the
// global g_lexer, so the tests read the current token from there after each GetNextToken.
class LexerTest : public quiptest::CompilerTest {};

TEST_F(LexerTest, OperatorsAndKeyNameStart) {
    OpenText("a<=b\n<F1>\nx == y 1..5 a<>b");
    auto t = Tokens();
    // Guards the indexing below. The whole text gives 16 tokens with the end of file, since Tokens
    // does not call ReadKeyToken and F1 and ">" arrive as ordinary tokens.
    ASSERT_GE(t.size(), 12u);
    EXPECT_EQ(t[0].kind, TokenKind::Identifier);
    EXPECT_EQ(t[1].kind, TokenKind::LessEqual);
    EXPECT_EQ(t[2].kind, TokenKind::Identifier);
    EXPECT_EQ(t[3].kind, TokenKind::KeyNameToken);  // "<" first on its line
    EXPECT_EQ(t[3].pos.line, 2);
    EXPECT_EQ(t[3].pos.column, 1);
}

// ---------------------------------------------------------------------------
// Token sequences

struct Tok {
    // Compared together with the text, because kinds alone would not show that keywords keep the
    // spelling of the source, such as "MOD".
    TokenKind kind;
    std::string text;
};

struct SequenceCase {
    // Becomes part of the test's name, so it must be unique in its table and consist of letters
    // and digits.
    const char* name;
    std::string source;
    std::vector<Tok> tokens;  // up to, not including, the end of file
};

// gtest finds this overload by argument lookup, so it has to live in the namespace of the type.
// Without it a failing case would be shown as a dump of its bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one LexerTest already has.
class TokenSequenceTest : public LexerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(TokenSequenceTest, KindsAndTexts) {
    const SequenceCase& c = GetParam();
    OpenText(c.source);
    auto t = Tokens();
    // The one extra token is the end of file. A wrong count stops the test here, before the loop
    // could index past the tokens.
    ASSERT_EQ(t.size(), c.tokens.size() + 1) << c.source;
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        EXPECT_EQ(t[i].kind, c.tokens[i].kind) << "token " << i;
        EXPECT_EQ(t[i].text, c.tokens[i].text) << "token " << i;
    }
    EXPECT_EQ(t.back().kind, TokenKind::EndOfFile);
    EXPECT_EQ(Output(), "");
}

using K = TokenKind;

INSTANTIATE_TEST_SUITE_P(
    Lexer, TokenSequenceTest,
    ::testing::Values(
        SequenceCase{"LessEqual", "a<=b", {{K::Identifier, "a"}, {K::LessEqual, "<="}, {K::Identifier, "b"}}},
        SequenceCase{"EqualEqual", "x == y", {{K::Identifier, "x"}, {K::EqualEqual, "=="}, {K::Identifier, "y"}}},
        SequenceCase{"DotDot", "1..5", {{K::Number, "1"}, {K::DotDot, ".."}, {K::Number, "5"}}},
        SequenceCase{"NotEqual", "a<>b", {{K::Identifier, "a"}, {K::NotEqual, "<>"}, {K::Identifier, "b"}}},
        SequenceCase{"Greater", "a>=b>c",
                     {{K::Identifier, "a"}, {K::GreaterEqual, ">="}, {K::Identifier, "b"}, {K::Greater, ">"},
                      {K::Identifier, "c"}}},
        SequenceCase{"LessEqualTakesOneCharacter", "a<=>b",
                     {{K::Identifier, "a"}, {K::LessEqual, "<="}, {K::Greater, ">"}, {K::Identifier, "b"}}},
        SequenceCase{"SlashIsDivision", "a/b", {{K::Identifier, "a"}, {K::Slash, "/"}, {K::Identifier, "b"}}},
        SequenceCase{"LineComment", "a // x y\nb", {{K::Identifier, "a"}, {K::Identifier, "b"}}},
        SequenceCase{"CommentsDoNotNest", "/* a /* b */ c", {{K::Identifier, "c"}}},
        SequenceCase{"CommentStarIsNotItsEnd", "/*/ a */ b", {{K::Identifier, "b"}}},
        SequenceCase{"SingleCharacters", "& ^ , # $ : [ ( - + ] ) ; ~ | * . =",
                     {{K::Ampersand, "&"}, {K::Caret, "^"}, {K::Comma, ","}, {K::Hash, "#"}, {K::Dollar, "$"},
                      {K::Colon, ":"}, {K::OpenBracket, "["}, {K::OpenParen, "("}, {K::Minus, "-"}, {K::Plus, "+"},
                      {K::CloseBracket, "]"}, {K::CloseParen, ")"}, {K::Semicolon, ";"}, {K::Tilde, "~"},
                      {K::Bar, "|"}, {K::Star, "*"}, {K::Dot, "."}, {K::Equals, "="}}},
        SequenceCase{"HexSuffixNeedsLeadingDigit", "FFh", {{K::Identifier, "FFh"}}},
        SequenceCase{"OperatorKeywords", "not MOD Shr shl IN and Or",
                     {{K::Not, "not"}, {K::Mod, "MOD"}, {K::Shr, "Shr"}, {K::Shl, "shl"}, {K::In, "IN"},
                      {K::And, "and"}, {K::Or, "Or"}}},
        SequenceCase{"Keywords", "by proc endconfig PROTECTED KeyName",
                     {{K::By, "by"}, {K::Proc, "proc"}, {K::EndConfig, "endconfig"}, {K::Protected, "PROTECTED"},
                      {K::KeyName, "KeyName"}}},
        SequenceCase{"DefinedIsAnIdentifier", "defined", {{K::Identifier, "defined"}}},
        SequenceCase{"LessInsideALine", "x <F1>",
                     {{K::Identifier, "x"}, {K::Less, "<"}, {K::Identifier, "F1"}, {K::Greater, ">"}}},
        SequenceCase{"LessFirstAfterBlanks", "a\n  <b", {{K::Identifier, "a"}, {K::KeyNameToken, "<"}, {K::Identifier, "b"}}},
        SequenceCase{"Blanks", "a\tb\fc\x1A" "d", {{K::Identifier, "a"}, {K::Identifier, "b"}, {K::Identifier, "c"},
                                                    {K::Identifier, "d"}}},
        SequenceCase{"Strings", "'say \"hi\"' \"it's\" \"\" '' x",
                     {{K::StringLiteral, "say \"hi\""}, {K::StringLiteral, "it's"}, {K::StringLiteral, ""},
                      {K::StringLiteral, ""}, {K::Identifier, "x"}}},
        SequenceCase{"StringKeepsBlanksAndComments", "\" a // b /* \"", {{K::StringLiteral, " a // b /* "}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& p) { return std::string(p.param.name); });

TEST_F(LexerTest, StringLengthCountsItsCharacters) {
    OpenText("'say \"hi\"' \"\"");
    GetNextToken();
    // The enclosing quotes are not counted, the inner ones are: say "hi" has 8 characters.
    EXPECT_EQ(g_lexer.token.length, 8);
    GetNextToken();
    // An empty string has length 0, as numbers do, so the kind is what tells that a literal was
    // read.
    EXPECT_EQ(g_lexer.token.kind, TokenKind::StringLiteral);
    EXPECT_EQ(g_lexer.token.length, 0);
}

TEST_F(LexerTest, IdentifierKeepsItsFirst64Characters) {
    // 60 + 4 characters make exactly 64, and the distinct ending shows which part is kept.
    const std::string first64 = std::string(60, 'a') + "bcde";
    OpenText(first64 + "fghijk z");
    GetNextToken();
    EXPECT_EQ(g_lexer.token.kind, TokenKind::Identifier);
    EXPECT_EQ(g_lexer.token.text, first64);
    EXPECT_EQ(g_lexer.token.length, 64);
    // The surplus "fghijk" is consumed with the identifier; it must not come back as a token of
    // its own.
    GetNextToken();
    EXPECT_EQ(g_lexer.token.text, "z");
}

TEST_F(LexerTest, DefinedIsAKeywordOnlyWhileSwitchedOn) {
    OpenText("defined defined");
    // The switch acts when a word is read. The same word gives two kinds here because the second
    // one is not classified before the switch goes off again.
    quip::SetDefinedKeyword(true);
    EXPECT_EQ(GetNextToken(), TokenKind::Defined);
    quip::SetDefinedKeyword(false);
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
}

// ---------------------------------------------------------------------------
// Numbers

struct NumberCase {
    // Shared by the valid and the invalid number tests; the text is one number without blanks
    // around it.
    const char* text;
    // The signed 32-bit result. For an invalid number it is the value of the digits accepted
    // before the fault.
    std::int32_t value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class NumberTest : public LexerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, Value) {
    // The trailing z proves that the number took all of its characters: a suffix left behind would
    // arrive as the next token instead.
    OpenText(std::string(GetParam().text) + " z");
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, GetParam().value);
    // Length belongs to tokens with text. It is 0 for a number, however many digits were read.
    EXPECT_EQ(g_lexer.token.length, 0);
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(Output(), "");
}

// All radix forms of 31 agree: 0x1F and 1Fh are 1 * 16 + 15, and 11111b is 16 + 8 + 4 + 2 + 1.
// Prefix and suffix letters ignore case. 4294967295 is 2^32 - 1, whose 32 bits read as signed are
// -1. The hexadecimal form of it starts with an extra 0, because a word that begins with F would
// be an identifier.
INSTANTIATE_TEST_SUITE_P(Lexer, NumberTest,
                         ::testing::Values(NumberCase{"0x1F", 31}, NumberCase{"0X1f", 31}, NumberCase{"1Fh", 31},
                                           NumberCase{"1fH", 31}, NumberCase{"11111b", 31},
                                           NumberCase{"11111B", 31}, NumberCase{"31", 31}, NumberCase{"0", 0},
                                           NumberCase{"0x7FFFFFFF", 2147483647},
                                           NumberCase{"4294967295", -1},  // 32 bits, no overflow check
                                           NumberCase{"0FFFFFFFFh", -1}));

class InvalidNumberTest : public LexerTest, public ::testing::WithParamInterface<NumberCase> {};

// The value parsed so far is kept and the compilation goes on (an error,
// not a fatal one).
TEST_P(InvalidNumberTest, ReportsAndKeepsThePrefixValue) {
    // The leading "x " puts the number at column 3, so the report shows that the position is the
    // start of the number and not the start of the line.
    OpenText(std::string("x ") + GetParam().text + " z");
    GetNextToken();
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, GetParam().value);
    // The rest of the faulty word is skipped, so the next token is z and the fault is reported
    // once.
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(Output(), DiagnosticLine(205, 1, 3, "invalid number"));
}

// The ending decides the radix before the digits are read. "12b" is taken as binary, so it stops
// at the 2 and keeps 1, not 12. "1F" has no h and is decimal, which keeps 1, and "0x1G" keeps the
// hexadecimal 1.
INSTANTIATE_TEST_SUITE_P(Lexer, InvalidNumberTest,
                         ::testing::Values(NumberCase{"1F", 1}, NumberCase{"0x1G", 1}, NumberCase{"12b", 1},
                                           NumberCase{"9Z", 9}));

// ---------------------------------------------------------------------------
// Strings

TEST_F(LexerTest, StringOf1023CharactersIsAccepted) {
    // The longest string that is accepted; one character more is the fatal StringOf1024 case
    // below.
    const std::string text(1023, 's');
    OpenText("\"" + text + "\" z");
    EXPECT_EQ(GetNextToken(), TokenKind::StringLiteral);
    EXPECT_EQ(g_lexer.token.text, text);
    EXPECT_EQ(g_lexer.token.length, 1023);
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(Output(), "");
}

// While a false block is skipped, the problems of numbers, strings, key
// names and characters are passed over without a message.
TEST_F(LexerTest, SkippingReadsBadTextQuietly) {
    // Each line holds one kind of fault: an open string, a bad number with an invalid character,
    // and an open key name. Outside a skipped block the string alone would end the run.
    OpenText("\"abc\n1F @\n<F1\nx");
    // Set before the first read, since the very first token is already faulty.
    g_lexer.skipping = true;
    EXPECT_EQ(GetNextToken(), TokenKind::StringLiteral);
    EXPECT_EQ(g_lexer.token.text, "abc");  // the line end ends the string
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 1);
    EXPECT_EQ(GetNextToken(), TokenKind::Invalid);
    EXPECT_EQ(g_lexer.token.text, "@");
    EXPECT_EQ(GetNextToken(), TokenKind::KeyNameToken);
    // GetNextToken delivers only the "<"; the name is read by this separate call, which here ends
    // at the line end instead of at a ">".
    quip::ReadKeyToken();
    EXPECT_EQ(g_lexer.token.text, "F1");
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(g_lexer.token.text, "x");
    EXPECT_EQ(g_lexer.token.pos.line, 4);
    EXPECT_EQ(Output(), "");
}

// A string or key name still open at the end of the source must not read
// past it: the lexer either ends the run or reaches the end of file.
struct OpenAtEndCase {
    const char* source;
    // When set, the first token is a "<" and ReadKeyToken has to follow it to reach the open name.
    bool keyName;
    bool skipping;
};

void PrintTo(const OpenAtEndCase& c, std::ostream* os) { *os << c.source << (c.skipping ? " skipping" : ""); }

class OpenAtEndTest : public LexerTest, public ::testing::WithParamInterface<OpenAtEndCase> {};

// Both outcomes are accepted: a fatal error, which the fixture turns into a RunEnded exception
// with exit code 2, or a quiet run to the end of the file.
TEST_P(OpenAtEndTest, Stops) {
    OpenText(GetParam().source);
    g_lexer.skipping = GetParam().skipping;
    try {
        GetNextToken();
        if (GetParam().keyName) quip::ReadKeyToken();
        // Reading on after the open text shows that the end of file is reached and then stays,
        // rather than the lexer running beyond the source.
        for (int i = 0; i < 3; ++i) GetNextToken();
        EXPECT_EQ(g_lexer.token.kind, TokenKind::EndOfFile);
    } catch (const quiptest::RunEnded& end) {
        EXPECT_EQ(end.exitCode, 2);
    }
}

// The shortest sources have the opening character as the very last one, so there is nothing at all
// to read after it.
INSTANTIATE_TEST_SUITE_P(Lexer, OpenAtEndTest,
                         ::testing::Values(OpenAtEndCase{"\"abc", false, false}, OpenAtEndCase{"\"abc", false, true},
                                           OpenAtEndCase{"<F1", true, false}, OpenAtEndCase{"<F1", true, true},
                                           OpenAtEndCase{"'", false, true}, OpenAtEndCase{"<", true, true}));

// ---------------------------------------------------------------------------
// Invalid characters

class InvalidCharacterTest : public LexerTest, public ::testing::WithParamInterface<int> {};

// With strict checking off (while a #if condition is read) an invalid
// character is delivered as a token of its own.
TEST_P(InvalidCharacterTest, IsATokenWhenNotStrict) {
    // The parameter is an int, and values from 0x80 up turn negative where char is signed. The
    // expected text is built from the same char, so the comparison holds either way.
    const char byte = static_cast<char>(GetParam());
    // The byte stands both before and after a letter, so it must neither start an identifier nor
    // be drawn into one. Building the string with a count also keeps the 0x00 case, which a C
    // string would cut off.
    OpenText(std::string(1, byte) + "a" + std::string(1, byte));
    // With strict left on, the first read would end the run with error 346, as the fatal cases
    // below show.
    g_lexer.strict = false;
    EXPECT_EQ(GetNextToken(), TokenKind::Invalid);
    EXPECT_EQ(g_lexer.token.text, std::string(1, byte));
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(g_lexer.token.text, "a");
    // One byte takes one column, also for control characters and bytes above 0x7F.
    EXPECT_EQ(g_lexer.token.pos.column, 2);
    EXPECT_EQ(GetNextToken(), TokenKind::Invalid);
    EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
    EXPECT_EQ(Output(), "");
}

// The list mixes ASCII punctuation that the language does not use with control characters and high
// bytes; the char literals are converted to the int parameter.
INSTANTIATE_TEST_SUITE_P(Lexer, InvalidCharacterTest,
                         ::testing::Values('@', '!', '%', '?', '\\', '`', '{', '}', 0x00, 0x01, 0x1B, 0x7F, 0x80,
                                           0xA0, 0xE9, 0xFF));

// Every byte 0x80..0xFF, across the boundaries of the source buffer.
TEST_F(LexerTest, LongRunOfHighBytes) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>(0x80 + i % 128));
    OpenText(text);
    g_lexer.strict = false;
    auto t = Tokens();
    ASSERT_EQ(t.size(), text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Asserting inside the loop stops at the first wrong byte; a single shift would otherwise
        // produce thousands of failures.
        ASSERT_EQ(t[i].kind, TokenKind::Invalid) << i;
        ASSERT_EQ(t[i].text, text.substr(i, 1)) << i;
        // Columns count from 1, so the byte at index 0 is in column 1 and the last one in column
        // 5000.
        ASSERT_EQ(t[i].pos.column, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(Output(), "");
}

// ---------------------------------------------------------------------------
// Fatal errors of the lexer and of the expected-token checks

struct FatalCase {
    // Also the suffix of the test name, hence letters and digits only.
    const char* name;
    std::string source;
    std::function<void()> step;  // after the first token was read
    int code;
    // Line and column are where the report must point. For strings and key names that is the
    // opening character, for the expected-token checks the token that was found.
    int line;
    int column;
    std::string text;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class LexerFatalTest : public LexerTest, public ::testing::WithParamInterface<FatalCase> {};

// The first token is read inside ExpectFatal because in some cases that read already ends the run;
// the step is then never reached.
TEST_P(LexerFatalTest, Reports) {
    const FatalCase& c = GetParam();
    OpenText(c.source);
    ExpectFatal(
        [&] {
            GetNextToken();
            c.step();
        },
        DiagnosticLine(c.code, c.line, c.column, c.text));
}

// The step for sources whose first token is itself the fault.
void Nothing() {}
// Reads the second token, for sources that begin with a valid one.
void Next() { GetNextToken(); }

// An open comment is reported where the source ends, at (3,2) just after the y, and its message
// names the start as (2,4), the column of the star. Strings and key names of 1024 characters give
// the same errors as unclosed ones. The last two cases cover both ways a type check can fail: x is
// no symbol at all, while Main is one but not a menu.
INSTANTIATE_TEST_SUITE_P(
    Lexer, LexerFatalTest,
    ::testing::Values(
        FatalCase{"StringToLineEnd", "x \"abc\ny", Next, 330, 1, 3, "String not terminated"},
        FatalCase{"StringOf1024", "\"" + std::string(1024, 's') + "\"", Nothing, 330, 1, 1, "String not terminated"},
        FatalCase{"AtSign", "a @", Next, 346, 1, 3, "Invalid character '@' (0x40)"},
        FatalCase{"Percent", "%d", Nothing, 346, 1, 1, "Invalid character '%' (0x25)"},
        FatalCase{"HighByte", "\xE9", Nothing, 346, 1, 1, "Invalid character '\xE9' (0xe9)"},
        FatalCase{"CommentToEndOfFile", "a\n  /* x\ny", Next, 326, 3, 2,
                  "Unexpected end of file in comment started at (2,4)"},
        FatalCase{"KeyNotClosed", "<F1\nx", quip::ReadKeyToken, 331, 1, 1, "Key not closed"},
        // A key name holds at most 1023 characters, as a string literal does.
        FatalCase{"KeyOf1024", "<" + std::string(1024, 'k') + ">", quip::ReadKeyToken, 331, 1, 1, "Key not closed"},
        FatalCase{"OpenParen", "x", quip::ExpectOpenParen, 336, 1, 1, "'(' expected"},
        FatalCase{"CloseParen", "x", quip::ExpectCloseParen, 336, 1, 1, "')' expected"},
        FatalCase{"OpenBracket", "x", quip::ExpectOpenBracket, 336, 1, 1, "'[' expected"},
        FatalCase{"CloseBracket", "x", quip::ExpectCloseBracket, 336, 1, 1, "']' expected"},
        FatalCase{"Comma", "x", quip::ExpectComma, 336, 1, 1, "',' expected"},
        FatalCase{"Equals", " (", quip::ExpectEquals, 336, 1, 2, "'=' expected"},
        FatalCase{"Semicolon", "x", [] { quip::ExpectPunctuation(TokenKind::Semicolon); }, 336, 1, 1,
                  "';' expected"},
        FatalCase{"Token", "x", [] { quip::ExpectToken("'.'", TokenKind::Dot); }, 336, 1, 1, "'.' expected"},
        FatalCase{"Identifier", "(", [] { quip::ExpectIdentifier("procedure"); }, 336, 1, 1,
                  "procedure identifier expected"},
        FatalCase{"KeywordInsteadOfAnother", "proc", [] { quip::ExpectKeyword(TokenKind::End); }, 336, 1, 1,
                  "'proc' keyword expected"},
        FatalCase{"NoKeyword", "x", [] { quip::ExpectKeyword(TokenKind::End); }, 347, 1, 1, "Unknown keyword"},
        FatalCase{"TypeOfUnknownName", "x", [] { quip::ExpectTypeName("Menu", quip::SymbolKind::Menu); }, 336, 1, 1,
                  "'Menu' type expected"},
        FatalCase{"TypeOfOtherKind", "Main", [] { quip::ExpectTypeName("Menu", quip::SymbolKind::Menu); }, 336, 1,
                  1, "'Menu' type expected"}),
    [](const ::testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.name); });

TEST_F(LexerTest, NulIsAnInvalidCharacter) {
    // The explicit length of 3 is needed, since a plain C string would end at the NUL and leave
    // only "a".
    OpenText(std::string("a\0b", 3));
    // Only the end of the message is given here and its beginning is searched for below. The part
    // between them holds the character itself, in this case a NUL.
    ExpectFatal(
        [] {
            GetNextToken();
            GetNextToken();
        },
        "(0x0)\n");
    EXPECT_NE(Output().find("Error   2346  (1,2)"), std::string::npos) << Output();
}

// ---------------------------------------------------------------------------
// Expected-token checks that succeed consume the token

TEST_F(LexerTest, ExpectedTokensAreConsumed) {
    OpenText("( ) [ ] , = . name end Main");
    // The checks look at the current token, so one has to be read before the first of them.
    GetNextToken();
    // Each successful check moves on to the next token. If one did not, the following check would
    // meet the wrong token and end the run.
    quip::ExpectOpenParen();
    quip::ExpectCloseParen();
    quip::ExpectOpenBracket();
    quip::ExpectCloseBracket();
    quip::ExpectComma();
    quip::ExpectEquals();
    quip::ExpectToken("'.'", TokenKind::Dot);
    quip::ExpectIdentifier("procedure");
    quip::ExpectKeyword(TokenKind::End);
    // The keyword check consumed "end" as well, so the token after it is current.
    EXPECT_EQ(g_lexer.token.text, "Main");
    EXPECT_EQ(Output(), "");
}

TEST_F(LexerTest, TypeNameIsLookedUpWithoutAdvancing) {
    OpenText("mainmenu x");
    GetNextToken();
    // The name is found although the source declares nothing, and in spite of its different case.
    // The symbol keeps its own spelling, MainMenu, while the token keeps that of the source.
    quip::Symbol* menu = quip::ExpectTypeName("Menu", quip::SymbolKind::Menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "MainMenu");
    EXPECT_EQ(g_lexer.token.text, "mainmenu");
    EXPECT_EQ(Output(), "");
}

// ---------------------------------------------------------------------------
// Key names

struct KeyCase {
    const char* name;
    std::string source;
    // Zero means that the key starts with the first token of the source.
    int before;           // tokens before the one that starts the key
    // Inside a line the "<" has already been read as Less, or together with "=" as LessEqual;
    // ReadKeyToken has to cope with all three starts.
    TokenKind start;      // the kind of that token
    std::string keyName;  // what ReadKeyToken delivers
    std::string after;    // the text of the next token
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyNameTest : public LexerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyNameTest, ReadsUpToTheClosingBracket) {
    const KeyCase& c = GetParam();
    OpenText(c.source);
    // The loop runs before + 1 times, so it stops with the starting token as the current one.
    for (int i = 0; i <= c.before; ++i) GetNextToken();
    EXPECT_EQ(g_lexer.token.kind, c.start);
    quip::ReadKeyToken();
    EXPECT_EQ(g_lexer.token.kind, TokenKind::KeyNameToken);
    EXPECT_EQ(g_lexer.token.text, c.keyName);
    EXPECT_EQ(g_lexer.token.length, static_cast<int>(c.keyName.size()));
    // The closing ">" belongs to the key. If it were left in the source, it would be the next
    // token here.
    GetNextToken();
    EXPECT_EQ(g_lexer.token.text, c.after);
    EXPECT_EQ(Output(), "");
}

// The first character of a name is taken as it is, so "<>>" names the key ">" and only the second
// ">" closes it. In "a <=> x" the "=" was consumed with the operator and still has to become the
// name. At the start of a line "<=" is not joined, so the same key begins with a plain "<". The
// longest name has 1023 characters.
INSTANTIATE_TEST_SUITE_P(
    Lexer, KeyNameTest,
    ::testing::Values(KeyCase{"F1", "<F1> x", 0, K::KeyNameToken, "F1", "x"},
                      KeyCase{"EqualsKey", "<=> x", 0, K::KeyNameToken, "=", "x"},
                      KeyCase{"GreaterKey", "<>> x", 0, K::KeyNameToken, ">", "x"},
                      KeyCase{"WithBlank", "<Ctrl A> x", 0, K::KeyNameToken, "Ctrl A", "x"},
                      KeyCase{"SecondLine", "a\n<Alt X> x", 1, K::KeyNameToken, "Alt X", "x"},
                      KeyCase{"AfterLessEqualInsideALine", "a <=> x", 1, K::LessEqual, "=", "x"},
                      KeyCase{"AfterLessInsideALine", "a <F2> x", 1, K::Less, "F2", "x"},
                      KeyCase{"Longest", "<" + std::string(1023, 'k') + "> x", 0, K::KeyNameToken,
                              std::string(1023, 'k'), "x"}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Positions, the end of the source and the replay

TEST_F(LexerTest, PositionsCountEveryKindOfLineEnd) {
    OpenText("ab  cd\n  ef\r\ngh\rij\n\rkl");
    struct Where {
        std::string text;
        int line;
        int column;
    };
    const Where expected[] = {{"ab", 1, 1}, {"cd", 1, 5}, {"ef", 2, 3}, {"gh", 3, 1}, {"ij", 4, 1}, {"kl", 6, 1}};
    auto t = Tokens();
    ASSERT_EQ(t.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(t[i].text, expected[i].text);
        EXPECT_EQ(t[i].pos.file, 0) << std::string_view(t[i].text);
        EXPECT_EQ(t[i].pos.line, expected[i].line) << std::string_view(t[i].text);
        EXPECT_EQ(t[i].pos.column, expected[i].column) << std::string_view(t[i].text);
    }
}

TEST_F(LexerTest, PositionsNameTheIncludedFile) {
    OpenText("a\nb");
    const std::string included = WriteFile("inc.s", "c\n d");
    // The main source is read up to "a" before the other one is opened, so the included tokens
    // come between "a" and "b".
    GetNextToken();
    quip::OpenSource(quip::SourcePos{}, included);
    struct Where {
        std::string text;
        int file;
        int line;
        int column;
    };
    // Files are numbered in the order they were opened, from 0. After "d" the lexer goes back to
    // file 0 and its own line count; the end of the included file gives no token.
    const Where expected[] = {{"c", 1, 1, 1}, {"d", 1, 2, 2}, {"b", 0, 2, 1}};
    for (const Where& w : expected) {
        GetNextToken();
        EXPECT_EQ(g_lexer.token.text, w.text);
        EXPECT_EQ(g_lexer.token.pos.file, w.file) << w.text;
        EXPECT_EQ(g_lexer.token.pos.line, w.line) << w.text;
        EXPECT_EQ(g_lexer.token.pos.column, w.column) << w.text;
    }
    EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
}

TEST_F(LexerTest, EndOfFileIsReturnedEveryTime) {
    // The comment is closed by the end of the source alone, which must neither be an error nor
    // hide the end of file.
    OpenText("a // no line end");
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    // Further reads must not fail or deliver old text, as a caller may ask again after the end.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
    EXPECT_EQ(Output(), "");
}

// With no first character to read, the end of file has to come from the very first call.
TEST_F(LexerTest, EmptySourceIsTheEndOfFile) {
    OpenText("");
    EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
    EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
    EXPECT_EQ(Output(), "");
}

// After the request the source reads as if it were "s 1 ] t": a Number with value 1 is put in
// front of the current token, which is then delivered a second time.
TEST_F(LexerTest, ReplayDeliversOneThenTheSavedToken) {
    OpenText("s ] t");
    GetNextToken();
    GetNextToken();  // "]"
    // The request has to be made while "]" is the current token, because that is the one saved for
    // the second delivery.
    quip::RequestReplay();
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 1);
    EXPECT_EQ(g_lexer.token.length, 0);
    EXPECT_EQ(GetNextToken(), TokenKind::CloseBracket);
    EXPECT_EQ(g_lexer.token.text, "]");
    // The saved token returns with its original position, so a report about it still points at
    // column 3.
    EXPECT_EQ(g_lexer.token.pos.column, 3);
    // The replay happens once; after the saved token the lexer goes on in the source.
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(g_lexer.token.text, "t");
}

}  // namespace

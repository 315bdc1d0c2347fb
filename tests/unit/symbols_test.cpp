// The symbol tables: names without regard to case, scopes, the predefined
// symbols, the classification of identifiers and the built-in name search.
#include "compiler_fixture.h"

#include "diagnostic_line.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/identifiers.h"
#include "source/lexer.h"
#include "symbols/symbols.h"
#include "tables/keywords.h"

namespace {

using quip::g_lexer;
using quip::g_symbols;
using quip::GetNextToken;
using quip::Symbol;
using quip::SymbolKind;
using quip::TokenKind;

// The helper's line comes without a line end. Adding one here lets a test compare the result with
// the whole of Output(), or join several diagnostics with + as the unknown-constant test does. The
// quiptest:: qualifier is needed: without it the function would call itself.
std::string DiagnosticLine(int code, int line, int column, std::string_view text) {
    return quiptest::DiagnosticLine(code, line, column, text) + "\n";
}

// The plain tests and both parameterized suites below use this fixture. Compile runs a whole
// program through RunProgram, while Declare works directly on the symbol tables after OpenText has
// set the compiler up.
class SymbolsTest : public quiptest::CompilerTest {
protected:

    // Compiles `source` as t.s with these options; returns the exit code.
    int Compile(std::string_view source, std::vector<std::string> options = {}) {
        // The file has to exist before RunProgram is called, since the run gets its name and not
        // its text.
        WriteFile("t.s", source);
        // The fixed switches go in front of the caller's options and the file name goes last, so
        // {"-x"} becomes -q -! -x t.s.
        options.insert(options.begin(), {"-q", "-!"});
        options.push_back("t.s");
        return RunProgram(options);
    }

    static Symbol* Declare(quip::SymbolTable& table, std::string_view name, int flags = 0) {
        return quip::DeclareSymbol(quip::SourcePos{0, 1, 1}, flags, table, name).symbol;
    }
};

// ---------------------------------------------------------------------------
// Predefined symbols

TEST_F(SymbolsTest, PredefinedSymbolsInDeclarationOrder) {
    // The source is empty, so whatever the tables hold afterwards was put there by the setup and
    // not by program text.
    OpenText("");
    struct Row {
        std::string_view name;
        SymbolKind kind;
        quip::ValueType type;
        std::uint32_t flags;
        std::int32_t value;
    };
    // The rows are compared by position, so their order is part of the test, and a new predefined
    // symbol needs its row at the matching place. MinInt is written as a subtraction because
    // 2147483648 by itself does not fit a 32-bit int.
    const Row rows[] = {
        {"False", SymbolKind::Data, 0x11, 0x1F, 0},
        {"Off", SymbolKind::Data, 0x11, 0x1F, 0},
        {"On", SymbolKind::Data, 0x11, 0x1F, 1},
        {"True", SymbolKind::Data, 0x11, 0x1F, 1},
        {"MaxInt", SymbolKind::Data, 0x12, 0x1F, 2147483647},
        {"MinInt", SymbolKind::Data, 0x12, 0x1F, -2147483647 - 1},
        {"MaxLineLen", SymbolKind::Data, 0x12, 0x1F, 32000},
        {"MaxStringLen", SymbolKind::Data, 0x12, 0x1F, 255},
        {"QUIPC_INVOKED", SymbolKind::Data, 0x12, 0x1F, 1},
        {"EDITOR_VERSION", SymbolKind::Data, 0x12, 0x1F, 0x4500},
        {"_UI_MACRO_", SymbolKind::Data, 0x12, 0x1F, 0},
        {"INTERNAL_VERSION", SymbolKind::Data, 0x12, 0x1F, 0x3080},
        {"WIN32", SymbolKind::Data, 0x12, 0x1F, 1},
        {"WIN32CONSOLE", SymbolKind::Data, 0x12, 0x1F, 1},
        {"Main", SymbolKind::Procedure, 0x00, 0x01, 0},
        {"WhenLoaded", SymbolKind::Procedure, 0x00, 0x01, 0},
        {"WhenPurged", SymbolKind::Procedure, 0x00, 0x01, 0},
        {"MainMenu", SymbolKind::Menu, 0x12, 0x01, 0},
    };
    const auto symbols = g_symbols.global.Symbols();
    // This has to be an ASSERT: the loop indexes `rows` with the symbol's position and would run
    // past the array if there were more symbols than rows.
    ASSERT_EQ(symbols.size(), std::size(rows));
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const Row& row = rows[i];
        const Symbol* s = symbols[i];
        EXPECT_EQ(s->name, row.name);
        EXPECT_EQ(s->kind, row.kind) << row.name;
        EXPECT_EQ(s->type, row.type) << row.name;
        EXPECT_EQ(s->flags, row.flags) << row.name;
        EXPECT_TRUE(s->global) << row.name;
        // The value column counts for Data rows. For the procedures and the menu the 0 in the row
        // is not compared; their address must be -1 instead, the same as in a newly declared
        // symbol.
        if (row.kind == SymbolKind::Data) {
            EXPECT_EQ(s->value, row.value) << row.name;
        } else {
            EXPECT_EQ(s->address, -1) << row.name;
        }
    }
    // Predefined symbols belong to the global table alone, which leaves the local one free for a
    // program's names.
    EXPECT_TRUE(g_symbols.local.Symbols().empty());
}

TEST_F(SymbolsTest, NamesIgnoreLetterCase) {
    OpenText("");
    Symbol* t = quip::LookupSymbol("True");
    ASSERT_NE(t, nullptr);
    // The pointers are compared, so each spelling must lead to the very same Symbol and not to a
    // second one with an equal name.
    for (std::string_view spelling : {"true", "TRUE", "tRUE"}) {
        EXPECT_EQ(quip::LookupSymbol(spelling), t) << spelling;
    }
    // "Truth" shares its first three letters with "True" and "Tru" is a prefix of it. Both must
    // miss, so a match has to cover the full length of both names.
    EXPECT_EQ(quip::LookupSymbol("Truth"), nullptr);
    EXPECT_EQ(quip::LookupSymbol("Tru"), nullptr);
}

TEST_F(SymbolsTest, ANewNameTableHoldsTheKeywordsWhereALookupFindsThem) {
    // Every keyword, and `defined`, written in capitals: a token finds its
    // name through the entry's folded head, a text lookup through its hash.
    const auto keywords = quip::tables::KeywordList();
    std::vector<std::string> capitals;
    std::string source;
    for (const auto& k : keywords) {
        std::string upper(k.name);
        // The subtraction is right for lower-case letters only; a digit or an underscore in a
        // keyword's name would turn into some other character.
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        source += upper + " ";
        capitals.push_back(upper);
    }
    // DEFINED comes last, which puts its token at index keywords.size(). With the end-of-file
    // token the list is then keywords.size() + 2 long.
    OpenText(source + "DEFINED");
    // The predefined symbols' names follow the keywords and `defined`.
    const std::size_t names = quip::g_identifiers.names.size();
    // The size of the name table was taken just before this read. The last check of the test
    // compares it again, so neither these tokens nor the InternName calls below may add an entry.
    const std::vector<quip::Token> tokens = Tokens();
    ASSERT_EQ(tokens.size(), keywords.size() + 2);
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        for (const std::string_view spelling : {keywords[i].name, std::string_view(capitals[i])}) {
            // A keyword's name id equals its position in the keyword list. The find runs before
            // InternName because InternName makes a name that is not there yet, which would hide a
            // failed find.
            EXPECT_EQ(quip::FindNameInTable(spelling), i) << spelling;
            EXPECT_EQ(quip::InternName(spelling), i) << spelling;
        }
        EXPECT_EQ(quip::NameOf(static_cast<quip::NameId>(i)).keyword, keywords[i].kind) << keywords[i].name;
        EXPECT_EQ(tokens[i].name, i) << capitals[i];
        EXPECT_EQ(tokens[i].kind, keywords[i].kind) << capitals[i];
        // What the token's fast path compares (a wrong head only slows it).
        EXPECT_EQ(quip::NameOf(static_cast<quip::NameId>(i)).foldedHead, quip::FoldedHeadOf(keywords[i].name))
            << keywords[i].name;
    }
    // With N keywords holding the ids 0 to N - 1, `defined` gets id N, whatever case it is asked
    // for in.
    const quip::NameId defined = quip::InternName(std::string_view("Defined"));
    EXPECT_EQ(defined, keywords.size());
    // The id stays the same while the switch changes the kind it stands for. The tokens were read
    // before it was turned on, which is why the one for DEFINED is still an Identifier further
    // down.
    quip::SetDefinedKeyword(true);
    EXPECT_EQ(quip::KeywordKindOf(defined), TokenKind::Defined);
    quip::SetDefinedKeyword(false);
    EXPECT_EQ(quip::KeywordKindOf(defined), TokenKind::Identifier);
    EXPECT_EQ(tokens[keywords.size()].name, defined);
    EXPECT_EQ(tokens[keywords.size()].kind, TokenKind::Identifier);  // outside a #if condition
    EXPECT_EQ(quip::g_identifiers.names.size(), names);
}

TEST_F(SymbolsTest, AnIdentifierFindsItsNameInAnyCaseAndNoOtherText) {
    OpenText("Str STR sTr A_");
    // "A" and DEL hash and fold as "A_" does, and take its slot first; a
    // token must not be taken for a name that is not made of word characters.
    const quip::NameId other = quip::InternName(std::string_view("A\x7F"));
    // Interning a keyword's text gives back its existing id, and the three spellings in the source
    // must all carry that id.
    const quip::NameId keyword = quip::InternName(std::string_view("str"));
    const std::vector<quip::Token> tokens = Tokens();
    ASSERT_EQ(tokens.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tokens[i].kind, TokenKind::Str) << tokens[i].text.c_str();
        EXPECT_EQ(tokens[i].name, keyword) << tokens[i].text.c_str();
    }
    EXPECT_EQ(tokens[3].kind, TokenKind::Identifier);
    // A different id shows that the token was not matched to the entry in its first slot; the text
    // check after it shows that the token got an entry of its own.
    EXPECT_NE(tokens[3].name, other);
    EXPECT_EQ(quip::NameOf(tokens[3].name).text, "A_");
}

TEST_F(SymbolsTest, IdentifiersOfEveryLengthFindTheirNames) {
    // Names of 1 to 24 characters, the first of them made by the text, then
    // met as tokens in the other case: short names are hashed from the
    // token's head, longer ones go on from there byte by byte, and either
    // way a token finds the name its text was interned as. Names that differ
    // only in their last character stay apart, around the head's end too.
    std::string source;
    std::vector<quip::NameId> expected;
    for (std::size_t length = 1; length <= 24; ++length) {
        // Each length gives two names that differ in the last character. A name of one character
        // has no letters before it, and "7" alone would be read as a number, so 'z' takes its
        // place there.
        for (const char last : {'q', length == 1 ? 'z' : '7'}) {
            std::string name;
            // Mixes the cases: every third character is lower case and the others are capitals.
            // Length 4 gives a, B, C and then the last character, so the pair is "aBCq" and
            // "aBC7".
            for (std::size_t i = 0; i + 1 < length; ++i) name += static_cast<char>((i % 3 == 0 ? 'a' : 'A') + i % 26);
            name += last;
            expected.push_back(quip::InternName(std::string_view(name)));
            // Swaps the case of each letter, so "aBCq" stands in the source as "AbcQ". The digit 7
            // comes through tolower unchanged. The id was taken before this, from the original
            // spelling.
            for (char& c : name) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
            source += name + " ";
        }
    }
    OpenText(source);
    const std::vector<quip::Token> tokens = Tokens();
    // 24 lengths with two names each give 48 names, and the end-of-file token makes 49.
    ASSERT_EQ(tokens.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tokens[i].name, expected[i]) << tokens[i].text.c_str();
        // Names at odd indexes are the second of their pair, so the entry before has the same
        // length and differs in the last character alone. Index 1, for example, compares "z" with
        // "q".
        if (i % 2 == 1) {
            EXPECT_NE(expected[i], expected[i - 1]) << tokens[i].text.c_str();
        }
    }
}

TEST_F(SymbolsTest, ParameterListsKeepTheirPairsAcrossChunks) {
    // Lists of 1 to 40 pairs fill several chunks of storage, one longer
    // than a chunk among them; each keeps the pairs written to it.
    std::vector<std::span<const quip::ParamPair>> lists;
    // One running number goes through the pairs of all lists. If two lists shared storage, or a
    // later one overwrote an earlier one, a number would be wrong when they are read back.
    std::uint32_t next = 0;
    auto make = [&](std::size_t count) {
        const std::span<quip::ParamPair> list = quip::NewParamList(count);
        // A failed ASSERT leaves the lambda, not the test. The list is then neither numbered nor
        // kept, so `next` and `lists` still agree with each other.
        ASSERT_EQ(list.size(), count);
        for (quip::ParamPair& p : list) p = quip::ParamPair{next++, quip::ParamMode{}};
        // The spans are views and own nothing, so the pairs must stay where they are while further
        // lists are made.
        lists.push_back(list);
    };
    for (std::size_t i = 0; i < 60; ++i) {
        // i from 0 to 39 gives 1 to 40 pairs, and i from 40 to 59 gives 1 to 20 again. The list of
        // 1000 comes after the one of 31, so ordinary lists are made both before and after it.
        make(1 + i % 40);
        if (i == 30) make(1000);
    }
    EXPECT_TRUE(quip::NewParamList(0).empty());
    // Reading back starts after the last list has been made, so damage done by any later request
    // shows up. The lists hold 820 + 210 + 1000 = 2030 pairs, and both counters must end there.
    std::uint32_t expected = 0;
    for (const auto& list : lists) {
        for (const quip::ParamPair& p : list) EXPECT_EQ(p.type, expected++);
    }
    EXPECT_EQ(expected, next);
}

TEST_F(SymbolsTest, IdentifiersFindTheirNamesBeyondTheirFirstSlots) {
    // 400 names, then each met as a token in capitals: names that found
    // their first slot taken are found by the probe, through their folded
    // heads, and the index grows on the way.
    std::vector<quip::NameId> expected;
    std::string source;
    for (int i = 0; i < 400; ++i) {
        // Gives n0x, n1_y, n2x and so on, so the capitals in the source are N0X, N1_Y, N2X.
        const std::string name = "n" + std::to_string(i) + (i % 2 == 0 ? "x" : "_y");
        expected.push_back(quip::InternName(std::string_view(name)));
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        source += upper + " ";
    }
    OpenText(source);
    const std::vector<quip::Token> tokens = Tokens();
    ASSERT_EQ(tokens.size(), expected.size() + 1);
    int beyondFirstSlot = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tokens[i].name, expected[i]) << tokens[i].text.c_str();
        const quip::NameEntry& e = quip::NameOf(expected[i]);
        const auto& st = quip::g_identifiers;
        // The slot is worked out from the stored hash with the index's present shift, so it is the
        // place where a probe would start now, after the index has grown. A different id there
        // means that this name was placed further on.
        if (st.slots[quip::FirstSlot(e.hash, st.slotShift)] != expected[i]) ++beyondFirstSlot;
    }
    // Checks the test itself: had every name landed in its first slot, the comparisons above would
    // have passed without any probing.
    EXPECT_GT(beyondFirstSlot, 0);
}

TEST_F(SymbolsTest, LookupsHoldAcrossANewNameTable) {
    // A token read before the name table is emptied still finds its symbol
    // through the old indexes; one read after it, through indexes built
    // again for the new table.
    OpenText("gamma beta gamma");
    // One symbol goes into the local table and one into the global table, so the lookups below
    // depend on the indexes of both.
    Symbol* beta = Declare(g_symbols.local, "Beta");
    Symbol* gamma = Declare(g_symbols.global, "Gamma");
    GetNextToken();
    // The reset has to stand between reading the first token and looking it up: that token then
    // carries a name id from the old table while the table itself is already empty.
    quip::g_identifiers.Reset();
    EXPECT_EQ(quip::LookupWithMembers(false), gamma);
    GetNextToken();
    // Confirms that the second token belongs to the new table, so the lookup after it really takes
    // the other path.
    EXPECT_EQ(g_lexer.token.nameGeneration, quip::g_identifiers.generation);
    EXPECT_EQ(quip::LookupWithMembers(false), beta);
    GetNextToken();
    EXPECT_EQ(quip::LookupWithMembers(false), gamma);
    EXPECT_EQ(quip::LookupSymbol("BETA"), beta);
}

TEST_F(SymbolsTest, NewSymbolsKeepDeclarationOrderAndPosition) {
    OpenText("");
    // Line and column differ from each other and from the 1, 1 that Declare uses, so swapped or
    // default positions would be noticed.
    quip::Declared declared = quip::DeclareSymbol(quip::SourcePos{0, 3, 7}, 0, g_symbols.local, "b");
    Symbol* b = declared.symbol;
    EXPECT_FALSE(declared.existed);
    // The order b, A, c is not alphabetical, so a table that sorted its names would fail the
    // comparison below.
    Declare(g_symbols.local, "A");
    Declare(g_symbols.local, "c");
    EXPECT_EQ(b->address, -1);
    EXPECT_EQ(b->flags, 0u);
    EXPECT_FALSE(b->global);
    EXPECT_EQ(b->declared.line, 3);
    EXPECT_EQ(b->declared.column, 7);
    std::vector<std::string> order;
    for (const Symbol* s : g_symbols.local.Symbols()) order.push_back(s->name);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(g_symbols.local.Symbols().back()->name, "c");
    EXPECT_EQ(quip::LookupSymbol("a")->name, "A");
    EXPECT_EQ(Output(), "");
}

TEST_F(SymbolsTest, SilentDeclarationReturnsTheExistingSymbol) {
    OpenText("");
    // With kDeclareSilent a name that is already there comes back with `existed` set. Without that
    // flag the same call ends the run, as the next test shows.
    quip::Declared declared = quip::DeclareSymbol(quip::SourcePos{0, 1, 1}, quip::kDeclareGlobal | quip::kDeclareSilent,
                                                  g_symbols.global, "maxint");
    Symbol* s = declared.symbol;
    EXPECT_TRUE(declared.existed);
    // The existing symbol keeps its declared spelling and its value; the new spelling "maxint"
    // leaves no trace.
    EXPECT_EQ(s->name, "MaxInt");
    EXPECT_EQ(s->value, 2147483647);
    EXPECT_EQ(Output(), "");
}

// The message names the symbol that exists, as it was declared.
TEST_F(SymbolsTest, DuplicateNamesTheExistingSymbol) {
    OpenText("");
    ExpectFatal([] { quip::DeclareSymbol(quip::SourcePos{0, 3, 7}, quip::kDeclareGlobal, g_symbols.global, "TRUE"); },
                DiagnosticLine(327, 3, 7, "duplicate identifier 'True'"));
}

TEST_F(SymbolsTest, DuplicateRegisterMemberIsNamedWithItsRecord) {
    OpenText("");
    Symbol* r = Declare(g_symbols.global, "r", quip::kDeclareGlobal);
    // The kind and type are set by hand, as no declaration was parsed, and before
    // DeclareRegisterMembers, which fills the table behind r->members.
    r->kind = SymbolKind::Data;
    r->type = quip::vt::kRegister;
    quip::DeclareRegisterMembers(*r);
    // The members' own table is passed in, so "AX" collides with the member `ax` and not with any
    // global name. The record's name in front of it comes from the member's parent.
    ExpectFatal([r] { quip::DeclareSymbol(quip::SourcePos{0, 2, 5}, quip::kDeclareGlobal, *r->members, "AX"); },
                DiagnosticLine(327, 2, 5, "duplicate identifier 'r.ax'"));
}

TEST_F(SymbolsTest, ProgramRedeclaringTrue) {
    // "integer " takes eight characters, so `true` stands at column 9. Output() is searched, not
    // compared as a whole, because a full run may print other lines too.
    EXPECT_EQ(Compile("integer true\nproc Main()\nend\n"), 2);
    EXPECT_NE(Output().find(DiagnosticLine(327, 1, 9, "duplicate identifier 'True'")), std::string::npos)
        << Output();
}

// ---------------------------------------------------------------------------
// Reserved names

TEST_F(SymbolsTest, ProgramDeclaringACommandName) {
    EXPECT_EQ(Compile("integer AddLine\nproc Main()\nend\n"), 2);
    EXPECT_NE(Output().find(DiagnosticLine(342, 1, 9, "Reserved keyword 'AddLine'")), std::string::npos)
        << Output();
}

TEST_F(SymbolsTest, CommandNameIsReservedInAnyCase) {
    OpenText("");
    // The message repeats the spelling of the new declaration, "addLINE", whereas the one for a
    // duplicate shows the spelling of the existing symbol.
    ExpectFatal([] { quip::DeclareSymbol(quip::SourcePos{0, 2, 4}, 0, g_symbols.local, "addLINE"); },
                DiagnosticLine(342, 2, 4, "Reserved keyword 'addLINE'"));
}

TEST_F(SymbolsTest, KeywordIsReserved) {
    // The two blanks put `while` at column 3. DeclareCurrentToken gets no name or position, so the
    // 1, 3 in the message must come from the token.
    OpenText("  while");
    GetNextToken();
    ExpectFatal([] { quip::DeclareCurrentToken(0); }, DiagnosticLine(342, 1, 3, "Reserved keyword 'while'"));
}

// A hidden command is no name at all outside internal mode, so a program
// may use it for its own symbols.
TEST_F(SymbolsTest, HiddenCommandNameIsFreeOutsideInternalMode) {
    OpenText("", "t.s");
    Symbol* s = Declare(g_symbols.local, "ExecCmd");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Output(), "");
}

TEST_F(SymbolsTest, HiddenCommandNameIsReservedInInternalMode) {
    // The .si extension switches internal mode on. The name and the table are the same as in the
    // test before; the file name makes the difference.
    OpenText("", "t.si");
    ExpectFatal([] { quip::DeclareSymbol(quip::SourcePos{0, 1, 1}, 0, g_symbols.local, "ExecCmd"); },
                DiagnosticLine(342, 1, 1, "Reserved keyword 'ExecCmd'"));
}

// ---------------------------------------------------------------------------
// Named constants

TEST_F(SymbolsTest, NamedConstantsReadAsNumbers) {
    OpenText("_QUIET_ _Quiet_ _QUI_ET_ _ateol_ _25LINES_ _UseHomePath_ _off_ _mf_close_all_before_");
    // The first three words give the same 1: letter case does not count, and neither does the
    // extra underscore inside _QUI_ET_.
    const std::int32_t expected[] = {1, 1, 1, -1, 1, 0x8000, 0, 0x50000};
    for (std::int32_t value : expected) {
        EXPECT_EQ(GetNextToken(), TokenKind::Number);
        EXPECT_EQ(g_lexer.token.value, value) << std::string_view(g_lexer.token.text);
        EXPECT_EQ(g_lexer.token.length, 0);
    }
    EXPECT_EQ(GetNextToken(), TokenKind::EndOfFile);
    EXPECT_EQ(Output(), "");
}

// Unknown _NAME_ words read as 0; reported as errors, and the compilation
// goes on.
TEST_F(SymbolsTest, UnknownNamedConstantIsZeroWithAnError) {
    // A lone underscore is treated as such a word too. The `x` at the end shows that reading
    // continues normally after both errors.
    OpenText("_NOSUCH_\n  _\nx");
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 0);
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 0);
    EXPECT_EQ(GetNextToken(), TokenKind::Identifier);
    EXPECT_EQ(Output(), DiagnosticLine(203, 1, 1, "Unknown keyword '_NOSUCH_'") +
                            DiagnosticLine(203, 2, 3, "Unknown keyword '_'"));
}

TEST_F(SymbolsTest, UnknownNamedConstantIsSilentWhileNotStrict) {
    OpenText("_NOSUCH_ _");
    // Set after OpenText and before the first token is read, so both words are read with it off.
    // They still give 0; just the messages are gone.
    g_lexer.strict = false;
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 0);
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 0);
    EXPECT_EQ(Output(), "");
}

// A _NAME_ word that is no named constant but a declared constant (the
// predefined _UI_MACRO_, a -d symbol) reads as that constant's value.
TEST_F(SymbolsTest, DeclaredUnderscoreConstantsReadAsTheirValue) {
    // The four words must read as 0, 1, 3 and 1. The last is 1 and not the 7 declared for it
    // below.
    OpenText("_UI_MACRO_ _ui_macro_ _FOO_ _QUIET_");
    quip::DeclareCommandLineConstant("_FOO_", 3);
    quip::DeclareCommandLineConstant("_QUIET_", 7);  // the named constant comes first
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 0);
    // Changed between the reading of the two spellings: the value is fetched when the word is
    // read, so the first gives 0 and the second 1.
    quip::UiMacroSymbol()->value = 1;
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 1);
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 3);
    EXPECT_EQ(GetNextToken(), TokenKind::Number);
    EXPECT_EQ(g_lexer.token.value, 1);
    EXPECT_EQ(Output(), "");
}

TEST_F(SymbolsTest, CommandLineConstant) {
    OpenText("");
    // The checks below ask for the same type 0x12 and flags 0x1F that the predefined integer
    // constants have, so both sorts look alike to the rest of the compiler.
    quip::DeclareCommandLineConstant("Level", 16);
    Symbol* s = quip::LookupSymbol("LEVEL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SymbolKind::Data);
    EXPECT_EQ(s->type, 0x12u);
    EXPECT_EQ(s->flags, 0x1Fu);
    EXPECT_EQ(s->value, 16);
    EXPECT_TRUE(s->global);
}

// ---------------------------------------------------------------------------
// Scopes

TEST_F(SymbolsTest, LocalNameHidesGlobalName) {
    OpenText("");
    Symbol* global = Declare(g_symbols.global, "Count", quip::kDeclareGlobal);
    Symbol* local = Declare(g_symbols.local, "COUNT");
    EXPECT_NE(global, local);
    EXPECT_EQ(quip::LookupSymbol("count"), local);
    // Emptying the local table ends the hiding, and the global symbol is found again unchanged.
    // `local` is not used after this point.
    g_symbols.local.Clear();
    EXPECT_EQ(quip::LookupSymbol("count"), global);
    EXPECT_EQ(Output(), "");
}

TEST_F(SymbolsTest, LookupMarksUsedOnlyWhileSwitchedOn) {
    OpenText("");
    Symbol* s = Declare(g_symbols.local, "n");
    // The switched-off lookup has to come first: nothing here clears kUsed again, so after a
    // marking lookup the check for an unset flag could not succeed.
    g_symbols.markUsed = false;
    quip::LookupSymbol("n");
    EXPECT_FALSE(s->Has(quip::sf::kUsed));
    g_symbols.markUsed = true;
    quip::LookupSymbol("N");
    EXPECT_TRUE(s->Has(quip::sf::kUsed));
}

struct MemberCase {
    const char* source;
    const char* member;  // nullptr: none found
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MemberCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.source; }

class RegisterMemberTest : public SymbolsTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(RegisterMemberTest, Lookup) {
    OpenText(GetParam().source);
    Symbol* r = Declare(g_symbols.global, "r", quip::kDeclareGlobal);
    r->kind = SymbolKind::Data;
    r->type = quip::vt::kRegister;
    r->size = 40;
    quip::DeclareRegisterMembers(*r);
    // One token, the record's name, is enough: LookupWithMembers(true) goes on from there to the
    // member.
    GetNextToken();
    Symbol* m = quip::LookupWithMembers(true);
    if (GetParam().member == nullptr) {
        EXPECT_EQ(m, nullptr);
    } else {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, GetParam().member);
        EXPECT_EQ(m->parent, r);
        EXPECT_EQ(m->type, 0x12u);
        EXPECT_EQ(quip::FullName(*m), std::string("r.") + GetParam().member);
    }
    // Stands outside the branches because it holds for r.xx as well, where no member is found. The
    // mask compares bits 0x10 and 0x02 and ignores the rest; both have to be set.
    EXPECT_EQ(r->flags & 0x12u, 0x12u);  // member access uses and assigns the record
    EXPECT_EQ(Output(), "");
}

// The R.AX case expects "ax", as the result carries the member's stored spelling and not that of
// the source.
INSTANTIATE_TEST_SUITE_P(Symbols, RegisterMemberTest,
                         ::testing::Values(MemberCase{"r.ax", "ax"}, MemberCase{"R.AX", "ax"},
                                           MemberCase{"r.flags", "flags"}, MemberCase{"r.ds", "ds"},
                                           MemberCase{"r.xx", nullptr}));

TEST_F(SymbolsTest, RegisterMembersInOrder) {
    OpenText("");
    Symbol* r = Declare(g_symbols.global, "r", quip::kDeclareGlobal);
    r->kind = SymbolKind::Data;
    r->type = quip::vt::kRegister;
    quip::DeclareRegisterMembers(*r);
    std::vector<std::string> names;
    for (const Symbol* m : r->members->Symbols()) {
        names.push_back(m->name);
        // 0x1E is the 0x1F of the predefined constants without the lowest bit.
        EXPECT_EQ(m->flags, 0x1Eu) << m->name;
        EXPECT_EQ(m->kind, SymbolKind::Data) << m->name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"flags", "ax", "bx", "cx", "dx", "si", "di", "bp", "es", "ds"}));
}

// ---------------------------------------------------------------------------
// Built-in names

struct InternalCase {
    const char* file;
    bool internal;
};

void PrintTo(const InternalCase& c, std::ostream* os) { *os << c.file; }

// Runs the same lookups once per file name. The source text is empty, so the name alone decides
// the mode.
class HiddenNameTest : public SymbolsTest, public ::testing::WithParamInterface<InternalCase> {};

TEST_P(HiddenNameTest, FoundOnlyInInternalMode) {
    OpenText("", GetParam().file);
    const bool internal = GetParam().internal;
    for (std::string_view name : {"ExecCmd", "execcmd", "SetInt", "UpdateDisplayNoBlock"}) {
        // Comparing with `internal` tests both directions in one line: found when the mode is on,
        // and nullptr when it is off.
        EXPECT_EQ(quip::FindCommand(name) != nullptr, internal) << name;
    }
    for (std::string_view name : {"HelpLevel", "PATHTOEXE", "BorderFlags"}) {
        EXPECT_EQ(quip::FindEditorVariable(name) != nullptr, internal) << name;
    }
    // Ordinary names are found either way.
    EXPECT_NE(quip::FindCommand("AddLine"), nullptr);
    EXPECT_NE(quip::FindEditorVariable("ScreenRows"), nullptr);
}

// T.SI shows that the extension is matched without regard to case, and t.ui that a similar
// extension does not switch the mode on.
INSTANTIATE_TEST_SUITE_P(Symbols, HiddenNameTest,
                         ::testing::Values(InternalCase{"t.s", false}, InternalCase{"t.si", true},
                                           InternalCase{"T.SI", true}, InternalCase{"t.ui", false}));

TEST_F(SymbolsTest, CommandSearch) {
    OpenText("");
    struct Case {
        std::string_view key;
        std::string_view name;  // empty: not found
    };
    // The misses include the empty key, a real name with one letter more (AddLines) or an
    // underscore in front (_AddLine), and ScreenRows, which is an editor variable and not a
    // command.
    const Case cases[] = {
        {"AbandonEditor", "AbandonEditor"}, {"ZOOMWINDOW", "ZoomWindow"}, {"addline", "AddLine"},
        {"fopen", "fOpen"},                 {"is32bitapp", "is32BitApp"}, {"YesNo", "YesNo"},
        {"_AddLine", ""},                   {"", ""},                     {"AddLines", ""},
        {"9lives", ""},                     {"ScreenRows", ""},           {"Zz", ""},
        // The rows of calls with arguments are reached only from their kind-1 row.
        {"isAutoLoaded2", ""},              {"AddLine+", ""},             {"isAutoLoaded", "isAutoLoaded"},
    };
    for (const Case& c : cases) {
        const auto* row = quip::FindCommand(c.key);
        if (c.name.empty()) {
            EXPECT_EQ(row, nullptr) << c.key;
        } else {
            ASSERT_NE(row, nullptr) << c.key;
            EXPECT_EQ(row->name, c.name);
        }
    }
}

// A command that takes no arguments is followed by the row used when it is
// called with arguments.
TEST_F(SymbolsTest, ArgumentlessCommandIsFollowedByItsVariant) {
    OpenText("");
    struct Case {
        std::string_view name;
        std::string_view variant;
    };
    // The variants are written out because their names follow no single pattern: most add a plus
    // sign, but isAutoLoaded is followed by isAutoLoaded2.
    const Case cases[] = {{"AddLine", "AddLine+"}, {"upper", "Upper+"}, {"isAutoLoaded", "isAutoLoaded2"},
                          {"Copy", "Copy+"}};
    for (const Case& c : cases) {
        const auto* row = quip::FindCommand(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->Kind(), quip::tables::CallKind::NoArguments) << c.name;
        // FindCommand returns a pointer into the command table, so row[1] is the neighbouring row.
        // Sorting or inserting rows between the two would break the pairing that this checks.
        EXPECT_EQ(row[1].name, c.variant);
    }
}

TEST_F(SymbolsTest, EditorVariableSearch) {
    OpenText("");
    struct Case {
        std::string_view key;
        std::string_view name;  // empty: not found
        std::uint8_t access;
        std::uint32_t storage;
    };
    // AddLine must miss here because it is a command; the two searches do not see each other's
    // names. For the misses the access and storage columns are not compared.
    const Case cases[] = {
        {"screenrows", "ScreenRows", 0x10, 307}, {"MARKING", "Marking", 0x18, 316},
        {"WindowY1", "WindowY1", 0x10, 327},     {"AddLine", "", 0, 0},
        {"NoSuchSetting", "", 0, 0},             {"_Marking", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto* row = quip::FindEditorVariable(c.key);
        if (c.name.empty()) {
            EXPECT_EQ(row, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->access, c.access) << c.key;
        EXPECT_EQ(row->storage, c.storage) << c.key;
    }
}

}  // namespace

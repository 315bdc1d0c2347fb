// Tokens, their kinds, values and positions.
#include "compiler_fixture.h"

#include "source/lexer.h"

namespace {

using quip::TokenKind;

class LexerTest : public quiptest::CompilerTest {};

TEST_F(LexerTest, OperatorsAndKeyNameStart) {
    OpenText("a<=b\n<F1>\nx == y 1..5 a<>b");
    auto t = Tokens();
    ASSERT_GE(t.size(), 12u);
    EXPECT_EQ(t[0].kind, TokenKind::Identifier);
    EXPECT_EQ(t[1].kind, TokenKind::LessEqual);
    EXPECT_EQ(t[2].kind, TokenKind::Identifier);
    EXPECT_EQ(t[3].kind, TokenKind::KeyNameToken);  // "<" first on its line
    EXPECT_EQ(t[3].line, 2);
    EXPECT_EQ(t[3].column, 1);
}

}  // namespace

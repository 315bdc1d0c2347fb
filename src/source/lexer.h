// The lexer: turns the character stream into tokens, one at a time, into
// the one current token. One scanning routine per character class.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/diagnostics.h"
#include "source/token.h"

namespace quip {

// An error of a token's text (an unterminated string, an invalid number)
// held back until it is known whether the token is read or skipped.
struct HeldTokenError {
    bool held = false;
    Msg id = Msg::SyntaxError;
    SourcePos pos;
};

struct LexerState {
    Token token;                 // the current token
    Token saved;                 // replay
    int pending = 0;             // 2: deliver the number 1 next, 1: deliver `saved` next
    bool skipping = false;       // reading a false conditional block
    bool strict = true;          // off while a #if condition is evaluated
    // While a #if condition is read, the errors of tokens that begin after
    // the directive's line are held: such a token may be the first of a
    // block the condition skips.
    bool holdLaterLines = false;
    SourcePos holdAfter;         // the position of the directive
    HeldTokenError heldError;
    // A token is pending or an error held: GetNextToken looks at both
    // only then (kept by the lexer alone, with the two above).
    bool waiting = false;

    void Reset();
};

extern LexerState g_lexer;

// The lexer modes the preprocessor switches to: strict off while a
// condition is read, and skipping (with strict off) in a false block.
enum class LexerMode { StrictOff, SkipBlock };

// Switches the lexer's skipping and strict modes and restores them when the
// scope ends, however it ends.
class LexerModeGuard {
public:
    explicit LexerModeGuard(LexerMode mode) : skipping_(g_lexer.skipping), strict_(g_lexer.strict) {
        g_lexer.strict = false;
        if (mode == LexerMode::SkipBlock) g_lexer.skipping = true;
    }
    ~LexerModeGuard() {
        g_lexer.skipping = skipping_;
        g_lexer.strict = strict_;
    }
    LexerModeGuard(const LexerModeGuard&) = delete;
    LexerModeGuard& operator=(const LexerModeGuard&) = delete;

private:
    bool skipping_;
    bool strict_;
};

// Holds the errors of tokens on lines after `directive` for a scope.
class HoldLaterLineErrorsGuard {
public:
    explicit HoldLaterLineErrorsGuard(SourcePos directive) : saved_(g_lexer.holdLaterLines) {
        g_lexer.holdLaterLines = true;
        g_lexer.holdAfter = directive;
    }
    ~HoldLaterLineErrorsGuard() { g_lexer.holdLaterLines = saved_; }
    HoldLaterLineErrorsGuard(const HoldLaterLineErrorsGuard&) = delete;
    HoldLaterLineErrorsGuard& operator=(const HoldLaterLineErrorsGuard&) = delete;

private:
    bool saved_;
};

// The current token is read after all: its held error is reported.
void ReportHeldError();
// The current token is skipped: its held error is forgotten.
void DropHeldError();

inline const Token& CurrentToken() { return g_lexer.token; }
inline TokenKind CurrentKind() { return g_lexer.token.kind; }

TokenKind GetNextToken();
void ReadKeyToken();
void ReadRestOfLine();
std::int32_t ParseNumberLiteral(std::string_view text);
// Whether every character of `text` is a letter, a digit or "_", as in the
// word of an identifier or a number.
bool IsWordText(std::string_view text);

// Replays the current token after a number 1 (reads s[i] as s[i:1]).
void RequestReplay();

// The expected-token checks: each consumes the token it expects or reports
// its absence (code 336, fatal).
void ExpectedError(std::string_view what);
void ExpectToken(std::string_view what, TokenKind kind);
void ExpectIdentifier(std::string_view what);
void ExpectKeyword(TokenKind kind);
void ExpectPunctuation(TokenKind kind);
inline void ExpectOpenParen() { ExpectPunctuation(TokenKind::OpenParen); }
inline void ExpectCloseParen() { ExpectPunctuation(TokenKind::CloseParen); }
inline void ExpectOpenBracket() { ExpectPunctuation(TokenKind::OpenBracket); }
inline void ExpectCloseBracket() { ExpectPunctuation(TokenKind::CloseBracket); }
inline void ExpectComma() { ExpectPunctuation(TokenKind::Comma); }
inline void ExpectEquals() { ExpectPunctuation(TokenKind::Equals); }

// Messages about the current token.
void SyntaxError();        // "syntax error", or the invalid-character or end-of-file message
void InvalidCharacter();   // the token's character and its byte value
// "Unexpected end of file in <what> started at (line,column)", at the
// reading position, which becomes the current token's position.
void UnexpectedEndOfFileIn(SourcePos started, std::string_view what);

// The character that stands for a punctuation token kind in messages.
char PunctuationCharacter(TokenKind kind);

}  // namespace quip

#include "source/lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "base/diagnostics.h"
#include "base/number_text.h"
#include "source/identifiers.h"
#include "source/source.h"

namespace quip {

LexerState g_lexer;

void LexerState::Reset() { *this = LexerState{}; }

namespace {

constexpr std::size_t kMaxIdentifier = 64;
constexpr std::size_t kMaxNumberText = 33;
static_assert(kMaxIdentifier <= kInlineTokenText && kMaxNumberText <= kInlineTokenText,
              "a word is copied into the token with one fixed-size copy");
constexpr std::uint32_t kDecimalRadix = 10;

// ---------------------------------------------------------------------------
// Character classes. Every byte value has one class, and the end-of-file
// marker has its own; each class has a token kind and a scanning routine.

enum class CharClass : std::uint8_t {
    Ampersand, Equals, Invalid, Caret, Comma, Digit, Hash, Dollar, Dot, Greater,
    Letter, Colon, OpenBracket, OpenParen, Less, Minus, Plus, Quote, CloseBracket,
    CloseParen, Semicolon, Blank, Tilde, Bar, Star, Slash, EndOfFile, LineEnd,
    Count
};

constexpr std::array<CharClass, kEndOfFileChar + 1> MakeClassTable() {
    std::array<CharClass, kEndOfFileChar + 1> t{};
    for (CharClass& c : t) c = CharClass::Invalid;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = CharClass::Digit;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = CharClass::Letter;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = CharClass::Letter;
    t['_'] = CharClass::Letter;
    t['&'] = CharClass::Ampersand;
    t['='] = CharClass::Equals;
    t['^'] = CharClass::Caret;
    t[','] = CharClass::Comma;
    t['#'] = CharClass::Hash;
    t['$'] = CharClass::Dollar;
    t['.'] = CharClass::Dot;
    t['>'] = CharClass::Greater;
    t[':'] = CharClass::Colon;
    t['['] = CharClass::OpenBracket;
    t['('] = CharClass::OpenParen;
    t['<'] = CharClass::Less;
    t['-'] = CharClass::Minus;
    t['+'] = CharClass::Plus;
    t['"'] = CharClass::Quote;
    t['\''] = CharClass::Quote;
    t[']'] = CharClass::CloseBracket;
    t[')'] = CharClass::CloseParen;
    t[';'] = CharClass::Semicolon;
    t['\t'] = CharClass::Blank;
    t['\f'] = CharClass::Blank;
    t[0x1A] = CharClass::Blank;
    t[' '] = CharClass::Blank;
    t['~'] = CharClass::Tilde;
    t['|'] = CharClass::Bar;
    t['*'] = CharClass::Star;
    t['/'] = CharClass::Slash;
    t['\n'] = CharClass::LineEnd;
    t['\r'] = CharClass::LineEnd;
    t[kEndOfFileChar] = CharClass::EndOfFile;
    return t;
}

constexpr auto kClassOf = MakeClassTable();

constexpr CharClass ClassOf(int c) { return kClassOf[static_cast<std::size_t>(c)]; }

// The token kind of each class, in class order.
constexpr std::array<TokenKind, static_cast<std::size_t>(CharClass::Count)> kClassKind = {
    TokenKind::Ampersand,    TokenKind::Equals,     TokenKind::Invalid,   TokenKind::Caret,
    TokenKind::Comma,        TokenKind::Number,     TokenKind::Hash,      TokenKind::Dollar,
    TokenKind::Dot,          TokenKind::Greater,    TokenKind::Identifier, TokenKind::Colon,
    TokenKind::OpenBracket,  TokenKind::OpenParen,  TokenKind::Less,      TokenKind::Minus,
    TokenKind::Plus,         TokenKind::StringLiteral, TokenKind::CloseBracket, TokenKind::CloseParen,
    TokenKind::Semicolon,    TokenKind::Blank,      TokenKind::Tilde,     TokenKind::Bar,
    TokenKind::Star,         TokenKind::Slash,      TokenKind::EndOfFile, TokenKind::LineEnd,
};

constexpr TokenKind KindOfClass(CharClass c) { return kClassKind[static_cast<std::size_t>(c)]; }

// For each token kind, the lowest byte whose class delivers it (messages of
// the punctuation checks).
constexpr std::array<char, 256> MakePunctuationTable() {
    std::array<char, 256> t{};
    for (int c = kEndOfFileChar - 1; c >= 0; --c) {
        t[static_cast<std::size_t>(KindOfClass(ClassOf(c)))] = static_cast<char>(c);
    }
    return t;
}

constexpr auto kPunctuationChar = MakePunctuationTable();
static_assert(kPunctuationChar[static_cast<std::size_t>(TokenKind::OpenParen)] == '(');
static_assert(kPunctuationChar[static_cast<std::size_t>(TokenKind::CloseBracket)] == ']');

int Current() { return g_source.current.currentChar; }

// An error of the current token's text; while a #if condition is read it
// waits when the token begins after the directive's line.
void TokenError(Msg id) {
    const Token& t = g_lexer.token;
    const SourcePos& directive = g_lexer.holdAfter;
    if (g_lexer.holdLaterLines && (t.pos.file != directive.file || t.pos.line > directive.line)) {
        g_lexer.heldError = HeldTokenError{true, id, t.pos};
        g_lexer.waiting = true;
        return;
    }
    ReportHere(id);
}

// Letters and digits, the characters of identifiers and numbers.
constexpr std::array<bool, kEndOfFileChar + 1> MakeWordTable() {
    std::array<bool, kEndOfFileChar + 1> t{};
    for (std::size_t c = 0; c < t.size(); ++c) {
        const CharClass k = kClassOf[c];
        t[c] = k == CharClass::Letter || k == CharClass::Digit;
    }
    return t;
}

constexpr auto kWordChar = MakeWordTable();

bool IsWordChar(int c) { return kWordChar[static_cast<std::size_t>(c)]; }

// The number of blanks from `p` on in the buffer. Spaces, the indentation
// of nearly every line, are counted four at a time first: a word with no
// other byte is four spaces, else its lowest byte that is not a space ends
// the run (the word is read low byte first). No word of spaces passes the
// sentinel after the buffer's last byte, and the padding after the buffer
// holds the bytes a load reads beyond it. (A word of four, unlike one of
// eight, is compared with a constant the instruction holds: GetNextToken
// keeps no register for it.)
std::size_t CountBlanks(const std::uint8_t* p) {
    constexpr std::uint32_t kFourSpaces = 0x20202020;
    constexpr std::size_t kWord = sizeof kFourSpaces;
    static_assert(kSourceRefillSize + 1 + kWord <= kSourceBufferSize + kSourceBufferPadding,
                  "a load at the sentinel stays inside the buffer's allocation");
    std::size_t n = 0;
    while (true) {
        std::uint32_t word = 0;
        std::memcpy(&word, p + n, kWord);
        word ^= kFourSpaces;
        if (word != 0) {
            n += static_cast<std::size_t>(std::countr_zero(word)) / CHAR_BIT;
            break;
        }
        n += kWord;
    }
    // Tabs and the other blanks, one at a time.
    while (ClassOf(p[n]) == CharClass::Blank) ++n;
    return n;
}

// Skips blanks, straight through the buffer (the sentinel after the
// buffer's last byte is no blank). When the character after a run is in the
// buffer it becomes current at once; a run that reaches the buffer's end
// reads on.
void SkipBlanks() {
    while (ClassOf(Current()) == CharClass::Blank) {
        SourceLevel& s = g_source.current;
        const std::size_t n = CountBlanks(s.buffer.get() + s.readIndex);
        if (s.readIndex + n < s.count) {
            SkipInBuffer(n + 1);
            return;
        }
        if (n > 0) SkipInBuffer(n);
        ReadChar();
    }
}


// ---------------------------------------------------------------------------
// Scanning routines. Each leaves the token in g_lexer.token and returns
// false when it only skipped text (a comment).

using ScanRoutine = bool (*)();

void SetSingle(int c) {
    Token& t = g_lexer.token;
    t.text.AssignChar(static_cast<char>(c));
    t.length = 1;
    t.kind = KindOfClass(ClassOf(c));
    t.value = 0;
}

// Makes the current token a two-character operator when `second` follows.
void TakeSecond(int second, TokenKind kind) {
    if (Current() != second) return;
    Token& t = g_lexer.token;
    const char pair[] = {t.text[0], static_cast<char>(second)};
    t.text.assign(std::string_view(pair, sizeof pair));
    t.length = 2;
    t.kind = kind;
    ReadChar();
}

bool ScanSingle() {
    SetSingle(Current());
    ReadChar();
    return true;
}

bool ScanEquals() {
    ScanSingle();
    TakeSecond('=', TokenKind::EqualEqual);
    return true;
}

bool ScanDot() {
    ScanSingle();
    TakeSecond('.', TokenKind::DotDot);
    return true;
}

bool ScanGreater() {
    ScanSingle();
    TakeSecond('=', TokenKind::GreaterEqual);
    return true;
}

// A '<' first on its line starts a key name; elsewhere it is an operator.
bool ScanLess() {
    ScanSingle();
    if (g_source.current.lineStart) {
        g_lexer.token.kind = TokenKind::KeyNameToken;
        return true;
    }
    if (Current() == '=') {
        TakeSecond('=', TokenKind::LessEqual);
    } else {
        TakeSecond('>', TokenKind::NotEqual);
    }
    return true;
}

// Collects letters and digits; characters beyond `limit` are read and dropped.
// Only words at a buffer's end come here; kept out of line, so that the
// scanners that fall back on it need no room for its loop.
[[gnu::noinline]] void CollectWord(std::size_t limit) {
    Token& t = g_lexer.token;
    t.text.clear();
    while (IsWordChar(Current())) {
        if (t.text.size() < limit) t.text.push_back(static_cast<char>(Current()));
        ReadChar();
    }
}

// The length of the word (letters and digits) that starts with the current
// character when it ends inside the buffer, else 0: the next refill, or the
// including file after an include file's end, may continue it. The sentinel
// after the buffer's last byte ends every word.
std::size_t WordInBuffer() {
    const SourceLevel& s = g_source.current;
    const std::uint8_t* start = s.buffer.get() + s.readIndex - 1;
    const std::uint8_t* end = start + 1;
    while (kWordChar[*end]) ++end;
    return end < s.buffer.get() + s.count ? static_cast<std::size_t>(end - start) : 0;
}

// Reads a word into the token's text, at most `limit` characters of it (the
// rest is read and dropped): straight from the buffer where it ends there,
// else character by character.
void ScanWord(std::size_t limit) {
    Token& t = g_lexer.token;
    const std::size_t length = WordInBuffer();
    if (length == 0 || length > limit) {
        CollectWord(limit);
        return;
    }
    // The padding after the buffer lets the copy run past the word's end.
    const SourceLevel& s = g_source.current;
    t.text.AssignPadded(reinterpret_cast<const char*>(s.buffer.get() + s.readIndex - 1), length);
    SkipInBuffer(length);
}

// Inline in GetNextToken, which reads nearly half its tokens through it; the
// routine table keeps a copy of its own for the letter class. A word
// shorter than a head that ends in the buffer, nearly every identifier, is
// read once, as its head: stored as the token's text and handed on to the
// name table in registers.
[[gnu::always_inline]] inline bool ScanIdentifier() {
    Token& t = g_lexer.token;
    const std::size_t length = WordInBuffer();
    if (length != 0 && length < kTextHeadSize) {
        const SourceLevel& s = g_source.current;
        const TextHead head = PaddedHead(reinterpret_cast<const char*>(s.buffer.get() + s.readIndex - 1), length);
        t.text.AssignHead(head, length);
        SkipInBuffer(length);
        t.name = InternShortText(t.text, head);
    } else {
        ScanWord(kMaxIdentifier);
        t.name = InternIdentifier(t.text);
    }
    t.length = static_cast<int>(t.text.size());
    t.value = 0;
    t.nameGeneration = g_identifiers.generation;
    if (NameOf(t.name).underscored) {
        ClassifyIdentifier(t);
    } else {
        t.kind = KeywordKindOf(t.name);
    }
    return true;
}

// Plain decimal digits that end inside the buffer, nearly every number,
// are read and valued in one walk (wrapping at 32 bits, as
// ParseNumberLiteral reads them); any other number is read as a word and
// parsed after.
bool ScanNumber() {
    Token& t = g_lexer.token;
    const SourceLevel& s = g_source.current;
    const std::uint8_t* start = s.buffer.get() + s.readIndex - 1;
    const std::uint8_t* end = start;
    std::uint32_t decimal = 0;
    for (; *end >= '0' && *end <= '9'; ++end) decimal = decimal * kDecimalRadix + (*end - '0');
    const auto length = static_cast<std::size_t>(end - start);
    if (!kWordChar[*end] && end < s.buffer.get() + s.count && length <= kMaxNumberText) {
        t.text.AssignPadded(reinterpret_cast<const char*>(start), length);
        SkipInBuffer(length);
        t.value = static_cast<std::int32_t>(decimal);
    } else {
        ScanWord(kMaxNumberText);
        t.value = ParseNumberLiteral(t.text);
    }
    t.length = 0;
    t.kind = TokenKind::Number;
    return true;
}

// A string runs to the same quote character that opened it; there are no
// escapes. The end of the line (or of the main source) before the closing
// quote ends the string, quietly only while skipping. A string, key name or
// comment still open when an include file ends simply goes on in the
// including file, as the character stream does.
// The length of a string's text when its closing quote, or the line end
// that ends it unterminated, stands inside the buffer; npos otherwise.
std::size_t StringInBuffer(int quote) {
    const SourceLevel& s = g_source.current;
    const std::uint8_t* buffer = s.buffer.get();
    const std::size_t first = s.readIndex;  // after the opening quote
    std::size_t end = first;
    while (end < s.count && buffer[end] != quote && !IsLineEndChar(buffer[end])) ++end;
    if (end >= s.count || end - first >= kMaxTokenText - 1) return std::string_view::npos;
    return end - first;
}

bool ScanString() {
    int quote = Current();
    Token& t = g_lexer.token;
    t.kind = TokenKind::StringLiteral;
    t.value = 0;
    bool closed = false;
    if (std::size_t length = StringInBuffer(quote); length != std::string_view::npos) {
        const SourceLevel& s = g_source.current;
        t.text.assign({reinterpret_cast<const char*>(s.buffer.get() + s.readIndex), length});
        SkipInBuffer(length + 1);
        closed = Current() == quote;
    } else {
        t.text.clear();
        ReadChar();
        while (true) {
            int c = Current();
            if (c == quote) {
                closed = true;
                break;
            }
            if (IsLineEndChar(c) || c == kEndOfFileChar || t.text.size() >= kMaxTokenText - 1) break;
            t.text.push_back(static_cast<char>(c));
            ReadChar();
        }
    }
    t.length = static_cast<int>(t.text.size());
    if (closed) {
        ReadChar();
    } else if (!g_lexer.skipping) {
        TokenError(Msg::StringNotTerminated);
    }
    return true;
}

// Comments do not nest: the first "*/" ends one. The text between a star
// or a line end and the next is skipped straight through the buffer.
void SkipBlockComment() {
    const SourcePos started = ReadingPosition();
    ReadChar();
    while (true) {
        int c = Current();
        if (c == kEndOfFileChar) {
            UnexpectedEndOfFileIn(started, "comment");
            return;
        }
        if (c == '*') {
            ReadChar();
            if (Current() == '/') {
                ReadChar();
                return;
            }
        } else if (!ConsumeLineEnd()) {
            const std::size_t from = g_source.current.readIndex;
            const std::size_t n = NextStopInBuffer<'*', '\n', '\r'>(from) - from;
            if (n > 0) SkipInBuffer(n);
            ReadChar();
        }
    }
}

bool ScanSlash() {
    SetSingle('/');
    ReadChar();
    if (Current() == '*') {
        SkipBlockComment();
        return false;
    }
    if (Current() == '/') {
        SkipRestOfLine();
        return false;
    }
    return true;
}

bool ScanInvalid() {
    SetSingle(Current());
    if (g_lexer.strict && !g_lexer.skipping) InvalidCharacter();
    ReadChar();
    return true;
}

// Nothing is read at the end of the file, so every later call returns the
// same token.
bool ScanEndOfFile() {
    Token& t = g_lexer.token;
    t.text.clear();
    t.length = 0;
    t.value = 0;
    t.kind = TokenKind::EndOfFile;
    return true;
}

// Blanks and line ends never reach a scanning routine.
bool ScanNothing() { return false; }

// One routine per class, in class order.
constexpr std::array<ScanRoutine, static_cast<std::size_t>(CharClass::Count)> kScanners = {
    /* &  */ ScanSingle,
    /* =  */ ScanEquals,
    /* ?  */ ScanInvalid,
    /* ^  */ ScanSingle,
    /* ,  */ ScanSingle,
    /* 0  */ ScanNumber,
    /* #  */ ScanSingle,
    /* $  */ ScanSingle,
    /* .  */ ScanDot,
    /* >  */ ScanGreater,
    /* a  */ ScanIdentifier,
    /* :  */ ScanSingle,
    /* [  */ ScanSingle,
    /* (  */ ScanSingle,
    /* <  */ ScanLess,
    /* -  */ ScanSingle,
    /* +  */ ScanSingle,
    /* "  */ ScanString,
    /* ]  */ ScanSingle,
    /* )  */ ScanSingle,
    /* ;  */ ScanSingle,
    /* sp */ ScanNothing,
    /* ~  */ ScanSingle,
    /* |  */ ScanSingle,
    /* *  */ ScanSingle,
    /* /  */ ScanSlash,
    /* eof*/ ScanEndOfFile,
    /* nl */ ScanNothing,
};

}  // namespace

char PunctuationCharacter(TokenKind kind) { return kPunctuationChar[static_cast<std::size_t>(kind)]; }

bool IsWordText(std::string_view text) {
    for (char c : text) {
        if (!IsWordChar(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void ReportHeldError() {
    HeldTokenError held = g_lexer.heldError;
    g_lexer.heldError = HeldTokenError{};
    g_lexer.waiting = g_lexer.pending != 0;
    if (held.held) Report(held.id, held.pos);
}

void DropHeldError() {
    g_lexer.heldError = HeldTokenError{};
    g_lexer.waiting = g_lexer.pending != 0;
}

namespace {

// The tokens the lexer delivers before reading on: a held error's token
// consumed, and the replay after a number 1. Kept out of line: the token
// copy would otherwise give GetNextToken a stack frame on every call.
[[gnu::noinline]] bool DeliverPending() {
    // A token whose error was held is consumed by the parser: it was read.
    if (g_lexer.heldError.held) ReportHeldError();
    Token& t = g_lexer.token;
    if (g_lexer.pending == 2) {
        t.kind = TokenKind::Number;
        t.value = 1;
        t.length = 0;
        g_lexer.pending = 1;
        g_lexer.waiting = true;
        return true;
    }
    if (g_lexer.pending == 1) {
        t = g_lexer.saved;
        g_lexer.pending = 0;
        g_lexer.waiting = false;
        return true;
    }
    return false;
}

}  // namespace

TokenKind GetNextToken() {
    Token& t = g_lexer.token;
    if (g_lexer.waiting && DeliverPending()) return t.kind;
    // The current level is one object: an include file's end moves the
    // including file's level into it.
    SourceLevel& s = g_source.current;
    while (true) {
        CharClass k = ClassOf(s.currentChar);
        if (k == CharClass::Blank) {
            // One blank between two tokens, the common case, is stepped over
            // here; runs of blanks, and a blank at the buffer's end, go round.
            const std::size_t next = s.readIndex;
            const CharClass after = ClassOf(s.buffer[next]);
            if (after == CharClass::Blank || next >= s.count) {
                SkipBlanks();
                continue;
            }
            s.currentChar = s.buffer[next];
            s.readIndex = next + 1;
            ++s.column;
            k = after;
        }
        if (k == CharClass::LineEnd) {
            ConsumeLineEnd();
            continue;
        }
        SetPos(t.pos, s.fileIndex, s.line, s.column);
        t.sourceIndex = s.debugIndex;
        t.name = kNoName;
        // Identifiers, nearly half the tokens, are scanned without the
        // routine table's indirect call.
        if (k == CharClass::Letter) {
            ScanIdentifier();
            break;
        }
        if (kScanners[static_cast<std::size_t>(k)]()) break;
    }
    s.lineStart = false;
    return t.kind;
}

void RequestReplay() {
    g_lexer.saved = g_lexer.token;
    g_lexer.pending = 2;
    g_lexer.waiting = true;
}

// A key name runs to the next '>' (a '>' right at its start belongs to the
// name, so "<>>" names the key ">"). It must end on its line and, like a
// string literal, hold at most 1023 characters.
void ReadKeyToken() {
    Token& t = g_lexer.token;
    t.text.clear();
    t.name = kNoName;
    if (t.kind == TokenKind::LessEqual) t.text.push_back('=');
    bool closed = false;
    while (true) {
        int c = Current();
        if (c == '>' && !t.text.empty()) {
            closed = true;
            break;
        }
        if (IsLineEndChar(c) || c == kEndOfFileChar || t.text.size() >= kMaxTokenText - 1) {
            if (!g_lexer.skipping) ReportHere(Msg::KeyNotClosed);
            break;
        }
        t.text.push_back(static_cast<char>(c));
        ReadChar();
    }
    t.length = static_cast<int>(t.text.size());
    t.kind = TokenKind::KeyNameToken;
    t.value = 0;
    if (closed) ReadChar();
}

void ReadRestOfLine() {
    Token& t = g_lexer.token;
    if (!IsLineEndChar(Current()) && Current() != kEndOfFileChar) ReadChar();
    t.text.clear();
    t.name = kNoName;
    while (!IsLineEndChar(Current()) && Current() != kEndOfFileChar && t.text.size() < kMaxTokenText) {
        t.text.push_back(static_cast<char>(Current()));
        ReadChar();
    }
    t.length = static_cast<int>(t.text.size());
}

std::int32_t ParseNumberLiteral(std::string_view text) {
    // Plain decimal digits, nearly every literal, read as ParseNumberText
    // reads them: wrapping at 32 bits.
    std::uint32_t decimal = 0;
    bool digitsOnly = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9') {
            digitsOnly = false;
            break;
        }
        decimal = decimal * kDecimalRadix + static_cast<std::uint32_t>(c - '0');
    }
    if (digitsOnly) return static_cast<std::int32_t>(decimal);
    NumberText n = ParseNumberText(kAutomaticRadix, text);
    if (n.consumed != text.size() && !g_lexer.skipping) TokenError(Msg::InvalidNumber);
    return n.value;
}

// ---------------------------------------------------------------------------
// Expected-token checks

void ExpectedError(std::string_view what) { ReportHere(Msg::Expected, {what}); }

void ExpectToken(std::string_view what, TokenKind kind) {
    if (g_lexer.token.kind == kind) {
        GetNextToken();
        return;
    }
    ExpectedError(what);
}

namespace {

// Out of line, so that the check before it needs no frame for the message.
[[gnu::noinline]] void IdentifierExpected(std::string_view what) { ExpectedError(std::string(what) + " identifier"); }

}  // namespace

void ExpectIdentifier(std::string_view what) {
    if (g_lexer.token.kind == TokenKind::Identifier) {
        GetNextToken();
        return;
    }
    IdentifierExpected(what);
}

void ExpectKeyword(TokenKind kind) {
    if (g_lexer.token.kind == kind) {
        GetNextToken();
        return;
    }
    if (IsKeywordText(g_lexer.token.text)) {
        ReportHere(Msg::KeywordExpected, {g_lexer.token.text});
        return;
    }
    Fatal(Msg::UnknownKeywordFatal);
}

void ExpectPunctuation(TokenKind kind) {
    if (g_lexer.token.kind == kind) {
        GetNextToken();
        return;
    }
    const char text[] = {'\'', PunctuationCharacter(kind), '\''};
    ExpectedError(std::string_view(text, sizeof text));
}


// ---------------------------------------------------------------------------
// Messages about the current token

void InvalidCharacter() {
    const Token& t = g_lexer.token;
    unsigned char first = t.text.empty() ? 0 : static_cast<unsigned char>(t.text[0]);
    // The text stops at a NUL byte, as the message shows no control bytes.
    std::string_view shown(t.text.c_str());
    ReportHere(Msg::InvalidCharacter, {shown, static_cast<int>(first)});
}

void UnexpectedEndOfFileIn(SourcePos started, std::string_view what) {
    g_lexer.token.pos = ReadingPosition();
    ReportHere(Msg::UnexpectedEndOfFileIn, {what, started.line, started.column});
}

void SyntaxError() {
    switch (g_lexer.token.kind) {
    case TokenKind::Invalid: InvalidCharacter(); break;
    case TokenKind::EndOfFile: ReportHere(Msg::UnexpectedEndOfFile); break;
    default: ReportHere(Msg::SyntaxError); break;
    }
}

}  // namespace quip

#include "source/preprocessor.h"

#include <array>

#include "base/ascii.h"
#include "base/diagnostics.h"
#include "source/file_names.h"
#include "source/file_search.h"
#include "source/identifiers.h"
#include "source/lexer.h"
#include "source/source.h"

namespace quip {

PreprocessorState g_preprocessor;

// The hooks stay installed: they belong to the program, not to one run.
void PreprocessorState::Reset() {
    DirectiveHooks installed = hooks;
    *this = PreprocessorState{};
    hooks = installed;
}

namespace {

std::int32_t ConstantExpression() { return g_preprocessor.hooks.constantExpression(); }

enum class Directive {
    Include, Define, IfDef, IfNDef, IfExist, IfNExist, If, Else, EndIf, Error, Warning, Warn, Message, Unknown
};

constexpr std::array<std::string_view, 13> kDirectiveNames = {
    "include", "define", "ifdef", "ifndef", "ifexist", "ifnexist", "if",
    "else",    "endif",  "error", "warning", "warn",   "message",
};

constexpr std::size_t kMaxDirectiveName = 64;

Directive FindDirective(std::string_view name) {
    for (std::size_t i = 0; i < kDirectiveNames.size(); ++i) {
        if (EqualsIgnoringCase(kDirectiveNames[i], name)) return static_cast<Directive>(i);
    }
    return Directive::Unknown;
}

bool OpensBlock(Directive d) {
    return d == Directive::If || d == Directive::IfDef || d == Directive::IfNDef || d == Directive::IfExist ||
           d == Directive::IfNExist;
}

// The directive name follows the "#" directly: letters, digits and "_".
void ReadDirectiveName() {
    Token& t = g_lexer.token;
    t.text.clear();
    t.name = kNoName;
    while (true) {
        int c = g_source.current.currentChar;
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) break;
        if (t.text.size() < kMaxDirectiveName) t.text.push_back(static_cast<char>(c));
        ReadChar();
    }
    t.kind = TokenKind::Identifier;
    t.length = static_cast<int>(t.text.size());
    t.value = 0;
}

// Enters the block when the condition holds, or skips to its #else/#endif.
// `opened` is the position of the directive's "#".
void Conditional(bool holds, SourcePos opened) {
    if (holds) {
        GetNextToken();
        ++g_preprocessor.conditionalDepth;
    } else {
        SkipFalseBlock(true, opened);
    }
}

// #ifexist "name", #ifnexist "name"
void FileCondition(bool wantExists, SourcePos opened) {
    GetNextToken();
    std::string name;
    SourcePos at;
    bool read = ReadFileNameArgument(true, name, at);
    LexerModeGuard guard(LexerMode::StrictOff);
    Conditional(read && FileExists(name) == wantExists, opened);
}

// #include "name"
void Include() {
    GetNextToken();
    std::string name;
    SourcePos at;
    ReadFileNameArgument(true, name, at);
    OpenSource(at, name);
    GetNextToken();
}

}  // namespace

bool ReadFileNameArgument(bool required, std::string& name, SourcePos& at) {
    name.clear();
    bool bracket = false;
    if (g_lexer.token.kind == TokenKind::OpenBracket) {
        GetNextToken();
        name = DirectoryOf(SourceName(0));
        bracket = true;
    }
    const Token& t = g_lexer.token;
    if (t.kind != TokenKind::StringLiteral) {
        if (required) ReportHere(Msg::FilenameExpected);
        return false;
    }
    name += t.text;
    at = t.pos;
    if (bracket) {
        GetNextToken();
        if (g_lexer.token.kind != TokenKind::CloseBracket) ExpectPunctuation(TokenKind::CloseBracket);
    }
    return true;
}

namespace {

// Reads up to the #else or #endif that ends a false block; false at the end
// of the file.
bool SkipToBlockEnd(bool stopAtElse, SourcePos opened) {
    LexerModeGuard guard(LexerMode::SkipBlock);
    int level = 1;
    while (true) {
        TokenKind kind = g_lexer.token.kind;
        if (kind == TokenKind::Hash) {
            GetNextToken();
            Directive d = FindDirective(g_lexer.token.text);
            if (d == Directive::Unknown) {
                ReportHere(Msg::UnknownDirective, {g_lexer.token.text});
            } else if (OpensBlock(d)) {
                ++level;
            } else if (d == Directive::Else && stopAtElse && level == 1) {
                return true;
            } else if (d == Directive::EndIf && --level == 0) {
                --g_preprocessor.conditionalDepth;
                return true;
            }
        } else if (kind == TokenKind::EndOfFile) {
            UnexpectedEndOfFileIn(opened, "'#if'");
            return false;
        } else {
            GetNextToken();
        }
    }
}

}  // namespace

void SkipFalseBlock(bool stopAtElse, SourcePos opened) {
    ++g_preprocessor.conditionalDepth;
    // The token after #else or #endif is active source again: it is read
    // with the modes of the text around the block, so its errors are
    // reported like those of any other token.
    if (SkipToBlockEnd(stopAtElse, opened)) GetNextToken();
}

// #warning Name Value: switches the named note or warning off (value 0)
// or on (any other value).
void SetWarningFromDirective() {
    GetNextToken();
    const std::string_view name = g_lexer.token.text;
    std::size_t row = 0;
    while (row < kWarningRows && !EqualsIgnoringCase(kWarningTable[row].name, name)) ++row;
    if (row == kWarningRows) {
        ReportHere(Msg::UnknownWarningParameter, {name});
        return;
    }
    GetNextToken();
    std::int32_t value = ConstantExpression();
    SetWarningEnabled(row, value != 0);
}

void HandleDirective() {
    const Token hash = g_lexer.token;
    ReadDirectiveName();
    Directive d = FindDirective(g_lexer.token.text);
    switch (d) {
    case Directive::Unknown:
        Report(Msg::UnknownDirectiveNote, hash.pos, {g_lexer.token.text});
        return;
    case Directive::Include: Include(); return;
    case Directive::Define:
        GetNextToken();
        g_preprocessor.hooks.defineConstant();
        return;
    case Directive::IfDef:
    case Directive::IfNDef: {
        GetNextToken();
        bool found = g_preprocessor.hooks.symbolExists(g_lexer.token.text);
        LexerModeGuard guard(LexerMode::StrictOff);
        Conditional(found == (d == Directive::IfDef), hash.pos);
        return;
    }
    case Directive::IfExist: FileCondition(true, hash.pos); return;
    case Directive::IfNExist: FileCondition(false, hash.pos); return;
    case Directive::If: {
        LexerModeGuard guard(LexerMode::StrictOff);
        std::int32_t value = 0;
        {
            // The expression reader reads one token past the condition,
            // which is the first token of the block when the condition is
            // on a line of its own: whether it is read quietly depends on
            // the condition.
            HoldLaterLineErrorsGuard hold(hash.pos);
            SetDefinedKeyword(true);
            GetNextToken();
            value = ConstantExpression();
            SetDefinedKeyword(false);
        }
        if (value != 0) {
            ReportHeldError();
            ++g_preprocessor.conditionalDepth;
        } else {
            DropHeldError();
            SkipFalseBlock(true, hash.pos);
        }
        return;
    }
    case Directive::Else:
        SkipFalseBlock(false, hash.pos);
        if (g_preprocessor.conditionalDepth > 0) {
            --g_preprocessor.conditionalDepth;
        } else {
            Report(Msg::NoIfDirective, hash.pos);
        }
        return;
    case Directive::EndIf:
        if (g_preprocessor.conditionalDepth > 0) {
            --g_preprocessor.conditionalDepth;
            GetNextToken();
        } else {
            Report(Msg::UnmatchedIfEndif, hash.pos);
        }
        return;
    case Directive::Error:
        GetNextToken();
        ReportHere(Msg::ErrorDirective, {g_lexer.token.text});
        return;
    case Directive::Warning: SetWarningFromDirective(); return;
    case Directive::Warn:
        GetNextToken();
        ReportHere(Msg::WarnDirective, {g_lexer.token.text});
        GetNextToken();
        return;
    case Directive::Message:
        GetNextToken();
        ReportHere(Msg::MessageDirective, {g_lexer.token.text});
        GetNextToken();
        return;
    }
}

}  // namespace quip

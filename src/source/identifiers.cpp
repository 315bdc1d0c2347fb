#include "source/identifiers.h"

#include "base/ascii.h"
#include "base/diagnostics.h"
#include "source/lexer.h"
#include "tables/keywords.h"
#include "tables/named_constants.h"

namespace quip {

IdentifierState g_identifiers;

// The keyword table is rebuilt with every compilation, so each one in a
// process starts from the same state; the hooks stay installed.
void IdentifierState::Reset() {
    IdentifierHooks installed = hooks;
    *this = IdentifierState{};
    hooks = installed;
}

void InitializeKeywords() {
    for (const tables::Keyword& k : tables::KeywordList()) {
        g_identifiers.keywords.Put(HashDatum::Owned(k.name), HashDatum::Integer(static_cast<std::int32_t>(k.kind)));
    }
}

// ---------------------------------------------------------------------------
// Identifier classification

namespace {

constexpr std::string_view kDefinedKeyword = "defined";

// A _NAME_ constant: its underscores are dropped and the rest names a row of
// the named-constant table.
bool FindNamedConstant(std::string_view text, std::int32_t& value) {
    char name[kMaxTokenText];
    std::size_t length = 0;
    for (char c : text) {
        if (c != '_' && length < sizeof name) name[length++] = c;
    }
    std::string_view key(name, length);
    for (const tables::NamedConstant& row : tables::NamedConstantTable()) {
        if (row.name.size() == length && EqualsIgnoringCase(row.name, key)) {
            value = static_cast<std::int32_t>(row.value);
            return true;
        }
    }
    return false;
}

}  // namespace

void ClassifyIdentifier(Token& token) {
    const std::string& text = token.text;
    if (!text.empty() && text.front() == '_' && text.back() == '_') {
        token.kind = TokenKind::Number;
        token.length = 0;
        token.value = 0;
        if (FindNamedConstant(text, token.value)) return;
        // Constants the program or the driver declared with underscores (the
        // predefined _UI_MACRO_, or a -d symbol) read as their value.
        auto symbolValue = g_identifiers.hooks.namedSymbolValue;
        if (symbolValue != nullptr && symbolValue(text, token.value)) return;
        if (g_lexer.strict) ReportHere(Msg::UnknownKeyword, {g_lexer.token.text});
        return;
    }
    std::int32_t kind = g_identifiers.keywords.GetInt(text);
    token.kind = kind != 0 ? static_cast<TokenKind>(kind) : TokenKind::Identifier;
}

bool IsKeywordText(std::string_view text) { return g_identifiers.keywords.GetInt(text) != 0; }

void SetDefinedKeyword(bool on) {
    HashDatum key = HashDatum::Owned(kDefinedKeyword);
    if (on) {
        g_identifiers.keywords.Put(key, HashDatum::Integer(static_cast<std::int32_t>(TokenKind::Defined)));
    } else {
        g_identifiers.keywords.Remove(key);
    }
}

}  // namespace quip

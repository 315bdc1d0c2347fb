/*
 * Turns a key name token into a key code: the text is parsed as a key first, a declared constant
 * is tried when that fails, and only then is a message reported.
 */
#include "codegen/key_literals.h"

#include <optional>
#include <string>

#include "base/diagnostics.h"
#include "source/lexer.h"
#include "symbols/symbols.h"

namespace quip {

namespace {

// The value of a declared constant named like the whole key text.
std::optional<KeyCode> ConstantKey(std::string_view text) {
    const Symbol* s = LookupSymbol(text);
    if (s == nullptr || s->kind != SymbolKind::Data || !s->Has(sf::kConstant)) return std::nullopt;
    return KeyCodeOf(s->value);
}

void ReportFailure(const KeyParse& parse, const Token& key) {
    const std::optional<Msg> message = KeyParseMessage(parse.status);
    // A status without a message is passed over silently, yet ReadKeyText still returns `ok`
    // false.
    if (!message) return;
    switch (*message) {
    case Msg::UnknownKeyIn: Report(*message, key.pos, {parse.keyWord, key.text}); return;
    case Msg::KeyTextTooLong: Report(*message, key.pos, {static_cast<int>(kMaxKeyTextLength)}); return;
    default: Report(*message, key.pos, {key.text}); return;
    }
}

}  // namespace

KeyLiteral ReadKeyText(const Token& key) {
    const KeyParse parse = ParseKeyText(key.text);
    if (!parse.Succeeded()) {
        // Reached only when the parse fails, so a constant named like a real key never replaces
        // that key.
        if (const std::optional<KeyCode> constant = ConstantKey(key.text)) return {*constant, true};
        ReportFailure(parse, key);
        return {};
    }
    if (parse.status == KeyParseStatus::kNumericKey) {
        const KeyName name = KeyCodeToName(parse.code);
        // The note does not reject the key: its code is still returned with `ok` true.
        if (name.named) Report(Msg::OrvoKeyName, key.pos, {key.text, name.text.View()});
    }
    return {parse.code, true};
}

KeyLiteral ReadKeyLiteral() {
    ReadKeyToken();
    return ReadKeyText(g_lexer.token);
}

}  // namespace quip

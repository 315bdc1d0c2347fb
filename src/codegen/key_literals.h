// Key tokens in the source: a key name between angle brackets read as a
// key code, with its messages. Key definitions, menus and key constants in
// expressions read their keys through here.
#pragma once

#include "source/token.h"
#include "tables/keys.h"

namespace quip {

// Whether a token of this kind starts a key: `<`, `<=` (the key "=..."), or
// the `<` that stands first on its line.
constexpr bool IsKeyStart(TokenKind kind) {
    return kind == TokenKind::Less || kind == TokenKind::LessEqual || kind == TokenKind::KeyNameToken;
}

struct KeyLiteral {
    KeyCode code = kNoKey;
    bool ok = false;
};

// Converts the text of a key name token (ReadKeyToken has read it) into a
// key code. A text that is no key but names a declared constant gives that
// constant's value. Failures are reported at the token: an unknown key, a
// text of blanks, a text too long for a key; a numeric code that has a name
// draws the note that gives the name. The token stays current.
KeyLiteral ReadKeyText(const Token& key);

// The current token starts a key (IsKeyStart): reads the key name up to its
// `>` and converts it; the key name token stays current.
KeyLiteral ReadKeyLiteral();

}  // namespace quip

// Identifier classification: keywords, named constants written _NAME_, and
// plain names. The lexer classifies every identifier it reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/hash.h"
#include "source/token.h"

namespace quip {

// A _NAME_ that is no named constant may be a constant the program or the
// driver declared with underscores; the symbol tables answer that through
// this hook, installed by the driver.
struct IdentifierHooks {
    bool (*namedSymbolValue)(std::string_view name, std::int32_t& value) = nullptr;
};

struct IdentifierState {
    HashTable keywords{HashFlags::FoldCase};
    IdentifierHooks hooks;

    void Reset();
};

extern IdentifierState g_identifiers;

// Fills the keyword table (start-up).
void InitializeKeywords();

// Classifies an identifier token: a named constant _NAME_ becomes a number,
// a keyword gets its kind, anything else stays an identifier.
void ClassifyIdentifier(Token& token);
bool IsKeywordText(std::string_view text);
// `defined` is a keyword only while a #if condition is read.
void SetDefinedKeyword(bool on);

}  // namespace quip

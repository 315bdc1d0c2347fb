// The token record: the lexer keeps exactly one current token, which every
// parser reads.
#pragma once

#include <cstdint>
#include <string>

#include "base/source_pos.h"
#include "tables/token_kind.h"

namespace quip {

inline constexpr std::size_t kMaxTokenText = 1024;

// The number of an interned name (see source/identifiers.h).
using NameId = std::uint32_t;
inline constexpr NameId kNoName = 0xFFFFFFFF;

struct Token {
    std::string text;            // identifier, number or punctuation characters,
                                 // string contents without quotes, or a key name
    int length = 0;              // characters in text; 0 for numbers
    TokenKind kind = TokenKind::Invalid;
    std::int32_t value = 0;      // value of a number token
    SourcePos pos;               // where its first character stands
    int sourceIndex = 0;         // debugger source number current at the token
    NameId name = kNoName;       // an identifier's interned name; kNoName for other texts
    std::uint32_t nameGeneration = 0;  // the name table's generation when `name` was set
};

}  // namespace quip

// The reserved words of the language and their token kinds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tables/token_kind.h"

namespace quip::tables {

struct Keyword {
    std::string_view name;  // lower case
    TokenKind kind;
};

inline constexpr std::size_t kKeywordCount = 66;

std::span<const Keyword> KeywordList();
// The NameHash (base/hash.h) of each keyword, in the same order.
std::span<const std::uint32_t> KeywordHashes();

}  // namespace quip::tables

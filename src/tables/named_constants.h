// The named constants of the language, written in source as _NAME_.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quip::tables {

struct NamedConstant {
    std::string_view name;  // lower case, without underscores
    std::uint32_t value;
};

inline constexpr std::size_t kNamedConstantCount = 410;

// All rows in their fixed order; a search takes the first row that matches.
std::span<const NamedConstant> NamedConstantTable();

}  // namespace quip::tables

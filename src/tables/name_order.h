// The order of the built-in name tables and the compile-time checks and
// per-letter index built on it. Used only by the table sources.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/ascii.h"
#include "tables/builtin_tables.h"

namespace quip::tables::detail {

constexpr bool IsAsciiLetter(char c) { return ToLowerAscii(c) != ToUpperAscii(c); }

// Every name begins with a letter, and each row's name is strictly greater
// than the previous one's: the rows are sorted and no two names are equal
// without regard to case.
template <class Row, std::size_t N>
constexpr bool IsStrictlySortedByName(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].name.empty() || !IsAsciiLetter(rows[i].name[0])) return false;
        if (i > 0 && CompareIgnoringCase(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

// For each letter a..z the first row whose first letter is that letter or a
// later one (so a letter without rows gets an empty range), and the row count
// as entry 26. Requires rows sorted by IsStrictlySortedByName.
template <class Row, std::size_t N>
constexpr LetterIndex BuildLetterIndex(const std::array<Row, N>& rows) {
    static_assert(N <= 0xFFFF, "row numbers must fit the index entries");
    LetterIndex index{};
    std::size_t row = 0;
    for (std::size_t letter = 0; letter < 26; ++letter) {
        const char upper = static_cast<char>('A' + letter);
        while (row < N && ToUpperAscii(rows[row].name[0]) < upper) ++row;
        index[letter] = static_cast<std::uint16_t>(row);
    }
    index[26] = static_cast<std::uint16_t>(N);
    return index;
}

// The lengths of the names of each first letter. Requires names that begin
// with a letter.
template <class Row, std::size_t N>
constexpr LengthMasks BuildLengthMasks(const std::array<Row, N>& rows) {
    LengthMasks masks{};
    for (const Row& row : rows) {
        masks[static_cast<std::size_t>(ToUpperAscii(row.name[0]) - 'A')] |= LengthBit(row.name.size());
    }
    return masks;
}

}  // namespace quip::tables::detail

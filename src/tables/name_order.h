// The order of the built-in name tables, the compile-time checks on it and
// the index by name built from it. Used only by the table sources.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#include "base/ascii.h"
#include "base/hash.h"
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

// The first slot of a name in an index of `Slots` slots.
template <std::size_t Slots>
constexpr std::size_t FirstNameSlot(std::uint32_t hash) {
    static_assert(std::has_single_bit(Slots) && Slots > 1, "the index has a power of two of slots");
    return SpreadSlot(hash, 32 - std::countr_zero(Slots));
}

// The index of `rows` by name (see NameSlots). Requires names that are not
// equal without regard to case (IsStrictlySortedByName).
template <std::size_t Slots, class Row, std::size_t N>
constexpr NameSlots<Slots> BuildNameSlots(const std::array<Row, N>& rows) {
    static_assert(N < 0xFFFF, "row numbers must fit the slots");
    static_assert(2 * N <= Slots, "at most half the slots are used");
    NameSlots<Slots> slots{};
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t slot = FirstNameSlot<Slots>(NameHash(rows[i].name));
        while (slots[slot] != 0) slot = (slot + 1) % Slots;
        slots[slot] = static_cast<std::uint16_t>(i + 1);
    }
    return slots;
}

// The row named `name` (whose NameHash is `hash`) without regard to case, or
// nullptr.
template <std::size_t Slots, class Row, std::size_t N>
constexpr const Row* FindInNameSlots(const std::array<Row, N>& rows, const NameSlots<Slots>& slots,
                                     std::string_view name, std::uint32_t hash) {
    for (std::size_t slot = FirstNameSlot<Slots>(hash);; slot = (slot + 1) % Slots) {
        const std::uint16_t number = slots[slot];
        if (number == 0) return nullptr;
        const Row& row = rows[number - 1u];
        if (EqualsIgnoringCase(row.name, name)) return &row;
    }
}

// Every row is found by its own name.
template <std::size_t Slots, class Row, std::size_t N>
constexpr bool EveryRowIsFoundByName(const std::array<Row, N>& rows, const NameSlots<Slots>& slots) {
    for (const Row& row : rows) {
        if (FindInNameSlots(rows, slots, row.name, NameHash(row.name)) != &row) return false;
    }
    return true;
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

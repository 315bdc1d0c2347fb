// The 10-byte header that opens a menu record and, with meanings of its own,
// a help record.
#pragma once

#include <array>
#include <cstdint>

#include "base/little_endian.h"

namespace quip {

inline constexpr std::size_t kMenuHeaderBytes = 10;
inline constexpr std::size_t kMenuWidthOffset = 4;  // the width byte
inline constexpr std::uint8_t kMenuMark = 0xF7;  // first byte of a menu's header (a help header has 0)

// Menu flags.
namespace mf {
inline constexpr std::uint16_t kHistory = 0x0001;
inline constexpr std::uint16_t kHistoryComputed = 0x0002;  // the history value is computed at run time
inline constexpr std::uint16_t kItemHelp = 0x0008;         // at least one item has a help text
inline constexpr std::uint16_t kEscapeAllowed = 0x0010;
inline constexpr std::uint16_t kMenuBar = 0x0020;
inline constexpr std::uint16_t kXIsZero = 0x0040;
inline constexpr std::uint16_t kYIsZero = 0x0080;
inline constexpr std::uint16_t kKeysShown = 0x0100;
inline constexpr std::uint16_t kCheckboxes = 0x0200;
}  // namespace mf

struct MenuHeader {
    std::uint8_t mark = 0;
    std::uint16_t flags = 0;
    std::uint8_t count = 0;    // items of a menu; the height in lines of a help record
    std::uint8_t width = 0;
    std::uint8_t history = 0;  // 0 in a help record
    std::uint16_t x = 0;
    std::uint16_t y = 0;

    // x and y of 0 are flagged as such.
    void FlagZeroPosition() {
        if (x == 0) flags |= mf::kXIsZero;
        if (y == 0) flags |= mf::kYIsZero;
    }

    // mark u8, flags u16, count u8, width u8, history u8, x u16, y u16.
    std::array<std::uint8_t, kMenuHeaderBytes> Bytes() const {
        std::array<std::uint8_t, kMenuHeaderBytes> out{};
        out[0] = mark;
        PutLittleEndian(out, 1, flags, 2);
        out[3] = count;
        out[kMenuWidthOffset] = width;
        out[5] = history;
        PutLittleEndian(out, 6, x, 2);
        PutLittleEndian(out, 8, y, 2);
        return out;
    }
};

}  // namespace quip

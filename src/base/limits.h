// Limits of the compiler's own buffers that more than one module knows.
#pragma once

#include <cstddef>

namespace quip {

// File names hold at most this many characters; longer ones are cut.
inline constexpr std::size_t kMaxNameLength = 254;

// A string holds at most this many characters.
inline constexpr int kMaxStringLength = 255;

// A character is a byte: its code is at most this.
inline constexpr int kMaxCharacterCode = 255;

}  // namespace quip

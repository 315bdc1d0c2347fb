// Numbers of the built-in commands that several tests name, as the rules
// give them. They are written here rather than read from the compiler's
// command table, so that a wrong row in the table shows in the tests. The
// three are one-byte commands (below 0x90), which a key, menu item or
// command-map entry binds by their number alone.
#pragma once

#include <cstdint>

namespace quiptest::cmd {

inline constexpr std::uint8_t kRight = 2;
inline constexpr std::uint8_t kDelLine = 38;
inline constexpr std::uint8_t kAddLine = 40;

}  // namespace quiptest::cmd

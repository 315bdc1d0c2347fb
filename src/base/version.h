// The compiler's internal version number: shown in the banner, written into
// the configuration area and tested against an editor's before installing.
#pragma once

#include <cstdint>

namespace quip {

inline constexpr std::uint16_t kInternalVersion = 0x3080;

}  // namespace quip

// The compiler's copy of the configuration area: preset from the constant
// image, changed by a config section and the finishing phase, and read by
// the writers of compiled files and by installation.
#pragma once

#include <array>
#include <cstdint>

#include "tables/config_area.h"

namespace quip {

using tables::kConfigAreaSize;
using tables::kInterfaceHeaderSize;
using tables::kInternalVersion;
namespace ca = tables::ca;

inline constexpr std::uint8_t kCompilerKind = tables::kKindCompiler;

struct ConfigAreaState {
    std::array<std::uint8_t, kConfigAreaSize> bytes = Preset();
    bool interfaceCompilation = false;  // the source has a config section

    static std::array<std::uint8_t, kConfigAreaSize> Preset();
    void Reset();
};

extern ConfigAreaState g_config;

}  // namespace quip

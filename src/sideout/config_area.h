// The compiler's copy of the configuration area: preset from the constant
// image, changed by a config section and the finishing phase, and read by
// the writers of compiled files and by installation.
#pragma once

#include <array>
#include <cstdint>

#include "tables/config_area.h"
#include "tables/settings_layout.h"

namespace quip {

using tables::kConfigAreaSize;
using tables::kInterfaceHeaderSize;
using tables::kInternalVersion;
namespace ca = tables::ca;

inline constexpr std::uint8_t kCompilerKind = tables::kKindCompiler;

struct ConfigAreaState {
    // A constant initial value: the program starts with this copy in its
    // data, written by nothing at start-up.
    std::array<std::uint8_t, kConfigAreaSize> bytes = tables::kPresetConfigArea;
    bool interfaceCompilation = false;  // the source has a config section

    void Reset();
};

extern ConfigAreaState g_config;

}  // namespace quip

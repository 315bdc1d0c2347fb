#include "sideout/config_area.h"

#include <algorithm>

namespace quip {

ConfigAreaState g_config;

void ConfigAreaState::Reset() { *this = ConfigAreaState{}; }

std::array<std::uint8_t, kConfigAreaSize> ConfigAreaState::Preset() {
    std::array<std::uint8_t, kConfigAreaSize> a{};
    const auto preset = tables::PresetConfigArea();
    std::copy(preset.begin(), preset.end(), a.begin());
    return a;
}

}  // namespace quip

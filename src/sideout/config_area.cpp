#include "sideout/config_area.h"

namespace quip {

ConfigAreaState g_config;

void ConfigAreaState::Reset() { *this = ConfigAreaState{}; }

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, kConfigAreaSize> ConfigAreaState::Preset() {
    std::array<std::uint8_t, kConfigAreaSize> a{};
    constexpr std::uint8_t kSignature[] = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};
    for (std::size_t i = 0; i < sizeof kSignature; ++i) a[ca::kSignature + i] = kSignature[i];
    PutLittleEndian(&a[ca::kVersion], kInternalVersion, 2);
    a[ca::kKind] = kCompilerKind;
    // No entry point, help definition or prompt key table yet.
    for (std::size_t i = ca::kEntries; i < ca::kSections; ++i) a[i] = 0xFF;
    for (std::size_t i = ca::kKeyAssignments; i < ca::kBaseSize; ++i) a[i] = 0xFF;
    return a;
}

}  // namespace quip

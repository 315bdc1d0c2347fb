// The configuration area: the editor's block of settings and interface
// offsets. The compiler keeps one copy; its first ten bytes open every
// compiled macro file.
#pragma once

#include <array>
#include <cstdint>

namespace quip {

inline constexpr std::size_t kConfigAreaSize = 3997;
inline constexpr std::size_t kInterfaceHeaderSize = 329;

// Field offsets.
namespace ca {
inline constexpr std::size_t kSignature = 0;       // 0xFF 0xFF "Vrenk"
inline constexpr std::size_t kVersion = 7;         // u16
inline constexpr std::size_t kKind = 9;            // u8
inline constexpr std::size_t kEntries = 10;        // 4 x u32
inline constexpr std::size_t kSections = 26;       // 4 x (u16 size, u32 offset)
inline constexpr std::size_t kKeyAssignments = 50; // u32
inline constexpr std::size_t kPromptKeys = 54;     // u32
inline constexpr std::size_t kBaseSize = 58;       // u32
inline constexpr std::size_t kSourcePath = 74;     // 255 bytes
inline constexpr std::size_t kSettings = 329;
}  // namespace ca

inline constexpr std::uint16_t kInternalVersion = 0x3080;
inline constexpr std::uint8_t kCompilerKind = 5;

struct ConfigAreaState {
    std::array<std::uint8_t, kConfigAreaSize> bytes = Preset();
    bool interfaceCompilation = false;  // the source has a config section

    static std::array<std::uint8_t, kConfigAreaSize> Preset();
    void Reset();
};

extern ConfigAreaState g_config;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes);

}  // namespace quip

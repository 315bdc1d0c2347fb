// The compiled macro file: a 50-byte header with its section table, then
// the key-table area, the public-procedure table and the code.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quip {

inline constexpr std::size_t kMacroHeaderSize = 50;
inline constexpr std::size_t kSectionCount = 4;

struct Section {
    std::uint16_t size = 0;
    std::uint16_t offset = 0;
};

struct MacroFileState {
    std::array<std::uint8_t, kMacroHeaderSize> header{};
    std::array<Section, kSectionCount> sections{};

    void Reset();
};

extern MacroFileState g_macro;

// The key-table area of this compilation (built by the key tables after
// the source is compiled).
std::span<const std::uint8_t> KeyTableArea();

void FinishCompilation();
void ComputeSectionTable(bool alignCode);
void FillEntryPoints();
void WriteMacroFile();

}  // namespace quip

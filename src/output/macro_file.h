// The compiled macro file: a 50-byte header with its section table, then
// the key-table area, the public-procedure table and the code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// The compiled interface that installation appends behind its header: the
// key-table area (left out when it holds only the empty main table), the
// public-procedure table and the code, as the section table gives them.
// Empty when the compilation has no key tables, publics or code.
std::vector<std::uint8_t> InterfaceBody();

void FinishCompilation();
void ComputeSectionTable(bool alignCode);
void FillEntryPoints();
void WriteMacroFile();

}  // namespace quip

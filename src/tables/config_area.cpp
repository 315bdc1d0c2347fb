// The preset configuration area, built at compile time from the settings
// layout, and the searches over that layout.
#include "tables/config_area.h"

#include "tables/settings_layout.h"

namespace quip::tables {
namespace {

using detail::kCellPresets;
using detail::kCellRanges;
using detail::kStringSettingRows;

// The string settings follow each other without gaps from kStringSettings to
// the cell run, each capacity + 5 bytes, and every preset fits its capacity.
constexpr bool StringSettingsFillTheirStretch() {
    std::size_t next = ca::kStringSettings;
    for (const StringSetting& s : kStringSettingRows) {
        if (s.offset != next || s.preset.size() > s.capacity) return false;
        next += kStringSettingHeader + s.capacity + 1;
    }
    return next == ca::kCells;
}
static_assert(StringSettingsFillTheirStretch());

// Rows are in cell order with no cell left out.
constexpr bool CellRowsInOrder() {
    for (std::size_t i = 0; i < kCellPresets.size(); ++i) {
        if (kCellPresets[i].cell != i) return false;
    }
    for (std::size_t i = 0; i < kCellRanges.size(); ++i) {
        const detail::CellRangeRow& r = kCellRanges[i];
        if (r.cell != kFirstRangedCell + i) return false;
        if (r.ranged && r.minimum > static_cast<int>(r.maximum)) return false;
    }
    return true;
}
static_assert(CellRowsInOrder());
static_assert(kFirstRangedCell + kRangedCellCount <= ca::kCellCount);

// The two bytes before the first string setting belong to no setting.
static_assert(kPresetConfigArea[ca::kSettings] == 0 && kPresetConfigArea[ca::kSettings + 1] == 0);
static_assert(kPresetConfigArea[ca::kKind] == kKindCompiler);

}  // namespace

std::span<const StringSetting> StringSettings() { return kStringSettingRows; }

std::optional<std::uint8_t> FindStringSetting(std::uint32_t offset) {
    for (std::size_t i = kStringSettingRows.size(); i-- > 0;) {
        if (kStringSettingRows[i].offset == offset) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::optional<SettingRange> CellRange(std::size_t cell) {
    if (cell < kFirstRangedCell || cell >= kFirstRangedCell + kRangedCellCount) return std::nullopt;
    const detail::CellRangeRow& r = kCellRanges[cell - kFirstRangedCell];
    if (!r.ranged) return std::nullopt;
    return SettingRange{r.minimum, r.maximum};
}

std::span<const std::uint8_t, kConfigAreaSize> PresetConfigArea() { return kPresetConfigArea; }

}  // namespace quip::tables

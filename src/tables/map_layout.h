// The map file's kinds: the 9-character label that opens each line, indexed
// by the map kind number. Writers and readers of map files share it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quip::layout::map {

inline constexpr std::size_t kLabelWidth = 9;
inline constexpr std::size_t kNameWidth = 32;
inline constexpr std::size_t kNumberWidth = 8;

// Columns: kind number (the index), label.
inline constexpr std::array<std::string_view, 11> kKindLabels = {
    "Unknown: ",  //  0
    "Label:   ",  //  1
    "Proc:    ",  //  2
    "Binary:  ",  //  3
    "Publics: ",  //  4
    "KeyDef:  ",  //  5
    "CmdMap:  ",  //  6
    "Menu:    ",  //  7
    "Help:    ",  //  8
    "Data:    ",  //  9
    "Variable:",  // 10
};
inline constexpr std::size_t kProcKind = 2;
inline constexpr std::string_view kSummaryTitle = "*** Summary ***";
inline constexpr char kPublicMark = '*';

constexpr bool LabelsHaveWidth() {
    for (std::string_view label : kKindLabels) {
        if (label.size() != kLabelWidth) return false;
    }
    return true;
}
static_assert(LabelsHaveWidth());

}  // namespace quip::layout::map

// The configuration area: the editor's block of interface offsets and
// settings. The compiler keeps one copy, preset from the image here; a config
// section changes the settings it names, the finishing phase fills the entry
// offsets and the section table, and its first ten bytes open every compiled
// macro file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/little_endian.h"
#include "base/version.h"

namespace quip::tables {

inline constexpr std::size_t kConfigAreaSize = 3997;
using ConfigArea = std::array<std::uint8_t, kConfigAreaSize>;

// Field offsets of the configuration area (multi-byte fields little-endian).
namespace ca {
inline constexpr std::size_t kSignature = 0;        // 0xFF 0xFF "Vrenk"
inline constexpr std::size_t kSignatureSize = 7;
inline constexpr std::size_t kVersion = 7;          // u16
inline constexpr std::size_t kKind = 9;             // u8
inline constexpr std::size_t kEntries = 10;         // u32 code offsets of Main, WhenLoaded, WhenPurged, MainMenu
inline constexpr std::size_t kEntryCount = 4;
inline constexpr std::size_t kEntryBytes = 4;
inline constexpr std::size_t kSections = 26;        // per section: u16 size, u32 offset
inline constexpr std::size_t kSectionCount = 4;
inline constexpr std::size_t kSectionBytes = 6;
inline constexpr std::size_t kKeyAssignments = 50;  // u32 code offset of the help definition
inline constexpr std::size_t kPromptKeys = 54;      // u32 offset of the PromptKeys key table
inline constexpr std::size_t kBaseSize = 58;        // u32 editor executable size before any interface
inline constexpr std::size_t kSettingsTime = 62;    // u16 packed time of the last settings installation
inline constexpr std::size_t kSettingsDate = 64;    // u16 packed date
inline constexpr std::size_t kInterfaceTime = 66;   // u16 packed time of the last interface installation
inline constexpr std::size_t kInterfaceDate = 68;   // u16 packed date
inline constexpr std::size_t kInterfaceSize = 70;   // u32 appended interface, header included
inline constexpr std::size_t kSourcePath = 74;      // zero-terminated path of the interface source
inline constexpr std::size_t kSourcePathSize = 255;
inline constexpr std::size_t kSettings = 329;       // the settings block, to the end of the area
inline constexpr std::size_t kSettingsSize = kConfigAreaSize - kSettings;
inline constexpr std::size_t kStringSettings = 331; // the first string setting
inline constexpr std::size_t kCells = 3611;         // the run of 16-bit boolean and integer cells
inline constexpr std::size_t kCellCount = 193;
}  // namespace ca

// The bytes before the settings block form the header of an installed
// interface.
inline constexpr std::size_t kInterfaceHeaderSize = ca::kSettings;

static_assert(ca::kSourcePath + ca::kSourcePathSize == ca::kSettings);
static_assert(ca::kSettingsSize == 3668);
static_assert(ca::kCells + 2 * ca::kCellCount == kConfigAreaSize);

inline constexpr std::array<std::uint8_t, ca::kSignatureSize> kSignatureBytes = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};
using quip::kInternalVersion;

// Kind byte values.
inline constexpr std::uint8_t kKindOrdinaryMacro = 0;    // header of an ordinary compiled macro file
inline constexpr std::uint8_t kKindSettingsCopy = 1;     // settings file, interface macro file
inline constexpr std::uint8_t kKindCompiler = 5;         // the compiler's copy; installed settings
inline constexpr std::uint8_t kKindInstalledMarked = 0xFE;  // installed settings with the -~ option

// A boolean or integer setting's number is its cell: the cell's offset from
// the start of the run, divided by two.
constexpr std::uint32_t CellOffset(std::size_t cell) {
    return static_cast<std::uint32_t>(ca::kCells + 2 * cell);
}
constexpr bool IsCellOffset(std::uint32_t offset) {
    return offset >= ca::kCells && offset < kConfigAreaSize && (offset - ca::kCells) % 2 == 0;
}
constexpr std::uint8_t CellNumber(std::uint32_t offset) {
    return static_cast<std::uint8_t>((offset - ca::kCells) / 2);
}

// StartupVideoMode is reached through commands at run time, but a config
// section stores its 32-bit value in two cells, high half first; cfgint
// gives the number of the high cell.
inline constexpr std::size_t kStartupVideoModeHighCell = 73;
inline constexpr std::size_t kStartupVideoModeLowCell = 74;

// A string setting: u16 capacity, u16 current length, then capacity + 1
// bytes for the text and its terminating 0.
struct StringSetting {
    std::string_view name;
    std::uint16_t offset;     // of the capacity field: the variable's storage
    std::uint16_t capacity;
    std::string_view preset;  // the preset text; its size is the preset length
};
inline constexpr std::size_t kStringSettingHeader = 4;  // capacity and length
inline constexpr std::size_t kStringSettingCount = 25;

// The string settings in the order of their offsets. A string variable's
// number (for Set, Query, SetStr, QueryStr and cfgstr) is its row here,
// 0 to 24. The compiler's list of string settings has one entry more than
// there are settings: the end of the last setting, which is the start of the
// cell run and bounds the last setting as each start bounds the one before
// it. That closing entry is no setting, so no variable gets its number; the
// three string variables the editor does not use have no storage, and
// UIFilename is read through a command, so 25 of the 29 string variables
// have a number.
std::span<const StringSetting> StringSettings();

// The number of the string setting stored at `offset`, searched from the
// last setting to the first, or nothing when no setting starts there.
std::optional<std::uint8_t> FindStringSetting(std::uint32_t offset);

// The value range a config section checks for a cell: signed 16-bit minimum,
// unsigned 16-bit maximum. Only the cells 116 to 164 have ranges, and not
// all of them; booleans are checked against 0..1 by their type instead.
struct SettingRange {
    std::int16_t minimum;
    std::uint16_t maximum;
};
inline constexpr std::size_t kFirstRangedCell = 116;
inline constexpr std::size_t kRangedCellCount = 49;

std::optional<SettingRange> CellRange(std::size_t cell);

// The preset configuration area: signature, version, kind byte 5, no entry
// points, an empty section table, no KeyAssignments help and no PromptKeys
// table, zero installation fields and source path, and the preset settings.
std::span<const std::uint8_t, kConfigAreaSize> PresetConfigArea();


}  // namespace quip::tables

// The layout of a compiled macro file, as data: the 50-byte header with its
// section table, the configuration area that opens an interface file, the
// public-procedure table, the key-table area and the debugger information
// block. Readers of compiled files take every offset and size from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quip::layout {

// The signature that opens the header, the configuration area and the
// debugger information: two 0xFF bytes, then the text.
inline constexpr std::array<std::uint8_t, 2> kSignatureBytes = {0xFF, 0xFF};
inline constexpr std::string_view kSignatureText = "Vrenk";
inline constexpr std::uint16_t kVersion = 0x3080;

// Kind byte values.
inline constexpr std::uint8_t kKindMacro = 0;      // ordinary compiled macro file
inline constexpr std::uint8_t kKindInterface = 1;  // compiled interface: the file opens with the configuration area
inline constexpr std::uint8_t kKindDebugInfo = 4;  // header of the debugger information

// The header of an ordinary compiled macro file.
// Columns: field offset.
namespace header {
inline constexpr std::size_t kSignature = 0;      // 2 bytes 0xFF, then the 5-byte text
inline constexpr std::size_t kVersion = 7;        // u16
inline constexpr std::size_t kKind = 9;           // u8
inline constexpr std::size_t kEntries = 10;       // 4 x u32: Main, WhenLoaded, WhenPurged, MainMenu
inline constexpr std::size_t kSections = 26;      // 3 x (u16 size, u32 offset): sections 0 to 2
inline constexpr std::size_t kSectionCount = 3;
inline constexpr std::size_t kDollarBlock = 44;   // u16: leading text + text-line table
inline constexpr std::size_t kLeadingText = 46;   // u32: leading text length
inline constexpr std::size_t kSize = 50;
}  // namespace header

inline constexpr std::size_t kEntryCount = 4;
inline constexpr std::array<std::string_view, kEntryCount> kEntryNames = {"Main", "WhenLoaded", "WhenPurged",
                                                                          "MainMenu"};
inline constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

inline constexpr std::size_t kSectionCount = 4;
inline constexpr std::size_t kSectionBytes = 6;  // u16 size, u32 offset
inline constexpr std::size_t kKeySection = 0;
inline constexpr std::size_t kPublicSection = 1;
inline constexpr std::size_t kCodeSection = 2;
inline constexpr std::array<std::string_view, kSectionCount> kSectionNames = {"keys", "publics", "code",
                                                                              "reserved"};
static_assert(header::kSections + header::kSectionCount * kSectionBytes == header::kDollarBlock);

// The configuration area that opens an interface file (its first 329 bytes
// are the interface header, the rest the settings block).
namespace config {
inline constexpr std::size_t kEntries = 10;         // as in the header
inline constexpr std::size_t kSections = 26;        // 4 sections, offsets widened without sign
inline constexpr std::size_t kKeyAssignments = 50;  // u32
inline constexpr std::size_t kPromptKeys = 54;      // u32
inline constexpr std::size_t kBaseSize = 58;        // u32
inline constexpr std::size_t kSettingsTime = 62;    // u16 packed time
inline constexpr std::size_t kSettingsDate = 64;    // u16 packed date
inline constexpr std::size_t kInterfaceTime = 66;   // u16
inline constexpr std::size_t kInterfaceDate = 68;   // u16
inline constexpr std::size_t kInterfaceSize = 70;   // u32
inline constexpr std::size_t kSourcePath = 74;      // 255 bytes, zero-terminated
inline constexpr std::size_t kSourcePathBytes = 255;
inline constexpr std::size_t kSettings = 329;
inline constexpr std::size_t kSize = 3997;
static_assert(kSourcePath + kSourcePathBytes == kSettings);
static_assert(kSections + kSectionCount * kSectionBytes == kKeyAssignments);
}  // namespace config

// The public-procedure table: u16 total size (these 4 bytes included), u16
// record count, then the records.
namespace publics {
inline constexpr std::size_t kHeaderBytes = 4;
inline constexpr std::size_t kRecordLength = 0;  // u16: bytes after this field (name length + 12)
inline constexpr std::size_t kOffset = 2;        // u16: code offset
inline constexpr std::size_t kKind = 4;          // u8
inline constexpr std::size_t kZeros = 5;         // 8 zero bytes
inline constexpr std::size_t kZeroBytes = 8;
inline constexpr std::size_t kNameLength = 13;   // u8
inline constexpr std::size_t kName = 14;
inline constexpr std::size_t kLengthBeyondName = kName - 2;  // 12
inline constexpr std::uint8_t kPublic = 0;
inline constexpr std::uint8_t kMainEntry = 1;
inline constexpr std::uint8_t kProtected = 2;
inline constexpr std::uint16_t kUndefinedMain = 0xFFFF;
inline constexpr std::string_view kMainName = "++main++";
static_assert(kZeros + kZeroBytes == kNameLength);
}  // namespace publics

// The key-table area: u16 table count, then per table u16 size (bit 15 for a
// keydef table) and u16 zero, then its lists. A list: u8 name length (0 for
// a top list), the name, u16 count, count x u16 keys, count x u32 values.
namespace keys {
inline constexpr std::size_t kTableHeaderBytes = 4;
inline constexpr std::uint16_t kKeyDefTable = 0x8000;
inline constexpr std::uint16_t kTableSizeMask = 0x7FFF;
inline constexpr std::uint32_t kNestedList = 0x80000000;  // + offset of the list from the top list
inline constexpr std::uint32_t kCommandLimit = 0x90;      // values below: a one-byte command
inline constexpr std::uint32_t kCodeBias = 256;           // values from here: code offset + 256
inline constexpr std::size_t kEmptyAreaSize = 10;
}  // namespace keys

// The debugger information: a 50-byte header (the first nine header bytes,
// the kind byte 4, zeros), then records of one length byte and a text.
namespace debug {
inline constexpr std::size_t kHeaderSize = 50;
}  // namespace debug

}  // namespace quip::layout

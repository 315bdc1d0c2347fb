// Reading a compiled macro file: untrusted bytes become a `MacroFile`, with
// every field, section, public record and key list bounds-checked, or a
// clear error naming what does not fit. Depends only on the base and table
// layers, so the tools beside the compiler can use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/macro_layout.h"

namespace quip::macro {

using Bytes = std::vector<std::uint8_t>;

struct SectionEntry {
    std::uint16_t size = 0;
    std::uint32_t rawOffset = 0;  // the 32-bit field as stored
    std::uint16_t offset = 0;     // its low 16 bits, the offset that counts
};

struct PublicRecord {
    std::size_t at = 0;               // offset of the record in the public table
    std::uint16_t recordLength = 0;   // the first field: bytes after it
    std::uint16_t offset = 0;         // code offset of the procedure
    std::uint8_t kind = 0;            // 0 public, 1 main entry, 2 protected
    bool zerosClear = true;           // the eight reserved bytes are zero
    std::string name;
};

// One list of a key table: its keys and their binding values.
struct KeyList {
    std::size_t at = 0;  // offset from the table's top list
    std::string name;    // empty for the top list
    std::vector<std::uint16_t> keys;
    std::vector<std::uint32_t> values;
};

struct KeyTable {
    std::size_t at = 0;              // offset of the size field in the key-table area
    std::uint16_t sizeField = 0;     // as stored, with the keydef bit
    std::uint16_t zeroField = 0;
    std::vector<KeyList> lists;      // the top list first, then the nested lists

    bool IsKeyDef() const { return (sizeField & layout::keys::kKeyDefTable) != 0; }
    std::size_t Size() const { return sizeField & layout::keys::kTableSizeMask; }
};

struct MacroFile {
    std::size_t fileSize = 0;
    bool interface = false;        // opens with the configuration area
    Bytes head;                    // the 50 header bytes, or the whole configuration area
    std::uint16_t version = 0;
    std::uint8_t kind = 0;
    std::array<std::uint32_t, layout::kEntryCount> entries{};
    std::array<SectionEntry, layout::kSectionCount> sections{};

    // The dollar block. An interface file records neither its size nor the
    // split into leading text and text-line table: there the block is what
    // the sections leave over, all of it counted as leading text.
    std::uint16_t dollarSize = 0;
    std::uint32_t leadingTextLength = 0;
    Bytes leadingText;
    Bytes textLineTable;

    Bytes keyArea;
    std::uint16_t keyTableCount = 0;
    std::vector<KeyTable> keyTables;

    Bytes publicTable;             // empty in an interface file
    std::uint16_t publicTotal = 0;
    std::uint16_t publicCount = 0;
    std::vector<PublicRecord> publics;

    Bytes code;
    std::size_t codeFileOffset = 0;  // where the code starts in the file
    Bytes trailing;                  // bytes after the code (debugger information)
};

struct ReadResult {
    bool ok = false;
    std::string error;  // why the bytes are no readable compiled file
    MacroFile file;
};

ReadResult ReadMacroFile(std::span<const std::uint8_t> bytes);

// Little-endian fields of a byte span; false when the field does not fit.
bool ReadU8(std::span<const std::uint8_t> bytes, std::size_t at, std::uint8_t& out);
bool ReadU16(std::span<const std::uint8_t> bytes, std::size_t at, std::uint16_t& out);
bool ReadU32(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t& out);

}  // namespace quip::macro

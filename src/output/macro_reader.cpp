/*
 * Takes the bytes of a compiled file apart in stages, where a stage returns an empty string on
 * success or the text of its error. ReadMacroFile first reads the shared fields, because the kind
 * and the section sizes steer what follows. ReadInterface or ReadOrdinary then copies the file's
 * blocks into the MacroFile, and ReadKeyArea and ReadPublics decode those copies. The first error
 * ends the read, and the partly filled MacroFile is dropped.
 */
#include "output/macro_reader.h"

#include <algorithm>
#include <string_view>

namespace quip::macro {

namespace lh = layout::header;
namespace lc = layout::config;
namespace lp = layout::publics;
namespace lk = layout::keys;

// On failure the output keeps its old value, as in the two wider reads below; callers that ignore
// the result rely on this.
bool ReadU8(std::span<const std::uint8_t> bytes, std::size_t at, std::uint8_t& out) {
    if (at >= bytes.size()) return false;
    out = bytes[at];
    return true;
}

bool ReadU16(std::span<const std::uint8_t> bytes, std::size_t at, std::uint16_t& out) {
    // Compares the bytes that remain instead of computing at + 2, which could wrap for a huge
    // offset. The first test keeps the subtraction from going below zero. In a 5-byte span offset
    // 3 is the last that fits.
    if (at > bytes.size() || bytes.size() - at < 2) return false;
    out = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    return true;
}

bool ReadU32(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t& out) {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    // The second offset cannot wrap, because it is computed only after the first read has
    // succeeded. The bytes 78 56 34 12 give low 0x5678 and high 0x1234, together 0x12345678.
    if (!ReadU16(bytes, at, low) || !ReadU16(bytes, at + 2, high)) return false;
    out = low | (static_cast<std::uint32_t>(high) << 16);
    return true;
}

namespace {

using Span = std::span<const std::uint8_t>;

// The error of a failed read, as a result.
ReadResult Fail(std::string error) {
    // Starts from a new result, so ok stays false and no half-read file reaches the caller.
    ReadResult r;
    r.error = std::move(error);
    return r;
}

// Copies `count` bytes from `at` when they lie inside `bytes`.
bool Slice(Span bytes, std::size_t at, std::size_t count, Bytes& out) {
    // A count of zero is accepted even at the very end of the bytes and gives an empty copy.
    if (at > bytes.size() || bytes.size() - at < count) return false;
    out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
    return true;
}

bool HasSignature(Span bytes) {
    // The length must be checked first, since the comparisons and the subspan below do no checking
    // of their own.
    if (bytes.size() < layout::kSignatureBytes.size() + layout::kSignatureText.size()) return false;
    if (!std::equal(layout::kSignatureBytes.begin(), layout::kSignatureBytes.end(), bytes.begin())) return false;
    auto text = bytes.subspan(layout::kSignatureBytes.size(), layout::kSignatureText.size());
    return std::equal(text.begin(), text.end(), layout::kSignatureText.begin());
}

// Signature, version, kind, entries and section table: the fields the header
// and the configuration area share.
std::string ReadSharedFields(Span bytes, MacroFile& f) {
    if (!HasSignature(bytes)) return "no compiled macro file: the signature 0xFF 0xFF \"Vrenk\" is missing";
    // The results are ignored here because ReadMacroFile has already required a full header; a
    // field that did not fit would keep its zero.
    ReadU16(bytes, lh::kVersion, f.version);
    ReadU8(bytes, lh::kKind, f.kind);
    if (f.version != layout::kVersion) {
        return "unknown version " + std::to_string(f.version) + " (expected " + std::to_string(layout::kVersion) + ")";
    }
    for (std::size_t i = 0; i < layout::kEntryCount; ++i) ReadU32(bytes, lh::kEntries + 4 * i, f.entries[i]);
    // The header holds sections 0 to 2; the configuration area all four.
    std::size_t sections = f.kind == layout::kKindInterface ? layout::kSectionCount : lh::kSectionCount;
    for (std::size_t i = 0; i < sections; ++i) {
        SectionEntry& s = f.sections[i];
        std::size_t at = lh::kSections + i * layout::kSectionBytes;
        ReadU16(bytes, at, s.size);
        ReadU32(bytes, at + 2, s.rawOffset);
        // The writer widens header offsets with their sign, so 0xFFFF9000 has to count as 0x9000.
        s.offset = static_cast<std::uint16_t>(s.rawOffset & 0xFFFF);
    }
    return {};
}

// A list of key bindings at `at` (an offset in the table's bytes).
std::string ReadKeyList(Span table, std::size_t at, std::size_t listBase, KeyList& list) {
    list.at = at - listBase;
    std::uint8_t nameLength = 0;
    if (!ReadU8(table, at, nameLength)) return "starts past the end of its table";
    Bytes name;
    if (!Slice(table, at + 1, nameLength, name)) return "name runs past the end of its table";
    // The name ends at its first zero byte, but the count is found through the full stored length,
    // so bytes after that zero are still skipped.
    list.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
    // The layout is a length byte, the name, a 16-bit count, then the 2-byte keys together and the
    // 4-byte values together. With a 3-byte name and 2 keys the count is at + 4, the keys at + 6,
    // the values at + 10 and the end at + 18.
    std::size_t countAt = at + 1 + nameLength;
    std::uint16_t count = 0;
    if (!ReadU16(table, countAt, count)) return "count runs past the end of its table";
    std::size_t keysAt = countAt + 2;
    std::size_t valuesAt = keysAt + 2 * static_cast<std::size_t>(count);
    // This one check covers both arrays, so the reads in the loop cannot fail. A 16-bit count
    // keeps the sum far from overflow.
    if (valuesAt + 4 * static_cast<std::size_t>(count) > table.size()) return "entries run past the end of its table";
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t key = 0;
        std::uint32_t value = 0;
        ReadU16(table, keysAt + 2 * i, key);
        ReadU32(table, valuesAt + 4 * i, value);
        list.keys.push_back(key);
        list.values.push_back(value);
    }
    return {};
}

// One key table: its top list, then every nested list its values point to.
std::string ReadKeyTable(Span table, KeyTable& t) {
    std::size_t listBase = layout::keys::kTableHeaderBytes;
    KeyList top;
    if (std::string e = ReadKeyList(table, listBase, listBase, top); !e.empty()) return "top list " + e;
    // The list is copied because the loop still walks top.values; a reference into t.lists could
    // dangle once nested lists make the vector grow.
    t.lists.push_back(top);
    for (std::uint32_t value : top.values) {
        // Only values of the top list are followed, so nesting goes one level deep. Two values
        // that name the same list add it twice.
        if ((value & lk::kNestedList) == 0) continue;
        // With the flag bit removed, the value is a distance from the top list, not from the
        // table's start. A wild distance is caught by the first read in ReadKeyList.
        std::size_t at = listBase + (value & ~lk::kNestedList);
        KeyList nested;
        if (std::string e = ReadKeyList(table, at, listBase, nested); !e.empty()) {
            return "nested list at +" + std::to_string(at - listBase) + " " + e;
        }
        t.lists.push_back(nested);
    }
    return {};
}

// The key-table area: the table count, then the tables one after another.
std::string ReadKeyArea(MacroFile& f) {
    Span area(f.keyArea);
    // No area is a valid case: the writer leaves it out when there are no key tables.
    if (area.empty()) return {};
    if (!ReadU16(area, 0, f.keyTableCount)) return "key-table area too short for its table count";
    std::size_t at = 2;
    for (std::size_t i = 0; i < f.keyTableCount; ++i) {
        KeyTable t;
        t.at = at;
        if (!ReadU16(area, at, t.sizeField) || !ReadU16(area, at + 2, t.zeroField)) {
            return "key table " + std::to_string(i) + " starts past the end of the key-table area";
        }
        // Size() masks off the flag bits of the stored field. The subtraction cannot wrap, because
        // the two reads above have shown that four bytes exist at this offset. At offset 2 of a
        // 50-byte area a table may take at most 48 bytes.
        if (t.Size() < lk::kTableHeaderBytes || t.Size() > area.size() - at) {
            return "key table " + std::to_string(i) + " has size " + std::to_string(t.Size()) +
                   ", which does not fit the key-table area";
        }
        // Only the table's own bytes are passed on, so a bad list offset cannot reach into the
        // next table.
        if (std::string e = ReadKeyTable(area.subspan(at, t.Size()), t); !e.empty()) {
            return "key table " + std::to_string(i) + ": " + e;
        }
        f.keyTables.push_back(std::move(t));
        // The size is taken from the stored element because t has just been moved from.
        at += f.keyTables.back().Size();
    }
    return {};
}

// One public record at `at`; returns the offset after it, or 0 when it does
// not fit the table.
std::size_t ReadPublicRecord(Span table, std::size_t at, PublicRecord& r) {
    r.at = at;
    if (!ReadU16(table, at + lp::kRecordLength, r.recordLength)) return 0;
    // The length does not count its own two bytes: a record at 4 with length 20 ends at 26. A
    // valid end is therefore never 0, which leaves 0 free to mean failure.
    std::size_t end = at + 2 + r.recordLength;
    // This test must stay ahead of the field reads, whose results are ignored, and of the direct
    // indexing of the table, which has no bounds check.
    if (r.recordLength < lp::kLengthBeyondName || end > table.size()) return 0;
    std::uint8_t nameLength = 0;
    ReadU16(table, at + lp::kOffset, r.offset);
    ReadU8(table, at + lp::kKind, r.kind);
    ReadU8(table, at + lp::kNameLength, nameLength);
    // One byte that is not zero clears the flag for good, but the record is still accepted; the
    // caller can look at the flag.
    for (std::size_t i = 0; i < lp::kZeroBytes; ++i) r.zerosClear = r.zerosClear && table[at + lp::kZeros + i] == 0;
    // The name has to end inside its own record, not merely inside the table, or it would take
    // bytes from the next record.
    if (lp::kName + nameLength > end - at) return 0;
    r.name.assign(table.begin() + static_cast<std::ptrdiff_t>(at + lp::kName),
                  table.begin() + static_cast<std::ptrdiff_t>(at + lp::kName + nameLength));
    return end;
}

// The public table: its total, its count and the records its total covers.
std::string ReadPublics(MacroFile& f) {
    Span table(f.publicTable);
    if (table.empty()) return {};
    if (!ReadU16(table, 0, f.publicTotal) || !ReadU16(table, 2, f.publicCount)) {
        return "public table too short for its header (" + std::to_string(table.size()) + " bytes)";
    }
    // The smaller size wins: a total of 40 in a 60-byte table limits the records to the first 40
    // bytes, and a total of 90 limits them to 60.
    std::size_t limit = std::min<std::size_t>(f.publicTotal, table.size());
    std::size_t at = lp::kHeaderBytes;
    // The stored count sets how many records are read, and the limit stops a count that is too
    // high with an error.
    for (std::size_t i = 0; i < f.publicCount; ++i) {
        PublicRecord r;
        std::size_t next = ReadPublicRecord(table.first(limit), at, r);
        if (next == 0) return "public record " + std::to_string(i) + " runs past the end of the public table";
        f.publics.push_back(std::move(r));
        at = next;
    }
    return {};
}

// Places `size` bytes at file offset `at` into `out`, or names the section
// that does not fit.
std::string Place(Span bytes, std::size_t at, std::size_t size, Bytes& out, std::string_view what) {
    if (Slice(bytes, at, size, out)) return {};
    return std::string(what) + " (" + std::to_string(size) + " bytes at file offset " + std::to_string(at) +
           ") runs past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
}

// An ordinary file: header, dollar block, then the sections where their
// offsets put them (counted from the end of the dollar block).
std::string ReadOrdinary(Span bytes, MacroFile& f) {
    ReadU16(bytes, lh::kDollarBlock, f.dollarSize);
    ReadU32(bytes, lh::kLeadingText, f.leadingTextLength);
    // Without this test the subtraction for the text-line table below could wrap. A block of 100
    // bytes with 30 bytes of leading text leaves 70 for the table.
    if (f.leadingTextLength > f.dollarSize) {
        return "leading text length " + std::to_string(f.leadingTextLength) + " exceeds the dollar block size " +
               std::to_string(f.dollarSize);
    }
    std::size_t dollar = lh::kSize;
    if (std::string e = Place(bytes, dollar, f.leadingTextLength, f.leadingText, "leading text"); !e.empty()) return e;
    std::size_t tableLength = f.dollarSize - f.leadingTextLength;
    if (std::string e = Place(bytes, dollar + f.leadingTextLength, tableLength, f.textLineTable, "text-line table");
        !e.empty()) {
        return e;
    }
    // With the 50-byte header and a dollar block of 100 bytes the base is 150, so a code offset of
    // 48 means file offset 198.
    std::size_t base = dollar + f.dollarSize;
    const SectionEntry& keys = f.sections[layout::kKeySection];
    const SectionEntry& pubs = f.sections[layout::kPublicSection];
    const SectionEntry& code = f.sections[layout::kCodeSection];
    if (std::string e = Place(bytes, base + keys.offset, keys.size, f.keyArea, "key-table section"); !e.empty()) return e;
    if (std::string e = Place(bytes, base + pubs.offset, pubs.size, f.publicTable, "public table"); !e.empty()) return e;
    f.codeFileOffset = base + code.offset;
    if (std::string e = Place(bytes, f.codeFileOffset, code.size, f.code, "code section"); !e.empty()) return e;
    // The sections are placed by their offsets and may leave gaps or come in another order, so the
    // furthest of the three ends counts.
    std::size_t end = std::max({base + keys.offset + keys.size, base + pubs.offset + pubs.size, f.codeFileOffset + code.size});
    // The three sections were found to fit, so the end is not past the file and the subtraction
    // cannot wrap. When nothing follows, the copy is empty.
    Slice(bytes, end, bytes.size() - end, f.trailing);
    return {};
}

// An interface file: the configuration area, the dollar block, the key-table
// area and the code, one after another (no public table is written). The
// dollar block's size is not recorded: it is what the two sections leave.
std::string ReadInterface(Span bytes, MacroFile& f) {
    if (bytes.size() < lc::kSize) {
        return "interface file too short for its configuration area (" + std::to_string(bytes.size()) + " of " +
               std::to_string(lc::kSize) + " bytes)";
    }
    Slice(bytes, 0, lc::kSize, f.head);
    // The public section is left out of the sum, because its recorded size stands for bytes that
    // are not in the file.
    std::size_t sections = static_cast<std::size_t>(f.sections[layout::kKeySection].size) +
                           f.sections[layout::kCodeSection].size;
    if (bytes.size() - lc::kSize < sections) {
        return "interface file too short for its key tables and code (" + std::to_string(sections) + " bytes after the "
               "configuration area, " + std::to_string(bytes.size() - lc::kSize) + " present)";
    }
    // The check above keeps this from wrapping. If 1000 bytes follow the configuration area, with
    // 40 of key tables and 800 of code, the dollar block is 160 bytes.
    std::size_t dollar = bytes.size() - lc::kSize - sections;
    // The 16-bit field stops at 65,535 for a larger block, while leadingTextLength keeps the full
    // size.
    f.dollarSize = static_cast<std::uint16_t>(std::min<std::size_t>(dollar, 0xFFFF));
    f.leadingTextLength = static_cast<std::uint32_t>(dollar);
    Slice(bytes, lc::kSize, dollar, f.leadingText);
    std::size_t at = lc::kSize + dollar;
    // These copies cannot fail, since the block, the key tables and the code add up exactly to the
    // bytes after the configuration area.
    Slice(bytes, at, f.sections[layout::kKeySection].size, f.keyArea);
    at += f.sections[layout::kKeySection].size;
    f.codeFileOffset = at;
    Slice(bytes, at, f.sections[layout::kCodeSection].size, f.code);
    return {};
}

}  // namespace

ReadResult ReadMacroFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < lh::kSize) {
        return Fail("file too short for a compiled macro header (" + std::to_string(bytes.size()) + " of " +
                    std::to_string(lh::kSize) + " bytes)");
    }
    ReadResult r;
    // The stages fill the result in place through this reference.
    MacroFile& f = r.file;
    f.fileSize = bytes.size();
    if (std::string e = ReadSharedFields(bytes, f); !e.empty()) return Fail(e);
    f.interface = f.kind == layout::kKindInterface;
    if (f.kind != layout::kKindMacro && !f.interface) {
        return Fail("unknown kind byte " + std::to_string(f.kind) + " (0: compiled macro, 1: compiled interface)");
    }
    // An interface's head is larger, so ReadInterface copies it after its own length check.
    if (!f.interface) Slice(bytes, 0, lh::kSize, f.head);
    std::string error = f.interface ? ReadInterface(bytes, f) : ReadOrdinary(bytes, f);
    // The later stages run only without an earlier error, because they decode the blocks copied by
    // the stage before.
    if (error.empty()) error = ReadKeyArea(f);
    if (error.empty()) error = ReadPublics(f);
    if (!error.empty()) return Fail(error);
    r.ok = true;
    return r;
}

}  // namespace quip::macro

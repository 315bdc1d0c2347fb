/*
 * Tests the structure of a compiled macro file and reports the first fault as text. The section,
 * length, public-table and key-table checks run in the order of kChecks, and an empty string lets
 * the next one run; faults that AnalyzeCode collected while decoding come last. The checks change
 * nothing and share only the file they read.
 */
#include "tools/common/verify.h"

#include <algorithm>

namespace quip::tools {

namespace {

namespace lh = layout::header;
namespace lk = layout::keys;
namespace lp = layout::publics;

// Each check returns the first fault it finds, or an empty text.
using Check = std::string (*)(const macro::MacroFile&);

std::string Section(std::size_t i) { return "section " + std::to_string(i) + " (" + std::string(layout::kSectionNames[i]) + ")"; }

// The sections follow each other from offset 0; an ordinary header widens
// the offsets with their sign, the configuration area without.
std::string CheckSections(const macro::MacroFile& f) {
    const auto& s = f.sections;
    // Section 2 starts after sections 0 and 1, and section 3 must have offset 0. The offset field
    // is compared with the low 16 bits only: sizes 0x9000 and 0x8000 add up to 0x11000, which is
    // expected as 0x1000.
    std::size_t expected[layout::kSectionCount] = {0, s[0].size, static_cast<std::size_t>(s[0].size) + s[1].size, 0};
    for (std::size_t i = 0; i < layout::kSectionCount; ++i) {
        if (s[i].offset != (expected[i] & 0xFFFF)) {
            return Section(i) + " has offset " + std::to_string(s[i].offset) + ", expected " + std::to_string(expected[i]);
        }
        // An offset of 0x9000 must appear as 0xFFFF9000 in an ordinary file and as 0x00009000 in
        // an interface file.
        auto widened = f.interface ? std::uint32_t{s[i].offset}
                                   : static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(s[i].offset)));
        if (s[i].rawOffset != widened) return Section(i) + " offset field " + std::to_string(s[i].rawOffset) + " is not the widened offset";
    }
    if (s[3].size != 0) return Section(3) + " is not empty";
    if (s[layout::kKeySection].size == lk::kEmptyAreaSize) {
        return "the key-table section holds only an empty main table, which is written as no section";
    }
    return {};
}

// Anything after the code is debugger information: the header's first nine
// bytes, the kind byte 4, zeros up to 50 bytes, then records of a length byte
// and a text that end with the file.
std::string CheckLength(const macro::MacroFile& f) {
    if (f.trailing.empty()) return {};
    // The size test must come first, because the comparison and the kind byte read into the header
    // without a check of their own.
    bool debug = f.trailing.size() >= layout::debug::kHeaderSize &&
                 std::equal(f.trailing.begin(), f.trailing.begin() + lh::kKind, f.head.begin()) &&
                 f.trailing[lh::kKind] == layout::kKindDebugInfo;
    if (!debug) return std::to_string(f.trailing.size()) + " bytes after the code are no debugger information";
    // Each step skips a length byte and its text: a length of 3 at position 50 leads to 54. Ending
    // beyond the size instead of exactly on it means that the last record is cut short.
    std::size_t at = layout::debug::kHeaderSize;
    while (at < f.trailing.size()) at += 1 + f.trailing[at];
    if (at != f.trailing.size()) return "the last debugger information record runs past the end of the file";
    return {};
}

std::string CheckPublicRecord(const macro::MacroFile& f, const macro::PublicRecord& r, std::size_t index) {
    std::string which = "public record " + std::to_string(index) + " (" + r.name + ")";
    if (r.recordLength != r.name.size() + lp::kLengthBeyondName) return which + " has a length field that disagrees with its name";
    if (!r.zerosClear) return which + " has reserved bytes that are not zero";
    if (r.kind > lp::kProtected) return which + " has the unknown kind " + std::to_string(r.kind);
    if (r.kind == lp::kMainEntry) {
        if (index != 0 || r.name != lp::kMainName) return which + ": only the first record is the main entry, named ++main++";
        // A file without a Main entry has kNoEntry in the header but kUndefinedMain in the record,
        // so the header value is translated before the two are compared.
        std::uint32_t main = f.entries[0] == layout::kNoEntry ? lp::kUndefinedMain : f.entries[0];
        if (r.offset != main) return which + " disagrees with the header's Main entry";
    } else if (r.offset >= f.code.size()) {
        return which + " lies outside the code";
    }
    return {};
}

// The table's total covers exactly its header and records.
std::string CheckPublics(const macro::MacroFile& f) {
    if (f.interface) return {};
    if (f.publicTable.size() < lp::kHeaderBytes) return "the public table is shorter than its 4-byte header";
    if (f.publicTotal != f.publicTable.size()) {
        return "the public table's size field " + std::to_string(f.publicTotal) + " disagrees with its section size " +
               std::to_string(f.publicTable.size());
    }
    std::size_t end = lp::kHeaderBytes;
    for (std::size_t i = 0; i < f.publics.size(); ++i) {
        if (std::string e = CheckPublicRecord(f, f.publics[i], i); !e.empty()) return e;
        // The length field does not count its own two bytes: a record at 4 with length 10 ends at
        // 16. Without records, end stays at the header size.
        end = f.publics[i].at + 2 + f.publics[i].recordLength;
    }
    if (end != f.publicTotal) return "the public table has " + std::to_string(f.publicTotal - end) + " bytes beyond its records";
    return {};
}

std::string CheckBinding(std::uint32_t value, bool topList, const macro::MacroFile& f) {
    // The flag is tested before the ranges, so a flagged value is not taken for a code offset. The
    // caller passes topList for the first list of a table only, which limits nesting to one level.
    if ((value & lk::kNestedList) != 0) return topList ? std::string{} : "a nested key list points to a further list";
    if (value >= lk::kCodeBias) return value - lk::kCodeBias < f.code.size() ? std::string{} : "a key binding lies outside the code";
    // The limit is tested before the value is narrowed to a byte for InfoOf; otherwise a larger
    // number could pass as the command in its low byte.
    if (value >= lk::kCommandLimit || InfoOf(static_cast<std::uint8_t>(value)).kind != OpcodeClass::Command) {
        return "key binding value " + std::to_string(value) + " is neither a built-in command nor code";
    }
    return {};
}

// The main table first, keydef tables after it, the sizes adding up to the
// area, and every binding a command, code or a nested list.
std::string CheckKeyTables(const macro::MacroFile& f) {
    if (f.keyArea.empty()) return {};
    // Counting starts at 2, so an area without tables passes only when it is exactly two bytes
    // long.
    std::size_t end = 2;
    for (std::size_t i = 0; i < f.keyTables.size(); ++i) {
        const macro::KeyTable& t = f.keyTables[i];
        std::string which = "key table " + std::to_string(i);
        if (t.IsKeyDef() != (i != 0)) return which + (i == 0 ? " should be the main table" : " should be a keydef table");
        if (t.zeroField != 0) return which + " has a non-zero second field";
        for (const macro::KeyList& list : t.lists) {
            for (std::uint32_t value : list.values) {
                if (std::string e = CheckBinding(value, &list == &t.lists.front(), f); !e.empty()) return which + ": " + e;
            }
        }
        end = t.at + t.Size();
    }
    if (end != f.keyArea.size()) return "the key tables end at " + std::to_string(end) + " of a " + std::to_string(f.keyArea.size()) + "-byte area";
    return {};
}

}  // namespace

VerifyResult VerifyMacroFile(const macro::MacroFile& file, const CodeMap& map) {
    constexpr Check kChecks[] = {CheckSections, CheckLength, CheckPublics, CheckKeyTables};
    for (Check check : kChecks) {
        if (std::string e = check(file); !e.empty()) return {false, e};
    }
    // The map may hold several decoding faults; the first in its list is the one named.
    if (!map.faults.empty()) return {false, "code " + Hex4(map.faults.front().offset) + ": " + map.faults.front().message};
    return {true, {}};
}

VerifyResult VerifyMacroFile(std::span<const std::uint8_t> bytes) {
    // Bytes that cannot be read as a macro file get the reader's own message, and none of the
    // checks run.
    macro::ReadResult r = macro::ReadMacroFile(bytes);
    if (!r.ok) return {false, r.error};
    return VerifyMacroFile(r.file, AnalyzeCode(r.file));
}

}  // namespace quip::tools

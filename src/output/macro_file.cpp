/*
 * Turns the results of a compilation into bytes: the section sizes and offsets, the entry
 * addresses and the key offsets are filled into the macro header and the configuration area, both
 * shared state. The bytes then go either to the installer as one interface body or to an output
 * file as a list of parts. The section table has to be computed first, because both ways read it
 * to decide whether the key-table area is included.
 */
#include "output/macro_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "codegen/code_buffer.h"
#include "base/diagnostics.h"
#include "base/options.h"
#include "decls/definition_log.h"
#include "decls/externals.h"
#include "source/files.h"
#include "output/naming.h"
#include "sideout/burn_in.h"
#include "sideout/config_area.h"
#include "sideout/debug_info.h"
#include "symbols/symbols.h"
#include "symbols/usage.h"
#include "ui/help_data.h"
#include "ui/key_tables.h"

namespace quip {

MacroFileState g_macro;

void MacroFileState::Reset() { *this = MacroFileState{}; }

namespace {

// Header fields.
constexpr std::size_t kHeaderCopiedBytes = 10;
constexpr std::size_t kHeaderKind = 9;
constexpr std::size_t kHeaderEntries = 10;
constexpr std::size_t kHeaderSections = 26;
// These two fields lie on the fourth section entry (26 + 3 * 6 = 44), so they must be stored after
// ComputeSectionTable, which writes zeros there.
constexpr std::size_t kHeaderDollarBlock = 44;
constexpr std::size_t kHeaderLeadingText = 46;
constexpr std::size_t kSectionBytes = 6;
constexpr std::uint8_t kEntrySlotHeader = 0x02;
constexpr std::uint8_t kEntrySlotConfig = 0x01;
constexpr std::size_t kAlignment = 16;
constexpr std::uint16_t kEmptyKeyTableArea = 10;
constexpr std::uint32_t kMaxDollarBlock = 0xFFFF;  // its size is a 16-bit header field

std::uint16_t KeyTableAreaSize() { return static_cast<std::uint16_t>(KeyTableArea().size()); }

// Header, leading text, dollar-line table, key-table area, public table,
// code, debugger information.
constexpr std::size_t kMacroFileParts = 7;

std::span<const std::uint8_t> TextBytes(std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

std::span<const std::uint8_t> KeyTableArea() { return KeyTableAreaBytes(); }

// With `alignCode` (an interface written into the editor), the code starts
// on a 16-byte boundary.
void ComputeSectionTable(bool alignCode) {
    auto& s = g_macro.sections;
    std::uint16_t keys = KeyTableAreaSize();
    // Offsets count from the start of the key-table area, not from the start of the file. An area
    // of 10 bytes holds only the empty main table and counts as size 0, which moves the public
    // table to offset 0.
    s[0] = Section{static_cast<std::uint16_t>(keys == kEmptyKeyTableArea ? 0 : keys), 0};
    s[1] = Section{static_cast<std::uint16_t>(g_usage.publicTable.size()), static_cast<std::uint16_t>(s[0].offset + s[0].size)};
    auto codeOffset = static_cast<std::uint16_t>(s[1].offset + s[1].size);
    // Rounds up to the next multiple of 16: 35 becomes 48, while 48 stays 48.
    if (alignCode) codeOffset = static_cast<std::uint16_t>((codeOffset + kAlignment - 1) / kAlignment * kAlignment);
    s[2] = Section{static_cast<std::uint16_t>(g_code.pc & 0xFFFF), codeOffset};
    s[3] = Section{};
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        std::size_t at = i * kSectionBytes;
        // The header widens offsets with their sign, the configuration area without.
        auto signedOffset = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(s[i].offset)));
        PutLittleEndian(g_macro.header, kHeaderSections + at, s[i].size, 2);
        // Offset 0x9000 is stored here as 0xFFFF9000, but as 0x00009000 in the configuration area;
        // the low 16 bits agree.
        PutLittleEndian(g_macro.header, kHeaderSections + at + 2, signedOffset, 4);
        PutLittleEndian(g_config.bytes, ca::kSections + at, s[i].size, 2);
        PutLittleEndian(g_config.bytes, ca::kSections + at + 2, s[i].offset, 4);
    }
}

// Each destination has its own counter, so its addresses are packed without gaps. With flags 2, 1,
// 3 the header gets entries 0 and 2, the configuration area entries 1 and 2.
void FillEntryPoints() {
    std::size_t headerSlot = 0;
    std::size_t configSlot = 0;
    for (std::size_t i = 0; i < kEntryPoints; ++i) {
        auto address = static_cast<std::uint32_t>(EntryPointSymbol(i)->address);
        std::uint8_t slots = kEntryPointTable[i].slotFlags;
        if ((slots & kEntrySlotHeader) != 0) PutLittleEndian(g_macro.header, kHeaderEntries + 4 * headerSlot++, address, 4);
        if ((slots & kEntrySlotConfig) != 0) PutLittleEndian(g_config.bytes, ca::kEntries + 4 * configSlot++, address, 4);
    }
}

void FinishCompilation() {
    if (!g_config.interfaceCompilation) {
        // The copy includes the kind byte at offset 9, which WriteMacroFile sets again for an
        // ordinary macro.
        std::copy_n(g_config.bytes.begin(), kHeaderCopiedBytes, g_macro.header.begin());
    }
    ComputeSectionTable(false);
    FillEntryPoints();
    PutLittleEndian(g_config.bytes, ca::kKeyAssignments, static_cast<std::uint32_t>(KeyAssignmentsOffset()), 4);
    PutLittleEndian(g_config.bytes, ca::kPromptKeys, static_cast<std::uint32_t>(PromptKeysOffset()), 4);
    if (CompilerOptions().burnIn) {
        const std::vector<std::uint8_t> body = InterfaceBody();
        InstallInterface(body);
        return;
    }
    WriteMacroFile();
}

// The payload is empty when there is nothing to install: no key tables, no
// public procedures and no code.
std::vector<std::uint8_t> InterfaceBody() {
    const auto& s = g_macro.sections;
    const std::span<const std::uint8_t> code(g_code.bytes, static_cast<std::size_t>(g_code.pc));
    // A public table of just its header size holds no records.
    if (s[0].size == 0 && g_usage.publicTable.size() == kPublicHeaderBytes && code.empty()) return {};
    std::vector<std::uint8_t> body;
    if (s[0].size != 0) body.assign(KeyTableArea().begin(), KeyTableArea().end());
    body.insert(body.end(), g_usage.publicTable.begin(), g_usage.publicTable.end());
    body.insert(body.end(), code.begin(), code.end());
    return body;
}

void WriteMacroFile() {
    if (OpenFileCount() > 0) {
        Fatal(Msg::TooManyFiles);
        return;
    }
    // The leading text and the table of the later dollar lines come right
    // after the header; together their size must fit its 16-bit field.
    TextLineTable dollarTable = BuildTextLineTable(DollarLines());
    // Added in 32 bits so that an oversized block is noticed: 40000 + 30000 gives 70000 and is
    // refused, where 16 bits would wrap to 4464.
    std::uint32_t dollarBlock = static_cast<std::uint32_t>(LeadingText().size() + dollarTable.bytes.size());
    if (dollarBlock > kMaxDollarBlock) {
        ReportNoPosition(Msg::MacroTooLong);
        return;
    }
    // The parts of the file, in file order, go out in one write.
    std::array<std::span<const std::uint8_t>, kMacroFileParts> parts{};
    // The parts only refer to their bytes, so every buffer behind them must live until the write
    // below. An ordinary macro with keys and debugger information fills all seven places.
    std::size_t count = 0;
    if (g_config.interfaceCompilation) {
        g_config.bytes[ca::kKind] = tables::kKindSettingsCopy;
        parts[count++] = g_config.bytes;
    } else {
        g_macro.header[kHeaderKind] = tables::kKindOrdinaryMacro;
        PutLittleEndian(g_macro.header, kHeaderLeadingText, static_cast<std::uint32_t>(LeadingText().size()), 2);
        PutLittleEndian(g_macro.header, kHeaderDollarBlock, dollarBlock, 2);
        parts[count++] = g_macro.header;
    }
    parts[count++] = TextBytes(LeadingText());
    parts[count++] = dollarTable.bytes;
    if (g_macro.sections[0].size != 0) parts[count++] = KeyTableArea();
    // An interface file leaves the public table out, although InterfaceBody includes it for
    // installation.
    if (!g_config.interfaceCompilation) parts[count++] = g_usage.publicTable;
    parts[count++] = std::span<const std::uint8_t>(g_code.bytes, static_cast<std::size_t>(g_code.pc));
    // Declared outside the condition so that its bytes outlive the block that fills it.
    std::vector<std::uint8_t> debugInfo;
    if (CompilerOptions().debugInfo) {
        debugInfo = DebugInfoBytes();
        parts[count++] = debugInfo;
    }
    // An existing output with the same bytes is kept, which is why all parts are handed over
    // together.
    WriteOutputFile(DriverOptions(), std::span(parts.data(), count));
}

}  // namespace quip

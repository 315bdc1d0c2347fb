#include "sideout/map_file.h"

#include <array>

#include "base/options.h"
#include "source/files.h"
#include "source/source.h"

namespace quip {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLabelWidth = 9;
constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kLongestName = 65;   // longer names keep their end only
constexpr std::string_view kCutMark = "...";
constexpr std::size_t kNumberWidth = 8;
constexpr std::size_t kHeadingIndent = 47;
constexpr std::size_t kSummaryIndent = 25;
constexpr std::size_t kSummaryGap = 35;
constexpr std::size_t kTotalGap = 43;

enum class InSummary : std::uint8_t { No, Yes, InternalOnly };

struct MapKind {
    std::string_view label;
    InSummary summary;
};

// One row per definition kind, by kind number.
//                                                          label         in the summary
constexpr std::array<MapKind, kDefinitionKinds> kMapKindTable = {{
    {"Unknown: ", InSummary::No},
    {"Label:   ", InSummary::No},
    {"Proc:    ", InSummary::Yes},
    {"Binary:  ", InSummary::Yes},
    {"Publics: ", InSummary::Yes},
    {"KeyDef:  ", InSummary::Yes},
    {"CmdMap:  ", InSummary::InternalOnly},
    {"Menu:    ", InSummary::Yes},
    {"Help:    ", InSummary::Yes},
    {"Data:    ", InSummary::Yes},
    {"Variable:", InSummary::Yes},
}};

constexpr bool LabelsHaveTheirWidth() {
    for (const MapKind& k : kMapKindTable) {
        if (k.label.size() != kLabelWidth) return false;
    }
    return true;
}
static_assert(LabelsHaveTheirWidth(), "a map label is not 9 characters wide");
static_assert(kMapKindTable[static_cast<std::size_t>(DefinitionKind::CmdMap)].summary == InSummary::InternalOnly);
static_assert(kMapKindTable[static_cast<std::size_t>(DefinitionKind::Variable)].label == "Variable:");

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Decimal, right-aligned in its column, with a minus sign when negative.
// Totals are shown in full: no 16-bit total wraps into a negative number.
std::string Number(long long value) {
    std::string digits = std::to_string(value);
    if (digits.size() < kNumberWidth) digits.insert(0, kNumberWidth - digits.size(), ' ');
    return digits;
}

// A name up to 32 characters fills its column. A longer one (up to 65;
// beyond that "..." and its last 62 characters) ends its line, and the
// numbers follow on the next line in their own columns, so that they stay
// readable down the file.
std::string NameAndNumbers(std::string_view name, const Definition& d) {
    std::string field(name);
    if (name.size() > kLongestName) {
        field = std::string(kCutMark) + std::string(name.substr(name.size() - (kLongestName - kCutMark.size())));
    }
    std::string numbers = Number(d.codeSize) + Number(d.stackSize);
    if (field.size() <= kNameWidth) return field + Blanks(kNameWidth - field.size()) + numbers;
    return field + std::string(kLineEnd) + Blanks(kLabelWidth + 1 + kNameWidth) + numbers;
}

std::string MapLine(const Definition& d) {
    const MapKind& kind = kMapKindTable[static_cast<std::size_t>(d.kind)];
    return std::string(kind.label) + (d.isPublic ? "*" : " ") + NameAndNumbers(d.name, d) + std::string(kLineEnd);
}

std::string Heading(std::string_view source) {
    return "Map file of: " + std::string(source) + "\r\n\r\n" + Blanks(kHeadingIndent) + "Code" + Blanks(3) + "Stack" +
           std::string(kLineEnd);
}

std::string Summary(std::span<const Definition> definitions, bool internalMode) {
    std::array<long long, kDefinitionKinds> totals{};
    for (const Definition& d : definitions) totals[static_cast<std::size_t>(d.kind)] += d.codeSize;
    std::string text = "\r\n" + Blanks(kSummaryIndent) + "*** Summary ***\r\n\r\n";
    long long sum = 0;
    for (std::size_t kind = 0; kind < kDefinitionKinds; ++kind) {
        InSummary shown = kMapKindTable[kind].summary;
        if (shown == InSummary::No || (shown == InSummary::InternalOnly && !internalMode)) continue;
        text += std::string(kMapKindTable[kind].label) + Blanks(kSummaryGap) + Number(totals[kind]) + "\r\n";
        sum += totals[kind];
    }
    return text + "\r\nTotal" + Blanks(kTotalGap) + Number(sum) + "\r\n";
}

}  // namespace

std::string MapFileText(std::string_view source, std::span<const Definition> definitions, bool internalMode) {
    std::string text = Heading(source);
    for (const Definition& d : definitions) {
        if (d.listed) text += MapLine(d);
    }
    return text + Summary(definitions, internalMode);
}

void WriteMapFile() {
    int slot = RoleSlot(FileRole::Map);
    if (slot == kNoFile) return;
    std::string text = MapFileText(CompilerOptions().sourceName, Definitions(), g_source.internalMode);
    FileWrite(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), slot);
}

}  // namespace quip

#include "ui/help_data.h"

#include <algorithm>
#include <optional>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "decls/definition_log.h"
#include "decls/externals.h"
#include "decls/unit.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "ui/menu_header.h"
#include "ui/menus.h"

namespace quip {

HelpDataState g_helpData;

void HelpDataState::Reset() { *this = HelpDataState{}; }

namespace {

// ---------------------------------------------------------------------------
// The text-line table

constexpr std::size_t kByteValues = 256;
constexpr std::size_t kCountBytes = 2;
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;

// The codes of a table, packed two to a byte, the first in the low half. An
// unpaired last code keeps a 0 code in the high half.
class NibbleWriter {
public:
    explicit NibbleWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(unsigned code) {
        if (!halfFull_) {
            out_.push_back(static_cast<std::uint8_t>(code & kNibbleMask));
        } else {
            out_.back() = static_cast<std::uint8_t>(out_.back() | ((code & kNibbleMask) << kNibbleBits));
        }
        halfFull_ = !halfFull_;
    }

    // A byte as two codes, the high half first.
    void PutByte(unsigned value) {
        Put(value >> kNibbleBits);
        Put(value);
    }

private:
    std::vector<std::uint8_t>& out_;
    bool halfFull_ = false;
};

using ByteCounts = std::array<std::size_t, kByteValues>;
using TableNumbers = std::array<std::uint8_t, kByteValues>;

// The 14 most frequent byte values, the lowest value first among equal
// counts. Once no counted value is left, the rest are 0.
std::array<std::uint8_t, kFrequentBytes> ChooseFrequentBytes(ByteCounts counts) {
    std::array<std::uint8_t, kFrequentBytes> chosen{};
    for (std::uint8_t& entry : chosen) {
        std::size_t best = 0;
        for (std::size_t value = 1; value < kByteValues; ++value) {
            if (counts[value] > counts[best]) best = value;
        }
        entry = static_cast<std::uint8_t>(best);
        counts[best] = 0;
    }
    return chosen;
}

// Every byte value's number: 1 to 14 for a frequent byte (by its place in
// the table; a value placed twice keeps the later place), 0 for the others.
TableNumbers NumberBytes(const std::array<std::uint8_t, kFrequentBytes>& frequent) {
    TableNumbers numbers{};
    for (std::size_t i = 0; i < kFrequentBytes; ++i) numbers[frequent[i]] = static_cast<std::uint8_t>(i + 1);
    return numbers;
}

// A byte alone: its table place, or the escape and the byte itself.
void EncodeByte(NibbleWriter& out, std::uint8_t value, std::uint8_t number) {
    if (number != 0) {
        out.Put(number - 1u);
        return;
    }
    out.Put(tl::kEscape);
    out.PutByte(value);
}

// A frequent byte is worth a run from three repetitions on, any other from
// two: a run costs two codes more than its byte.
std::size_t RunLength(std::string_view line, std::size_t at, std::uint8_t number) {
    std::size_t least = number != 0 ? 3 : tl::kMinRun;
    std::size_t length = 1;
    while (length < tl::kMaxRun && at + length < line.size() && line[at + length] == line[at]) ++length;
    return length >= least ? length : 1;
}

void EncodeLine(NibbleWriter& out, std::string_view line, const TableNumbers& numbers) {
    out.PutByte(static_cast<unsigned>(line.size()));
    std::size_t at = 0;
    while (at < line.size()) {
        auto value = static_cast<std::uint8_t>(line[at]);
        std::uint8_t number = numbers[value];
        std::size_t run = RunLength(line, at, number);
        if (run > 1) {
            out.Put(tl::kRun);
            out.Put(static_cast<unsigned>(run - tl::kMinRun));
        }
        EncodeByte(out, value, number);
        at += run;
    }
}

// ---------------------------------------------------------------------------
// Help and data definitions

constexpr std::string_view kKeyAssignmentsName = "KeyAssignments";
constexpr std::size_t kMaxHelpHeight = 255;

// A help record's options are those of the menu options allowed for help
// (title, width, x, y, height).
MenuOptions ParseHelpOptions() {
    MenuOptions help;
    help.header = DefaultHeader(MenuKind::Help);
    ParseMenuOptions(MenuKind::Help, help);
    return help;
}

// The lines up to `end`, each a constant string; directives may come
// between them.
std::vector<std::string> ParseLines() {
    std::vector<std::string> lines;
    while (g_lexer.token.kind != TokenKind::End && g_lexer.token.kind != TokenKind::EndOfFile) {
        if (g_lexer.token.kind == TokenKind::Hash) {
            HandleDirective();
            continue;
        }
        const Token line = g_lexer.token;
        std::optional<std::string> text = ConstantStringText();
        if (text) {
            CutToRoom(*text, kTextLineRoom, line.pos);
            lines.push_back(std::move(*text));
        }
        // Whatever the expression could not take is passed over.
        if (g_lexer.token.pos == line.pos) GetNextToken();
    }
    return lines;
}

void EmitText(std::string_view text) {
    EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The table of the lines, placed in the code here.
TextLineTable EmitLines(const std::vector<std::string>& lines) {
    TextLineTable table = BuildTextLineTable(lines);
    EmitBytes(table.bytes);
    return table;
}

struct DefinitionStart {
    Symbol* symbol;
    std::string name;  // as written here, for the name after `end`
    int start;
};

// helpdef Name / datadef Name: the record starts here.
DefinitionStart BeginDefinition(SymbolKind kind) {
    ProgressDot();
    SetContext(Context::HelpData);
    GetNextToken();
    std::string name(g_lexer.token.text);
    Symbol* s = DeclareDefinitionHere(vt::kNone, kind).symbol;
    s->flags |= sf::kDefined | sf::kAssigned;
    s->address = g_code.pc;
    return DefinitionStart{s, std::move(name), g_code.pc};
}

void EndDefinition(const DefinitionStart& d, DefinitionKind kind) {
    ExpectEnd(d.name);
    RecordDefinition(Definition{kind, d.symbol->name, d.start, g_code.pc - d.start, 0, false, true, d.symbol});
    SetContext(Context::TopLevel);
}

}  // namespace

TextLineTable BuildTextLineTable(std::span<const std::string> lines) {
    TextLineTable table;
    if (lines.empty()) return table;
    ByteCounts counts{};
    for (const std::string& line : lines) {
        for (char c : line) ++counts[static_cast<std::uint8_t>(c)];
        table.longest = std::max(table.longest, line.size());
    }
    std::array<std::uint8_t, kFrequentBytes> frequent = ChooseFrequentBytes(counts);
    TableNumbers numbers = NumberBytes(frequent);
    // The head: the line count and the frequent bytes.
    std::array<std::uint8_t, kCountBytes + kFrequentBytes> head{};
    PutLittleEndian(head, 0, static_cast<std::uint32_t>(lines.size()), kCountBytes);
    std::copy(frequent.begin(), frequent.end(), head.begin() + kCountBytes);
    table.bytes.assign(head.begin(), head.end());
    NibbleWriter out(table.bytes);
    for (const std::string& line : lines) EncodeLine(out, line, numbers);
    return table;
}

// helpdef Name { option } { line } end [Name]
// The record: the help header, the title with its length, the lines.
void ParseHelpDef() {
    DefinitionStart d = BeginDefinition(SymbolKind::HelpDef);
    MenuOptions help = ParseHelpOptions();
    int headerAt = g_code.pc;
    EmitBytes(help.header.Bytes());
    EmitByte(static_cast<int>(help.title.size()));
    EmitText(help.title);
    if (EqualsIgnoringCase(d.symbol->name, kKeyAssignmentsName)) {
        g_helpData.keyAssignments = g_code.pc;
        d.symbol->flags |= sf::kUsed;
    }
    std::vector<std::string> lines = ParseLines();
    TextLineTable table = EmitLines(lines);
    // Without a preset width or height the lines give them.
    MenuHeader& h = help.header;
    if (h.width == 0) h.width = static_cast<std::uint8_t>(table.longest);
    if (h.count == 0) h.count = static_cast<std::uint8_t>(std::min(lines.size(), kMaxHelpHeight));
    std::array<std::uint8_t, kMenuHeaderBytes> bytes = h.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) PatchByte(headerAt + static_cast<int>(i), bytes[i]);
    EndDefinition(d, DefinitionKind::Help);
}

// datadef Name { line } end [Name]
// The record is the table of its lines alone.
void ParseDataDef() {
    DefinitionStart d = BeginDefinition(SymbolKind::DataDef);
    EmitLines(ParseLines());
    EndDefinition(d, DefinitionKind::Data);
}

int KeyAssignmentsOffset() { return g_helpData.keyAssignments; }

void MoveHelpDataOffsets(std::span<const int> points, int delta) {
    int& offset = g_helpData.keyAssignments;
    offset += delta * static_cast<int>(std::lower_bound(points.begin(), points.end(), offset) - points.begin());
}

}  // namespace quip

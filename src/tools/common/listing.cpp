/*
 * Turns a decoded macro or interface file and its code map into one text listing. ListMacroFile
 * starts the string and passes it by reference through the section writers, which append to it in
 * a fixed order: header, dollar block, configuration area, key tables, publics, code, trailing
 * bytes. CodeLister walks the code once from offset 0, taking instructions, names and labels from
 * the CodeMap and showing the remaining bytes as data. The small formatters at the top keep text
 * printable and columns aligned.
 */
#include "tools/common/listing.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace quip::tools {

namespace lh = layout::header;
namespace lc = layout::config;
namespace lk = layout::keys;
namespace lp = layout::publics;

// Escapes the quote, the backslash and every byte outside 20 to 7E hex, so the result stays on one
// line of plain ASCII whatever the input holds. The bytes 41 22 0A come out as "A\"\x0A".
std::string QuoteText(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        // Plain char may be signed: without this cast a byte such as E9 would be negative, fail
        // the range test for the wrong reason and print as FFFFFFE9.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out + "\"";
}

namespace {

using Span = std::span<const std::uint8_t>;

constexpr std::size_t kBytesShown = 6;    // per instruction line
constexpr std::size_t kDataPerLine = 8;   // per data line
constexpr std::size_t kDumpPerLine = 16;  // per line of a hex dump
// Each byte takes three characters, two digits and a space, so six bytes fill 18 of these 19
// columns and one space remains before the instruction text.
constexpr std::size_t kByteColumn = 3 * kBytesShown + 1;
constexpr std::size_t kDataColumn = 3 * kDataPerLine + 1;

std::string HexByte(std::uint8_t b) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

std::string Hex8(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

std::string EntryText(std::uint32_t entry) { return entry == layout::kNoEntry ? "none" : Hex4(entry); }

// Text already at or beyond the width is returned whole, so a long value pushes its line to the
// right and is never cut.
std::string PadTo(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string Printable(Span bytes) {
    std::string out;
    for (std::uint8_t b : bytes) out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    return out;
}

// The view shares the span's memory, so it is valid only while those bytes live.
std::string_view AsText(Span bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Lines of 16 bytes: the offset (counted from `base`), the bytes, and
// their printable characters.
void HexDump(std::string& out, Span bytes, std::size_t base, std::string_view indent) {
    for (std::size_t at = 0; at < bytes.size(); at += kDumpPerLine) {
        // The last row may be short: 20 bytes give rows of 16 and 4, and the padding below keeps
        // the text column in place.
        Span row = bytes.subspan(at, std::min(kDumpPerLine, bytes.size() - at));
        std::string hex;
        for (std::uint8_t b : row) hex += HexByte(b) + " ";
        out += std::string(indent) + Hex4(base + at) + "  " + PadTo(hex, 3 * kDumpPerLine) + " " + Printable(row) + "\n";
    }
}

void ListHeader(std::string& out, const macro::MacroFile& f) {
    out += "header\n";
    out += "  signature   FF FF \"" + std::string(layout::kSignatureText) + "\"\n";
    out += "  version     " + Hex4(f.version) + "\n";
    out += "  kind        " + std::to_string(f.kind) + (f.interface ? " compiled interface\n" : " compiled macro\n");
    for (std::size_t i = 0; i < layout::kEntryCount; ++i) {
        out += "  " + PadTo("entry " + std::string(layout::kEntryNames[i]), 18) + EntryText(f.entries[i]) + "\n";
    }
    out += "sections\n";
    // An interface file lists the larger layout's section count, a macro file only the count of
    // its header.
    std::size_t sections = f.interface ? layout::kSectionCount : lh::kSectionCount;
    for (std::size_t i = 0; i < sections; ++i) {
        const macro::SectionEntry& s = f.sections[i];
        out += "  " + std::to_string(i) + " " + PadTo(std::string(layout::kSectionNames[i]), 9) + "size " +
               Hex4(s.size) + " offset " + Hex8(s.rawOffset) + "\n";
    }
}

void ListPublics(std::string& out, const macro::MacroFile& f) {
    if (f.interface) return;
    out += "publics: " + std::to_string(f.publicCount) + " records, " + std::to_string(f.publicTotal) + " bytes\n";
    for (const macro::PublicRecord& r : f.publics) {
        std::string kind = r.kind == lp::kMainEntry ? "main" : r.kind == lp::kProtected ? "protected" : "public";
        // Kinds above kProtected are unknown here and replace the default word "public" with their
        // number.
        if (r.kind > lp::kProtected) kind = "kind " + std::to_string(r.kind);
        // kUndefinedMain means "none" only in a main entry; in any other record the same value is
        // printed as an ordinary offset.
        std::string where = r.offset == lp::kUndefinedMain && r.kind == lp::kMainEntry ? "none" : Hex4(r.offset);
        out += "  " + where + "  " + PadTo(kind, 10) + QuoteText(r.name) + "\n";
    }
}

// The list flag is tested first, so a flagged value is shown as a list however large it is.
// Otherwise values from kCodeBias up are procedure offsets with the bias added, and smaller ones
// are command numbers, which stand alone when the table has no row for them.
std::string BindingText(std::uint32_t value, const CodeMap& map) {
    if ((value & lk::kNestedList) != 0) return "list +" + std::to_string(value & ~lk::kNestedList);
    if (value >= lk::kCodeBias) return "code " + map.ProcedureName(value - lk::kCodeBias);
    std::string text = "command " + std::to_string(value);
    if (const auto* row = CommandByNumber(static_cast<int>(value))) text += " " + std::string(row->name);
    return text;
}

void ListKeyTables(std::string& out, const macro::MacroFile& f, const CodeMap& map) {
    if (f.keyArea.empty()) {
        out += "key tables: none\n";
        return;
    }
    out += "key tables: " + std::to_string(f.keyTableCount) + " in " + std::to_string(f.keyArea.size()) + " bytes\n";
    for (std::size_t i = 0; i < f.keyTables.size(); ++i) {
        const macro::KeyTable& t = f.keyTables[i];
        out += "  table " + std::to_string(i) + (t.IsKeyDef() ? " keydef" : " main") + ": " + std::to_string(t.Size()) +
               " bytes\n";
        for (const macro::KeyList& list : t.lists) {
            std::string title = list.name.empty() && list.at == 0 ? "top list" : "list " + QuoteText(list.name) +
                                                                                    " at +" + std::to_string(list.at);
            out += "    " + title + ": " + std::to_string(list.keys.size()) + " keys\n";
            // keys and values run in parallel: entry k of one belongs to entry k of the other, so
            // values must be at least as long as keys.
            for (std::size_t k = 0; k < list.keys.size(); ++k) {
                out += "      key " + Hex4(list.keys[k]) + "  " + BindingText(list.values[k], map) + "\n";
            }
        }
    }
}

void ListDollarBlock(std::string& out, const macro::MacroFile& f) {
    out += "dollar block: " + std::to_string(f.leadingText.size() + f.textLineTable.size()) + " bytes\n";
    if (!f.leadingText.empty()) out += "  leading text " + QuoteText(AsText(f.leadingText)) + "\n";
    if (!f.textLineTable.empty()) {
        out += "  text-line table: " + std::to_string(f.textLineTable.size()) + " bytes\n";
        HexDump(out, f.textLineTable, 0, "    ");
    }
}

std::uint32_t HeadU32(const macro::MacroFile& f, std::size_t at) {
    // Starts at zero so that a read that stores nothing still gives a defined result.
    std::uint32_t v = 0;
    macro::ReadU32(f.head, at, v);
    return v;
}

std::uint16_t HeadU16(const macro::MacroFile& f, std::size_t at) {
    std::uint16_t v = 0;
    macro::ReadU16(f.head, at, v);
    return v;
}

void ListConfigArea(std::string& out, const macro::MacroFile& f) {
    if (!f.interface) return;
    Span head(f.head);
    // subspan does not check its bounds, so the head of an interface file must hold the whole path
    // field and reach the settings block.
    Span path = head.subspan(lc::kSourcePath, lc::kSourcePathBytes);
    // The path sits in a fixed-size field and ends at its first zero byte; with no zero the whole
    // field is shown.
    auto pathEnd = std::find(path.begin(), path.end(), 0);
    out += "configuration area\n";
    out += "  KeyAssignments  " + EntryText(HeadU32(f, lc::kKeyAssignments)) + "\n";
    out += "  PromptKeys      " + EntryText(HeadU32(f, lc::kPromptKeys)) + "\n";
    out += "  base size       " + std::to_string(HeadU32(f, lc::kBaseSize)) + "\n";
    out += "  settings        time " + Hex4(HeadU16(f, lc::kSettingsTime)) + " date " + Hex4(HeadU16(f, lc::kSettingsDate)) + "\n";
    out += "  interface       time " + Hex4(HeadU16(f, lc::kInterfaceTime)) + " date " +
           Hex4(HeadU16(f, lc::kInterfaceDate)) + " size " + std::to_string(HeadU32(f, lc::kInterfaceSize)) + "\n";
    out += "  source path     " + QuoteText(AsText(Span(path.begin(), pathEnd))) + "\n";
    out += "  settings block: " + std::to_string(lc::kSize - lc::kSettings) + " bytes\n";
    HexDump(out, head.subspan(lc::kSettings), lc::kSettings, "    ");
}

// The debugger information: its header, then records of a length byte and
// a text, listed one per line; anything else as a hex dump.
void ListTrailing(std::string& out, const macro::MacroFile& f) {
    if (f.trailing.empty()) return;
    Span rest(f.trailing);
    out += "trailing: " + std::to_string(rest.size()) + " bytes\n";
    // The size test comes first because the later ones index into the bytes. The bytes before the
    // kind field must repeat the start of this file's own head.
    bool debug = rest.size() >= layout::debug::kHeaderSize && std::equal(rest.begin(), rest.begin() + lh::kKind, f.head.begin()) &&
                 rest[lh::kKind] == layout::kKindDebugInfo;
    if (!debug) {
        HexDump(out, rest, 0, "  ");
        return;
    }
    out += "  debugger information\n";
    std::size_t at = layout::debug::kHeaderSize;
    while (at < rest.size()) {
        std::size_t length = rest[at];
        // Compares with the bytes left after the length byte, which cannot underflow because at is
        // below the size. With 10 bytes left, a length of 9 fits and 10 runs past the end.
        if (rest.size() - at - 1 < length) {
            out += "  record runs past the end:\n";
            HexDump(out, rest.subspan(at), at, "    ");
            return;
        }
        out += "  " + QuoteText(AsText(rest.subspan(at + 1, length))) + "\n";
        // Counts the length byte too, so an empty record still moves forward by one.
        at += 1 + length;
    }
}

// Keeps a view of the code and references to the map and output, so all three must outlive the
// object.
class CodeLister {
public:
    CodeLister(const macro::MacroFile& f, const CodeMap& map, std::string& out) : code_(f.code), map_(map), out_(out) {}

    void Run() {
        out_ += "code: " + std::to_string(code_.size()) + " bytes\n";
        std::size_t at = 0;
        while (at < code_.size()) {
            ListLabels(at);
            auto it = map_.instructions.find(at);
            // An instruction outside every procedure is listed as data. The loop ends because
            // ListData takes at least one byte and an instruction in the map must have a nonzero
            // length.
            if (it != map_.instructions.end() && map_.ProcedureContaining(at) != nullptr) {
                ListInstruction(it->second);
                at = it->second.End();
            } else {
                at = ListData(at);
            }
        }
    }

private:
    void ListLabels(std::size_t at) {
        if (const Procedure* p = map_.ProcedureAt(at)) out_ += "\n" + map_.NameOf(*p) + ":\n";
        if (map_.labels.contains(at)) out_ += Label('L', at) + ":\n";
        if (map_.globals.contains(at)) out_ += Label('G', at) + ":\n";
        if (map_.menus.contains(at)) out_ += Label('M', at) + ":\n";
        if (map_.externals.contains(at)) out_ += Label('E', at) + ":\n";
    }

    // Must cover whatever Run and ListLabels react to. A kind of label missing here would be
    // swallowed in the middle of a data line and never printed.
    bool StartsSomething(std::size_t at) const {
        return map_.ProcedureAt(at) != nullptr || map_.labels.contains(at) || map_.globals.contains(at) ||
               map_.menus.contains(at) || map_.externals.contains(at) ||
               (map_.instructions.contains(at) && map_.ProcedureContaining(at) != nullptr);
    }

    // Up to eight data bytes, ending before the next label or instruction.
    std::size_t ListData(std::size_t at) {
        // Begins one past at, since at itself may carry a label that is already printed. With a
        // global at 0023, data from 0020 stops after three bytes and the next line starts at the
        // label.
        std::size_t end = at + 1;
        while (end < code_.size() && end - at < kDataPerLine && !StartsSomething(end)) ++end;
        Span bytes = code_.subspan(at, end - at);
        std::string hex;
        for (std::uint8_t b : bytes) hex += HexByte(b) + " ";
        out_ += Hex4(at) + "  " + PadTo(hex, kDataColumn) + "DATA  " + Printable(bytes) + "\n";
        return end;
    }

    void ListInstruction(const Instruction& ins) {
        std::string hex;
        // A longer instruction gives up its sixth byte for the "..": nine bytes show as five and
        // the dots, 17 characters, still inside the column.
        std::size_t shown = ins.length <= kBytesShown ? ins.length : kBytesShown - 1;
        for (std::size_t i = 0; i < shown; ++i) hex += HexByte(code_[ins.offset + i]) + " ";
        if (shown < ins.length) hex += "..";
        out_ += Hex4(ins.offset) + "  " + PadTo(hex, kByteColumn) + InstructionText(ins) + "\n";
    }

    std::string InstructionText(const Instruction& ins) const {
        // The operand byte of a two-byte command is already part of its number, so commands never
        // reach OperandText.
        if (ins.IsCommand()) {
            std::string text = "COMMAND " + std::to_string(ins.command);
            if (const auto* row = CommandByNumber(ins.command)) text += " " + std::string(row->name);
            return text;
        }
        std::string mnemonic(InfoOf(ins.opcode).mnemonic);
        std::string operands = OperandText(ins);
        return operands.empty() ? mnemonic : mnemonic + " " + operands;
    }

    static std::string FrameText(std::int32_t offset) {
        return offset < 0 ? "fp" + std::to_string(offset) : "fp+" + std::to_string(offset);
    }

    std::string OperandText(const Instruction& ins) const {
        // Going through 32 bits unsigned keeps a negative operand from being sign-extended where
        // size_t is wider.
        auto a = static_cast<std::size_t>(static_cast<std::uint32_t>(ins.a));
        // A jump at 0010 with displacement 5 goes to 10 + 1 + 5 = 0016 hex and prints L0016. A
        // target before the code has no label and is shown as a negative number.
        if (auto t = JumpTarget(ins)) return *t >= 0 ? Label('L', static_cast<std::size_t>(*t)) : std::to_string(*t);
        if (ins.Is(Op::Call)) return map_.ProcedureName(a);
        if (ins.Is(Op::CallMenu) || ins.Is(Op::CallMenuWithArg)) return Label('M', a);
        if (ins.Is(Op::CallExternal)) return Label('E', a);
        if (IsGlobalInteger(ins) || ins.Is(Op::AddrGlobal)) return Label('G', a);
        // Has to precede the HasFrameOperand test, which accepts these two as well and would drop
        // their second operand.
        if (ins.Is(Op::TempResult) || ins.Is(Op::TempCString)) return FrameText(ins.a) + ", " + std::to_string(ins.b);
        if (HasFrameOperand(ins)) return FrameText(ins.a);
        if (ins.operands == Operands::CountedText) return QuoteText(AsText(code_.subspan(ins.textAt, ins.textLength)));
        if (ins.operands == Operands::None) return {};
        return std::to_string(ins.a);
    }

    Span code_;
    const CodeMap& map_;
    std::string& out_;
};

}  // namespace

// The map must have been built from this same file, since its offsets are applied directly to the
// file's code.
std::string ListMacroFile(const macro::MacroFile& file, const CodeMap& map, std::string_view fileName) {
    std::string out = "listing of " + std::string(fileName) + ": " + std::to_string(file.fileSize) + " bytes\n";
    ListHeader(out, file);
    ListDollarBlock(out, file);
    ListConfigArea(out, file);
    ListKeyTables(out, file, map);
    ListPublics(out, file);
    CodeLister(file, map, out).Run();
    ListTrailing(out, file);
    return out;
}

}  // namespace quip::tools

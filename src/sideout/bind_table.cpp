#include "sideout/bind_table.h"

#include <algorithm>

#include "base/options.h"
#include "codegen/code_buffer.h"
#include "decls/definition_log.h"
#include "output/macro_file.h"
#include "output/naming.h"
#include "sideout/debug_info.h"
#include "source/files.h"

namespace quip {

namespace {

constexpr std::string_view kSourceOpening = "#include \"../local.h\"\r\n#include \"bind.h\"\r\n\r\nBindStuff bind_stuff = {\r\n";
constexpr std::string_view kHeaderOpening = "typedef struct {\r\n";
constexpr std::string_view kMemberStart = "    unsigned char ";
constexpr std::string_view kCodeBase = "BuiltInMacroBase";
constexpr std::string_view kKeyBase = "KeyDefBase";
constexpr std::string_view kSourceClosing = "};\r\n";
constexpr std::string_view kHeaderClosing = "} BindStuff;\r\n\r\nextern BindStuff bind_stuff;\r\n";
constexpr std::size_t kBytesPerLine = 12;

std::string ByteText(std::uint8_t value) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    return {'0', 'x', kHexDigits[value >> 4], kHexDigits[value & 0xF]};
}

// The bytes of one piece, twelve to a line. A full line ends with ", ",
// except the one that ends the whole code; a last line that is not full
// ends without it.
std::string PieceBytes(std::span<const std::uint8_t> bytes, bool endsCode) {
    std::string text;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += line.empty() ? "  " : ", ";
        line += ByteText(bytes[i]);
        if ((i + 1) % kBytesPerLine != 0) continue;
        bool lastOfCode = endsCode && i + 1 == bytes.size();
        text += line + (lastOfCode ? "" : ", ") + "\r\n";
        line.clear();
    }
    if (!line.empty()) text += line + "\r\n";
    return text;
}

// The pieces of one part (the code, the key-table area): from the start to
// the first offset under the base name, then one per named piece up to the next or the end. A piece
// never runs backwards.
struct Part {
    std::span<const std::uint8_t> bytes;
    std::span<const BindPiece> pieces;
    bool isCode;
};

// Writes one part's members; `next` names the member that follows it.
void WritePart(BindSource& out, const Part& part, std::string_view next) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= part.pieces.size(); ++i) {
        std::size_t end = part.bytes.size();
        if (i < part.pieces.size()) end = static_cast<std::size_t>(std::max(part.pieces[i].offset, 0));
        end = std::clamp(end, begin, part.bytes.size());
        std::span<const std::uint8_t> piece = part.bytes.subspan(begin, end - begin);
        out.header.append("[").append(std::to_string(piece.size())).append("];\r\n");
        out.source.append("{\r\n").append(PieceBytes(piece, part.isCode && end == part.bytes.size())).append("},\r\n");
        std::string_view member = i < part.pieces.size() ? std::string_view(part.pieces[i].name) : next;
        if (!member.empty()) out.header.append(kMemberStart).append(member);
        begin = end;
    }
}

void WriteText(std::string_view text, int slot) {
    FileWrite(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), slot);
}

// The public procedures of this compilation, in the order of their code.
std::vector<BindPiece> PublicPieces() {
    std::vector<BindPiece> pieces;
    for (const Definition& d : Definitions()) {
        if (d.kind == DefinitionKind::Procedure && d.listed && d.isPublic) pieces.push_back({d.name, d.start});
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const BindPiece& a, const BindPiece& b) { return a.offset < b.offset; });
    return pieces;
}

// The keydef tables, in the order the key-table area holds them (the main
// table has no symbol and belongs to the base piece).
std::vector<BindPiece> KeyDefPieces() {
    std::vector<BindPiece> pieces;
    for (const Definition& d : Definitions()) {
        if (d.kind == DefinitionKind::KeyDef && d.symbol != nullptr && d.start >= 0) pieces.push_back({d.name, d.start});
    }
    return pieces;
}

// Creates an output for writing, to be deleted unless it is completed.
int CreateOutput(std::string_view name) {
    int slot = FileOpenOrFail(FileMode::Write, name);
    if (slot != kNoFile) SetDeleteOnClose(slot, true);
    return slot;
}

}  // namespace

BindSource BindSourceText(std::span<const std::uint8_t> code, std::span<const BindPiece> publics,
                          std::span<const std::uint8_t> keyArea, std::span<const BindPiece> keyDefs) {
    BindSource out{std::string(kSourceOpening), std::string(kHeaderOpening) + std::string(kMemberStart) +
                                                    std::string(kCodeBase)};
    WritePart(out, Part{code, publics, true}, kKeyBase);
    WritePart(out, Part{keyArea, keyDefs, false}, "");
    out.source += kSourceClosing;
    out.header += kHeaderClosing;
    return out;
}

void WriteBindSource() {
    std::vector<BindPiece> publics = PublicPieces();
    std::vector<BindPiece> keyDefs = KeyDefPieces();
    BindSource text = BindSourceText(std::span<const std::uint8_t>(g_code.bytes, static_cast<std::size_t>(g_code.pc)),
                                     publics, KeyTableArea(), keyDefs);
    Options& o = DriverOptions();
    OpenOutputFile(o);
    int source = RoleSlot(FileRole::Output);
    if (source == kNoFile) return;
    int header = CreateOutput(o.headerName);
    if (header == kNoFile) return;
    SetRoleSlot(FileRole::Header, header);
    WriteText(text.source, source);
    WriteText(text.header, header);
    SetDeleteOnClose(source, false);
    SetDeleteOnClose(header, false);
}

void WriteBindDebugInfo() {
    // The compiled file's name and creation, as a compilation without -a
    // has them.
    Options compiled = CompilerOptions();
    compiled.bindTable = false;
    compiled.outputName.clear();
    OpenOutputFile(compiled);
    int slot = RoleSlot(FileRole::Output);
    if (slot == kNoFile) return;
    WriteDebugInfo(slot);
    SetDeleteOnClose(slot, false);
}

}  // namespace quip

#include "decls/externals.h"

#include <utility>

#include "base/diagnostics.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "decls/definition_log.h"
#include "decls/unit.h"
#include "decls/variables.h"
#include "platform/platform.h"
#include "source/files.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "source/source.h"

namespace quip {

ExternalsState g_externals;

void ExternalsState::Reset() { *this = ExternalsState{}; }

namespace {

constexpr std::string_view kBinaryWord = "Binary";
constexpr std::string_view kBinaryExplanation = "Declare the procedures in a DLL instead.";
// The map file names a binary block by its file, or by this for inline bytes.
constexpr std::string_view kInlineBinaryName = "(inline)";
constexpr std::uint32_t kBinaryOffsetMask = 0xFFFF;

void PatchDword(int offset, std::uint32_t value) {
    PatchWord(offset, static_cast<int>(value & 0xFFFF));
    PatchWord(offset + 2, static_cast<int>(value >> 16));
}

void EmitText(std::string_view text) {
    EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A record of a dll block: its flag byte and a 32-bit offset filled later.
void EmitDllRecord(std::uint8_t flag) {
    EmitByte(flag);
    EmitDword(0);
}

struct DllEntry {
    Symbol* symbol;
    std::string name;  // the entry's name in the DLL
    int record;        // offset of its entry record
};

// procedure-header [":" entry-name]: the header's prologue is dropped, an
// entry record takes its place.
DllEntry DllProcedure() {
    int start = g_code.pc;
    Symbol* s = ParseProcedureHeader();
    SetPc(start);
    std::string entry = s->name;
    if (g_lexer.token.kind == TokenKind::Colon) {
        GetNextToken();
        entry = ConstantStringText().value_or(entry);
    }
    s->flags |= kExternalProcedureFlags;
    s->address = g_code.pc;
    EmitDllRecord(kPascalEntry);
    return DllEntry{s, std::move(entry), s->address};
}

bool StartsProcedureHeader(TokenKind kind) {
    return kind == TokenKind::Proc || kind == TokenKind::Integer || kind == TokenKind::String;
}

// Runs `item` for every item up to `end` (or the end of the file).
template <typename Item>
void UpToEnd(Item item) {
    while (g_lexer.token.kind != TokenKind::End && g_lexer.token.kind != TokenKind::EndOfFile) item();
    ExpectKeyword(TokenKind::End);
}

// A token that starts nothing in the block is reported and skipped.
void SkipUnexpected() {
    SyntaxError();
    GetNextToken();
}

// The names follow the records: the DLL's first, then each entry's, with
// their offsets patched into the records that point to them.
void EmitDllNames(int header, std::string_view dll, const std::vector<DllEntry>& entries) {
    PatchDword(header + 1, static_cast<std::uint32_t>(g_code.pc));
    EmitText(dll);
    EmitByte(0);
    for (const DllEntry& e : entries) {
        PatchDword(e.record + 1, static_cast<std::uint32_t>(g_code.pc));
        if (e.symbol->Has(sf::kNotPascal)) PatchByte(e.record, kNotPascalEntry);
        EmitText(e.name);
        EmitByte(0);
    }
}

// The base of a binary block plus the value after ":", taken as an
// unsigned 16-bit offset into the block.
void PlaceBinaryProcedure(Symbol& s, int base, std::int32_t offset) {
    s.base = base;
    s.address = base + static_cast<int>(static_cast<std::uint32_t>(offset) & kBinaryOffsetMask);
    s.flags |= kExternalProcedureFlags;
}

// The data of a binary block's file, read into the code at the base. A
// directory is no file to read, as on systems that refuse to open one.
void ReadBinaryFile(const std::string& name, SourcePos at) {
    if (platform::IsDirectory(name)) {
        Report(Msg::ErrorOpeningFile, at, {name});
        return;
    }
    int slot = FileOpenAt(at, FileMode::Read, name);
    if (slot == kNoFile) return;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(g_code.capacity - g_code.pc));
    std::int64_t read = FileRead(data, slot);
    FileCloseTop();
    // Data that fills the code buffer leaves no room for the code after it.
    if (read == static_cast<std::int64_t>(data.size())) {
        Report(Msg::MacroTooLong, at);
        return;
    }
    EmitBytes(std::span(data.data(), static_cast<std::size_t>(read)));
}

// The procedures of a file block: procedure-header ":" offset.
void BinaryFileProcedure(int base, int dataEnd) {
    if (!StartsProcedureHeader(g_lexer.token.kind)) {
        SkipUnexpected();
        return;
    }
    Symbol* s = ParseProcedureHeader();
    SetPc(dataEnd);
    ExpectPunctuation(TokenKind::Colon);
    PlaceBinaryProcedure(*s, base, ConstantExpression());
}

// One item of an inline block: a number is one byte of code; a declaration
// of a procedure places it at the offset after ":", or here.
void InlineBinaryItem(int base) {
    TokenKind kind = g_lexer.token.kind;
    if (kind == TokenKind::Number) {
        EmitByte(g_lexer.token.value);
        GetNextToken();
        return;
    }
    if (!StartsProcedureHeader(kind)) {
        SkipUnexpected();
        return;
    }
    int start = g_code.pc;
    Symbol* s = kind == TokenKind::Proc ? ParseProcedureHeader()
                : kind == TokenKind::Integer ? DeclareIntegers(true)
                                             : DeclareStrings(true);
    if (s == nullptr || s->kind != SymbolKind::Procedure) return;
    SetPc(start);
    std::int32_t offset = start - base;
    if (g_lexer.token.kind == TokenKind::Colon) {
        GetNextToken();
        offset = ConstantExpression();
    }
    PlaceBinaryProcedure(*s, base, offset);
}

// The file name of a binary block: "name", or [ "name" ] in the main
// source's directory. Empty when the block has no file.
std::string BinaryFileName(SourcePos& at) {
    TokenKind kind = g_lexer.token.kind;
    std::string name;
    if (kind != TokenKind::StringLiteral && kind != TokenKind::OpenBracket) return name;
    if (ReadFileNameArgument(kind == TokenKind::OpenBracket, name, at)) GetNextToken();
    return name;
}

}  // namespace

std::optional<std::string> ConstantStringText() {
    int start = g_code.pc;
    ExprValue v;
    ConstantString(v);
    SetPc(start);
    if (!v.constant) return std::nullopt;
    return v.text;
}

void CutToRoom(std::string& text, std::size_t room, SourcePos pos) {
    if (text.size() <= room) return;
    Report(Msg::StringTruncated, pos);
    text.resize(room);
}

// dll "name" { procedure-header [":" "entry"] } end
// A name in angle brackets is a system DLL's.
void CompileDllBlock() {
    ExternalBlockGuard external;
    GetNextToken();
    std::string dll = ConstantStringText().value_or("");
    std::uint8_t flag = kDllFlag;
    if (dll.starts_with('<')) {
        dll.erase(0, 1);
        if (dll.ends_with('>')) dll.pop_back();
        flag = kSystemDllFlag;
    }
    int header = g_code.pc;
    EmitDllRecord(flag);
    std::vector<DllEntry> entries;
    UpToEnd([&] {
        if (StartsProcedureHeader(g_lexer.token.kind)) {
            entries.push_back(DllProcedure());
        } else {
            SkipUnexpected();
        }
    });
    // Without procedures the block is its header alone, its name offset 0.
    if (!entries.empty()) EmitDllNames(header, dll, entries);
}

// binary ["name" | "[" "name" "]"] { items } end
// Machine code cannot run in this editor: the block is reported, and still
// compiled in full so that everything after it is checked.
void CompileBinaryBlock() {
    Report(Msg::NotSupportedInWin32, g_lexer.token.pos, {kBinaryWord, kBinaryExplanation});
    ExternalBlockGuard external;
    GetNextToken();
    int blockStart = g_code.pc;
    // Always at least one filler byte: an aligned start gets a full run.
    for (int i = blockStart % kBinaryAlignment; i < kBinaryAlignment; ++i) EmitByte(kBinaryFiller);
    int base = g_code.pc;
    SourcePos at;
    std::string file = BinaryFileName(at);
    if (!file.empty()) {
        ReadBinaryFile(file, at);
        int dataEnd = g_code.pc;
        UpToEnd([&] { BinaryFileProcedure(base, dataEnd); });
        SetPc(dataEnd);
    } else {
        UpToEnd([&] { InlineBinaryItem(base); });
    }
    RecordDefinition(Definition{DefinitionKind::Binary, file.empty() ? std::string(kInlineBinaryName) : file,
                                blockStart, g_code.pc - blockStart, 0, false, true, nullptr});
}

// "$" text: the rest of the line, without the character after "$". The
// first becomes the compiled file's leading text, the later ones the lines
// of its text-line table.
void CompileDollarLine() {
    const SourcePos dollar = g_lexer.token.pos;
    ReadRestOfLine();
    std::string text(g_lexer.token.text);
    // A line longer than a token holds: the rest is dropped (and the text
    // is cut below, as it is longer than any room for it).
    if (!IsLineEndChar(g_source.current.currentChar) && g_source.current.currentChar != kEndOfFileChar) {
        SkipRestOfLine();
    }
    if (!g_externals.sawDollarLine) {
        CutToRoom(text, kLeadingTextRoom, dollar);
        g_externals.leadingText = std::move(text);
        g_externals.sawDollarLine = true;
    } else {
        CutToRoom(text, kTextLineRoom, dollar);
        g_externals.dollarLines.push_back(std::move(text));
    }
    GetNextToken();
}

}  // namespace quip

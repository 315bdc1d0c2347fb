#include "sideout/debug_info.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/diagnostics.h"
#include "codegen/code_buffer.h"
#include "decls/definition_log.h"
#include "sideout/config_area.h"
#include "source/files.h"
#include "source/lexer.h"
#include "symbols/symbols.h"

namespace quip {

DebugInfoState g_debug;

void DebugInfoState::Reset() { *this = DebugInfoState{}; }

void DebugRecordSourceFile(std::string_view name, std::uint16_t date, std::uint16_t time) {
    int parent = g_debug.sources.empty() ? -1 : g_debug.currentSource;
    if (!g_debug.sources.empty()) g_debug.sourceStack.push_back(g_debug.currentSource);
    g_debug.sources.push_back(DebugSourceFile{std::string(name), date, time, parent});
    g_debug.currentSource = static_cast<int>(g_debug.sources.size()) - 1;
}

void DebugSourceReturned() {
    if (g_debug.sourceStack.empty()) return;
    g_debug.currentSource = g_debug.sourceStack.back();
    g_debug.sourceStack.pop_back();
}

void DebugLineEntry(int offset, int line) {
    if (!g_debug.enabled) return;
    g_debug.lines.push_back(LineEntry{DebugFileNumber(g_lexer.token.sourceIndex), offset, line});
}

// Line entries are recorded in code order, and a move happens only inside
// the block being compiled, at the end of the table: the walk goes back from
// the end and stops at the first entry below the first point.
void MoveLineEntries(std::span<const int> points, int delta) {
    if (points.empty()) return;
    for (auto entry = g_debug.lines.rbegin(); entry != g_debug.lines.rend() && entry->offset > points.front(); ++entry) {
        ++g_debug.linesMoved;
        auto below = std::lower_bound(points.begin(), points.end(), entry->offset) - points.begin();
        entry->offset += delta * static_cast<int>(below);
    }
}

// Line entries are in code order: those of the code taken back are the last.
void DropLineEntriesFrom(int offset) {
    while (!g_debug.lines.empty() && g_debug.lines.back().offset >= offset) g_debug.lines.pop_back();
}

namespace {

constexpr std::size_t kMaxRecordText = 255;  // one length byte

// The record formats ("%4x": a 16-bit value in hexadecimal, 4 wide).
constexpr std::string_view kCountsFormat = "%4x%4x%4x%4x%4x";
constexpr std::string_view kFileFormat = "%4x%4lx%4lx%fs";
constexpr std::string_view kProcedureFormat = "%2x%4x%4x%4x%4x%4x%4x%4x%fs";
constexpr std::string_view kVariableFormat = "%2x%8x%4x%4x%fs";
constexpr std::string_view kLineFormat = "%2x%4x%4x";

// A record is its length in one byte, then its text. A text too long for
// that byte (a file name near the longest path) is cut, never given a
// wrong length.
void AppendRecord(std::vector<std::uint8_t>& out, std::string text) {
    if (text.size() > kMaxRecordText) text.resize(kMaxRecordText);
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

struct VariableCounts {
    int locals = 0;
    int globals = 0;
};

// The globals end with an entry of no name and no file at the end of the
// code and data: it closes the list for a reader that walks the globals,
// and bounds the storage of the last of them. The counts include it, so
// that they always tell how many records follow.
ScopeVariable FinalGlobalEntry() {
    ScopeVariable last;
    last.address = g_code.pc;
    return last;
}

VariableCounts CountVariables(std::span<const ScopeVariable> variables) {
    VariableCounts counts;
    for (const ScopeVariable& v : variables) ++(v.procedure != 0 ? counts.locals : counts.globals);
    ++counts.globals;
    return counts;
}

std::vector<const Definition*> ProcedureDefinitions() {
    std::vector<const Definition*> procedures;
    for (const Definition& d : Definitions()) {
        if (d.kind == DefinitionKind::Procedure && d.listed && d.symbol != nullptr) procedures.push_back(&d);
    }
    return procedures;
}

// The signature and version of the configuration area, the mark, zeros.
std::array<std::uint8_t, kDebugHeaderSize> Header() {
    std::array<std::uint8_t, kDebugHeaderSize> header{};
    std::copy_n(g_config.bytes.begin(), kDebugHeaderCopied, header.begin());
    header[kDebugHeaderCopied] = kDebugHeaderMark;
    return header;
}

void AppendFiles(std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < g_debug.sources.size(); ++i) {
        const DebugSourceFile& f = g_debug.sources[i];
        AppendRecord(out, FormatMessage(kFileFormat, {static_cast<int>(i) + 1, f.date, f.time, f.name}));
    }
}

// Procedure n (numbered in the order their bodies were compiled) owns the
// run of local entries of number n that follows the previous procedure's.
void AppendProcedures(std::vector<std::uint8_t>& out, const std::vector<const Definition*>& procedures,
                      std::span<const ScopeVariable> variables) {
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        const Definition& d = *procedures[i];
        int number = static_cast<int>(i) + 1;
        std::size_t first = cursor;
        while (cursor < variables.size() && variables[cursor].procedure == number) ++cursor;
        AppendRecord(out, FormatMessage(kProcedureFormat,
                                        {DebugFileNumber(d.symbol->sourceIndex), number, d.start,
                                         d.start + d.codeSize - 1, static_cast<int>(cursor - first),
                                         static_cast<int>(first), d.symbol->type,
                                         static_cast<int>(d.symbol->kind), d.name}));
    }
}

void AppendVariable(std::vector<std::uint8_t>& out, const ScopeVariable& v) {
    AppendRecord(out, FormatMessage(kVariableFormat, {v.file, v.address, v.type, v.size, v.name}));
}

}  // namespace

std::vector<std::uint8_t> DebugInfoBytes() {
    std::array<std::uint8_t, kDebugHeaderSize> header = Header();
    std::vector<std::uint8_t> out(header.begin(), header.end());
    std::vector<const Definition*> procedures = ProcedureDefinitions();
    std::span<const ScopeVariable> variables = ScopeVariables();
    VariableCounts counts = CountVariables(variables);
    AppendRecord(out, FormatMessage(kCountsFormat, {static_cast<int>(procedures.size()), counts.locals,
                                                    counts.globals, static_cast<int>(g_debug.lines.size()),
                                                    static_cast<int>(g_debug.sources.size())}));
    AppendFiles(out);
    AppendProcedures(out, procedures, variables);
    for (const ScopeVariable& v : variables) AppendVariable(out, v);
    AppendVariable(out, FinalGlobalEntry());
    for (const LineEntry& l : g_debug.lines) AppendRecord(out, FormatMessage(kLineFormat, {l.file, l.offset, l.line}));
    return out;
}

void WriteDebugInfo(int slot) { FileWrite(DebugInfoBytes(), slot); }

}  // namespace quip

/*
 * Judges the symbols of a closing scope for missing uses or definitions, passes its variables to a
 * hook, and builds a byte table of public symbols. BuildPublicTable appends records to the shared
 * g_usage through AddPublic; closing the global scope then writes the table's size and record
 * count into its first four bytes. Records added after that close would be missing from both
 * numbers.
 */
#include "symbols/usage.h"

#include "base/diagnostics.h"
#include "base/little_endian.h"
#include "base/options.h"
#include "symbols/symbols.h"

namespace quip {

UsageState g_usage;
UsageHooks g_usageHooks;

void UsageState::Reset() { *this = UsageState{}; }

namespace {

constexpr int kRecordFixedBytes = 12;  // offset, kind, eight zero bytes, name length
constexpr int kNoMainOffset = 0xFFFF;
constexpr std::string_view kMainEntryName = "++main++";

// The full name is made only for a symbol that is reported.
void Judge(const Symbol& s) {
    if (s.Has(sf::kConstant) || (s.Has(sf::kUsed) && s.Has(sf::kAssigned))) return;
    Msg message = Msg::DeclaredButNotDefined;  // used, never given a value
    if (!s.Has(sf::kUsed)) {
        // Only data has a message for being assigned but unused; an unused procedure with a body
        // counts as never used.
        const bool assignedData = s.Has(sf::kAssigned) && s.kind == SymbolKind::Data;
        message = assignedData ? Msg::AssignedButNeverUsed : Msg::DeclaredButNeverUsed;
    }
    Report(message, s.declared, {FullName(s)});
}

void HandOnVariable(const Symbol& s, bool global) {
    if (s.kind != SymbolKind::Data || s.Has(sf::kConstant) || s.type == vt::kRegister) return;
    if (g_usageHooks.variableClosed != nullptr) g_usageHooks.variableClosed(s, global);
}

void AnalyzeTable(const SymbolTable& table, bool global) {
    for (const Symbol* s : table.Symbols()) {
        Judge(*s);
        HandOnVariable(*s, global);
        // Register members are declared as used and assigned, so Judge passes them; the descent
        // hands each to the hook as a variable.
        if (s->type == vt::kRegister && s->members != nullptr) AnalyzeTable(*s->members, global);
    }
}

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    PutLittleEndian(out, at, static_cast<std::uint32_t>(value), 2);
}

}  // namespace

void CloseScope(bool global) {
    if (global) {
        AnalyzeTable(g_symbols.global, true);
        PutWord(g_usage.publicTable, 0, static_cast<int>(g_usage.publicTable.size()));
        PutWord(g_usage.publicTable, 2, g_usage.publicCount);
        return;
    }
    AnalyzeTable(g_symbols.local, false);
    // Clearing comes last because the next scope reuses these records, so a hook must not keep a
    // local symbol's pointer.
    g_symbols.local.Clear();
}

void AddPublic(PublicKind kind, int offset, std::string_view name) {
    std::vector<std::uint8_t>& t = g_usage.publicTable;
    int recordBytes = 2 + kRecordFixedBytes + static_cast<int>(name.size());
    // A record that would bring the table to exactly 8000 bytes is already refused, leaving table
    // and count unchanged.
    if (static_cast<int>(t.size()) + recordBytes >= kPublicTableLimit) {
        ReportNoPosition(Msg::TooManyPublics);
        return;
    }
    std::size_t at = t.size();
    t.resize(at + static_cast<std::size_t>(recordBytes), 0);
    // The length word leaves itself out: "++main++" has 8 characters, so it holds 20 in a record
    // of 22 bytes.
    PutWord(t, at, static_cast<int>(name.size()) + kRecordFixedBytes);
    PutWord(t, at + 2, offset);
    t[at + 4] = static_cast<std::uint8_t>(kind);
    t[at + 13] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), t.begin() + static_cast<std::ptrdiff_t>(at + 14));
    ++g_usage.publicCount;
}

void BuildPublicTable(bool withMainEntry) {
    if (CompilerOptions().bindTable) return;
    Symbol* main = EntryPointSymbol(0);
    if (withMainEntry) {
        AddPublic(PublicKind::MainEntry, main->Has(sf::kDefined) ? main->address : kNoMainOffset, kMainEntryName);
    }
    // The table's own order is the name order, without regard to case.
    for (const Symbol* symbol : InNameOrder(g_symbols.global, sf::kPublic)) {
        // Main is skipped even when no main entry was written.
        if (symbol == main) continue;
        AddPublic(symbol->Has(sf::kProtected) ? PublicKind::Protected : PublicKind::Public, symbol->address,
                  symbol->name);
    }
}

}  // namespace quip

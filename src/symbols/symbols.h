// Named entities of a Quip program: symbols, their value types and kinds,
// the global and local tables with their scope rules, the predefined
// symbols, identifier classification and the built-in name search.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/value_type.h"
#include "source/identifiers.h"
#include "source/token.h"
#include "tables/builtin_tables.h"

namespace quip {

enum class SymbolKind : std::uint8_t {
    None = 0,
    Label = 1,
    Procedure = 2,
    KeyDef = 5,
    CmdMap = 6,
    Menu = 7,
    HelpDef = 8,
    DataDef = 9,
    Data = 10,
};

// Symbol flags.
namespace sf {
inline constexpr std::uint32_t kConstant = 0x01;   // value in the symbol; never a store target
inline constexpr std::uint32_t kUsed = 0x02;
inline constexpr std::uint32_t kRecorded = 0x04;   // set with every definition
inline constexpr std::uint32_t kDefined = 0x08;
inline constexpr std::uint32_t kAssigned = 0x10;
inline constexpr std::uint32_t kProtected = 0x20;
inline constexpr std::uint32_t kPublic = 0x40;
inline constexpr std::uint32_t kExternal = 0x80;
inline constexpr std::uint32_t kNotPascal = 0x100;
inline constexpr std::uint32_t kDefinition = kRecorded | kDefined | kAssigned;  // 0x1C
}  // namespace sf

// Flags of DeclareSymbol.
inline constexpr int kDeclareGlobal = 0x01;
inline constexpr int kDeclareSilent = 0x02;

struct SymbolTable;

struct Symbol {
    SymbolKind kind = SymbolKind::None;
    ValueType type = vt::kNone;
    bool global = false;
    std::uint32_t flags = 0;
    int sourceIndex = 0;
    int debugSlot = 0;
    std::int32_t address = -1;       // storage, frame offset, code offset or fixup chain
    std::int32_t base = 0;
    std::int32_t size = 0;
    std::int32_t count = 0;
    std::int32_t value = 0;          // the value of a constant
    std::span<const ParamPair> params;  // parameter list of a procedure (empty: none), see NewParamList
    std::unique_ptr<SymbolTable> members;  // the members of a register record
    Symbol* parent = nullptr;        // the record of a register member
    SourcePos declared;              // position of the declaration
    int lastCodeOffset = 0;          // procedures, for the debugger information
    std::string name;
    NameId nameId = kNoName;         // the interned name (the table index)

    bool Has(std::uint32_t f) const { return (flags & f) != 0; }
};

// A table finds its symbols by name without regard to letter case, through
// the number of the interned name (source/identifiers.h), and keeps them in
// declaration order; the name order is made when asked for.
struct SymbolTable {
    Symbol* Find(std::string_view name) const;
    Symbol* Find(NameId name) const {
        Refresh();
        return FindIndexed(name);
    }
    // The same when the index is known to be current (see Refresh).
    Symbol* FindIndexed(NameId name) const { return name < byName.size() ? byName[name] : nullptr; }
    // A fresh symbol named `name` (interned as `id`) after the table's last
    // one; its record is that of a cleared symbol when the table has any: a
    // procedure's table is emptied and filled again for every procedure.
    Symbol* Add(std::string_view name, NameId id);
    // Empties the table; its index and its symbol records keep their room
    // for the next scope.
    void Clear();
    std::size_t Size() const { return size_; }
    // The symbols in declaration order.
    std::span<Symbol* const> Symbols() const { return {records_.data(), size_}; }

    // The index by name number. Name numbers hold for one generation of the
    // name table; a table used after the name table was emptied builds its
    // index again from the names of its symbols.
    mutable std::vector<Symbol*> byName;
    mutable std::uint32_t generation = 0;
    void Refresh() const {
        if (generation != g_identifiers.generation) RebuildIndex();
    }
    void RebuildIndex() const;

private:
    // The records are made a chunk at a time, each chunk as large as all
    // before it: a record each would cost an allocation per symbol (1 % of
    // a compilation, and half of the start's own work). The table's
    // symbols are the first size_ records in order; the rest are records
    // of cleared symbols, waiting to be made new.
    Symbol* NextRecord();
    std::vector<std::unique_ptr<Symbol[]>> chunks_;
    std::vector<Symbol*> records_;  // every record made, in the order handed out
    std::size_t size_ = 0;          // records in use
    std::size_t fresh_ = 0;         // records from here on were never handed out
};

// Room for a parameter list of `count` pairs, kept until the symbols are
// reset.
std::span<ParamPair> NewParamList(std::size_t count);

// The symbols of a table that have all of `flags`, sorted by name without
// regard to letter case.
std::vector<const Symbol*> InNameOrder(const SymbolTable& table, std::uint32_t flags = 0);

struct SymbolsState {
    SymbolTable global;
    SymbolTable local;
    bool markUsed = true;          // every successful lookup marks the symbol used
    // The storage of the procedures' parameter lists, a chunk at a time (a
    // list each would cost an allocation per procedure).
    std::vector<std::unique_ptr<ParamPair[]>> paramChunks;
    std::span<ParamPair> paramRoom;  // the unused rest of the last chunk

    void Reset();
};

// The state is made before the program starts and never destroyed: the
// process ends without freeing the program's symbol records one by one
// (0.7 % of the work of compiling a 60 KB program); they stay reachable
// through it to the end.
union SymbolsStorage {
    constexpr SymbolsStorage() : state() {}
    ~SymbolsStorage() {}
    SymbolsState state;
};
extern SymbolsStorage g_symbolsStorage;
inline constexpr SymbolsState& g_symbols = g_symbolsStorage.state;

// Turns the marking of looked-up symbols as used off for a scope (the target
// of an assignment, a `for` variable, the operand of `sizeof`).
class MarkUsedOffGuard {
public:
    MarkUsedOffGuard() : saved_(g_symbols.markUsed) { g_symbols.markUsed = false; }
    ~MarkUsedOffGuard() { g_symbols.markUsed = saved_; }
    MarkUsedOffGuard(const MarkUsedOffGuard&) = delete;
    MarkUsedOffGuard& operator=(const MarkUsedOffGuard&) = delete;

private:
    bool saved_;
};

// The text of a symbol in the "%fs" place of messages: record.member for a
// register member.
std::string FullName(const Symbol& symbol);

// A declaration's result: the symbol, and whether it existed before.
struct Declared {
    Symbol* symbol = nullptr;
    bool existed = false;
};

Declared DeclareSymbol(SourcePos pos, int flags, SymbolTable& table, std::string_view name);
// Declares the current token's text at its position; flag kDeclareGlobal
// also selects the global table.
Declared DeclareCurrentToken(int flags);
// How a definition is being declared: a `forward` declaration does not
// complete an earlier one; a public declaration makes a new symbol public.
struct DefinitionMode {
    bool forward = false;
    bool isPublic = false;
};
// Declares the current token for a procedure, menu, keydef, cmdmap, helpdef
// or datadef in the global table and advances. Completing a forward
// declaration (resolving its references) is the caller's part.
Declared DeclareDefinition(ValueType type, SymbolKind kind, DefinitionMode mode);

Symbol* LookupSymbol(std::string_view name);
// Whether the current token's name, as the lexer interned it, indexes both
// tables as it is: the name and both indexes come from the same name table
// (the current one but in tests that keep a token across a new table).
// A token without a name (kNoName) finds nothing in an index.
inline bool TokenNameIndexesTables() {
    const std::uint32_t generation = g_lexer.token.nameGeneration;
    return g_symbols.local.generation == generation && g_symbols.global.generation == generation;
}
// Looks the current identifier up; a register record followed by "." gives
// the member named after it (the member's name is then the current token).
// The common case is answered inline, once for every operand: the token's
// name indexes the tables, and the symbol found is no register record.
// Every other case goes the whole way.
Symbol* LookupWithMembersSlowly(bool allowMembers);
inline Symbol* LookupWithMembers(bool allowMembers) {
    const Token& t = g_lexer.token;
    if (!TokenNameIndexesTables()) return LookupWithMembersSlowly(allowMembers);
    Symbol* s = g_symbols.local.FindIndexed(t.name);
    if (s == nullptr) s = g_symbols.global.FindIndexed(t.name);
    if (s == nullptr || (allowMembers && s->type == vt::kRegister)) return LookupWithMembersSlowly(allowMembers);
    if (g_symbols.markUsed) s->flags |= sf::kUsed;
    return s;
}
Symbol* LookupLabel(std::string_view name);

// The built-in name search over the command table and the editor-variable
// table: by first letter, then binary search; hidden rows only in internal
// mode.
const tables::CommandEntry* FindCommand(std::string_view name);
const tables::EditorVariable* FindEditorVariable(std::string_view name);

// Looks the current identifier up; reports "'%s' type expected" unless it is
// a symbol of `kind`. Does not advance.
Symbol* ExpectTypeName(std::string_view what, SymbolKind kind);

// The value of a constant symbol named `name` (marked used), for a _NAME_
// that is no named constant.
bool NamedConstantSymbolValue(std::string_view name, std::int32_t& value);

// Gives a register record its ten integer members.
void DeclareRegisterMembers(Symbol& record);

// Start-up: predefined constants, entry points and the keyword table.
void InitializeSymbols();
void DeclareCommandLineConstant(std::string_view name, std::int32_t value);

// The predefined symbols the driver and the output need.
Symbol* UiMacroSymbol();

struct EntryPoint {
    std::string_view name;
    std::uint8_t slotFlags;
    ValueType type;
    SymbolKind kind;
};
inline constexpr std::size_t kEntryPoints = 4;
extern const std::array<EntryPoint, kEntryPoints> kEntryPointTable;
Symbol* EntryPointSymbol(std::size_t index);

}  // namespace quip

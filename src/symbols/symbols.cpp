#include "symbols/symbols.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/diagnostics.h"
#include "source/identifiers.h"
#include "source/lexer.h"
#include "source/source.h"

namespace quip {

namespace {

// The predefined symbols others ask for, found again with the tables.
struct PredefinedState {
    std::array<Symbol*, kEntryPoints> entries{};
    Symbol* uiMacro = nullptr;
};

PredefinedState g_predefined;

struct PredefinedConstant {
    std::string_view name;
    ValueType type;
    std::int32_t value;
};

//                      name                type           value
constexpr std::array<PredefinedConstant, 14> kPredefinedConstants = {{
    {"False",            vt::kBoolean,  0},
    {"Off",              vt::kBoolean,  0},
    {"On",               vt::kBoolean,  1},
    {"True",             vt::kBoolean,  1},
    {"MaxInt",           vt::kInteger,  2147483647},
    {"MinInt",           vt::kInteger,  -2147483647 - 1},
    {"MaxLineLen",       vt::kInteger,  32000},
    {"MaxStringLen",     vt::kInteger,  255},
    {"QUIPC_INVOKED",    vt::kInteger,  1},
    {"EDITOR_VERSION",   vt::kInteger,  0x4500},
    {"_UI_MACRO_",       vt::kInteger,  0},
    {"INTERNAL_VERSION", vt::kInteger,  0x3080},
    {"WIN32",            vt::kInteger,  1},
    {"WIN32CONSOLE",     vt::kInteger,  1},
}};
constexpr std::size_t kUiMacroRow = 10;

constexpr std::uint32_t kPredefinedFlags = sf::kConstant | sf::kUsed | sf::kDefinition;  // 0x1F

// The members of a register record, at offsets 0, 4, ..., 36.
constexpr std::array<std::string_view, 10> kRegisterMembers = {"flags", "ax", "bx", "cx", "dx",
                                                               "si",    "di", "bp", "es", "ds"};

// The first chunk of a table's symbol records (each later one is as large as
// all before it), and the pairs of a chunk of parameter lists.
constexpr std::size_t kFirstSymbolChunk = 8;
constexpr std::size_t kParamChunk = 256;

}  // namespace

constinit SymbolsStorage g_symbolsStorage;

void SymbolsState::Reset() {
    *this = SymbolsState{};
    g_predefined = PredefinedState{};
}

std::span<ParamPair> NewParamList(std::size_t count) {
    SymbolsState& st = g_symbols;
    if (st.paramRoom.size() < count) {
        const std::size_t size = std::max(kParamChunk, count);
        st.paramRoom = {st.paramChunks.emplace_back(std::make_unique<ParamPair[]>(size)).get(), size};
    }
    const std::span<ParamPair> list = st.paramRoom.first(count);
    st.paramRoom = st.paramRoom.subspan(count);
    return list;
}

namespace {

// A hidden row counts only in internal mode.
template <typename Row>
const Row* Visible(const Row* row) {
    return row != nullptr && row->hidden && !g_source.internalMode ? nullptr : row;
}

// The built-in command a name calls: hidden rows only in internal mode, and
// never a variant row.
const tables::CommandEntry* CommandOf(NameId name) {
    const tables::CommandEntry* row = Visible(CommandRowOf(name));
    return row != nullptr && tables::IsVariantRow(*row) ? nullptr : row;
}

}  // namespace

void SymbolTable::RebuildIndex() const {
    generation = g_identifiers.generation;
    byName.clear();
    for (Symbol* s : Symbols()) {
        s->nameId = InternName(s->name);
        if (s->nameId >= byName.size()) byName.resize(g_identifiers.names.size(), nullptr);
        byName[s->nameId] = s;
    }
}

Symbol* SymbolTable::Find(std::string_view name) const {
    Refresh();
    const NameId id = FindName(name);
    return id < byName.size() ? byName[id] : nullptr;
}

Symbol* SymbolTable::NextRecord() {
    if (size_ < fresh_) {
        // A cleared symbol's record, made new in place: cheaper than
        // assigning a fresh record over it. Every member has its initial
        // value, so the record is default-initialized: value-initializing
        // it would clear all of it first, a string instruction of slow
        // start for each symbol of every procedure.
        Symbol* s = records_[size_++];
        std::destroy_at(s);
        ::new (static_cast<void*>(s)) Symbol;
        return s;
    }
    if (fresh_ == records_.size()) {
        const std::size_t count = std::max(kFirstSymbolChunk, records_.size());
        Symbol* chunk = chunks_.emplace_back(std::make_unique_for_overwrite<Symbol[]>(count)).get();
        for (std::size_t i = 0; i < count; ++i) records_.push_back(chunk + i);
    }
    ++fresh_;
    return records_[size_++];
}

Symbol* SymbolTable::Add(std::string_view name, NameId id) {
    Refresh();
    Symbol* s = NextRecord();
    s->name = name;
    s->nameId = id;
    // Sized for every name the name table has room for, not only those it
    // holds: a new name's symbol would otherwise grow the index by one.
    if (id >= byName.size()) byName.resize(g_identifiers.names.capacity(), nullptr);
    byName[id] = s;
    return s;
}

// Only the entries of this table's symbols are cleared, so that emptying a
// procedure's table costs its own symbols, not every name of the program.
void SymbolTable::Clear() {
    if (generation == g_identifiers.generation) {
        for (const Symbol* s : Symbols()) byName[s->nameId] = nullptr;
    } else {
        byName.clear();
    }
    size_ = 0;
}

std::vector<const Symbol*> InNameOrder(const SymbolTable& table, std::uint32_t flags) {
    std::vector<const Symbol*> sorted;
    for (const Symbol* s : table.Symbols()) {
        if ((s->flags & flags) == flags) sorted.push_back(s);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Symbol* a, const Symbol* b) { return CompareIgnoringCase(a->name, b->name) < 0; });
    return sorted;
}

std::string FullName(const Symbol& symbol) {
    if (symbol.parent == nullptr) return symbol.name;
    return FullName(*symbol.parent) + "." + symbol.name;
}

Declared DeclareSymbol(SourcePos pos, int flags, SymbolTable& table, std::string_view name) {
    const NameId id = InternName(name);
    if (CommandOf(id) != nullptr) Report(Msg::ReservedKeyword, pos, {name});
    if (Symbol* existing = table.Find(id)) {
        if ((flags & kDeclareSilent) == 0) Report(Msg::DuplicateIdentifier, pos, {FullName(*existing)});
        return Declared{existing, true};
    }
    Symbol* s = table.Add(name, id);
    s->global = (flags & kDeclareGlobal) != 0;
    s->declared = pos;
    s->sourceIndex = g_lexer.token.sourceIndex;
    return Declared{s, false};
}

Declared DeclareCurrentToken(int flags) {
    const Token& t = g_lexer.token;
    if (t.kind != TokenKind::Identifier) Report(Msg::ReservedKeyword, t.pos, {t.text});
    SymbolTable& table = (flags & kDeclareGlobal) != 0 ? g_symbols.global : g_symbols.local;
    return DeclareSymbol(t.pos, flags, table, t.text);
}

Declared DeclareDefinition(ValueType type, SymbolKind kind, DefinitionMode mode) {
    Declared d = DeclareCurrentToken(kDeclareGlobal | kDeclareSilent);
    Symbol* s = d.symbol;
    const Token& t = g_lexer.token;
    if (d.existed) {
        if (s->kind != kind || s->type != type) Report(Msg::Redeclaration, t.pos, {t.text});
        if (!mode.forward) {
            if (s->Has(sf::kDefined | sf::kAssigned)) Report(Msg::DuplicateIdentifier, t.pos, {FullName(*s)});
            s->declared = t.pos;
        }
    } else {
        s->kind = kind;
        s->type = type;
        s->flags = mode.isPublic ? sf::kPublic : 0;
    }
    GetNextToken();
    return d;
}

namespace {

// The rare steps of a lookup, kept out of line: the indexes built again
// after the name table was emptied (which may intern names), a text that is
// not the current token's searched in the name table.
[[gnu::noinline]] NameId PrepareLookup(std::string_view name) {
    g_symbols.local.Refresh();
    g_symbols.global.Refresh();
    return FindName(name);
}

// The symbol of name `id` in the procedure's scope, else the global one,
// marked used while uses are counted.
Symbol* FindInScopes(NameId id) {
    Symbol* s = g_symbols.local.FindIndexed(id);
    if (s == nullptr) s = g_symbols.global.FindIndexed(id);
    if (s != nullptr && g_symbols.markUsed) s->flags |= sf::kUsed;
    return s;
}

}  // namespace

// The name is looked up once for both tables. The current token's text is
// not looked at while the name the lexer interned indexes both tables;
// any other text is searched after each table has made sure its index
// belongs to the current name table.
Symbol* LookupSymbol(std::string_view name) {
    const Token& t = g_lexer.token;
    const bool tokenText = name.data() == t.text.data() && name.size() == t.text.size();
    return FindInScopes(tokenText && t.name != kNoName && TokenNameIndexesTables() ? t.name : PrepareLookup(name));
}

Symbol* LookupWithMembersSlowly(bool allowMembers) {
    Symbol* s = LookupSymbol(g_lexer.token.text);
    if (s == nullptr || !allowMembers || s->type != vt::kRegister || s->members == nullptr) return s;
    s->flags |= sf::kUsed | sf::kAssigned;
    GetNextToken();
    ExpectToken("'.'", TokenKind::Dot);
    Symbol* member = s->members->Find(g_lexer.token.text);
    if (member != nullptr && g_symbols.markUsed) member->flags |= sf::kUsed;
    return member;
}

Symbol* ExpectTypeName(std::string_view what, SymbolKind kind) {
    Symbol* symbol = LookupSymbol(g_lexer.token.text);
    if (symbol == nullptr || symbol->kind != kind) ReportHere(Msg::TypeExpected, {what});
    return symbol;
}

bool NamedConstantSymbolValue(std::string_view name, std::int32_t& value) {
    Symbol* s = g_symbols.local.Find(name);
    if (s == nullptr) s = g_symbols.global.Find(name);
    if (s == nullptr || s->kind != SymbolKind::Data || !s->Has(sf::kConstant)) return false;
    s->flags |= sf::kUsed;
    value = s->value;
    return true;
}

Symbol* LookupLabel(std::string_view name) {
    Symbol* s = g_symbols.local.Find(name);
    if (s != nullptr && s->kind != SymbolKind::Label) ReportHere(Msg::TypeMismatch);
    return s;
}


const tables::CommandEntry* FindCommand(std::string_view name) { return CommandOf(InternName(name)); }

const tables::EditorVariable* FindEditorVariable(std::string_view name) {
    return Visible(EditorVariableRowOf(InternName(name)));
}

// ---------------------------------------------------------------------------
// Start-up

//                                              name          slot flags  type          kind
const std::array<EntryPoint, kEntryPoints> kEntryPointTable = {{
    {"Main",       3, vt::kNone,    SymbolKind::Procedure},
    {"WhenLoaded", 3, vt::kNone,    SymbolKind::Procedure},
    {"WhenPurged", 3, vt::kNone,    SymbolKind::Procedure},
    {"MainMenu",   3, vt::kInteger, SymbolKind::Menu},
}};

namespace {

Symbol* DeclarePredefined(std::string_view name, ValueType type, std::int32_t value) {
    Symbol* s = DeclareSymbol(kCommandLinePos, kDeclareGlobal, g_symbols.global, name).symbol;
    s->kind = SymbolKind::Data;
    s->type = type;
    s->flags = kPredefinedFlags;
    s->value = value;
    return s;
}

}  // namespace

void InitializeSymbols() {
    for (std::size_t i = 0; i < kPredefinedConstants.size(); ++i) {
        const PredefinedConstant& c = kPredefinedConstants[i];
        Symbol* s = DeclarePredefined(c.name, c.type, c.value);
        s->declared = SourcePos{};
        if (i == kUiMacroRow) g_predefined.uiMacro = s;
    }
    for (std::size_t i = 0; i < kEntryPoints; ++i) {
        const EntryPoint& e = kEntryPointTable[i];
        Symbol* s = DeclareSymbol(SourcePos{}, kDeclareGlobal, g_symbols.global, e.name).symbol;
        s->kind = e.kind;
        s->type = e.type;
        s->flags = sf::kConstant;
        s->address = -1;
        g_predefined.entries[i] = s;
    }
}

// A -d name has no place in a source: a name taken already is reported
// without a position, as the other messages about -d are.
void DeclareCommandLineConstant(std::string_view name, std::int32_t value) {
    if (FindCommand(name) != nullptr) {
        ReportNoPosition(Msg::ReservedKeyword, {name});
        return;
    }
    if (const Symbol* existing = g_symbols.global.Find(name)) {
        ReportNoPosition(Msg::DuplicateIdentifier, {FullName(*existing)});
        return;
    }
    DeclarePredefined(name, vt::kInteger, value);
}

Symbol* UiMacroSymbol() { return g_predefined.uiMacro; }

Symbol* EntryPointSymbol(std::size_t index) { return g_predefined.entries[index]; }

// Creates the member table of a register record. Used by the register
// declaration; kept here beside the member names.
void DeclareRegisterMembers(Symbol& record) {
    record.members = std::make_unique<SymbolTable>();
    for (std::string_view member : kRegisterMembers) {
        Symbol* m = DeclareSymbol(record.declared, record.global ? kDeclareGlobal : 0, *record.members, member).symbol;
        m->kind = SymbolKind::Data;
        m->type = vt::kInteger;
        m->flags = sf::kUsed | sf::kDefinition;
        m->parent = &record;
    }
}

}  // namespace quip

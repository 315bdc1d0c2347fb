#include "ui/key_tables.h"

#include <algorithm>
#include <string>

#include "base/console.h"
#include "base/diagnostics.h"
#include "base/little_endian.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "codegen/key_literals.h"
#include "codegen/statements.h"
#include "decls/definition_log.h"
#include "decls/unit.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "symbols/symbols.h"
#include "tables/macro_layout.h"

namespace quip {

KeyTablesState g_keyTables;

void KeyTablesState::Reset() { *this = KeyTablesState{}; }

namespace {

namespace lk = layout::keys;

constexpr std::string_view kMainTableName = "unnamed";
constexpr std::size_t kCountBytes = 2;
constexpr std::size_t kKeyBytes = 2;
constexpr std::size_t kValueBytes = 4;
// A list: name length byte, name, count, then per key its code and value.
constexpr std::size_t kListFixedBytes = 1 + kCountBytes;
constexpr std::size_t kEntryBytes = kKeyBytes + kValueBytes;
// A table without keys has four zero bytes in place of its lists.
constexpr std::size_t kEmptyTableBody = 4;
// Key definitions record a missing second key as 0.
constexpr KeyCode kNoSecondKey = 0;

KeyTree& CurrentTree() {
    if (g_keyTables.currentKeyDef < 0) return g_keyTables.main;
    return g_keyTables.keyDefs[static_cast<std::size_t>(g_keyTables.currentKeyDef)].tree;
}

const KeyTree* TreeOf(const Symbol* keyDef) {
    if (keyDef == nullptr) return &g_keyTables.main;
    for (const KeyDefTree& k : g_keyTables.keyDefs) {
        if (k.symbol == keyDef) return &k.tree;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Key assignments

struct KeyList {
    KeyCode first = kNoKey;
    KeyCode second = kNoSecondKey;
    bool ok = false;  // both keys read: the assignment binds
};

// A further key on the line of the first key continues the key list.
bool SameLineKey(int line) { return IsKeyStart(g_lexer.token.kind) && g_lexer.token.pos.line == line; }

// key [key]: a third key on the line is one too many, and so are any after it.
KeyList ReadKeyList() {
    const int line = g_lexer.token.pos.line;
    KeyList keys;
    const KeyLiteral first = ReadKeyLiteral();
    GetNextToken();
    keys.first = first.code;
    keys.ok = first.ok;
    if (!SameLineKey(line)) return keys;
    const KeyLiteral second = ReadKeyLiteral();
    GetNextToken();
    keys.second = second.ok ? second.code : kNoSecondKey;
    keys.ok = keys.ok && second.ok;
    if (SameLineKey(line)) {
        ReportHere(Msg::TooManyKeys);
        keys.ok = false;
        while (SameLineKey(line)) {
            ReadKeyToken();
            GetNextToken();
        }
    }
    return keys;
}

// The body of a HelpLine key is the text of the help line; any other body
// is statements, up to the next key or declaration.
void CompileKeyBody(KeyList& keys) {
    if (keys.ok && IsHelpLineKey(keys.first)) keys.second = kNoSecondKey;
    if (!IsHelpLineKey(keys.first) && !(keys.second != kNoSecondKey && IsHelpLineKey(keys.second))) {
        CompileStatements();
        return;
    }
    ExprValue text;
    if (g_lexer.token.kind == TokenKind::StringLiteral) {
        ConstantString(text);
    } else {
        StringExpression(text);
    }
}

// Adds `key` to `list`: a key already there is accepted only with the same
// value. Returns the key's node, or nullptr when it is refused.
KeyBinding* AddKey(KeyTree& list, KeyCode key, const Binding& binding) {
    auto found = std::find_if(list.begin(), list.end(), [key](const KeyBinding& b) { return b.key == key; });
    if (found != list.end()) return found->value == binding.value ? &*found : nullptr;
    list.push_back(KeyBinding{key, binding.value, binding.bodyLength, {}});
    return &list.back();
}

// A key bound alone cannot begin a sequence, nor the reverse: the node that
// leads to second keys has a value of its own.
bool AddBinding(KeyTree& tree, const KeyList& keys, const Binding& binding) {
    if (keys.second == kNoSecondKey) return AddKey(tree, keys.first, binding) != nullptr;
    KeyBinding* lead = AddKey(tree, keys.first, Binding{kLeadsToSecondKeys, 0});
    return lead != nullptr && AddKey(lead->second, keys.second, binding) != nullptr;
}

// Binds the body from `start` to the keys; returns the bytes of it that stay
// in the code. A body that is only its return binds nothing and is dropped:
// nothing could ever run it.
int BindBody(const KeyList& keys, int start, SourcePos firstKey) {
    if (g_code.pc - start <= 1) {
        RemoveBody(start);
        return 0;
    }
    const Binding binding = ChooseBindingValue(start);
    if (AddBinding(CurrentTree(), keys, binding)) return binding.bodyLength;
    Report(Msg::DuplicateKey, firstKey);
    if (binding.bodyLength != 0) RemoveBody(start);
    return 0;
}

// ---------------------------------------------------------------------------
// The key-table area

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) { PutLittleEndian(out, at, value, 2); }

void Append(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t bytes) {
    const std::size_t at = out.size();
    out.resize(at + bytes);
    PutLittleEndian(out, at, value, bytes);
}

// The name of a nested list: the display text of its first key, with its
// terminating zero.
std::string NestedListName(KeyCode first) {
    std::string name(KeyDisplayText(first).bytes.View());
    name.push_back('\0');
    return name;
}

std::size_t ListBytes(std::size_t nameBytes, std::size_t count) { return kListFixedBytes + nameBytes + count * kEntryBytes; }

// The buffer ends at kMaxKeyTableArea bytes.
bool Fits(std::size_t bytes) {
    if (g_keyTables.area.size() + bytes <= kMaxKeyTableArea) return true;
    ReportNoPosition(Msg::OutOfMemory);
    return false;
}

// name length, name, count, keys, values; a node with second keys has the
// offset of its nested list (from the table's top list) instead of a value.
void WriteList(const KeyTree& list, std::string_view name, const std::vector<std::uint32_t>& nestedOffsets) {
    std::vector<std::uint8_t>& out = g_keyTables.area;
    if (!Fits(ListBytes(name.size(), list.size()))) return;
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Append(out, static_cast<std::uint32_t>(list.size()), kCountBytes);
    for (const KeyBinding& b : list) Append(out, b.key, kKeyBytes);
    std::size_t nested = 0;
    for (const KeyBinding& b : list) {
        const bool leads = !b.second.empty();
        Append(out, leads ? lk::kNestedList + nestedOffsets[nested++] : static_cast<std::uint32_t>(b.value), kValueBytes);
    }
}

// The top list, then the nested list of each key that begins sequences, in
// the order of those keys.
void WriteLists(const KeyTree& tree) {
    std::vector<std::string> names;
    std::vector<std::uint32_t> offsets;
    std::size_t next = ListBytes(0, tree.size());
    for (const KeyBinding& b : tree) {
        if (b.second.empty()) continue;
        names.push_back(NestedListName(b.key));
        offsets.push_back(static_cast<std::uint32_t>(next));
        next += ListBytes(names.back().size(), b.second.size());
    }
    WriteList(tree, {}, offsets);
    std::size_t name = 0;
    for (const KeyBinding& b : tree) {
        if (!b.second.empty()) WriteList(b.second, names[name++], {});
    }
}

// size (with bit 15 for a keydef table), a zero word, the lists; returns the
// offset of the table in the area.
std::size_t WriteTable(const KeyTree& tree, bool keyDef) {
    std::vector<std::uint8_t>& out = g_keyTables.area;
    ++g_keyTables.tableCount;
    PutU16(out, 0, g_keyTables.tableCount);
    const std::size_t start = out.size();
    if (!Fits(lk::kTableHeaderBytes + kEmptyTableBody)) return start;
    Append(out, 0, lk::kTableHeaderBytes);
    if (tree.empty()) {
        Append(out, 0, kEmptyTableBody);
    } else {
        WriteLists(tree);
    }
    const std::size_t size = out.size() - start;
    PutU16(out, start, static_cast<std::uint32_t>(size) | (keyDef ? lk::kKeyDefTable : 0u));
    return start;
}

void LogTable(std::string_view name, std::size_t start, std::size_t size, const Symbol* symbol) {
    RecordDefinition(Definition{DefinitionKind::KeyDef, std::string(name), static_cast<int>(start),
                                static_cast<int>(size), 0, false, true, symbol});
}

// A keydef table's references land on it: its offset in the area.
void PlaceKeyDef(Symbol& s, std::size_t offset) {
    const auto at = static_cast<std::int32_t>(offset);
    if (IsChain(s.address)) ResolveChain(at, s.address, g_fixups.global);
    s.address = at;
    s.flags |= sf::kDefined;
    if (EqualsIgnoringCase(s.name, kPromptKeysName)) {
        g_keyTables.promptKeys = at;
        s.flags |= sf::kUsed;
    }
}

bool SameBody(int a, int b, int length) {
    if (length <= 0 || a < 0 || b < 0 || a + length > g_code.pc || b + length > g_code.pc) return false;
    return std::equal(g_code.bytes + a, g_code.bytes + a + length, g_code.bytes + b);
}

bool Matches(const KeyBinding& node, int bodyLength, BindingValue value) {
    if (bodyLength == 0) return node.value == value;
    return node.bodyLength == bodyLength && SameBody(BindingOffset(node.value), BindingOffset(value), bodyLength);
}

}  // namespace

// key [key] body
void ParseKeyAssignment() {
    const Context outer = CurrentContext();
    SetContext(Context::KeyAssignment);
    NoteKeyAssignment();
    const SourcePos firstKey = g_lexer.token.pos;
    BeginProcedureCode(0, vt::kInteger);
    const int start = BlockStart();
    KeyList keys = ReadKeyList();
    CompileKeyBody(keys);
    EndProcedureCode(vt::kInteger, {});
    // The procedure total counts the bytes of the body that stay in the code.
    const int kept = keys.ok ? BindBody(keys, start, firstKey) : g_code.pc - start;
    RecordTotal(DefinitionKind::Procedure, kept);
    SetContext(outer);
}

// keydef Name { key assignment } end [Name]
void ParseKeyDefBlock() {
    ProgressDot();
    SetContext(Context::KeyAssignment);
    GetNextToken();
    const std::string name(g_lexer.token.text);
    Symbol* s = DeclareDefinitionHere(vt::kNone, SymbolKind::KeyDef).symbol;
    g_keyTables.keyDefs.push_back(KeyDefTree{s, {}});
    g_keyTables.currentKeyDef = static_cast<int>(g_keyTables.keyDefs.size()) - 1;
    while (true) {
        if (IsKeyStart(g_lexer.token.kind)) {
            ParseKeyAssignment();
        } else if (g_lexer.token.kind == TokenKind::Hash) {
            HandleDirective();
        } else {
            break;
        }
    }
    g_keyTables.currentKeyDef = -1;
    // Defined now; its address, the offset of its table, comes when the
    // tables are written, and until then references to it wait in its chain.
    s->flags |= sf::kRecorded | sf::kAssigned;
    ExpectEnd(name);
    SetContext(Context::TopLevel);
}

void BuildKeyTables() {
    std::vector<std::uint8_t>& out = g_keyTables.area;
    out.assign(kCountBytes, 0);
    g_keyTables.tableCount = 0;
    WriteTable(g_keyTables.main, false);
    // The main table's entry counts the table count before it.
    LogTable(kMainTableName, 0, out.size(), nullptr);
    for (Symbol* s : g_symbols.global.Symbols()) {
        if (s->kind != SymbolKind::KeyDef) continue;
        const KeyTree* tree = TreeOf(s);
        if (tree == nullptr) continue;  // declared ahead, never defined: reported as such
        const std::size_t start = WriteTable(*tree, true);
        PlaceKeyDef(*s, start);
        LogTable(s->name, start, out.size() - start, s);
    }
}

std::span<const std::uint8_t> KeyTableAreaBytes() { return g_keyTables.area; }

std::int32_t PromptKeysOffset() { return g_keyTables.promptKeys; }

FoundKey FindKeyForBody(int bodyLength, BindingValue value, const Symbol* keyDef) {
    const KeyTree* tree = TreeOf(keyDef);
    if (tree == nullptr) return {};
    for (const KeyBinding& node : *tree) {
        if (node.second.empty()) {
            if (Matches(node, bodyLength, value)) return {node.key, kNoKey};
            continue;
        }
        for (const KeyBinding& second : node.second) {
            if (Matches(second, bodyLength, value)) return {node.key, second.key};
        }
    }
    return {};
}

}  // namespace quip

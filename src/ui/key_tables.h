// Key tables: the key assignments of the source (at the top level they fill
// the main table, inside a keydef block the block's own table), the
// key-table area that the compiled file carries, and the lookup of the key
// bound to an action, which menus show beside their items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "decls/bindings.h"
#include "tables/keys.h"

namespace quip {

struct Symbol;

// A node that only leads to the second keys of two-key sequences.
inline constexpr BindingValue kLeadsToSecondKeys = 254;
// The key-table area is built in a buffer of this size.
inline constexpr std::size_t kMaxKeyTableArea = 8192;
// The keydef table whose offset the configuration area records.
inline constexpr std::string_view kPromptKeysName = "PromptKeys";

// One key of a list, in the order the keys were first bound.
struct KeyBinding {
    KeyCode key = kNoKey;
    BindingValue value = kNoBinding;  // kLeadsToSecondKeys for a node with second keys
    int bodyLength = 0;               // as Binding::bodyLength
    std::vector<KeyBinding> second;   // the second keys of the sequences it begins
};
using KeyTree = std::vector<KeyBinding>;

struct KeyDefTree {
    Symbol* symbol = nullptr;
    KeyTree tree;
};

struct KeyTablesState {
    KeyTree main;
    std::vector<KeyDefTree> keyDefs;  // in the order the blocks were compiled
    int currentKeyDef = -1;           // the block being compiled; -1: the main table
    std::vector<std::uint8_t> area;   // written by BuildKeyTables
    std::uint32_t tableCount = 0;     // tables written into the area
    std::int32_t promptKeys = -1;     // offset of the PromptKeys table in the area

    void Reset();
};

extern KeyTablesState g_keyTables;

// The handlers of the unit loop: a key assignment (the current token starts
// a key) and a keydef block (the keyword is current).
void ParseKeyAssignment();
void ParseKeyDefBlock();

// After the whole source: writes the main table and every keydef table into
// the key-table area, gives each keydef its table's offset (resolving the
// references to it), records the PromptKeys table, and logs each table.
void BuildKeyTables();

// The key-table area as the compiled file holds it: u16 table count, then
// the tables. Empty before BuildKeyTables.
std::span<const std::uint8_t> KeyTableAreaBytes();

// The offset of the PromptKeys table in the key-table area, -1 when there
// is none.
std::int32_t PromptKeysOffset();

// The key bound to an action; `second` is kNoKey for a single key.
struct FoundKey {
    KeyCode first = kNoKey;
    KeyCode second = kNoKey;

    bool Found() const { return first != kNoKey; }
};

// The first key, in the table of `keyDef` (the main table when it is
// nullptr), bound to the action of `value` and `bodyLength` (as Binding): the
// same command or procedure, or a body of the same length and bytes. Keys
// that begin sequences are matched through their second keys.
FoundKey FindKeyForBody(int bodyLength, BindingValue value, const Symbol* keyDef);

}  // namespace quip

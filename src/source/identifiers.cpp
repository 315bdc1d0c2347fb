#include "source/identifiers.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/ascii.h"
#include "base/diagnostics.h"
#include "source/lexer.h"
#include "source/source.h"
#include "tables/keywords.h"

namespace quip {

IdentifierState g_identifiers;

// The name table is emptied with every compilation, so each one in a
// process starts from the same state; the hooks stay installed, and the
// generation goes on counting.
void IdentifierState::Reset() {
    IdentifierHooks installed = hooks;
    std::uint32_t next = generation + 1;
    *this = IdentifierState{};
    hooks = installed;
    generation = next;
}

// ---------------------------------------------------------------------------
// The name table

namespace {

constexpr std::size_t kInitialSlots = 1024;
// At most a quarter of the slots are used: the lexer finds nearly every name
// in its first slot.
constexpr std::size_t kSlotsPerName = 4;
constexpr std::string_view kDefinedKeyword = "defined";

// The shift of FirstSlot for an index of `slotCount` slots, a power of two.
constexpr int SlotShiftOf(std::size_t slotCount) { return 32 - std::countr_zero(static_cast<std::uint32_t>(slotCount)); }

// Whether entry `e` holds `text` (whose folded hash is `hash`). Names are
// nearly always spelled alike, so the exact comparison comes first.
bool Holds(const NameEntry& e, std::string_view text, std::uint32_t hash) {
    if (e.hash != hash || e.text.size() != text.size()) return false;
    const char* stored = e.text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (stored[i] != text[i]) return EqualsIgnoringCase(e.text, text);
    }
    return true;
}

// The slot of `text`: where its entry is, or the empty slot where it goes.
std::size_t SlotOf(std::string_view text, std::uint32_t hash) {
    const IdentifierState& st = g_identifiers;
    const std::size_t mask = st.slots.size() - 1;
    for (std::size_t i = FirstSlot(hash, st.slotShift);; i = (i + 1) & mask) {
        const NameId id = st.slots[i];
        if (id == kNoName || Holds(st.names[id], text, hash)) return i;
    }
}

void Grow() {
    IdentifierState& st = g_identifiers;
    st.slots.assign(2 * st.slots.size(), kNoName);
    st.slotShift = SlotShiftOf(st.slots.size());
    for (NameId id = 0; id < st.names.size(); ++id) {
        const NameEntry& e = st.names[id];
        st.slots[SlotOf(e.text, e.hash)] = id;
    }
}

// The texts of names are kept in chunks of this size, or of a longer text's.
constexpr std::size_t kTextChunkSize = 2048;

// A copy of `text` that lives as long as the table.
std::string_view KeepText(std::string_view text) {
    IdentifierState& st = g_identifiers;
    if (st.textRoom.size() < text.size()) {
        const std::size_t size = std::max(kTextChunkSize, text.size());
        st.textRoom = {st.textChunks.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get(), size};
    }
    std::copy(text.begin(), text.end(), st.textRoom.begin());
    const std::string_view kept(st.textRoom.data(), text.size());
    st.textRoom = st.textRoom.subspan(text.size());
    return kept;
}

NameId Insert(std::string_view text, std::uint32_t hash, std::size_t slot, const TextHead& foldedHead) {
    IdentifierState& st = g_identifiers;
    if (kSlotsPerName * (st.names.size() + 1) > st.slots.size()) {
        Grow();
        slot = SlotOf(text, hash);
    }
    const auto id = static_cast<NameId>(st.names.size());
    NameEntry& e = st.names.emplace_back();
    e.text = KeepText(text);
    e.hash = hash;
    e.foldedHead = foldedHead;
    e.underscored = !text.empty() && text.front() == '_' && text.back() == '_';
    st.slots[slot] = id;
    return id;
}

// A new table starts with the keywords, then `defined`, so that a name met
// later is a keyword exactly when its entry says so. Their entries and the
// first index are worked out when the program is built: a compilation
// starts by copying them (hashing and probing them at every start took a
// tenth of an empty compilation's work).
struct StartingName {
    std::string_view text;
    TokenKind keyword = TokenKind::Identifier;
    std::uint32_t hash = 0;
    TextHead foldedHead{};  // all letters: the folded head FoldedHeadOf gives
};
constexpr std::size_t kStartingNames = tables::kKeywordCount + 1;
constexpr NameId kDefinedName = tables::kKeywordCount;
static_assert(kSlotsPerName * kStartingNames <= kInitialSlots, "the first index takes the starting names");

constexpr StartingName MakeStartingName(std::string_view text, TokenKind keyword) {
    return {text, keyword, NameHash(text), {FoldedNameWord(text, 0), FoldedNameWord(text, kNameWordBytes)}};
}

constexpr std::array<StartingName, kStartingNames> MakeStartingNames() {
    std::array<StartingName, kStartingNames> names{};
    for (std::size_t i = 0; i < tables::kKeywordCount; ++i) {
        names[i] = MakeStartingName(tables::kKeywords[i].name, tables::kKeywords[i].kind);
    }
    // A keyword only while a #if condition is read (SetDefinedKeyword).
    names[kDefinedName] = MakeStartingName(kDefinedKeyword, TokenKind::Identifier);
    return names;
}
constexpr auto kStartingNameRows = MakeStartingNames();

// The names are unique: each goes to the first empty slot from its own.
constexpr std::array<NameId, kInitialSlots> MakeStartingIndex() {
    std::array<NameId, kInitialSlots> slots{};
    for (NameId& slot : slots) slot = kNoName;
    for (std::size_t id = 0; id < kStartingNameRows.size(); ++id) {
        std::size_t i = FirstSlot(kStartingNameRows[id].hash, SlotShiftOf(kInitialSlots));
        while (slots[i] != kNoName) i = (i + 1) % kInitialSlots;
        slots[i] = static_cast<NameId>(id);
    }
    return slots;
}
constexpr auto kStartingIndex = MakeStartingIndex();

}  // namespace

std::vector<NameEntry> StartingNameEntries() {
    std::vector<NameEntry> names;
    // Room for every name the first index takes: the entries are not moved
    // while the keywords and a small program's names come in.
    names.reserve(kInitialSlots / kSlotsPerName);
    for (const StartingName& row : kStartingNameRows) {
        NameEntry& e = names.emplace_back();
        e.text = row.text;
        e.hash = row.hash;
        e.foldedHead = row.foldedHead;
        e.keyword = row.keyword;
    }
    return names;
}

std::vector<NameId> StartingNameIndex() { return {kStartingIndex.begin(), kStartingIndex.end()}; }

int StartingSlotShift() { return SlotShiftOf(kInitialSlots); }

TextHead FoldedHeadOf(std::string_view text) { return IsWordText(text) ? FoldHead(TextHeadOf(text)) : kNoFoldedHead; }

NameId InternNewName(std::string_view text, std::uint32_t hash) {
    const std::size_t slot = SlotOf(text, hash);
    const NameId found = g_identifiers.slots[slot];
    return found != kNoName ? found : Insert(text, hash, slot, FoldedHeadOf(text));
}

NameId InternShortIdentifier(const TokenText& text, std::uint32_t hash) {
    const TextHead head = FoldHead(text.Head());
    const IdentifierState& st = g_identifiers;
    const std::size_t mask = st.slots.size() - 1;
    for (std::size_t i = FirstSlot(hash, st.slotShift);; i = (i + 1) & mask) {
        const NameId id = st.slots[i];
        if (id == kNoName) return Insert(text, hash, i, head);
        if (HoldsIdentifier(st.names[id], text.size(), head)) return id;
    }
}

NameId InternNameInTable(std::string_view text) { return InternNewName(text, NameHash(text)); }

NameId FindNameInTable(std::string_view text) {
    return g_identifiers.slots[SlotOf(text, NameHash(text))];
}

// ---------------------------------------------------------------------------
// Built-in names

namespace {

// Whether a built-in table may have a row named `name`: one of its names
// has the same first letter and length. Most names a program declares are
// ruled out here without a probe of the table's index.
bool MayBeBuiltin(const tables::LengthMasks& lengths, std::string_view name) {
    if (name.empty()) return false;
    const char first = ToLowerAscii(name[0]);
    if (first < 'a' || first > 'z') return false;  // "_" and digits start no built-in name
    return (lengths[static_cast<std::size_t>(first - 'a')] & tables::LengthBit(name.size())) != 0;
}

}  // namespace

void FindBuiltinRows(NameEntry& e) {
    if (MayBeBuiltin(tables::CommandLengthMasks(), e.text)) e.command = tables::FindCommandRow(e.text, e.hash);
    if (MayBeBuiltin(tables::EditorVariableLengthMasks(), e.text)) {
        e.variable = tables::FindEditorVariableRow(e.text, e.hash);
    }
    e.rowsKnown = true;
}

// ---------------------------------------------------------------------------
// Identifier classification

namespace {

// A _NAME_ constant: its underscores are dropped and the rest names a row of
// the named-constant table (the first row of that name). The row found is
// kept with the name, so each spelling is searched once.
bool FindNamedConstant(std::string_view text, std::int32_t& value) {
    char name[kMaxTokenText];
    std::size_t length = 0;
    for (char c : text) {
        if (c != '_' && length < sizeof name) name[length++] = c;
    }
    std::string_view key(name, length);
    NameEntry& e = g_identifiers.names[InternName(key)];
    if (!e.constantKnown) {
        for (const tables::NamedConstant& row : tables::NamedConstantTable()) {
            if (row.name.size() == length && EqualsIgnoringCase(row.name, key)) {
                e.constant = &row;
                break;
            }
        }
        e.constantKnown = true;
    }
    if (e.constant == nullptr) return false;
    value = static_cast<std::int32_t>(e.constant->value);
    return true;
}

}  // namespace

void ClassifyIdentifier(Token& token) {
    const std::string_view text = token.text;
    if (token.name == kNoName || token.nameGeneration != g_identifiers.generation) {
        token.name = InternName(text);
        token.nameGeneration = g_identifiers.generation;
    }
    if (!text.empty() && text.front() == '_' && text.back() == '_') {
        token.kind = TokenKind::Number;
        token.length = 0;
        token.value = 0;
        if (FindNamedConstant(text, token.value)) return;
        // Constants the program or the driver declared with underscores (the
        // predefined _UI_MACRO_, or a -d symbol) read as their value.
        auto symbolValue = g_identifiers.hooks.namedSymbolValue;
        if (symbolValue != nullptr && symbolValue(text, token.value)) return;
        if (g_lexer.strict) ReportHere(Msg::UnknownKeyword, {g_lexer.token.text});
        return;
    }
    token.kind = KeywordKindOf(token.name);
}

bool IsKeywordText(std::string_view text) {
    NameId id = FindName(text);
    return id != kNoName && KeywordKindOf(id) != TokenKind::Identifier;
}

void SetDefinedKeyword(bool on) {
    g_identifiers.names[kDefinedName].keyword = on ? TokenKind::Defined : TokenKind::Identifier;
}

}  // namespace quip

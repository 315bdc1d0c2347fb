// Identifier classification: keywords, named constants written _NAME_, and
// plain names. The lexer classifies every identifier it reads.
//
// Every identifier is interned: the name table holds one entry per name met
// in a compilation, found without regard to letter case by a hash of the
// identifier's folded head (base/hash.h). An entry knows its keyword
// kind and, once asked, the built-in command and editor variable of its
// name and the named constant it spells, so each occurrence of a name costs
// one lookup. Its number (NameId) also indexes the symbol tables.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash.h"
#include "source/lexer.h"
#include "source/token.h"
#include "tables/builtin_tables.h"
#include "tables/named_constants.h"

namespace quip {

// A _NAME_ that is no named constant may be a constant the program or the
// driver declared with underscores; the symbol tables answer that through
// this hook, installed by the driver.
struct IdentifierHooks {
    bool (*namedSymbolValue)(std::string_view name, std::int32_t& value) = nullptr;
};

// What a name means to the language besides the program's own symbols.
// The built-in rows and the named constant are searched on first request.
// An entry takes 64 bytes on a 64-bit processor, so that the table's first
// room for 256 names is four pages: its text is kept by the table (a
// keyword's is the keyword table's own).
struct NameEntry {
    std::string_view text;                        // the spelling first met
    TextHead foldedHead{};                        // FoldedHeadOf(text)
    std::uint32_t hash = 0;                       // NameHash(text)
    TokenKind keyword = TokenKind::Identifier;    // Identifier: no keyword
    bool underscored = false;                     // written _NAME_: a named constant
    bool rowsKnown = false;                       // command and variable searched
    bool constantKnown = false;                   // constant searched
    const tables::CommandEntry* command = nullptr;    // hidden and variant rows included
    const tables::EditorVariable* variable = nullptr; // hidden rows included
    const tables::NamedConstant* constant = nullptr;  // the row this text names as _TEXT_
};
static_assert(sizeof(NameEntry) <= 64, "a name entry takes 64 bytes at most");

// A new name table holds the keywords, then `defined`, with their index:
// made with the state, so that no lookup has to ask whether the table is
// there yet (each identifier's fast path did).
std::vector<NameEntry> StartingNameEntries();
std::vector<NameId> StartingNameIndex();
int StartingSlotShift();

// The index is made first and the entries after it, so that the part of the
// entries' room that only a large program fills lies last on the heap:
// start-up makes present the index and the keywords' entries (see the
// platform's construction heap), and the rest is touched only as names come.
struct IdentifierState {
    std::vector<NameId> slots = StartingNameIndex();  // the hash index, open addressing; kNoName: empty
    std::vector<NameEntry> names = StartingNameEntries();  // by NameId
    int slotShift = StartingSlotShift();              // 32 - log2(slots.size()): see FirstSlot
    // The texts of the names met in the program, a chunk at a time: an
    // entry's text never moves.
    std::vector<std::unique_ptr<char[]>> textChunks;
    std::span<char> textRoom;                         // the unused rest of the last chunk
    // Advanced by every Reset, so that holders of name ids (the symbol
    // tables, the current token) can tell ids of an earlier table.
    std::uint32_t generation = 0;
    IdentifierHooks hooks;

    void Reset();
};

extern IdentifierState g_identifiers;

// A name's head with every byte folded as NameHashStep folds it. Names of
// letters, digits and "_" alone, every identifier a token holds, have equal
// folded heads exactly when they are equal without regard to letter case (no
// two such characters fold alike but a letter's two cases). Any other name
// gets a head no folded text has (a folded byte is never 0xFF), so the
// token's fast path never takes it for one.
inline constexpr std::uint64_t kNameFoldWord = 0x0101010101010101u * kNameFold;
inline constexpr TextHead kNoFoldedHead = {~std::uint64_t{0}, ~std::uint64_t{0}};
inline TextHead FoldHead(const TextHead& head) { return {head[0] & kNameFoldWord, head[1] & kNameFoldWord}; }
TextHead FoldedHeadOf(std::string_view text);
// Whether entry `e` holds the identifier of `size` characters, at most
// kTextHeadSize, whose folded head is `head`.
inline bool HoldsIdentifier(const NameEntry& e, std::size_t size, const TextHead& head) {
    return e.text.size() == size && e.foldedHead[0] == head[0] && e.foldedHead[1] == head[1];
}

// The first slot of a name's hash in the index, whose size is a power of
// two, 1 << (32 - shift).
constexpr std::size_t FirstSlot(std::uint32_t hash, int shift) { return SpreadSlot(hash, shift); }

// The entry of `text` (whose NameHash is `hash`), made when it is new.
NameId InternNewName(std::string_view text, std::uint32_t hash);
// The same for an identifier's text of at most kTextHeadSize characters:
// its folded head and its length decide equality, so the probe compares two
// words where InternNewName compares the texts. The head is folded again
// here: passed from the inline caller, it took registers from every
// identifier's fast path.
NameId InternShortIdentifier(const TokenText& text, std::uint32_t hash);
// The same for the text of an identifier token, answered inline when the
// name stands in its first slot, as nearly every occurrence of a name does
// in whatever letter case. A short name's hash is mixed from its folded
// head, two words, by which it is also compared, with its length (the two
// decide equality).
static_assert(kTextHeadSize == kNameHeadBytes, "a token's head is what the name hash mixes");
// The lexer passes the head it read from its buffer (`textHead`, the text's
// Head()): taken from registers, the hash need not wait for the token's
// text just stored.
inline NameId InternShortText(const TokenText& text, const TextHead& textHead) {
    const IdentifierState& st = g_identifiers;
    const TextHead head = FoldHead(textHead);
    const std::uint32_t hash = NameHeadHash(head[0], head[1]);
    const NameId id = st.slots[FirstSlot(hash, st.slotShift)];
    if (id != kNoName && HoldsIdentifier(st.names[id], text.size(), head)) return id;
    return InternShortIdentifier(text, hash);
}
inline NameId InternIdentifier(const TokenText& text) {
    if (text.size() > kTextHeadSize) return InternNewName(text, NameHash(text));
    return InternShortText(text, text.Head());
}
// The current token's name, when `text` is that token's text and the name
// belongs to this table; else kNoName.
inline NameId CurrentTokenName(std::string_view text) {
    const Token& t = g_lexer.token;
    if (text.data() != t.text.data() || text.size() != t.text.size()) return kNoName;
    return t.nameGeneration == g_identifiers.generation ? t.name : kNoName;
}
// The same as InternIdentifier above for any text, hashed.
NameId InternNameInTable(std::string_view text);
// The same; the current token's text is answered without hashing.
inline NameId InternName(std::string_view text) {
    const NameId id = CurrentTokenName(text);
    return id != kNoName ? id : InternNameInTable(text);
}
// The entry of `text` when the name was met before, else kNoName.
NameId FindNameInTable(std::string_view text);
// The same; the current token's text is answered without hashing.
inline NameId FindName(std::string_view text) {
    const NameId id = CurrentTokenName(text);
    return id != kNoName ? id : FindNameInTable(text);
}
inline const NameEntry& NameOf(NameId id) { return g_identifiers.names[id]; }

// The rows of the built-in tables that `id` names, whatever the mode; the
// hidden and variant rules are the symbol module's. Searched the first
// time a name is asked about; every declaration asks, so the answer kept
// is read inline.
void FindBuiltinRows(NameEntry& e);
inline const tables::CommandEntry* CommandRowOf(NameId id) {
    NameEntry& e = g_identifiers.names[id];
    if (!e.rowsKnown) FindBuiltinRows(e);
    return e.command;
}
inline const tables::EditorVariable* EditorVariableRowOf(NameId id) {
    NameEntry& e = g_identifiers.names[id];
    if (!e.rowsKnown) FindBuiltinRows(e);
    return e.variable;
}

// The token kind a name has by itself: its keyword kind, or Identifier.
inline TokenKind KeywordKindOf(NameId id) { return g_identifiers.names[id].keyword; }

// Classifies an identifier token whose text and name are set: a named
// constant _NAME_ becomes a number, a keyword gets its kind, anything else
// stays an identifier.
void ClassifyIdentifier(Token& token);
bool IsKeywordText(std::string_view text);
// `defined` is a keyword only while a #if condition is read: its entry's
// kind is turned over for that time, so a lookup reads every kind as it is.
void SetDefinedKeyword(bool on);

}  // namespace quip

// A small hash table with typed keys and values.
//
// The compiler uses one instance, the keyword table, which maps reserved
// words (case-insensitively) to their token kinds; the lexer looks up every
// identifier in it, so `GetInt(std::string_view)` hashes the view directly
// and never allocates.
//
// Keys and values are `HashDatum`s of three kinds: text the caller keeps
// alive (borrowed), a 32-bit integer, or text the table copies and owns. A
// key only matches a stored key of the same kind. Buckets are chains of
// entries; new entries go to the head of their chain, and the table grows or
// shrinks by powers of two after a load check that runs on every 17th put or
// remove (see `HashTable::CheckSize`).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

enum class DatumKind : std::uint8_t {
    BorrowedText = 1,  // text owned by the caller; referenced, never copied
    Integer = 2,       // a 32-bit integer, copied by value
    OwnedText = 4,     // text copied when stored, released when replaced
};

// A key or value as passed to and returned by the table. For the text kinds
// `text` is the string (the whole view is the key); for `Integer` it is
// unused. A datum returned by `HashTable::Find` views the stored text and
// stays valid until that entry is replaced or removed.
struct HashDatum {
    DatumKind kind = DatumKind::Integer;
    std::int32_t integer = 0;
    std::string_view text;

    static constexpr HashDatum Borrowed(std::string_view value) {
        return {DatumKind::BorrowedText, 0, value};
    }
    static constexpr HashDatum Integer(std::int32_t value) {
        return {DatumKind::Integer, value, {}};
    }
    static constexpr HashDatum Owned(std::string_view value) {
        return {DatumKind::OwnedText, 0, value};
    }
};

enum class HashFlags : std::uint8_t {
    None = 0,
    FoldCase = 1U << 0U,         // text keys ignore ASCII letter case
    AllowDuplicates = 1U << 1U,  // a put never looks for an existing key
};

constexpr HashFlags operator|(HashFlags a, HashFlags b) {
    return static_cast<HashFlags>(static_cast<std::uint8_t>(a) |
                                  static_cast<std::uint8_t>(b));
}

constexpr bool HasFlag(HashFlags set, HashFlags flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// djb2 over the bytes of `text`: h = h * 33 + byte from 5381, wrapping at
// 32 bits. With `foldCase` each byte is taken in its ASCII upper-case form.
std::uint32_t HashText(std::string_view text, bool foldCase);

// The steps of that hash, for callers that hash bytes as they read them.
inline constexpr std::uint32_t kHashSeed = 5381;
inline constexpr std::uint32_t kHashMultiplier = 33;
constexpr std::uint32_t HashStep(std::uint32_t h, unsigned char c) { return h * kHashMultiplier + c; }
constexpr std::uint32_t FoldedHashStep(std::uint32_t h, unsigned char c) {
    return HashStep(h, (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c);
}

// The hash of a name without regard to letter case. Each byte is taken
// with bit 0x20 cleared: that folds the letters' cases and keeps letters,
// digits and "_" apart; other characters it may fold together, which only
// makes their names share a hash (names are compared in full). The first
// kNameHeadBytes folded bytes are read as two words, low byte first and
// zero past the name's end, and mixed (NameHeadHash); djb2 steps take any
// bytes after them. The lexer mixes the same two words straight from its
// buffer, so that an identifier's bytes are not stepped through one by one.
// The mixing multipliers differ from SpreadSlot's: with its golden ratio
// here too, the slots of short names clustered.
inline constexpr std::uint8_t kNameFold = 0xDF;
inline constexpr std::size_t kNameWordBytes = sizeof(std::uint64_t);
inline constexpr std::size_t kNameHeadBytes = 2 * kNameWordBytes;
constexpr std::uint32_t NameHashStep(std::uint32_t h, std::uint8_t c) { return HashStep(h, c & kNameFold); }
constexpr std::uint32_t NameHeadHash(std::uint64_t first, std::uint64_t second) {
    constexpr std::uint64_t kMixFirst = 0xFF51AFD7ED558CCDu;
    constexpr std::uint64_t kMixSecond = 0xC4CEB9FE1A85EC53u;
    return static_cast<std::uint32_t>(((first * kMixFirst) ^ (second * kMixSecond)) >> 32);
}
// The folded bytes of `text` from `from` on as a word, low byte first.
constexpr std::uint64_t FoldedNameWord(std::string_view text, std::size_t from) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < kNameWordBytes && from + i < text.size(); ++i) {
        word |= std::uint64_t{static_cast<std::uint8_t>(text[from + i] & kNameFold)} << (CHAR_BIT * i);
    }
    return word;
}
constexpr std::uint32_t NameHash(std::string_view text) {
    std::uint32_t h = NameHeadHash(FoldedNameWord(text, 0), FoldedNameWord(text, kNameWordBytes));
    for (std::size_t i = kNameHeadBytes; i < text.size(); ++i) h = NameHashStep(h, static_cast<std::uint8_t>(text[i]));
    return h;
}

// The slot of `hash` in an index of 1 << (32 - shift) slots. Fibonacci
// hashing: long names differ mostly in their last characters, whose djb2
// steps change only the low bits of the hash; the product spreads them over
// the high bits the slot is taken from.
constexpr std::size_t SpreadSlot(std::uint32_t hash, int shift) {
    constexpr std::uint32_t kSpread = 2654435769u;
    return static_cast<std::uint32_t>(hash * kSpread) >> shift;
}

class HashTable {
public:
    static constexpr std::size_t kDefaultBucketCount = 32;
    // Resizing never goes below this many buckets.
    static constexpr std::size_t kMinResizeBucketCount = 32;

    // `requestedSize` 0 gives kDefaultBucketCount buckets. Any other size is
    // rounded up to a power of two, and to at least 2, so that a bucket index
    // is always `hash & (buckets - 1)`. A table created with fewer than 32
    // buckets keeps that size: resizing only ever produces 32 or more.
    explicit HashTable(HashFlags flags = HashFlags::None,
                       std::size_t requestedSize = 0);
    ~HashTable();

    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    // A moved-from table is empty; it allocates its buckets again on the
    // next put.
    HashTable(HashTable&& other) noexcept;
    HashTable& operator=(HashTable&& other) noexcept;

    // Inserts the pair, or replaces key and value of the entry already
    // holding the key (it keeps its place in the chain). With
    // AllowDuplicates a new entry is always added.
    void Put(const HashDatum& key, const HashDatum& value);

    // Removes the entry nearest its chain head that holds the key. False
    // when the key is absent.
    bool Remove(const HashDatum& key);

    // The value stored with the key, or nothing when the key is absent.
    std::optional<HashDatum> Find(const HashDatum& key) const;

    // Looks `key` up as owned-text key. Returns an integer value as is, an
    // owned-text value read as a decimal number, and 0 for any other value
    // or an absent key; so 0 must never be stored as a value.
    std::int32_t GetInt(std::string_view key) const;

    // Drops every entry and returns to the bucket count the table was
    // created with.
    void Reset();

    std::size_t BucketCount() const { return buckets_.size(); }  // 0 when moved from
    std::size_t EntryCount() const { return entryCount_; }
    std::size_t OccupiedBucketCount() const { return occupiedCount_; }

private:
    struct StoredDatum {
        DatumKind kind = DatumKind::Integer;
        std::int32_t integer = 0;
        std::string_view borrowed;
        std::string owned;

        void Assign(const HashDatum& datum);
        std::string_view Text() const {
            return kind == DatumKind::OwnedText ? std::string_view(owned) : borrowed;
        }
        HashDatum View() const { return {kind, integer, Text()}; }
    };

    struct Entry {
        std::unique_ptr<Entry> next;
        std::uint32_t hash = 0;
        StoredDatum key;
        StoredDatum value;
    };

    struct Match {
        Entry* entry = nullptr;
        Entry* previous = nullptr;  // null when `entry` heads its chain
        std::size_t bucket = 0;
        std::uint32_t hash = 0;
    };

    enum class SizeCheck : std::uint8_t { Grow, Shrink };

    std::uint32_t HashKey(const HashDatum& key) const;
    bool KeyMatches(const Entry& entry, const HashDatum& key, std::uint32_t hash) const;
    Match Lookup(const HashDatum& key) const;
    void CheckSize(SizeCheck check);
    void Rehash(std::size_t newBucketCount);
    void PushFront(std::unique_ptr<Entry> entry);
    static void DestroyChains(std::vector<std::unique_ptr<Entry>>& buckets);

    HashFlags flags_ = HashFlags::None;
    std::size_t initialBucketCount_ = kDefaultBucketCount;
    std::vector<std::unique_ptr<Entry>> buckets_;
    std::size_t entryCount_ = 0;
    std::size_t occupiedCount_ = 0;
    std::size_t checkCounter_ = 0;  // size checks since the last load test
};

}  // namespace quip

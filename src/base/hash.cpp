#include "base/hash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <utility>

namespace quip {

namespace {


// The load test runs when the check counter exceeds this or one sixteenth of
// the bucket count, whichever is larger.
constexpr std::size_t kMinCheckInterval = 16;
constexpr std::size_t kCheckIntervalDivisor = 16;
// Grow above buckets + buckets/10 entries, shrink below buckets - buckets/10.
constexpr std::size_t kLoadMarginDivisor = 10;

// Larger requests are cut to this so that rounding up cannot overflow.
constexpr std::size_t kMaxRequestedBucketCount = std::size_t{1} << 24U;
constexpr std::size_t kMinRequestedBucketCount = 2;

// Signed decimal text of any 32-bit integer: a sign and ten digits.
constexpr std::size_t kIntegerTextCapacity = 12;

constexpr unsigned char AsciiUpper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(static_cast<unsigned char>(x)) ==
                      AsciiUpper(static_cast<unsigned char>(y));
           });
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads text the way the C library's atoi does: leading white space, an
// optional sign, then decimal digits up to the first other character. The
// value wraps at 32 bits instead of overflowing.
std::int32_t ReadDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr std::uint32_t kDecimal = 10;
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * kDecimal + static_cast<std::uint32_t>(text[pos] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0U - value : value);
}

std::size_t InitialBucketCount(std::size_t requestedSize) {
    if (requestedSize == 0) {
        return HashTable::kDefaultBucketCount;
    }
    return std::bit_ceil(std::clamp(requestedSize, kMinRequestedBucketCount,
                                    kMaxRequestedBucketCount));
}

}  // namespace

std::uint32_t HashText(std::string_view text, bool foldCase) {
    std::uint32_t h = kHashSeed;
    if (foldCase) {
        for (char c : text) {
            h = FoldedHashStep(h, static_cast<unsigned char>(c));
        }
    } else {
        for (char c : text) {
            h = HashStep(h, static_cast<unsigned char>(c));
        }
    }
    return h;
}

void HashTable::StoredDatum::Assign(const HashDatum& datum) {
    kind = datum.kind;
    integer = datum.kind == DatumKind::Integer ? datum.integer : 0;
    borrowed = datum.kind == DatumKind::BorrowedText ? datum.text : std::string_view();
    // Assigning a fresh string releases any text this datum owned before.
    owned = datum.kind == DatumKind::OwnedText ? std::string(datum.text) : std::string();
}

HashTable::HashTable(HashFlags flags, std::size_t requestedSize)
    : flags_(flags),
      initialBucketCount_(InitialBucketCount(requestedSize)),
      buckets_(initialBucketCount_) {}

HashTable::~HashTable() { DestroyChains(buckets_); }

HashTable::HashTable(HashTable&& other) noexcept
    : flags_(other.flags_),
      initialBucketCount_(other.initialBucketCount_),
      buckets_(std::move(other.buckets_)),
      entryCount_(std::exchange(other.entryCount_, 0)),
      occupiedCount_(std::exchange(other.occupiedCount_, 0)),
      checkCounter_(std::exchange(other.checkCounter_, 0)) {
    other.buckets_.clear();
}

HashTable& HashTable::operator=(HashTable&& other) noexcept {
    if (this != &other) {
        DestroyChains(buckets_);
        flags_ = other.flags_;
        initialBucketCount_ = other.initialBucketCount_;
        buckets_ = std::move(other.buckets_);
        other.buckets_.clear();
        entryCount_ = std::exchange(other.entryCount_, 0);
        occupiedCount_ = std::exchange(other.occupiedCount_, 0);
        checkCounter_ = std::exchange(other.checkCounter_, 0);
    }
    return *this;
}

// Unlinks chains one entry at a time, so that a long chain is not freed by
// a deep recursion of unique_ptr destructors.
void HashTable::DestroyChains(std::vector<std::unique_ptr<Entry>>& buckets) {
    for (auto& head : buckets) {
        while (head) {
            head = std::move(head->next);
        }
    }
}

void HashTable::Reset() {
    DestroyChains(buckets_);
    buckets_.clear();
    buckets_.resize(initialBucketCount_);
    entryCount_ = 0;
    occupiedCount_ = 0;
    checkCounter_ = 0;
}

// Text keys use the table's hash; integer keys are hashed as their signed
// decimal text with the exact hash, whatever the table's flags.
std::uint32_t HashTable::HashKey(const HashDatum& key) const {
    if (key.kind == DatumKind::Integer) {
        std::array<char, kIntegerTextCapacity> text{};
        const auto result = std::to_chars(text.data(), text.data() + text.size(), key.integer);
        return HashText(std::string_view(text.data(), result.ptr), false);
    }
    return HashText(key.text, HasFlag(flags_, HashFlags::FoldCase));
}

bool HashTable::KeyMatches(const Entry& entry, const HashDatum& key, std::uint32_t hash) const {
    if (entry.key.kind != key.kind) {
        return false;
    }
    switch (key.kind) {
        case DatumKind::Integer:
            return entry.key.integer == key.integer;
        case DatumKind::BorrowedText:
        case DatumKind::OwnedText:
            if (entry.hash != hash) {
                return false;
            }
            return HasFlag(flags_, HashFlags::FoldCase) ? EqualFolded(entry.key.Text(), key.text)
                                                        : entry.key.Text() == key.text;
    }
    return false;
}

HashTable::Match HashTable::Lookup(const HashDatum& key) const {
    Match match;
    match.hash = HashKey(key);
    if (buckets_.empty()) {
        return match;
    }
    match.bucket = match.hash & (buckets_.size() - 1);
    for (Entry* entry = buckets_[match.bucket].get(); entry != nullptr;
         entry = entry->next.get()) {
        if (KeyMatches(*entry, key, match.hash)) {
            match.entry = entry;
            return match;
        }
        match.previous = entry;
    }
    match.previous = nullptr;
    return match;
}

void HashTable::PushFront(std::unique_ptr<Entry> entry) {
    auto& head = buckets_[entry->hash & (buckets_.size() - 1)];
    if (!head) {
        ++occupiedCount_;
    }
    entry->next = std::move(head);
    head = std::move(entry);
    ++entryCount_;
}

void HashTable::Put(const HashDatum& key, const HashDatum& value) {
    if (buckets_.empty()) {
        buckets_.resize(initialBucketCount_);
    }
    CheckSize(SizeCheck::Grow);

    Entry* entry = nullptr;
    if (!HasFlag(flags_, HashFlags::AllowDuplicates)) {
        entry = Lookup(key).entry;
    }
    if (entry == nullptr) {
        auto fresh = std::make_unique<Entry>();
        fresh->hash = HashKey(key);
        entry = fresh.get();
        PushFront(std::move(fresh));
    }
    // A replaced entry keeps its place and its stored hash; under case
    // folding its key text becomes the spelling of this put.
    entry->key.Assign(key);
    entry->value.Assign(value);
}

bool HashTable::Remove(const HashDatum& key) {
    const Match match = Lookup(key);
    if (match.entry == nullptr) {
        return false;
    }
    auto& link = match.previous != nullptr ? match.previous->next : buckets_[match.bucket];
    std::unique_ptr<Entry> removed = std::move(link);
    link = std::move(removed->next);
    if (!buckets_[match.bucket]) {
        --occupiedCount_;
    }
    --entryCount_;
    removed.reset();
    CheckSize(SizeCheck::Shrink);
    return true;
}

std::optional<HashDatum> HashTable::Find(const HashDatum& key) const {
    const Match match = Lookup(key);
    if (match.entry == nullptr) {
        return std::nullopt;
    }
    return match.entry->value.View();
}

std::int32_t HashTable::GetInt(std::string_view key) const {
    const Match match = Lookup(HashDatum::Owned(key));
    if (match.entry == nullptr) {
        return 0;
    }
    const StoredDatum& value = match.entry->value;
    switch (value.kind) {
        case DatumKind::Integer:
            return value.integer;
        case DatumKind::OwnedText:
            return ReadDecimal(value.owned);
        case DatumKind::BorrowedText:
            break;
    }
    return 0;
}

// Runs before every put (Grow) and after every successful remove (Shrink).
// The load is examined only when the counter passes the interval, that is
// on every 17th check while the table has fewer than 512 buckets; an empty
// table is left alone and does not advance the counter.
void HashTable::CheckSize(SizeCheck check) {
    if (entryCount_ == 0 || occupiedCount_ == 0) {
        return;
    }
    const std::size_t buckets = buckets_.size();
    ++checkCounter_;
    if (checkCounter_ <= std::max(buckets / kCheckIntervalDivisor, kMinCheckInterval)) {
        return;
    }
    checkCounter_ = 0;

    const std::size_t margin = buckets / kLoadMarginDivisor;
    std::size_t newBucketCount = buckets;
    if (check == SizeCheck::Grow) {
        if (entryCount_ < buckets + margin) {
            return;
        }
        newBucketCount = buckets * 2;
    } else {
        if (entryCount_ > buckets - margin) {
            return;
        }
        newBucketCount = buckets / 2;
    }
    if (newBucketCount < kMinResizeBucketCount || newBucketCount == buckets) {
        return;
    }
    Rehash(newBucketCount);
}

// Moves every entry into a new bucket array by its stored hash, walking the
// old buckets in index order and each chain from its head, and pushing each
// entry at the head of its new chain.
void HashTable::Rehash(std::size_t newBucketCount) {
    std::vector<std::unique_ptr<Entry>> old(newBucketCount);
    old.swap(buckets_);
    entryCount_ = 0;
    occupiedCount_ = 0;
    for (auto& head : old) {
        while (head) {
            std::unique_ptr<Entry> entry = std::move(head);
            head = std::move(entry->next);
            PushFront(std::move(entry));
        }
    }
}

}  // namespace quip

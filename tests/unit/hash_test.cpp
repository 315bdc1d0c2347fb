/*
 * Checks the text hash and the chained hash table against fixed expected values: key matching,
 * duplicates, chains, resizing and integer lookup. Two helpers supply keys, one as a run of
 * numbered names, the other by searching for names that land in the same bucket. The resize tests
 * depend on exact call counts, because puts and removes advance a counter in the table and the
 * entry load is tested only at every 17th counted check. Adding or dropping a call before the last
 * assertion of such a test can therefore change the bucket count it sees.
 */
#include "base/hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quip {
namespace {

// The names differ only in their digits, so case folding cannot merge two of them and each index
// stays a separate key.
std::string DummyName(std::size_t index) { return "kw" + std::to_string(index); }

// Fills a fresh table one by one, as the keyword table is filled.
void PutDummies(HashTable& table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Values start at 1 because GetInt returns 0 for an absent key; a lost entry can then be
        // told from a stored one.
        table.Put(HashDatum::Owned(DummyName(i)),
                  HashDatum::Integer(static_cast<std::int32_t>(i + 1)));
    }
}

// Keys of a 32-bucket exact table that share one bucket.
std::vector<std::string> KeysInOneBucket(std::size_t count) {
    // With a power-of-two bucket count, masking by 32 - 1 keeps the low five bits of the hash,
    // which select the bucket.
    const std::uint32_t mask = HashTable::kDefaultBucketCount - 1;
    const std::uint32_t bucket = HashText("k0", false) & mask;
    std::vector<std::string> keys;
    // The number of keys found ends the loop, not i. The first candidate, "k0", matches by
    // definition, and later candidates have other numbers, so the returned keys are distinct.
    for (std::size_t i = 0; keys.size() < count; ++i) {
        std::string key = "k" + std::to_string(i);
        // The hash is taken without folding, so the result suits only tables that do not have
        // FoldCase set.
        if ((HashText(key, false) & mask) == bucket) {
            keys.push_back(key);
        }
    }
    return keys;
}

// Each step multiplies by 33 and adds the character, starting from 5381: "a" gives 5381 * 33 + 97
// = 177670. Folding turns it into "A" first, which gives 177573 + 65 = 177638, so a folded text
// hashes like its upper-case form.
TEST(HashTextTest, IsDjb2WithOptionalUpperCaseFolding) {
    struct Case {
        const char* text;
        bool foldCase;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", false, 5381U},
        {"a", false, 177670U},
        {"A", false, 177638U},
        {"a", true, 177638U},
        {"begin", false, 254117866U},
        {"begin", true, 214982474U},
        {"BEGIN", false, 214982474U},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashText(c.text, c.foldCase), c.hash) << c.text << " fold " << c.foldCase;
    }
}

TEST(HashTableTest, CaseVariantsAreOneKeyOnlyWhenFolding) {
    struct Case {
        HashFlags flags;
        std::size_t entries;
        std::int32_t lowerCase;  // GetInt("begin")
        std::int32_t mixedCase;  // GetInt("Begin")
    };
    // With folding the second put replaces the first, leaving one entry with value 2 for every
    // spelling. Without it both spellings stay, and "begin", which was never put, reads as 0.
    const Case cases[] = {
        {HashFlags::FoldCase, 1, 2, 2},
        {HashFlags::None, 2, 0, 1},
    };
    for (const Case& c : cases) {
        HashTable table(c.flags);
        table.Put(HashDatum::Owned("Begin"), HashDatum::Integer(1));
        table.Put(HashDatum::Owned("BEGIN"), HashDatum::Integer(2));
        EXPECT_EQ(table.EntryCount(), c.entries);
        EXPECT_EQ(table.GetInt("begin"), c.lowerCase);
        EXPECT_EQ(table.GetInt("Begin"), c.mixedCase);
        EXPECT_EQ(table.GetInt("BEGIN"), 2);
    }
}

TEST(HashTableTest, KeyKindsMustMatch) {
    HashTable table(HashFlags::FoldCase);
    table.Put(HashDatum::Owned("begin"), HashDatum::Integer(28));
    // A borrowed key does not match an owned one even when the texts are equal, so neither the
    // lookup nor the remove touches the entry.
    EXPECT_FALSE(table.Find(HashDatum::Borrowed("begin")).has_value());
    EXPECT_FALSE(table.Remove(HashDatum::Borrowed("begin")));
    EXPECT_EQ(table.EntryCount(), 1U);

    // An integer key hashes as its decimal text, so 5 and "5" share a
    // bucket, but they stay two keys.
    table.Put(HashDatum::Integer(5), HashDatum::Integer(1));
    table.Put(HashDatum::Owned("5"), HashDatum::Integer(2));
    EXPECT_EQ(table.EntryCount(), 3U);
    // Three entries fill two buckets: "begin" has one to itself, while the integer 5 and the text
    // "5" are chained in the other.
    EXPECT_EQ(table.OccupiedBucketCount(), 2U);
    EXPECT_EQ(table.Find(HashDatum::Integer(5))->integer, 1);
    EXPECT_EQ(table.GetInt("5"), 2);
}

TEST(HashTableTest, ReinsertReplacesValueWithoutChangingCount) {
    HashTable table;
    std::string key = "name";
    table.Put(HashDatum::Owned(key), HashDatum::Owned("first"));
    key[0] = 'g';  // the table keeps its own copy of an owned key
    // Replacing a value may also change its kind, here from owned text to an integer. The entry is
    // found again only if changing the caller's string above left the stored key alone.
    table.Put(HashDatum::Owned("name"), HashDatum::Integer(7));
    EXPECT_EQ(table.EntryCount(), 1U);
    const auto value = table.Find(HashDatum::Owned("name"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->kind, DatumKind::Integer);
    EXPECT_EQ(value->integer, 7);
}

// The newest entry wins both lookup and removal, so removing 2 brings 1 back into view. The third
// remove finds nothing and returns false.
TEST(HashTableTest, DuplicatesShadowOlderEntriesUntilRemoved) {
    HashTable table(HashFlags::AllowDuplicates);
    table.Put(HashDatum::Owned("defined"), HashDatum::Integer(1));
    table.Put(HashDatum::Owned("defined"), HashDatum::Integer(2));
    EXPECT_EQ(table.EntryCount(), 2U);
    EXPECT_EQ(table.GetInt("defined"), 2);
    EXPECT_TRUE(table.Remove(HashDatum::Owned("defined")));
    EXPECT_EQ(table.GetInt("defined"), 1);
    EXPECT_TRUE(table.Remove(HashDatum::Owned("defined")));
    EXPECT_FALSE(table.Remove(HashDatum::Owned("defined")));
    EXPECT_EQ(table.OccupiedBucketCount(), 0U);
}

// Each round builds a new chain of three and takes out another position, which covers unlinking
// the head, the middle and the tail. The remaining two must still be reachable with their own
// values.
TEST(HashTableTest, RemovesAnyPositionOfAChain) {
    const std::vector<std::string> keys = KeysInOneBucket(3);
    for (std::size_t victim = 0; victim < keys.size(); ++victim) {
        HashTable table;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            table.Put(HashDatum::Owned(keys[i]), HashDatum::Integer(static_cast<std::int32_t>(i + 1)));
        }
        ASSERT_EQ(table.OccupiedBucketCount(), 1U);

        EXPECT_TRUE(table.Remove(HashDatum::Owned(keys[victim])));
        EXPECT_EQ(table.EntryCount(), 2U);
        EXPECT_EQ(table.OccupiedBucketCount(), 1U);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::int32_t expected = i == victim ? 0 : static_cast<std::int32_t>(i + 1);
            EXPECT_EQ(table.GetInt(keys[i]), expected) << "victim " << victim << " key " << i;
        }
    }
}

TEST(HashTableTest, GrowsToDoubleAtTheFirstLoadCheckWithEnoughEntries) {
    // Every put runs a size check; the load is tested on every 17th check
    // that meets a non-empty table (before the 18th, 35th and 52nd of a run
    // of new keys) and the table grows when it holds 35 (32 + 32/10) or more.
    // Re-putting an existing key advances the checks without adding entries.
    struct Case {
        std::size_t keys;
        std::size_t reputs;
        std::size_t buckets;
    };
    // The 35th key is tested while the table holds 34, one short of the mark, and that test
    // restarts the count. After 35 keys, 16 re-puts therefore change nothing, while the 17th finds
    // 35 entries and doubles the table. With 34 keys no number of re-puts reaches the mark.
    const Case cases[] = {
        {51, 0, 32}, {52, 0, 64}, {66, 0, 64},  // 66: the size of the keyword list
        {35, 16, 32}, {35, 17, 64}, {34, 40, 32},
    };
    for (const Case& c : cases) {
        HashTable table(HashFlags::FoldCase);
        PutDummies(table, c.keys);
        for (std::size_t i = 0; i < c.reputs; ++i) {
            table.Put(HashDatum::Owned(DummyName(0)), HashDatum::Integer(1));
        }
        EXPECT_EQ(table.BucketCount(), c.buckets) << c.keys << " keys, " << c.reputs << " re-puts";
        EXPECT_EQ(table.EntryCount(), c.keys);
        for (std::size_t i = 0; i < c.keys; ++i) {
            EXPECT_EQ(table.GetInt(DummyName(i)), static_cast<std::int32_t>(i + 1));
        }
    }
}

TEST(HashTableTest, ShrinksToHalfAtALoadCheckWithFewEnoughEntries) {
    HashTable table;
    PutDummies(table, 52);
    ASSERT_EQ(table.BucketCount(), 64U);
    // The growth at the 52nd put restarted the count, so these 16 removes use up 16 checks and the
    // next remove makes the 17th. It leaves 35 entries, few enough to halve the table.
    for (std::size_t i = 0; i < 16; ++i) {
        table.Remove(HashDatum::Owned(DummyName(i)));
    }
    EXPECT_EQ(table.BucketCount(), 64U);
    table.Remove(HashDatum::Owned(DummyName(16)));
    EXPECT_EQ(table.BucketCount(), 32U);
    EXPECT_EQ(table.EntryCount(), 35U);
    EXPECT_EQ(table.GetInt(DummyName(51)), 52);
}

TEST(HashTableTest, ShrinksOnlyAtOrBelowTheLowerLoadMark) {
    // 64 buckets shrink when a load test finds 58 (64 - 64/10) or fewer
    // entries. The table grows at the 52nd key; the re-puts bring the
    // checks since then to 16, so the remove makes the 17th.
    struct Case {
        std::size_t keys;
        std::size_t bucketsAfterRemove;
    };
    // The check in a remove counts the entries that are left: 59 keys become 58 and shrink the
    // table, 60 become 59 and do not.
    const Case cases[] = {{59, 32}, {60, 64}};
    for (const Case& c : cases) {
        HashTable table;
        PutDummies(table, c.keys);
        ASSERT_EQ(table.BucketCount(), 64U);
        // Keys after the 52nd have already advanced the count: 59 keys made 7 checks and need 9
        // re-puts, 60 made 8 and need 8.
        for (std::size_t i = c.keys - 52; i < 16; ++i) {
            table.Put(HashDatum::Owned(DummyName(0)), HashDatum::Integer(1));
        }
        table.Remove(HashDatum::Owned(DummyName(c.keys - 1)));
        EXPECT_EQ(table.BucketCount(), c.bucketsAfterRemove) << c.keys << " keys";
    }
}

TEST(HashTableTest, NeverShrinksBelowThirtyTwoBuckets) {
    HashTable table;
    // These two entries stay throughout, so no remove empties the table and the load tests really
    // take place during the 200 calls of the loop.
    table.Put(HashDatum::Owned("a"), HashDatum::Integer(1));
    table.Put(HashDatum::Owned("b"), HashDatum::Integer(2));
    for (int round = 0; round < 100; ++round) {
        table.Put(HashDatum::Owned("c"), HashDatum::Integer(3));
        table.Remove(HashDatum::Owned("c"));
        ASSERT_EQ(table.BucketCount(), 32U) << "round " << round;
    }
}

TEST(HashTableTest, RemovingTheLastEntrySkipsTheLoadCheck) {
    // A 64-bucket table whose 17th size check is the final remove: with an
    // entry left the table shrinks, emptied it keeps its size.
    struct Case {
        std::size_t entries;
        std::size_t bucketsAfterRemove;
    };
    const Case cases[] = {{1, 64}, {2, 32}};
    for (const Case& c : cases) {
        HashTable table(HashFlags::None, 64);
        PutDummies(table, c.entries);
        // The first put met an empty table; fill the counter up to 16.
        for (std::size_t i = c.entries - 1; i < 16; ++i) {
            table.Put(HashDatum::Owned(DummyName(0)), HashDatum::Integer(1));
        }
        table.Remove(HashDatum::Owned(DummyName(c.entries - 1)));
        EXPECT_EQ(table.BucketCount(), c.bucketsAfterRemove) << c.entries << " entries";
    }
}

TEST(HashTableTest, RequestedSizeRoundsUpToAPowerOfTwo) {
    struct Case {
        std::size_t requested;
        std::size_t buckets;
    };
    // Zero selects the default of 32, and 1 becomes 2, the smallest size here. A size asked for
    // explicitly may thus lie below the 32 that shrinking stops at.
    const Case cases[] = {{0, 32}, {1, 2}, {2, 2}, {3, 4}, {64, 64}, {100, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(HashTable(HashFlags::None, c.requested).BucketCount(), c.buckets) << c.requested;
    }
}

TEST(HashTableTest, GetIntReadsIntegerOrDecimalTextValues) {
    HashTable table(HashFlags::FoldCase);
    table.Put(HashDatum::Owned("int"), HashDatum::Integer(87));
    table.Put(HashDatum::Owned("text"), HashDatum::Owned("42"));
    table.Put(HashDatum::Owned("signed"), HashDatum::Owned(" -7x"));
    table.Put(HashDatum::Owned("borrowedValue"), HashDatum::Borrowed("5"));
    table.Put(HashDatum::Borrowed("borrowedKey"), HashDatum::Integer(9));
    struct Case {
        const char* key;
        std::int32_t value;
    };
    // Decimal text is read like a C number: leading blanks are skipped, a sign is accepted and
    // reading stops at the first other character, so " -7x" gives -7. A borrowed value gives 0
    // although its text is "5", and a borrowed key is not found by GetInt at all.
    const Case cases[] = {
        {"INT", 87},          {"text", 42},       {"signed", -7},
        {"borrowedValue", 0}, {"borrowedKey", 0}, {"absent", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetInt(c.key), c.value) << c.key;
    }
}

TEST(HashTableTest, ResetEmptiesAndRestoresTheInitialSize) {
    HashTable table;
    PutDummies(table, 60);
    ASSERT_EQ(table.BucketCount(), 64U);
    table.Reset();
    EXPECT_EQ(table.BucketCount(), 32U);
    EXPECT_EQ(table.EntryCount(), 0U);
    EXPECT_EQ(table.OccupiedBucketCount(), 0U);
    EXPECT_EQ(table.GetInt(DummyName(0)), 0);
    // Had the 8 checks made since the growth been kept, a load test would fall on the 44th put,
    // find 43 entries and double the table.
    PutDummies(table, 51);  // the load counter starts again from zero
    EXPECT_EQ(table.BucketCount(), 32U);
}

}  // namespace
}  // namespace quip

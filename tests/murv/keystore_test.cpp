/*
 * Checks the keystore in memory: key order, stale frame counting, change events, and transactions
 * that are queued and then cancelled. Frames go in through insert or beginTransaction, and the
 * effects are read back through get, getKeys, the counters and a Recorder listening to watch().
 * Cancelling works from the oldest queued transaction, so the tests with two transactions cancel
 * an earlier write while a later one still stands.
 */
#include "murv/box/keystore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace murv;

namespace {
// The subscription captures this, so a Recorder must stay at its address while events can arrive.
// Tests declare it after the Keystore, and often after the first inserts, to record just the
// events that follow.
struct Recorder {
    std::vector<BoxEvent> events;
    explicit Recorder(Keystore& ks) {
        ks.watch().subscribe([this](const BoxEvent& e) { events.push_back(e); });
    }
};

Frame put(const Key& key, const Value& value) {
    return Frame::withValue(key, value);
}
}  // namespace

TEST(KeyOrder, IntegersFirstThenTextsByUtf16CodeUnits) {
    Keystore ks;
    for (const Key& k : {Key(10), Key(2), Key("b"), Key("B"), Key("10"),
                         // U+FFFD sorts after U+1F600 in UTF-16 (surrogates), before it in UTF-8
                         Key("\xEF\xBF\xBD"), Key("\xF0\x9F\x98\x80"), Key("a\xC3\xA9"), Key("a")})
        ks.insert(put(k, 0), false, false);
    // Integers compare by value, so 2 precedes 10, while the text "10" is a separate key that
    // comes after both. Upper case "B" is 0x42 and precedes "a", 0x61.
    const std::vector<Key> expected{
        2, 10, "10", "B", "a", "a\xC3\xA9", "b", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"};
    EXPECT_EQ(ks.getKeys(), expected);
}

TEST(KeyOrder, TextsDifferingAtAnyPositionCompareByTheirFirstDifference) {
    // Common prefixes are compared eight bytes at a time; the first difference decides, also
    // the surrogate rule, wherever it falls.
    for (std::size_t at = 0; at <= 19; ++at) {
        SCOPED_TRACE(at);
        const std::string prefix(at, 'k');
        EXPECT_LT(defaultKeyComparator(prefix + "a", prefix + "b"), 0);
        // The longer tail must not matter: b against a has already decided.
        EXPECT_GT(defaultKeyComparator(prefix + "b" + std::string(9, 'z'), prefix + "a"), 0);
        EXPECT_LT(defaultKeyComparator(prefix, prefix + "a"), 0);
        EXPECT_EQ(defaultKeyComparator(prefix + "ab", prefix + "ab"), 0);
        // Bytes have to compare as unsigned. With a signed char, 0xC3 would be negative and sort
        // before 0x7F.
        EXPECT_LT(defaultKeyComparator(prefix + "\x7F", prefix + "\xC3\xA9"), 0);
        EXPECT_GT(defaultKeyComparator(prefix + "\xEF\xBF\xBD", prefix + "\xF0\x9F\x98\x80"), 0);
        // U+E000 is the first code point after the surrogate range. U+1F600 starts with the unit
        // D83D and so sorts before it, although its first UTF-8 byte F0 is greater than EE.
        EXPECT_LT(defaultKeyComparator(prefix + "\xF0\x9F\x98\x80" + "x", prefix + "\xEE\x80\x80"), 0);
    }
}

TEST(Keystore, ReplacingCountsAStaleFrameAndDeletingAMissingKeyDoesNothing) {
    Keystore ks;
    Recorder rec(ks);
    ks.insert(put("k", 1));
    ks.insert(put("k", 2));
    EXPECT_EQ(ks.staleFrameCount(), 1);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].value, Value(2));
    EXPECT_FALSE(ks.insert(Frame::deletion("missing")));
    // A deletion that finds nothing leaves both the counter and the event list as they were.
    EXPECT_EQ(ks.staleFrameCount(), 1);
    EXPECT_EQ(rec.events.size(), 2u);
    ks.insert(Frame::deletion("k"));
    // Deleting adds one for the entry it removes, on top of the one from the replacement.
    EXPECT_EQ(ks.staleFrameCount(), 2);
    EXPECT_TRUE(rec.events.back().deleted);
    EXPECT_EQ(rec.events.back().value, Value(2));  // the removed value
    // A lazy insert keeps only where the frame lies.
    ks.insert(Frame::withValue("z", "v", 20, 40), true, false);
    EXPECT_TRUE(ks.get("z")->lazy);
    EXPECT_EQ(ks.get("z")->offset, 40);
}

TEST(Keystore, TransactionsThatChangeNothingAreNotQueued) {
    Keystore ks;
    // A false result means there is nothing to cancel later, both for an empty batch and for one
    // whose deletions miss.
    EXPECT_FALSE(ks.beginTransaction({}));
    EXPECT_FALSE(ks.beginTransaction({Frame::deletion("nope")}));
    EXPECT_EQ(ks.pendingTransactions(), 0u);
}

TEST(Keystore, CancellingTheFirstOfTwoWritesOfANewKeyKeepsTheSecond) {
    Keystore ks;
    ASSERT_TRUE(ks.beginTransaction({put("k", 1)}));
    ASSERT_TRUE(ks.beginTransaction({put("k", 2)}));
    // The oldest transaction is taken back, but a newer write covers the key, so the visible value
    // stays 2.
    ks.cancelTransaction();
    EXPECT_EQ(ks.get("k")->value, Value(2));
    ks.cancelTransaction();  // the second fails too: nothing was there before
    // Restoring 1 would revive a write that was itself cancelled, so the second transaction must
    // by now fall back to an absent key.
    EXPECT_FALSE(ks.containsKey("k"));
}

TEST(Keystore, CancellingBothWritesOfAnExistingKeyRestoresIt) {
    Keystore ks;
    ks.insert(put("k", 0), false, false);
    Recorder rec(ks);
    ASSERT_TRUE(ks.beginTransaction({put("k", 1)}));
    ASSERT_TRUE(ks.beginTransaction({put("k", 2)}));
    ks.cancelTransaction();
    EXPECT_EQ(ks.get("k")->value, Value(2));
    ks.cancelTransaction();
    // The fallback skips the cancelled 1 and reaches the value from before both transactions. The
    // event for it is a plain write of 0, not a deletion.
    EXPECT_EQ(ks.get("k")->value, Value(0));
    EXPECT_EQ(rec.events.back().value, Value(0));
    EXPECT_FALSE(rec.events.back().deleted);
    EXPECT_EQ(ks.staleFrameCount(), 2);  // a rollback does not lower it
}

TEST(Keystore, CancellingABatchThatWritesAKeyTwiceRestoresTheStateBeforeTheBatch) {
    Keystore ks;
    ks.insert(put("old", 0), false, false);
    // Both keys are written twice in one batch. Undoing just the last write of each would leave 1
    // behind, so the state from before the first write is what counts.
    ASSERT_TRUE(ks.beginTransaction({put("new", 1), put("old", 1), put("new", 2), put("old", 2)}));
    ks.cancelTransaction();
    EXPECT_FALSE(ks.containsKey("new"));
    EXPECT_EQ(ks.get("old")->value, Value(0));
}

TEST(Keystore, CancelledDeletionPutsTheEntryBack) {
    Keystore ks;
    ks.insert(put("a", 1), false, false);
    ASSERT_TRUE(ks.beginTransaction({Frame::deletion("a"), put("b", 2)}));
    ks.cancelTransaction();
    EXPECT_EQ(ks.get("a")->value, Value(1));
    EXPECT_FALSE(ks.containsKey("b"));
}

TEST(Keystore, ClearEmitsADeletionPerEntryInKeyOrder) {
    Keystore ks;
    ks.insert(put("c", 3), false, false);
    ks.insert(put("a", 1), false, false);
    ks.insert(put(5, 2), false, false);
    ks.insert(put("a", 4), false, false);
    Recorder rec(ks);
    // Four inserts make three entries, because the second write of "a" replaces the first. The
    // integer key comes first in the events.
    EXPECT_EQ(ks.clear(), 3);
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].key, Key(5));
    EXPECT_EQ(rec.events[1].key, Key("a"));
    EXPECT_EQ(rec.events[2].key, Key("c"));
    EXPECT_TRUE(rec.events[2].deleted);
    // Clearing also resets the count, even though "a" was written twice.
    EXPECT_EQ(ks.staleFrameCount(), 0);
    EXPECT_EQ(ks.length(), 0);
}

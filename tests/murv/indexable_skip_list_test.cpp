/*
 * Drives the skip list with int keys and holds it against a std::map that receives the same
 * operations. The two random tests use fixed seeds, so a failing sequence repeats on the next run.
 * Results of insert and remove tell what was there before the call, so the map is consulted first
 * and updated afterwards. Length is compared after each random step, and the full order by walking
 * the list at the end or at intervals.
 */
#include "murv/box/indexable_skip_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {
// A three-way result is built from comparisons, since a - b would overflow for operands far apart,
// such as INT_MIN and 1.
struct IntCompare {
    int operator()(int a, int b) const { return a < b ? -1 : (a > b ? 1 : 0); }
};
using List = murv::IndexableSkipList<int, int, IntCompare>;

// Keys come out in the list's own iteration order, so comparing with a sorted vector checks order
// as well as content.
std::vector<int> keysOf(const List& list) {
    std::vector<int> out;
    for (auto& node : list) out.push_back(node.key);
    return out;
}
}  // namespace

TEST(IndexableSkipList, AgreesWithStdMapUnderRandomInsertsAndDeletes) {
    List list;
    std::map<int, int> oracle;
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Only 2000 distinct keys over 20000 steps make replacements and successful removals
        // frequent.
        const int key = static_cast<int>(rng() % 2000);
        if (rng() % 3 == 0) {
            auto removed = list.remove(key);
            auto it = oracle.find(key);
            ASSERT_EQ(removed.has_value(), it != oracle.end());
            if (removed) {
                EXPECT_EQ(*removed, it->second);
                oracle.erase(it);
            }
        } else {
            auto previous = list.insert(key, i);
            auto it = oracle.find(key);
            ASSERT_EQ(previous.has_value(), it != oracle.end());
            if (previous) {
                EXPECT_EQ(*previous, it->second);
            }
            oracle[key] = i;
        }
        ASSERT_EQ(list.length(), oracle.size());
        ASSERT_LE(list.height(), 12);
    }
    std::vector<int> expected;
    for (auto& [k, v] : oracle) {
        expected.push_back(k);
        ASSERT_NE(list.get(k), nullptr);
        EXPECT_EQ(*list.get(k), v);
    }
    EXPECT_EQ(keysOf(list), expected);
    EXPECT_EQ(list.get(5000), nullptr);
}

TEST(IndexableSkipList, HeightStaysWithinTwelveAndClearResets) {
    List list;
    for (int i = 0; i < 5000; ++i) list.insert(i, i);
    EXPECT_LE(list.height(), 12);
    // The lower bound shows that upper levels really come into use; a list that stayed flat would
    // pass the upper bound alone.
    EXPECT_GT(list.height(), 4);
    list.clear();
    EXPECT_EQ(list.length(), 0u);
    EXPECT_EQ(list.height(), 1);
    EXPECT_TRUE(keysOf(list).empty());
    list.insert(3, 3);
    // Braces make a vector holding the single element 3; parentheses would make three zeros.
    EXPECT_EQ(keysOf(list), std::vector<int>{3});
}

TEST(IndexableSkipList, AppendsPastTheEndStayOrderedWhileTheLastEntriesComeAndGo) {
    // Keys past the current end are linked in without a search; removing the last entries and
    // inserting in the middle must keep that shortcut pointing at the real end on every level.
    List list;
    std::map<int, int> oracle;
    std::mt19937 rng(3);
    int next = 0;
    for (int i = 0; i < 20000; ++i) {
        const unsigned choice = rng() % 8;
        if (choice < 4) {
            // Steps of 1 to 3 leave gaps that later middle inserts can fill. next is never below
            // the largest key held, so the key appended here is new.
            next += 1 + static_cast<int>(rng() % 3);
            EXPECT_FALSE(list.insert(next, i).has_value());
            oracle[next] = i;
        } else if (choice < 6 && !oracle.empty()) {
            const int last = oracle.rbegin()->first;
            EXPECT_TRUE(list.remove(last).has_value());
            oracle.erase(last);
            // Removing a last key of 12 can set next to 11, and a step of 1 then brings 12 back.
            if (rng() % 2) next = last - 1;  // the next append may take a freed key
        } else {
            const int key = static_cast<int>(rng() % static_cast<unsigned>(next + 1));
            EXPECT_EQ(list.insert(key, i).has_value(), oracle.count(key) > 0);
            oracle[key] = i;
            next = std::max(next, key);
        }
        ASSERT_EQ(list.length(), oracle.size());
        // Comparing contents walks the whole list, so it runs every 500 steps and once after the
        // last.
        if (i % 500 == 0 || i == 19999) {
            std::vector<int> expected;
            for (auto& [k, v] : oracle) {
                expected.push_back(k);
                ASSERT_NE(list.get(k), nullptr);
                ASSERT_EQ(*list.get(k), v);
            }
            ASSERT_EQ(keysOf(list), expected);
        }
    }
    // An end shortcut left over from before clear would show here: 2 enters an empty list, 1 goes
    // before it and 3 past the end.
    list.clear();
    list.insert(2, 2);
    list.insert(1, 1);
    list.insert(3, 3);
    EXPECT_EQ(keysOf(list), (std::vector<int>{1, 2, 3}));
}

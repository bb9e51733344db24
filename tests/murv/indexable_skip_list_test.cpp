#include "murv/box/indexable_skip_list.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {
struct IntCompare {
    int operator()(int a, int b) const { return a < b ? -1 : (a > b ? 1 : 0); }
};
using List = murv::IndexableSkipList<int, int, IntCompare>;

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
    EXPECT_GT(list.height(), 4);
    list.clear();
    EXPECT_EQ(list.length(), 0u);
    EXPECT_EQ(list.height(), 1);
    EXPECT_TRUE(keysOf(list).empty());
    list.insert(3, 3);
    EXPECT_EQ(keysOf(list), std::vector<int>{3});
}

#include "utils/sort_order.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(SortOrder, NextOrderGoesAfterTheLargest) {
    EXPECT_EQ(nextSortOrder({}), 0);
    EXPECT_EQ(nextSortOrder({0, 3, 1}), 4);
    EXPECT_EQ(nextSortOrder({-5}), 0);
    EXPECT_EQ(nextSortOrder({7, 7}), 8);
}

TEST(SortOrder, OrderThenPlainLowerTitleThenId) {
    EXPECT_LT(compareSortOrder(1, "z", "z", 2, "a", "a"), 0);
    EXPECT_GT(compareSortOrder(3, "a", "a", 2, "z", "z"), 0);
    EXPECT_GT(compareSortOrder(0, "b", "1", 0, "A", "2"), 0);  // "A" sorts before "b"
    EXPECT_LT(compareSortOrder(0, "Aa", "2", 0, "aa", "3"), 0);
    EXPECT_GT(compareSortOrder(0, "Aa", "3", 0, "aa", "2"), 0);
    EXPECT_EQ(compareSortOrder(0, "x", "1", 0, "x", "1"), 0);
    // Plain, not Turkish, lower case: "I" becomes "i", which sorts before "ı".
    EXPECT_LT(compareSortOrder(0, "I", "1", 0, QString::fromUtf8("ı"), "0"), 0);
}

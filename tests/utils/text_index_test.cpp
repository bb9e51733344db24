#include "utils/text_index.h"

#include <gtest/gtest.h>

#include <vector>

using namespace davo;

TEST(TextIndex, NumbersTextsInTheOrderTheyFirstCome) {
    TextIndex index;
    EXPECT_EQ(index.find(u"A"), -1);
    bool added = false;
    EXPECT_EQ(index.insert(u"2700000000017", &added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(index.insert(u"", &added), 1);  // the empty text is a key like any other
    EXPECT_TRUE(added);
    EXPECT_EQ(index.insert(u"ad:ÖRNEK", &added), 2);
    EXPECT_EQ(index.insert(u"2700000000017", &added), 0);
    EXPECT_FALSE(added);
    EXPECT_EQ(index.find(u""), 1);
    EXPECT_EQ(index.find(u"ad:örnek"), -1);  // case counts
    EXPECT_EQ(index.find(u"270000000001"), -1);
    EXPECT_EQ(index.size(), 3);
    EXPECT_EQ(index.text(2), u"ad:ÖRNEK");
}

// Many keys make the table grow several times; every key keeps its number, and a whole list
// inserted at once numbers alike.
TEST(TextIndex, KeepsNumbersWhileItGrowsAndInsertsListsAlike) {
    std::vector<QString> keys;
    for (int i = 0; i < 20000; ++i)
        keys.push_back(QStringLiteral("27%1").arg(i % 7000, 11, 10, QLatin1Char('0')));
    TextIndex one;
    std::vector<std::int32_t> single;
    for (const QString& k : keys) single.push_back(std::int32_t(one.insert(k)));
    TextIndex all;
    std::vector<std::int32_t> numbers(keys.size(), -2);
    all.insertAll(
        qsizetype(keys.size()), [&](qsizetype i) { return keys[size_t(i)]; }, numbers.data());
    EXPECT_EQ(numbers, single);
    EXPECT_EQ(all.size(), 7000);
    for (int i = 0; i < 7000; ++i) {
        ASSERT_EQ(all.find(keys[size_t(i)]), i);
        ASSERT_EQ(all.text(i), keys[size_t(i)]);
    }
    EXPECT_EQ(all.find(u"2700000007000"), -1);
}

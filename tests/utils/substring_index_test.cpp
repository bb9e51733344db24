/*
 * Builds small indexes from lists of texts and asks how often a token occurs in each text. The
 * first test pins the stored arrays, which explain the counts and limits in the later ones:
 * distinct words are stored once, and postings tie them to their texts.
 */
#include "utils/substring_index.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
SubstringIndex indexOf(const QStringList& texts) {
    return SubstringIndex::build(static_cast<int>(texts.size()), [&](int k) { return texts[k]; });
}
std::vector<int> countsOf(const SubstringIndex& index, const QString& token) {
    const QByteArray c = index.counts(token);
    std::vector<int> out;
    // char may be signed, so without the cast a count of 255 would read as -1.
    for (char b : c) out.push_back(static_cast<unsigned char>(b));
    return out;
}
}  // namespace

TEST(SubstringIndex, LayoutOfTheTwoTextExample) {
    const auto index = indexOf({"aa ab aa", "ab"});
    EXPECT_EQ(QString::fromUtf16(index.chars().constData(), index.chars().size()), QString("aa\nab\n"));
    EXPECT_EQ(index.wordStarts(), (QVector<qint32>{0, 3, 6}));
    EXPECT_EQ(index.postingStarts(), (QVector<qint32>{0, 1, 3}));
    // A posting is the text number times 16 plus the word's count there: 2 is text 0 twice, 1 is
    // text 0 once, 17 is text 1 once. By the starts above, "aa" owns the first and "ab" the other
    // two.
    EXPECT_EQ(index.postings(), (QVector<quint32>{2, 1, 17}));
    EXPECT_EQ(countsOf(index, "a"), (std::vector<int>{5, 1}));
    EXPECT_EQ(countsOf(index, "aa"), (std::vector<int>{2, 0}));
    EXPECT_EQ(countsOf(index, "b"), (std::vector<int>{1, 1}));
    EXPECT_EQ(countsOf(index, ""), (std::vector<int>{0, 0}));
}

TEST(SubstringIndex, CountsDoNotOverlapAndSaturate) {
    QStringList many;
    for (int i = 0; i < 300; ++i) many << QStringLiteral("x%1y").arg(i);
    const auto index = indexOf({"aaaa", "aaa", QStringList(20, "kelime").join(' '), many.join(' ')});
    EXPECT_EQ(countsOf(index, "aa"), (std::vector<int>{2, 1, 0, 0}));
    // Twenty repeats of one word stop at 15, the most a posting's low four bits can hold.
    EXPECT_EQ(countsOf(index, "kelime")[2], 15);
    // Here 300 different words add one each, and the sum stops at 255, the limit of a byte.
    EXPECT_EQ(countsOf(index, "y")[3], 255);
}

TEST(SubstringIndex, MatchesNeverCrossWordsAndAllWhiteSpaceSeparates) {
    const auto index =
        indexOf({QString("ab") + QChar(0x00A0) + "cd", QString("ab") + QChar(0x3000) + "cd", "abcd"});
    EXPECT_EQ(countsOf(index, "bc"), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(index.wordStarts().size(), 4);  // ab, cd, abcd
}

TEST(SubstringIndex, OldestOfSeventeenTokensLeavesTheCacheWithSameResult) {
    const auto index = indexOf({"abcdefghijklmnopqrstuvwxyz", "abc"});
    const auto first = countsOf(index, "ab");
    // These 15 tokens, c to q, make 16 with "ab", which is still cached; "z" is then the
    // seventeenth.
    for (char c = 'c'; c < 'c' + 15; ++c) index.counts(QString(QChar(c)));
    EXPECT_TRUE(index.isCached("ab"));
    index.counts("z");
    EXPECT_FALSE(index.isCached("ab"));
    EXPECT_EQ(countsOf(index, "ab"), first);
}

TEST(SubstringIndex, GrowsItsWordTableWithoutLosingWords) {
    QStringList texts;
    for (int i = 0; i < 5000; ++i) texts << QStringLiteral("w%1 ortak").arg(i);
    const auto index = indexOf(texts);
    // 5000 numbered words and one shared word, plus the closing offset.
    EXPECT_EQ(index.wordStarts().size(), 5002);
    EXPECT_EQ(countsOf(index, "w4999")[4999], 1);
    EXPECT_EQ(countsOf(index, "ortak")[0], 1);
}

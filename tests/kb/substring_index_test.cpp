/*
 * Checks an index that counts how often a token occurs inside the words of each text, using small
 * layouts worked out by hand and generated texts counted afresh. The index keeps each distinct
 * word once, with postings of (text, times) pairs, so a text's count is a sum over its words,
 * limited to 15. The generated texts come from fixed seeds, so a failure can be repeated. The
 * larger sets are also built with different run counts, and that split must not show in the
 * result.
 */
#include "kb/substring_index.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdlib>

using namespace davo;

namespace {
SubstringIndex indexOf(const QStringList& texts) {
    return SubstringIndex::build(static_cast<int>(texts.size()), [&](int k) { return texts[k]; });
}
std::vector<int> countsOf(const SubstringIndex& index, const QString& token) {
    const QByteArray c = index.counts(token);
    std::vector<int> out;
    for (char b : c) out.push_back(static_cast<unsigned char>(b));
    return out;
}
}  // namespace

TEST(SubstringIndex, LayoutOfTheTwoTextExample) {
    const auto index = indexOf({"aa ab aa", "ab"});
    EXPECT_EQ(QString::fromUtf16(index.chars().constData(), index.chars().size()), QString("aa\nab\n"));
    // "aa" and its line feed take 0 to 2, "ab" takes 3 to 5, and repeats of a word add nothing.
    // The closing 6 is the end of the characters, so the last word's length can be worked out like
    // the others.
    EXPECT_EQ(index.wordStarts(), (QVector<qint32>{0, 3, 6}));
    EXPECT_EQ(index.postingsOf(0), (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(index.postingsOf(1), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(index.postingCount(), 3);
    // In text 0, "a" occurs twice in "aa", which stands there twice, and once in "ab": 2 x 2 + 1 =
    // 5.
    EXPECT_EQ(countsOf(index, "a"), (std::vector<int>{5, 1}));
    EXPECT_EQ(countsOf(index, "aa"), (std::vector<int>{2, 0}));
    EXPECT_EQ(countsOf(index, "b"), (std::vector<int>{1, 1}));
    // An empty token counts as found nowhere, not at every position.
    EXPECT_EQ(countsOf(index, ""), (std::vector<int>{0, 0}));
}

TEST(SubstringIndex, CountsDoNotOverlapAndSaturate) {
    QStringList many;
    // 300 different words with one "y" each reach the limit through the sum over words; in the
    // text of 20 "kelime" the repeats of a single word reach it.
    for (int i = 0; i < 300; ++i) many << QStringLiteral("x%1y").arg(i);
    const auto index = indexOf({"aaaa", "aaa", QStringList(20, "kelime").join(' '), many.join(' ')});
    // The search goes on after the end of a match, so "aaaa" holds "aa" twice and "aaa" holds it
    // once.
    EXPECT_EQ(countsOf(index, "aa"), (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(countsOf(index, "kelime")[2], 15);
    EXPECT_EQ(countsOf(index, "y")[3], 15);
    const auto both = index.matchAll({"kelime", "elim"});
    EXPECT_EQ(both.texts, std::vector<int>{2});
    // One count for each token of the query. "elim" lies inside "kelime", so both are found 20
    // times in text 2 and both stop at 15.
    EXPECT_EQ(both.counts, (std::vector<quint8>{15, 15}));
    EXPECT_EQ(index.matchAll({"y"}).counts, std::vector<quint8>{15});
}

TEST(SubstringIndex, MatchesNeverCrossWordsAndAllWhiteSpaceSeparates) {
    // U+00A0 is the no-break space and U+3000 the ideographic space. If just one of them failed to
    // separate, its text would add a word of its own and there would be five starts below.
    const auto index =
        indexOf({QString("ab") + QChar(0x00A0) + "cd", QString("ab") + QChar(0x3000) + "cd", "abcd"});
    EXPECT_EQ(countsOf(index, "bc"), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(index.wordStarts().size(), 4);  // ab, cd, abcd
}

TEST(SubstringIndex, OldestOfSeventeenTokensLeavesTheCacheWithSameResult) {
    const auto index = indexOf({"abcdefghijklmnopqrstuvwxyz", "abc"});
    const auto first = countsOf(index, "ab");
    // "c" to "q" are fifteen tokens, which with "ab" make sixteen; "z" is the seventeenth and
    // pushes out the oldest. Asking isCached must not make "ab" newer, or a different token would
    // leave.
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
    // 5000 numbered words, the shared "ortak" and the end position make 5002. A word lost or
    // entered twice while the table grows would change this.
    EXPECT_EQ(index.wordStarts().size(), 5002);
    EXPECT_EQ(countsOf(index, "w4999")[4999], 1);
    EXPECT_EQ(countsOf(index, "ortak")[0], 1);
}

// The index against the definition, on random texts over a tiny alphabet where tokens overlap
// and repeat a lot: the count of a token in a text is the sum over the text's distinct words of
// (non-overlapping occurrences in the word) x (times the word occurs, at most 15), at most 15.
TEST(SubstringIndex, AgreesWithTheDefinitionOnRandomTexts) {
    std::srand(7);
    auto randomWord = [](int maxLen) {
        QString w;
        // The length is at least 1, because an empty token would keep the search loop in
        // occurrences at the same place for ever.
        const int n = 1 + std::rand() % maxLen;
        for (int i = 0; i < n; ++i) w += QChar("aabbcç"[std::rand() % 6]);
        return w;
    };
    QStringList texts;
    for (int k = 0; k < 60; ++k) {
        QStringList words;
        const int n = std::rand() % 40;
        for (int i = 0; i < n; ++i) words << randomWord(6);
        texts << words.join(std::rand() % 5 == 0 ? "\t" : " ");
    }
    const auto index = indexOf(texts);
    auto occurrences = [](const QString& word, const QString& token) {
        int n = 0;
        for (qsizetype at = word.indexOf(token); at >= 0; at = word.indexOf(token, at + token.size())) ++n;
        return n;
    };
    for (int q = 0; q < 200; ++q) {
        const QString token = randomWord(4);
        const auto got = countsOf(index, token);
        for (int k = 0; k < texts.size(); ++k) {
            QHash<QString, int> wordTimes;
            for (const QString& w : texts[k].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                ++wordTimes[w];
            int expected = 0;
            // Limiting a word's times to 15 before adding cannot change the result: a word that
            // holds the token and stands 15 times or more already brings the sum to 15.
            for (auto it = wordTimes.begin(); it != wordTimes.end(); ++it)
                expected += occurrences(it.key(), token) * std::min(it.value(), 15);
            ASSERT_EQ(got[static_cast<size_t>(k)], std::min(expected, 15))
                << token.toStdString() << " in text " << k;
        }
    }

    // Whole queries: the texts holding every token, with each token's count, as the counts of
    // the single tokens say.
    for (int q = 0; q < 150; ++q) {
        QStringList tokens;
        const int n = 1 + std::rand() % 3;
        for (int i = 0; i < n; ++i) tokens << randomWord(5);
        const auto matches = index.matchAll(tokens);
        std::vector<int> expectedTexts;
        // The counts form one flat list, text by text: with two tokens, both counts of the first
        // matching text come before those of the second. A token repeated in the query has its
        // count repeated too.
        std::vector<quint8> expectedCounts;
        std::vector<std::vector<int>> perToken;
        for (const QString& t : tokens) perToken.push_back(countsOf(index, t));
        for (int k = 0; k < texts.size(); ++k) {
            bool all = true;
            for (const auto& c : perToken) all = all && c[static_cast<size_t>(k)] > 0;
            if (!all) continue;
            expectedTexts.push_back(k);
            for (const auto& c : perToken)
                expectedCounts.push_back(static_cast<quint8>(c[static_cast<size_t>(k)]));
        }
        ASSERT_EQ(matches.texts, expectedTexts) << tokens.join(' ').toStdString();
        ASSERT_EQ(matches.counts, expectedCounts) << tokens.join(' ').toStdString();
    }
}

// A large set over a tiny alphabet, more than one block of texts: read in several runs and
// joined, it has the layout of one pass, and the short tokens counted ahead give what counting
// them at query time gives.
TEST(SubstringIndex, LargeSetsReadInRunsAndCountCommonTokensAhead) {
    std::srand(11);
    QStringList texts;
    for (int k = 0; k < SubstringIndex::kBlockTexts + 700; ++k) {
        QStringList words;
        const int n = 60 + std::rand() % 30;
        for (int i = 0; i < n; ++i) {
            QString w;
            const int len = 1 + std::rand() % 5;
            for (int j = 0; j < len; ++j) w += QChar("aabcçı"[std::rand() % 6]);
            words << w;
        }
        texts << words.join(' ');
    }
    const auto one = SubstringIndex::build(
        static_cast<int>(texts.size()), [&](int k) { return texts[k]; }, 1);
    const auto runs = SubstringIndex::build(
        static_cast<int>(texts.size()), [&](int k) { return texts[k]; }, 5);
    // Equal characters mean equal word numbers, which is what allows the postings to be compared
    // by w below.
    EXPECT_EQ(runs.chars(), one.chars());
    EXPECT_EQ(runs.wordStarts(), one.wordStarts());
    for (qint32 w = 0; w < one.wordCount(); ++w) ASSERT_EQ(runs.postingsOf(w), one.postingsOf(w)) << w;
    // Each word's postings, over every block, are the texts that hold it.
    QHash<QString, std::vector<std::pair<int, int>>> holders;
    for (int k = 0; k < texts.size(); ++k) {
        QHash<QString, int> times;
        for (const QString& w : texts[k].split(' ')) ++times[w];
        for (auto it = times.cbegin(); it != times.cend(); ++it)
            holders[it.key()].emplace_back(k, std::min(*it, 15));
    }
    ASSERT_EQ(one.wordCount(), holders.size());
    for (qint32 w = 0; w < one.wordCount(); ++w) {
        // The distance to the next start includes the closing line feed, so 1 comes off: for
        // starts 3 and 6 the word has 2 characters.
        const QString word = QString::fromUtf16(one.chars().constData() + one.wordStarts()[w],
                                                one.wordStarts()[w + 1] - one.wordStarts()[w] - 1);
        ASSERT_EQ(one.postingsOf(w), holders.value(word)) << word.toStdString();
    }

    // If no token had been counted ahead, the comparisons below could pass without testing that
    // path.
    ASSERT_GT(runs.hotTokenCount(), 0);
    for (const QString token : {"aa", "ab", "aaa", "ça", "ıa", "abc", "a", "aab", "zz", "aaaa"}) {
        const auto counts = countsOf(runs, token);
        std::vector<int> expectedTexts;
        std::vector<quint8> expectedCounts;
        for (int k = 0; k < texts.size(); ++k) {
            if (counts[static_cast<size_t>(k)] == 0) continue;
            expectedTexts.push_back(k);
            expectedCounts.push_back(static_cast<quint8>(counts[static_cast<size_t>(k)]));
        }
        const auto matches = runs.matchAll({token});
        EXPECT_EQ(matches.texts, expectedTexts) << token.toStdString();
        EXPECT_EQ(matches.counts, expectedCounts) << token.toStdString();
        const auto withOther = runs.matchAll({token, "b"});
        const auto b = countsOf(runs, "b");
        size_t expected = 0;
        for (int t : expectedTexts) expected += b[static_cast<size_t>(t)] > 0 ? 1 : 0;
        EXPECT_EQ(withOther.texts.size(), expected) << token.toStdString();
    }
}

// Enough postings that several threads share out the copying, each word's batches met out of
// order by the readers: every word's postings are still its texts, ascending, with its counts.
TEST(SubstringIndex, PostingsCopiedBySeveralThreadsAreEachWordsTexts) {
    constexpr int kTexts = 3 * SubstringIndex::kBlockTexts + 300;
    constexpr int kVocabulary = 30000;
    std::srand(23);
    const auto nameOf = [](int id) {
        QString w;
        // Writes id + 1 in base 20 with the letters a to t, lowest digit first, so no two ids
        // share a name. Id 0 gives "b"; id 19 gives 20, which is "ab".
        for (int v = id + 1; v > 0; v /= 20) w += QChar(u'a' + v % 20);
        return w;
    };
    // Common words in every text, rare ones in a few; some repeated past the saturating count.
    std::vector<std::vector<std::pair<int, int>>> expected(kVocabulary);
    QStringList texts;
    for (int k = 0; k < kTexts; ++k) {
        QMap<int, int> times;
        for (int i = 0; i < 260; ++i) {
            const int r = std::rand() % 1000;
            // About half the draws fall on the first 120 ids, the rest on the whole vocabulary. Id
            // 7 gains nine for each draw, so two draws in a text make 18, expected as 15.
            const int id = r < 500 ? r % 120 : std::rand() % kVocabulary;
            times[id] += id == 7 ? 9 : 1;
        }
        QStringList words;
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            for (int i = 0; i < it.value(); ++i) words << nameOf(it.key());
            expected[static_cast<size_t>(it.key())].emplace_back(k, std::min(it.value(), 15));
        }
        // QMap hands out ids in ascending order; the swap puts the highest first, so new words are
        // not met strictly in id order. With 260 draws, words cannot be empty.
        std::swap(words[0], words[words.size() - 1]);
        texts << words.join(' ');
    }
    const auto index = SubstringIndex::build(
        kTexts, [&](int k) { return texts[k]; }, 8);
    // 2 << 20 is 2,097,152. With fewer postings the test stops here instead of passing on an input
    // too small for its purpose.
    ASSERT_GT(index.postingCount(), qint64{2} << 20);
    // The index has its own word numbers, unrelated to the ids, so the spelling is the way back to
    // the expected postings.
    QHash<QString, int> idOf;
    for (int id = 0; id < kVocabulary; ++id) idOf.insert(nameOf(id), id);
    int seen = 0;
    for (qint32 w = 0; w < index.wordCount(); ++w) {
        const QString word = QString::fromUtf16(index.chars().constData() + index.wordStarts()[w],
                                                index.wordStarts()[w + 1] - index.wordStarts()[w] - 1);
        ASSERT_TRUE(idOf.contains(word)) << word.toStdString();
        ASSERT_EQ(index.postingsOf(w), expected[static_cast<size_t>(idOf.value(word))]) << word.toStdString();
        ++seen;
    }
    int used = 0;
    for (const auto& e : expected) used += e.empty() ? 0 : 1;
    // The loop above sees only words the index has; comparing with the ids drawn at least once
    // shows that none is missing.
    EXPECT_EQ(seen, used);
    // The same layout read by one thread.
    const auto one = SubstringIndex::build(
        kTexts, [&](int k) { return texts[k]; }, 1);
    EXPECT_EQ(one.chars(), index.chars());

    // The short tokens counted ahead, batch by batch on several threads, give each text's count.
    ASSERT_GT(index.hotTokenCount(), 0);
    for (const QString token : {"a", "b", "h", "ab", "ba", "cd", "aa", "abc", "bab"}) {
        std::vector<int> count(kTexts, 0);
        for (int id = 0; id < kVocabulary; ++id) {
            // Occurrences that do not overlap, as a search counts them.
            const QString name = nameOf(id);
            int inWord = 0;
            for (qsizetype at = name.indexOf(token); at >= 0; at = name.indexOf(token, at + token.size()))
                ++inWord;
            if (inWord == 0) continue;
            // A name that holds the token twice and stands three times in text k adds 6.
            for (const auto& [k, n] : expected[static_cast<size_t>(id)])
                count[static_cast<size_t>(k)] += inWord * n;
        }
        std::vector<int> holding;
        std::vector<quint8> counts;
        for (int k = 0; k < kTexts; ++k)
            if (count[static_cast<size_t>(k)] > 0) {
                holding.push_back(k);
                counts.push_back(static_cast<quint8>(std::min(count[static_cast<size_t>(k)], 15)));
            }
        const auto matches = index.matchAll({token});
        EXPECT_EQ(matches.texts, holding) << token.toStdString();
        EXPECT_EQ(matches.counts, counts) << token.toStdString();
    }
}

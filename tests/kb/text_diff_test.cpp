/*
 * Checks the comparison of two texts into chunks marked -1 for removed, 0 for unchanged and 1 for
 * added, together with its clean-up steps, summary line and shortening of unchanged text. Small
 * inputs have their exact chunks pinned. For long generated texts the main check is that the
 * chunks rebuild both sides, since one pair can have many correct diffs. Threads and the
 * background worker must not affect the result, while the time limit may make it coarser but not
 * wrong.
 */
#include "kb/text_diff.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QRandomGenerator>
#include <QThread>

using namespace davo;

namespace {

// Leaving out the added chunks (skip 1) gives the text before, leaving out the removed ones (skip
// -1) the text after; unchanged chunks belong to both.
QString rebuild(const QList<DiffChunk>& chunks, int skip) {
    QString out;
    for (const DiffChunk& c : chunks)
        if (c.kind != skip) out += c.text;
    return out;
}

// The diff must give back both texts whatever else it does.
void expectConsistent(const QString& before, const QString& after, const QList<DiffChunk>& chunks) {
    EXPECT_EQ(rebuild(chunks, 1), before);
    EXPECT_EQ(rebuild(chunks, -1), after);
    // Chunks must also be fully merged: {0, "a"}, {0, "b"} would rebuild the text but fails here.
    for (int i = 0; i < chunks.size(); ++i) {
        EXPECT_FALSE(chunks[i].text.isEmpty()) << i;
        if (i > 0) {
            EXPECT_NE(chunks[i].kind, chunks[i - 1].kind) << i;
        }
    }
}

// The same seed gives the same text, which lets results be pinned. Every twelfth word closes a
// line.
QString words(int count, quint32 seed) {
    static const QStringList pool = {"ilaç",  "reçete", "eczane", "hasta", "doz",   "günlük",   "tablet",
                                     "şurup", "SGK",    "ödeme",  "madde", "fıkra", "uygulama", "süre"};
    QRandomGenerator rng(seed);
    QString out;
    for (int i = 0; i < count; ++i) {
        out += pool[int(rng.bounded(quint32(pool.size())))];
        out += (i % 12 == 11) ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return out;
}

}  // namespace

// Order counts too: where text is replaced, the removal comes before the insertion. For "abcdef"
// and "abef" the common ends "ab" and "ef" leave only "cd" to report.
TEST(DiffTexts, SmallCases) {
    struct Case {
        QString before, after;
        QList<DiffChunk> expected;
    } cases[] = {
        {"", "", {}},
        {"abc", "abc", {{0, "abc"}}},
        {"", "yeni", {{1, "yeni"}}},
        {"eski", "", {{-1, "eski"}}},
        {"abc", "abXc", {{0, "ab"}, {1, "X"}, {0, "c"}}},
        {"abcdef", "abef", {{0, "ab"}, {-1, "cd"}, {0, "ef"}}},
        // One-character texts cannot share anything inside.
        {"a", "b", {{-1, "a"}, {1, "b"}}},
        // The semantic clean-up turns scattered single letters into whole words.
        {"Doz günde iki kez.",
         "Doz haftada bir kez.",
         {{0, "Doz "}, {-1, "günde iki"}, {1, "haftada bir"}, {0, " kez."}}},
    };
    for (const Case& c : cases) {
        const auto chunks = diffTexts(c.before, c.after);
        EXPECT_EQ(chunks, c.expected) << c.before.toStdString() << " -> " << c.after.toStdString();
        expectConsistent(c.before, c.after, chunks);
    }
}

TEST(DiffTexts, SurrogatePairsStayWhole) {
    // 😀 and 😁 share their first UTF-16 unit; the diff must not split that character.
    const QString before = QStringLiteral("a\U0001F600b");
    // The characters are D83D DE00 and D83D DE01. A common start measured in single units would
    // take in D83D and leave broken halves in the changed chunks.
    const QString after = QStringLiteral("a\U0001F601b");
    const auto chunks = diffTexts(before, after);
    expectConsistent(before, after, chunks);
    for (const DiffChunk& c : chunks) {
        EXPECT_FALSE(c.text.back().isHighSurrogate());
        EXPECT_FALSE(c.text.front().isLowSurrogate());
    }
}

TEST(DiffTexts, LongTextsWithScatteredEditsAndAMovedParagraph) {
    const QString before = words(3000, 7);
    QString after = before;
    QRandomGenerator rng(11);
    // The pool has no capital Ç, so each insertion is a real change. The bound follows the growing
    // length.
    for (int i = 0; i < 60; ++i) after.insert(int(rng.bounded(quint32(after.size()))), QStringLiteral("Ç"));
    expectConsistent(before, after, diffTexts(before, after));

    const QStringList paragraphs = before.split('\n');
    QStringList moved = paragraphs;
    // 3000 words make 250 lines, and the last line feed leaves an empty piece after them. Index
    // size() - 2 is therefore the last real line.
    moved.move(3, moved.size() - 2);
    const QString afterMove = moved.join('\n');
    const auto chunks = diffTexts(before, afterMove);
    expectConsistent(before, afterMove, chunks);
    // A moved line shows as that line out and in, not as a rewrite of the whole text.
    qsizetype changed = 0;
    for (const DiffChunk& c : chunks)
        if (c.kind != 0) changed += c.text.size();
    EXPECT_LE(changed, 2 * (paragraphs[3].size() + 1));
}

TEST(DiffTexts, PastTheTimeLimitTheRestIsReplacedWhole) {
    const QString before = words(2000, 1);
    const QString after = words(2000, 2);
    // Nothing may be searched: what the common ends leave is one removal and one insertion.
    const auto coarse = diffTexts(before, after, std::chrono::milliseconds(-1));
    expectConsistent(before, after, coarse);
    // Common start, removal, insertion and common end make four at most.
    EXPECT_LE(coarse.size(), 4);
    // The same pair splits finer under the default limit, so it was the limit that made the first
    // result coarse.
    EXPECT_GT(diffTexts(before, after).size(), coarse.size());
    // Texts that need no search are as fine as ever.
    EXPECT_EQ(diffTexts(before, before + "x", std::chrono::milliseconds(-1)),
              (QList<DiffChunk>{{0, before}, {1, "x"}}));
}

// Long, different texts are searched on several threads; the result is the one diff-match-patch
// gives one step after the other (its chunk count and totals for these texts), for either parity
// of the length difference.
TEST(DiffTexts, ThreadsGiveTheSameResultAsOneThread) {
    // The figures depend on the word pool and seeds, so changing words changes them. The totals
    // differ by the difference in length: 3414 - 3415 = 3999 - 4000.
    struct Case {
        int lengthA, lengthB;
        qsizetype chunks;
        const char* summary;
    } cases[] = {
        {4000, 4000, 168, "+3431 karakter eklendi · −3431 karakter çıkarıldı"},
        {4000, 3999, 174, "+3414 karakter eklendi · −3415 karakter çıkarıldı"},
    };
    for (const Case& c : cases) {
        // Both lengths divide to 666 words, so the two cases use the same texts, and truncate
        // makes after one character shorter in the second.
        QString before = words(c.lengthA / 6, 21), after = words(c.lengthB / 6, 22);
        before.truncate(c.lengthA);
        after.truncate(c.lengthB);
        const auto chunks = diffTexts(before, after);
        expectConsistent(before, after, chunks);
        EXPECT_EQ(chunks.size(), c.chunks);
        EXPECT_EQ(diffSummaryText(chunks), QString::fromUtf8(c.summary));
        // Repeated because threads may finish in a different order each time, which must not alter
        // the chunks.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(diffTexts(before, after), chunks);
    }
}

// An unchanged piece no longer than the edits on both sides is folded into them. In the third
// case, folding "f" lengthens the later edit enough for "cd" to go as well. Ends shared by a
// removal and an insertion are split off when they reach half of an edit: "xxx" of 6 characters
// does, "xx" of 5 does not.
TEST(CleanupSemantic, Cases) {
    struct Case {
        const char* what;
        QList<DiffChunk> in, out;
    } cases[] = {
        {"nothing to do",
         {{-1, "ab"}, {1, "cd"}, {0, "12"}, {-1, "e"}},
         {{-1, "ab"}, {1, "cd"}, {0, "12"}, {-1, "e"}}},
        {"short equality between larger edits", {{-1, "a"}, {0, "b"}, {-1, "c"}}, {{-1, "abc"}, {1, "b"}}},
        {"equality as long as the edits",
         {{-1, "ab"}, {0, "cd"}, {-1, "e"}, {0, "f"}, {1, "g"}},
         {{-1, "abcdef"}, {1, "cdfg"}}},
        {"edit slides to a word boundary",
         {{0, "The c"}, {1, "ow and the c"}, {0, "at."}},
         {{0, "The "}, {1, "cow and the "}, {0, "cat."}}},
        {"overlap becomes an equality",
         {{-1, "abcxxx"}, {1, "xxxdef"}},
         {{-1, "abc"}, {0, "xxx"}, {1, "def"}}},
        {"reverse overlap", {{-1, "xxxabc"}, {1, "defxxx"}}, {{1, "def"}, {0, "xxx"}, {-1, "abc"}}},
        {"small overlap left alone", {{-1, "abcxx"}, {1, "xxdef"}}, {{-1, "abcxx"}, {1, "xxdef"}}},
    };
    for (const Case& c : cases) {
        QList<DiffChunk> diffs = c.in;
        cleanupSemantic(diffs);
        EXPECT_EQ(diffs, c.out) << c.what;
    }
}

// Neighbouring edits are gathered before they are compared: "a" and "dc" removed make "adc"
// against "abc", so "a" and "c" move out as unchanged. An edit slides over an equality when that
// saves a chunk: "a" + "ba" + "c" and "ab" + "ac" both spell "abac".
TEST(CleanupMerge, Cases) {
    struct Case {
        const char* what;
        QList<DiffChunk> in, out;
    } cases[] = {
        {"neighbours of a kind", {{0, "a"}, {0, "b"}, {1, "c"}, {1, "d"}}, {{0, "ab"}, {1, "cd"}}},
        {"common ends of a replacement",
         {{-1, "a"}, {1, "abc"}, {-1, "dc"}},
         {{0, "a"}, {-1, "d"}, {1, "b"}, {0, "c"}}},
        {"slide left", {{0, "a"}, {1, "ba"}, {0, "c"}}, {{1, "ab"}, {0, "ac"}}},
        {"slide right", {{0, "a"}, {1, "bc"}, {0, "b"}}, {{0, "ab"}, {1, "cb"}}},
        {"empty pieces vanish", {{0, "a"}, {1, ""}, {0, "b"}}, {{0, "ab"}}},
    };
    for (const Case& c : cases) {
        QList<DiffChunk> diffs = c.in;
        cleanupMerge(diffs);
        EXPECT_EQ(diffs, c.out) << c.what;
    }
}

TEST(DiffSummary, Texts) {
    // A side without changes is still written, as 0, when the other side has some.
    EXPECT_EQ(diffSummaryText({{0, "abc"}, {1, "xy"}, {0, "d"}}),
              QStringLiteral("+2 karakter eklendi · −0 karakter çıkarıldı"));
    EXPECT_EQ(diffSummaryText({{-1, "abc"}, {1, "x"}}),
              QStringLiteral("+1 karakter eklendi · −3 karakter çıkarıldı"));
    EXPECT_EQ(diffSummaryText({{0, "abc"}}), QStringLiteral("Bu sürümde metinsel bir değişiklik yok."));
    EXPECT_EQ(diffSummaryText({}), QStringLiteral("Bu sürümde metinsel bir değişiklik yok."));
}

TEST(ShortenUnchanged, KeepsContextNextToChanges) {
    // Different letters show which part survives. A stretch is cut only above 360 characters and
    // keeps 140 next to each change; this one has a change only after it, so its last 140 remain.
    const QString head = QString(200, 'a') + QString(161, 'b');  // 361: cut
    // Of these 380 characters, 140 stay at each end and the 100 in the middle give way to the
    // marker.
    const QString middle = QString(140, 'c') + QString(100, 'd') + QString(140, 'e');
    const QString tail = QString(140, 'f') + QString(300, 'g');
    const QList<DiffChunk> shortened = shortenUnchanged(
        {{0, head}, {1, "X"}, {0, middle}, {-1, "Y"}, {0, tail}, {1, "Z"}, {0, QString(360, 'h')}});
    ASSERT_EQ(shortened.size(), 7);
    EXPECT_EQ(shortened[0].text, QStringLiteral("…") + QString(140, 'b'));
    EXPECT_EQ(shortened[2].text,
              QString(140, 'c') + QStringLiteral("\n\n[ … değişmeyen metin … ]\n\n") + QString(140, 'e'));
    EXPECT_EQ(shortened[4].text,
              QString(140, 'f') + QStringLiteral("\n\n[ … değişmeyen metin … ]\n\n") + QString(140, 'g'));
    EXPECT_EQ(shortened[6].text, QString(360, 'h'));  // 360 is not more than 360

    EXPECT_EQ(shortenUnchanged({{1, "X"}, {0, QString(400, 'k')}}).last().text,
              QString(140, 'k') + QStringLiteral("…"));
    // With no change on either side there is no context to keep, so only the ellipsis is left.
    EXPECT_EQ(shortenUnchanged({{0, QString(361, 'k')}}), (QList<DiffChunk>{{0, QStringLiteral("…")}}));
}

TEST(ComputeDiff, LargePairsGoToAWorker) {
    // 21,000 characters together go to the background, 20,000 do not.
    EXPECT_TRUE(diffInBackground(QString(12000, 'a'), QString(9000, 'b')));
    EXPECT_FALSE(diffInBackground(QString(10000, 'a'), QString(10000, 'b')));

    const QString before = words(2500, 3);
    const QString after = QString(before).replace(QStringLiteral("doz"), QStringLiteral("DOZ"));
    // Makes sure the pair is large enough for the call below to test the worker's path.
    ASSERT_TRUE(diffInBackground(before, after));
    // waitFor runs an event loop until the task ends, so the worker's answer can arrive.
    const auto chunks = QCoro::waitFor(computeDiff(before, after));
    expectConsistent(before, after, chunks);
    EXPECT_EQ(QCoro::waitFor(computeDiff("a", "ab")), (QList<DiffChunk>{{0, "a"}, {1, "b"}}));
}

/*
 * Finds where search tokens occur in a text and cuts the text into plain and highlighted spans.
 * Ranges are tested first, then the highlight format, then the spans that use it.
 */
#include "utils/search_text.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(SearchText, HighlightRangesMergeOverlapsAndTouches) {
    struct Case {
        QString text;
        QStringList tokens;
        QList<TextRange> ranges;
    };
    // Each range is a start and an exclusive end. In "abc" the matches 0-2 and 1-3 merge into 0-3.
    // In "aaa" the search goes on after the first match, so the overlapping one at 1 is not found
    // and the range ends at 2.
    const QList<Case> cases{
        {"abc", {"ab", "bc"}, {{0, 3}}},
        {"aaaa", {"aa"}, {{0, 4}}},
        {"aaa", {"aa"}, {{0, 2}}},
        {"İlaç", {"ilac"}, {}},
        {"İlaç", {"ilaç"}, {{0, 4}}},
        {"KIRMIZI kalem", {"kirmizi"}, {{0, 7}}},
        {"x kalp y kalp", {"KALP", ""}, {{2, 6}, {9, 13}}},
        {"", {"a"}, {}},
        {"abc", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(highlightRanges(c.text, c.tokens), c.ranges);
    }
}

TEST(SearchText, HighlightSpans) {
    QTextCharFormat base;
    base.setFontItalic(true);
    const QColor yellow(0xFF, 0xEB, 0x3B);
    const QTextCharFormat hl = highlightFormat(base, yellow);
    EXPECT_EQ(hl.background().color(), yellow);
    EXPECT_EQ(hl.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(hl.fontWeight(), 700);
    EXPECT_TRUE(hl.fontItalic());

    EXPECT_EQ(highlightSpans("hiç yok", {"zz"}, base, yellow),
              (QList<TextSpan>{{"hiç yok", base, nullptr, std::nullopt, {}}}));
    // Text between matches keeps the base format, so the spans joined together give back the whole
    // text.
    EXPECT_EQ(highlightSpans("Kalp ve kalp", {"kalp"}, base, yellow),
              (QList<TextSpan>{{"Kalp", hl, nullptr, std::nullopt, {}},
                               {" ve ", base, nullptr, std::nullopt, {}},
                               {"kalp", hl, nullptr, std::nullopt, {}}}));
}

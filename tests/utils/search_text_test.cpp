#include "utils/search_text.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(SearchText, HighlightRangesMergeOverlapsAndTouches) {
    struct Case {
        QString text;
        QStringList tokens;
        QList<TextRange> ranges;
    };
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
    const QTextCharFormat hl = highlightFormat(base);
    EXPECT_EQ(hl.background().color().rgba(), 0xFFFFEB3Bu);
    EXPECT_EQ(hl.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(hl.fontWeight(), 700);
    EXPECT_TRUE(hl.fontItalic());

    EXPECT_EQ(highlightSpans("hiç yok", {"zz"}, base),
              (QList<TextSpan>{{"hiç yok", base, nullptr, std::nullopt, {}}}));
    EXPECT_EQ(highlightSpans("Kalp ve kalp", {"kalp"}, base),
              (QList<TextSpan>{{"Kalp", hl, nullptr, std::nullopt, {}},
                               {" ve ", base, nullptr, std::nullopt, {}},
                               {"kalp", hl, nullptr, std::nullopt, {}}}));
}

#include "kb/home_grid_layout.h"

#include <gtest/gtest.h>

#include <QFont>
#include <cmath>
#include <limits>

using namespace davo;

TEST(HomeGridLayoutTest, ColumnsFollowTheWidthBetweenThreeAndFive) {
    struct Case {
        double width;
        double minTile;
        int columns;
    };
    const QList<Case> cases{{500, 190, 3}, {1200, 190, 5}, {800, 190, 4}, {0, 190, 3},    {569.9, 190, 3},
                            {760, 190, 4}, {699, 140, 4},  {700, 140, 5}, {5000, 140, 5}, {139, 140, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(homeGridColumnsFor(c.width, c.minTile), c.columns) << c.width << " / " << c.minTile;
}

TEST(HomeGridLayoutTest, TilesFillRowsFromTheLeftWithEqualWidths) {
    // 508 wide with the two insets of 4: 500 for three columns of (500 - 20) / 3 = 160.
    const QVector<QRectF> rects = homeGridTileRects(7, 508, 84, 190);
    ASSERT_EQ(rects.size(), 7);
    EXPECT_EQ(rects[0], QRectF(4, 0, 160, 84));
    EXPECT_EQ(rects[1], QRectF(174, 0, 160, 84));
    EXPECT_EQ(rects[2], QRectF(344, 0, 160, 84));
    EXPECT_EQ(rects[3], QRectF(4, 94, 160, 84));
    // Three rows of 3, 3 and 1; the last tile starts at the left.
    EXPECT_EQ(rects[6], QRectF(4, 188, 160, 84));
    EXPECT_DOUBLE_EQ(homeGridHeight(7, 508, 84, 190), 3 * 84 + 2 * 10);
    EXPECT_DOUBLE_EQ(homeGridHeight(0, 508, 84, 190), 0);
    EXPECT_TRUE(homeGridTileRects(0, 508, 84, 190).isEmpty());
}

TEST(HomeGridLayoutTest, TextScaleIsHeldBetweenOneAndOnePointSix) {
    EXPECT_DOUBLE_EQ(homeGridTextScale(2.0) * kMenuTileHeight, 84 * 1.6);
    EXPECT_DOUBLE_EQ(homeGridTextScale(0.85) * kMenuTileHeight, 84);
    EXPECT_DOUBLE_EQ(homeGridTextScale(1.25), 1.25);
    EXPECT_DOUBLE_EQ(homeGridTextScale(std::numeric_limits<double>::quiet_NaN()), 1.0);
}

TEST(HomeGridLayoutTest, ALongTitleShrinksInHalfStepsDownToTheSmallestSize) {
    const QFont base;
    // A short title keeps the largest size.
    EXPECT_DOUBLE_EQ(fitTitleSize("SSS", 12.5, 9.5, 160, 1.0, base), 12.5);
    // Any other title gets the largest size on the half-step grid that holds it in two lines,
    // or the smallest when none does.
    for (const QString& title :
         {QString("DİLEKÇE VE FORM ŞABLONLARI"), QString("KÜTÜPHANE VE KAYNAKLAR ARŞİVİ")})
        for (const double width : {90.0, 120.0, 160.0}) {
            const double size = fitTitleSize(title, 12.5, 9.5, width, 1.0, base);
            SCOPED_TRACE(title.toStdString() + " " + std::to_string(width));
            EXPECT_DOUBLE_EQ(std::fmod(12.5 - size, 0.5), 0.0);
            const int lines = titleLineCount(title, tileTitleFont(base, size), width - 1);
            if (lines > 2) {
                EXPECT_DOUBLE_EQ(size, 9.5);
            } else if (size < 12.5) {
                EXPECT_GT(titleLineCount(title, tileTitleFont(base, size + 0.5), width - 1), 2);
            }
        }
    // Nothing fits: the smallest size, and the loop ends.
    const QString endless = QString("UZUN BAŞLIK ").repeated(40);
    EXPECT_DOUBLE_EQ(fitTitleSize(endless, 12.5, 9.5, 120, 1.0, base), 9.5);
    // A larger text scale never picks a larger size.
    EXPECT_LE(fitTitleSize("DİLEKÇE VE FORM ŞABLONLARI", 12.5, 9.5, 120, 1.6, base),
              fitTitleSize("DİLEKÇE VE FORM ŞABLONLARI", 12.5, 9.5, 120, 1.0, base));
}

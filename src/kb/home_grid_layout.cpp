/*
 * Computes where the home tiles go and how large their titles may be. The column count comes from
 * the width left inside the insets; tile rectangles and total height both derive from it, so they
 * agree only when given the same sizes. Title fitting is separate: it lays the text out at falling
 * sizes until two lines hold it.
 */
#include "kb/home_grid_layout.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace davo {

int homeGridColumnsFor(double width, double minTileWidth) {
    // Written as a negation so that a NaN minimum also ends here instead of reaching the cast to
    // int.
    if (!(minTileWidth > 0) || !std::isfinite(width)) return 3;
    // With a minimum of 190, a width of 800 gives 4 columns; 300 gives 1, raised to 3, so tiles
    // can be narrower than the minimum.
    return std::clamp(static_cast<int>(std::floor(width / minTileWidth)), 3, 5);
}

double homeGridTextScale(double textScale) {
    if (!std::isfinite(textScale)) return 1.0;
    return std::clamp(textScale, 1.0, 1.6);
}

QVector<QRectF> homeGridTileRects(int count, double width, double tileHeight, double minTileWidth) {
    QVector<QRectF> rects;
    if (count <= 0) return rects;
    const double inner = std::max(0.0, width - 2 * kHomeGridInset);
    const int columns = homeGridColumnsFor(inner, minTileWidth);
    // An inner width of 800 with 4 columns leaves 770 after three gaps, so each tile is 192.5
    // wide.
    const double tileWidth = std::max(0.0, (inner - (columns - 1) * kHomeGridGap) / columns);
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        rects << QRectF(kHomeGridInset + column * (tileWidth + kHomeGridGap),
                        row * (tileHeight + kHomeGridGap), tileWidth, tileHeight);
    }
    return rects;
}

double homeGridHeight(int count, double width, double tileHeight, double minTileWidth) {
    if (count <= 0) return 0;
    const int columns = homeGridColumnsFor(std::max(0.0, width - 2 * kHomeGridInset), minTileWidth);
    // Rounds up: 9 tiles in 4 columns make 12 / 4 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    return rows * tileHeight + (rows - 1) * kHomeGridGap;
}

QFont tileTitleFont(const QFont& base, double pixelSize) {
    QFont f = base;
    // Logical pixels to points at the 96 dpi that logical pixels are measured in.
    f.setPointSizeF(pixelSize * 0.75);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return f;
}

int titleLineCount(const QString& title, const QFont& font, double width) {
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Three lines are enough to know that two do not hold the title.
    while (lines < 3) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

double fitTitleSize(const QString& title, double largest, double smallest, double width, double textScale,
                    const QFont& base) {
    // Bounded: at most (largest - smallest) / 0.5 + 1 layouts.
    for (double size = largest; size >= smallest - 1e-9; size -= 0.5)
        if (titleLineCount(title, tileTitleFont(base, size * textScale), width - 1) <= 2) return size;
    // Also reached without any layout when largest is below smallest.
    return smallest;
}

}  // namespace davo

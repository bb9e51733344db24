#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

namespace davo {

// How the home screen lays out its tiles: three to five equal columns 10 apart, rows 10 apart,
// an inset of 4 on both sides, tiles as high as given.
inline constexpr double kHomeGridGap = 10;
inline constexpr double kHomeGridInset = 4;
inline constexpr double kMenuTileHeight = 84;
inline constexpr double kMenuTileMinWidth = 190;
inline constexpr double kToolTileHeight = 58;
inline constexpr double kToolTileMinWidth = 140;

// floor(width / smallest tile width), raised to 3 and lowered to 5.
int homeGridColumnsFor(double width, double minTileWidth);

// The text scale the tiles grow with: the user's scale held to 1.0 .. 1.6.
double homeGridTextScale(double textScale);

// The places of `count` tiles in a grid `width` wide (the insets included), row by row from the
// top left; the last row may be shorter and starts at the left.
QVector<QRectF> homeGridTileRects(int count, double width, double tileHeight, double minTileWidth);
// The grid's whole height for `count` tiles.
double homeGridHeight(int count, double width, double tileHeight, double minTileWidth);

// The font of a tile title at a size in logical pixels: bold, letter spacing 0.1.
QFont tileTitleFont(const QFont& base, double pixelSize);
// The largest size from `largest` down to `smallest` in steps of 0.5 at which the title, laid out
// in `width` - 1, takes at most two lines; `smallest` when none does. Sizes are logical pixels,
// multiplied by the text scale for the layout.
double fitTitleSize(const QString& title, double largest, double smallest, double width, double textScale,
                    const QFont& base = QFont());
// How many lines the title takes at that font in that width.
int titleLineCount(const QString& title, const QFont& font, double width);

}  // namespace davo

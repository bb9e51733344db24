#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;

namespace davo {

class TapCard;

// The rounded, tinted tiles of the market screens: the whole tile is one button.
// A new tile keyed `key`, its row layout handed back through `row`.
TapCard* newMarketTile(QWidget* parent, const QString& key, const QString& accessibleName, QHBoxLayout** row);
// Ends the tile's row with a chevron; every label on it passes taps to the tile.
void finishMarketTile(TapCard* tile, QHBoxLayout* row);

}  // namespace davo

/*
 * Builds the market tiles in two steps with the caller's work in between. newMarketTile makes the
 * card and hands back its empty row, the caller fills that row, and finishMarketTile closes it.
 * Colours are read once while building, so a caller that wants to follow a theme change has to
 * build the tile again.
 */
#include "pharmacy/ui/market_tiles.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/tap_card.h"

namespace davo {

TapCard* newMarketTile(QWidget* parent, const QString& key, const QString& accessibleName,
                       QHBoxLayout** row) {
    const ColorScheme& s = currentTheme().scheme;
    auto* tile = new TapCard(parent);
    tile->setObjectName(key);
    tile->setAccessibleName(accessibleName);
    tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; } "
                                       "QPushButton:hover { background: %2; }")
                            .arg(s.surfaceContainerLow.name(), s.surfaceContainerHigh.name()));
    *row = new QHBoxLayout(tile);
    (*row)->setContentsMargins(16, 12, 10, 12);
    (*row)->setSpacing(14);
    return tile;
}

void finishMarketTile(TapCard* tile, QHBoxLayout* row) {
    auto* chevron = new QLabel(tile);
    chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                             currentTheme().scheme.onSurfaceVariant, 24,
                                             chevron->devicePixelRatioF()));
    row->addWidget(chevron);
    // The search covers nested children but only those that exist now, so this must run after the
    // caller's last widget; one added later would still receive the mouse events itself.
    for (QWidget* child : tile->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace davo

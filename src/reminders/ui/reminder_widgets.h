#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace davo {

class AppBar;
class TapCard;

// A small red count, as on the bell and the feature cards.
QLabel* countBadge(QWidget* parent, int count, const QString& key);

// A bell at the end of `bar` with a count badge (hidden until set) over its upper right corner.
struct BellWithBadge {
    QToolButton* bell;
    QLabel* badge;
};
BellWithBadge addBellWithBadge(AppBar* bar, const QString& bellKey, const QString& badgeKey);
// Shows `sum` on the badge from 1 and paints the bell in the theme's colour.
void showBellCount(const BellWithBadge& bell, int sum);

// The card of a module on a hub: its tinted icon, the title in bold, the muted description and,
// at the end, the module's count in a red badge (key + "-sayi") from 1, else a chevron (key +
// "-ok").
TapCard* countedModuleCard(const QString& key, const QString& title, const QString& description,
                           const QString& icon, const QColor& color, int count);

}  // namespace davo

#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace davo {

// A round badge: the icon in `color` on the same colour at 18 % opacity.
QLabel* tintedIconBadge(QWidget* parent, const QString& icon, const QColor& color, int diameter = 40);
// A small red count, as on the bell and the feature cards.
QLabel* countBadge(QWidget* parent, int count, const QString& key);
// Pushes `screen` above `from` and runs `then` once it has been closed, while `from` exists.
void pushThenReload(QWidget* from, QWidget* screen, std::function<void()> then);

}  // namespace davo

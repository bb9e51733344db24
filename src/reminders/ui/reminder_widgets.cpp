#include "reminders/ui/reminder_widgets.h"

#include <QLabel>

#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"

namespace davo {

QLabel* tintedIconBadge(QWidget* parent, const QString& icon, const QColor& color, int diameter) {
    auto* badge = new QLabel(parent);
    badge->setFixedSize(diameter, diameter);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = color;
    tint.setAlphaF(0.18);
    badge->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: %5px;")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(tint.alphaF(), 0, 'f', 2)
                             .arg(diameter / 2));
    badge->setPixmap(MaterialIcons::pixmap(icon, color, diameter / 2 + 2, badge->devicePixelRatioF()));
    return badge;
}

QLabel* countBadge(QWidget* parent, int count, const QString& key) {
    auto* badge = new QLabel(QString::number(count), parent);
    badge->setObjectName(key);
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(22);
    badge->setStyleSheet(
        QStringLiteral("background: #E53935; color: white; font-weight: bold;"
                       "border-radius: 10px; padding: 1px 6px;"));
    return badge;
}

void pushThenReload(QWidget* from, QWidget* screen, std::function<void()> then) {
    Navigator* nav = Navigator::of(from);
    if (!nav) {
        delete screen;
        return;
    }
    whenClosed(nav->push(screen), from, std::move(then));
}

}  // namespace davo

/*
 * Builds the small widgets that show reminder counts: a badge, a bell carrying that badge, and a
 * module card ending in either a badge or a chevron. The bell is made in two steps, with
 * addBellWithBadge() placing it and showBellCount() giving it its icon and number, so the second
 * has to follow the first.
 */
#include "reminders/ui/reminder_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

QLabel* countBadge(QWidget* parent, int count, const QString& key) {
    QLabel* badge =
        kit::pill(QString::number(count),
                  {QColor(Qt::white), currentTheme().alertColor, {}, 10, 1, 6, FontStyle(1.0, QFont::Bold)},
                  parent, key);
    badge->setAlignment(Qt::AlignCenter);
    // Keeps a single digit from making the badge narrower than 22 pixels.
    badge->setMinimumWidth(22);
    return badge;
}

BellWithBadge addBellWithBadge(AppBar* bar, const QString& bellKey, const QString& badgeKey) {
    auto* box = new QWidget(bar);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* bell = new QToolButton(box);
    bell->setObjectName(bellKey);
    bell->setToolTip(QString(tool_keys::kReminders));
    bell->setAutoRaise(true);
    bell->setIconSize(QSize(24, 24));
    QLabel* badge = countBadge(box, 0, badgeKey);
    // The badge lies in the same grid cell as the bell and covers its corner; without this a click
    // there would not reach the button.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(bell, 0, 0);
    grid->addWidget(badge, 0, 0, Qt::AlignTop | Qt::AlignRight);
    bar->addAction(box);
    return {bell, badge};
}

void showBellCount(const BellWithBadge& bell, int sum) {
    // The icon is drawn in the colour of the current theme, so a theme change needs another call.
    bell.bell->setIcon(MaterialIcons::icon(QStringLiteral("notifications"), currentTheme().scheme.onSurface));
    bell.badge->setText(QString::number(sum));
    bell.badge->setVisible(sum > 0);
}

TapCard* countedModuleCard(const QString& key, const QString& title, const QString& description,
                           const QString& icon, const QColor& color, int count) {
    // Made without a parent; the layout the caller adds it to takes it over.
    auto* card = new TapCard();
    card->setObjectName(key);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(kit::iconLabel(card, icon, color, 24, 20, 0.18));
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    text->addWidget(home_card::boldText(card, title));
    auto* subtitle = bodyText(description, card);
    setRole(subtitle, "muted");
    text->addWidget(subtitle);
    row->addLayout(text, 1);
    // A count of 0 or less gives the chevron, so the card never shows a badge with 0.
    if (count >= 1) {
        row->addWidget(countBadge(card, count, key + QStringLiteral("-sayi")));
    } else {
        auto* chevron =
            kit::iconLabel(card, QStringLiteral("chevron_right"), currentTheme().scheme.onSurfaceVariant);
        chevron->setObjectName(key + QStringLiteral("-ok"));
        row->addWidget(chevron);
    }
    return card;
}

}  // namespace davo

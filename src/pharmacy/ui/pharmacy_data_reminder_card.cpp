/*
 * Shows a notice when the pharmacy data has gone stale, with one button to snooze it and one to
 * load new data. The constructor subscribes to data and theme changes, and both lead to rebuild(),
 * which throws the old content away, asks PharmacyDataReminder again and draws the card from the
 * answer. The widget keeps no staleness state between rebuilds, so what it shows is as current as
 * the last rebuild.
 */
#include "pharmacy/ui/pharmacy_data_reminder_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"

namespace davo {

PharmacyDataReminderCard::PharmacyDataReminderCard(QWidget* parent, std::function<void()> onOpenImport)
    : QWidget(parent), onOpenImport_(std::move(onOpenImport)), layout_(new QVBoxLayout(this)) {
    setObjectName("pharmacy-data-reminder-card");
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&PharmacyDataRepository::changes(), &PharmacyDataChanges::changed, this,
            &PharmacyDataReminderCard::rebuild);
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
}

void PharmacyDataReminderCard::rebuild() {
    // Cleared before the check, so a notice that no longer applies is gone even when the function
    // returns early below.
    clearLayout(layout_);
    std::optional<PharmacyDataStale> stale;
    try {
        stale = PharmacyDataReminder::current();
    } catch (...) {
        stale.reset();  // an unreadable store shows no notice; its own screens report it
    }
    setVisible(stale.has_value());
    if (!stale) return;
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card = home_card::tintedCard(this, QStringLiteral("pharmacy-data-reminder"), s.tertiaryContainer);
    auto* col = new QVBoxLayout();
    // The cast relies on tintedCard giving its frame a box layout; stretch 1 lets the column take
    // the room left over in the card.
    static_cast<QBoxLayout*>(card->layout())->addLayout(col, 1);
    auto* head = new QHBoxLayout();
    head->addWidget(kit::iconLabel(card, QStringLiteral("update"), s.onTertiaryContainer), 0, Qt::AlignTop);
    QLabel* message = home_card::boldText(card, stale->message(), s.onTertiaryContainer);
    message->setWordWrap(true);
    message->setObjectName("pharmacy-data-reminder-text");
    head->addWidget(message, 1);
    col->addLayout(head);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* snooze = new QPushButton(QStringLiteral("Bu ay hatırlatma"), card);
    snooze->setObjectName("pharmacy-data-reminder-snooze");
    setRole(snooze, "textButton");
    auto* load = new QPushButton(QStringLiteral("Veri yükle"), card);
    load->setObjectName("pharmacy-data-reminder-load");
    setRole(load, "filled");
    buttons->addWidget(snooze);
    buttons->addWidget(load);
    col->addLayout(buttons);
    // The handler only writes and does not redraw: whether the notice still applies is judged
    // again at the next rebuild.
    connect(snooze, &QPushButton::clicked, this, [this] {
        guardedWrite(
            this, [] { PharmacyDataReminder::snoozeThisMonth(); }, QStringLiteral("Erteleme kaydedilemedi"));
    });
    connect(load, &QPushButton::clicked, this, &PharmacyDataReminderCard::openImport);
    layout_->addWidget(card);
}

void PharmacyDataReminderCard::openImport() {
    // A callback given by the owner replaces the navigation entirely. With neither a callback nor
    // a navigator around this widget the click does nothing.
    if (onOpenImport_) return onOpenImport_();
    if (Navigator* nav = Navigator::of(this)) nav->push(new PharmacyDataImportScreen);
}

}  // namespace davo

/*
 * Lets the user tick how many days ahead of a payment the reminders come and stores the choice on
 * every tick. The constructor copies the stored days into a set and ticks the boxes from it; after
 * that each change of a box goes through toggle(), which updates the set and writes all of it.
 */
#include "reminders/ui/payment_reminder_settings_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "ui/kit/app_theme.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"

namespace davo {

PaymentReminderSettingsScreen::PaymentReminderSettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("odeme-hatirlatma-ayarlari");
    for (int d : repository_.reminderDays()) selected_.insert(d);
    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Ödeme Hatırlatma Ayarları"), 720);
    auto* note =
        bodyText(QStringLiteral("Kredi kartı son ödeme tarihine ve banka kredisi taksitlerine kaç gün "
                                "kala hatırlatılmasını istediğinizi seçin. (0 = ödeme günü)"));
    setRole(note, "muted");
    col->addWidget(note);
    for (int days : {7, 5, 3, 2, 1, 0}) {
        auto* box =
            new QCheckBox(days == 0 ? QStringLiteral("Ödeme günü") : QStringLiteral("%1 gün kala").arg(days));
        box->setObjectName(QStringLiteral("gun-%1").arg(days));
        // Ticked before the signal is connected, so showing the stored days does not write them
        // back.
        box->setChecked(selected_.contains(days));
        box->setMinimumHeight(36);
        connect(box, &QCheckBox::toggled, this, [this, days](bool on) { toggle(days, on); });
        col->addWidget(box);
    }
    col->addStretch(1);
}

void PaymentReminderSettingsScreen::toggle(int days, bool on) {
    if (on)
        selected_.insert(days);
    else
        selected_.remove(days);
    // A set has no order, so the days are written largest first: 1, 7 and 3 become 7, 3, 1.
    QList<int> sorted(selected_.begin(), selected_.end());
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    guardedWrite(this, [this, sorted] { repository_.setReminderDays(sorted); });
}

}  // namespace davo

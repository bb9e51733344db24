#pragma once

#include <QSet>
#include <QWidget>

#include "reminders/payment_settings_repository.h"

namespace davo {

// "Ödeme Hatırlatma Ayarları": how many days before a card's or loan's due date the reminders
// begin. Every tick is stored at once; there is no save button.
class PaymentReminderSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PaymentReminderSettingsScreen(QWidget* parent = nullptr);

    void toggle(int days, bool on);
    const QSet<int>& selected() const { return selected_; }

private:
    PaymentSettingsRepository repository_;
    QSet<int> selected_;
};

}  // namespace davo

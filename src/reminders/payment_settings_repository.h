#pragma once

#include <QList>

namespace davo {

// How many days before a card's due day and a loan installment's due date the reminders begin:
// "payment_reminder_days" in "be_settings", a list of day counts stored largest first.
class PaymentSettingsRepository {
public:
    static inline const QList<int> kDefaultDays{3, 2, 1, 0};

    // The stored whole numbers, largest first (duplicates kept; texts and other values dropped);
    // the default when nothing usable is stored or the settings box is not open. Never empty.
    QList<int> reminderDays() const;
    // Stores the list as given; skipped without the settings box, a failed write is thrown.
    void setReminderDays(const QList<int>& days) const;
};

}  // namespace davo

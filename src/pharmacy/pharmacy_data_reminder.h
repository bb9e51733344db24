#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// The imported pharmacy data is older than the user's limit.
struct PharmacyDataStale {
    QDateTime importedAt;
    int days = 0;       // whole calendar days from the import to now
    int limitDays = 0;  // the limit in force

    // "Eczane verisi 36 gün önce yüklendi — yeni Botanik yedeğiyle güncelleyin."
    QString message() const;
};

// Whether to remind the pharmacist to import fresh data; shown by the home panel, the analysis
// screen and the reminder list. Evaluated anew on every call; the snooze is the only state.
class PharmacyDataReminder {
public:
    // Id of the reminder list's entry.
    static const QString kReminderId;

    // None when the box is closed, the personal modules are off for this user, the limit is 0,
    // nothing was imported, the import is not older than the limit, or a snooze is in force.
    static std::optional<PharmacyDataStale> current(const std::optional<QDateTime>& now = std::nullopt);
    // Quiet until 00:00 on the first day of next month; throws when the write fails.
    static void snoozeThisMonth();
};

}  // namespace davo

/*
 * Registers a reminder source that adds one entry when PharmacyDataReminder reports stale data,
 * and nothing otherwise.
 */
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/pharmacy_registration.h"
#include "reminders/reminder_sources.h"

namespace davo {

namespace {

// Pharmacy data older than the user's limit.
void addPharmacyData(ReminderCollector& c) {
    const QDateTime& now = c.now();
    // The time passed on is the import time plus the limit in seconds: 7 days give 604800.
    if (const std::optional<PharmacyDataStale> stale = PharmacyDataReminder::current(now))
        c.add(PharmacyDataReminder::kReminderId, QStringLiteral("Eczane verisi eskidi"), stale->message(),
              stale->importedAt.addSecs(qint64(stale->limitDays) * 24 * 3600), ReminderUrgency::soon);
}

}  // namespace

void registerPharmacyReminderSources() {
    ReminderSources::add(PharmacyDataReminder::kReminderId, &addPharmacyData);
}

}  // namespace davo

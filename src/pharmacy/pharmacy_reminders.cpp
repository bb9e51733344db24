#include "catalogue/tool_keys.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/pharmacy_registration.h"
#include "reminders/reminder_sources.h"

namespace davo {

namespace {

const ReminderModule kPharmacyData{tool_keys::kPharmacyAnalysis, "update", 0xFF00897B};

// Pharmacy data older than the user's limit.
void addPharmacyData(ReminderCollector& c) {
    const QDateTime& now = c.now();
    if (const std::optional<PharmacyDataStale> stale = PharmacyDataReminder::current(now))
        c.add(kPharmacyData, PharmacyDataReminder::kReminderId, QStringLiteral("Eczane verisi eskidi"),
              stale->message(), stale->importedAt.addSecs(qint64(stale->limitDays) * 24 * 3600),
              ReminderUrgency::soon);
}

}  // namespace

void registerPharmacyReminderSources() {
    ReminderSources::add(QStringLiteral("eczane_verisi"), reminder_rank::kPharmacyData, &addPharmacyData);
}

}  // namespace davo

/*
 * Decides whether the user should be reminded to import newer pharmacy data, and words that
 * reminder. It goes through its conditions in turn and stops at the first that rules a reminder
 * out; the age is measured from the newest import.
 */
#include "pharmacy/pharmacy_data_reminder.h"

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "core/box_store.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

const QString PharmacyDataReminder::kReminderId = QStringLiteral("eczane_veri");

QString PharmacyDataStale::message() const {
    return QStringLiteral("Eczane verisi %1 gün önce yüklendi — yeni Botanik yedeğiyle güncelleyin.")
        .arg(days);
}

std::optional<PharmacyDataStale> PharmacyDataReminder::current(const std::optional<QDateTime>& now) {
    // Comes first because the repository reads from this box, which must be open by then.
    if (!BoxStore::isBoxOpen(PharmacyDataRepository::kBox)) return std::nullopt;
    if (!UserAccess::instance().isEnabledFor(AppFeature::personal,
                                             AuthController::instance().isDeviceOwner()))
        return std::nullopt;
    const PharmacyDataRepository repo;
    const int limit = repo.settings().dataReminderDays;
    if (limit <= 0) return std::nullopt;
    const std::optional<QDateTime> imported = repo.lastImportedAt();
    if (!imported) return std::nullopt;
    const QDateTime at = now.value_or(Clock::now());
    const qint64 days = daysBetween(*imported, at);
    // The limit itself still passes: with a limit of 35, day 35 is quiet and day 36 reminds.
    if (days <= limit) return std::nullopt;
    const std::optional<QDateTime> snoozed = repo.reminderSnoozedUntil();
    // At the very moment the snooze ends, the reminder is back.
    if (snoozed && at < *snoozed) return std::nullopt;
    return PharmacyDataStale{*imported, int(days), limit};
}

void PharmacyDataReminder::snoozeThisMonth() {
    const QDate today = Clock::today();
    // Starting from day 1 keeps the step independent of month lengths, and December rolls into
    // January of the next year.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(1);
    PharmacyDataRepository().snoozeReminderUntil(first.startOfDay());
}

}  // namespace davo

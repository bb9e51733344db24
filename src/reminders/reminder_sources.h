#pragma once

#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>
#include <functional>

#include "reminders/reminder_entry.h"

// The registers that raise reminders live in areas above this one; each registers a source here
// at start-up and the reminder engine reads them all, so the engine includes none of them.

namespace davo {

// What every entry of one module shares.
struct ReminderModule {
    const char* title;
    const char* icon;
    QRgb color;
};

// Overdue before the day, today on it, soon after.
ReminderUrgency reminderUrgencyByDays(qint64 days);

// Builds the entries of one collect() call, all measured from the same `now`.
class ReminderCollector {
public:
    explicit ReminderCollector(const QDateTime& now) : now_(now) {}

    // Calendar days from now to the date.
    qint64 daysTo(const QDateTime& date) const;
    // Whole hours to the moment, truncated toward zero.
    qint64 hoursTo(const QDateTime& moment) const { return now_.secsTo(moment) / 3600; }

    void add(const ReminderModule& module, const QString& id, const QString& subtitle, const QString& message,
             const QDateTime& date, ReminderUrgency urgency);

    QList<ReminderEntry>& entries() { return entries_; }
    const QDateTime& now() const { return now_; }

private:
    QDateTime now_;
    QList<ReminderEntry> entries_;
};

// Adds one register's entries; reads the register anew and throws the store's error when its box
// is not open.
using ReminderSource = std::function<void(ReminderCollector&)>;

// Where each module's entries stand before the engine's stable sort: entries of the same urgency
// and moment keep this order.
namespace reminder_rank {
inline constexpr int kCheques = 10;
inline constexpr int kInsurance = 20;
inline constexpr int kScales = 30;
inline constexpr int kExtinguishers = 40;
inline constexpr int kLeases = 50;
inline constexpr int kLeave = 60;
inline constexpr int kVehicles = 70;
inline constexpr int kDoctor = 80;
inline constexpr int kCardsAndLoans = 90;
inline constexpr int kBirthdays = 110;
inline constexpr int kAppointments = 120;
inline constexpr int kSpecialDays = 130;
inline constexpr int kDocuments = 140;
inline constexpr int kTax = 150;
inline constexpr int kPharmacyData = 160;
}  // namespace reminder_rank

// The sources the reminder engine reads, filled by the areas' registrations.
class ReminderSources {
public:
    // Registers the source under `key`, replacing one already there, so registering twice is
    // harmless.
    static void add(const QString& key, int rank, ReminderSource source);
    // The registered sources by rank.
    static QList<ReminderSource> inOrder();
};

}  // namespace davo

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "catalogue/arac_tanimi.h"
#include "reminders/reminder_entry.h"

// The registers that raise reminders live in areas above this one; each registers a source here
// at start-up and the reminder engine reads them all, so the engine includes none of them. What a
// register's reminders look like and where they stand (title, icon, colour, rank) is a row of its
// area's catalogue file, found by the source's prefix (ReminderModules).

namespace davo {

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

    // An entry of the module being read (setModule).
    void add(const QString& id, const QString& subtitle, const QString& message, const QDateTime& date,
             ReminderUrgency urgency);
    void setModule(const ReminderModule& module) { module_ = module; }

    QList<ReminderEntry>& entries() { return entries_; }
    const QDateTime& now() const { return now_; }

private:
    QDateTime now_;
    ReminderModule module_;
    QList<ReminderEntry> entries_;
};

// Adds one register's entries; reads the register anew and throws the store's error when its box
// is not open.
using ReminderSource = std::function<void(ReminderCollector&)>;

// The sources the reminder engine reads, filled by the areas' registrations.
class ReminderSources {
public:
    struct Source {
        QString prefix;
        ReminderSource read;
    };
    // Registers the source of the reminders whose ids start with `prefix`, replacing one already
    // there, so registering twice is harmless.
    static void add(const QString& prefix, ReminderSource source);
    // The registered sources in the rank of their modules; sources without one come last.
    static QList<Source> inOrder();
    // Each source without its catalogue row and each row's reminder part without its source, by
    // prefix. The tests' start stops on any.
    static QStringList unmatched();
};

}  // namespace davo

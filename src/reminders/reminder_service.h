#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <optional>

#include "catalogue/arac_tanimi.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/reminder_entry.h"

namespace davo {

// Turns the dated records of every register into one list of reminders, overdue ones first.
// Reads the registered sources (reminders/reminder_sources.h) on every call and keeps nothing
// between calls; a source box that is not open makes the call fail with the record store's error.
class ReminderService {
public:
    // Every current reminder, hidden ones included, by urgency and then date. `now` defaults to
    // the clock.
    QList<ReminderEntry> collect(std::optional<QDateTime> now = std::nullopt) const;
    // The entries of collect() not hidden from the home panel, in the same order.
    QList<ReminderEntry> collectForDashboard() const;
    // How many entries collect() gives, hidden ones included.
    int activeCount() const;

private:
    DashboardVisibilityRepository dashboardVisibility_;
};

// How many of `entries` each tile counts (those whose id starts with one of its prefixes), by the
// tile's title.
QMap<QString, int> reminderCountsByTile(const QList<HubTile>& tiles, const QList<ReminderEntry>& entries);

}  // namespace davo

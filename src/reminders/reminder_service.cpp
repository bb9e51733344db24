/*
 * Builds the reminder list by letting each registered source fill one shared collector, then
 * marking hidden entries and sorting. The dashboard list and the active count each run that whole
 * collection again. The tile counts work on a list the caller already holds.
 */
#include "reminders/reminder_service.h"

#include <algorithm>

#include "reminders/reminder_sources.h"
#include "utils/clock.h"

namespace davo {

namespace {

// Relies on the declaration order of ReminderUrgency; reordering the enum reorders the lists.
int urgencyRank(ReminderUrgency u) {
    return int(u);
}

}  // namespace

QString reminderUrgencyName(ReminderUrgency urgency) {
    switch (urgency) {
        case ReminderUrgency::overdue:
            return QStringLiteral("overdue");
        case ReminderUrgency::today:
            return QStringLiteral("today");
        case ReminderUrgency::soon:
            break;
    }
    return QStringLiteral("soon");
}

QList<ReminderEntry> ReminderService::collect(std::optional<QDateTime> nowArg) const {
    ReminderCollector c(nowArg.value_or(Clock::now()));
    for (const ReminderSources::Source& source : ReminderSources::inOrder()) {
        // Must precede read(), because add() copies the current module's title, icon and colour
        // into the entry. A prefix without a catalogue row gets a default module, and its entries
        // are still kept.
        c.setModule(ReminderModules::byPrefix(source.prefix).value_or(ReminderModule{}));
        source.read(c);
    }

    QList<ReminderEntry>& entries = c.entries();
    for (ReminderEntry& e : entries) e.showOnDashboard = !dashboardVisibility_.isHidden(e.id);
    // Stable, so entries with equal urgency and moment keep their source order. Overdue entries
    // run oldest first: 20 June comes before 24 June.
    std::stable_sort(entries.begin(), entries.end(), [](const ReminderEntry& a, const ReminderEntry& b) {
        if (a.urgency != b.urgency) return urgencyRank(a.urgency) < urgencyRank(b.urgency);
        return a.date < b.date;
    });
    return entries;
}

QList<ReminderEntry> ReminderService::collectForDashboard() const {
    QList<ReminderEntry> shown;
    for (const ReminderEntry& e : collect())
        if (e.showOnDashboard) shown.append(e);
    return shown;
}

int ReminderService::activeCount() const {
    return int(collect().size());
}

QMap<QString, int> reminderCountsByTile(const QList<HubTile>& tiles, const QList<ReminderEntry>& entries) {
    QMap<QString, int> counts;
    for (const HubTile& tile : tiles) {
        const QStringList prefixes = tile.countedPrefixes();
        counts.insert(tile.title,
                      int(std::count_if(entries.begin(), entries.end(), [&](const ReminderEntry& e) {
                          // An entry counts once per tile even when several prefixes match; a tile
                          // without matches still gets 0.
                          return std::any_of(prefixes.begin(), prefixes.end(),
                                             [&](const QString& p) { return e.id.startsWith(p); });
                      })));
    }
    return counts;
}

}  // namespace davo

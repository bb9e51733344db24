/*
 * Holds the process-wide register of reminder sources and the collector they write to. Sources are
 * added under a prefix and handed out in the order of the module catalogue, which is looked up by
 * that same prefix. A source reports through the collector, which stamps its entries with the
 * module set beforehand.
 */
#include "reminders/reminder_sources.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>

#include "utils/tr_date.h"

namespace davo {

namespace {

struct Registry {
    QMutex mutex;
    QList<ReminderSources::Source> sources;
};

// Created on first use, so a static initialiser in another source file can already register.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Yesterday (-1) is overdue, 0 is today, and 1 or 30 are both soon: no upper limit applies here.
ReminderUrgency reminderUrgencyByDays(qint64 days) {
    if (days < 0) return ReminderUrgency::overdue;
    return days == 0 ? ReminderUrgency::today : ReminderUrgency::soon;
}

qint64 ReminderCollector::daysTo(const QDateTime& date) const {
    return daysBetween(now_, date);
}

void ReminderCollector::add(const QString& id, const QString& subtitle, const QString& message,
                            const QDateTime& date, ReminderUrgency urgency) {
    ReminderEntry e;
    e.id = id;
    e.title = module_.title;
    e.icon = module_.icon;
    e.color = module_.color;
    e.subtitle = subtitle;
    e.message = message;
    e.date = date;
    e.urgency = urgency;
    entries_.append(std::move(e));
}

void ReminderSources::add(const QString& prefix, ReminderSource source) {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    // A second source under the same prefix replaces the first, so a module is not read twice.
    r.sources.removeIf([&](const Source& s) { return s.prefix == prefix; });
    r.sources.append({prefix, std::move(source)});
}

QList<ReminderSources::Source> ReminderSources::inOrder() {
    QList<Source> sources;
    {
        Registry& r = registry();
        const QMutexLocker lock(&r.mutex);
        // Copied under the lock and sorted outside it; callers then run the sources without
        // holding the mutex.
        sources = r.sources;
    }
    QHash<QString, int> rank;
    const QList<ReminderModule> modules = ReminderModules::all();
    for (qsizetype i = 0; i < modules.size(); ++i) rank.insert(modules[i].prefix, int(i));
    // With 12 modules the known ranks are 0 to 11 and an unknown prefix gets 12, so it sorts last,
    // in registration order.
    const int last = int(modules.size());
    std::stable_sort(sources.begin(), sources.end(), [&](const Source& a, const Source& b) {
        return rank.value(a.prefix, last) < rank.value(b.prefix, last);
    });
    return sources;
}

QStringList ReminderSources::unmatched() {
    QStringList out;
    QSet<QString> withSource;
    // Checks both directions: sources without a catalogue row first, then catalogue rows without a
    // source. An empty result means the two agree.
    for (const Source& s : inOrder()) {
        withSource.insert(s.prefix);
        if (!ReminderModules::byPrefix(s.prefix)) out << s.prefix + QStringLiteral(" (katalog satırı yok)");
    }
    for (const ReminderModule& m : ReminderModules::all())
        if (!withSource.contains(m.prefix)) out << m.prefix + QStringLiteral(" (hatırlatma kaynağı yok)");
    return out;
}

}  // namespace davo

#include "reminders/reminder_sources.h"

#include <QMutex>
#include <algorithm>

#include "utils/tr_date.h"

namespace davo {

namespace {

struct Registered {
    QString key;
    int rank = 0;
    ReminderSource source;
};

struct Registry {
    QMutex mutex;
    QList<Registered> sources;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

ReminderUrgency reminderUrgencyByDays(qint64 days) {
    if (days < 0) return ReminderUrgency::overdue;
    return days == 0 ? ReminderUrgency::today : ReminderUrgency::soon;
}

qint64 ReminderCollector::daysTo(const QDateTime& date) const {
    return daysBetween(now_, date);
}

void ReminderCollector::add(const ReminderModule& module, const QString& id, const QString& subtitle,
                            const QString& message, const QDateTime& date, ReminderUrgency urgency) {
    ReminderEntry e;
    e.id = id;
    e.title = QString::fromUtf8(module.title);
    e.icon = QString::fromLatin1(module.icon);
    e.color = QColor::fromRgba(module.color);
    e.subtitle = subtitle;
    e.message = message;
    e.date = date;
    e.urgency = urgency;
    entries_.append(std::move(e));
}

void ReminderSources::add(const QString& key, int rank, ReminderSource source) {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.sources.removeIf([&](const Registered& s) { return s.key == key; });
    r.sources.append({key, rank, std::move(source)});
    std::stable_sort(r.sources.begin(), r.sources.end(),
                     [](const Registered& a, const Registered& b) { return a.rank < b.rank; });
}

QList<ReminderSource> ReminderSources::inOrder() {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    QList<ReminderSource> out;
    out.reserve(r.sources.size());
    for (const Registered& s : r.sources) out.append(s.source);
    return out;
}

}  // namespace davo

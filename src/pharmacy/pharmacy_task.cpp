/*
 * Converts checklist tasks between their struct form and a stored map, decides on which calendar
 * days a task falls, and puts a day's tasks in order. Two constant tables link the repeat and time
 * values to the name kept in storage and the Turkish label shown on screen, and the name, label
 * and parse functions all go through them. Reading is strict about identity and dates but lenient
 * about names, which fall back to a default. tasksForDay ties the rest together: it filters with
 * taskDueOn and then sorts the result.
 */
#include "pharmacy/pharmacy_task.h"

#include <algorithm>

#include "core/record_fields.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

struct RepeatRow {
    TaskRepeat value;
    const char* name;
    const char* label;
};
struct TimeRow {
    TaskTime value;
    const char* name;
    const char* label;
};

// The row order is the order allTaskRepeats returns. The name column is what records hold, so
// changing one makes records already stored under the old name read back as daily.
const RepeatRow kRepeats[] = {
    {TaskRepeat::daily, "daily", "Her gün"},
    {TaskRepeat::workdays, "workdays", "Haftanın 6 günü (Pazar hariç)"},
    {TaskRepeat::weekly, "weekly", "Haftada bir"},
    {TaskRepeat::monthly, "monthly", "Ayda bir"},
    {TaskRepeat::once, "once", "Tek seferlik"},
};
const TimeRow kTimes[] = {
    {TaskTime::morning, "morning", "Açılış"},
    {TaskTime::day, "day", "Gün içi"},
    {TaskTime::evening, "evening", "Kapanış"},
};

// Each enumerator must have a row, because the search result is dereferenced directly. A new
// TaskRepeat value therefore needs its table row in the same change.
const RepeatRow& row(TaskRepeat r) {
    return *std::find_if(std::begin(kRepeats), std::end(kRepeats),
                         [r](const RepeatRow& x) { return x.value == r; });
}
const TimeRow& row(TaskTime t) {
    return *std::find_if(std::begin(kTimes), std::end(kTimes),
                         [t](const TimeRow& x) { return x.value == t; });
}

const QString kKind = QStringLiteral("Görev");

// The key is passed along only so that the error can say which field held the unreadable text.
QDateTime isoDateTime(const QString& text, const QString& key) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) record_fields::failField(kKind, key, QStringLiteral("ISO-8601 tarih"));
    return at;
}

// QString::toLower ignores the system locale, so "I" becomes "i" and not the Turkish dotless "ı".
// Sorting thus gives the same order on every machine.
QString plainLower(const QString& s) {
    return s.toLower();
}

}  // namespace

QList<TaskRepeat> allTaskRepeats() {
    QList<TaskRepeat> out;
    for (const auto& r : kRepeats) out << r.value;
    return out;
}
QList<TaskTime> allTaskTimes() {
    QList<TaskTime> out;
    for (const auto& t : kTimes) out << t.value;
    return out;
}
QString taskRepeatName(TaskRepeat repeat) {
    return QString::fromLatin1(row(repeat).name);
}
QString taskRepeatLabel(TaskRepeat repeat) {
    return QString::fromUtf8(row(repeat).label);
}
QString taskTimeName(TaskTime time) {
    return QString::fromLatin1(row(time).name);
}
QString taskTimeLabel(TaskTime time) {
    return QString::fromUtf8(row(time).label);
}

TaskRepeat taskRepeatFromString(const std::optional<QString>& name) {
    if (name)
        for (const auto& r : kRepeats)
            if (*name == QLatin1String(r.name)) return r.value;
    return TaskRepeat::daily;
}
TaskTime taskTimeFromString(const std::optional<QString>& name) {
    if (name)
        for (const auto& t : kTimes)
            if (*name == QLatin1String(t.name)) return t.value;
    return TaskTime::day;
}

QVariantMap PharmacyTask::toMap() const {
    QVariantMap m;
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("title"), title);
    m.insert(QStringLiteral("note"), note);
    m.insert(QStringLiteral("repeat"), taskRepeatName(repeat));
    m.insert(QStringLiteral("time"), taskTimeName(time));
    m.insert(QStringLiteral("weekday"), weekday);
    m.insert(QStringLiteral("monthDay"), monthDay);
    // The day is written as midnight, so 5 March 2025 becomes "2025-03-05T00:00:00". fromMap drops
    // the time part again, which makes the round trip exact.
    m.insert(QStringLiteral("onDate"), onDate
                                           ? QVariant(QDateTime(*onDate, QTime(0, 0)).toString(Qt::ISODate))
                                           : QVariant::fromValue(nullptr));
    m.insert(QStringLiteral("active"), active);
    // Milliseconds are kept so that a task read back still equals the one written, as operator==
    // compares createdAt too.
    m.insert(QStringLiteral("createdAt"), createdAt.toString(Qt::ISODateWithMs));
    return m;
}

PharmacyTask PharmacyTask::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    PharmacyTask t;
    t.id = requiredText(map, QStringLiteral("id"), kKind);
    t.createdAt =
        isoDateTime(requiredText(map, QStringLiteral("createdAt"), kKind), QStringLiteral("createdAt"));
    t.title = optionalText(map, QStringLiteral("title"), kKind).value_or(QString());
    t.note = optionalText(map, QStringLiteral("note"), kKind).value_or(QString());
    t.repeat = taskRepeatFromString(optionalText(map, QStringLiteral("repeat"), kKind));
    t.time = taskTimeFromString(optionalText(map, QStringLiteral("time"), kKind));
    t.weekday = optionalInt(map, QStringLiteral("weekday"), 1, kKind);
    t.monthDay = optionalInt(map, QStringLiteral("monthDay"), 1, kKind);
    if (const auto on = optionalText(map, QStringLiteral("onDate"), kKind))
        t.onDate = isoDateTime(*on, QStringLiteral("onDate")).date();
    t.active = optionalBool(map, QStringLiteral("active"), true, kKind);
    return t;
}

// Only the rules with a parameter build their own text here. Daily and workdays leave the switch
// and take the fixed label from the table.
QString PharmacyTask::repeatLabel() const {
    switch (repeat) {
        case TaskRepeat::weekly:
            return QStringLiteral("Her ") + trWeekdayName(weekday);
        case TaskRepeat::monthly:
            return QStringLiteral("Her ayın %1'i").arg(monthDay);
        case TaskRepeat::once:
            if (!onDate) return QStringLiteral("Tek seferlik");
            return QStringLiteral("Yalnız %1.%2.%3")
                .arg(onDate->day())
                .arg(onDate->month())
                .arg(onDate->year());
        case TaskRepeat::daily:
        case TaskRepeat::workdays:
            break;
    }
    return taskRepeatLabel(repeat);
}

bool taskDueOn(const PharmacyTask& task, const QDate& day) {
    // The validity test matters for the monthly rule: an invalid QDate reports 0 for both its day
    // and its month length, so min(monthDay, 0) would equal 0 and the task would count as due.
    if (!task.active || !day.isValid()) return false;
    switch (task.repeat) {
        case TaskRepeat::daily:
            return true;
        case TaskRepeat::workdays:
            return day.dayOfWeek() != Qt::Sunday;
        case TaskRepeat::weekly:
            // Qt numbers Monday as 1 and Sunday as 7, the same scale as the weekday field, so no
            // conversion is needed.
            return day.dayOfWeek() == task.weekday;
        case TaskRepeat::monthly:
            // With monthDay 31 the task falls on 30 April, since min(31, 30) is 30, and on 28
            // February in a common year. Without the min it would skip the short months.
            return day.day() == std::min(task.monthDay, day.daysInMonth());
        case TaskRepeat::once:
            // A one-off task without a date is never due.
            return task.onDate && *task.onDate == day;
    }
    return false;
}

void sortInDayOrder(QList<PharmacyTask>& tasks) {
    // The parts of the day compare by enumerator order, so reordering TaskTime would reorder the
    // list. Being stable, the sort leaves tasks with equal time and title in their incoming order.
    std::stable_sort(tasks.begin(), tasks.end(), [](const PharmacyTask& a, const PharmacyTask& b) {
        if (a.time != b.time) return a.time < b.time;
        return plainLower(a.title) < plainLower(b.title);
    });
}

QList<PharmacyTask> tasksForDay(const QList<PharmacyTask>& tasks, const QDate& day) {
    QList<PharmacyTask> out;
    for (const auto& t : tasks)
        if (taskDueOn(t, day)) out << t;
    sortInDayOrder(out);
    return out;
}

}  // namespace davo

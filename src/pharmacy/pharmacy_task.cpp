#include "pharmacy/pharmacy_task.h"

#include <QMetaType>
#include <algorithm>

#include "core/safe_decode.h"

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

const RepeatRow& row(TaskRepeat r) {
    return *std::find_if(std::begin(kRepeats), std::end(kRepeats),
                         [r](const RepeatRow& x) { return x.value == r; });
}
const TimeRow& row(TaskTime t) {
    return *std::find_if(std::begin(kTimes), std::end(kTimes),
                         [t](const TimeRow& x) { return x.value == t; });
}

[[noreturn]] void undecodable(const char* key) {
    throw RecordFormatError(QStringLiteral("Görev kaydı okunamadı: %1").arg(QLatin1String(key)));
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}
bool absent(const QVariantMap& map, const char* key) {
    const auto it = map.constFind(QLatin1String(key));
    return it == map.constEnd() || it->isNull();
}

QString textOr(const QVariantMap& map, const char* key, const QString& fallback) {
    if (absent(map, key)) return fallback;
    const QVariant v = map.value(QLatin1String(key));
    if (!isText(v)) undecodable(key);
    return v.toString();
}
std::optional<QString> optionalText(const QVariantMap& map, const char* key) {
    if (absent(map, key)) return std::nullopt;
    return textOr(map, key, {});
}
int intOr(const QVariantMap& map, const char* key, int fallback) {
    if (absent(map, key)) return fallback;
    const QVariant v = map.value(QLatin1String(key));
    if (!isInteger(v)) undecodable(key);
    return static_cast<int>(v.toLongLong());
}
QDateTime isoDateTime(const QString& text, const char* key) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) undecodable(key);
    return at;
}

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

QString taskWeekdayName(int weekday) {
    static const char* const names[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"};
    if (weekday >= 1 && weekday <= 6) return QString::fromUtf8(names[weekday - 1]);
    return QStringLiteral("Pazar");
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
    m.insert(QStringLiteral("onDate"), onDate
                                           ? QVariant(QDateTime(*onDate, QTime(0, 0)).toString(Qt::ISODate))
                                           : QVariant::fromValue(nullptr));
    m.insert(QStringLiteral("active"), active);
    m.insert(QStringLiteral("createdAt"), createdAt.toString(Qt::ISODateWithMs));
    return m;
}

PharmacyTask PharmacyTask::fromMap(const QVariantMap& map) {
    PharmacyTask t;
    if (absent(map, "id") || !isText(map.value(QStringLiteral("id")))) undecodable("id");
    t.id = map.value(QStringLiteral("id")).toString();
    if (absent(map, "createdAt") || !isText(map.value(QStringLiteral("createdAt")))) undecodable("createdAt");
    t.createdAt = isoDateTime(map.value(QStringLiteral("createdAt")).toString(), "createdAt");
    t.title = textOr(map, "title", {});
    t.note = textOr(map, "note", {});
    t.repeat = taskRepeatFromString(optionalText(map, "repeat"));
    t.time = taskTimeFromString(optionalText(map, "time"));
    t.weekday = intOr(map, "weekday", 1);
    t.monthDay = intOr(map, "monthDay", 1);
    if (const auto on = optionalText(map, "onDate")) t.onDate = isoDateTime(*on, "onDate").date();
    if (!absent(map, "active")) {
        const QVariant v = map.value(QStringLiteral("active"));
        if (v.typeId() != QMetaType::Bool) undecodable("active");
        t.active = v.toBool();
    }
    return t;
}

QString PharmacyTask::repeatLabel() const {
    switch (repeat) {
        case TaskRepeat::weekly:
            return QStringLiteral("Her ") + taskWeekdayName(weekday);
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
    if (!task.active || !day.isValid()) return false;
    switch (task.repeat) {
        case TaskRepeat::daily:
            return true;
        case TaskRepeat::workdays:
            return day.dayOfWeek() != Qt::Sunday;
        case TaskRepeat::weekly:
            return day.dayOfWeek() == task.weekday;
        case TaskRepeat::monthly:
            return day.day() == std::min(task.monthDay, day.daysInMonth());
        case TaskRepeat::once:
            return task.onDate && *task.onDate == day;
    }
    return false;
}

void sortInDayOrder(QList<PharmacyTask>& tasks) {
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

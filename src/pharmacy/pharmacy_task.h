#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// How often a daily-list task comes round. The stored form is the value's name.
enum class TaskRepeat { daily, workdays, weekly, monthly, once };
// The part of the day a task belongs to; also the order of a day's sections.
enum class TaskTime { morning, day, evening };

QList<TaskRepeat> allTaskRepeats();
QList<TaskTime> allTaskTimes();
QString taskRepeatName(TaskRepeat repeat);
QString taskRepeatLabel(TaskRepeat repeat);  // "Her gün", "Haftada bir", …
QString taskTimeName(TaskTime time);
QString taskTimeLabel(TaskTime time);  // "Açılış", "Gün içi", "Kapanış"
// The value whose name equals the text exactly; `daily` / `day` for anything else or none.
TaskRepeat taskRepeatFromString(const std::optional<QString>& name);
TaskTime taskTimeFromString(const std::optional<QString>& name);

// One task of the pharmacy's recurring checklist.
struct PharmacyTask {
    QString id;
    QString title;
    QString note;
    TaskRepeat repeat = TaskRepeat::daily;
    TaskTime time = TaskTime::day;
    int weekday = 1;              // weekly: Monday = 1 … Sunday = 7
    int monthDay = 1;             // monthly: 1–31, the month's last day when it is shorter
    std::optional<QDate> onDate;  // once
    bool active = true;
    QDateTime createdAt;

    // The stored record, keys in a fixed order ("onDate" always written, null when none).
    QVariantMap toMap() const;
    // Reads a stored record; throws RecordFormatError when "id" or "createdAt" is missing, a date
    // does not parse as ISO-8601 or a value has the wrong type.
    static PharmacyTask fromMap(const QVariantMap& map);
    // "Her Pazar", "Her ayın 5'i", "Yalnız 5.3.2025", "Tek seferlik", or the rule's label.
    QString repeatLabel() const;

    bool operator==(const PharmacyTask&) const = default;
};

// Whether the task falls on the calendar day `day`.
bool taskDueOn(const PharmacyTask& task, const QDate& day);
// Part of the day, then the title lower-cased with the plain (locale-independent) mapping.
void sortInDayOrder(QList<PharmacyTask>& tasks);
// The tasks falling on `day`, in day order.
QList<PharmacyTask> tasksForDay(const QList<PharmacyTask>& tasks, const QDate& day);

}  // namespace davo

#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "pharmacy/pharmacy_task.h"

namespace davo {

// One of the built-in suggestions for the daily list.
struct SuggestedTask {
    QString title;
    QString note;
    TaskRepeat repeat;
    TaskTime time;
    int weekday = 1;
    int monthDay = 1;
};

// The daily tasks ("be_pharmacy_tasks", one record per task id) and which of them were ticked on
// which day ("be_pharmacy_task_done", one list of ids per day key). Holds no state: every read
// decodes the boxes again. Writes go straight to the boxes and throw when one fails (a closed
// box, a full disk); nothing is retried.
class PharmacyTaskRepository {
public:
    static const QString kTasksBox;
    static const QString kDoneBox;

    // Every decodable task, in day order; undecodable records are skipped and counted.
    QList<PharmacyTask> all() const;
    QList<PharmacyTask> forDay(const QDate& day) const;
    // The ids ticked on `day`; empty when nothing is stored or the value is not a list of texts.
    QList<QString> doneOn(const QDate& day) const;
    // Ticks the task on `day`, or unticks it when it was ticked; answers the day's new list.
    QList<QString> toggle(const QString& taskId, const QDate& day);
    PharmacyTask add(const QString& title, const QString& note, TaskRepeat repeat, TaskTime time, int weekday,
                     int monthDay, const std::optional<QDate>& onDate = std::nullopt);
    PharmacyTask save(const PharmacyTask& task);
    // Deletes the task and takes its id out of every day's ticks.
    void deleteTask(const QString& taskId);
    // Adds the suggestions whose title (lower-cased) no stored task has yet; answers how many.
    int seedSuggested();

    static const QList<SuggestedTask>& suggestions();
};

}  // namespace davo

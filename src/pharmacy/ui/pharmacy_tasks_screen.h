#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "pharmacy/pharmacy_task.h"
#include "pharmacy/pharmacy_task_repository.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Günlük İş Listesi": the tasks of one day by part of the day, each ticked on that day only,
// with a mode listing every task for editing. Opens on today.
class PharmacyTasksScreen : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyTasksScreen(QWidget* parent = nullptr);

    QDate day() const { return day_; }
    bool editMode() const { return editMode_; }
    const QList<PharmacyTask>& tasks() const { return tasks_; }
    QList<QString> doneIds() const { return done_; }

    // The header's title: "Bugün · " on today, then "5 Mart 2025 · Çarşamba".
    static QString dayTitle(const QDate& day, const QDate& today);

    void load();
    void changeDay(int by);
    void toggleMode();

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildEditCard(const PharmacyTask& task);
    QWidget* buildDayCard(const PharmacyTask& task);
    void mark(const QString& taskId);
    void edit(const std::optional<PharmacyTask>& task);
    void addSuggestions();
    void paintModeAction();

    PharmacyTaskRepository repository_;
    QDate day_;
    bool editMode_ = false;
    QList<PharmacyTask> tasks_;
    QList<QString> done_;
    std::optional<QString> loadError_;
    ScreenPage* page_;
    QVBoxLayout* column_;
    QToolButton* modeAction_;
    QToolButton* add_;
};

}  // namespace davo

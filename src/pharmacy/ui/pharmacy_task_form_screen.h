#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "pharmacy/pharmacy_task.h"
#include "pharmacy/pharmacy_task_repository.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QToolButton;

namespace davo {

class DateField;
class FormSaver;
class TextFormField;

// Adds a task to the daily list, or edits, switches off or deletes one. Works on its own copy:
// nothing is written until "Kaydet" (or "Sil"), and the screen closes with true only after the
// write went through; a failed write keeps the form and its input.
class PharmacyTaskFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyTaskFormScreen(const std::optional<PharmacyTask>& task, QWidget* parent = nullptr);

    bool isSaving() const;
    TaskRepeat repeat() const { return repeat_; }

public Q_SLOTS:
    void save();

private:
    void write();
    void remove();
    void showRuleFields();

    std::optional<PharmacyTask> task_;
    PharmacyTaskRepository repository_;
    TaskTime time_ = TaskTime::day;
    TaskRepeat repeat_ = TaskRepeat::workdays;
    int weekday_ = 1;
    int monthDay_ = 1;
    std::optional<QDate> date_;
    bool active_ = true;

    TextFormField* title_;
    QPlainTextEdit* note_;
    QComboBox* timeChoice_;
    QComboBox* repeatChoice_;
    QWidget* weekdayRow_;
    QWidget* monthDayRow_;
    DateField* dateField_;
    QCheckBox* activeBox_ = nullptr;
    QToolButton* deleteAction_ = nullptr;
    FormSaver* saver_;
};

}  // namespace davo

#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "reminders/special_day.h"
#include "reminders/special_day_repository.h"
#include "reminders/special_tracking_type_repository.h"

class QComboBox;
class QLabel;

namespace davo {

class EntityFormScaffold;
class NoteField;
class SegmentedChoice;
class TextFormField;

// Creates or edits a birthday; closes with true after a successful save.
class BirthdayFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit BirthdayFormScreen(const std::optional<Birthday>& birthday, QWidget* parent = nullptr);
    EntityFormScaffold* form() const { return form_; }

private:
    void save();

    std::optional<Birthday> record_;
    BirthdayRepository repository_;
    std::optional<QDate> birthDate_;
    bool showOnDashboard_ = true;
    TextFormField* nameCtrl_;
    NoteField* noteCtrl_;
    EntityFormScaffold* form_;
};

// Creates or edits a special day: yearly, one-time or periodic, with an optional tracking type.
// Switching the repeat mode keeps what was entered for the other modes; the save stores only
// what the chosen mode uses. Closes with true after a successful save.
class SpecialDayFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit SpecialDayFormScreen(const std::optional<SpecialDay>& specialDay, QWidget* parent = nullptr);
    EntityFormScaffold* form() const { return form_; }
    SpecialDayRepeatMode repeatMode() const { return repeatMode_; }
    std::optional<QString> selectedTrackingTypeId() const;
    QComboBox* yearChoice() const { return yearCtrl_; }

private:
    void loadTrackingTypes(const std::optional<QString>& id);
    QCoro::Task<void> addTrackingType();
    void showModeFields();
    void save();

    std::optional<SpecialDay> record_;
    SpecialDayRepository repository_;
    SpecialTrackingTypeRepository trackingTypes_;
    int day_ = 1;
    int month_ = 1;
    int year_;
    SpecialDayRepeatMode repeatMode_ = SpecialDayRepeatMode::yearly;
    std::optional<QDate> periodStartDate_;
    PeriodUnit periodUnit_ = PeriodUnit::gun;
    int periodInterval_ = 1;
    QList<SpecialTrackingType> loadedTypes_;
    std::optional<SpecialTrackingType> selectedType_;
    bool showOnDashboard_ = true;

    TextFormField* titleCtrl_;
    NoteField* noteCtrl_;
    QComboBox* typeCtrl_;
    SegmentedChoice* modeCtrl_;
    QWidget* periodicBox_;
    QWidget* dayMonthBox_;
    QWidget* oneTimeBox_;
    QComboBox* yearCtrl_;
    EntityFormScaffold* form_;
};

}  // namespace davo

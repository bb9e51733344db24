#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "business/scale_calibration_repository.h"

class QComboBox;
class QLabel;

namespace davo {

class DateField;
class EntityFormScaffold;
class TextFormField;

// The form of a scale ("Yeni Terazi Kaydı", "Terazi Kaydını Düzenle"): brand/model, serial number,
// the date of the last stamp, the validity in months (1 to 60) or years (1 to 10), the next legal
// deadline while a date is chosen, the stamping declaration as an attachment and the home-panel
// switch. Once saved it holds the stored scale, so saving again after a failed later step updates
// that record instead of adding a second one.
class ScaleCalibrationFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit ScaleCalibrationFormScreen(const std::optional<ScaleCalibration>& scale,
                                        QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    DateField* dateField() const { return dateField_; }
    QComboBox* valueChoice() const { return valueChoice_; }
    QComboBox* unitChoice() const { return unitChoice_; }
    int validityValue() const { return value_; }
    CalibrationValidityUnit validityUnit() const { return unit_; }
    // "Sonraki yasal kalibrasyon süresi: 28 Şubat 2025" while a date is chosen; empty otherwise.
    QString deadlineText() const;
    const std::optional<ScaleCalibration>& scale() const { return scale_; }

private:
    void fillValues();
    void setUnit(CalibrationValidityUnit unit);
    void showDeadline();
    std::optional<QString> precheck() const;
    void save();

    std::optional<ScaleCalibration> scale_;
    ScaleCalibrationRepository repository_;
    std::optional<QDate> date_;
    int value_ = 1;
    CalibrationValidityUnit unit_ = CalibrationValidityUnit::yil;
    AttachmentRef attachment_;
    bool show_ = true;

    TextFormField* brandModel_;
    TextFormField* serialNo_;
    DateField* dateField_;
    QComboBox* valueChoice_;
    QComboBox* unitChoice_;
    QLabel* banner_;
    EntityFormScaffold* form_;
};

}  // namespace davo

#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "patients/patient.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

class FormSaver;
class DateField;
class TextFormField;

// "Yeni Takip Kaydı" / "Takip Kaydını Düzenle": one visit with its measurements, the pharmacist's
// own findings, the advice printed for the patient, a referral and the next follow-up. Works on a
// copy and stores it only on "Kaydet"; the route then closes with true. Going back stores nothing.
class PatientVisitFormScreen : public QWidget {
    Q_OBJECT
public:
    PatientVisitFormScreen(const Patient& patient, const std::optional<PatientVisit>& visit,
                           QWidget* parent = nullptr);

    // Validates and stores; the form closes on success.
    void save();
    // Measurement fields per row at the present width: three from 560 pixels, else two.
    int gridColumns() const { return columns_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MeasurementField {
        QString key;
        QWidget* box;
        QLineEdit* input;
        QLabel* error;
    };

    QStringList typeOptions() const;
    QPlainTextEdit* multiline(const QString& name, const QString& label, const QString& text, int lines = 3);
    void section(const QString& title, const QString& hint = QString());
    void layOutGrid();
    void setFollowUp(const std::optional<QDateTime>& next);
    void paintReferral();

    Patient patient_;
    PatientVisit v_;
    QVBoxLayout* column_;
    QGridLayout* grid_;
    QWidget* gridHost_;
    int columns_ = 0;
    QList<MeasurementField> fields_;
    QComboBox* type_ = nullptr;
    QPlainTextEdit* complaint_;
    QPlainTextEdit* assessment_;
    QPlainTextEdit* internal_;
    QPlainTextEdit* patientNote_;
    QCheckBox* referral_;
    TextFormField* referralReason_;
    DateField* followUp_;
    QToolButton* clearFollowUp_;
    QLabel* followUpText_;
    FormSaver* saver_;
};

}  // namespace davo

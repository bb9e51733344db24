#pragma once

#include <QList>
#include <QWidget>

#include "patients/patient.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

class FormSaver;
class DateField;
class FlowLayout;
class TextFormField;

// "Yeni Hasta" / "Hastayı Düzenle": works on a copy of the patient and stores it only on "Kaydet";
// the route then closes with the patient's id. Going back stores nothing.
class PatientFormScreen : public QWidget {
    Q_OBJECT
public:
    // `isNew` for a patient made by PatientRepository::newPatient and not stored yet.
    explicit PatientFormScreen(const Patient& patient, bool isNew = false, QWidget* parent = nullptr);

    // Validates and stores; the form closes on success.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct MedEntry {
        QWidget* card;
        QList<QWidget*> fields;  // name, dose, schedule, note (QLineEdit)
        PatientMedication read() const;
    };

    QPlainTextEdit* multiLine(const QString& key, const QString& label, const QString& text, int lines);
    QLabel* section(const QString& title);
    void addMedication(const PatientMedication& med);
    void removeMedication(QWidget* card);
    void renumberMedications();
    void paintFollowTypes();
    void paintPregnancy();

    Patient p_;
    bool isNew_;
    QVBoxLayout* column_;
    TextFormField* code_;
    TextFormField* first_;
    TextFormField* last_;
    TextFormField* phone_;
    TextFormField* other_;
    QPlainTextEdit* allergies_;
    QPlainTextEdit* conditions_;
    QPlainTextEdit* notes_;
    DateField* birth_;
    QComboBox* gender_;
    QComboBox* pregnancy_;
    QToolButton* pregnancyClear_;
    FlowLayout* follow_;
    QVBoxLayout* meds_;
    QList<MedEntry> entries_;
    QCheckBox* consent_;
    QLabel* consentText_;
    FormSaver* saver_;
    bool focused_ = false;
};

}  // namespace davo

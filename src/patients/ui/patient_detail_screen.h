#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "patients/patient.h"
#include "patients/patient_repository.h"

class QAction;
class QFrame;
class QLabel;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// One patient's file: identity and next follow-up, health information, private notes,
// medications, the latest value of every measurement and the visits. Keeps nothing but the id:
// every rebuild reads the patient and its visits anew. Closes itself only after deleting the
// patient.
class PatientDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit PatientDetailScreen(const QString& patientId, QWidget* parent = nullptr);

    void rebuild();
    // The title bar menu's entries: "Pasife al (takip bitti)" / "Yeniden aktif yap", "Hastayı sil".
    QAction* activeAction() const { return active_; }
    QAction* deleteAction() const { return delete_; }

private:
    void edit(const Patient& patient);
    void addVisit(const Patient& patient, const std::optional<PatientVisit>& visit);
    void print(const Patient& patient, const std::optional<PatientVisit>& visit);
    void deleteVisit(const PatientVisit& visit);
    void toggleActive(Patient patient);
    void deletePatient(const Patient& patient);

    QFrame* titledCard(const QString& title, const QString& key, QVBoxLayout** body);
    void kv(QVBoxLayout* body, const QString& label, const QString& value);
    QWidget* header(const Patient& patient);
    QWidget* visitEntry(const Patient& patient, const PatientVisit& visit);

    QString id_;
    PatientRepository repo_;
    ScreenPage* page_;
    QLabel* missing_;
    QAction* active_;
    QAction* delete_;
    std::optional<Patient> shown_;  // the patient of the last rebuild, for the title bar actions
};

}  // namespace davo

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "patients/patient.h"

namespace davo {

// One measurement table of the care card: "Tarih" and up to six kinds, one row per visit.
struct PatientReportTable {
    QStringList headers;
    QList<QStringList> rows;
};

// What the patient's care card shows, chosen and worded; never the phone, the consent date, the
// private notes nor a visit's complaint, assessment or internal note.
struct PatientReportData {
    QString pharmacyName;
    QString pharmacistName;
    QString dateText;
    QList<std::pair<QString, QString>> patientRows;
    QList<PatientMedication> medications;
    QList<PatientReportTable> tables;
    QList<std::pair<QString, QString>> advice;  // heading, text
    QStringList referrals;
    std::optional<QString> nextFollowUpText;
};

// The card of the whole record (no visit) or of one visit: that visit and the earlier ones, its
// own advice, referral and next follow-up. Reads the clock once; changes nothing.
PatientReportData buildPatientReportData(const std::optional<PatientVisit>& visit, const Patient& patient,
                                         const QString& pharmacistName, const QString& pharmacyName,
                                         const QList<PatientVisit>& visits);

// The A4 care card of that content as PDF bytes, with "n / N" and the privacy line on every page.
// Reads the three document fonts anew; a missing font or a failing writer throws, nothing is
// stored and nothing is written to disk.
QByteArray buildPatientReportPdf(const std::optional<PatientVisit>& visit, const Patient& patient,
                                 const QString& pharmacistName, const QString& pharmacyName,
                                 const QList<PatientVisit>& visits);

}  // namespace davo

#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/ordered_record.h"

namespace davo {

// A general appointment (a meeting, a visit) in "be_appointments", stored under its id. Only
// these can be snoozed: the reminder is held back until snoozedUntil.
struct Appointment {
    QString id;
    QString title;
    std::optional<QString> personOrInstitution;
    std::optional<QString> address;
    std::optional<QString> note;
    QDateTime appointmentDateTime;
    std::optional<QDateTime> snoozedUntil;
    QDateTime createdAt;

    // Throws RecordFormatError for a map without a text id or with a value of the wrong type.
    static Appointment fromMap(const QVariantMap& map);
    // Every key in field order, absent values as null.
    OrderedRecord toRecord() const;
    QVariantMap toMap() const { return toRecord().toMap(); }
    QString reminderId() const;
};

// A doctor appointment in "be_doctor_appointments", possibly for a family member.
struct DoctorAppointment {
    QString id;
    QString hospitalName;
    std::optional<QString> personName;
    QString doctorName;
    QString department;
    QDateTime appointmentDateTime;
    std::optional<QString> note;
    QDateTime createdAt;

    static DoctorAppointment fromMap(const QVariantMap& map);
    OrderedRecord toRecord() const;
    QVariantMap toMap() const { return toRecord().toMap(); }
    QString reminderId() const;
};

}  // namespace davo

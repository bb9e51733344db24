/*
 * Converts the two kinds of appointment between their structs and the stored field maps. Reading
 * goes through shared field readers that get the key and the record's kind, and writing lists the
 * same keys, so a field added to a struct has to be added on both sides. Texts held as plain
 * strings fall back to empty when absent, while optional ones keep the difference between absent
 * and empty. Each kind also derives its reminder id from its record id.
 */
#include "reminders/appointment.h"

#include "core/record_dates.h"
#include "core/record_fields.h"
#include "reminders/reminder_ids.h"

namespace davo {

using record_dates::optionalDateTime;
using record_dates::requiredDateTime;
using record_dates::stored;
using record_fields::nullable;
using record_fields::optionalText;
using record_fields::requiredText;

namespace {
const QString kAppointmentKind = QStringLiteral("Randevu");
const QString kDoctorKind = QStringLiteral("Doktor randevusu");
}  // namespace

// The id and both required times must be present. A missing title is read as empty text, so
// writing the record back stores an empty title and not null; a missing address stays absent and
// goes back as null.
Appointment Appointment::fromMap(const QVariantMap& map) {
    Appointment a;
    a.id = requiredText(map, "id", kAppointmentKind);
    a.title = optionalText(map, "title", kAppointmentKind).value_or(QString());
    a.personOrInstitution = optionalText(map, "personOrInstitution", kAppointmentKind);
    a.address = optionalText(map, "address", kAppointmentKind);
    a.note = optionalText(map, "note", kAppointmentKind);
    a.appointmentDateTime = requiredDateTime(map, "appointmentDateTime", kAppointmentKind);
    a.snoozedUntil = optionalDateTime(map, "snoozedUntil", kAppointmentKind);
    a.createdAt = requiredDateTime(map, "createdAt", kAppointmentKind);
    return a;
}

// The keys must match those read in fromMap(), or a value would be lost on the next read.
OrderedRecord Appointment::toRecord() const {
    return {{{"id", id},
             {"title", title},
             {"personOrInstitution", nullable(personOrInstitution)},
             {"address", nullable(address)},
             {"note", nullable(note)},
             {"appointmentDateTime", stored(appointmentDateTime)},
             {"snoozedUntil", stored(snoozedUntil)},
             {"createdAt", stored(createdAt)}}};
}

// Depends on the record id alone, so editing or snoozing the appointment leaves its reminder id
// unchanged.
QString Appointment::reminderId() const {
    return reminder_ids::kAppointment + id;
}

// Hospital, doctor and department become empty text when absent; person and note stay unset, which
// lets baslik() leave the person out.
DoctorAppointment DoctorAppointment::fromMap(const QVariantMap& map) {
    DoctorAppointment a;
    a.id = requiredText(map, "id", kDoctorKind);
    a.hospitalName = optionalText(map, "hospitalName", kDoctorKind).value_or(QString());
    a.personName = optionalText(map, "personName", kDoctorKind);
    a.doctorName = optionalText(map, "doctorName", kDoctorKind).value_or(QString());
    a.department = optionalText(map, "department", kDoctorKind).value_or(QString());
    a.appointmentDateTime = requiredDateTime(map, "appointmentDateTime", kDoctorKind);
    a.note = optionalText(map, "note", kDoctorKind);
    a.createdAt = requiredDateTime(map, "createdAt", kDoctorKind);
    return a;
}

// This kind has no snoozedUntil, neither here nor in the struct.
OrderedRecord DoctorAppointment::toRecord() const {
    return {{{"id", id},
             {"hospitalName", hospitalName},
             {"personName", nullable(personName)},
             {"doctorName", doctorName},
             {"department", department},
             {"appointmentDateTime", stored(appointmentDateTime)},
             {"note", nullable(note)},
             {"createdAt", stored(createdAt)}}};
}

// Uses a constant of its own, apart from the one for general appointments.
QString DoctorAppointment::reminderId() const {
    return reminder_ids::kDoctorAppointment + id;
}

}  // namespace davo

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "reminders/appointment.h"

namespace davo {

// General appointments in "be_appointments". Keeps nothing between calls: every call decodes the
// box again (undecodable records are skipped and counted for the data-health report). A box that
// is not open fails with the record store's error; a failed write reaches the caller.
class AppointmentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_appointments");

    // In the box's key order.
    QList<Appointment> all() const;
    // Not before the moment taken at the start of the call (an appointment at exactly that moment
    // is upcoming), earliest first.
    QList<Appointment> upcoming() const;
    // The title is trimmed here; the other texts are taken as given.
    Appointment add(const QString& title, const QDateTime& appointmentDateTime,
                    const std::optional<QString>& personOrInstitution = std::nullopt,
                    const std::optional<QString>& address = std::nullopt,
                    const std::optional<QString>& note = std::nullopt) const;
    void update(const Appointment& appointment) const;
    // Both write the whole record, with whatever else was changed on it.
    void snoozeUntil(Appointment& appointment, const QDateTime& until) const;
    void clearSnooze(Appointment& appointment) const;
    void remove(const QString& id) const;
};

// Doctor appointments in "be_doctor_appointments"; same rules as AppointmentRepository.
class DoctorAppointmentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_doctor_appointments");

    QList<DoctorAppointment> all() const;
    QList<DoctorAppointment> upcoming() const;
    // Hospital, doctor and department are trimmed here; person and note are taken as given.
    DoctorAppointment add(const QDateTime& appointmentDateTime, const QString& hospitalName,
                          const QString& doctorName = QString(), const QString& department = QString(),
                          const std::optional<QString>& personName = std::nullopt,
                          const std::optional<QString>& note = std::nullopt) const;
    void update(const DoctorAppointment& appointment) const;
    void remove(const QString& id) const;
};

// The kind of an entry of the joined appointment list.
enum class RandevuTuru { randevu, doktor };
QString randevuTuruName(RandevuTuru kind);   // "randevu", "doktor"
QString randevuTuruLabel(RandevuTuru kind);  // "Randevu", "Doktor muayenesi"

// One entry of the joined list: a general or a doctor appointment.
struct RandevuKaydi {
    std::variant<Appointment, DoctorAppointment> record;

    RandevuTuru kind() const;
    const Appointment* appointment() const { return std::get_if<Appointment>(&record); }
    const DoctorAppointment* doctorAppointment() const { return std::get_if<DoctorAppointment>(&record); }
    QString id() const;
    QDateTime dateTime() const;
    // A general appointment's title; for a doctor appointment "person · hospital · department",
    // leaving out an empty person or department.
    QString baslik() const;
    QString aramaMetni() const;
    QString reminderId() const;
};

// Both kinds in one list, for the appointment list screen.
class CombinedAppointments {
public:
    // General appointments first, then doctor appointments, each in key order.
    QList<RandevuKaydi> hepsi() const;
    // Not before the moment taken at the start of the call, earliest first.
    QList<RandevuKaydi> upcoming() const;
    // Before the moment taken at the start of the call, most recent first.
    QList<RandevuKaydi> past() const;
    // Deletes the held record from the box of its own kind.
    void remove(const RandevuKaydi& entry) const;

private:
    AppointmentRepository appointments_;
    DoctorAppointmentRepository doctorAppointments_;
};

}  // namespace davo

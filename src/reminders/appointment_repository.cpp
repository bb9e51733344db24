/*
 * Stores general and doctor appointments in a box each and offers both as one list. The two
 * repositories decode their whole box on every query and write whole records under their ids;
 * nothing is cached between calls. The combined view wraps each record in an entry that holds one
 * of the two kinds, answers the shared questions for either, and finds its way back to the right
 * repository on removal. Upcoming and past are split at the clock's present moment, read once per
 * query.
 */
#include "reminders/appointment_repository.h"

#include <algorithm>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {

// Works on its own copy of the list, so dropping and sorting leave the caller's records alone. An
// appointment exactly at `now` is kept, and the soonest comes first. The order among equal times
// is not fixed, as std::sort is not stable.
template <typename T>
QList<T> upcomingOf(QList<T> records, const QDateTime& now) {
    records.removeIf([&](const T& r) { return r.appointmentDateTime < now; });
    std::sort(records.begin(), records.end(),
              [](const T& a, const T& b) { return a.appointmentDateTime < b.appointmentDateTime; });
    return records;
}

// Serves both adding and updating: the id is the key, so writing a record again replaces the
// earlier one. The ordered record itself is stored and not toMap(), because a QVariantMap would
// sort the fields by key.
template <typename T>
void write(const QString& box, const T& record) {
    BoxStore::box(box).put(record.id, QVariant::fromValue(record.toRecord()));
}

}  // namespace

QList<Appointment> AppointmentRepository::all() const {
    return decodeAll<Appointment>(BoxStore::box(kBox), &Appointment::fromMap, kBox);
}

// The time is taken before the box is read, and the same moment is used for every record.
QList<Appointment> AppointmentRepository::upcoming() const {
    const QDateTime now = Clock::now();
    return upcomingOf(all(), now);
}

// Trims the title but keeps the optional texts as given. The returned record carries the new id,
// which the caller needs for later updates or removal; snoozedUntil starts unset.
Appointment AppointmentRepository::add(const QString& title, const QDateTime& appointmentDateTime,
                                       const std::optional<QString>& personOrInstitution,
                                       const std::optional<QString>& address,
                                       const std::optional<QString>& note) const {
    Appointment a;
    a.id = newRecordId();
    a.title = title.trimmed();
    a.personOrInstitution = personOrInstitution;
    a.address = address;
    a.note = note;
    a.appointmentDateTime = appointmentDateTime;
    a.createdAt = Clock::now();
    write(kBox, a);
    return a;
}

// Replaces the whole stored record, so a caller should change a freshly read one: old values in
// other fields would be written back as well. Unlike add(), it trims nothing.
void AppointmentRepository::update(const Appointment& appointment) const {
    write(kBox, appointment);
}

// Changes the caller's object as well as the stored record, so the two agree afterwards.
void AppointmentRepository::snoozeUntil(Appointment& appointment, const QDateTime& until) const {
    appointment.snoozedUntil = until;
    update(appointment);
}

void AppointmentRepository::clearSnooze(Appointment& appointment) const {
    appointment.snoozedUntil.reset();
    update(appointment);
}

void AppointmentRepository::remove(const QString& id) const {
    BoxStore::box(kBox).remove(id);
}

QList<DoctorAppointment> DoctorAppointmentRepository::all() const {
    return decodeAll<DoctorAppointment>(BoxStore::box(kBox), &DoctorAppointment::fromMap, kBox);
}

QList<DoctorAppointment> DoctorAppointmentRepository::upcoming() const {
    const QDateTime now = Clock::now();
    return upcomingOf(all(), now);
}

// The three plain texts are trimmed, while person and note are stored as passed in. The id and the
// creation time are set here and not by the caller.
DoctorAppointment DoctorAppointmentRepository::add(const QDateTime& appointmentDateTime,
                                                   const QString& hospitalName, const QString& doctorName,
                                                   const QString& department,
                                                   const std::optional<QString>& personName,
                                                   const std::optional<QString>& note) const {
    DoctorAppointment a;
    a.id = newRecordId();
    a.hospitalName = hospitalName.trimmed();
    a.personName = personName;
    a.doctorName = doctorName.trimmed();
    a.department = department.trimmed();
    a.appointmentDateTime = appointmentDateTime;
    a.note = note;
    a.createdAt = Clock::now();
    write(kBox, a);
    return a;
}

void DoctorAppointmentRepository::update(const DoctorAppointment& appointment) const {
    write(kBox, appointment);
}

void DoctorAppointmentRepository::remove(const QString& id) const {
    BoxStore::box(kBox).remove(id);
}

QString randevuTuruName(RandevuTuru kind) {
    return kind == RandevuTuru::randevu ? QStringLiteral("randevu") : QStringLiteral("doktor");
}

QString randevuTuruLabel(RandevuTuru kind) {
    return kind == RandevuTuru::randevu ? QStringLiteral("Randevu") : QStringLiteral("Doktor muayenesi");
}

// An entry holds exactly one of the two record types, so whatever is not a general appointment is
// a doctor's.
RandevuTuru RandevuKaydi::kind() const {
    return appointment() ? RandevuTuru::randevu : RandevuTuru::doktor;
}

// One lambda covers both types because each has a member of that name; a further record type would
// need it too.
QString RandevuKaydi::id() const {
    return std::visit([](const auto& r) { return r.id; }, record);
}

QDateTime RandevuKaydi::dateTime() const {
    return std::visit([](const auto& r) { return r.appointmentDateTime; }, record);
}

// A doctor appointment has no title of its own, so one is put together. Person "Anne", hospital
// "Şehir Hastanesi" and department "Göz" give "Anne · Şehir Hastanesi · Göz"; without person and
// department the hospital stands alone.
QString RandevuKaydi::baslik() const {
    if (const Appointment* a = appointment()) return a->title;
    const DoctorAppointment& d = *doctorAppointment();
    QString out;
    if (d.personName && !d.personName->isEmpty()) out = *d.personName + QStringLiteral(" · ");
    out += d.hospitalName;
    if (!d.department.isEmpty()) out += QStringLiteral(" · ") + d.department;
    return out;
}

// Joins what a search may match, including the kind's label, so typing "Randevu" can find general
// appointments. Absent texts still take their place and leave extra spaces between the words. For
// a doctor appointment the composed title already brings in person, hospital and department.
QString RandevuKaydi::aramaMetni() const {
    if (const Appointment* a = appointment())
        return QStringList{a->title, a->personOrInstitution.value_or(QString()),
                           a->address.value_or(QString()), a->note.value_or(QString()),
                           QStringLiteral("Randevu")}
            .join(QLatin1Char(' '));
    const DoctorAppointment& d = *doctorAppointment();
    return QStringList{baslik(), d.doctorName, d.note.value_or(QString()), QStringLiteral("Doktor muayenesi")}
        .join(QLatin1Char(' '));
}

QString RandevuKaydi::reminderId() const {
    return std::visit([](const auto& r) { return r.reminderId(); }, record);
}

// Unsorted by time: the general appointments come first, then the doctor's. The queries below do
// their own sorting.
QList<RandevuKaydi> CombinedAppointments::hepsi() const {
    QList<RandevuKaydi> out;
    for (const Appointment& a : appointments_.all()) out << RandevuKaydi{a};
    for (const DoctorAppointment& d : doctorAppointments_.all()) out << RandevuKaydi{d};
    return out;
}

// Sorts after merging, since two lists sorted on their own and joined would not be in order of
// time.
QList<RandevuKaydi> CombinedAppointments::upcoming() const {
    const QDateTime now = Clock::now();
    QList<RandevuKaydi> out = hepsi();
    out.removeIf([&](const RandevuKaydi& e) { return e.dateTime() < now; });
    std::sort(out.begin(), out.end(),
              [](const RandevuKaydi& a, const RandevuKaydi& b) { return a.dateTime() < b.dateTime(); });
    return out;
}

// The exact complement of upcoming() for the same moment: at 10:00 an appointment of 09:59 is past
// and one of 10:00 is still upcoming. The order is reversed, with the most recent first.
QList<RandevuKaydi> CombinedAppointments::past() const {
    const QDateTime now = Clock::now();
    QList<RandevuKaydi> out = hepsi();
    out.removeIf([&](const RandevuKaydi& e) { return !(e.dateTime() < now); });
    std::sort(out.begin(), out.end(),
              [](const RandevuKaydi& a, const RandevuKaydi& b) { return a.dateTime() > b.dateTime(); });
    return out;
}

// The kind picks the repository, because an id is looked up in that repository's own box.
void CombinedAppointments::remove(const RandevuKaydi& entry) const {
    if (entry.appointment())
        appointments_.remove(entry.id());
    else
        doctorAppointments_.remove(entry.id());
}

}  // namespace davo

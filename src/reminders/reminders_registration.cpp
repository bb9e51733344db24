/*
 * Turns stored appointments, birthdays and special days into reminder entries, and announces this
 * area's boxes and reminder sources at start-up. registerRemindersLogic() only registers: each
 * collector runs later, when its source is read, and loads its repository anew. A collector drops
 * records outside its time window, words the message, and hands the entry to the ReminderCollector
 * with an urgency taken from calendar days. Times are measured from the collector's own now, so
 * the entries of one collection agree with each other.
 */
#include "reminders/reminders_registration.h"

#include "core/box_catalogue.h"
#include "reminders/appointment_repository.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/reminder_sources.h"
#include "reminders/special_day_repository.h"
#include "reminders/special_tracking_type_repository.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Text rather than a number, because the two-argument arg() takes strings and fills both places in
// one pass; a "%2" inside a title is then left alone.
QString days(qint64 d) {
    return QString::number(d);
}

// Doctor appointments within a day.
void addDoctorAppointments(ReminderCollector& c) {
    const QDateTime& now = c.now();
    for (const DoctorAppointment& a : DoctorAppointmentRepository().all()) {
        // Needed besides the hour limit: hoursTo() truncates toward zero, so an appointment 30
        // minutes ago would give 0 and pass for one just ahead.
        if (a.appointmentDateTime < now) continue;
        const qint64 h = c.hoursTo(a.appointmentDateTime);
        if (h > 24) continue;
        const qint64 d = c.daysTo(a.appointmentDateTime);
        QString message;
        if (h <= 3)
            message = QStringLiteral("Randevunuza %1 saatten az kaldı: %2.")
                          .arg(QString::number(h), a.hospitalName);
        else
            message = QStringLiteral("%1 randevunuz var: %2 (%3).")
                          .arg(d == 0 ? QStringLiteral("Bugün") : QStringLiteral("Yarın"), a.hospitalName,
                               formatTime(a.appointmentDateTime));
        QString subtitle;
        // A missing and an empty person name are treated alike: the separator goes with the name,
        // so the subtitle then starts at the hospital.
        if (a.personName && !a.personName->isEmpty()) subtitle = *a.personName + QStringLiteral(" · ");
        subtitle += a.hospitalName;
        if (!a.department.isEmpty()) subtitle += QStringLiteral(" · ") + a.department;
        // Urgency follows the calendar day, not the hours left: at 22:00 an appointment at 01:00
        // is 3 hours away but one day ahead, so it ranks as soon, not today.
        c.add(a.reminderId(), subtitle, message, a.appointmentDateTime, reminderUrgencyByDays(d));
    }
}

// Birthdays within a week.
void addBirthdays(ReminderCollector& c) {
    const QDateTime& now = c.now();
    for (const Birthday& b : BirthdayRepository().all()) {
        // Counted from the collector's now rather than the clock's, so that the date and the day
        // count below share one starting day.
        const QDateTime date = b.nextOccurrenceFrom(now);
        const qint64 d = c.daysTo(date);
        if (d < 0 || d > 7) continue;
        const QString message =
            d == 0 ? QStringLiteral("Bugün %1 adlı kişinin doğum günü! (%2 yaşında oluyor)")
                         .arg(b.fullName)
                         .arg(b.ageAt(date))
                   : QStringLiteral("%1 adlı kişinin doğum gününe %2 gün kaldı.").arg(b.fullName, days(d));
        c.add(b.reminderId(), b.fullName, message, date, reminderUrgencyByDays(d));
    }
}

// Appointments within a day, unless snoozed past now.
void addAppointments(ReminderCollector& c) {
    const QDateTime& now = c.now();
    for (const Appointment& a : AppointmentRepository().all()) {
        if (a.appointmentDateTime < now) continue;
        // A snooze that ends exactly now no longer hides the appointment.
        if (a.snoozedUntil && *a.snoozedUntil > now) continue;
        const qint64 h = c.hoursTo(a.appointmentDateTime);
        if (h > 24) continue;
        const QString message = h > 1 ? QStringLiteral("Yaklaşan randevunuz var: %1 (%2).")
                                            .arg(a.title, formatTime(a.appointmentDateTime))
                                      : QStringLiteral("Randevunuza 1 saatten az kaldı: %1.").arg(a.title);
        c.add(a.reminderId(), a.title, message, a.appointmentDateTime,
              reminderUrgencyByDays(c.daysTo(a.appointmentDateTime)));
    }
}

// Special days within a week; a one-time day already past raises nothing.
void addSpecialDays(ReminderCollector& c) {
    const QDateTime& now = c.now();
    for (const SpecialDay& s : SpecialDayRepository().all()) {
        const QDateTime date = s.nextOccurrenceFrom(now);
        const qint64 d = c.daysTo(date);
        // Both ends count: 0 is today and 7 is a week ahead. The lower bound drops one-time days
        // already past, because their date does not move on to another year.
        if (d < 0 || d > 7) continue;
        const QString message = d == 0 ? QStringLiteral("Bugün: %1.").arg(s.title)
                                       : QStringLiteral("%1 için %2 gün kaldı.").arg(s.title, days(d));
        c.add(s.reminderId(), s.title, message, date, reminderUrgencyByDays(d));
    }
}

}  // namespace

void registerRemindersLogic() {
    using B = RecordBoxes::Backup;
    RecordBoxes::add(AppointmentRepository::kBox, B::needsPassword);
    RecordBoxes::add(DoctorAppointmentRepository::kBox, B::needsPassword);
    RecordBoxes::add(BirthdayRepository::kBox, B::needsPassword);
    RecordBoxes::add(SpecialDayRepository::kBox, B::needsPassword);
    RecordBoxes::add(SpecialTrackingTypeRepository::kBox, B::open);
    RecordBoxes::add(DashboardVisibilityRepository::kBox, B::open);
    // Each prefix has to match the start of the ids that the records' reminderId() returns, since
    // the catalogue row is found by it.
    ReminderSources::add(QStringLiteral("doktor_"), &addDoctorAppointments);
    ReminderSources::add(QStringLiteral("dogumgunu_"), &addBirthdays);
    ReminderSources::add(QStringLiteral("randevu_"), &addAppointments);
    ReminderSources::add(QStringLiteral("ozelgun_"), &addSpecialDays);
}

}  // namespace davo

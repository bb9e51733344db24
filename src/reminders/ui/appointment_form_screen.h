#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "reminders/appointment.h"
#include "reminders/appointment_repository.h"

namespace davo {

class DateTimeField;
class EntityFormScaffold;
class NoteField;
class TextFormField;

// Creates or edits a general appointment; closes with true after a successful save. The dashboard
// switch is applied to the record's reminder id once the record is written.
class AppointmentFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppointmentFormScreen(const std::optional<Appointment>& appointment, QWidget* parent = nullptr);
    EntityFormScaffold* form() const { return form_; }

private:
    void save();

    std::optional<Appointment> record_;
    AppointmentRepository repository_;
    std::optional<QDateTime> dateTime_;
    bool showOnDashboard_ = true;
    TextFormField* titleCtrl_;
    TextFormField* personCtrl_;
    NoteField* addressCtrl_;
    NoteField* noteCtrl_;
    EntityFormScaffold* form_;
};

// Creates or edits a doctor appointment; closes with true after a successful save.
class DoctorAppointmentFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit DoctorAppointmentFormScreen(const std::optional<DoctorAppointment>& appointment,
                                         QWidget* parent = nullptr);
    EntityFormScaffold* form() const { return form_; }

private:
    void save();

    std::optional<DoctorAppointment> record_;
    DoctorAppointmentRepository repository_;
    std::optional<QDateTime> dateTime_;
    bool showOnDashboard_ = true;
    TextFormField* hospitalCtrl_;
    TextFormField* personCtrl_;
    TextFormField* doctorCtrl_;
    TextFormField* departmentCtrl_;
    NoteField* noteCtrl_;
    EntityFormScaffold* form_;
};

}  // namespace davo

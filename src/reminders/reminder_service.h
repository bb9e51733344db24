#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "reminders/appointment_repository.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/special_day_repository.h"

namespace davo {

// Ordered as the reminder lists show them: overdue first, then today's, then the coming ones.
enum class ReminderUrgency { overdue, today, soon };

// "overdue", "today", "soon".
QString reminderUrgencyName(ReminderUrgency urgency);

// One reminder raised by a dated record. Nothing stores it: each reader computes it anew.
struct ReminderEntry {
    QString id;        // the record kind's prefix and the record id ("cek_senet_<id>")
    QString title;     // the module ("Çek/Senet Takibi")
    QString icon;      // Material icon name
    QColor color;      // the module's colour, opaque
    QString subtitle;  // the record's name line
    QString message;   // the sentence shown to the user
    QDateTime date;    // the moment the reminder is about (due day, return day, appointment)
    ReminderUrgency urgency = ReminderUrgency::soon;
    bool showOnDashboard = true;  // false when the id is hidden from the home panel
};

// Turns the dated records of every register into one list of reminders, overdue ones first.
// Reads its sources through their repositories on every call and keeps nothing between calls; a
// source box that is not open makes the call fail with the record store's error.
class ReminderService {
public:
    // Every current reminder, hidden ones included, by urgency and then date. `now` defaults to
    // the clock.
    QList<ReminderEntry> collect(std::optional<QDateTime> now = std::nullopt) const;
    // The entries of collect() not hidden from the home panel, in the same order.
    QList<ReminderEntry> collectForDashboard() const;
    // How many entries collect() gives, hidden ones included.
    int activeCount() const;

private:
    FinancialDocumentRepository financialDocuments_;
    ScaleCalibrationRepository scaleCalibrations_;
    FireExtinguisherRepository fireExtinguishers_;
    LeaseContractRepository leases_;
    LeaveRecordRepository leaveRecords_;
    VehicleRepository vehicles_;
    DoctorAppointmentRepository doctorAppointments_;
    InsuranceRepository insurance_;
    CreditCardRepository creditCards_;
    LoanRepository loans_;
    PaymentSettingsRepository paymentSettings_;
    BirthdayRepository birthdays_;
    AppointmentRepository appointments_;
    SpecialDayRepository specialDays_;
    OfficialDocumentRepository officialDocuments_;
    TaxDeadlineRepository taxDeadlines_;
    DashboardVisibilityRepository dashboardVisibility_;
};

}  // namespace davo

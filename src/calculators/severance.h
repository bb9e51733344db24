#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// What ending an employment costs under Turkish labour law: severance (1475 m.14), notice pay
// (4857 m.17), unused leave pay (4857 m.59), optional stamp duty and the limitation date. All
// amounts are gross lira.

enum class NoticePayer { none, employer, employee };

enum class TerminationReason {
    employerNoCause,
    employerMisconduct,
    employerHealthOrForceMajeure,
    employeeJustCause,
    resignation,
    militaryService,
    retirement,
    retirementExceptAge,
    marriage,
    death,
};

inline constexpr TerminationReason kTerminationReasons[] = {
    TerminationReason::employerNoCause,
    TerminationReason::employerMisconduct,
    TerminationReason::employerHealthOrForceMajeure,
    TerminationReason::employeeJustCause,
    TerminationReason::resignation,
    TerminationReason::militaryService,
    TerminationReason::retirement,
    TerminationReason::retirementExceptAge,
    TerminationReason::marriage,
    TerminationReason::death,
};

QString terminationLabel(TerminationReason reason);
QString terminationLegalRef(TerminationReason reason);
bool earnsSeverance(TerminationReason reason);
NoticePayer reasonNoticePayer(TerminationReason reason);

struct NoticeBand {
    QString legalRef;
    QString description;
    int weeks = 0;
};

struct ServiceSpan {
    int fullYears = 0;
    int extraDays = 0;
    int years = 0;
    int months = 0;
    int days = 0;
    // "4 yıl 6 ay 17 gün", "6 ay", "1 yıl", "1 gün".
    QString label() const;
};

struct SeveranceInput {
    QDate hireDate;
    QDate exitDate;  // the last day worked, counted as service
    double grossMonthlyWage = 0;
    double monthlyBenefits = 0;
    double annualBonus = 0;
    TerminationReason reason = TerminationReason::employerNoCause;
    bool noticeGiven = false;
    std::optional<double> ceiling;
    std::optional<double> stampDutyPerMille;
    int unusedLeaveDays = 0;
};

struct SeveranceResult {
    ServiceSpan span;
    double dressedWage = 0;
    double baseWage = 0;
    bool ceilingApplied = false;
    bool eligible = false;
    std::optional<QString> ineligibleReason;
    double severance = 0;
    std::optional<double> severanceStampDuty;
    NoticeBand noticeBand;
    NoticePayer noticePayer = NoticePayer::none;
    double noticePay = 0;
    std::optional<double> noticeStampDuty;
    double leavePay = 0;
    QDate limitationDate;
};

// Service from the hire date through the last day worked.
ServiceSpan serviceSpan(const QDate& hire, const QDate& lastDay);
// The statutory notice band; `end` is the day after the last day worked.
NoticeBand noticeBandFor(const QDate& hire, const QDate& end);
// None when acceptable, else the message of the first failed rule.
std::optional<QString> validateSeveranceInput(const SeveranceInput& input);
// Expects validated input.
SeveranceResult calculateSeverance(const SeveranceInput& input);
// The severance an employer would owe on `leaving` for a dismissal without cause; 0 for a wage
// not above 0 or a leaving date before the hire date. A ceiling not above 0 counts as none.
double estimatedSeveranceLoad(const QDate& hire, const QDate& leaving, double grossMonthlyWage,
                              std::optional<double> ceiling);

// Rounds to kuruş, halves away from zero.
double roundToKurus(double amount);

}  // namespace davo

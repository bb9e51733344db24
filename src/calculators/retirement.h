/*
 * Sets out the data and functions of the pension calculation. A caller fills a RetirementInput,
 * and calculateRetirement answers with a RetirementResult holding the regime, the insurance start
 * and a list of paths, each with its own conditions. The types are plain values that own their
 * contents, so a copy can be changed without touching the original. The helpers for dates, premium
 * days and labels are declared alongside, so they can also be called on their own.
 */
#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace davo {

// The retirement conditions calculator: the regime of Turkish social-security law that applies,
// the pension paths with their statutory tables and the day each condition is fulfilled. Pure:
// the day of the calculation comes in as `today`; every date is a calendar day.

enum class Gender { female, male };
// The order of the values is also the key order of StatusDays, because QMap sorts its keys with
// operator<.
enum class InsuranceStatus { a, b, c };
enum class RetirementRegime { before1999, transition, after2008 };

QString genderLabel(Gender gender);
QString genderName(Gender gender);  // "female" / "male"
QString statusCode(InsuranceStatus status);
QString statusDescription(InsuranceStatus status);
QString statusName(InsuranceStatus status);  // "a" / "b" / "c"
QString regimeTitle(RetirementRegime regime);
QString regimeBasis(RetirementRegime regime);

inline const QDate kRetirement1999Cutoff{1999, 9, 8};
inline const QDate k1479Start{1999, 10, 1};
inline const QDate kTableReferenceDate{2002, 5, 23};
inline const QDate kRetirement2008Cutoff{2008, 4, 30};
inline const QDate k5510Effective{2008, 10, 1};
inline const QDate kEighteenRuleExemptBefore{1981, 4, 1};

struct Borrowings {
    int borrowMilitary = 0;
    bool borrowMilitaryBefore = false;
    int borrowBirth = 0;
    int borrowAbroad = 0;
    bool borrowAbroadBefore = false;

    // Looks at the day counts alone: a set "before" flag with zero days still counts as empty.
    bool isEmpty() const { return borrowMilitary + borrowBirth + borrowAbroad == 0; }
    // The borrowed days that lay before the first insurance.
    int shiftDays() const {
        // With 540 military days flagged as before and 300 days abroad not flagged, the result is
        // 540. Birth days have no such flag and never shift the start.
        return (borrowMilitaryBefore ? borrowMilitary : 0) + (borrowAbroadBefore ? borrowAbroad : 0);
    }
    // Compares the flags too, so two borrowings that are both empty can still be unequal.
    bool operator==(const Borrowings&) const = default;
};

// The dates start out as null QDates, today included, so the caller has to set them.
struct RetirementInput {
    QDate birthDate;
    Gender gender = Gender::female;
    QDate firstInsuranceDate;
    InsuranceStatus status = InsuranceStatus::b;
    int primDays = 0;
    Borrowings borrowings;
    int annualPrimDays = 360;
    QDate today;

    int totalPrimDays() const;
    bool shiftBlocked() const;
    QDate effectiveFirstInsurance() const;
};

struct RetirementCondition {
    QString label;
    std::optional<QDate> date;
    bool met = false;
    bool projected = false;
};

struct RetirementPath {
    QString title;
    QString basis;
    QList<RetirementCondition> conditions;
    QStringList notes;

    bool eligibleNow() const;
    std::optional<QDate> eligibleDate() const;
    bool projected() const;
};

struct RetirementResult {
    RetirementRegime regime = RetirementRegime::after2008;
    QDate insuranceStart;
    int totalPrimDays = 0;
    QList<RetirementPath> paths;
    QStringList notes;

    std::optional<RetirementPath> earliest() const;
};

struct StatusSuggestion {
    std::optional<InsuranceStatus> status;
    QString message;
};

// Whole years, remaining months and remaining days.
struct YmdSpan {
    int y = 0;
    int m = 0;
    int d = 0;
    // Packs the span into one number that sorts like the span itself: 25 years, 3 months and 14
    // days give 250314. The order holds only while m and d stay within 0 to 99.
    int asNumber() const { return y * 10000 + m * 100 + d; }
};

using StatusDays = QMap<InsuranceStatus, int>;

std::optional<QString> validateRetirementInput(const RetirementInput& input);
RetirementRegime retirementRegimeFor(const QDate& date);
std::pair<QDate, bool> insuranceStartFor(const RetirementInput& input);
int partialDays5510(InsuranceStatus status, const QDate& date);
QDate projectPrimDays(const QDate& from, int days, int perYear);
QDate shiftBackByPrimDays(const QDate& date, int days);
QDate plusYears(const QDate& date, int years);
YmdSpan ymdBetween(const QDate& from, const QDate& to);
QString ymdLabel(const YmdSpan& span);
StatusSuggestion suggestStatus(const QDate& firstInsurance, const StatusDays& recent, const StatusDays& days);

RetirementCondition datedCondition(const RetirementInput& input, const QDate& date, const QString& label);
RetirementCondition primDayCondition(const RetirementInput& input, int needed,
                                     const std::optional<QString>& label = std::nullopt);

RetirementResult calculateRetirement(const RetirementInput& input);

}  // namespace davo

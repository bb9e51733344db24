#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

#include "calculators/who_weight_for_age.h"

namespace davo {

// How much of a medical formula covers a daily energy need, the malnutrition criteria of the
// reimbursement rule (SUT 4.2.8.A) and the ESPEN weight basis of adult targets.

enum class ProductForm { liquid, powder };
enum class ChildBasis { weightForAge, bmiForAge };

struct EnteralProduct {
    ProductForm form = ProductForm::liquid;
    double kcalPer100 = 0;              // per 100 mL or 100 g
    std::optional<double> packageSize;  // mL or g
};

struct EnteralPlan {
    double productKcal = 0;
    double dailyAmount = 0;
    double amount30Days = 0;
    std::optional<qint64> packagesFor30Days;
    std::optional<double> prescriptionDays;
    std::optional<bool> exceeds30Days;
};

struct EspenWeightBasis {
    double weightKg = 0;
    bool adjusted = false;
    QString note;
};

struct AdultWeightCriterion {
    double bmi = 0;
    double bmiThreshold = 20;
    bool lowBmi = false;
    bool weightLossMet = false;
};

struct ChildCriterion {
    ChildBasis basis = ChildBasis::weightForAge;
    double zScore = 0;  // two decimals
    double percentile = 0;
    bool met = false;
    double minus2SdValue = 0;
    double median = 0;
    std::optional<double> bmi;  // only for bmiForAge
};

// Throws std::invalid_argument for a need, coverage, energy or package size out of range.
EnteralPlan planEnteral(double dailyKcal, double coveragePercent, const EnteralProduct& product,
                        std::optional<qint64> prescribedPackages);
EspenWeightBasis espenWeightBasis(double weightKg, double heightCm);
AdultWeightCriterion adultWeightCriterion(int ageYears, bool lossOverSixMonths,
                                          std::optional<double> lossPercent, double heightCm,
                                          double weightKg);
// Weight for age (built in) under 60 months, BMI for age (needs WhoLms) from there to 18 years.
// Throws std::invalid_argument for an age out of range and passes on the WHO functions' errors.
ChildCriterion childSutCriterion(WhoSex sex, double ageDays, double heightCm, double weightKg);

// The adult hints of the screen: none unless height ≥ 30, weight > 0 and age ≥ 18 are given.
struct AdultHints {
    EspenWeightBasis espen;
    std::pair<double, double> espenKcalRange;
    std::pair<double, double> espenProteinRange;
    double mifflin = 0;
};
std::optional<AdultHints> adultHints(const QString& height, const QString& weight, const QString& age,
                                     bool male);

// The screen's "Hesapla".
struct EnteralInput {
    bool adult = false;
    bool male = false;
    std::optional<QDate> birth;
    QDate measurement;
    QString height, weight, age, lossPercent;
    bool lossOverSixMonths = false;
    QString dailyKcal, productKcal, packageSize, coverage, packages;
    ProductForm form = ProductForm::liquid;
};

struct EnteralCalculation {
    std::optional<ChildCriterion> child;
    std::optional<AdultWeightCriterion> adult;
    std::optional<EnteralPlan> plan;
    double dailyKcal = 0;
    EnteralProduct product;
    double coverage = 0;
};

// The checks in their fixed order; the first failing one gives its message. A child of 60
// months or more needs the WHO tables and loads them; a failed load gives its message. Never
// throws.
std::variant<QString, EnteralCalculation> calculateEnteral(const EnteralInput& input);

// Whether the adult's criterion is met with the boxes as they are now.
bool adultVerdict(const AdultWeightCriterion& c, bool exempt, bool illness, bool reducedIntake);
// "Eksik: …" parts in order, for a verdict that is not met.
QStringList adultMissing(const AdultWeightCriterion& c, bool illness, bool reducedIntake);

// Number text with up to `decimals` decimals (trailing zeros dropped) or a whole number.
QString enteralNumber(double value, int decimals = 0);

}  // namespace davo

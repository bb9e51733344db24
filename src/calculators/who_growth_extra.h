#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

#include "calculators/who_weight_for_age.h"

namespace davo {

// Head circumference and arm circumference (MUAC) for age, and weight for length or height,
// against the WHO expanded tables. All need WhoLms loaded; the lookups clamp, callers check ranges.

enum class ExtraGrowthIndicator { headCircumference, armCircumference, weightForLength };

QString extraIndicatorLabel(ExtraGrowthIndicator indicator);  // "Baş çevresi"
QString extraIndicatorUnit(ExtraGrowthIndicator indicator);   // "cm"
QString extraIndicatorTitle(ExtraGrowthIndicator indicator);  // "Yaşa göre baş çevresi"

Lms headCircumferenceLms(WhoSex sex, double ageDays);
double headCircumferenceZ(WhoSex sex, double ageDays, double cm);
Lms armCircumferenceLms(WhoSex sex, double ageDays);
double armCircumferenceZ(WhoSex sex, double ageDays, double cm);
Lms weightForLengthLms(bool lying, WhoSex sex, double cm);
// Restricted (weight-based) z-score of the weight for that length or height.
double whoWeightForLengthZ(bool lying, WhoSex sex, double cm, double kg);
// 45-110 cm lying, 65-120 cm standing (from the boys' tables; the girls' cover the same).
std::pair<double, double> weightForLengthRange(bool lying);

QString headCircumferenceClass(double z);
// By the circumference itself; the cut-offs hold for 6-59 months only.
QString muacClass(double cm);
QString weightForLengthClass(double z);

struct ExtraGrowthInput {
    ExtraGrowthIndicator indicator = ExtraGrowthIndicator::headCircumference;
    WhoSex sex = WhoSex::girl;
    bool lying = true;
    QString months;
    QString measurement;
    QString length;
    QString weight;
};

struct ExtraGrowthResult {
    QString note;
    QString classification;
    double z = 0;  // unrounded
};

// The screen's checks in their fixed order; the first failing one gives its message. Needs the
// tables loaded; never throws.
std::variant<QString, ExtraGrowthResult> calculateExtraGrowth(const ExtraGrowthInput& input);

}  // namespace davo

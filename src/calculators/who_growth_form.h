#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

#include "calculators/who_growth_assessment.h"

namespace davo {

// The checks, texts and badges of the growth-for-age screen, kept here so that plain tests reach
// them; the screen only shows what these answer.

enum class WhoAgeMode { months, birthDate };

struct WhoGrowthInput {
    WhoSex sex = WhoSex::girl;
    WhoAgeMode ageMode = WhoAgeMode::months;
    QString monthsText;
    std::optional<QDate> birth;
    QDate measurement;
    QDate today;
    std::optional<MeasureMode> chosenMode;
    QString heightText;
    QString weightText;
};

// The age in days as the form shows it (whole months 0-228 × 30.4375, or the days between the
// two dates when not negative); none while it is not known.
std::optional<double> whoFormAgeDays(const WhoGrowthInput& input);
// The user's choice, else lying below 730.5 days and standing from there (also with no age).
MeasureMode whoEffectiveMode(const std::optional<MeasureMode>& chosen, const std::optional<double>& ageDays);
// The mode that carries "Bu yaş için varsayılan" for an age.
MeasureMode whoDefaultMode(double ageDays);
// The tinted notice when the mode does not suit the age; empty when no correction applies.
QString whoCorrectionNotice(MeasureMode mode, double ageDays);

using WhoGrowthResult = std::variant<WeightAssessment, HeightAssessment, GrowthAssessment>;

struct WhoGrowthCalculation {
    WhoGrowthResult result;
    QString ageText;  // "24 ay" or "2 yıl 0 ay 5 gün"
    QStringList warnings;
};

// The screen's checks in their fixed order; the first failing one gives its message. Needs the
// tables loaded; never throws.
std::variant<QString, WhoGrowthCalculation> calculateWhoGrowth(const WhoGrowthInput& input);

// Texts of the result cards.
QString whoPercentileText(double percentile);                     // "< 0.1", "> 99.9", "50.0"
QString whoZText(double z);                                       // "+1.25 SD", "-0.40 SD", "0.00 SD"
QString whoWeightText(double kg);                                 // "16.4 kg", "16 kg", "10.05 kg"
QString whoSdLabel(int sd);                                       // "-3 SD", "+2 SD"
QString whoHeightCorrectionNote(const HeightAssessment& height);  // empty without a correction

struct WhoBadge {
    QString label;
    std::uint32_t color;  // ARGB
    std::uint32_t text;   // ARGB
    QString icon;         // Material icon name
    QString note;
};
WhoBadge whoWeightBadge(WfaCategory category);
WhoBadge whoHeightBadge(HeightCategory category);
WhoBadge whoBmiBadge(BmiCategory category, BmiAgeGroup group);

}  // namespace davo

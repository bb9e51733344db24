/*
 * Scores head circumference, arm circumference and weight for length from typed text and words the
 * outcome in Turkish. calculateExtraGrowth parses the fields, refuses values outside the accepted
 * ranges, then calls the z function of the chosen indicator and the matching class text. The order
 * matters: the table lookups clamp, so a value beyond a table would otherwise be scored against
 * its edge row without notice. A returned QString is a message for the user, while an
 * ExtraGrowthResult is a finished score.
 */
#include "calculators/who_growth_extra.h"

#include "calculators/who_growth_assessment.h"
#include "calculators/who_lms_lookup.h"
#include "calculators/who_lms_tables.h"
#include "utils/money_format.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// The screen's reading of a number: trimmed, "," as the decimal point; none when empty or not a
// number.
std::optional<double> readNumber(const QString& text) {
    return readPlainDecimal(text);
}

// Shared by both circumference branches; it repeats the parsed number so that a slip of unit, such
// as millimetres, shows.
QString cmImplausible(double cm) {
    return QStringLiteral("Girilen ") + shortestDoubleText(cm) +
           QStringLiteral(" cm olası değil; birimi (cm) kontrol edin.");
}

}  // namespace

QString extraIndicatorLabel(ExtraGrowthIndicator indicator) {
    switch (indicator) {
        case ExtraGrowthIndicator::headCircumference:
            return QStringLiteral("Baş çevresi");
        case ExtraGrowthIndicator::armCircumference:
            return QStringLiteral("Kol çevresi (MUAC)");
        // Leaves the switch for the return below it, which also gives the function a result on
        // every path.
        case ExtraGrowthIndicator::weightForLength:
            break;
    }
    return QStringLiteral("Boya göre ağırlık");
}

QString extraIndicatorUnit(ExtraGrowthIndicator indicator) {
    return indicator == ExtraGrowthIndicator::weightForLength ? QStringLiteral("kg") : QStringLiteral("cm");
}

QString extraIndicatorTitle(ExtraGrowthIndicator indicator) {
    switch (indicator) {
        case ExtraGrowthIndicator::headCircumference:
            return QStringLiteral("Yaşa göre baş çevresi");
        case ExtraGrowthIndicator::armCircumference:
            return QStringLiteral("Yaşa göre orta üst kol çevresi");
        case ExtraGrowthIndicator::weightForLength:
            break;
    }
    return QStringLiteral("Boya göre ağırlık");
}

Lms headCircumferenceLms(WhoSex sex, double ageDays) {
    // The table starts at day 0 and advances one day per row.
    return lmsAtStep(sex == WhoSex::boy ? WhoLms::hcfaBoys() : WhoLms::hcfaGirls(), 0, 1, ageDays);
}

double headCircumferenceZ(WhoSex sex, double ageDays, double cm) {
    return lmsZScore(headCircumferenceLms(sex, ageDays), cm);
}

Lms armCircumferenceLms(WhoSex sex, double ageDays) {
    // This table starts at day 91, which is why calculateExtraGrowth refuses younger ages before
    // it gets here.
    return lmsAtStep(sex == WhoSex::boy ? WhoLms::acfaBoys() : WhoLms::acfaGirls(), 91, 1, ageDays);
}

double armCircumferenceZ(WhoSex sex, double ageDays, double cm) {
    return lmsZScore(armCircumferenceLms(sex, ageDays), cm);
}

Lms weightForLengthLms(bool lying, WhoSex sex, double cm) {
    const bool boy = sex == WhoSex::boy;
    // Lying and standing have separate tables, from 45 cm and 65 cm in steps of 0.1 cm. The same
    // 80 cm can therefore score differently by the way it was measured.
    if (lying) return lmsAtStep(boy ? WhoLms::wflBoys() : WhoLms::wflGirls(), 45, 0.1, cm);
    return lmsAtStep(boy ? WhoLms::wfhBoys() : WhoLms::wfhGirls(), 65, 0.1, cm);
}

double whoWeightForLengthZ(bool lying, WhoSex sex, double cm, double kg) {
    return whoAdjustedZ(weightForLengthLms(lying, sex, cm), kg);
}

std::pair<double, double> weightForLengthRange(bool lying) {
    // The start values 45 and 65 must match those in weightForLengthLms, or the range check would
    // no longer fit the lookup.
    return lying ? rangeOf(WhoLms::wflBoys(), 45) : rangeOf(WhoLms::wfhBoys(), 65);
}

QString headCircumferenceClass(double z) {
    // calculateExtraGrowth passes the unrounded z, so -2.004 is already below the reference while
    // exactly -2 or 2 is within it.
    if (z < -2) return QStringLiteral("Referansın altında (< −2 SD) — hekim değerlendirmesi gerekir.");
    if (z > 2) return QStringLiteral("Referansın üstünde (> +2 SD) — hekim değerlendirmesi gerekir.");
    return QStringLiteral("Referans aralığında (−2 ile +2 SD).");
}

QString muacClass(double cm) {
    // A value on a cut-off belongs to the milder class: 11.5 is moderate and 12.5 is normal.
    if (cm < 11.5) return QStringLiteral("Ağır akut malnütrisyon (< 11,5 cm) — acil sevk");
    if (cm < 12.5) return QStringLiteral("Orta akut malnütrisyon (11,5-12,5 cm)");
    return QStringLiteral("Normal (≥ 12,5 cm)");
}

QString weightForLengthClass(double z) {
    if (z < -3) return QStringLiteral("Ağır zayıflık (< −3 SD)");
    if (z < -2) return QStringLiteral("Orta derece zayıflık (−3 ile −2 SD)");
    // Normal is settled before the upper bands and 3 is tested before 2, so what reaches the last
    // return lies above 1 and up to 2.
    if (z <= 1) return QStringLiteral("Normal (−2 ile +1 SD)");
    if (z > 3) return QStringLiteral("Obezite (> +3 SD)");
    if (z > 2) return QStringLiteral("Kilo fazlası (+2 ile +3 SD)");
    return QStringLiteral("Kilo fazlası riski (+1 ile +2 SD)");
}

std::variant<QString, ExtraGrowthResult> calculateExtraGrowth(const ExtraGrowthInput& in) {
    if (in.indicator == ExtraGrowthIndicator::weightForLength) {
        const std::optional<double> length = readNumber(in.length);
        const std::optional<double> weight = readNumber(in.weight);
        if (!length || !weight) return QStringLiteral("Boy ve ağırlık girin.");
        // Zero and negative weights share the message for those above 60 kg; 60 itself is
        // accepted.
        if (*weight <= 0 || *weight > 60)
            return QStringLiteral("Girilen ") + shortestDoubleText(*weight) +
                   QStringLiteral(" kg olası değil; birimi (kg) kontrol edin.");
        const auto [low, high] = weightForLengthRange(in.lying);
        // Both ends are allowed. The limits depend on the position, so 50 cm is accepted lying but
        // refused standing.
        if (*length < low || *length > high)
            return QStringLiteral("DSÖ boya göre ağırlık tablosu ") +
                   (in.lying ? QStringLiteral("yatarak uzunluk") : QStringLiteral("ayakta boy")) +
                   QStringLiteral(" için ") + formatFixed(low, 0) + "-" + formatFixed(high, 0) +
                   QStringLiteral(" cm arasını kapsar.");
        const double z = whoWeightForLengthZ(in.lying, in.sex, *length, *weight);
        return ExtraGrowthResult{{}, weightForLengthClass(z), z};
    }

    const std::optional<double> months = readNumber(in.months);
    const std::optional<double> measure = readNumber(in.measurement);
    if (!months || !measure) return QStringLiteral("Yaş (ay) ve ölçümü girin.");
    // Fractions of a month are accepted, but 60.1 is refused although it has 60 whole months.
    if (*months < 0 || *months > 60)
        return QStringLiteral("Bu gösterge DSÖ tarafından 0-60 ay (5 yaş) için yayımlanır.");
    const double days = *months * kDaysPerMonth;
    if (in.indicator == ExtraGrowthIndicator::headCircumference) {
        // These limits catch typing and unit errors only; whether the size is usual for the age is
        // left to the z-score.
        if (*measure < 20 || *measure > 70) return cmImplausible(*measure);
        const double z = headCircumferenceZ(in.sex, days, *measure);
        return ExtraGrowthResult{{}, headCircumferenceClass(z), z};
    }
    if (*measure < 5 || *measure > 30) return cmImplausible(*measure);
    // The test is in days: 3 months gives 91.3125 and passes, 2.9 gives about 88.3 and does not.
    // An implausible measurement is reported before this.
    if (days < 91)
        return QStringLiteral("DSÖ kol çevresi referansı 3 aydan (91 gün) küçük bebekler için yayımlanmaz.");
    const double z = armCircumferenceZ(in.sex, days, *measure);
    // The field cut-offs of acute malnutrition hold for 6 to 59 months only.
    const bool cutOffsApply = *months >= 6 && *months < 60;
    // The class comes from the circumference itself, not from z. At exactly 60 months the age is
    // accepted but the cut-offs no longer apply, so only the z-score in the note judges the child.
    return ExtraGrowthResult{
        QStringLiteral("Z-skoru: ") + formatFixed(z, 2) + QStringLiteral(" SD"),
        cutOffsApply ? muacClass(*measure)
                     : QStringLiteral("MUAC akut malnütrisyon eşikleri 6-59 ay için geçerlidir; bu "
                                      "yaşta yalnız Z-skoru değerlendirilir."),
        z};
}

}  // namespace davo

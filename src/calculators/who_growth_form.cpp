/*
 * Checks the growth form's raw input, runs the matching assessment and supplies the texts and
 * badges that present it. calculateWhoGrowth settles the age first, then height and weight, then
 * the measuring position, and calls the weight, height or combined computation depending on which
 * fields are filled. Its checks keep age and measurements inside what those computations accept,
 * so their exceptions are not reached from here. Implausible results are still returned, with
 * warnings beside them. The remaining functions turn single values or categories into display text
 * and share no changing state.
 */
#include "calculators/who_growth_form.h"

#include <cmath>

#include "calculators/age_calculator.h"
#include "calculators/calc_number.h"
#include "utils/money_format.h"

namespace davo {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Black at alpha 0xDE, about 87% opaque; it serves the two badges with the yellow background,
// where white text would be hard to read.
constexpr std::uint32_t kDark = 0xDE000000;

// Shown with both categories above +1 SD, since a high weight for age alone does not tell a tall
// child from an overweight one.
const QString kWfaOverNote = QStringLiteral(
    "DSÖ'ye göre yaşa göre ağırlık fazla kilo/obezite tanısı için uygun bir gösterge değildir; bu "
    "değerlendirme için boyu da girip yaşa göre VKİ'ye bakın.");

// A parsed number or the message of a field that is not one above 0 or out of its range.
std::variant<QString, double> readMeasure(const QString& text, double low, double high,
                                          const QString& notNumber, const QString& name,
                                          const QString& unit) {
    const std::optional<double> v = parseCalcNumber(text);
    // Text that does not parse, zero, negative numbers and NaN all get the same message.
    if (!v || !(*v > 0)) return notNumber;
    // Both limits are allowed. A height entered in metres, such as 1.1, ends up here, and the
    // message repeats the number and asks for the unit to be checked.
    if (*v < low || *v > high)
        return QStringLiteral(
                   "%1 %2-%3 %4 arasında olmalıdır. Girilen %5 %4 olası değil; birimi (%4) kontrol edin.")
            .arg(name, QString::number(low), QString::number(high), unit, shortestDoubleText(*v));
    return *v;
}

}  // namespace

// Gives no age where calculateWhoGrowth would give a message about the months or a missing or
// later birth date. With dates it applies neither the 228-month limit nor the comparison with
// today, so an age here does not mean that the calculation will accept it.
std::optional<double> whoFormAgeDays(const WhoGrowthInput& input) {
    if (input.ageMode == WhoAgeMode::months) {
        const std::optional<qint64> months = parseCalcWholeNumber(input.monthsText.trimmed());
        if (!months || *months < 0 || *months > 228) return std::nullopt;
        // 24 months becomes 730.5 days, exactly the point where standing height begins.
        return double(*months) * kDaysPerMonth;
    }
    if (!input.birth) return std::nullopt;
    const qint64 days = input.birth->daysTo(input.measurement);
    // The same day gives 0, which is a valid age at birth.
    if (days < 0) return std::nullopt;
    return double(days);
}

MeasureMode whoDefaultMode(double ageDays) {
    // Uses the same limit as measurementCorrection, so the default mode never brings a correction.
    // With dates, day 730 is lying and day 731 is standing.
    return ageDays < kStandingFromDays ? MeasureMode::lying : MeasureMode::standing;
}

MeasureMode whoEffectiveMode(const std::optional<MeasureMode>& chosen, const std::optional<double>& ageDays) {
    // A choice wins even when it does not suit the age; measurementCorrection then makes up for
    // the difference.
    if (chosen) return *chosen;
    if (ageDays) return whoDefaultMode(*ageDays);
    return MeasureMode::standing;
}

QString whoCorrectionNotice(MeasureMode mode, double ageDays) {
    // The sign is taken from the function the calculation uses, so notice and result agree on when
    // a correction applies. The figure 0.7 is written out in both texts and has to be changed
    // along with it.
    const double c = measurementCorrection(mode, ageDays);
    if (c > 0)
        return QStringLiteral(
            "Ölçüm şekli yaşa uygun değil (24 ay altı, ayakta): boya +0.7 cm eklenerek hesaplanacak.");
    if (c < 0)
        return QStringLiteral(
            "Ölçüm şekli yaşa uygun değil (24 ay ve üzeri, yatarak): boydan 0.7 cm çıkarılarak "
            "hesaplanacak.");
    return {};
}

// Each failed check returns at once, so the user sees one message at a time, in the order age,
// height, weight. Only the warnings can add up.
std::variant<QString, WhoGrowthCalculation> calculateWhoGrowth(const WhoGrowthInput& in) {
    const QString tooOld = QStringLiteral("Bu araç 0-19 yaş (0-228 ay) arası içindir.");
    double ageDays = 0;
    QString ageText;
    if (in.ageMode == WhoAgeMode::months) {
        const std::optional<qint64> months = parseCalcWholeNumber(in.monthsText.trimmed());
        // Checked before the upper limit so that the value can be read safely there.
        if (!months || *months < 0)
            return QStringLiteral("Yaş, 0 veya daha büyük bir tam sayı (ay) olmalıdır.");
        if (*months > 228) return tooOld;
        ageText = QString::number(*months) + QStringLiteral(" ay");
        ageDays = double(*months) * kDaysPerMonth;
    } else {
        if (!in.birth) return QStringLiteral("Doğum tarihini seçin.");
        // Both dates are compared with today before they are compared with each other, so a birth
        // date in the future gets its own message rather than the one about the measurement date.
        if (*in.birth > in.today) return QStringLiteral("Doğum tarihi gelecekte olamaz.");
        if (in.measurement > in.today) return QStringLiteral("Ölçüm tarihi gelecekte olamaz.");
        // Without this the day count would be negative and the height lookup would throw.
        if (*in.birth > in.measurement) return QStringLiteral("Doğum tarihi ölçüm tarihinden sonra olamaz.");
        ageDays = double(in.birth->daysTo(in.measurement));
        // The same floor as in ageTableLms: 6970 days is 228 whole months and passes, 6971 days is
        // 229 and is refused here instead of throwing later.
        if (std::floor(ageDays / kDaysPerMonth) > 228) return tooOld;
        // Calendar years, months and days serve the text only; the scores use the day count.
        const ClinicalAge age = calculateClinicalAge(*in.birth, in.measurement);
        ageText = QStringLiteral("%1 yıl %2 ay %3 gün").arg(age.years).arg(age.months).arg(age.days);
    }

    const QString heightText = in.heightText.trimmed();
    const QString weightText = in.weightText.trimmed();
    // One filled field is enough. The weight-only branch below relies on this when it reads the
    // weight without a test.
    if (heightText.isEmpty() && weightText.isEmpty())
        return QStringLiteral("Boy ve/veya ağırlık girin (en az biri gerekir).");
    std::optional<double> height;
    std::optional<double> weight;
    // An empty field is skipped, but one with unusable text stops the calculation even if the
    // other field is fine.
    if (!heightText.isEmpty()) {
        auto h = readMeasure(heightText, 30, 250,
                             QStringLiteral("Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 85.5)."),
                             QStringLiteral("Boy"), QStringLiteral("cm"));
        // get_if gives null when the variant holds the number, so only a message leaves the
        // function here.
        if (auto* message = std::get_if<QString>(&h)) return *message;
        height = std::get<double>(h);
    }
    if (!weightText.isEmpty()) {
        auto w = readMeasure(weightText, 0.5, 300,
                             QStringLiteral("Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 16.4)."),
                             QStringLiteral("Ağırlık"), QStringLiteral("kg"));
        if (auto* message = std::get_if<QString>(&w)) return *message;
        weight = std::get<double>(w);
    }

    // The age is known by now, so the mode is the user's choice or the default for that age.
    const MeasureMode mode = whoEffectiveMode(in.chosenMode, ageDays);
    // The empty WeightAssessment only gives the variant a first value; each of the three branches
    // replaces it before the return.
    WhoGrowthCalculation out{WeightAssessment{}, ageText, {}};
    if (!height) {
        const std::optional<WeightAssessment> a = computeWeightForAgeAssessment(in.sex, ageDays, *weight);
        // No result means more than 120 whole months. That ends the calculation only when weight
        // stands alone; with a height given, BMI still covers the age.
        if (!a)
            return QStringLiteral(
                "Yaşa göre ağırlık, DSÖ referansında 10 yaşa (120 ay) kadar tanımlıdır. Bu yaşta ağırlık "
                "değerlendirmesi için boyu da girin (yaşa göre VKİ hesaplanır).");
        if (a->indicator.implausible)
            out.warnings << QStringLiteral(
                "Bu sonuç biyolojik olarak olası görünmüyor (DSÖ sınırları dışında). Yaş ve ağırlık girişini "
                "kontrol edin.");
        out.result = *a;
    } else if (!weight) {
        // The position matters from here on: the height is corrected by it before scoring, while
        // the weight-only branch has no use for it.
        const HeightAssessment a = computeHeightForAge(mode, in.sex, ageDays, *height);
        if (a.indicator.implausible)
            out.warnings << QStringLiteral(
                "Bu sonuç biyolojik olarak olası görünmüyor (DSÖ: yaşa göre boy Z < -6 veya Z > +6). Yaş ve "
                "boy "
                "girişini kontrol edin.");
        out.result = a;
    } else {
        const GrowthAssessment g = computeGrowthAssessment(mode, in.sex, ageDays, *height, *weight);
        // A check on the BMI itself, apart from the z limits below, so both warnings can appear
        // together. For example, 100 kg at 100 cm gives a BMI of 100 and is reported here.
        if (g.bmi < 5 || g.bmi > 60)
            out.warnings << QStringLiteral("Hesaplanan VKİ (") + formatFixed(g.bmi, 1) +
                                QStringLiteral(" kg/m²) olağan dışı; boy ve kilo girişini kontrol edin.");
        // The weight part is empty beyond 120 whole months, so it is tested before its flag is
        // read.
        if (g.height.indicator.implausible || g.bmiIndicator.implausible ||
            (g.weight && g.weight->indicator.implausible))
            out.warnings << QStringLiteral(
                "Bir veya daha fazla sonuç biyolojik olarak olası görünmüyor (DSÖ sınırları dışında). Yaş, "
                "boy ve "
                "ağırlık girişini kontrol edin.");
        out.result = g;
    }
    return out;
}

QString whoPercentileText(double percentile) {
    // Without the two limits, one decimal would show 0.04 as 0.0 and 99.96 as 100.0, as if nobody
    // lay beyond.
    if (percentile < 0.1) return QStringLiteral("< 0.1");
    if (percentile > 99.9) return QStringLiteral("> 99.9");
    return formatFixed(percentile, 1);
}

QString whoZText(double z) {
    // Only the plus has to be added; a negative number brings its own sign and zero gets none.
    return (z > 0 ? QStringLiteral("+") : QString()) + formatFixed(z, 2) + QStringLiteral(" SD");
}

QString whoWeightText(double kg) {
    // Trailing zeros go first and then a bare point: 16.40 becomes 16.4, 16.00 becomes "16." and
    // then 16. The point stops the loop, so 10.00 keeps the zero of its 10.
    QString text = formatFixed(kg, 2);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text + QStringLiteral(" kg");
}

QString whoSdLabel(int sd) {
    return (sd > 0 ? QStringLiteral("+") : QString()) + QString::number(sd) + QStringLiteral(" SD");
}

QString whoHeightCorrectionNote(const HeightAssessment& h) {
    // An exact comparison is enough, because measurementCorrection returns a literal 0.0 when
    // nothing applies.
    if (h.correctionCm == 0) return {};
    // Reads like "85.0 cm + 0.7 cm → 85.7 cm". The sign is written apart from the amount, which is
    // again fixed in the text.
    return QStringLiteral("Ölçüm düzeltmesi: ") + formatFixed(h.enteredCm, 1) + QStringLiteral(" cm ") +
           (h.correctionCm > 0 ? QStringLiteral("+") : QStringLiteral("−")) + QStringLiteral(" 0.7 cm → ") +
           formatFixed(h.usedCm, 1) + QStringLiteral(" cm kullanıldı.");
}

// The labels repeat the cut-offs of wfaCategoryOf in words, so the two have to change together.
WhoBadge whoWeightBadge(WfaCategory category) {
    switch (category) {
        case WfaCategory::severelyUnderweight:
            return {QStringLiteral("Şiddetli Düşük Kilolu (< -3 SD)"),
                    0xFFD32F2F,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case WfaCategory::underweight:
            return {QStringLiteral("Düşük Kilolu (-3 SD ile -2 SD arası)"),
                    0xFFF57C00,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case WfaCategory::normal:
            return {QStringLiteral("Normal (-2 SD ile +1 SD arası)"),
                    0xFF388E3C,
                    kWhite,
                    QStringLiteral("check_circle"),
                    {}};
        case WfaCategory::aboveOne:
            return {QStringLiteral("Ortalamanın Üzerinde (+1 SD ile +2 SD arası)"), 0xFFFBC02D, kDark,
                    QStringLiteral("trending_up"), kWfaOverNote};
        case WfaCategory::aboveTwo:
            // The last category leaves the switch for the return below, so every path yields a
            // badge; the other badge functions are built the same way.
            break;
    }
    return {QStringLiteral("Yüksek (> +2 SD)"), 0xFF7B1FA2, kWhite, QStringLiteral("trending_up"),
            kWfaOverNote};
}

WhoBadge whoHeightBadge(HeightCategory category) {
    switch (category) {
        case HeightCategory::severeStunting:
            return {QStringLiteral("Şiddetli Bodur / Şiddetli Boy Kısalığı (< -3 SD)"),
                    0xFFD32F2F,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case HeightCategory::stunting:
            return {QStringLiteral("Bodur / Boy Kısalığı (-3 SD ile -2 SD arası)"),
                    0xFFF57C00,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case HeightCategory::normal:
            return {QStringLiteral("Normal (-2 SD ile +2 SD arası)"),
                    0xFF388E3C,
                    kWhite,
                    QStringLiteral("check_circle"),
                    {}};
        case HeightCategory::tall:
            return {QStringLiteral("Uzun Boy (> +2 SD)"), 0xFF1976D2, kWhite, QStringLiteral("height"), {}};
        case HeightCategory::veryTall:
            break;
    }
    // The only height badge with a note, since this category calls for a medical opinion.
    return {QStringLiteral("Çok Uzun Boy (> +3 SD)"), 0xFF0D47A1, kWhite, QStringLiteral("height"),
            QStringLiteral("Tıbbi değerlendirme önerilir: aşırı uzun boy, endokrin veya genetik nedenler "
                           "açısından hekim tarafından değerlendirilmelidir.")};
}

// The group must be the one the category was derived with, as in GrowthAssessment: overweight
// starts above +2 SD under 5 but above +1 SD from 5 on, and a mismatch would print the wrong
// limit.
WhoBadge whoBmiBadge(BmiCategory category, BmiAgeGroup group) {
    const bool under5 = group == BmiAgeGroup::under5;
    switch (category) {
        case BmiCategory::severeThinness:
            return {QStringLiteral("Şiddetli Zayıf (< -3 SD)"),
                    0xFFD32F2F,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case BmiCategory::thinness:
            return {under5 ? QStringLiteral("Zayıf — Wasted (< -2 SD)") : QStringLiteral("Zayıf (< -2 SD)"),
                    0xFFF57C00,
                    kWhite,
                    QStringLiteral("trending_down"),
                    {}};
        case BmiCategory::normal:
            return {QStringLiteral("Normal (-2 SD ile +1 SD arası)"),
                    0xFF388E3C,
                    kWhite,
                    QStringLiteral("check_circle"),
                    {}};
        // bmiCategoryOf gives this category only under 5, so its label needs no second wording.
        case BmiCategory::possibleRisk:
            return {QStringLiteral("Olası Fazla Kilolu Riski (> +1 SD)"),
                    0xFFFBC02D,
                    kDark,
                    QStringLiteral("trending_up"),
                    {}};
        case BmiCategory::overweight:
            return {
                under5 ? QStringLiteral("Fazla Kilolu (> +2 SD)") : QStringLiteral("Fazla Kilolu (> +1 SD)"),
                0xFFE53935,
                kWhite,
                QStringLiteral("trending_up"),
                {}};
        case BmiCategory::obese:
            break;
    }
    return {under5 ? QStringLiteral("Obez (> +3 SD)") : QStringLiteral("Obez (> +2 SD)"),
            0xFFB71C1C,
            kWhite,
            QStringLiteral("trending_up"),
            {}};
}

}  // namespace davo

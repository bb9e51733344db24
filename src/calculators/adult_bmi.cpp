/*
 * Turns the text of three input fields into a BMI result or the message of the first failed check.
 * calculateAdultBmi parses and range-checks age, height and weight in that order, then hands the
 * numbers to computeAdultBmi, which classifies them and derives the healthy weight range and the
 * kilograms to lose or gain. Nothing is kept between calls but a constant table of labels and
 * colours, looked up by class.
 */
#include "calculators/adult_bmi.h"

#include <cmath>

#include "calculators/calc_number.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// Up to the next tenth of a kilogram; the tiny step keeps an exact tenth where it is.
double upToTenth(double kg) {
    // 3.21 becomes 32.1, then 33, then 3.3. Without the subtraction a product such as
    // 32.0000000001, meant as 3.2, would also climb to 3.3.
    return std::ceil(kg * 10 - 0.000000001) / 10;
}

}  // namespace

AdultBmiCategory classifyAdultBmi(double bmi) {
    const double shown = std::round(bmi * 10) / 10;  // std::round takes halves away from zero
    // The limits ascend, so each test needs only its upper end. 18.46 rounds to 18.5, fails this
    // test and is normal.
    if (shown < 18.5) return AdultBmiCategory::underweight;
    if (shown < 25) return AdultBmiCategory::normal;
    if (shown < 30) return AdultBmiCategory::overweight;
    if (shown < 35) return AdultBmiCategory::obese1;
    if (shown < 40) return AdultBmiCategory::obese2;
    return AdultBmiCategory::obese3;
}

AdultBmiResult computeAdultBmi(double heightCm, double weightKg) {
    const double h = heightCm / 100;
    AdultBmiResult r;
    r.bmi = weightKg / (h * h);
    r.category = classifyAdultBmi(r.bmi);
    r.healthyMinKg = 18.5 * h * h;
    r.healthyMaxKg = 24.9 * h * h;
    // At most one of the two amounts is set; the other keeps its 0. For 175 cm and 85 kg, h² is
    // 3.0625, the BMI about 27.76 and the upper limit 76.256 kg, so the excess of 8.744 gives 8.8
    // kg to lose.
    if (r.category == AdultBmiCategory::underweight)
        r.kgToGain = upToTenth(std::max(0.0, r.healthyMinKg - weightKg));
    else if (r.category != AdultBmiCategory::normal)
        r.kgToLose = upToTenth(std::max(0.0, weightKg - r.healthyMaxKg));
    return r;
}

const AdultBmiCategoryDisplay& adultBmiCategoryDisplay(AdultBmiCategory category) {
    // The rows must stay in the order of the enum, because the class value is the index.
    static const AdultBmiCategoryDisplay looks[] = {
        {QStringLiteral("Zayıf (< 18.5)"), 0xFF1976D2, 0xFFFFFFFF},
        {QStringLiteral("Normal Kilolu (18.5 – 24.9)"), 0xFF388E3C, 0xFFFFFFFF},
        {QStringLiteral("Fazla Kilolu (25.0 – 29.9)"), 0xFFFBC02D, 0xDE000000},
        {QStringLiteral("1. Derece Obezite (30.0 – 34.9)"), 0xFFF57C00, 0xFFFFFFFF},
        {QStringLiteral("2. Derece Obezite (35.0 – 39.9)"), 0xFFE53935, 0xFFFFFFFF},
        {QStringLiteral("3. Derece (Morbid) Obezite (≥ 40)"), 0xFFB71C1C, 0xFFFFFFFF},
    };
    return looks[static_cast<int>(category)];
}

QString bmiOneDecimal(double value) {
    QString text = formatFixed(value, 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

std::variant<QString, AdultBmiCalculation> calculateAdultBmi(const AdultBmiInput& input) {
    const auto read = parseCalcNumber;  // "nan" and words read as none
    const std::optional<double> age = read(input.age);
    if (!age || *age < 0) return QStringLiteral("Yaş, 0 veya daha büyük bir sayı olmalıdır (yıl).");
    if (*age > 120)
        return QStringLiteral("Yaş 120'den büyük olamaz. Girilen ") + shortestDoubleText(*age) +
               QStringLiteral(" yaş olası değil.");
    // Age does not enter the formula; it only picks the lower limits below and sets the flag in
    // the result. 17.9 still counts as a child.
    const bool child = *age < 18;

    const std::optional<double> height = read(input.height);
    if (!height || *height <= 0) return QStringLiteral("Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 175).");
    const int minHeight = child ? 30 : 100;
    if (*height < minHeight || *height > 250)
        return QStringLiteral("Boy %1-250 cm arasında olmalıdır. Girilen ").arg(minHeight) +
               shortestDoubleText(*height) + QStringLiteral(" cm olası değil; birimi (cm) kontrol edin.");

    const std::optional<double> weight = read(input.weight);
    if (!weight || *weight <= 0)
        return QStringLiteral("Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 78.5).");
    const int minWeight = child ? 1 : 20;
    if (*weight < minWeight || *weight > 400)
        return QStringLiteral("Ağırlık %1-400 kg arasında olmalıdır. Girilen ").arg(minWeight) +
               shortestDoubleText(*weight) + QStringLiteral(" kg olası değil; birimi (kg) kontrol edin.");

    return AdultBmiCalculation{*height, *weight, child, computeAdultBmi(*height, *weight)};
}

}  // namespace davo

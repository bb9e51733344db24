/*
 * Computes a child's single and daily dose in mg, and in mL for a liquid, from weight and mg/kg.
 * calculatePediatricDose reads the screen's texts, refuses implausible values with a message and
 * passes the numbers to computePediatricDose, which checks its own preconditions again by
 * throwing. Results stay unrounded; rounding happens only in the text helpers doseNumber, doseMg
 * and doseMl.
 */
#include "calculators/pediatric_dose.h"

#include <cmath>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "core/user_text.h"
#include "utils/money_format.h"

namespace davo {

PediatricDoseResult computePediatricDose(double weightKg, double mgPerKg, DoseType doseType, int timesPerDay,
                                         DrugForm form, std::optional<double> concentrationMg,
                                         std::optional<double> concentrationMl,
                                         std::optional<double> maxDailyMg) {
    // Negated comparisons so that a not-a-number is refused too.
    if (!(weightKg > 0)) throw std::invalid_argument("Kilo 0'dan büyük olmalıdır.");
    if (!(mgPerKg > 0)) throw std::invalid_argument("Doz (mg/kg) 0'dan büyük olmalıdır.");
    if (timesPerDay != 1 && timesPerDay != 2 && timesPerDay != 3 && timesPerDay != 4 && timesPerDay != 6)
        throw std::invalid_argument("Geçersiz kullanım sıklığı: " + std::to_string(timesPerDay));
    if (maxDailyMg && !(*maxDailyMg > 0))
        throw std::invalid_argument("Maksimum günlük doz 0'dan büyük olmalıdır.");
    // The mL conversion below dereferences both values and divides by the mg one, so a liquid must
    // not get past here without them.
    if (form == DrugForm::liquid &&
        (!concentrationMg || !concentrationMl || !(*concentrationMg > 0) || !(*concentrationMl > 0)))
        throw std::invalid_argument("Sıvı konsantrasyonundaki mg ve mL değerleri 0'dan büyük olmalıdır.");

    PediatricDoseResult r;
    r.weightKg = weightKg;
    r.mgPerKg = mgPerKg;
    r.doseType = doseType;
    r.timesPerDay = timesPerDay;
    r.form = form;
    r.maxDailyMg = maxDailyMg;
    const double base = weightKg * mgPerKg;
    // What base means depends on the dose type. For 12 kg at 15 mg/kg, base is 180: given three
    // times, perDose means 180 mg each and 540 a day, while perDay means 60 mg each and 180 a day.
    const double single = doseType == DoseType::perDose ? base : base / timesPerDay;
    r.rawDailyMg = doseType == DoseType::perDose ? base * timesPerDay : base;
    // A daily dose equal to the maximum does not count as capped.
    r.capped = maxDailyMg && r.rawDailyMg > *maxDailyMg;
    r.dailyMg = r.capped ? *maxDailyMg : r.rawDailyMg;
    // The capped day is split evenly: a 400 mg maximum over 4 doses gives 100 mg each.
    r.perDoseMg = r.capped ? *maxDailyMg / timesPerDay : single;
    if (form == DrugForm::liquid) {
        // With 250 mg in 5 mL, 180 mg becomes 180 * 5 / 250 = 3.6 mL. It uses the capped doses, so
        // the volumes respect the maximum as well.
        r.perDoseMl = r.perDoseMg * *concentrationMl / *concentrationMg;
        r.dailyMl = r.dailyMg * *concentrationMl / *concentrationMg;
    }
    return r;
}

QString doseNumber(double x, int maxDecimals) {
    QString text = formatFixed(x, maxDecimals);
    // Zeros may be dropped only after a decimal point; without this test "100" would shrink to
    // "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

QString doseMg(double mg) {
    // The number of decimals is chosen on the unrounded value, so 9.996 is rounded to two places
    // and shown as "10 mg".
    return doseNumber(mg, mg >= 10 ? 1 : 2) + QStringLiteral(" mg");
}

QString doseMl(double ml) {
    return doseNumber(ml, ml >= 1 ? 1 : 2) + QStringLiteral(" mL");
}

std::variant<QString, PediatricDoseResult> calculatePediatricDose(const PediatricDoseInput& input) {
    const std::optional<double> weight = parseCalcNumber(input.weight);
    if (!weight || *weight <= 0)
        return QStringLiteral(
            "Kilo, 0'dan büyük bir sayı olmalıdır (kg, örn. 12.5). Sıfır veya negatif kilo girilemez.");
    // Both limits are allowed values: 0.3 and 150 kg pass.
    if (*weight < 0.3 || *weight > 150)
        return QStringLiteral("Kilo 0.3-150 kg arasında olmalıdır. Girilen ") + shortestDoubleText(*weight) +
               QStringLiteral(" kg olası değil; birimi (kg) kontrol edin.");
    const std::optional<double> mgPerKg = parseCalcNumber(input.mgPerKg);
    if (!mgPerKg || *mgPerKg <= 0)
        return QStringLiteral("Doz (mg/kg), 0'dan büyük bir sayı olmalıdır (örn. 15).");
    if (*mgPerKg > 1000)
        return QStringLiteral("Doz 1000 mg/kg'ı aşamaz. Girilen ") + shortestDoubleText(*mgPerKg) +
               QStringLiteral(" mg/kg olası değil; birimi kontrol edin.");
    // Both stay empty for a solid form, whose concentration texts are not even read.
    std::optional<double> concMg;
    std::optional<double> concMl;
    if (input.form == DrugForm::liquid) {
        concMg = parseCalcNumber(input.concentrationMg);
        concMl = parseCalcNumber(input.concentrationMl);
        if (!concMg || !concMl || *concMg <= 0 || *concMl <= 0)
            return QStringLiteral(
                "Sıvı konsantrasyonunda mg ve mL değerleri 0'dan büyük olmalıdır (örn. 250 mg / 5 mL).");
        if (*concMg > 100000 || *concMl > 1000)
            return QStringLiteral(
                "Konsantrasyon değerleri olası değil (mg ≤ 100000, mL ≤ 1000). Girişi kontrol edin.");
    }
    std::optional<double> maxDaily;
    // Only a blank field means no maximum. Unreadable text is refused instead of ignored, since a
    // mistyped maximum would otherwise drop the cap unnoticed.
    if (!input.maxDaily.trimmed().isEmpty()) {
        maxDaily = parseCalcNumber(input.maxDaily);
        if (!maxDaily || *maxDaily <= 0)
            return QStringLiteral(
                "Maksimum günlük doz, 0'dan büyük bir sayı olmalıdır (mg) veya boş bırakılmalıdır.");
    }
    try {
        return computePediatricDose(*weight, *mgPerKg, input.doseType, input.timesPerDay, input.form, concMg,
                                    concMl, maxDaily);
    } catch (const std::invalid_argument& e) {
        // Only an unknown count of doses a day gets here; the checks above cover the rest.
        return userText(e);
    }
}

}  // namespace davo

/*
 * Turns body measures and an energy need into a malnutrition criterion and a 30-day supply of a
 * nutrition product. calculateEnteral reads the typed fields, sends a child to childSutCriterion
 * or an adult to adultWeightCriterion, and passes the checked product figures to planEnteral. The
 * adult result holds just the weight part; adultVerdict and adultMissing join it with the tick
 * boxes later, so a box can change without a new calculation. adultHints is a separate path that
 * yields nothing, rather than a message, when a field does not fit.
 */
#include "calculators/enteral_nutrition.h"

#include <QStringList>
#include <cmath>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "calculators/who_bmi_for_age.h"
#include "calculators/who_growth_assessment.h"
#include "calculators/who_lms_tables.h"
#include "core/user_text.h"
#include "utils/money_format.h"

namespace davo {

// Example: 1500 kcal at 80 % is 1200 kcal from the product; at 150 kcal per 100 mL that is 800 mL
// a day and 24000 mL in 30 days. With 200 mL packages this makes 120 packages, and a prescription
// of 130 lasts 130 * 200 / 800 = 32.5 days, which exceeds 30.
EnteralPlan planEnteral(double dailyKcal, double coveragePercent, const EnteralProduct& product,
                        std::optional<qint64> prescribedPackages) {
    // The checks are negated comparisons so that NaN, which compares false with everything, is
    // rejected too. They also keep the divisions below away from zero.
    if (!(dailyKcal > 0)) throw std::invalid_argument("Günlük enerji ihtiyacı 0'dan büyük olmalıdır.");
    if (!(coveragePercent > 0 && coveragePercent <= 100))
        throw std::invalid_argument("Karşılama yüzdesi 0-100 arasında olmalıdır.");
    if (!(product.kcalPer100 > 0)) throw std::invalid_argument("Ürünün enerji değeri 0'dan büyük olmalıdır.");
    if (product.packageSize && !(*product.packageSize > 0))
        throw std::invalid_argument("Ambalaj içeriği 0'dan büyük olmalıdır.");
    EnteralPlan plan;
    plan.productKcal = dailyKcal * coveragePercent / 100;
    plan.dailyAmount = plan.productKcal / product.kcalPer100 * 100;
    plan.amount30Days = 30 * plan.dailyAmount;
    // Without a package size the three optional results stay empty, and a prescribed count is
    // ignored.
    if (product.packageSize) {
        // An exact multiple is not raised by one.
        plan.packagesFor30Days = qint64(std::ceil(plan.amount30Days / *product.packageSize - 0.000000001));
        if (prescribedPackages) {
            plan.prescriptionDays = double(*prescribedPackages) * *product.packageSize / plan.dailyAmount;
            // The small margin keeps rounding noise from flagging a prescription that lasts
            // exactly 30 days, such as 120 packages in the example above.
            plan.exceeds30Days = *plan.prescriptionDays > 30.000000001;
        }
    }
    return plan;
}

// Picks the weight that the per-kilogram targets are multiplied by. From BMI 30 up it is the
// weight at BMI 25 plus 33 % of the excess. Example: 100 kg at 170 cm has BMI 34.6; the weight at
// BMI 25 is 25 * 2.89 = 72.25 kg, so the basis is 72.25 + 0.33 * 27.75 = 81.4 kg.
EspenWeightBasis espenWeightBasis(double weightKg, double heightCm) {
    if (heightCm <= 100)
        return {weightKg, false,
                QStringLiteral(
                    "Boy girilmedi: hedef gerçek ağırlıkla hesaplandı. Obez hastada bu değer YÜKSEK çıkar.")};
    const double h = heightCm / 100;
    const double bmi = weightKg / (h * h);
    if (bmi < 30) return {weightKg, false, {}};
    const double ideal = 25 * h * h;
    const double adjusted = ideal + 0.33 * (weightKg - ideal);
    return {adjusted, true,
            QStringLiteral("VKİ ") + formatFixed(bmi, 1) +
                QStringLiteral(" (≥30): hedefler ESPEN düzeltilmiş ağırlığıyla (") +
                formatFixed(adjusted, 1) +
                QStringLiteral(
                    " kg = VKİ 25 ağırlığı + fazlanın %33'ü) hesaplandı; gerçek ağırlık aşırı beslemeye "
                    "götürürdü.")};
}

// Either sign alone is enough later in adultVerdict, so both are reported separately. The height
// must not be zero, since it is squared into the divisor; calculateEnteral ensures this with its
// 30 cm minimum.
AdultWeightCriterion adultWeightCriterion(int ageYears, bool lossOverSixMonths,
                                          std::optional<double> lossPercent, double heightCm,
                                          double weightKg) {
    AdultWeightCriterion c;
    // Example: 65 kg at 175 cm is BMI 21.2, which is not low at age 69 but is low at 70.
    c.bmiThreshold = ageYears < 70 ? 20 : 22;
    const double h = heightCm / 100;
    c.bmi = weightKg / (h * h);
    c.lowBmi = c.bmi < c.bmiThreshold;
    const double limit = lossOverSixMonths ? 10 : 5;
    // The comparison is strict: a loss of exactly 10 % over six months, or 5 % otherwise, does not
    // count. An absent percentage leaves the criterion unmet.
    c.weightLossMet = lossPercent && *lossPercent > limit;
    return c;
}

// Converts the age to months to choose the reference, then copies the chosen result into one
// common shape, so callers need basis only to label the figures.
ChildCriterion childSutCriterion(WhoSex sex, double ageDays, double heightCm, double weightKg) {
    const double months = ageDays / kDaysPerMonth;
    if (months < 0) throw std::invalid_argument("Yaş negatif olamaz.");
    if (months >= 216) throw std::invalid_argument("18 yaş ve üstü için yetişkin ölçütü kullanılır.");
    ChildCriterion c;
    // calculateEnteral uses the same 60-month boundary to decide whether to load the tables.
    // Change both together, or this branch could run without its data.
    if (months >= 60) {
        const BmiResult r = computeBmiForAge(sex, ageDays, heightCm, weightKg);
        c.basis = ChildBasis::bmiForAge;
        c.zScore = r.z;
        c.percentile = r.percentile;
        c.median = r.median;
        c.minus2SdValue = r.minus2Sd;
        // The BMI is filled in this branch alone; it stays empty for weight for age.
        c.bmi = r.bmi;
    } else {
        const WfaResult r = computeWeightForAge(sex, months, weightKg);
        c.basis = ChildBasis::weightForAge;
        c.zScore = r.z;
        c.percentile = r.percentile;
        c.median = r.median;
        c.minus2SdValue = r.minus2Sd;
    }
    // A z-score of exactly -2 does not meet the criterion.
    c.met = c.zScore < -2;
    return c;
}

// Mifflin uses the actual weight, while the energy and protein ranges use the basis from
// espenWeightBasis, so the two can drift apart in obesity.
std::optional<AdultHints> adultHints(const QString& heightText, const QString& weightText,
                                     const QString& ageText, bool male) {
    const std::optional<double> height = parseCalcNumber(heightText);
    const std::optional<double> weight = parseCalcNumber(weightText);
    const std::optional<qint64> age = parseCalcWholeNumber(ageText.trimmed());
    if (!height || !weight || !age || *height < 30 || !(*weight > 0) || *age < 18) return std::nullopt;
    AdultHints h;
    h.espen = espenWeightBasis(*weight, *height);
    // Example: a man of 40 with 70 kg and 175 cm gets 700 + 1093.75 - 200 + 5 = 1598.75 kcal; a
    // woman with the same figures gets 166 less.
    h.mifflin = 10 * *weight + 6.25 * *height - 5 * double(*age) + (male ? 5 : -161);
    const double basis = h.espen.weightKg;
    // An adjusted weight lowers the bottom of the range from 25 to 20 kcal per kg and leaves the
    // top at 30. For a basis of 81.4 kg this gives 1628 to 2442 kcal.
    h.espenKcalRange = {(h.espen.adjusted ? 20 : 25) * basis, 30 * basis};
    h.espenProteinRange = {1.0 * basis, 1.5 * basis};
    return h;
}

// The variant holds either the message of the first failing check or the finished calculation, so
// no partial result accompanies an error.
std::variant<QString, EnteralCalculation> calculateEnteral(const EnteralInput& in) {
    const std::optional<double> height = parseCalcNumber(in.height);
    if (!height || *height < 30 || *height > 250) return QStringLiteral("Boy 30-250 cm arasında olmalıdır.");
    const std::optional<double> weight = parseCalcNumber(in.weight);
    if (!weight || !(*weight > 0) || *weight > 400)
        return QStringLiteral("Ağırlık 0-400 kg arasında olmalıdır.");

    EnteralCalculation out;
    if (!in.adult) {
        if (!in.birth) return QStringLiteral("Doğum tarihini seçin.");
        if (*in.birth > in.measurement) return QStringLiteral("Doğum tarihi ölçüm tarihinden sonra olamaz.");
        // Birth and measurement on the same day give an age of 0 days, which is accepted.
        const double days = double(in.birth->daysTo(in.measurement));
        // Under 60 months the built-in weight for age serves; from there the BMI tables are read.
        if (days / kDaysPerMonth >= 60 && !WhoLms::isLoaded()) {
            const WhoLoadResult loaded = WhoLms::load();
            if (!loaded.loaded) return loaded.message();
        }
        // childSutCriterion itself throws just invalid_argument, whose text can be shown as it is.
        // An out_of_range comes from the WHO functions it calls and gets a lead-in that names the
        // table.
        try {
            out.child = childSutCriterion(in.male ? WhoSex::boy : WhoSex::girl, days, *height, *weight);
        } catch (const std::out_of_range& e) {
            return QStringLiteral("DSÖ tablosu bu yaş için değer vermiyor: ") + userText(e);
        } catch (const std::invalid_argument& e) {
            return userText(e);
        }
    } else {
        const std::optional<qint64> age = parseCalcWholeNumber(in.age.trimmed());
        if (!age || *age < 18 || *age > 120)
            return QStringLiteral("Yetişkin yaşı 18-120 arasında olmalıdır.");
        std::optional<double> loss;
        // A blank field means that no loss is known and is allowed; text that cannot be read as a
        // number is an error.
        if (!in.lossPercent.trimmed().isEmpty()) {
            loss = parseCalcNumber(in.lossPercent);
            if (!loss || *loss < 0 || *loss > 100)
                return QStringLiteral("Kilo kaybı yüzdesi 0-100 arasında olmalıdır.");
        }
        // The cast cannot overflow because the age was limited to 18-120 above.
        out.adult = adultWeightCriterion(int(*age), in.lossOverSixMonths, loss, *height, *weight);
    }

    const std::optional<double> daily = parseCalcNumber(in.dailyKcal);
    const std::optional<double> energy = parseCalcNumber(in.productKcal);
    const std::optional<double> coverage = parseCalcNumber(in.coverage);
    if (!daily && !energy) return out;  // the criterion alone
    // From here one of the two energy figures is present, so a missing partner is reported instead
    // of skipping the plan.
    if (!daily || !(*daily > 0) || *daily > 10000)
        return QStringLiteral(
            "Günlük enerji ihtiyacı 0-10000 kcal arasında olmalıdır (raporda yazan değer).");
    if (!energy || !(*energy > 0) || *energy > 1000)
        return QStringLiteral("Ürünün enerji değeri (") +
               (in.form == ProductForm::liquid ? QStringLiteral("kcal/100 mL")
                                               : QStringLiteral("kcal/100 g")) +
               QStringLiteral(") girilmelidir.");
    // The message names 1 although any coverage above 0 passes.
    if (!coverage || !(*coverage > 0) || *coverage > 100)
        return QStringLiteral("Karşılama yüzdesi 1-100 arasında olmalıdır.");
    std::optional<double> packageSize;
    if (!in.packageSize.trimmed().isEmpty()) {
        packageSize = parseCalcNumber(in.packageSize);
        if (!packageSize || !(*packageSize > 0))
            return QStringLiteral("Ambalaj içeriği 0'dan büyük olmalıdır.");
    }
    std::optional<qint64> packages;
    if (!in.packages.trimmed().isEmpty()) {
        packages = parseCalcWholeNumber(in.packages.trimmed());
        if (!packages || *packages < 1)
            return QStringLiteral("Reçetedeki ambalaj adedi pozitif bir tam sayı olmalıdır.");
        // A count says nothing about days without the package content, and planEnteral would
        // ignore it silently.
        if (!packageSize) return QStringLiteral("Reçete kontrolü için ambalaj içeriğini de girin.");
    }
    out.product = {in.form, *energy, packageSize};
    out.dailyKcal = *daily;
    out.coverage = *coverage;
    // The checks above are at least as strict as those in planEnteral, so its exceptions do not
    // arise here. Loosening one of them would let an exception out of this function.
    out.plan = planEnteral(*daily, *coverage, out.product, packages);
    return out;
}

// The exemption replaces the whole criterion. Otherwise three things are needed together: a weight
// sign, an illness and a reduced intake.
bool adultVerdict(const AdultWeightCriterion& c, bool exempt, bool illness, bool reducedIntake) {
    return exempt || ((c.lowBmi || c.weightLossMet) && illness && reducedIntake);
}

// Low BMI and weight loss form one requirement, so they give a single entry, and just when both
// fail. The exemption is not considered here.
QStringList adultMissing(const AdultWeightCriterion& c, bool illness, bool reducedIntake) {
    QStringList missing;
    if (!c.lowBmi && !c.weightLossMet) missing << QStringLiteral("kilo/VKİ ölçütü");
    if (!illness) missing << QStringLiteral("eşlik eden hastalık/travma");
    if (!reducedIntake) missing << QStringLiteral("besin alımında azalma");
    return missing;
}

QString enteralNumber(double value, int decimals) {
    QString text = formatFixed(value, decimals);
    // Zeros are removed only behind a decimal point: "12.50" becomes "12.5" and "12.00" becomes
    // "12", while a whole "120" keeps its zero.
    if (decimals > 0 && text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text;
}

}  // namespace davo

/*
 * Estimates kidney function from age, sex, height, weight and serum creatinine. calculateRenal
 * parses and checks the typed texts, collects warnings and passes clean numbers to computeCrCl,
 * which chooses a body weight, runs Cockcroft-Gault with it and with the three candidate weights,
 * and adds two GFR estimates that need no weight. The stage comes from the clearance with the
 * chosen weight. The remaining functions turn the stage, the weight basis and the reason for the
 * choice into display texts.
 */
#include "calculators/creatinine_clearance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "calculators/lab_units.h"
#include "utils/money_format.h"

namespace davo {

namespace {

void requirePositiveCreatinine(double scrMgDl) {
    // Written so that NaN fails too.
    if (!(scrMgDl > 0)) throw std::invalid_argument("Serum kreatinin 0'dan büyük olmalıdır.");
}

// Goes through the display text, so a threshold sees exactly the number the user reads.
double roundedTo(double value, int decimals) {
    return formatFixed(value, decimals).toDouble();
}

}  // namespace

double cockcroftGault(int age, Sex sex, double scrMgDl, double weightKg) {
    requirePositiveCreatinine(scrMgDl);
    // A man of 65 with 78.5 kg and 1.2 mg/dL gets 75 × 78.5 / 86.4, about 68.1 mL/min. The result
    // turns negative above 140 years; calculateRenal stops at 120.
    const double crcl = (140 - age) * weightKg / (72 * scrMgDl);
    return sex == Sex::female ? crcl * 0.85 : crcl;
}

double ckdEpi2021(int age, Sex sex, double scrMgDl) {
    const bool female = sex == Sex::female;
    const double kappa = female ? 0.7 : 0.9;
    const double alpha = female ? -0.241 : -0.302;
    // Creatinine relative to the sex-specific kappa decides which power counts. For a woman with
    // 1.4 mg/dL x is 2: min gives 1, so the alpha factor drops out, and max gives 2 to the power
    // -1.2, about 0.435. Below kappa it is the other way round.
    const double x = scrMgDl / kappa;
    const double egfr =
        142 * std::pow(std::min(x, 1.0), alpha) * std::pow(std::max(x, 1.0), -1.2) * std::pow(0.9938, age);
    return female ? egfr * 1.012 : egfr;
}

double mdrd(int age, Sex sex, double scrMgDl) {
    const double egfr = 175 * std::pow(scrMgDl, -1.154) * std::pow(static_cast<double>(age), -0.203);
    return sex == Sex::female ? egfr * 0.742 : egfr;
}

RenalStage classifyRenal(double crcl) {
    const double shown = roundedTo(crcl, 1);
    if (shown >= 90) return RenalStage::normal;
    if (shown >= 60) return RenalStage::mild;
    if (shown >= 30) return RenalStage::moderate;
    if (shown >= 15) return RenalStage::severe;
    return RenalStage::endStage;
}

CrClResult computeCrCl(int age, Sex sex, double weightKg, double heightCm, double scrMgDl) {
    // Checked before anything is computed, since ckdEpi2021 and mdrd do not test the creatinine
    // themselves.
    requirePositiveCreatinine(scrMgDl);
    CrClResult r;
    r.actualWeight = weightKg;
    // At 170 cm this gives 50 + 17.6 × 0.91, about 66.0 kg, for a man and 61.5 kg for a woman. For
    // a woman it reaches 0 at 102.4 cm, which lies inside the heights calculateRenal accepts.
    r.idealWeight = (sex == Sex::male ? 50.0 : 45.5) + (heightCm - 152.4) * 0.91;
    // Ideal weight plus 40 % of the excess: 100 kg against an ideal 66.0 kg gives about 79.6 kg.
    r.adjustedWeight = r.idealWeight + 0.4 * (weightKg - r.idealWeight);
    // The test for an ideal weight of 0 or below must come first: such a value would otherwise
    // pass the 1.2 test below and select the adjusted weight. Weights exactly at the ideal or at
    // 1.2 times it count as ideal.
    if (r.idealWeight <= 0 || weightKg < r.idealWeight) {
        r.basis = WeightBasis::actual;
    } else if (weightKg > 1.2 * r.idealWeight) {
        r.basis = WeightBasis::adjusted;
    } else {
        r.basis = WeightBasis::ideal;
    }
    r.usedWeight = r.basis == WeightBasis::actual  ? r.actualWeight
                   : r.basis == WeightBasis::ideal ? r.idealWeight
                                                   : r.adjustedWeight;
    r.crcl = cockcroftGault(age, sex, scrMgDl, r.usedWeight);
    r.crclActual = cockcroftGault(age, sex, scrMgDl, r.actualWeight);
    r.crclIdeal = cockcroftGault(age, sex, scrMgDl, r.idealWeight);
    r.crclAdjusted = cockcroftGault(age, sex, scrMgDl, r.adjustedWeight);
    r.stage = classifyRenal(r.crcl);
    r.egfrCkdEpi = ckdEpi2021(age, sex, scrMgDl);
    r.egfrMdrd = mdrd(age, sex, scrMgDl);
    return r;
}

const RenalStageDisplay& renalStageDisplay(RenalStage stage) {
    // Rows follow the order of RenalStage, which is used as the index.
    static const RenalStageDisplay stages[] = {
        {QStringLiteral("Normal Fonksiyon (≥ 90 mL/dk)"), 0xFF388E3C, 0xFFFFFFFF},
        {QStringLiteral("Hafif Bozulma (60 – 89 mL/dk)"), 0xFF9CCC65, 0xDE000000},
        {QStringLiteral("Orta Derece Yetmezlik (30 – 59 mL/dk)"), 0xFFFFA000, 0xDE000000},
        {QStringLiteral("Şiddetli Yetmezlik (15 – 29 mL/dk)"), 0xFFD32F2F, 0xFFFFFFFF},
        {QStringLiteral("Son Dönem Böbrek Yetmezliği / Diyaliz (< 15 mL/dk)"), 0xFF7F0000, 0xFFFFFFFF},
    };
    return stages[static_cast<int>(stage)];
}

QString weightBasisHeading(WeightBasis basis) {
    switch (basis) {
        case WeightBasis::actual:
            return QStringLiteral("Gerçek Vücut Ağırlığı (ABW)");
        case WeightBasis::ideal:
            return QStringLiteral("İdeal Vücut Ağırlığı (IBW)");
        case WeightBasis::adjusted:
            break;
    }
    return QStringLiteral("Düzeltilmiş Vücut Ağırlığı (AdjBW)");
}

QString weightBasisRowLabel(WeightBasis basis) {
    switch (basis) {
        case WeightBasis::actual:
            return QStringLiteral("Gerçek (ABW)");
        case WeightBasis::ideal:
            return QStringLiteral("İdeal (IBW, Devine)");
        case WeightBasis::adjusted:
            break;
    }
    return QStringLiteral("Düzeltilmiş (AdjBW)");
}

QString kgText(double weight) {
    return formatFixed(weight, 1) + QStringLiteral(" kg");
}

QString basisReason(const CrClResult& r) {
    if (r.basis == WeightBasis::actual) {
        // Repeats the order of the tests in computeCrCl, so the sentence names the condition that
        // really led to the actual weight.
        if (r.idealWeight <= 0)
            return QStringLiteral(
                       "Bu boyda ideal ağırlık (%1 kg) 0 veya altında çıktığı için gerçek ağırlık (%2 kg) "
                       "kullanıldı.")
                .arg(formatFixed(r.idealWeight, 1), formatFixed(r.actualWeight, 1));
        return QStringLiteral(
                   "Gerçek ağırlık (%1 kg) ideal ağırlıktan (%2 kg) küçük olduğu için gerçek ağırlık "
                   "kullanıldı.")
            .arg(formatFixed(r.actualWeight, 1), formatFixed(r.idealWeight, 1));
    }
    // The ideal weight is above 0 here, because computeCrCl picks the actual weight otherwise and
    // that case has returned.
    const QString ratio = formatFixed(r.actualWeight / r.idealWeight * 100, 0);
    if (r.basis == WeightBasis::adjusted)
        return QStringLiteral("Gerçek ağırlık, ideal ağırlığın %") + ratio +
               QStringLiteral("'i (> %120, obezite) olduğu için düzeltilmiş ağırlık kullanıldı.");
    return QStringLiteral("Gerçek ağırlık, ideal ağırlığın %") + ratio +
           QStringLiteral("'i (ideal – %120 aralığı) olduğu için ideal ağırlık kullanıldı.");
}

std::variant<QString, RenalCalculation> calculateRenal(const RenalInput& in) {
    const std::optional<qint64> age = parseCalcWholeNumber(in.age);
    if (!age) return QStringLiteral("Yaş, yıl cinsinden bir tam sayı olmalıdır (örn. 65).");
    if (*age < 18)
        return QStringLiteral(
            "Cockcroft-Gault formülü yetişkinler (≥ 18 yaş) için doğrulanmıştır. Çocuklarda böbrek "
            "fonksiyonu "
            "için Schwartz formülü kullanılmalıdır.");
    // Numbers beyond 64 bits arrive clamped, so an absurdly long age ends here, or in the check
    // above if negative.
    if (*age > 120) return QStringLiteral("Yaş 120'den büyük olamaz. Girilen %1 yaş olası değil.").arg(*age);

    const std::optional<double> height = parseCalcNumber(in.height);
    if (!height || !(*height > 0))
        return QStringLiteral(
            "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 170). İdeal kilo için zorunludur.");
    if (*height < 100 || *height > 250)
        return QStringLiteral("Boy 100-250 cm arasında olmalıdır. Girilen ") + shortestDoubleText(*height) +
               QStringLiteral(" cm olası değil; birimi (cm) kontrol edin.");

    const std::optional<double> weight = parseCalcNumber(in.weight);
    if (!weight || !(*weight > 0))
        return QStringLiteral("Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 78.5).");
    if (*weight < 20 || *weight > 400)
        return QStringLiteral("Ağırlık 20-400 kg arasında olmalıdır. Girilen ") +
               shortestDoubleText(*weight) + QStringLiteral(" kg olası değil; birimi (kg) kontrol edin.");

    const std::optional<double> typed = parseCalcNumber(in.creatinine);
    if (!typed)
        return QStringLiteral("Serum kreatinin bir sayı olmalıdır (örn. 1.2 mg/dL ya da 106 µmol/L).");
    // The checks below work on mg/dL whichever unit was typed. Zero and negative values get their
    // own messages before the general range check would catch them.
    const double scr = toConventional(LabAnalyte::creatinine, *typed, in.creatinineSi);
    if (scr == 0)
        return QStringLiteral(
            "Serum kreatinin 0 olamaz (sıfıra bölme). Lütfen mg/dL cinsinden geçerli bir değer girin.");
    if (scr < 0) return QStringLiteral("Serum kreatinin negatif olamaz.");
    if (scr < 0.1 || scr > 20)
        return QStringLiteral("Serum kreatinin 0.1-20 mg/dL arasında olmalıdır. Girilen ") +
               formatFixed(scr, 2) +
               QStringLiteral(" mg/dL olası değil; birimi kontrol edin (alanın sonundaki düğme).");

    RenalCalculation out;
    // Warnings do not stop the calculation, and both can appear together.
    if (scr < 0.6)
        out.warnings << QStringLiteral(
            "Serum kreatinin düşük (< 0.6 mg/dL). Yaşlı ve kas kütlesi düşük hastalarda Cockcroft-Gault "
            "klirensi olduğundan yüksek gösterebilir; bazı kurumlar bu durumda kreatinini alt bir değere "
            "(örn. "
            "0.8-1.0) yuvarlar.");
    if (*age >= 80)
        out.warnings << QStringLiteral(
            "İleri yaşta CrCl tahmini belirsizdir; ilaç prospektüsündeki renal doz eşiklerini ve klinik "
            "durumu "
            "birlikte değerlendirin.");
    // The age is 18 to 120 here, so the cast to int loses nothing, and the creatinine is at least
    // 0.1, so computeCrCl does not throw.
    out.result = computeCrCl(static_cast<int>(*age), in.sex, *weight, *height, scr);
    return out;
}

}  // namespace davo

/*
 * Turns the typed calcium, albumin and reference into an albumin-corrected calcium with its
 * category, or into the message of the first check that fails. calculateCorrectedCalcium parses
 * and checks the fields, then classifies the result; the display and note functions supply the
 * texts for it.
 */
#include "calculators/corrected_calcium.h"

#include "calculators/calc_number.h"
#include "calculators/lab_units.h"
#include "utils/money_format.h"

namespace davo {

CalciumCategory classifyCalcium(double correctedMgDl) {
    // Rounding first keeps the category in step with the printed number: 8.496 becomes 8.50 and is
    // normal, 8.494 becomes 8.49 and is low.
    const double shown = formatFixed(correctedMgDl, 2).toDouble();
    if (shown < 8.5) return CalciumCategory::hypocalcemia;
    if (shown > 10.5) return CalciumCategory::hypercalcemia;
    return CalciumCategory::normal;
}

const CalciumCategoryDisplay& calciumCategoryDisplay(CalciumCategory category) {
    // Rows follow the order of CalciumCategory, which is used as the index.
    static const CalciumCategoryDisplay displays[] = {
        {QStringLiteral("Hipokalsemi (Düşük Kalsiyum, < 8.5 mg/dL)"), 0xFFE64A19,
         QStringLiteral("trending_down")},
        {QStringLiteral("Normal (8.5 – 10.5 mg/dL)"), 0xFF388E3C, QStringLiteral("check_circle_outline")},
        {QStringLiteral("Hiperkalsemi (Yüksek Kalsiyum, > 10.5 mg/dL)"), 0xFFD32F2F,
         QStringLiteral("trending_up")},
    };
    return displays[static_cast<int>(category)];
}

QString calciumAlbuminNote(const CalciumResult& r) {
    // An albumin equal to the reference gets the note too, as the correction is then 0.
    if (r.albumin < r.reference) return {};
    return QStringLiteral(
               "Albumin (%1 g/dL) referans değerin (%2 g/dL) altında değil; düzeltme klinik anlam "
               "taşımaz, ölçülen kalsiyumu esas alın.")
        .arg(formatFixed(r.albumin, 1), formatFixed(r.reference, 1));
}

std::variant<QString, CalciumResult> calculateCorrectedCalcium(const CalciumInput& in) {
    const std::optional<double> calcium = parseCalcNumber(in.calcium);
    if (!calcium || !(*calcium > 0))
        return QStringLiteral("Serum kalsiyum, 0'dan büyük bir sayı olmalıdır (mg/dL, örn. 8.2).");
    if (*calcium < 4 || *calcium > 20)
        return QStringLiteral("Serum kalsiyum 4-20 mg/dL arasında olmalıdır. Girilen ") +
               shortestDoubleText(*calcium) +
               QStringLiteral(" mg/dL olası değil; birimi (mg/dL) kontrol edin.");

    const std::optional<double> typedAlbumin = parseCalcNumber(in.albumin);
    if (!typedAlbumin || !(*typedAlbumin > 0))
        return QStringLiteral("Serum albumin, 0'dan büyük bir sayı olmalıdır (örn. 2.5 g/dL ya da 25 g/L).");
    // Converted before the range check, so the g/dL limits hold for both units: 25 g/L is checked
    // as 2.5.
    const double albumin = toConventional(LabAnalyte::albumin, *typedAlbumin, in.albuminSi);
    if (albumin < 0.5 || albumin > 7)
        return QStringLiteral("Serum albumin 0.5-7 g/dL arasında olmalıdır. Girilen ") +
               formatFixed(albumin, 2) +
               QStringLiteral(" g/dL olası değil; birimi kontrol edin (alanın sonundaki düğme).");

    const std::optional<double> reference = parseCalcNumber(in.reference);
    if (!reference || !(*reference > 0))
        return QStringLiteral("Normal albumin referansı, 0'dan büyük bir sayı olmalıdır (g/dL, örn. 4.0).");
    if (*reference < 3 || *reference > 5.5)
        return QStringLiteral(
            "Normal albumin referansı 3.0-5.5 g/dL arasında olmalıdır (genelde 4.0 veya 4.4).");

    CalciumResult r;
    r.albumin = albumin;
    r.reference = *reference;
    // Calcium 8.2 with albumin 2.5 and reference 4.0 gives 8.2 + 1.5 × 0.8 = 9.4. An albumin above
    // the reference lowers the value.
    r.corrected = *calcium + (*reference - albumin) * 0.8;
    r.category = classifyCalcium(r.corrected);
    return r;
}

}  // namespace davo

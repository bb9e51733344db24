/*
 * Computes a placement score from service rows, either from numbers directly or from typed form
 * text. calculateEysFromForm checks the text row by row, collects the valid rows and passes them
 * to calculateEysScore, which does the arithmetic. The calculation drops unusable rows silently,
 * whereas the form path reports them with their row number first.
 */
#include "calculators/eys_score.h"

#include <algorithm>

#include "calculators/calc_number.h"
#include "utils/money_format.h"

namespace davo {

// Example with a transfer: 4 years at coefficient 3 after a doctorate and before the transfer give
// 15 points, and 6 later years at 2 give 12. The subtotal is 10 + 27 = 37, the earlier portion is
// 4 + 15 = 19, half of it is deducted, and the score is 27.5.
EysScoreResult calculateEysScore(bool transferred, const QList<EysServiceRow>& rows,
                                 std::optional<double> totalYears) {
    double points = 0;
    double rowYears = 0;
    double yearsBefore = 0;
    double pointsBefore = 0;
    for (const EysServiceRow& row : rows) {
        // A skipped row counts for nothing, not even its years.
        if (!(row.years > 0) || !(row.coefficient >= 0)) continue;
        const double rowPoints = row.coefficient * row.years * (row.afterDoctorate ? 1.25 : 1.0);
        points += rowPoints;
        rowYears += row.years;
        // Both conditions are needed: a row marked as earlier has no effect while the transfer
        // itself is off.
        if (transferred && row.beforeTransfer) {
            yearsBefore += row.years;
            pointsBefore += rowPoints;
        }
    }
    EysScoreResult r;
    r.servicePoints = points;
    r.professionYears = totalYears.value_or(rowYears);
    // Keeps the earlier years within the years in the profession when a smaller total is passed
    // in. The inner max holds the upper bound at 0 or above, because std::clamp requires ordered
    // bounds.
    yearsBefore = std::clamp(yearsBefore, 0.0, std::max(0.0, r.professionYears));
    r.subtotal = r.professionYears + r.servicePoints;
    r.beforeTransferPortion = yearsBefore + pointsBefore;
    r.transferDeduction = 0.5 * r.beforeTransferPortion;
    r.placementScore = r.subtotal - r.transferDeduction;
    return r;
}

QString eysFormatScore(double value) {
    QString text = formatFixed(value, 2);
    // Cuts the decimals just when both are zero: 35.00 becomes "35", but 17.50 stays "17,50".
    if (text.endsWith(QStringLiteral(".00"))) return text.chopped(3);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::variant<QString, EysScoreResult> calculateEysFromForm(const EysFormInput& input) {
    QList<EysServiceRow> taken;
    double sum = 0;
    for (qsizetype i = 0; i < input.rows.size(); ++i) {
        const EysRowText& row = input.rows[i];
        // Numbered by position on the form, so skipped blank rows still count and the message
        // points at the row the user sees.
        const QString n = QString::number(i + 1);
        const QString yearsText = row.years.trimmed();
        const QString coefficientText = row.coefficient.trimmed();
        // A row with a district but no figures is not blank and must be completed; the two tick
        // marks alone do not make a row count.
        if (yearsText.isEmpty() && coefficientText.isEmpty() && row.district.trimmed().isEmpty()) continue;
        const std::optional<double> years = parseCalcNumber(yearsText);
        const std::optional<double> coefficient = parseCalcNumber(coefficientText);
        if (!years || !(*years > 0))
            return n + QStringLiteral(
                           ". satır: hizmet süresi 0'dan büyük bir sayı olmalıdır (yıl, örn. 7 veya 7.5).");
        if (*years > 60)
            return n + QStringLiteral(". satır: hizmet süresi 60 yıldan uzun olamaz. Girilen ") +
                   shortestDoubleText(*years) + QStringLiteral(" yıl olası değil.");
        if (!coefficient || *coefficient < 0)
            return n + QStringLiteral(
                           ". satır: ilçe katsayısı 0 veya daha büyük bir sayı olmalıdır (örn. 4). En "
                           "gelişmiş ilçelerde katsayı 0 olabilir.");
        if (*coefficient > 10)
            return n + QStringLiteral(
                           ". satır: ilçe katsayısı 10'dan büyük olamaz. Katsayıyı TİTCK'nın ilan ettiği "
                           "listeden kontrol edin.");
        taken.append({*years, *coefficient, row.afterDoctorate, row.beforeTransfer});
        sum += *years;
    }
    if (taken.isEmpty())
        return QStringLiteral("En az bir hizmet satırı girin: ilçe, süre (yıl) ve ilçe katsayısı.");
    std::optional<double> total;
    if (!input.yearsFromRows) {
        total = parseCalcNumber(input.totalYears);
        if (!total || !(*total > 0))
            return QStringLiteral("Meslekte geçirilen toplam yıl 0'dan büyük bir sayı olmalıdır (örn. 12).");
        if (*total > 60) return QStringLiteral("Meslekte geçirilen toplam yıl 60'tan büyük olamaz.");
        // The margin absorbs binary rounding in the sum: 0.1 + 0.2 adds up to slightly more than
        // 0.3, and a typed total of 0.3 must still pass.
        if (*total < sum - 0.000000001)
            return QStringLiteral("Meslekte geçirilen toplam yıl (") + eysFormatScore(*total) +
                   QStringLiteral("), ilçe satırlarındaki sürelerin toplamından (") + eysFormatScore(sum) +
                   QStringLiteral(") küçük olamaz.");
    }
    // The checks above leave no row that calculateEysScore would skip. An empty total makes it use
    // the sum of the row years.
    return calculateEysScore(input.transferred, taken, total);
}

}  // namespace davo

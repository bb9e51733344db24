/*
 * Turns prices, comparison rows and the list's meta record into the tiers, texts and marks of the
 * price section. Numbers come from DrugPrice and from finished EquivalentPriceRow values, and only
 * thresholds and wording are decided here. For a table of equivalents, comparedPerUnit is asked
 * once for all rows and its answer is passed to isDearer and showsSavings, so that the rows are
 * judged by the same measure.
 */
#include "drugs/drug_price_display.h"

#include <cmath>

#include "utils/money_format.h"

namespace davo {

// Each limit belongs to the lower tier: 440.65 gives 1, 440.66 gives 2 and 882.67 gives 3. A firm
// price of 0, which a record without one has, gives 1.
int priceTier(double firmPrice) {
    if (firmPrice <= 440.65) return 1;
    if (firmPrice <= 882.66) return 2;
    return 3;
}

QString priceTierLabel(int tier) {
    return QStringLiteral("%1. dilim").arg(tier);
}

QString marginPercentText(double percent) {
    return QStringLiteral("%") + formatFixed(percent, 1);
}

std::optional<QString> unitPriceLine(const DrugPrice& price) {
    const std::optional<double> unit = price.unitPrice();
    if (!unit) return std::nullopt;
    const QString name =
        price.substanceUnit.isEmpty() ? QStringLiteral("birim") : price.substanceUnit.toLower();
    return QStringLiteral("Birim başına: ") + formatFixed(*unit, 4) + QStringLiteral(" TL / ") + name;
}

std::optional<PriceListWarning> priceListWarning(const std::optional<DrugPriceMeta>& meta) {
    if (!meta) return std::nullopt;
    // Tested before the age, so a calculated list that is also stale shows only this warning.
    if (meta->computed)
        return PriceListWarning{
            QStringLiteral("Bu fiyat kararnameye göre HESAPLANDI, resmî listeden gelmedi. "
                           "Yeni fiyat listesi yüklendiğinde doğrulanacak."),
            true};
    if (meta->isStale())
        return PriceListWarning{QStringLiteral("Fiyat listeniz %1 günlük. Liste her cuma yayımlanıyor.")
                                    .arg(meta->ageInDays().value_or(0)),
                                false};
    return std::nullopt;
}

bool comparedPerUnit(const QList<EquivalentPriceRow>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const EquivalentPriceRow& r) { return r.unitDiffPercent.has_value(); });
}

bool isDearer(const EquivalentPriceRow& row, bool perUnit) {
    // In a per-unit comparison a row without a unit difference counts as 0 and is not marked
    // dearer.
    if (perUnit) return row.unitDiffPercent.value_or(0) > 0.5;
    return row.diffToCheapest > 0;
}

bool showsSavings(const EquivalentPriceRow& row, bool perUnit) {
    // The box price counts even in a per-unit comparison: a row with unit difference 0 whose box
    // costs 20 lira more than the cheapest gets no mark.
    return !(row.diffToCheapest > 0 || isDearer(row, perUnit));
}

std::optional<QString> unitDiffText(const EquivalentPriceRow& row) {
    if (!row.unitDiffPercent) return std::nullopt;
    const double d = *row.unitDiffPercent;
    if (d == 0 || std::abs(d) < 0.5) return std::nullopt;
    // A negative number brings its own minus sign, which lands after the percent sign: 12.4 gives
    // "+%12 birim", -5.2 gives "%-5 birim".
    return (d > 0 ? QStringLiteral("+") : QString()) + QStringLiteral("%") + formatFixed(d, 0) +
           QStringLiteral(" birim");
}

}  // namespace davo

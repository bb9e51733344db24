#pragma once

#include <QString>
#include <optional>

#include "drugs/drug_price.h"

namespace davo {

// What the price section of the drug card says, decided here so the screen only draws it.

// The regulated price tier of a firm price without VAT: 1 up to 440.65 TL, 2 up to 882.66 TL,
// 3 above that.
int priceTier(double firmPrice);
QString priceTierLabel(int tier);  // "1. dilim"

// "%14.7": one decimal with a decimal point.
QString marginPercentText(double percent);
// "Birim başına: 0.0125 TL / mg", or "… / birim" without a unit; none without a unit price.
std::optional<QString> unitPriceLine(const DrugPrice& price);

struct PriceListWarning {
    QString text;
    bool computed = false;  // the list was calculated, not taken from the official list
};
// The calculated-price warning, else the age warning of a stale list; none without a meta record.
std::optional<PriceListWarning> priceListWarning(const std::optional<DrugPriceMeta>& meta);

// A comparison is per unit when at least one row has a unit difference.
bool comparedPerUnit(const QList<EquivalentPriceRow>& rows);
// Dearer per unit by more than half a percent, or, by box, dearer than the cheapest box.
bool isDearer(const EquivalentPriceRow& row, bool perUnit);
// The savings mark goes to rows that are neither dearer nor above the cheapest box.
bool showsSavings(const EquivalentPriceRow& row, bool perUnit);
// "+%12 birim", "%-5 birim"; none when the row has no difference of at least 0.5 %.
std::optional<QString> unitDiffText(const EquivalentPriceRow& row);

}  // namespace davo

#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"

namespace davo {

// The texts and counts of the drug list screen.

// The list shows at most this many matches; the count line tells how many more there are.
inline constexpr int kDrugListMaxRows = 300;

// "12 sonuç", or above the cap "301 sonuç — ilk 300 gösteriliyor, aramayı daraltın".
QString drugListCountLine(int matches);
// Whether the screen shows search results rather than the overview: a query that is not blank,
// or a filter that differs from the default in any field.
bool drugListHasCriteria(const QString& query, const PaidDrugFilter& filter);
bool isDefaultFilter(const PaidDrugFilter& filter);

// The overview's sentence about the lists; `outsideEk4a` products are only on the
// e-prescription list.
QString drugListIntroSentence(int outsideEk4a);
// Each category (the empty one too) with its number of products, largest first; equal numbers
// by category text.
QList<QPair<QString, int>> drugCategoryCounts(const QList<PaidDrug>& drugs);
// How a category is named on chips and menus: "Kategorisiz" for products without one, so no chip
// reads as a bare ": 1".
QString drugCategoryLabel(const QString& category);

}  // namespace davo

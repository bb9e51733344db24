#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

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

// How the store's products divide among the lists: on EK-4/A, and outside it active or passive on
// the e-prescription list or only licensed. The four add up to every product.
struct DrugListCounts {
    int ek4a = 0;
    int active = 0;
    int passive = 0;
    int licensedOnly = 0;
    bool operator==(const DrugListCounts&) const = default;
};
DrugListCounts drugListCounts(const QList<PaidDrug>& drugs);
// The overview's sentence that accounts for every product by its list, numbers with thousands
// separators; parts without products are left out.
QString drugListIntroSentence(const DrugListCounts& counts);
// Each category (the empty one too) with its number of products, largest first; equal numbers
// by category text.
QList<QPair<QString, int>> drugCategoryCounts(const QList<PaidDrug>& drugs);
// How a category is named on chips and menus: "Kategorisiz" for products without one, so no chip
// reads as a bare ": 1".
QString drugCategoryLabel(const QString& category);
// The overview's line for what no product of the installed lists carries, said in words (a
// category, an SGK active-substance code); empty when some product carries each.
QString drugListMissingLine(const QList<PaidDrug>& drugs);

// A barcode the public lists give to more than one product: the converter's note names them all,
// the record's own product first ("Kamu listeleri bu barkodu iki ürüne veriyor: A ve B.").
// The other products' names as the note writes them ("B", or "B ve C"); empty for any other note.
QString sharedBarcodeOthers(const PaidDrug& drug);
// The card's warning for such a barcode, naming every product.
QString sharedBarcodeWarning(const PaidDrug& drug);
// A list row's line under the other product's name: whose record the barcode opens.
QString sharedBarcodeRowLine(const PaidDrug& drug);
// For a search hit: the other products' names when the query names them and not the record's own
// product (a search for "tuodapro" finds the barcode FLUDALT DUO's record holds).
std::optional<QString> sharedBarcodeHitName(const PaidDrug& drug, const QString& query);

}  // namespace davo

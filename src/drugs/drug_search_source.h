#pragma once

#include <QList>
#include <functional>

#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "kb/menu_search_controller.h"

namespace davo {

// A product as the knowledge-base search shows it, the product itself kept for its card.
SearchDrug toSearchDrug(const PaidDrug& drug);
// The product a search hit was made from; nullptr for a hit of another origin.
const PaidDrug* productOf(const SearchDrug& hit);

// The search's view of a drug list and its index: the best hits and the brand map. `ensureLoaded`
// runs before every search.
SearchDrugSource drugSearchSource(std::function<void()> ensureLoaded, std::function<QList<PaidDrug>()> drugs,
                                  std::function<PaidDrugIndex()> index);

// The program's drug database as the searches read it; a database that cannot be read searches
// as an empty one.
void registerDrugSearch();

}  // namespace davo

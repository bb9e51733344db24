#include "drugs/drug_search_source.h"

#include <algorithm>
#include <exception>

#include "drugs/paid_drug_repository.h"
#include "kb/query_expansion.h"

namespace davo {

SearchDrug toSearchDrug(const PaidDrug& drug) {
    return SearchDrug{drug.barcode, drug.name, drug.activeSubstance, drug.inEk4a, drug};
}

const PaidDrug* productOf(const SearchDrug& hit) {
    return std::any_cast<PaidDrug>(&hit.product);
}

SearchDrugSource drugSearchSource(std::function<void()> ensureLoaded, std::function<QList<PaidDrug>()> drugs,
                                  std::function<PaidDrugIndex()> index) {
    SearchDrugSource source;
    source.ensureLoaded = std::move(ensureLoaded);
    source.search = [index = std::move(index)](const QString& query, int count) {
        const PaidDrugHits hits = index().search(query);
        QList<SearchDrug> best;
        const int n = count < 0 ? hits.size() : std::min(count, hits.size());
        best.reserve(n);
        for (int i = 0; i < n; ++i) best.append(toSearchDrug(hits[i]));
        return std::pair<QList<SearchDrug>, int>(std::move(best), hits.size());
    };
    source.brands = [drugs = std::move(drugs)] { return brandToSubstance(drugs()); };
    return source;
}

void registerDrugSearch() {
    MenuSearchController::setAppDrugSource(drugSearchSource(
        [] {
            try {
                PaidDrugRepository::instance().ensureLoaded();
            } catch (const std::exception&) {
                // Without the drug boxes the drug section stays empty.
            }
        },
        [] { return PaidDrugRepository::instance().drugs(); },
        [] { return PaidDrugRepository::instance().index(); }));
}

}  // namespace davo

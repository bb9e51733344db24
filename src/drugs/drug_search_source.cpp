#include "drugs/drug_search_source.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <memory>

#include "drugs/paid_drug_repository.h"
#include "kb/query_expansion.h"
#include "utils/work_lanes.h"

namespace davo {

namespace {

// From this many products on the brand map is built on a worker: over the shipped list it takes
// a noticeable part of a second.
constexpr qsizetype kBackgroundBrandsFrom = 2000;

// The brand map of the list the search last saw, once a worker has built it.
struct BackgroundBrands {
    QList<PaidDrug> drugs;  // the list it is built from; held, so its address stays its own
    std::shared_ptr<const BrandMap> map;
    std::optional<QFuture<void>> building;
};

bool sameList(const QList<PaidDrug>& a, const QList<PaidDrug>& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

}  // namespace

SearchDrug toSearchDrug(const PaidDrug& drug) {
    return SearchDrug{drug.barcode, drug.name, drug.activeSubstance, drug.inEk4a, drug};
}

const PaidDrug* productOf(const SearchDrug& hit) {
    return std::any_cast<PaidDrug>(&hit.product);
}

namespace {

std::function<std::pair<QList<SearchDrug>, int>(const QString&, int)> searchOver(
    std::function<PaidDrugIndex()> index) {
    return [index = std::move(index)](const QString& query, int count) {
        const PaidDrugHits hits = index().search(query);
        QList<SearchDrug> best;
        const int n = count < 0 ? hits.size() : std::min(count, hits.size());
        best.reserve(n);
        for (int i = 0; i < n; ++i) best.append(toSearchDrug(hits[i]));
        return std::pair<QList<SearchDrug>, int>(std::move(best), hits.size());
    };
}

}  // namespace

SearchDrugSource drugSearchSource(std::function<void()> ensureLoaded, std::function<QList<PaidDrug>()> drugs,
                                  std::function<PaidDrugIndex()> index) {
    SearchDrugSource source;
    source.ensureLoaded = std::move(ensureLoaded);
    source.search = searchOver(std::move(index));
    auto background = std::make_shared<BackgroundBrands>();
    source.prepare = [drugs, background]() -> std::optional<QFuture<void>> {
        const QList<PaidDrug> list = drugs();
        if (sameList(list, background->drugs) && (background->map || background->building))
            return background->building;
        if (list.size() < kBackgroundBrandsFrom || !QCoreApplication::instance()) return std::nullopt;
        background->drugs = list;
        background->map.reset();
        background->building = runInBackground([list] { return brandMapOf(list); })
                                   .then(QCoreApplication::instance(),
                                         [background, list](BrandMap map) {
                                             if (!sameList(background->drugs, list)) return;  // a newer list
                                             background->map =
                                                 std::make_shared<const BrandMap>(std::move(map));
                                             background->building.reset();
                                         })
                                   .onFailed(QCoreApplication::instance(), [background, list] {
                                       // The map is made when a search asks for it instead.
                                       if (sameList(background->drugs, list)) background->drugs.clear();
                                       background->building.reset();
                                   });
        return background->building;
    };
    source.brands = [drugs = std::move(drugs), background] {
        const QList<PaidDrug> list = drugs();
        if (background->map && sameList(list, background->drugs)) return *background->map;
        return brandToSubstance(list);
    };
    return source;
}

void registerDrugSearch() {
    SearchDrugSource source;
    source.ensureLoaded = [] {
        try {
            PaidDrugRepository::instance().ensureLoaded();
        } catch (const std::exception&) {
            // Without the drug boxes the drug section stays empty.
        }
    };
    source.search = searchOver([] { return PaidDrugRepository::instance().index(); });
    // The store decodes the list and makes its index and brand map on a worker: a search typed
    // before that is done waits for it instead of loading the list on the window's thread.
    source.prepare = []() -> std::optional<QFuture<void>> {
        try {
            return PaidDrugRepository::instance().loadingInBackground();
        } catch (const std::exception&) {
            return std::nullopt;  // the search's own load reports the drug section empty
        }
    };
    source.brands = [] { return PaidDrugRepository::instance().brands(); };
    MenuSearchController::setAppDrugSource(std::move(source));
}

}  // namespace davo

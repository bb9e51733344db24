/*
 * Gives the data-source list lambdas that capture nothing and fetch their repository singleton
 * each time they run, so they report the tables held at that moment. A table without a meta record
 * gives none instead of an error.
 */
#include "drugs/drugs_registration.h"

#include "core/data_source_facts.h"
#include "drugs/drug_price_repository.h"
#include "drugs/kub_repository.h"
#include "drugs/paid_drug_repository.h"

namespace davo {

namespace {

// The dates of the drug tables on the data-source list.
void registerDataSourceFacts() {
    DataSourceFacts::setDrugListSources([]() -> std::optional<QList<QPair<QString, QString>>> {
        PaidDrugRepository& drugs = PaidDrugRepository::instance();
        drugs.ensureLoaded();
        const std::optional<PaidDrugMeta> meta = drugs.meta();
        if (!meta) return std::nullopt;
        return meta->sources;
    });
    DataSourceFacts::addDate(QStringLiteral("ilac_fiyat"), []() -> std::optional<QDateTime> {
        DrugPriceRepository& prices = DrugPriceRepository::instance();
        prices.ensureLoaded();
        const std::optional<DrugPriceMeta> meta = prices.meta();
        return meta ? meta->builtAt : std::nullopt;
    });
    // Unlike the price date above, this lambda does not load anything: until ensureLoaded has run,
    // kunye() is empty and the date is none. The preparation registered below under the same key
    // does that load.
    DataSourceFacts::addDate(QStringLiteral("kub_dizini"), []() -> std::optional<QDateTime> {
        const std::optional<KubKunyesi> kunye = KubRepository::instance().kunye();
        if (!kunye || !kunye->kaynakTarihi) return std::nullopt;
        return kunye->kaynakTarihi->startOfDay();
    });
    DataSourceFacts::addPreparation(QStringLiteral("kub_dizini"),
                                    [] { KubRepository::instance().ensureLoaded(); });
}

}  // namespace

void registerDrugsLogic() {
    registerDataSourceFacts();
}

}  // namespace davo

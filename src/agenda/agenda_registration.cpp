#include "agenda/agenda_registration.h"

#include "agenda/case_candidate_service.h"
#include "agenda/news_service.h"
#include "agenda/recall_watcher.h"
#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "core/data_source_facts.h"

namespace davo {

void registerAgendaLogic() {
    ToolSearchRows::add({220,
                         tool_keys::kAgendaTitck,
                         "campaign",
                         {"titck", "duyuru", "geri çekme", "kurum"},
                         AppFeature::announcements});
    ToolSearchRows::add({230,
                         tool_keys::kAgendaChamberNews,
                         "campaign",
                         {"haber", "oda haberi", "eczacı odası", "duyuru"},
                         AppFeature::chambers});
    ToolSearchRows::add(
        {240, tool_keys::kAgendaPharmacyNews, "newspaper", {"haber", "basın", "rss"}, AppFeature::news});
    ToolSearchRows::add({250,
                         tool_keys::kDutyPharmacies,
                         "nightlight",
                         {"nöbet", "nöbetçi", "eczane"},
                         AppFeature::dutyPharmacy});
    ToolSearchRows::add({260,
                         tool_keys::kChambers,
                         "account_balance",
                         {"oda", "eczacı odası", "bölge", "teb"},
                         AppFeature::chambers});
    ToolSearchRows::add({290,
                         tool_keys::kEvents,
                         "event",
                         {"etkinlik", "kongre", "takvim", "sempozyum"},
                         AppFeature::events});
    // The feeds' last runs date their rows on the data-source list.
    DataSourceFacts::addDate(QStringLiteral("titck_duyuru"), &RecallWatcher::lastCheck);
    DataSourceFacts::addDate(QStringLiteral("haberler"), &NewsService::lastRefresh);
    DataSourceFacts::addDate(QStringLiteral("danistay"), &CaseCandidateService::lastScan);
}

}  // namespace davo

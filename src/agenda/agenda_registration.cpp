#include "agenda/agenda_registration.h"

#include "agenda/case_candidate_service.h"
#include "agenda/news_service.h"
#include "agenda/recall_watcher.h"
#include "core/data_source_facts.h"

namespace davo {

void registerAgendaLogic() {
    // The feeds' last runs date their rows on the data-source list.
    DataSourceFacts::addDate(QStringLiteral("titck_duyuru"), &RecallWatcher::lastCheck);
    DataSourceFacts::addDate(QStringLiteral("haberler"), &NewsService::lastRefresh);
    DataSourceFacts::addDate(QStringLiteral("danistay"), &CaseCandidateService::lastScan);
}

}  // namespace davo

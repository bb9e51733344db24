#include "pharmacy/pharmacy_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "core/box_catalogue.h"
#include "finance/net_worth.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_position.h"
#include "pharmacy/pharmacy_task_repository.h"

namespace davo {

void registerPharmacyLogic() {
    RecordBoxes::add(PharmacyDataRepository::kBox, RecordBoxes::Backup::needsPassword);
    RecordBoxes::add(PharmacyTaskRepository::kTasksBox, RecordBoxes::Backup::open);
    RecordBoxes::add(PharmacyTaskRepository::kDoneBox, RecordBoxes::Backup::open);
    ToolSearchRows::add({310,
                         tool_keys::kMarket,
                         "storefront",
                         {"pazaryeri", "net maliyet", "en ucuz", "nerede en ucuz"},
                         AppFeature::market});
    ToolSearchRows::add({320,
                         tool_keys::kMarketplace,
                         "store",
                         {"dermokozmetik", "gıda takviyesi", "medikal malzeme", "anne bebek", "teklif",
                          "firma", "nerede en ucuz"},
                         AppFeature::market});
    ToolSearchRows::add(
        {330,
         tool_keys::kNetCost,
         "price_check",
         {"mal fazlası", "mf", "iskonto", "vade", "birim maliyet", "depo koşulu", "nerede en ucuz"},
         AppFeature::market});
    ToolSearchRows::add({350,
                         tool_keys::kPharmacyHub,
                         "local_pharmacy",
                         {"eczane", "işletme", "dükkan"},
                         AppFeature::personal});
    ToolSearchRows::add({390,
                         tool_keys::kDailyTasks,
                         "checklist",
                         {"yapılacaklar", "görev", "soğuk zincir", "kasa", "narkotik defteri", "buzdolabı"},
                         AppFeature::personal});
    ToolSearchRows::add({400,
                         tool_keys::kPharmacyPosition,
                         "account_balance_wallet",
                         {"alacak", "borç", "yükümlülük", "nakit", "nakit akışı", "bilanço"},
                         AppFeature::personal});
    ToolSearchRows::add(
        {410,
         tool_keys::kPharmacyAnalysis,
         "analytics",
         {"stok", "satış", "alım", "ciro", "kâr", "karlılık", "botanik", "paket program", "devir hızı"},
         AppFeature::personal});
    ToolSearchRows::add({420,
                         tool_keys::kCheapestPurchases,
                         "savings",
                         {"alış", "alım", "depo", "mal fazlası", "en iyi koşul", "nerede en ucuz", "botanik"},
                         AppFeature::personal});
    ToolSearchRows::add({500,
                         tool_keys::kPasswords,
                         "key",
                         {"şifre", "parola", "medula", "its", "üts", "modem", "kasa"},
                         AppFeature::personal});
    registerPharmacyReminderSources();
    setBusinessPositionSource([] { return loadPharmacyPosition().net(); });
}

}  // namespace davo

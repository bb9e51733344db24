/*
 * Connects the data-pack area to the rest of the program. registerDatapacksUi() registers screen
 * factories by key, adds the settings rows that open them, and fills the hooks through which the
 * knowledge-base screens reach the packs. Nothing is opened here: the screens, the tile and the
 * banner are created when their stored functions are called.
 */
#include "datapacks/ui/datapacks_ui.h"

#include "datapacks/data_pack_service.h"
#include "datapacks/ui/data_pack_auto_update_tile.h"
#include "datapacks/ui/data_pack_screen.h"
#include "datapacks/ui/net_traffic_screen.h"
#include "datapacks/ui/provenance_banner.h"
#include "datapacks/ui/service_health_screen.h"
#include "datapacks/ui/source_registry_screen.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"

namespace davo {

namespace {

// A tile that opens the module screen of `screenKey`.
SettingsRow screenTile(const QString& section, int order, const char* key, const char* icon,
                       const QString& title, const QString& subtitle, const QString& screenKey) {
    // The row's function runs after this call has returned, so it captures by value. That copies
    // the QString arguments, but only the pointers `key` and `icon`; pass string literals, whose
    // text lasts as long as the program.
    return {section, order, [=](const SettingsRowContext& c) {
                c.tile(QString::fromLatin1(key), QString::fromLatin1(icon), title, subtitle,
                       [screenKey] { return ModuleScreens::make(screenKey); });
            }};
}

}  // namespace

void registerDatapacksUi() {
    ModuleScreens::registerScreen(QStringLiteral("source-registry"), [] { return new SourceRegistryScreen; });
    ModuleScreens::registerScreen(QStringLiteral("data-pack"), [] { return new DataPackScreen; });
    ModuleScreens::registerScreen(QStringLiteral("service-health"), [] { return new ServiceHealthScreen; });
    ModuleScreens::registerScreen(QStringLiteral("net-traffic"), [] {
        // The traffic screen is given a way to make the health screen instead of the screen
        // itself. The key is looked up only when that function is called, so the order of the
        // registrations does not matter.
        return new NetTrafficScreen([] { return ModuleScreens::make(QStringLiteral("service-health")); });
    });
    using namespace settings_sections;
    SettingsRows::add(screenTile(kContent, 10, "source-registry", "checklist",
                                 QStringLiteral("Kaynak Kayıt Defteri"),
                                 QStringLiteral("İçeriklerin kaynakları, tarihleri ve güncellik uyarıları"),
                                 QStringLiteral("source-registry")));
    SettingsRows::add(screenTile(kContent, 60, "data-pack", "cloud", QStringLiteral("Veri Paketi"),
                                 QStringLiteral("Menü, içerik ve ilaç veritabanı sürümü; güncelleme"),
                                 QStringLiteral("data-pack")));
    // This row does not go through screenTile(), as it opens no screen: it puts its own widget
    // straight into the section's column.
    SettingsRows::add({kContent, 70, [](const SettingsRowContext& c) {
                           c.column->addWidget(new DataPackAutoUpdateTile(c.hub, c.body));
                       }});
    SettingsRows::add(screenTile(kBackup, 20, "servis-durumu", "lan", QStringLiteral("Servis Durumu"),
                                 QStringLiteral("Kur, haber, nöbetçi eczane gibi dış servisler çalışıyor mu"),
                                 QStringLiteral("service-health")));
    SettingsRows::add(screenTile(kBackup, 30, "internet-trafigi", "swap_vert",
                                 QStringLiteral("İnternet Trafiği"),
                                 QStringLiteral("Uygulamanın yaptığı istekler, indirilen veri ve hatalar"),
                                 QStringLiteral("net-traffic")));
    // What the knowledge-base screens take from the packs: the provenance band above a note,
    // the download of an announced document, and the roots of extra packs not installed here.
    KbScreens::provenanceBanner() = [](const ContentItem& item) -> QWidget* {
        return new ProvenanceBanner(item);
    };
    // The service does the download and passes its progress to the callback the knowledge-base
    // screen supplied. That callback is moved on, as it is not needed here again.
    KbAreaHooks::packDownload() = [](const QString& documentId, KbScreens::Progress progress) {
        return DataPackService::instance().ensureDocument(documentId, std::move(progress));
    };
    // The service is asked on each call, so the answer follows packs installed or removed while
    // the program runs.
    KbAreaHooks::isExtraPackRoot() = [](const std::optional<QString>& nodeId) {
        return DataPackService::instance().isExtraRoot(nodeId);
    };
}

}  // namespace davo

/*
 * Plugs the agenda's screens, a home panel, a notification setting and the court-decision hooks
 * into the registries the rest of the program reads. registerAgendaUi hands over factories and
 * callbacks, so no screen is built until one of them is called. The unread count and the settings
 * switch both go through the shared RecallWatcher, while the knowledge base hooks parse a note's
 * text afresh on each call and keep nothing between calls.
 */
#include "agenda/ui/agenda_ui.h"

#include <QCheckBox>

#include "agenda/legal_case.h"
#include "agenda/recall_watcher.h"
#include "agenda/tool_titles.h"
#include "agenda/ui/chambers_screen.h"
#include "agenda/ui/duty_pharmacy_screen.h"
#include "agenda/ui/events_screen.h"
#include "agenda/ui/gundem_screen.h"
#include "agenda/ui/home_cases_panel.h"
#include "agenda/ui/legal_case_brief.h"
#include "agenda/ui/legal_case_form_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "kb/ui/kb_openers.h"
#include "reminders/notification_service.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/save_error.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {

void addRecallRow(const SettingsRowContext& c) {
    SettingsTile* recall = c.tile(
        "recall-tile", "warning_amber", QStringLiteral("TİTCK geri çekme bildirimleri"),
        QStringLiteral("Yeni geri çekme duyurusu yayımlanınca bildirim gösterir (uygulama açıkken 3 saatte "
                       "bir denetlenir)."));
    auto* recallSwitch = new QCheckBox();
    recallSwitch->setObjectName("recall-switch");
    recallSwitch->setChecked(RecallWatcher::instance().isEnabled());
    recall->setTrailing(recallSwitch);
    // The click handler outlives this call, so hub and rebuild are copied into it rather than
    // reached through c. With hub as the context object, Qt drops the connection when the hub is
    // destroyed.
    QWidget* hub = c.hub;
    QObject::connect(recallSwitch, &QCheckBox::clicked, hub, [hub, rebuild = c.rebuild](bool on) {
        const bool ok = guardedWrite(
            hub, [on] { RecallWatcher::instance().setEnabled(on); }, QStringLiteral("Ayar kaydedilemedi"));
        // Permission is asked for only after the switch was turned on and the setting was stored.
        // A refusal leaves the setting on and is merely reported.
        if (ok && on && !NotificationService::requestPermission())
            showSnackBar(
                hub, QStringLiteral("Bildirim izni verilmedi; yeni duyuru sayısı ana ekranda yine görünür."));
        // Runs after a failed write too: the row is built again from isEnabled(), so the switch
        // shows the stored state and not the click that was lost.
        rebuild();
    });
}

}  // namespace

void registerAgendaUi() {
    HomePanels::add(
        {QStringLiteral("home-cases-panel"), 40, [](QWidget* p) { return new HomeCasesPanel(p); }});
    SettingsRows::add({settings_sections::kNotifications, 10, addRecallRow});

    const QString agenda = QString(tool_keys::kAgendaCode);
    // The tool's code and its TİTCK title lead to the same tab; the two news titles open the same
    // screen on another tab.
    ToolScreens::setScreen(agenda, [] { return new GundemScreen(GundemTab::duyurular); });
    ToolScreens::setCount(agenda, [] { return RecallWatcher::instance().unreadCount(); });
    ToolScreens::setTitleScreen(QString(tool_titles::kAgendaTitck),
                                [] { return new GundemScreen(GundemTab::duyurular); });
    ToolScreens::setTitleScreen(QString(tool_titles::kAgendaChamberNews),
                                [] { return new GundemScreen(GundemTab::oda); });
    ToolScreens::setTitleScreen(QString(tool_titles::kAgendaPharmacyNews),
                                [] { return new GundemScreen(GundemTab::haberler); });
    ToolScreens::setScreen(QString(tool_keys::kDutyPharmaciesCode), [] { return new DutyPharmacyScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kDutyPharmacies), [] { return new DutyPharmacyScreen; });
    ToolScreens::setScreen(QString(tool_keys::kChambersCode), [] { return new ChambersScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kChambers), [] { return new ChambersScreen; });
    ModuleScreens::registerScreen(QStringLiteral("legal-case-form"), [] { return new LegalCaseFormScreen; });

    ToolScreens::setScreen(QString(tool_keys::kEventsCode), [] { return new EventsScreen(); });
    ToolScreens::setTitleScreen(QString(tool_keys::kEvents), [] { return new EventsScreen(); });

    // Court decisions among the labelled notes of the knowledge base: their info button and brief.
    KbAreaHooks::isLegalCase() = [](const QString& text) { return LegalCase::tryParse(text).has_value(); };
    KbAreaHooks::legalCaseBrief() = [](const QString& text, QWidget* parent) -> QWidget* {
        // Callers must expect a null widget: text that does not parse as a decision gives no
        // brief.
        const std::optional<LegalCase> decision = LegalCase::tryParse(text);
        return decision ? new LegalCaseBrief(*decision, parent) : nullptr;
    };
    KbAreaHooks::legalCaseSheet() = [](QWidget* context, const QString& text, const QString& title,
                                       const std::function<void()>& openRecord) {
        // The title goes to the parser here, unlike in the two hooks above; text that does not
        // parse opens no sheet.
        if (const std::optional<LegalCase> decision = LegalCase::tryParse(text, title))
            showLegalCaseBriefSheet(context, *decision, openRecord);
    };
}

}  // namespace davo

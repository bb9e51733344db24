#include "reminders/ui/reminders_ui.h"

#include <QCheckBox>

#include "kb/arac_tanimi.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_service.h"
#include "reminders/ui/appointment_list_screen.h"
#include "reminders/ui/hatirlatma_listem_screen.h"
#include "reminders/ui/reminders_screen.h"
#include "reminders/ui/reminders_info_panel.h"
#include "reminders/ui/special_day_list_screen.h"
#include "reminders/ui/tray_notifier.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/save_error.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {

void addPushRow(const SettingsRowContext& c) {
    SettingsTile* pushTile = c.tile(
        "push-tile", "notifications_none", QStringLiteral("Push bildirimleri etkin"),
        QStringLiteral("Uygulama kapalıyken de, hatırlatmalar (vade/geçerlilik tarihleri, randevular vb.) "
                       "için sistem bildirimi gösterir. İlk açılışta bildirim izni istenir."));
    auto* pushSwitch = new QCheckBox();
    pushSwitch->setObjectName("push-switch");
    pushSwitch->setChecked(NotificationSettingsRepository().isEnabled());
    pushTile->setTrailing(pushSwitch);
    QWidget* hub = c.hub;
    QObject::connect(pushSwitch, &QCheckBox::clicked, hub, [hub, rebuild = c.rebuild](bool on) {
        bool granted = false;
        const bool ok = guardedWrite(
            hub, [on, &granted] { granted = NotificationService::setEnabled(on); },
            QStringLiteral("Bildirim ayarı kaydedilemedi"));
        if (ok && on && !granted)
            showSnackBar(hub,
                         QStringLiteral("Bildirim izni verilmedi. Sistem Ayarları'ndan uygulamaya bildirim "
                                        "izni vermeniz gerekiyor."));
        rebuild();
    });
}

}  // namespace

void registerRemindersUi() {
    DesktopNotifier::setInstance(std::make_shared<TrayDesktopNotifier>());
    HomePanels::add(
        {QStringLiteral("reminders-info-panel"), 60, [](QWidget* p) { return new RemindersInfoPanel(p); }});
    SettingsRows::add({settings_sections::kNotifications, 20, addPushRow});
    ToolScreens::setSearchScreen(QStringLiteral("Randevularım"), [] { return new AppointmentListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Özel Günler"), [] { return new SpecialDayListScreen; });
    const QString agenda = QStringLiteral("ÖZEL GÜNLER VE RANDEVULAR");
    ToolScreens::setScreen(agenda, [] { return new HatirlatmaListemScreen; });
    ToolScreens::setSubEntries(agenda, [] { return ozelGunRandevuMaddeleri(); });
    ToolScreens::setCount(agenda, [] { return ReminderService().activeCount(); });
    ToolScreens::setCount(QStringLiteral("VAZED ORIVUZU / HAYATIM"), [] { return ReminderService().activeCount(); });
    ToolScreens::setSearchScreen(QStringLiteral("Özel Günler ve Randevular"), [] { return new HatirlatmaListemScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Hatırlatmalar"), [] { return new RemindersScreen; });
    for (const char* prefix : {"randevu_", "doktor_"})
        RemindersScreen::addModuleScreen(QLatin1String(prefix), [] { return new AppointmentListScreen; });
    for (const char* prefix : {"ozelgun_", "dogumgunu_"})
        RemindersScreen::addModuleScreen(QLatin1String(prefix), [] { return new SpecialDayListScreen; });
}

}  // namespace davo

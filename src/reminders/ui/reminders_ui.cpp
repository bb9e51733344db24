/*
 * Connects the reminders to the rest of the program by handing factories and callbacks to the
 * registries for home panels, settings rows and tool screens. registerRemindersUi() itself builds
 * no widget; each lambda makes its screen, panel or count when it is called. The notification row
 * is the one part with logic of its own: its texts follow the route by which this machine can show
 * notifications, and its switch stores the setting and then has the hub rebuilt.
 */
#include "reminders/ui/reminders_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_service.h"
#include "reminders/tool_titles.h"
#include "reminders/ui/appointment_list_screen.h"
#include "reminders/ui/desktop_notice_panel.h"
#include "reminders/ui/hatirlatma_listem_screen.h"
#include "reminders/ui/reminders_info_panel.h"
#include "reminders/ui/reminders_screen.h"
#include "reminders/ui/special_day_list_screen.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/save_error.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/platform/desktop_notifier.h"

namespace davo {

namespace {

// What the switch does on this machine: the helper needs the desktop's notification service.
QString pushSubtitle(NotificationRoute route) {
    const QString what = QStringLiteral(
        "Hatırlatmalar (vade/geçerlilik tarihleri, randevular vb.) için saat 09:00'da bildirim "
        "gösterir");
    switch (route) {
        case NotificationRoute::Desktop:
            return what + QStringLiteral(
                              "; program kapalıyken de, oturum açılınca başlayan küçük bir yardımcı "
                              "sistem bildirimlerini gösterir.");
        case NotificationRoute::Tray:
            return what + QStringLiteral(
                              ". Bu sistemde bildirim servisi yok: bildirimler yalnızca program "
                              "açıkken sistem tepsisinde ve ana ekrandaki Bildirimler listesinde "
                              "görünür.");
        // Leaves the switch for the return below, which closes the sentence for notices shown only
        // inside the program.
        case NotificationRoute::InWindow:
            break;
    }
    return what + QStringLiteral("; yalnızca program açıkken, ana ekrandaki Bildirimler listesinde görünür.");
}

void addPushRow(const SettingsRowContext& c) {
    // Read once, so the tile's subtitle and the extra line below it describe the same route.
    const NotificationRoute route = DesktopNotifier::instance().route();
    SettingsTile* pushTile = c.tile("push-tile", "notifications_none",
                                    QStringLiteral("Push bildirimleri etkin"), pushSubtitle(route));
    if (route == NotificationRoute::InWindow) {
        auto* line = new QLabel(QStringLiteral("Bu sistemde masaüstü bildirimleri kullanılamıyor."), c.body);
        line->setObjectName("push-unavailable");
        line->setWordWrap(true);
        // Under the tile's texts: the tile's inset, its icon and the gap after it.
        line->setContentsMargins(16 + 24 + 16, 0, 16, 8);
        c.column->addWidget(line);
    }
    auto* pushSwitch = new QCheckBox();
    pushSwitch->setObjectName("push-switch");
    pushSwitch->setChecked(NotificationSettingsRepository().isEnabled());
    pushTile->setTrailing(pushSwitch);
    QWidget* hub = c.hub;
    // clicked comes only from the user, so setChecked() above does not store anything. hub and
    // rebuild are captured by themselves because `c` is only a reference to the caller's context,
    // and having hub as the receiver ends the connection when it is destroyed.
    QObject::connect(pushSwitch, &QCheckBox::clicked, hub, [hub, rebuild = c.rebuild](bool on) {
        bool granted = false;
        const bool ok = guardedWrite(
            hub, [on, &granted] { granted = NotificationService::setEnabled(on); },
            QStringLiteral("Bildirim ayarı kaydedilemedi"));
        // The permission hint needs all three: the write went through, the user was switching on,
        // and permission was not granted. A failed write has its own message, and switching off
        // needs no permission.
        if (ok && on && !granted)
            showSnackBar(hub,
                         QStringLiteral("Bildirim izni verilmedi. Sistem Ayarları'ndan uygulamaya bildirim "
                                        "izni vermeniz gerekiyor."));
        // Runs after a failure too, so the new switch shows the stored setting and not merely the
        // last click.
        rebuild();
    });
}

}  // namespace

void registerRemindersUi() {
    HomePanels::add(
        {QStringLiteral("desktop-notice-panel"), 55, [](QWidget* p) { return new DesktopNoticePanel(p); }});
    HomePanels::add(
        {QStringLiteral("reminders-info-panel"), 60, [](QWidget* p) { return new RemindersInfoPanel(p); }});
    SettingsRows::add({settings_sections::kNotifications, 20, addPushRow});
    // Appointments and special days: their search rows, their cards on the agenda screen and their
    // reminders.
    ToolScreens::setTitleScreen(QString(tool_titles::kAppointments),
                                [] { return new AppointmentListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kSpecialDays), [] { return new SpecialDayListScreen; });
    const QString agenda = QString(tool_keys::kSpecialDaysAndAppointmentsCode);
    ToolScreens::setScreen(agenda, [] { return new HatirlatmaListemScreen; });
    ToolScreens::setSubEntries(agenda, [] { return ozelGunRandevuMaddeleri(); });
    // The agenda and the personal module carry the same number. Each call makes a new service and
    // counts again, so nothing here has to be refreshed when a reminder changes.
    ToolScreens::setCount(agenda, [] { return ReminderService().activeCount(); });
    ToolScreens::setCount(QString(tool_keys::kPersonalCode), [] { return ReminderService().activeCount(); });
    // The agenda screen is registered twice, above under the tool's code and here under its title,
    // so both keys lead to the same screen.
    ToolScreens::setTitleScreen(QString(tool_keys::kSpecialDaysAndAppointments),
                                [] { return new HatirlatmaListemScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kReminders), [] { return new RemindersScreen; });
}

}  // namespace davo

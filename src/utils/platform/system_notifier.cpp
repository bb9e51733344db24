#include "utils/platform/system_notifier.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

#include "utils/platform/asset_bundle.h"
#include "utils/platform/dbus/freedesktop_notifications.h"
#include "utils/platform/notification_plan.h"
#include "utils/platform/window_notices.h"

namespace davo {

namespace {

void startHelperProcess() {
    // A helper already running keeps the lock; the new one then stops at once.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                 {QString::fromLatin1(notification_plan::kHelperArgument)}))
        qInfo().noquote() << QStringLiteral("Bildirim yardımcısı başlatılamadı.");
}

}  // namespace

SystemDesktopNotifier::SystemDesktopNotifier(Options options)
    : options_(std::move(options)),
      desktop_(std::make_unique<FreedesktopNotifications>(options_.busAddress)) {
    if (AssetBundle::exists(QStringLiteral("assets/icons/davo.svg")))
        FreedesktopNotifications::setIconPath(AssetBundle::path(QStringLiteral("assets/icons/davo.svg")));
}

SystemDesktopNotifier::~SystemDesktopNotifier() = default;

bool SystemDesktopNotifier::desktopServiceAvailable() const {
    return desktop_->available();
}

bool SystemDesktopNotifier::trayAvailable() const {
    return options_.trayAvailable && options_.trayMessage && options_.trayAvailable();
}

void SystemDesktopNotifier::show(int id, const QString& title, const QString& body) {
    if (desktop_->available()) {
        QString error;
        if (desktop_->notify(id, title, body, &error)) return;
        qInfo().noquote() << QStringLiteral("Masaüstü bildirimi gösterilemedi: ") + error;
    }
    // A tray message replaces the one before it, so the list keeps every one of them as well.
    if (trayAvailable()) options_.trayMessage(title, body);
    WindowNotices::instance().add(id, title, body);
}

void SystemDesktopNotifier::replacePlan(const QList<ScheduledNotice>& plan) {
    notification_plan::write(plan);
    const QString program =
        options_.program.isEmpty() ? QCoreApplication::applicationFilePath() : options_.program;
    try {
        notification_plan::writeAutostart(program);
    } catch (const std::exception& e) {
        // The plan still comes while the program runs and after the next start.
        qInfo().noquote() << QString::fromUtf8(e.what());
    }
    planWithHelper_ = desktopServiceAvailable();
    if (planWithHelper_) {
        DesktopNotifier::cancelAll();
        if (options_.launchHelper)
            options_.launchHelper();
        else
            startHelperProcess();
    } else {
        // Without the desktop's service the helper could show nothing: the running program
        // shows the plan through the tray or the window.
        DesktopNotifier::replacePlan(plan);
    }
}

void SystemDesktopNotifier::cancelAll() {
    DesktopNotifier::cancelAll();
    notification_plan::removeAutostart();
    notification_plan::remove();  // a running helper sees the plan gone and stops
}

std::optional<QList<ScheduledNotice>> SystemDesktopNotifier::pendingPlan() const {
    if (!planWithHelper_) return DesktopNotifier::pendingPlan();
    // The helper takes what it showed out of the plan file.
    notification_plan::ReadResult plan = notification_plan::read();
    if (plan.status == notification_plan::ReadResult::Damaged) return std::nullopt;
    return plan.entries;
}

NotificationRoute SystemDesktopNotifier::route() const {
    if (desktopServiceAvailable()) return NotificationRoute::Desktop;
    if (trayAvailable()) return NotificationRoute::Tray;
    return NotificationRoute::InWindow;
}

}  // namespace davo

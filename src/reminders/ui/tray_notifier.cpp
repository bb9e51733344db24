/*
 * Supplies the base notifier with a check for a system tray and a callback for showing messages
 * there. The callback leads back to showTrayMessage, which keeps one icon for later messages.
 */
#include "reminders/ui/tray_notifier.h"

#include <QApplication>
#include <QIcon>

namespace davo {

namespace {

SystemDesktopNotifier::Options trayOptions(std::function<void(const QString&, const QString&)> message) {
    SystemDesktopNotifier::Options o;
    o.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    o.trayMessage = std::move(message);
    return o;
}

}  // namespace

TrayDesktopNotifier::TrayDesktopNotifier()
    : SystemDesktopNotifier(
          trayOptions([this](const QString& title, const QString& body) { showTrayMessage(title, body); })) {}

TrayDesktopNotifier::~TrayDesktopNotifier() {
    // The icon is also a child of qApp. If that deleted it first, the QPointer is null and this
    // delete does nothing.
    delete tray_.data();
}

void TrayDesktopNotifier::showTrayMessage(const QString& title, const QString& body) {
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        tray_->setToolTip(QStringLiteral("DAVO"));
    }
    tray_->show();
    tray_->showMessage(title, body, QSystemTrayIcon::Information);
}

}  // namespace davo

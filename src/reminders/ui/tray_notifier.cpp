#include "reminders/ui/tray_notifier.h"

#include <QApplication>
#include <QIcon>

namespace davo {

TrayDesktopNotifier::~TrayDesktopNotifier() {
    delete tray_.data();
}

void TrayDesktopNotifier::show(int /*id*/, const QString& title, const QString& body) {
    // A tray message has no id of its own: a newer message simply takes the place of the last.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        tray_->setToolTip(QStringLiteral("DAVO"));
    }
    tray_->show();
    tray_->showMessage(title, body, QSystemTrayIcon::Information);
}

}  // namespace davo

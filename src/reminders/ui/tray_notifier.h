#pragma once

#include <QPointer>
#include <QSystemTrayIcon>

#include "utils/platform/system_notifier.h"

namespace davo {

// The window's desktop notifications: the desktop's notification service first, a tray message
// where there is none (the tray icon is made at the first message), the in-window list where
// there is neither.
class TrayDesktopNotifier : public SystemDesktopNotifier {
public:
    TrayDesktopNotifier();
    ~TrayDesktopNotifier() override;

private:
    void showTrayMessage(const QString& title, const QString& body);

    QPointer<QSystemTrayIcon> tray_;
};

}  // namespace davo

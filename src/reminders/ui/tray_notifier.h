#pragma once

#include <QPointer>
#include <QSystemTrayIcon>

#include "utils/platform/desktop_notifier.h"

namespace davo {

// Desktop notifications as tray messages. The tray icon is made at the first notification and
// only where the system has a tray; elsewhere notifications are dropped.
class TrayDesktopNotifier : public DesktopNotifier {
public:
    ~TrayDesktopNotifier() override;
    void show(int id, const QString& title, const QString& body) override;

private:
    QPointer<QSystemTrayIcon> tray_;
};

}  // namespace davo

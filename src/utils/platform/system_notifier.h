#pragma once

#include <functional>
#include <memory>

#include "utils/platform/desktop_notifier.h"

namespace davo {

class FreedesktopNotifications;

// The program's real notifications. Shown now: the desktop's notification service, else a tray
// message, else the in-window notice list; never dropped. Planned: handed to the helper (this
// program started with --bildirimler) through the plan file and a login entry, so they come while
// the program is closed; where the desktop has no notification service the running program fires
// them itself.
class SystemDesktopNotifier : public DesktopNotifier {
public:
    struct Options {
        QString busAddress;  // empty: the session bus
        // The tray: whether this desktop has one, and showing a message there. Empty: no tray.
        std::function<bool()> trayAvailable;
        std::function<void(const QString& title, const QString& body)> trayMessage;
        // Starts the helper; empty: this program with the helper argument, detached.
        std::function<void()> launchHelper;
        // The program the login entry starts; empty: this program.
        QString program;
    };
    explicit SystemDesktopNotifier(Options options = {});
    ~SystemDesktopNotifier() override;

    void show(int id, const QString& title, const QString& body) override;
    void replacePlan(const QList<ScheduledNotice>& plan) override;
    void cancelAll() override;
    std::optional<QList<ScheduledNotice>> pendingPlan() const override;
    NotificationRoute route() const override;

private:
    bool desktopServiceAvailable() const;
    bool trayAvailable() const;

    Options options_;
    std::unique_ptr<FreedesktopNotifications> desktop_;
    bool planWithHelper_ = false;  // the last plan went to the helper, not the running program
};

}  // namespace davo

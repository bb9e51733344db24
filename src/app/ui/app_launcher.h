#pragma once

#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/startup.h"

namespace davo {

class StartupRepairScreen;

// Runs start-up and then shows the program, or the failure screen when an awaited step threw.
// The window it shows replaces whatever was shown before (the data-pack install screen).
class AppLauncher {
public:
    using Routine = std::function<QCoro::Task<void>(Startup::InstallScreenHost)>;

    // None: the program's start-up, its late work waiting for the first frame of the window.
    explicit AppLauncher(Routine routine = {});
    ~AppLauncher();

    QCoro::Task<void> launch();
    // The window on display: the install screen, DavoApp or StartupFailureApp; none before.
    QMainWindow* window() const { return window_.get(); }
    // The repair screen on display, if any.
    StartupRepairScreen* repairScreen() const { return repair_.get(); }

private:
    void show(std::unique_ptr<QMainWindow> window);
    Routine routine_;
    // While start-up repairs a damaged data file for more than a second; gone with the first window.
    std::unique_ptr<StartupRepairScreen> repair_;
    QObject lateWork_;  // what waits for the first frame goes with the launcher
    std::unique_ptr<QMainWindow> window_;
};

}  // namespace davo

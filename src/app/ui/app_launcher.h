#pragma once

#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/startup.h"

namespace davo {

// Runs start-up and then shows the program, or the failure screen when an awaited step threw.
// The window it shows replaces whatever was shown before (the data-pack install screen).
class AppLauncher {
public:
    using Routine = std::function<QCoro::Task<void>(Startup::InstallScreenHost)>;

    // None: the program's start-up, its late work waiting for the first frame of the window.
    explicit AppLauncher(Routine routine = {});

    QCoro::Task<void> launch();
    // The window on display: the install screen, DavoApp or StartupFailureApp; none before.
    QMainWindow* window() const { return window_.get(); }

private:
    void show(std::unique_ptr<QMainWindow> window);
    Routine routine_;
    QObject lateWork_;  // what waits for the first frame goes with the launcher
    std::unique_ptr<QMainWindow> window_;
};

}  // namespace davo

#include "ui/shell/app_launcher.h"

#include <QDebug>

#include "core/user_text.h"
#include "ui/shell/davo_app.h"
#include "ui/shell/startup_failure_app.h"

namespace davo {

AppLauncher::AppLauncher(Routine routine) : routine_(std::move(routine)) {}

void AppLauncher::show(std::unique_ptr<QMainWindow> window) {
    window->show();
    window_ = std::move(window);  // the earlier window closes as it goes
}

QCoro::Task<void> AppLauncher::launch() {
    std::optional<StartupError> failure;
    try {
        // The data-pack module brings its install screen; until then there is nothing to show.
        co_await routine_({});
    } catch (const StartupError& e) {
        failure = e;
    } catch (const std::exception& e) {
        failure = StartupError(userText(e), QStringLiteral("_startup"));
    }
    if (failure) {
        qDebug().noquote() << "DAVO açılamadı: " + failure->error() + "\n" + failure->stack();
        show(std::make_unique<StartupFailureApp>(failure->error(), failure->stack()));
        co_return;
    }
    show(std::make_unique<DavoApp>());
}

}  // namespace davo

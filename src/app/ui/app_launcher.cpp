#include "app/ui/app_launcher.h"

#include <QDebug>
#include <QMessageBox>

#include "app/ui/shell/davo_app.h"
#include "app/ui/shell/startup_failure_app.h"
#include "app/ui/shell/startup_repair_screen.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/replace_journal.h"
#include "core/user_text.h"
#include "datapacks/ui/data_pack_install_app.h"
#include "ui/kit/first_frame.h"

namespace davo {

AppLauncher::AppLauncher(Routine routine) : routine_(std::move(routine)) {
    if (routine_) return;
    routine_ = [this](Startup::InstallScreenHost showInstall) {
        return Startup::run(std::move(showInstall), [this](std::function<void()> job) {
            afterFirstFrame(&lateWork_, std::move(job));
        });
    };
}

AppLauncher::~AppLauncher() {
    // Its hook would show through a launcher that is gone.
    if (!window_) RepairProgress::uninstall();
}

void AppLauncher::show(std::unique_ptr<QMainWindow> window) {
    window->show();
    window_ = std::move(window);  // the earlier window closes as it goes
    // Repairs of boxes opened from here on run while a window is on display.
    RepairProgress::uninstall();
    repair_.reset();
}

QCoro::Task<void> AppLauncher::launch() {
    RepairProgress::install([this](const QString& text, int percent) {
        if (!repair_) repair_ = std::make_unique<StartupRepairScreen>();
        repair_->showProgress(text, percent);
    });
    std::optional<StartupError> failure;
    try {
        co_await routine_([this](std::function<void()> onDone) {
            show(std::make_unique<DataPackInstallApp>(std::move(onDone)));
        });
    } catch (const StartupError& e) {
        failure = e;
    } catch (const std::exception& e) {
        failure = StartupError(userText(e), QStringLiteral("_startup"));
    }
    if (failure) {
        qDebug().noquote() << "DAVO açılamadı: " + failure->error() + "\n" + failure->stack();
        // The failure screen has no way back into the program: it keeps no box (and so no lock
        // of one) open while it is shown.
        try {
            BoxStore::closeAll();
        } catch (...) {
        }
        show(std::make_unique<StartupFailureApp>(failure->error(), failure->stack(),
                                                 failure->kind() == StartupError::Kind::AlreadyRunning));
        co_return;
    }
    show(std::make_unique<DavoApp>());
    // A restore that an earlier run was killed in was finished or undone at start: said once.
    const QStringList notices = ReplaceJournal::takeStartNotices();
    if (!notices.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Geri yükleme"),
                                    notices.join(QStringLiteral("\n\n")), QMessageBox::Ok, window_.get());
        box->setObjectName("baslangic-islem-bildirimi");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

}  // namespace davo

#include "core/platform_errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <exception>

#include "core/user_text.h"
#include "utils/mask_home_dir.h"
#include "utils/test_resets.h"

namespace davo {

PlatformErrors::Hook& PlatformErrors::hook() {
    static Hook h;
    return h;
}

void PlatformErrors::report(const QString& error, const QString& stack) {
    const bool handled = hook() && hook()(error, stack);
    if (!handled)
        qWarning().noquote() << "Yakalanmamış hata:" << maskHomeDir(error)
                             << (stack.isEmpty() ? QString() : "\n" + maskHomeDir(stack));
}

void PlatformErrors::runGuarded(const QString& what, const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        report(userText(e), what);
    } catch (...) {
        report(QStringLiteral("Bilinmeyen hata"), what);
    }
}

namespace {

// Started jobs belong to one run of the program; a reset drops the ones still waiting, so a job
// started over one set of boxes never runs over the next.
int& generation() {
    static int g = 0;
    return g;
}
const TestResets::On dropWaitingJobs{[] { ++generation(); }};

}  // namespace

void PlatformErrors::start(const QString& what, std::function<void()> job) {
    QTimer::singleShot(0, QCoreApplication::instance(), [what, job = std::move(job), g = generation()] {
        if (g == generation()) runGuarded(what, job);
    });
}

}  // namespace davo

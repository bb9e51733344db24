#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

#include "app/ui/app_launcher.h"
#include "app/ui/area_registrations.h"
#include "app/ui/davo_application.h"
#include "app/ui/shell/desktop_file_dialogs.h"
#include "app/ui/shell/desktop_pdf_output.h"
#include "business/attachment_store.h"
#include "reminders/ui/tray_notifier.h"
#include "ui/kit/app_fonts.h"
#include "ui/kit/first_frame.h"
#include "ui/kit/qt_translations.h"
#include "utils/loop_stall_watch.h"
#include "utils/pdf_text.h"
#include "utils/platform/allocator.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/local_zone.h"
#include "utils/platform/notification_helper.h"
#include "utils/platform/webengine/web_engine_browser.h"

namespace {

// Developer aid for run.sh on machines without a display: once the first screen has shown,
// write a picture of the whole window.
void scheduleScreenshot(const davo::AppLauncher& launcher) {
    const QString path = qEnvironmentVariable("DAVO_SCREENSHOT");
    if (path.isEmpty()) return;
    QTimer::singleShot(1500, qApp, [&launcher, path] {
        if (auto* window = launcher.window()) window->grab().save(path, "PNG");
    });
}

// The most resident memory this program has held, in KiB: the high-water mark of its own memory
// since it started. Not getrusage's figure, which after a spawn may still carry the parent's.
long long peakMemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Start-up measurement (DAVO_REPORT_FIRST_WINDOW=1): once the first window has painted its first
// frame, print "first window: <ms since main> ms (<window class>) peak <KiB> KiB", the peak being
// the most memory the program has held up to that frame, and quit. With DAVO_REPORT_FIRST_WINDOW=2
// the program goes on for 10 seconds after that line, then prints "after first window: longest
// stall <ms> ms, stalls over 50 ms <count>, peak <KiB> KiB" (the longest the event loop could not
// turn in those seconds, and the peak up to their end) and quits.
void reportFirstWindow(const davo::AppLauncher& launcher, const QElapsedTimer& sinceMain) {
    const int mode = qEnvironmentVariableIntValue("DAVO_REPORT_FIRST_WINDOW");
    if (mode != 1 && mode != 2) return;
    davo::afterFirstFrame(qApp, [&launcher, &sinceMain, mode] {
        const QWidget* window = launcher.window();
        std::printf("first window: %lld ms (%s) peak %lld KiB\n", static_cast<long long>(sinceMain.elapsed()),
                    window ? window->metaObject()->className() : "none", peakMemoryKiB());
        std::fflush(stdout);
        if (mode == 1) {
            QCoreApplication::quit();
            return;
        }
        auto* watch = new davo::LoopStallWatch(qApp);
        if (const int slowMs = qEnvironmentVariableIntValue("DAVO_REPORT_SLOW"); slowMs > 0)
            watch->reportGapsOver(slowMs, [&sinceMain](double gap) {
                std::fprintf(stderr, "loop stall: %.1f ms up to %lld ms\n", gap,
                             static_cast<long long>(sinceMain.elapsed()));
            });
        QTimer::singleShot(10000, qApp, [watch] {
            std::printf("after first window: longest stall %.1f ms, stalls over 50 ms %d, peak %lld KiB\n",
                        watch->longestMs(), watch->countOver(50), peakMemoryKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    davo::setUpAllocator();
    // A child started to read one PDF within its limits; it needs nothing of the program's start.
    if (davo::isPdfReaderMode(argc, argv)) return davo::runPdfReader(argc, argv);
    // The helper that shows planned notifications while the window is closed; it follows the
    // zone of the moment, so it runs before the zone is pinned.
    if (davo::isNotificationHelperMode(argc, argv)) return davo::runNotificationHelper(argc, argv);
    QElapsedTimer sinceMain;
    sinceMain.start();
    davo::pinLocalTimeZone();
    davo::WebEngineBrowser::install();
    davo::DavoApplication app(argc, argv);
    // Developer aid (DAVO_REPORT_SLOW=<ms>): names on standard error each event that holds the
    // event loop longer than that; in the seconds after the first window, also each such stall of
    // the loop, which may be several events one after the other. Times count from main().
    if (const int slowMs = qEnvironmentVariableIntValue("DAVO_REPORT_SLOW"); slowMs > 0)
        app.reportSlowEvents(slowMs, sinceMain);
    QApplication::setApplicationName("DAVO");
    QApplication::setOrganizationName("DAVO");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    davo::installQtTranslations();
    davo::installAppFonts();
    QApplication::setFont(QFont("Noto Sans", 10));

    davo::PdfOutput::setInstance(std::make_shared<davo::DesktopPdfOutput>());
    davo::FileDialogSeam::setInstance(std::make_shared<davo::DesktopFileDialogs>());
    davo::DesktopNotifier::setInstance(std::make_shared<davo::TrayDesktopNotifier>());
    davo::registerAreas();
    davo::AppLauncher launcher;
    reportFirstWindow(launcher, sinceMain);
    auto startup = launcher.launch();  // runs up to its first wait, then on from the event loop
    scheduleScreenshot(launcher);
    const int code = app.exec();
    // Opened copies of attachments do not outlive the program.
    davo::AttachmentStore::clearOpenedCopies(davo::AppFolders::temporary());
    return code;
}

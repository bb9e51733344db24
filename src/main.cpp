#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/ui/app_launcher.h"
#include "app/ui/area_registrations.h"
#include "app/ui/davo_application.h"
#include "app/ui/shell/desktop_file_dialogs.h"
#include "app/ui/shell/desktop_pdf_output.h"
#include "app/ui/shell/home_header.h"
#include "app/ui/shell/kabuk.h"
#include "business/attachment_store.h"
#include "drugs/paid_drug_repository.h"
#include "kb/menu_search_controller.h"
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

// A memory figure of this process from /proc/self/status, in KiB: "VmHWM:" the most resident
// memory it has held since it started (not getrusage's figure, which after a spawn may still carry
// the parent's), "VmRSS:" what it holds now.
long long memoryKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

long long peakMemoryKiB() {
    return memoryKiB("VmHWM:");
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

// Start-up measurement of the first drug search (DAVO_REPORT_FIRST_SEARCH=1 or 2): a query
// ("parol", or DAVO_REPORT_FIRST_SEARCH_QUERY) is typed key by key into the header's search field,
// at once when the first frame is out (1), or once the drug list has been loaded and its box
// closed (2). As soon as the search's drug products have been painted the program prints "first
// drug search: answered <ms since main> ms"; 2 s later "first drug search: typed at <ms> ms,
// longest stall <ms> ms, peak <KiB> KiB, resident <KiB> KiB, before the typing <KiB> KiB", the
// stall being the longest its event loop could not turn from the first frame (1) or from the
// typing (2) up to then, and quits.
void reportFirstDrugSearch(const davo::AppLauncher& launcher, const QElapsedTimer& sinceMain) {
    const int mode = qEnvironmentVariableIntValue("DAVO_REPORT_FIRST_SEARCH");
    if (mode != 1 && mode != 2) return;
    QString query = qEnvironmentVariable("DAVO_REPORT_FIRST_SEARCH_QUERY");
    if (query.isEmpty()) query = QStringLiteral("parol");
    auto end = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    davo::afterFirstFrame(qApp, [&launcher, &sinceMain, mode, query, end] {
        auto* watch = new davo::LoopStallWatch(qApp);
        auto* shell = launcher.window() ? launcher.window()->findChild<davo::Kabuk*>() : nullptr;
        if (!shell) return end("first drug search: no shell");
        QTimer::singleShot(60000, qApp, [end] { end("first drug search: no answer"); });
        auto type = [shell, watch, mode, query, &sinceMain] {
            if (mode == 2) watch->restart();
            const qint64 typedAt = sinceMain.elapsed();
            const long long residentBefore = memoryKiB("VmRSS:");
            QLineEdit* field = shell->header()->searchField();
            field->setFocus();
            for (const QChar ch : query) {
                const QString text(ch);
                QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, text));
                QCoreApplication::postEvent(field,
                                            new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, text));
            }
            davo::MenuSearchController* controller = shell->searchController();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(controller, &davo::MenuSearchController::changed, qApp,
                             [controller, answered, watch, typedAt, residentBefore, query, &sinceMain] {
                                 if (*answered || controller->busy() || controller->isWaiting() ||
                                     controller->query() != query || controller->drugHits().isEmpty())
                                     return;
                                 *answered = true;
                                 // After the paint the results asked for.
                                 QTimer::singleShot(0, qApp, [watch, typedAt, residentBefore, &sinceMain] {
                                     std::printf("first drug search: answered %lld ms\n",
                                                 static_cast<long long>(sinceMain.elapsed()));
                                     std::fflush(stdout);
                                     QTimer::singleShot(2000, qApp, [watch, typedAt, residentBefore] {
                                         std::printf(
                                             "first drug search: typed at %lld ms, longest stall %.1f ms, "
                                             "peak %lld KiB, resident %lld KiB, before the typing %lld KiB\n",
                                             static_cast<long long>(typedAt), watch->longestMs(),
                                             peakMemoryKiB(), memoryKiB("VmRSS:"), residentBefore);
                                         std::fflush(stdout);
                                         QCoreApplication::quit();
                                     });
                                 });
                             });
        };
        if (mode == 1) return type();
        // Typed once the list is in memory, with a moment's pause as a user leaves.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, type] {
            if (!davo::PaidDrugRepository::instance().isReleased()) return;
            poll->stop();
            QTimer::singleShot(500, qApp, type);
        });
        poll->start(20);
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
    reportFirstDrugSearch(launcher, sinceMain);
    auto startup = launcher.launch();  // runs up to its first wait, then on from the event loop
    scheduleScreenshot(launcher);
    const int code = app.exec();
    // Opened copies of attachments do not outlive the program.
    davo::AttachmentStore::clearOpenedCopies(davo::AppFolders::temporary());
    return code;
}

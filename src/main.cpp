#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>

#include "app/ui/app_launcher.h"
#include "app/ui/davo_application.h"
#include "business/attachment_store.h"
#include "ui/shell/area_registrations.h"
#include "ui/shell/desktop_file_dialogs.h"
#include "ui/shell/desktop_pdf_output.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/local_zone.h"
#include "utils/platform/webengine/web_engine_browser.h"

namespace {

void loadShippedFonts() {
    for (const char* name :
         {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "DejaVuSans.ttf", "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(davo::AssetBundle::path(QStringLiteral("assets/fonts/") + name));
}

// Developer aid for run.sh on machines without a display: once the first screen has shown,
// write a picture of the whole window.
void scheduleScreenshot(const davo::AppLauncher& launcher) {
    const QString path = qEnvironmentVariable("DAVO_SCREENSHOT");
    if (path.isEmpty()) return;
    QTimer::singleShot(1500, qApp, [&launcher, path] {
        if (auto* window = launcher.window()) window->grab().save(path, "PNG");
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    davo::pinLocalTimeZone();
    davo::WebEngineBrowser::install();
    davo::DavoApplication app(argc, argv);
    QApplication::setApplicationName("DAVO");
    QApplication::setOrganizationName("DAVO");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    loadShippedFonts();
    QApplication::setFont(QFont("Noto Sans", 10));

    davo::PdfOutput::setInstance(std::make_shared<davo::DesktopPdfOutput>());
    davo::FileDialogSeam::setInstance(std::make_shared<davo::DesktopFileDialogs>());
    davo::registerAreas();
    davo::AppLauncher launcher;
    auto startup = launcher.launch();  // runs up to its first wait, then on from the event loop
    scheduleScreenshot(launcher);
    const int code = app.exec();
    // Opened copies of attachments do not outlive the program.
    davo::AttachmentStore::clearOpenedCopies(davo::AppFolders::temporary());
    return code;
}

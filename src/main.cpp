#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QTimer>

#include "app/davo_app.h"
#include "utils/platform/asset_bundle.h"

namespace {

void loadShippedFonts() {
    for (const char* name :
         {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "DejaVuSans.ttf", "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(davo::AssetBundle::path(QStringLiteral("assets/fonts/") + name));
}

// Developer aid for run.sh on machines without a display: once the first screen has shown,
// write a picture of the whole window.
void scheduleScreenshot(QWidget* window) {
    const QString path = qEnvironmentVariable("DAVO_SCREENSHOT");
    if (path.isEmpty()) return;
    QTimer::singleShot(1500, window, [window, path] { window->grab().save(path, "PNG"); });
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("DAVO");
    QApplication::setOrganizationName("DAVO");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    loadShippedFonts();
    QApplication::setFont(QFont("Noto Sans", 10));

    davo::DavoApp window;
    window.show();
    scheduleScreenshot(&window);
    return app.exec();
}

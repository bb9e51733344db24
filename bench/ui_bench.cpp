// How long a theme switch holds the window: the program's main window with the shell open, 20
// switches between light and dark, each until the new look has been painted (the fade picture
// of the old look included). Beside it, the same window with one application style sheet that is
// set again on each switch, the way the look was changed before. Plain main: the figures are the
// median and the worst of the runs, in milliseconds (the worst matters: it is what freezes).
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "accounts/user_repository.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "ui/kit/app_theme.h"
#include "ui/shell/area_registrations.h"
#include "ui/shell/davo_app.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

constexpr int kSwitches = 20;

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.back()};
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// One user, the terms accepted and logged in: the main window opens on the shell.
void prepareAccount() {
    AppUser u;
    u.id = "id-eczaci";
    u.username = "eczaci";
    u.passwordSalt = generateSalt();
    u.passwordHash = hashPassword("Eczane2026", u.passwordSalt);
    BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
    BoxStore::box("be_settings").put("disclaimer_accepted_version", 1);
    if (AuthController::instance().login("eczaci", "Eczane2026"))
        std::fprintf(stderr, "ui_bench: login failed\n");
}

Figures switchThemes(DavoApp& window) {
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        const auto mode = i % 2 == 0 ? AppSettings::ThemeMode::Dark : AppSettings::ThemeMode::Light;
        QElapsedTimer t;
        t.start();
        AppSettings::instance().setThemeMode(mode);
        QCoreApplication::processEvents();  // the switch runs on the next turn of the loop
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    return figuresOf(ms);
}

// The switch itself, without the picture of the old look the fade takes first.
Figures switchWithoutFade(DavoApp& window) {
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        QElapsedTimer t;
        t.start();
        applyAppTheme(i % 2 == 0 ? Brightness::Dark : Brightness::Light);
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    return figuresOf(ms);
}

// The earlier way: every colour in one application style sheet, set again on each switch.
Figures restyleWithOneSheet(DavoApp& window) {
    const QString light = QStringLiteral(
        "QFrame[role=\"card\"] { background: #F7F2FA; border-radius: 16px; }"
        "QPushButton[role=\"filled\"] { background: #6750A4; color: #FFFFFF; border-radius: 12px; "
        "padding: 14px 20px; } QLabel[role=\"muted\"] { color: #49454F; }"
        "QLineEdit { background: #E6E0E9; border: none; border-radius: 12px; padding: 12px 14px; }");
    QString dark = light;
    dark.replace("#F7F2FA", "#1D1B20").replace("#6750A4", "#D0BCFF").replace("#49454F", "#CAC4D0");
    std::vector<double> ms;
    for (int i = 0; i < kSwitches; ++i) {
        QElapsedTimer t;
        t.start();
        qApp->setStyleSheet(i % 2 == 0 ? dark : light);
        window.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    qApp->setStyleSheet(QString());
    return figuresOf(ms);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    AssetBundle::setRoot(QCoreApplication::applicationDirPath() + "/..");
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(AssetBundle::path(QStringLiteral("assets/fonts/") + name));
    QApplication::setFont(QFont("Noto Sans", 10));

    QTemporaryDir dir;
    AppFolders::redirect(dir.path());
    BoxStore::init(dir.path());
    for (const char* name :
         {"app_users", "be_settings", "be_access", "menu_nodes", "content_items", "code_lists"})
        BoxStore::openBox(name);
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
    RecordMac::init(QByteArray(32, 'k'));
    registerAreas();
    prepareAccount();

    DavoApp window;
    window.resize(1280, 800);
    window.show();
    settle();

    const int widgets = int(QApplication::allWidgets().size());
    const Figures before = restyleWithOneSheet(window);
    settle();
    const Figures now = switchThemes(window);
    const Figures bare = switchWithoutFade(window);
    std::printf("ui_bench: %d theme switches, main window 1280x800 with the shell open (%d widgets)\n",
                kSwitches, widgets);
    std::printf("  theme switch (palette and role colours):   median %7.2f ms, worst %7.2f ms\n", now.median,
                now.worst);
    std::printf("  the same without the fade's picture:        median %7.2f ms, worst %7.2f ms\n",
                bare.median, bare.worst);
    std::printf("  one application style sheet set again:     median %7.2f ms, worst %7.2f ms\n",
                before.median, before.worst);
    std::printf("  target: worst <= 50 ms  ->  %s; ratio of medians %.1fx\n",
                now.worst <= 50 ? "met" : "NOT met", now.median > 0 ? before.median / now.median : 0.0);

    AuthController::instance().logout();
    BoxStore::closeAll();
    return 0;
}

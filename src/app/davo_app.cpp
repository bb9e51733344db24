#include "app/davo_app.h"

#include <QApplication>

#include "data/app_settings.h"
#include "screens/root_gate.h"
#include "widgets/app_theme.h"
#include "widgets/theme_mode_button.h"

namespace davo {

namespace {

bool isDark(AppSettings::ThemeMode mode) {
    return mode == AppSettings::ThemeMode::Dark ||
           (mode == AppSettings::ThemeMode::System && platformIsDark());
}

}  // namespace

DavoApp::DavoApp(QWidget* parent) : QMainWindow(parent), baseFont_(QApplication::font()) {
    setObjectName("davo-app");
    setWindowTitle("DAVO");
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    resize(1280, 800);

    setCentralWidget(new AppRoot(this));

    auto& settings = AppSettings::instance();
    connect(&settings, &AppSettings::themeModeChanged, this, &DavoApp::applyAppearance);
    connect(&settings, &AppSettings::textScaleChanged, this, &DavoApp::applyAppearance);
    applyAppearance();
}

void DavoApp::applyAppearance() {
    const auto& settings = AppSettings::instance();
    // The program's own theme: palette and stylesheet for every window, dialogs included. Setting
    // the stylesheet polishes every widget anew, so it comes before the font.
    const Brightness brightness = isDark(settings.themeMode()) ? Brightness::Dark : Brightness::Light;
    if (!themeApplied_ || currentTheme().brightness != brightness) {
        applyAppTheme(brightness);
        themeApplied_ = true;
    }
    setPalette(currentTheme().palette);
    const double scale = AppSettings::clampTextScale(settings.textScale());
    QFont f = baseFont_;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(baseFont_.pointSizeF() * scale);
    else
        f.setPixelSize(qMax(1, qRound(baseFont_.pixelSize() * scale)));
    setFont(f);
}

}  // namespace davo

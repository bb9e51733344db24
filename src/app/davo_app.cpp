/*
 * Sets up the main window with a placeholder in its centre and keeps its font and colours in step
 * with the settings. The constructor builds the widgets, then links theme and text size changes to
 * applyAppearance(), which works out the whole look afresh on each call.
 */
#include "app/davo_app.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "data/app_settings.h"

namespace davo {

namespace {

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x1d, 0x1b, 0x20), base(0x14, 0x12, 0x18), text(0xe6, 0xe1, 0xe5);
    const QColor accent(0xcf, 0xbc, 0xff);
    // Without a colour group, setColor covers the active, inactive and disabled states alike.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, base);
    // Dimmer than normal text: a factor of 150 divides the brightness by 1.5, so 230 becomes about
    // 153.
    p.setColor(QPalette::PlaceholderText, text.darker(150));
    return p;
}

QPalette paletteFor(AppSettings::ThemeMode mode) {
    if (mode == AppSettings::ThemeMode::Dark) return darkPalette();
    // Light, and the system's own choice, start from the style's palette.
    return QApplication::style()->standardPalette();
}

}  // namespace

DavoApp::DavoApp(QWidget* parent) : QMainWindow(parent), baseFont_(QApplication::font()) {
    setObjectName("davo-app");
    setWindowTitle("DAVO");
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    resize(1280, 800);

    // The root gate and the shell take this place.
    auto* central = new QWidget(this);
    central->setObjectName("shell-placeholder");
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel("DAVO", central);
    label->setObjectName("shell-placeholder-title");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    setCentralWidget(central);

    auto& settings = AppSettings::instance();
    connect(&settings, &AppSettings::themeModeChanged, this, &DavoApp::applyAppearance);
    connect(&settings, &AppSettings::textScaleChanged, this, &DavoApp::applyAppearance);
    // The signals tell only of later changes; this call applies the settings already in force.
    applyAppearance();
}

void DavoApp::applyAppearance() {
    const auto& settings = AppSettings::instance();
    const double scale = AppSettings::clampTextScale(settings.textScale());
    // Scaling starts from the font saved at construction, so repeated changes do not add up: 10
    // points at 1.2 gives 12 however often this runs.
    QFont f = baseFont_;
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead, and
    // kept at 1 or more because Qt rejects zero.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(baseFont_.pointSizeF() * scale);
    else
        f.setPixelSize(qMax(1, qRound(baseFont_.pixelSize() * scale)));
    setFont(f);
    setPalette(paletteFor(settings.themeMode()));
    // The title has a size of its own and would not follow the window's font, so it is set again
    // each time: 10 points become 28, which is also the size used for a pixel font.
    if (auto* title = findChild<QLabel*>("shell-placeholder-title")) {
        QFont big = f;
        big.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 2.8 : 28);
        big.setBold(true);
        title->setFont(big);
    }
}

}  // namespace davo

#include "app/ui/shell/davo_app.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

#include "app/ui/shell/root_gate.h"
#include "app/ui/shell/theme_mode_button.h"
#include "core/app_settings.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

namespace {

// The system's own choice, as the platform's palette showed it before the program set its own;
// the theme button reads the same.
Brightness systemBrightness() {
    return platformIsDark() ? Brightness::Dark : Brightness::Light;
}

Brightness brightnessFor(AppSettings::ThemeMode mode) {
    switch (mode) {
        case AppSettings::ThemeMode::Light:
            return Brightness::Light;
        case AppSettings::ThemeMode::Dark:
            return Brightness::Dark;
        case AppSettings::ThemeMode::System:
            break;
    }
    return systemBrightness();
}

// The window as it was last put on screen. Where the backing store is a plain image (the usual
// raster windows) that image is copied, which costs far less than drawing the whole window again;
// otherwise the window is drawn into a picture.
QPixmap lastFrameOf(QWidget* window) {
    const qreal ratio = window->devicePixelRatioF();
    const QSize device = window->size() * ratio;
    if (QBackingStore* store = window->backingStore()) {
        const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
        if (image && !image->isNull() && image->width() >= device.width() &&
            image->height() >= device.height()) {
            QPixmap shot = QPixmap::fromImage(image->copy(QRect(QPoint(0, 0), device)));
            shot.setDevicePixelRatio(ratio);
            return shot;
        }
    }
    return window->grab();
}

// The old look, fading out over the new one, so that a theme change does not flash.
class ThemeFade : public QWidget {
public:
    static constexpr int kDurationMs = 200;

    explicit ThemeFade(QWidget* over) : QWidget(over), shot_(lastFrameOf(over)) {
        setObjectName("theme-fade");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(kDurationMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            opacity_ = v.toDouble();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        raise();
        show();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(rect(), shot_);
    }

private:
    QPixmap shot_;
    double opacity_ = 1.0;
};

}  // namespace

DavoApp::DavoApp(QWidget* parent) : QMainWindow(parent), baseFont_(QApplication::font()) {
    setObjectName("davo-app");
    setWindowTitle("DAVO");
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    resize(1280, 800);

    // The saved look is in place before the first screen is built, so that it shows from the
    // first frame on.
    QApplication::setFont(scaledFont());
    applyAppTheme(brightnessFor(AppSettings::instance().themeMode()));
    setFont(scaledFont());
    setCentralWidget(new AppRoot(this));

    // Switches that arrive before the next turn of the event loop come out as one.
    themeTimer_.setSingleShot(true);
    themeTimer_.setInterval(0);
    connect(&themeTimer_, &QTimer::timeout, this, &DavoApp::applyTheme);
    auto& settings = AppSettings::instance();
    connect(&settings, &AppSettings::themeModeChanged, &themeTimer_, qOverload<>(&QTimer::start));
    connect(&settings, &AppSettings::textScaleChanged, this, &DavoApp::applyTextScale);
}

DavoApp::~DavoApp() {
    QApplication::setFont(baseFont_);
}

void DavoApp::closeEvent(QCloseEvent* event) {
    if (!mayDiscardInput(this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void DavoApp::applyTheme() {
    const Brightness next = brightnessFor(AppSettings::instance().themeMode());
    if (next == currentTheme().brightness) return;
    // The old look is taken before the new one is applied. While a fade runs it goes on towards
    // the newest look: quick switches never stack pictures of the window.
    if (isVisible() && !findChild<QWidget*>(QStringLiteral("theme-fade"), Qt::FindDirectChildrenOnly))
        new ThemeFade(this);
    applyAppTheme(next);
}

void DavoApp::applyTextScale() {
    // The application font reaches every window, dialogs and menus included. A widget with a
    // style sheet of its own keeps the font it was polished with, so its sheet is set again.
    QApplication::setFont(scaledFont());
    restyleOwnStyleSheets();
    setFont(scaledFont());
}

QFont DavoApp::scaledFont() const {
    const double scale = AppSettings::clampTextScale(AppSettings::instance().textScale());
    QFont f = baseFont_;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(baseFont_.pointSizeF() * scale);
    else
        f.setPixelSize(qMax(1, qRound(baseFont_.pixelSize() * scale)));
    return f;
}

}  // namespace davo

#include "ui/kit/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <optional>

namespace davo {

namespace {

// Tonal roles of the seed colour #673AB7, light and dark.
ColorScheme lightScheme() {
    return {QColor("#6750A4"), QColor("#FFFFFF"), QColor("#EADDFF"), QColor("#21005D"), QColor("#FEF7FF"),
            QColor("#1D1B20"), QColor("#49454F"), QColor("#F7F2FA"), QColor("#ECE6F0"), QColor("#E6E0E9"),
            QColor("#79747E"), QColor("#CAC4D0"), QColor("#B3261E"), QColor("#FFFFFF"), QColor("#E8DEF8"),
            QColor("#1D192B"), QColor("#FFD8E4"), QColor("#31111D"), QColor("#F9DEDC"), QColor("#410E0B")};
}

ColorScheme darkScheme() {
    return {QColor("#D0BCFF"), QColor("#381E72"), QColor("#4F378B"), QColor("#EADDFF"), QColor("#141218"),
            QColor("#E6E0E9"), QColor("#CAC4D0"), QColor("#1D1B20"), QColor("#2B2930"), QColor("#36343B"),
            QColor("#938F99"), QColor("#49454F"), QColor("#F2B8B5"), QColor("#601410"), QColor("#4A4458"),
            QColor("#E8DEF8"), QColor("#633B48"), QColor("#FFD8E4"), QColor("#8C1D18"), QColor("#F9DEDC")};
}

QString css(const QColor& c) {
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString buildStyleSheet(const AppTheme& t) {
    const ColorScheme& s = t.scheme;
    QString q;
    q += QStringLiteral(
             "QWidget[role=\"appBar\"] { background: %1; }"
             "QLabel[role=\"appBarTitle\"] { color: %2; }"
             "QWidget[role=\"appBar\"] QToolButton { color: %2; border: none; background: transparent; "
             "padding: 6px; border-radius: 18px; }"
             "QWidget[role=\"appBar\"] QToolButton:hover { background: %3; }")
             .arg(css(t.appBarBackground), css(t.appBarForeground),
                  css(QColor(t.appBarForeground.red(), t.appBarForeground.green(), t.appBarForeground.blue(),
                             40)));
    q += QStringLiteral("QFrame[role=\"card\"] { background: %1; border-radius: 16px; border: none; }")
             .arg(css(s.surfaceContainerLow));
    q += QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QDateEdit, QSpinBox, QDoubleSpinBox { "
             "background: %1; color: %2; border: none; border-radius: 12px; padding: 12px 14px; }"
             "QLineEdit { lineedit-password-character: 8226; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %3; "
             "padding: 10px 12px; }")
             .arg(css(s.surfaceContainerHighest), css(s.onSurface), css(s.primary));
    q += QStringLiteral(
             "QPushButton[role=\"filled\"] { background: %1; color: %2; border: none; "
             "border-radius: 12px; padding: 14px 20px; font-weight: 600; }"
             "QPushButton[role=\"filled\"]:disabled { background: %3; color: %4; }"
             "QPushButton[role=\"outlined\"] { background: transparent; color: %1; border: 1px solid %5; "
             "border-radius: 12px; padding: 10px 18px; }"
             "QPushButton[role=\"outlined\"]:disabled { color: %4; }"
             "QPushButton[role=\"textButton\"] { background: transparent; color: %1; border: none; "
             "padding: 8px 12px; font-weight: 600; }")
             .arg(css(s.primary), css(s.onPrimary), css(s.outlineVariant), css(s.onSurfaceVariant),
                  css(s.outline));
    q += QStringLiteral(
             "QToolButton[role=\"fab\"] { background: %1; color: %2; border: none; border-radius: 18px; }")
             .arg(css(t.fabBackground), css(t.fabForeground));
    q += QStringLiteral("QLabel[role=\"muted\"] { color: %1; }").arg(css(t.mutedText));
    q += QStringLiteral(
             "QFrame[role=\"snackBar\"] { background: %1; border-radius: 6px; }"
             "QFrame[role=\"snackBar\"] QLabel { color: %2; }"
             "QFrame[role=\"snackBar\"] QPushButton { color: %3; background: transparent; border: none; "
             "font-weight: 600; padding: 6px 8px; }")
             .arg(css(s.onSurface), css(s.surface),
                  css(t.brightness == Brightness::Light ? QColor("#D0BCFF") : QColor("#6750A4")));
    q += QStringLiteral("QDialog { background: %1; border-radius: 18px; }").arg(css(s.surface));
    q += QStringLiteral(
             "QFrame[role=\"sheet\"] { background: %1; border-top-left-radius: 18px; "
             "border-top-right-radius: 18px; }")
             .arg(css(s.surfaceContainerLow));
    q += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; }")
             .arg(css(s.outlineVariant));
    return q;
}

QPalette buildPalette(const ColorScheme& s) {
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerHighest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.onSurface);
    p.setColor(QPalette::ToolTipText, s.surface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::Mid, s.outline);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Disabled, QPalette::Text, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    return p;
}

AppTheme& current() {
    static AppTheme theme = buildAppTheme(Brightness::Light);
    return theme;
}

}  // namespace

AppTheme buildAppTheme(Brightness brightness) {
    AppTheme t;
    t.brightness = brightness;
    const bool light = brightness == Brightness::Light;
    t.scheme = light ? lightScheme() : darkScheme();
    t.appBarBackground = light ? t.scheme.primary : t.scheme.surfaceContainerHigh;
    t.appBarForeground = light ? QColor(Qt::white) : t.scheme.onSurface;
    t.fabBackground = light ? t.scheme.primary : t.scheme.primaryContainer;
    t.fabForeground = light ? QColor(Qt::white) : t.scheme.onPrimaryContainer;
    t.mutedText = t.scheme.onSurfaceVariant;
    t.okColor = light ? QColor("#2E7D32") : QColor("#81C784");
    t.warnColor = light ? QColor("#EF6C00") : QColor("#FFB74D");
    t.palette = buildPalette(t.scheme);
    t.styleSheet = buildStyleSheet(t);
    return t;
}

namespace {
std::optional<bool>& platformDarkSeen() {
    static std::optional<bool> dark;
    return dark;
}
bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}
}  // namespace

bool platformPaletteIsDark() {
    if (platformDarkSeen()) return *platformDarkSeen();
    return paletteIsDark(QApplication::palette());
}

void applyAppTheme(Brightness brightness) {
    current() = buildAppTheme(brightness);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The platform's own palette is gone once ours is set; what it said is kept.
        if (!platformDarkSeen()) platformDarkSeen() = paletteIsDark(QApplication::palette());
        app->setPalette(current().palette);
        app->setStyleSheet(current().styleSheet);
    }
}

const AppTheme& currentTheme() {
    return current();
}

void setRole(QWidget* widget, const char* role) {
    widget->setProperty("role", QString::fromLatin1(role));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace davo

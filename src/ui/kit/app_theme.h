#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace davo {

enum class Brightness { Light, Dark };

// The colour roles the screens use, generated once from the program's seed colour (deep purple).
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceContainerLow;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor error;
    QColor onError;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor errorContainer;
    QColor onErrorContainer;
};

// The light or dark look of the whole program: palette, stylesheet and the colours that
// screens paint themselves (bars, floating buttons, muted text, status colours).
struct AppTheme {
    Brightness brightness = Brightness::Light;
    ColorScheme scheme;
    QColor appBarBackground;
    QColor appBarForeground;
    QColor fabBackground;
    QColor fabForeground;
    QColor mutedText;
    QColor okColor;    // dark green
    QColor warnColor;  // dark orange
    QPalette palette;
    QString styleSheet;
};

inline const QColor kSeedColor{0x67, 0x3A, 0xB7};

AppTheme buildAppTheme(Brightness brightness);

// Sets the palette and stylesheet of the running application; `currentTheme` follows.
void applyAppTheme(Brightness brightness);
// Whether the platform's own palette is dark, as it was before the program first set its own.
bool platformPaletteIsDark();
const AppTheme& currentTheme();

// Widgets take their look from the stylesheet through a "role" property:
// appBar, appBarTitle, card, fab, filled, outlined, textButton, muted, snackBar, sheet.
void setRole(QWidget* widget, const char* role);

}  // namespace davo

#pragma once

#include <QColor>
#include <QObject>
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

// The light or dark look of the whole program: the palette and the colours that the program's
// style and the screens paint with (bars, floating buttons, muted text, status colours).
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
    // The same in both themes: a red count badge or urgent mark with white on it, and a light
    // warm card for what is urgent, whose text stays dark.
    QColor alertColor;
    QColor urgentCard;
    QColor onUrgentCard;
    QColor snackAction;
    QPalette palette;
};

inline const QColor kSeedColor{0x67, 0x3A, 0xB7};

AppTheme buildAppTheme(Brightness brightness);

// Sets the program's style and palette on the running application, gives every widget with a
// role its colours again and then tells `ThemeNotifier`; `currentTheme` follows. Nothing is
// polished again, so a change costs about one repaint.
void applyAppTheme(Brightness brightness);

// Says when a new theme is in place. Screens that paint with the theme's colours themselves
// (icons drawn in a colour, hand-made style sheets) listen here.
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static ThemeNotifier& instance();
Q_SIGNALS:
    void changed();
};
// Whether the platform's own palette is dark, as it was before the program first set its own.
bool platformPaletteIsDark();
const AppTheme& currentTheme();

// Widgets take their look from the program's style through a "role" property, read again at
// each theme change: appBar, appBarTitle, card, fab, filled, outlined, textButton, muted,
// primaryText, errorText, snackBar, sheet.
void setRole(QWidget* widget, const char* role);
// The colours of `widget`'s role in the current theme, set on its palette.
void applyRolePalette(QWidget* widget);
// Sets every widget's own style sheet again (after the program's font changed).
void restyleOwnStyleSheets();

}  // namespace davo

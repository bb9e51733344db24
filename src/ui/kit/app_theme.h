#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include "core/status_tone.h"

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

// Colours that say how something stands. As `AppTheme::status` they are text and icon colours
// readable on the theme's surfaces; as `AppTheme::statusFill` they stay the light theme's in both
// themes, for a chip or band with white text on it.
struct StatusColors {
    QColor ok;       // done, paid, in order, the cheapest
    QColor warn;     // needs attention soon
    QColor danger;   // late, expired, not paid, contraindicated
    QColor caution;  // pending, moderate
    QColor info;
    QColor neutral;  // no verdict

    const QColor& of(StatusTone tone) const;
};

// The yellow of the design-stage band where testers leave notes on a screen.
struct StickyNoteColors {
    QColor band;    // behind the band
    QColor line;    // its rims and dividers
    QColor fill;    // the badge and the filled buttons, the same in both themes
    QColor onFill;  // text on `fill`
    QColor ink;     // text of the outlined buttons on the band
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
    StatusColors status;
    StatusColors statusFill;
    // The same in both themes: a red count badge or urgent mark with white on it, and a light
    // warm card for what is urgent, whose text stays dark.
    QColor alertColor;
    QColor urgentCard;
    QColor onUrgentCard;
    QColor snackAction;
    // A search match and the current one; the text on them is black in both themes.
    QColor matchHighlight;
    QColor currentMatchHighlight;
    // Behind inserted and removed text when two versions are compared.
    QColor diffInserted;
    QColor diffRemoved;
    // The home header's blue band and its amber accent (clock, date, notices), the same in both
    // themes.
    QColor headerStart;
    QColor headerEnd;
    QColor headerAccent;
    // On the header's white boxes (search field, icon buttons): text and icons, and the quieter
    // search icons; the subtitle on the band.
    QColor headerInk;
    QColor headerHint;
    QColor headerSubtitle;
    // Under the pointer, the header's white boxes; the same in both themes.
    QColor headerBoxHover;
    // Accents that say what a thing is rather than how it stands: the star of a favourite, the
    // user's own annotations (and the lead words of a lab value's lines), the knowledge base's
    // heading in the side menu, and the avatar of someone no longer on the staff (white icon).
    QColor favourite;
    QColor annotation;
    QColor knowledgeHeading;
    QColor inactiveAvatar;
    // The fertility calendar: the fertile window's icon, its peak days (white numbers) and its
    // other days (numbers in onSurface).
    QColor fertileIcon;
    QColor fertilePeak;
    QColor fertileDay;
    // The dose warning pulses between these two reds with white text and rim, in both themes.
    QColor pulseLow;
    QColor pulseHigh;
    StickyNoteColors stickyNote;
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
// primaryText, errorText, snackBar, sheet, rimmedCard, chosenCard.
void setRole(QWidget* widget, const char* role);
// The colours of `widget`'s role in the current theme, set on its palette.
void applyRolePalette(QWidget* widget);
// Sets every widget's own style sheet again (after the program's font changed).
void restyleOwnStyleSheets();

}  // namespace davo

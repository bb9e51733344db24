#pragma once

#include <QColor>

#include "ui/kit/app_theme.h"

namespace davo {

// Settled or received money in the SGK screens: green 700 on the light theme; the dark theme's
// own green, since green 700 is too dark to read on a dark surface.
inline QColor sgkGreen() {
    const AppTheme& t = currentTheme();
    return t.brightness == Brightness::Dark ? t.okColor : QColor(0x38, 0x8E, 0x3C);
}

// Attention (a share that disagrees, an invoice paid but not reconciled): orange 800, the
// theme's warning colour.
inline QColor sgkOrange() {
    return currentTheme().warnColor;
}

}  // namespace davo

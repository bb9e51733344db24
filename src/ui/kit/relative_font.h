#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

namespace davo {

// A font given relative to the program's font, so that it follows the text scale: the size is a
// factor of the application font (and of the "fontScale" property of any widget above it, which
// the header uses to shrink its row), the rest is fixed.
struct FontStyle {
    FontStyle(double factor = 1.0, int weight = -1, bool italic = false, double letterSpacing = 0)
        : factor(factor), weight(weight), italic(italic), letterSpacing(letterSpacing) {}

    double factor = 1.0;
    int weight = -1;  // QFont::Weight, or -1 for the inherited one
    bool italic = false;
    double letterSpacing = 0;  // absolute, in pixels
    QStringList families;      // empty: the inherited family
};

void setRelativeFont(QWidget* widget, const FontStyle& style);
// The product of the "fontScale" properties of the widget and the widgets above it.
double inheritedFontScale(const QWidget* widget);
// Applies the relative fonts below `root` again (after a "fontScale" changed).
void refreshRelativeFonts(QWidget* root);

}  // namespace davo

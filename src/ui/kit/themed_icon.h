#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QLabel;

namespace davo {

struct AppTheme;

// The colour an icon is drawn in, named by its role in the theme.
enum class Ink { Primary, OnSurface, OnSurfaceVariant, Error, OnPrimary, OnPrimaryContainer, AppBar, Fab };
QColor inkColor(Ink ink, const AppTheme& theme);

// An icon of the icon font on a label or a button, drawn again in the new colour when the theme
// changes and at the new size when the text scale changes: `size` is given for a scale of 100 %.
void setThemedIcon(QLabel* label, const QString& name, Ink ink, int size);
void setThemedIcon(QAbstractButton* button, const QString& name, Ink ink, int size);

}  // namespace davo

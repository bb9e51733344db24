#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace davo {

class TapCard;

// The pieces the two check screens share.

// Wrapped running text in the theme's error colour and bold.
QLabel* errorText(const QString& text, QWidget* parent);
// An entry field with a leading icon in the theme's muted colour and a clear button.
QLineEdit* entryField(const QString& key, const QString& icon, QWidget* parent);
// A tappable row of a list: an icon, the title and, when given, a muted line below it; with a
// trailing icon, that icon at the end of the row.
TapCard* listRow(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                 QWidget* parent, const QString& trailingIcon = {});
// A tappable card with the look of the cards around it.
void styleTapCard(TapCard* card);
// Lets taps on the labels inside a tappable card reach the card.
void passTapsThrough(QWidget* card);

}  // namespace davo

#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

class QPushButton;
class QVBoxLayout;

namespace davo {

// The pieces the sections of the drug card are drawn with. Sizes are given as on the card's
// design (14 is the running text) and follow the program's text scale.

// Makes `card` a card of the drug card keyed `key`, with an inner margin of 14; gives its column.
// The drug card adds the sections with a gap of 10 below each.
QVBoxLayout* setUpDrugCard(QFrame* card, const QString& key, int spacing);
// A card's title line.
QLabel* drugCardTitle(const QString& text, QWidget* parent);

// A label at a size of the design, with a weight and, when valid, a colour of its own.
QLabel* drugText(const QString& text, QWidget* parent, double size, int weight = -1,
                 const QColor& color = QColor(), bool italic = false);
void setTextColor(QLabel* label, const QColor& color);
// An icon of the icon font at a size of the design.
QLabel* drugIcon(const QString& name, const QColor& color, int size, QWidget* parent);
// A flat, tappable row keyed `key`, to hold other widgets in a layout of its own; it is as tall
// as its layout needs at the width it gets.
QPushButton* tappableRow(const QString& key, QWidget* parent);

// The theme's muted text colour.
QColor drugMuted();
// A colour with an opacity as a style-sheet value ("rgba(…)").
QString cssColor(const QColor& color, double opacity);

}  // namespace davo

#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

namespace davo {

// A list heading: the title in Turkish capitals, primary colour, bold.
class SectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title, QWidget* parent = nullptr);
    // Shown in capitals, as the headings of the home screen are.
    void setTitle(const QString& title);
};

// A card as the home panels draw it: rounded, tinted surface.
QFrame* homeCard(QWidget* parent, const QString& key = QString());

// The pieces the home panels are built from.
namespace home_card {
// Without a colour the text takes the palette's.
QLabel* boldText(QWidget* parent, const QString& text, const QColor& color = QColor());
// A tinted card with a row inside.
QFrame* tintedCard(QWidget* parent, const QString& key, const QColor& background);
// A panel that is one card: the card fills it.
QFrame* fillWithCard(QWidget* panel);
}  // namespace home_card

}  // namespace davo

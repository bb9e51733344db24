#pragma once

#include <QLabel>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace davo {

class TapCard;

// The pieces the agenda's lists are built from.
namespace agenda_ui {

// Wrapped text of at most `maxLines` lines; the last one shown ends in "…" when the text goes on.
// text() stays the whole text.
class ClampedLabel : public QLabel {
public:
    ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines shown at `width`, the last one elided when needed.
    QStringList shownLines(int width) const;
    int maxLines_;
};

// Fills `host` with a scrolling area and gives its column (centred, at most 900 wide).
QVBoxLayout* scrollingColumn(QWidget* host);
// A thin bar that runs while a list loads.
QProgressBar* busyBar(QWidget* parent);
// A message in a tinted box: the error colours, or the secondary ones.
QFrame* messageBox(QWidget* parent, const QString& key, const QString& text, bool error = true);
// A wrapped line; `scale` relative to the program's font.
QLabel* line(QWidget* parent, const QString& text, bool bold = false, double scale = 1.0,
             const QString& key = QString());
// A card that opens something when tapped; fill its column.
TapCard* card(QWidget* parent, const QString& key, QVBoxLayout** column);
// Gives the labels of a card to the card for taps, and styles it for the current theme; a
// `subdued` card (a past event) sits on the plain surface. The style names no object: card keys
// carry ids from shipped or remote data, which a style sheet must never be built from.
void finishCard(TapCard* card, bool subdued = false);
// Opens a web link of a list in the browser, or says why it could not.
void openWebLink(QWidget* from, const QString& url);

}  // namespace agenda_ui
}  // namespace davo

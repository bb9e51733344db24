#pragma once

#include <QLabel>
#include <memory>

class QTextLayout;

namespace davo {

// A one-line label that, when it is narrower than its text, shows the text cut with "…" at the
// end. text() stays the whole text; the colour and font come from the label as usual.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    ~ElidedLabel() override;

    // The text as it is painted at the label's present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the shown text as the style draws item text, from a layout kept while the text and
    // font stay; false when the text or the label's state needs the style's own drawing.
    bool drawKeptLayout(QPainter& painter, const QString& shown);

    // Cutting the text lays it out in the font; a list repaints its labels far more often than
    // their text, width or font change, so the last cut is kept, and the cut text laid out.
    mutable QString shown_;
    mutable QString shownFrom_;
    mutable QFont shownFont_;
    mutable int shownWidth_ = -1;
    std::unique_ptr<QTextLayout> layout_;
    QFont layoutFont_;
};

}  // namespace davo

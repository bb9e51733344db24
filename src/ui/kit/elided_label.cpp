#include "ui/kit/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace davo {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const {
    const int width = contentsRect().width();
    if (width != shownWidth_ || text() != shownFrom_ || font() != shownFont_) {
        shownFrom_ = text();
        shownFont_ = font();
        shownWidth_ = width;
        shown_ = fontMetrics().elidedText(shownFrom_, Qt::ElideRight, width);
    }
    return shown_;
}

QSize ElidedLabel::minimumSizeHint() const {
    // Any width will do: the text is cut to fit.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

}  // namespace davo

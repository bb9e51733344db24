/*
 * Paints one line of plain text cut to the label's width, doing the costly text work only when its
 * inputs change. paintEvent takes the cut string from shownText and hands it to drawKeptLayout,
 * which draws from a stored QTextLayout; a false return sends the same string through the style
 * instead. The cut string and its layout are compared with their own inputs on use, so nothing has
 * to clear them.
 */
#include "ui/kit/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace davo {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

ElidedLabel::~ElidedLabel() = default;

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

bool ElidedLabel::drawKeptLayout(QPainter& painter, const QString& shown) {
    // One left-aligned line in an enabled label; anything else (tabs, line breaks, decorations,
    // other alignments) goes through the style.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    const QFont f = font();
    if (!isEnabled() || layoutDirection() != Qt::LeftToRight ||
        (horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading) || f.underline() || f.strikeOut() ||
        f.overline())
        return false;
    for (const QChar c : shown)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar::LineSeparator) return false;

    // shown is already cut, so a new width that yields the same string keeps the layout.
    if (!layout_ || layout_->text() != shown || layoutFont_ != f) {
        // Laid out as the painter lays out item text: one line, no width limit.
        layout_ = std::make_unique<QTextLayout>(shown, f, this);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout_->setTextOption(option);
        layout_->setCacheEnabled(true);
        layout_->beginLayout();
        QTextLine line = layout_->createLine();
        if (line.isValid()) {
            // Far wider than the cut text, so the line never wraps.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout_->endLayout();
        layoutFont_ = f;
    }
    // The last way out to the style: it comes before the painter is touched, so nothing is drawn
    // twice.
    if (layout_->lineCount() != 1) return false;
    const QTextLine line = layout_->lineAt(0);
    const QRectF r = contentsRect();
    const qreal height = line.ascent() + line.descent();
    qreal top = 0;
    if (alignment() & Qt::AlignBottom)
        top = r.height() - height;
    else if (alignment() & Qt::AlignVCenter)
        top = (r.height() - height) / 2;
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    // Clipping is set only when the line sticks out of the rect, as in a label lower than its
    // font.
    if (!r.contains(QRectF(r.x(), r.y() + top, line.naturalTextWidth(), height)))
        painter.setClipRect(r, Qt::IntersectClip);
    line.draw(&painter, QPointF(r.x(), r.y() + top));
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString shown = shownText();
    if (shown.isEmpty() || drawKeptLayout(painter, shown)) return;
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace davo

/*
 * Lets a push button shrink below its one-line width by wrapping its label. The layout learns the
 * narrowest width from minimumSizeHint() and the height for a given width from heightForWidth();
 * paintEvent() then draws the label in the same room. All three take the frame from chrome() and
 * the icon's share from iconRoom(), so measuring and drawing must change together.
 */
#include "ui/kit/wrapping_button.h"

#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace davo {

namespace {

constexpr int kIconGap = 4;  // as QPushButton leaves between icon and text

}  // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Preferred lets a layout go below sizeHint(); QPushButton's own horizontal policy, Minimum,
    // would not.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingButton::chrome() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // Empty contents leave just what the style adds around a label.
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this);
}

int WrappingButton::iconRoom() const {
    return icon().isNull() ? 0 : iconSize().width() + kIconGap;
}

QSize WrappingButton::minimumSizeHint() const {
    // As narrow as its longest word allows, never wider than one line.
    int word = 0;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& w : text().split(space, Qt::SkipEmptyParts))
        word = qMax(word, fontMetrics().horizontalAdvance(w));
    const QSize one = sizeHint();
    // With 32 of chrome, 22 for the icon and a longest word of 60, the minimum is 114, unless one
    // line needs less.
    return {qMin(one.width(), chrome().width() + iconRoom() + word), one.height()};
}

int WrappingButton::heightForWidth(int width) const {
    const QSize one = sizeHint();
    if (width >= one.width()) return one.height();
    // At least 1, as a width below the chrome would give a negative text width.
    const int textWidth = qMax(1, width - chrome().width() - iconRoom());
    const int lines =
        fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, text()).height();
    const int inner = qMax(lines, icon().isNull() ? 0 : iconSize().height());
    return qMax(one.height(), chrome().height() + inner);
}

void WrappingButton::paintEvent(QPaintEvent* event) {
    if (width() >= sizeHint().width()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QSize room = chrome();
    // The right and bottom sides take the odd pixel: a chrome width of 33 splits into 16 and 17.
    const QRect inner =
        rect().adjusted(room.width() / 2, room.height() / 2, -(room.width() - room.width() / 2),
                        -(room.height() - room.height() / 2));
    QRect textRect = inner;
    if (!icon().isNull()) {
        const QSize side = iconSize();
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = icon().pixmap(side, devicePixelRatio(), mode);
        painter.drawPixmap(QPoint(inner.left(), inner.center().y() - side.height() / 2 + 1), pixmap);
        textRect.setLeft(inner.left() + iconRoom());
    }
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          option.palette, isEnabled(), text(), QPalette::ButtonText);
}

}  // namespace davo

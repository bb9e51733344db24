/*
 * Makes a button take its size from the layout set on it, not from its own text and icon; the
 * plain button's hints serve only while there is no layout.
 */
#include "ui/kit/tap_card.h"

#include <QLayout>

namespace davo {

TapCard::TapCard(QWidget* parent) : QPushButton(parent) {
    // A push button is fixed in height by default; Preferred lets the card grow with its wrapped
    // content.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
}

QSize TapCard::sizeHint() const {
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize TapCard::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

bool TapCard::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int TapCard::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
}

}  // namespace davo

/*
 * Moves a button to the lower right corner of its screen whenever something that decides the spot
 * changes. A show event goes through follow, which finds the snack bar host and ends in place; a
 * resize and the host's shown and hidden signals go to place directly.
 */
#include "ui/kit/floating_button.h"

#include <QEvent>
#include <QWidget>

#include "ui/kit/snack_bar_host.h"

namespace davo {

FloatingButtonPlacement::FloatingButtonPlacement(QWidget* screen, QWidget* button)
    : QObject(screen), screen_(screen), button_(button) {
    screen->installEventFilter(this);
    // A button made for a screen already on view is placed at once.
    if (screen->isVisible()) follow();
}

bool FloatingButtonPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_ && event->type() == QEvent::Show)
        follow();
    else if (watched == screen_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void FloatingButtonPlacement::follow() {
    // The host is found only once the screen stands in its window.
    SnackBarHost* host = SnackBarHost::of(screen_);
    if (host != host_) {
        // A former host left connected would go on moving the button.
        if (host_) host_->disconnect(this);
        host_ = host;
        if (host_) {
            connect(host_, &SnackBarHost::shown, this, &FloatingButtonPlacement::place);
            connect(host_, &SnackBarHost::hidden, this, &FloatingButtonPlacement::place);
        }
    }
    place();
}

void FloatingButtonPlacement::place() {
    button_->adjustSize();
    // On a 600 high screen a 56 high button rests at 528; a bar whose top is at 540 lifts it to
    // 476, while one at 592 or lower changes nothing.
    int y = screen_->height() - button_->height() - 16;
    if (const QRect bar = host_ ? host_->barRect() : QRect(); !bar.isEmpty())
        y = qMin(y, screen_->mapFromGlobal(bar.topLeft()).y() - button_->height() - 8);
    button_->move(screen_->width() - button_->width() - 16, y);
    button_->raise();
}

}  // namespace davo

#include "kb/menu_search_controller.h"

#include <QTimer>

namespace davo {

MenuSearchController::MenuSearchController(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &MenuSearchController::run);
}

void MenuSearchController::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Q_EMIT textChanged(text_);
    timer_->start();  // a new keystroke cancels the pending run
}

bool MenuSearchController::active() const {
    return query_.trimmed().size() >= 2;
}

void MenuSearchController::run() {
    query_ = text_;
    Q_EMIT changed();
}

}  // namespace davo

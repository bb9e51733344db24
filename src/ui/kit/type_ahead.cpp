#include "ui/kit/type_ahead.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/kit/navigator.h"

namespace davo {

namespace {

// A widget that takes typed text: editable text fields, spin boxes and editable combo boxes
// (through their line edits) have input methods; read-only ones do not.
bool takesText(const QWidget* w) {
    return w->testAttribute(Qt::WA_InputMethodEnabled);
}

QWidget* fieldOf(const QWidget* screen) {
    QWidget* chosen = screen->focusWidget();
    if (chosen && screen->isAncestorOf(chosen) && takesText(chosen) && chosen->isVisible() &&
        chosen->isEnabled())
        return chosen;
    return Navigator::firstInputField(screen);
}

}  // namespace

TypeAhead::TypeAhead(Navigator* nav) : QObject(nav), nav_(nav) {
    setObjectName(QStringLiteral("type-ahead"));
}

void TypeAhead::holdFor(Navigator* nav, QWidget* screen) {
    auto* hold = nav->findChild<TypeAhead*>(QStringLiteral("type-ahead"), Qt::FindDirectChildrenOnly);
    if (!hold) hold = new TypeAhead(nav);
    hold->hold(screen);
}

TypeAhead::~TypeAhead() {
    stop();
}

void TypeAhead::hold(QWidget* screen) {
    screen_ = screen;
    if (!installed_) QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void TypeAhead::stop() {
    screen_ = nullptr;
    if (installed_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    if (!screen_ || nav_->top() != screen_ || type == QEvent::MouseButtonPress) {
        stop();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (takesText(w)) {
        if (screen_->isAncestorOf(w)) stop();  // typing lands where it belongs
        return false;
    }
    // Only a key nothing on its way took reaches the window; a dialog's keys are its own.
    if (w != nav_->window()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || key->key() == Qt::Key_Space ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QWidget* field = screen_->isVisible() ? fieldOf(screen_) : nullptr;
    stop();
    if (!field) return false;
    field->setFocus(Qt::OtherFocusReason);
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(),
                    ushort(key->count()));
    QCoreApplication::sendEvent(field, &again);
    return true;
}

}  // namespace davo

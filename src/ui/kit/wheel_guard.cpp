#include "ui/kit/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace davo {

namespace {

// The value widget the event belongs to: the widget itself or, for an editable combo box or a
// spin box, the line edit inside it.
QWidget* valueWidget(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    for (int depth = 0; widget && depth < 2; ++depth, widget = widget->parentWidget()) {
        if (qobject_cast<QScrollBar*>(widget)) return nullptr;
        if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QAbstractSlider*>(widget))
            return widget;
    }
    return nullptr;
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && valueWidget(widget) == widget && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel) return false;
        QWidget* target = valueWidget(object);
        if (!target || target->hasFocus() || target != object) return false;
        // Handed up the parents as if the value widget were not there, until one takes it (the
        // page's scroll area, as a rule). Qt does not pass a wheel event that it did not get
        // from the system on to the parents, so the walk is done here.
        auto* wheel = static_cast<QWheelEvent*>(event);
        QPointF at = target->mapToParent(wheel->position());
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                               wheel->source(), wheel->pointingDevice());
            passed.setTimestamp(wheel->timestamp());
            passed.setAccepted(true);  // delivered accepted; handlers that do not scroll ignore it
            if (QCoreApplication::sendEvent(w, &passed) && passed.isAccepted()) break;
            if (w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation)) break;
            at = w->mapToParent(at);
        }
        return true;
    }
};

}  // namespace

void installWheelGuard() {
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(QStringLiteral("wheel-guard"), Qt::FindDirectChildrenOnly)) return;
    auto* guard = new WheelGuard(app);
    guard->setObjectName(QStringLiteral("wheel-guard"));
    app->installEventFilter(guard);
}

}  // namespace davo

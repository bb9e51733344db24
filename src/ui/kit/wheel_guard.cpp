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
        QWidget* parent = target->parentWidget();
        if (!parent) return true;
        // Handed to the parent as if the value widget were not there; from there it travels up
        // to the scroll area like any wheel the page did not take.
        auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent passed(target->mapToParent(wheel->position()), wheel->globalPosition(),
                           wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                           wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(parent, &passed);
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

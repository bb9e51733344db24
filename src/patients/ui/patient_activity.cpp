/*
 * Filters the events of the whole application and calls PatientSession::touch() for presses, wheel
 * turns and keys that reach the watched screen or a widget inside it.
 */
#include "patients/ui/patient_activity.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "patients/patient_session.h"

namespace davo {

PatientActivity::PatientActivity(QWidget* screen) : QObject(screen), screen_(screen) {
    // Watching the application sees events of children made later (rebuilt rows, new fields).
    qApp->installEventFilter(this);
}

PatientActivity::~PatientActivity() {
    qApp->removeEventFilter(this);
}

bool PatientActivity::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            break;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Other screens' widgets and objects that are no widgets also pass through here. screen_ turns
    // null once the screen is destroyed.
    if (widget && screen_ && (widget == screen_ || screen_->isAncestorOf(widget))) PatientSession::touch();
    return false;
}

}  // namespace davo

/*
 * Passes event deliveries through a guard, so that a std::exception from a handler is reported and
 * does not unwind through Qt's event loop. Once a time limit is set, the outermost delivery is
 * also timed, with depth_ telling it apart from the ones nested in it.
 */
#include "app/ui/davo_application.h"

#include <QMetaEnum>
#include <cstdio>

#include "app/startup.h"
#include "core/user_text.h"

namespace davo {

namespace {
// A button named "app-update-open" gives QPushButton "app-update-open", an unnamed one just
// QPushButton. No receiver gives an empty text, which leaves the reported place at "widgets"
// alone.
QString describeReceiver(const QObject* receiver) {
    if (!receiver) return {};
    const QString type = QString::fromLatin1(receiver->metaObject()->className());
    const QString name = receiver->objectName();
    return name.isEmpty() ? type : type + QStringLiteral(" \"") + name + QLatin1Char('"');
}
}  // namespace

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
DavoApplication::DavoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DavoApplication::notify(QObject* receiver, QEvent* event) {
    if (slowMs_ > 0 && depth_ == 0) return deliverTimed(receiver, event);
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

void DavoApplication::reportSlowEvents(double ms, const QElapsedTimer& clock) {
    slowMs_ = ms;
    // The copy keeps the caller's starting point, so reported times count from there; the clock
    // must already be started.
    slowClock_ = clock;
}

// Only the outermost delivery is timed: the events it sends on are part of its time.
bool DavoApplication::deliverTimed(QObject* receiver, QEvent* event) {
    // Named before the delivery, which may delete the receiver (a deferred delete does).
    const QString who = describeReceiver(receiver);
    const QObject* parent = receiver ? receiver->parent() : nullptr;
    const QString parentName = parent ? describeReceiver(parent) : QString();
    const QEvent::Type type = event->type();
    const qint64 start = slowClock_.nsecsElapsed();
    // Events delivered meanwhile see a depth above zero and are not timed on their own. A handler
    // that runs a nested event loop, such as a modal dialog, is charged for the whole loop.
    ++depth_;
    const bool handled = deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
    --depth_;
    // Nanoseconds to milliseconds: a start at 2000000000 and an end at 2030500000 give 30.5 ms,
    // printed as "30.5 ms at 2000 ms" if the limit is below that.
    const double ms = double(slowClock_.nsecsElapsed() - start) / 1e6;
    if (ms > slowMs_) {
        // Types without a name in Qt's enum, such as custom ones, give null; they print as "?"
        // with their number.
        const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        std::fprintf(stderr, "slow event: %.1f ms at %.0f ms: %s (%d) to %s%s\n", ms, double(start) / 1e6,
                     typeName ? typeName : "?", int(type), qPrintable(who),
                     parentName.isEmpty() ? "" : qPrintable(QStringLiteral(" in ") + parentName));
        std::fflush(stderr);
    }
    return handled;
}

bool DavoApplication::deliverGuarded(QObject* receiver, const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& e) {
        Startup::reportEventError(userText(e), describeReceiver(receiver));
    }
    return false;
}

}  // namespace davo

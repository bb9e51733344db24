#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace davo {

// The program's application object. An exception that escapes an event handler is reported as a
// toolkit error and the program goes on, instead of the whole program ending with it.
class DavoApplication : public QApplication {
public:
    DavoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // One delivery to the receiver; what it throws is reported and the event counts as unhandled.
    static bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver);

    // Developer aid for finding what freezes the window: from now on every event whose delivery
    // keeps the event loop longer than `ms` is named on standard error ("slow event: <ms> ms at
    // <ms on `clock`>: <event type> to <receiver>"). Zero turns it off.
    void reportSlowEvents(double ms, const QElapsedTimer& clock);

private:
    bool deliverTimed(QObject* receiver, QEvent* event);

    double slowMs_ = 0;
    int depth_ = 0;
    QElapsedTimer slowClock_;
};

}  // namespace davo

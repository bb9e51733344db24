#pragma once

#include <QApplication>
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
};

}  // namespace davo

#include "app/ui/davo_application.h"

#include "app/startup.h"
#include "core/user_text.h"

namespace davo {

namespace {
QString describeReceiver(const QObject* receiver) {
    if (!receiver) return {};
    const QString type = QString::fromLatin1(receiver->metaObject()->className());
    const QString name = receiver->objectName();
    return name.isEmpty() ? type : type + QStringLiteral(" \"") + name + QLatin1Char('"');
}
}  // namespace

DavoApplication::DavoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DavoApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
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

#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private message bus for one test (dbus-daemon with a configuration of its own, so no service
// of the machine can be started on it), and on request a fake notification service on it that
// records every call.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();

    // Empty when the bus could not be started (error() says why).
    QString address() const { return address_; }
    QString error() const { return error_; }

    // Starts the fake notification service; false when it did not come up. It answers the first
    // `failFirst` calls with an error, as a busy or broken service would.
    bool startNotificationServer(int failFirst = 0);
    // The Notify calls the fake service got, waiting up to `waitMs` for at least `atLeast`.
    QList<QJsonObject> notifyCalls(int atLeast = 0, int waitMs = 5000);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    std::unique_ptr<QProcess> server_;
    QByteArray serverOutput_;
    QString address_;
    QString error_;
};

// A stand-in for the desktop's notification service, for tests: it owns
// org.freedesktop.Notifications on the bus named by DBUS_SESSION_BUS_ADDRESS and writes every
// call it gets to standard output as one JSON line. "ready" follows once the name is owned.
// `--fail-first N` answers the first N Notify calls with an error (and does not record them).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        if (failFirst > 0) {
            --failFirst;
            sendErrorReply(QDBusError::Failed, QStringLiteral("busy"));
            return 0;
        }
        const uint id = replacesId != 0 ? replacesId : ++next_;
        write(QJsonObject{{"call", "Notify"},
                          {"app_name", appName},
                          {"replaces_id", qint64(replacesId)},
                          {"app_icon", appIcon},
                          {"summary", summary},
                          {"body", body},
                          {"timeout", timeout},
                          {"id", qint64(id)}});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    void CloseNotification(uint id) { write(QJsonObject{{"call", "CloseNotification"}, {"id", qint64(id)}}); }

public:
    int failFirst = 0;

private:
    static void write(const QJsonObject& o) {
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    uint next_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeNotifications server;
    const QStringList args = QCoreApplication::arguments();
    const qsizetype fail = args.indexOf(QStringLiteral("--fail-first"));
    if (fail > 0) server.failFirst = args.value(fail + 1).toInt();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("failed\n", stdout);
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fake_notification_server.moc"

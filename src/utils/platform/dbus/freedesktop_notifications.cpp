/*
 * Sends notifications over D-Bus with blocking calls and remembers which server id each of the
 * program's ids received. That map lives in Impl beside the connection, so replacing an earlier
 * notification works only through the same object. The icon path is shared by all objects and read
 * at each send.
 */
#include "utils/platform/dbus/freedesktop_notifications.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QHash>
#include <QUrl>
#include <QVariantMap>

namespace davo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A notification daemon answers at once; a hung one must not hold the window up for long.
constexpr int kCallTimeoutMs = 2000;

QString& iconPath() {
    static QString path;
    return path;
}

// Qt keeps connections in a process-wide table by name, so the counter gives each object with its
// own address a separate connection.
QString connectionName() {
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("davo-notifications-%1").arg(next.fetchAndAddRelaxed(1));
}

}  // namespace

struct FreedesktopNotifications::Impl {
    QString name;  // empty for the shared session bus
    // Declared after name because its initializer reads name, and members are initialized in
    // declaration order.
    QDBusConnection bus;
    QHash<int, uint> serverIds;  // our id -> the id the service gave it

    explicit Impl(const QString& address)
        : name(address.isEmpty() ? QString() : connectionName()),
          bus(address.isEmpty() ? QDBusConnection::sessionBus()
                                : QDBusConnection::connectToBus(address, name)) {}
    ~Impl() {
        // Only a connection opened under a name of our own is closed; the session bus is shared
        // with other users in the process.
        if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
    }
};

FreedesktopNotifications::FreedesktopNotifications(const QString& busAddress)
    : impl_(std::make_unique<Impl>(busAddress)) {}

FreedesktopNotifications::~FreedesktopNotifications() = default;

bool FreedesktopNotifications::available() {
    if (!impl_->bus.isConnected()) return false;
    QDBusConnectionInterface* bus = impl_->bus.interface();
    if (!bus) return false;
    // A running service settles it; otherwise one the bus can start on demand counts too, since
    // the call itself would start it. A failed query counts as no.
    const QDBusReply<bool> running = bus->isServiceRegistered(kService);
    if (running.isValid() && running.value()) return true;
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kService);
}

bool FreedesktopNotifications::notify(int id, const QString& title, const QString& body, QString* error) {
    if (!impl_->bus.isConnected()) {
        if (error) *error = QStringLiteral("oturum veri yoluna bağlanılamadı");
        return false;
    }
    // The service name appears twice because the interface is named the same.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QString icon = iconPath().isEmpty() ? QString() : QUrl::fromLocalFile(iconPath()).toString();
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("davo"));
    // Order and types must match the Notify signature: the replaced id has to go out unsigned,
    // where 0 asks for a new notification, and -1 leaves the display time to the server.
    call << QStringLiteral("DAVO") << impl_->serverIds.value(id, 0u) << icon << title << body << QStringList()
         << hints << int(-1);
    const QDBusMessage reply = impl_->bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error) *error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return false;
    }
    // Recorded only after success. If id 7 is first sent with 0 and the service answers 42, the
    // next notice for 7 sends 42 and replaces it.
    impl_->serverIds.insert(id, reply.arguments().first().toUInt());
    return true;
}

void FreedesktopNotifications::setIconPath(const QString& path) {
    iconPath() = path;
}

}  // namespace davo

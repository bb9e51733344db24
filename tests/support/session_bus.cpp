/*
 * Starts a dbus-daemon on a socket inside a temporary folder and takes the bus address from what
 * it prints. A helper program from the test binary's own folder can then be run on that bus; it
 * prints a ready line and then JSON lines, which gather in one buffer that notifyCalls parses
 * afresh. The constructor has to yield an address before the helper can join the bus, and
 * destruction ends both processes.
 */
#include "support/session_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

SessionBus::SessionBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon is not installed (package dbus-daemon)");
        return;
    }
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(dir_.path())
            .toUtf8());
    file.close();
    daemon_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                           QStringLiteral("--nofork")});
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    QByteArray out;
    QDeadlineTimer deadline(5000);
    // The address can arrive in pieces, so output is gathered until a newline shows that the line
    // is complete, or until five seconds are over.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        daemon_.waitForReadyRead(100);
        out += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(out).trimmed();
    if (address_.isEmpty()) error_ = QStringLiteral("dbus-daemon printed no address");
}

SessionBus::~SessionBus() {
    // The helper goes before the daemon whose bus it uses. Each kill is followed by a wait, so
    // that the QProcess objects are not destroyed with a child still running.
    if (server_) {
        server_->kill();
        server_->waitForFinished(2000);
    }
    daemon_.kill();
    daemon_.waitForFinished(2000);
}

bool SessionBus::startNotificationServer(int failFirst) {
    server_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the helper's environment names the private bus; that of the test process stays as it
    // was.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    server_->setProcessEnvironment(env);
    server_->start(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_notification_server"),
                   {QStringLiteral("--fail-first"), QString::number(failFirst)});
    if (!server_->waitForStarted(5000)) return false;
    QDeadlineTimer deadline(5000);
    while (!serverOutput_.contains('\n') && !deadline.hasExpired()) {
        server_->waitForReadyRead(100);
        serverOutput_ += server_->readAllStandardOutput();
    }
    if (!serverOutput_.startsWith("ready\n")) return false;
    // Drops the six bytes of "ready\n". Call lines that came in the same read stay in the buffer
    // for notifyCalls.
    serverOutput_.remove(0, 6);
    return true;
}

QList<QJsonObject> SessionBus::notifyCalls(int atLeast, int waitMs) {
    QList<QJsonObject> calls;
    QDeadlineTimer deadline(waitMs);
    while (true) {
        if (server_) serverOutput_ += server_->readAllStandardOutput();
        // Every round parses the whole buffer again, so the list starts empty or calls would be
        // counted twice. A last line still cut short is not valid JSON, gives an empty object and
        // is passed over until its rest arrives.
        calls.clear();
        for (const QByteArray& line : serverOutput_.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("call")).toString() == QStringLiteral("Notify")) calls.append(o);
        }
        if (calls.size() >= atLeast || deadline.hasExpired() || !server_) return calls;
        // The code under test may wait for our event loop (timers of the helper).
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        server_->waitForReadyRead(20);
    }
}

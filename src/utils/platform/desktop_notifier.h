#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace davo {

class NotificationSchedule;

// Shows desktop notifications at once or at a planned moment. The program's window installs the
// tray message; without one (no window yet, tests, a system without a tray) notifications go
// nowhere. A platform failure may be thrown; callers that must not fail catch it.
//
// The desktop build keeps planned notifications in the running program: they fire while it runs
// and are gone once it closes. Each resync of the reminders plans them again.
class DesktopNotifier {
public:
    DesktopNotifier();
    virtual ~DesktopNotifier();
    // `id` tells the program's notifications apart (a later one with the same id may replace it).
    virtual void show(int id, const QString& title, const QString& body) = 0;
    // Plans a notification for the instant `at` (any zone); a planned one with the same id is
    // replaced. A moment already past fires on the next turn of the event loop.
    virtual void scheduleAt(int id, const QString& title, const QString& body, const QDateTime& at);
    // Drops every planned notification of the program.
    virtual void cancelAll();

    static DesktopNotifier& instance();
    // The window hands in the tray, tests a fake; nullptr returns to no notifications at all.
    static void setInstance(std::shared_ptr<DesktopNotifier> notifier);

private:
    std::unique_ptr<NotificationSchedule> schedule_;
};

// Test double: records every notification; with `failWith` set showing throws that text, with
// `failScheduleWith` planning throws, with `failCancelWith` cancelling throws.
class RecordingDesktopNotifier : public DesktopNotifier {
public:
    struct Shown {
        int id = 0;
        QString title;
        QString body;
    };
    struct Planned {
        int id = 0;
        QString title;
        QString body;
        QDateTime at;
    };
    void show(int id, const QString& title, const QString& body) override;
    void scheduleAt(int id, const QString& title, const QString& body, const QDateTime& at) override;
    void cancelAll() override;

    QList<Shown> shown;
    // What is planned now, in the order it was planned (a replaced id keeps its place).
    QList<Planned> planned;
    int cancelCount = 0;
    QString failWith;
    QString failScheduleWith;
    QString failCancelWith;
};

}  // namespace davo

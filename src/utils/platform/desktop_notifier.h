#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace davo {

class NotificationSchedule;

// One notification planned for a moment: what it shows and when.
struct ScheduledNotice {
    int id = 0;
    QString title;
    QString body;
    QDateTime at;  // a local wall-clock time
};

// Where notifications shown now end up on this machine.
enum class NotificationRoute {
    Desktop,   // the desktop's notification service
    Tray,      // tray messages of the running program
    InWindow,  // only the notice list inside the program's window
};

// Shows desktop notifications at once or at a planned moment. The program installs the real
// one (the desktop's notification service, the tray, the in-window list); without it (tests, no
// window yet) notifications go nowhere. A platform failure may be thrown; callers that must not
// fail catch it.
//
// The base keeps a plan in the running program: it fires while the program runs and is gone once
// it closes. The real notifier hands the plan to a helper that outlives the program.
class DesktopNotifier {
public:
    DesktopNotifier();
    virtual ~DesktopNotifier();
    // `id` tells the program's notifications apart: a later one with the same id replaces it,
    // one with another id is shown beside it.
    virtual void show(int id, const QString& title, const QString& body) = 0;
    // Replaces the whole plan at once; a moment already past fires as soon as possible. On a
    // failure (thrown) the old plan stays.
    virtual void replacePlan(const QList<ScheduledNotice>& plan);
    // Drops every planned notification of the program.
    virtual void cancelAll();
    // What of the plan handed over last is still waiting to be shown; none when that cannot be
    // told (a plan file that cannot be read).
    virtual std::optional<QList<ScheduledNotice>> pendingPlan() const;
    virtual NotificationRoute route() const { return NotificationRoute::Desktop; }

    static DesktopNotifier& instance();
    // The program hands in the real one, tests a fake; nullptr returns to no notifications at all.
    static void setInstance(std::shared_ptr<DesktopNotifier> notifier);

protected:
    NotificationSchedule& inProcessPlan() { return *schedule_; }

private:
    std::unique_ptr<NotificationSchedule> schedule_;
};

// Test double: records every notification; with `failWith` set showing throws that text, with
// `failPlanWith` replacing the plan throws, with `failCancelWith` cancelling throws.
class RecordingDesktopNotifier : public DesktopNotifier {
public:
    struct Shown {
        int id = 0;
        QString title;
        QString body;
    };
    using Planned = ScheduledNotice;
    void show(int id, const QString& title, const QString& body) override;
    void replacePlan(const QList<ScheduledNotice>& plan) override;
    void cancelAll() override;
    std::optional<QList<ScheduledNotice>> pendingPlan() const override { return planned; }
    NotificationRoute route() const override { return routeForTests; }

    QList<Shown> shown;
    // What is planned now, in the order it was planned.
    QList<Planned> planned;
    int replaceCount = 0;
    int cancelCount = 0;
    QString failWith;
    QString failPlanWith;
    QString failCancelWith;
    NotificationRoute routeForTests = NotificationRoute::Desktop;
};

}  // namespace davo

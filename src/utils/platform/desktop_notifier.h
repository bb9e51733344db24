#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace davo {

// Shows one desktop notification at once. The program's window installs the tray message; without
// one (no window yet, tests, a system without a tray) notifications go nowhere. A platform failure
// may be thrown; callers that must not fail catch it.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // `id` tells the program's notifications apart (a later one with the same id may replace it).
    virtual void show(int id, const QString& title, const QString& body) = 0;

    static DesktopNotifier& instance();
    // The window hands in the tray, tests a fake; nullptr returns to no notifications at all.
    static void setInstance(std::shared_ptr<DesktopNotifier> notifier);
};

// Test double: records every notification; with `failWith` set it throws that text instead.
class RecordingDesktopNotifier : public DesktopNotifier {
public:
    struct Shown {
        int id = 0;
        QString title;
        QString body;
    };
    void show(int id, const QString& title, const QString& body) override;

    QList<Shown> shown;
    QString failWith;
};

}  // namespace davo

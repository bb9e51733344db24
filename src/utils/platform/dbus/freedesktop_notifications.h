#pragma once

#include <QString>
#include <memory>

namespace davo {

// The desktop's notification service (org.freedesktop.Notifications) on the session bus. Each
// of the program's ids gets its own notification; showing an id again replaces the one shown
// for it earlier by this object. Built apart from the rest of the logic so that only this file
// sees QtDBus.
class FreedesktopNotifications {
public:
    // `busAddress` empty: the user's session bus; tests hand in the address of their own bus.
    explicit FreedesktopNotifications(const QString& busAddress = {});
    ~FreedesktopNotifications();
    FreedesktopNotifications(const FreedesktopNotifications&) = delete;
    FreedesktopNotifications& operator=(const FreedesktopNotifications&) = delete;

    // The bus is reached and a notification service runs on it or can be started by it.
    bool available();
    // Hands one notification to the service; false (with `error` set) when it did not take it.
    bool notify(int id, const QString& title, const QString& body, QString* error = nullptr);

    // The icon sent with every notification: a file path, or empty for none.
    static void setIconPath(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace davo

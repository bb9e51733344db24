#pragma once

#include <QString>
#include <functional>

namespace davo {

// Desktop notifications of reminders. The reminders module brings the schedule; until then there
// is nothing planned to schedule, but the switch is kept so the choice holds once it arrives.
class NotificationService {
public:
    static void resync() {}

    // Shows one desktop notification at once, after preparing the service; any failure of the
    // platform is swallowed (written to the debug console).
    static void showNow(const QString& body, int id, const QString& title);

    // Prepares the notifications; false when that fails.
    static bool requestPermission();
    // On: asks for permission first and stores nothing when it is refused (false). Off: stores the
    // switch and answers true. A failed write is thrown.
    static bool setEnabled(bool enabled);

    // Tests: the preparation step (an empty function restores the real one).
    static void setPreparerForTests(std::function<bool()> preparer);
};

// The stored switch of desktop notifications: "push_notifications_enabled" in "be_settings".
class NotificationSettingsRepository {
public:
    // False when nothing is stored or the box is not open.
    bool isEnabled() const;
    void setEnabled(bool enabled) const;
};

}  // namespace davo

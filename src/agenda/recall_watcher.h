#pragma once

#include <QDateTime>
#include <optional>

namespace davo {

// Watches drug recall notices. The agenda module brings the checks; until then starting it only
// remembers that it was started. The switch itself is kept already, so the user's choice holds
// once the checks arrive.
class RecallWatcher {
public:
    static RecallWatcher& instance() {
        static RecallWatcher watcher;
        return watcher;
    }
    void start() { started_ = true; }
    bool isStarted() const { return started_; }

    // "recall:enabled" in "be_settings"; on when nothing is stored or the box is not open.
    bool isEnabled() const;
    // Stores the switch (nothing without the box); a failed write is thrown.
    void setEnabled(bool enabled);

    // The last check, "recall:at" in "be_settings" (ISO-8601); none when missing, unreadable or
    // when the settings box is closed.
    static std::optional<QDateTime> lastCheck();

private:
    bool started_ = false;
};

}  // namespace davo

#pragma once

namespace davo {

// Watches drug recall notices. The agenda module brings the checks; until then starting it only
// remembers that it was started.
class RecallWatcher {
public:
    static RecallWatcher& instance() {
        static RecallWatcher watcher;
        return watcher;
    }
    void start() { started_ = true; }
    bool isStarted() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace davo

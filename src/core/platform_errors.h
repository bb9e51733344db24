#pragma once

#include <QString>
#include <functional>

namespace davo {

// Errors that nothing else handled, above all failures of work that was started and not waited
// for. Start-up installs the hook that records them.
class PlatformErrors {
public:
    // Answers whether the error was handled; an unhandled one is still printed.
    using Hook = std::function<bool(const QString& error, const QString& stack)>;
    static Hook& hook();

    static void report(const QString& error, const QString& stack = {});
    // Runs the job from the event loop, after the current step; what it throws is reported with
    // `what` as its stack, never thrown to whoever started it.
    static void start(const QString& what, std::function<void()> job);
    // Runs the job now, reporting instead of throwing.
    static void runGuarded(const QString& what, const std::function<void()>& job);
};

}  // namespace davo

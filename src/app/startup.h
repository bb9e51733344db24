#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <stdexcept>

namespace davo {

// A step of start-up that failed: the error's text and where start-up was, both already free of
// the user's home folder.
class StartupError : public std::runtime_error {
public:
    // AlreadyRunning: another copy of the program holds the data; this one touched nothing.
    enum class Kind { Failure, AlreadyRunning };

    StartupError(const QString& error, const QString& stack, Kind kind = Kind::Failure);
    const QString& error() const { return error_; }
    const QString& stack() const { return stack_; }
    Kind kind() const { return kind_; }

private:
    QString error_;
    QString stack_;
    Kind kind_;
};

class Startup {
public:
    // Shows the data-pack install screen as the whole application; it calls onDone after the
    // install, or when the user goes on without data.
    using InstallScreenHost = std::function<void(std::function<void()> onDone)>;
    // Runs a job once the program's first window has painted its first frame; none: at once.
    using AfterFirstWindow = std::function<void(std::function<void()> job)>;

    // The start-up routine, strictly in order: awaited steps end it with a StartupError, started
    // steps run on from the event loop and report their own failures. Work the first window does
    // not need (loading the drug list) is handed to afterFirstWindow.
    static QCoro::Task<void> run(InstallScreenHost showInstall = {}, AfterFirstWindow afterFirstWindow = {});

    // Records toolkit messages of critical weight and errors nobody handled in the error list,
    // passing each on to the handler that was installed before. Once per process.
    static void installErrorRecording();

    // An exception that escaped an event handler, caught where the toolkit delivered the event:
    // printed, and once recording is installed recorded like a toolkit error, its place being
    // "widgets", " · " and the element that received the event.
    static void reportEventError(const QString& message, const QString& receiver);

    // The place of a toolkit error: its category, and " · " and the function that raised it when
    // the message carries one.
    static QString toolkitErrorPlace(const QString& category, const QString& function);
};

}  // namespace davo

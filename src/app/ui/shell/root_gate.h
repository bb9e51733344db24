#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace davo {

class Navigator;

// The root of the window: decides which one screen fills it. In this order: the recovery screen
// when the account box was emptied after setup, the first-run setup, the terms of use, then the
// membership gate while membership is required and nobody is logged in, otherwise the shell. The
// first three are decided once and left only through their screens; the gate follows logins,
// logouts and the access switches live. Logging out closes everything the account had open.
class AppRoot : public QWidget {
    Q_OBJECT
public:
    enum class Step { setupTampered, firstRun, disclaimer, membershipGate, shell };

    explicit AppRoot(QWidget* parent = nullptr);

    Step step() const { return step_; }
    // The screen the gate shows now.
    QWidget* currentScreen() const { return current_; }
    // The window's navigator; the gate's screen is its first route, full pages go above it.
    Navigator* rootNavigator() const { return navigator_; }

private:
    void rebuild();
    Step decide();
    QWidget* makeScreen(Step step);
    void dismissEverythingAbove();
    // A log-out (or another account coming in) closes at once every page and dialog the account
    // had open.
    void followAccount();

    Navigator* navigator_;
    QWidget* host_;
    QPointer<QWidget> current_;
    Step step_ = Step::shell;
    bool built_ = false;
    std::optional<bool> tampered_;
    std::optional<bool> needsSetup_;
    std::optional<bool> needsDisclaimer_;
    bool wasGated_ = false;
    std::optional<QString> account_;
};

}  // namespace davo

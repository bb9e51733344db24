#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace davo {

class ClockTimer;
class Navigator;

// What tells one lock gate from another: its texts, icons, widths and the object-name prefix of
// its views ("<prefix>-setup", "-locked", "-unlock", "-opening", "-countdown", "-busy").
struct LockGateLook {
    QString screenKey;
    QString title;
    QString viewPrefix;
    QString setupIcon;
    QString setupText;
    int setupWidth = 420;
    // The new password, its repeat and their eye button and error lines take these keys:
    // "<key>", "<key>2", "<key>-eye", "<key>-hata", "<key>2-hata".
    QString setupFieldKey;
    // The lockout rules shown under the new password.
    std::function<QWidget*(QWidget* parent)> rules;
    QString unlockText;
    // The unlock field; its eye button and error line follow the same pattern as above.
    QString unlockFieldKey;
    bool boldCountdown = false;
    // Whether the gate has an "opening" view, shown while an open vault hands over to its list.
    bool openingView = false;
    // Whether a key derivation under way keeps the view as it is until its step is counted.
    bool holdsViewWhileBusy = false;
    QString busyText;
    QString failureTitle;
};

// A lock in front of an encrypted section: the set-up of a lock password while none exists, the
// countdown while a lockout runs, the unlock field otherwise; it looks again every second. Once
// the section is open, the screen behind the lock replaces the gate on the same navigator.
// Subclasses name their repository's answers and what opens behind the gate.
class LockGateScreen : public QWidget {
    Q_OBJECT
public:
    enum class View { setup, locked, unlock, opening };
    View view() const;

public Q_SLOTS:
    // Picks the view and moves the countdown on; the timer calls it every second.
    void refresh();

protected:
    LockGateScreen(LockGateLook look, QWidget* parent);
    // Starts the timer and shows the first view; the subclass calls it at the end of its
    // constructor, once the hooks below answer.
    void start();

    virtual bool isPinSet() const = 0;
    // The end of the running lockout; none when no lockout runs.
    virtual std::optional<QDateTime> lockoutEnd() const = 0;
    // Whether the section is open already (the gate then hands over to the screen behind it).
    virtual bool isOpen() const { return false; }
    // Asked before a new lock password is set; false stops the set-up.
    virtual bool confirmNewPin() { return true; }
    // Sets the lock password and opens the section; false when it did not open (the failure is
    // shown).
    virtual QCoro::Task<bool> setPinAndOpen(QString pin) = 0;
    // Tries the password behind the busy dialog: true opened, false wrong, none failed (shown).
    virtual QCoro::Task<std::optional<bool>> tryOpen(QString pin) = 0;
    // Counts a right password; false stops the opening.
    virtual bool recordSuccess() = 0;
    // Counts a wrong password and answers the message for the unlock field; none when counting
    // failed (shown).
    virtual std::optional<QString> recordFailure() = 0;
    // The screen that takes the gate's place once the section is open.
    virtual QWidget* openedScreen() = 0;
    // Puts back screens that were kept under the lock, in place of a fresh `openedScreen`; false
    // when none were kept.
    virtual bool reopenKept(Navigator*) { return false; }

    // Runs `action` behind a busy dialog nobody can dismiss; none when it threw, after
    // `onFailure` ran and the failure was shown.
    QCoro::Task<std::optional<bool>> withProgress(std::function<QCoro::Task<bool>()> action,
                                                  std::function<void()> onFailure = {});
    // Leaves the unlock field empty and without a message.
    void clearUnlock();

    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSetup();
    QWidget* buildLocked();
    QWidget* buildUnlock();
    QWidget* buildOpening();
    QCoro::Task<void> setUp();
    QCoro::Task<void> unlock();
    void openSection();
    void focusField();

    LockGateLook look_;
    QStackedWidget* views_;
    QLineEdit* pin_;
    QLineEdit* pin2_;
    QLabel* pinError_;
    QLabel* pin2Error_;
    QLabel* countdown_;
    QLineEdit* unlockField_;
    QLabel* unlockError_;
    ClockTimer* timer_;
    QString message_;
    bool busy_ = false;
    bool opening_ = false;
};

}  // namespace davo

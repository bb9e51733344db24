#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace davo {

// "Şifrelerim": the lock in front of the saved-password list. Shows the set-up view while no
// lock password exists, the countdown while a lockout runs, else the unlock view; it looks again
// every second. A right password replaces the gate by the list on the same navigator.
class PasswordGateScreen : public QWidget {
    Q_OBJECT
public:
    explicit PasswordGateScreen(QWidget* parent = nullptr);

    enum class View { setup, locked, unlock };
    View view() const;

public Q_SLOTS:
    // Picks the view and updates the countdown; the timer calls it every second.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Opening { opened, wrongPassword, failed };

    QWidget* buildSetup();
    QWidget* buildLocked();
    QWidget* buildUnlock();
    QCoro::Task<void> setUp();
    QCoro::Task<void> unlock();
    // Unlocks and moves plain entries into encryption, behind a dialog nobody can dismiss.
    QCoro::Task<Opening> openVault(QString password);
    void showList();
    void focusField();

    QStackedWidget* views_;
    QLineEdit* pin_;
    QLineEdit* pin2_;
    QLabel* pinError_;
    QLabel* pin2Error_;
    QLabel* countdown_;
    QLineEdit* unlockField_;
    QLabel* unlockError_;
    QTimer* timer_;
    bool busy_ = false;
};

}  // namespace davo

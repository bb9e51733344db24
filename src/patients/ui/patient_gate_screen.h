#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;

namespace davo {

// "HASTA TAKİP ASİSTANI": the lock in front of the patient records. Offers the set-up of a lock
// password while none exists, the countdown while a lockout runs and the unlock field otherwise;
// it looks again every second. Once the vault is open the patient list takes its place on the
// same navigator, so going back from the list never shows the gate.
class PatientGateScreen : public QWidget {
    Q_OBJECT
public:
    explicit PatientGateScreen(QWidget* parent = nullptr);

    enum class View { setup, locked, unlock, opening };
    View view() const;

public Q_SLOTS:
    // Picks the view and moves the countdown on; the timer calls it every second.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSetup();
    QWidget* buildLocked();
    QWidget* buildUnlock();
    QWidget* buildOpening();
    QCoro::Task<void> save();
    QCoro::Task<void> submit();
    // Runs the key derivation behind "Hasta kayıtları açılıyor…"; none when it failed (the failure
    // is shown).
    QCoro::Task<std::optional<bool>> withProgress(std::function<QCoro::Task<bool>()> action);
    bool confirmOrphanedRecords();
    void openList();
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
    QString message_;
    bool busy_ = false;
    bool opening_ = false;
};

}  // namespace davo

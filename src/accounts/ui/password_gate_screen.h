#pragma once

#include "accounts/ui/lock_gate_screen.h"

namespace davo {

// "Şifrelerim": the lock in front of the saved-password list. A right password replaces the gate
// by the list on the same navigator; the tenth wrong one in a row wipes the saved passwords.
class PasswordGateScreen : public LockGateScreen {
    Q_OBJECT
public:
    explicit PasswordGateScreen(QWidget* parent = nullptr);

protected:
    bool isPinSet() const override;
    std::optional<QDateTime> lockoutEnd() const override;
    QCoro::Task<bool> setPinAndOpen(QString pin) override;
    QCoro::Task<std::optional<bool>> tryOpen(QString pin) override;
    bool recordSuccess() override;
    std::optional<QString> recordFailure() override;
    QWidget* openedScreen() override;
};

}  // namespace davo

#pragma once

#include "accounts/ui/lock_gate_screen.h"

namespace davo {

// "HASTA TAKİP ASİSTANI": the lock in front of the patient records. Once the vault is open the
// patient list takes its place on the same navigator, so going back from the list never shows the
// gate.
class PatientGateScreen : public LockGateScreen {
    Q_OBJECT
public:
    explicit PatientGateScreen(QWidget* parent = nullptr);

protected:
    bool isPinSet() const override;
    std::optional<QDateTime> lockoutEnd() const override;
    bool isOpen() const override;
    bool confirmNewPin() override;
    QCoro::Task<bool> setPinAndOpen(QString pin) override;
    QCoro::Task<std::optional<bool>> tryOpen(QString pin) override;
    bool recordSuccess() override;
    std::optional<QString> recordFailure() override;
    QWidget* openedScreen() override;
    bool reopenKept(Navigator* nav) override;
};

}  // namespace davo

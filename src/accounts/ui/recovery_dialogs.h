#pragma once

#include <QString>
#include <optional>

#include "accounts/app_user.h"

class QWidget;

namespace davo {

// The ways back into a local account: a one-time recovery code (accounts without a member
// profile) or the reminder answer of a member. Each function waits for its dialogs and does
// nothing further once `context` has closed.

// After a login: proposes a recovery code to an admin or a non-member account that has none.
void offerRecoveryCode(QWidget* context, const AppUser& user);
// Shows a code once; "Tamam" only after "Kodu güvenli bir yere kaydettim" is ticked.
void showRecoveryCodeDialog(QWidget* context, const QString& code,
                            const QString& title = QStringLiteral("Kurtarma Kodunuz"));

struct RecoveryCodeReset {
    QString newCode;
    QString username;  // as typed in the dialog, trimmed
};
// Sets a new password with the recovery code; none when the dialog was left.
std::optional<RecoveryCodeReset> showForgotPasswordDialog(QWidget* context, const QString& username);
// Sets a new password with the reminder answer; true after a reset.
bool showMemberForgotPasswordDialog(QWidget* context, const QString& email);
// From the settings: a new code after the current password was confirmed.
void regenerateRecoveryCode(QWidget* context, const AppUser& user);

}  // namespace davo

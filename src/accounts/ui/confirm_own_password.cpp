/*
 * Picks the account to ask about and passes confirmWithPassword a check that tries the typed
 * password against that account in the user repository.
 */
#include "accounts/ui/confirm_own_password.h"

#include "accounts/auth_controller.h"
#include "accounts/user_repository.h"
#include "ui/kit/confirm_dialogs.h"

namespace davo {

bool confirmOwnPassword(QWidget* context, const QString& message, const QString& title,
                        const QString& confirmLabel, const std::optional<AppUser>& user) {
    const std::optional<AppUser> who = user ? user : AuthController::instance().currentUser();
    if (!who) return false;
    // The name is copied into the check, which therefore does not depend on `who`.
    const QString name = who->username;
    return confirmWithPassword(
        context, message, title,
        [name](const QString& password) { return UserRepository().verify(name, password).has_value(); },
        confirmLabel);
}

}  // namespace davo

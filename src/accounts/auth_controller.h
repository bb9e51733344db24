#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "accounts/app_user.h"
#include "accounts/user_repository.h"

namespace davo {

// Holds the logged-in user of the running program and tells listeners when that changes.
//
// A login with the well-known default password does not make the user current: the password is
// verified, the account waits in pendingPasswordChange() and becomes current only once
// completePasswordChange() has set a new password (abandonPasswordChange() drops it). So nothing
// opens behind the forced change.
class AuthController : public QObject {
    Q_OBJECT
public:
    static AuthController& instance();

    const std::optional<AppUser>& currentUser() const { return currentUser_; }

    // The refusal text, or none when the credentials were right.
    std::optional<QString> login(const QString& name, const QString& password);
    // Logs the remembered account in and renews its remember-me; false when there is none.
    bool tryAutoLogin();
    void applyRemember(bool on);
    void logout();

    // The account that logged in with the default password and must choose a new one.
    const std::optional<AppUser>& pendingPasswordChange() const { return pending_; }
    // The refusal text for the new password, or none when it was set and the user is logged in.
    std::optional<QString> completePasswordChange(const QString& newPassword);
    void abandonPasswordChange();

    // The logged-in account is the device's owner (AppUser::isOwnerAccount).
    bool isDeviceOwner() const { return currentUser_ && currentUser_->isOwnerAccount(); }
    // True while no account exists (never while the account box is a stand-by).
    bool registrationOpen() const;
    bool canPublish() const { return false; }

    // The account store started afresh after a recovery: nobody is logged in any more, and the
    // root gate decides again (the first-run setup follows).
    void notifyAccountStoreRenewed();

    // Tests: nobody logged in.
    void resetForTests();

Q_SIGNALS:
    void changed();
    void accountStoreRenewed();

private:
    AuthController() = default;
    void becomeCurrent(const AppUser& user);

    UserRepository repository_;
    std::optional<AppUser> currentUser_;
    std::optional<AppUser> pending_;
};

}  // namespace davo

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "accounts/app_user.h"
#include "accounts/member_registration.h"

namespace davo {

class DataBox;

enum class LoginStatus { ok, invalid, disabled, locked };

struct LoginResult {
    LoginStatus status = LoginStatus::invalid;
    std::optional<AppUser> user;  // for ok and locked
};

enum class RecoveryStatus { ok, invalid, noCode, locked, weakPassword };

struct RecoveryOutcome {
    RecoveryStatus status = RecoveryStatus::invalid;
    std::optional<QString> newCode;  // after a reset by recovery code
    int minutes = 0;                 // for locked
};

struct PasswordHint {
    QString hint;
    QString question;
};

// Minutes shown for a running login lock: the whole seconds left, rounded up to minutes (at least 1).
int lockMinutesLeft(const QDateTime& end, const QDateTime& now);

// True when the district belongs to the province.
using DistrictCheck = std::function<bool(const QString& province, const QString& district)>;

// The setup-done marker "davo_setup_done_v1" in the platform's secure storage.
class SecureSetupMarkerStore {
public:
    static bool read();
    static void write();
};

// The local accounts in the encrypted box "app_users", one sealed record per account under its
// id. Every read checks the record seal: a tampered record is treated as absent, an unsealed one
// is used and written back sealed. Instances hold no state; the setup marker is process-wide.
//
// Start-up: after the personal boxes are open, setAccountsStandBy(true) when "app_users" could
// not be opened and is an empty stand-by, then loadSetupMarker().
class UserRepository {
public:
    QList<AppUser> allUsers() const;
    std::optional<AppUser> findByUsername(const QString& name) const;
    std::optional<QDateTime> loginLockedUntil(const QString& name) const;
    LoginResult checkLogin(const QString& name, const QString& password) const;
    // The account when the password is right; counts failures and sets the stepped login lock.
    std::optional<AppUser> verify(const QString& name, const QString& password) const;
    // On: this account is remembered for 30 days and no other one is. Off: only its stamp goes.
    void setRemember(const QString& id, bool on) const;
    std::optional<AppUser> rememberedUser() const;
    void resetPassword(const QString& id, const QString& newPassword) const;
    // The refusal text, or none when the first account was created.
    std::optional<QString> createFirstOwner(const QString& username, const QString& password) const;

    // Recovery and registration.
    QString createRecoveryCode(const QString& id) const;
    bool hasRecoveryCode(const QString& id) const;
    RecoveryOutcome resetPasswordWithRecoveryCode(const QString& code, const QString& newPassword,
                                                  const QString& username) const;
    RecoveryOutcome resetPasswordWithAnswer(const QString& answer, const QString& email,
                                            const QString& newPassword) const;
    std::optional<PasswordHint> hintFor(const QString& email) const;
    FieldErrors validateRegistration(const MemberRegistration& form,
                                     const DistrictCheck& districtCheck = {}) const;
    // Throws MemberRegistrationException with every field message, or std::runtime_error while the
    // account box is a stand-by.
    AppUser registerMember(const MemberRegistration& form, const DistrictCheck& districtCheck = {}) const;

    static void loadSetupMarker();
    // Accounts to be restored from a backup only: the box was emptied after setup, or it failed
    // to open while the personal-box key worked.
    static bool setupTampered();
    static bool needsFirstRunSetup();
    // Whether "app_users" is an empty stand-by for a box that failed to open: no account can then
    // be created, and the empty box is not taken for a fresh installation.
    static void setAccountsStandBy(bool standBy);
    static bool accountsStandBy();
    // True when the box holds no record.
    static bool isEmpty();
    // After the accounts were lost and the rest came back from a backup: a stand-by account box
    // gets a fresh encrypted file (the damaged one kept under another name), the setup marker is
    // removed, and the first-run setup follows. A marker that cannot be removed is left (the next
    // owner's setup writes it again); a box that cannot be renewed throws.
    static void beginAfresh();
    // Tests: marker unknown, not a stand-by.
    static void resetForTests();

    // The text shown when an account would be created in a stand-by box.
    static const QString kStandByRefusal;

private:
    static DataBox& box();
    std::optional<QVariantMap> record(const QString& id) const;
    std::optional<AppUser> readUser(const QString& id) const;
    void putUser(const AppUser& user) const;
    void putUserUnawaited(const AppUser& user) const;
    QList<AppUser> users() const;
};

}  // namespace davo

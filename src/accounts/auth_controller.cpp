/*
 * Moves an account between three states: nobody logged in, password change pending, and current
 * user. login(), completePasswordChange() and tryAutoLogin() get the account from repository_ and
 * end in becomeCurrent(), except that a login with the default password stops at pending_.
 * currentUser_ and pending_ are copies, so later writes to the account store do not show in them.
 */
#include "accounts/auth_controller.h"

#include <QDebug>

#include "accounts/badge_service.h"
#include "accounts/member_validation.h"
#include "accounts/usage_service.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

AuthController& AuthController::instance() {
    // Allocated once and not deleted, so no destructor runs at program exit while other static
    // objects may still use it.
    static AuthController* controller = new AuthController;
    return *controller;
}

void AuthController::resetForTests() {
    currentUser_.reset();
    pending_.reset();
}

void AuthController::becomeCurrent(const AppUser& user) {
    // Set before the signal, because listeners of changed() read currentUser().
    currentUser_ = user;
    Q_EMIT changed();
    // Counting the login must never undo it.
    try {
        BadgeService::instance().record(user.id, BadgeAction::login);
    } catch (const std::exception& e) {
        qWarning() << "Rozet kaydı yazılamadı:" << e.what();
    }
    try {
        UsageService::instance().recordLogin(user.id);
    } catch (const std::exception& e) {
        qWarning() << "Kullanım kaydı yazılamadı:" << e.what();
    }
}

std::optional<QString> AuthController::login(const QString& name, const QString& password) {
    const LoginResult result = repository_.checkLogin(name, password);
    switch (result.status) {
        case LoginStatus::disabled:
            return QStringLiteral(
                "Hesabınız yönetici tarafından pasife alındı. Yönetici ile iletişime geçin.");
        case LoginStatus::locked: {
            const auto end = repository_.loginLockedUntil(name);
            // The lock may run out between checkLogin() and this second query; the message then
            // says 1 minute.
            const int minutes = end ? lockMinutesLeft(*end, Clock::now()) : 1;
            return QStringLiteral("Çok fazla hatalı deneme. %1 dakika sonra yeniden deneyin.").arg(minutes);
        }
        case LoginStatus::invalid:
            return QStringLiteral("E-posta/kullanıcı adı veya şifre hatalı.");
        case LoginStatus::ok:
            break;
    }
    // Reached only after the password was verified. currentUser_ stays as it is and changed() is
    // not emitted, so the caller must look at pendingPasswordChange() after a login without
    // refusal.
    if (password == defaultAccountPassword()) {
        pending_ = result.user;
        return std::nullopt;
    }
    pending_.reset();
    becomeCurrent(*result.user);
    return std::nullopt;
}

std::optional<QString> AuthController::completePasswordChange(const QString& newPassword) {
    if (!pending_) return QStringLiteral("Şifre değişikliği bekleyen bir oturum yok.");
    // A refusal leaves pending_ in place, so the user can try another password.
    if (auto refusal = validateNewPassword(newPassword, std::nullopt)) return refusal;
    repository_.resetPassword(pending_->id, newPassword);
    // Read again because pending_ was copied before the reset. The local copy is also needed
    // because pending_ is emptied before becomeCurrent() uses the account.
    const AppUser user = repository_.findByUsername(pending_->username).value_or(*pending_);
    pending_.reset();
    becomeCurrent(user);
    return std::nullopt;
}

void AuthController::abandonPasswordChange() {
    pending_.reset();
}

bool AuthController::tryAutoLogin() {
    const auto user = repository_.rememberedUser();
    if (!user) return false;
    currentUser_ = user;
    // Renews the stamp for 30 days; a failed renewal must not keep the remembered user out.
    try {
        repository_.setRemember(user->id, true);
    } catch (const std::exception& e) {
        qWarning() << "Oturum işareti yenilenemedi:" << e.what();
    }
    becomeCurrent(*user);
    return true;
}

void AuthController::applyRemember(bool on) {
    if (currentUser_) repository_.setRemember(currentUser_->id, on);
}

void AuthController::logout() {
    // Copied first, as the id is still needed after currentUser_ is emptied.
    const std::optional<AppUser> was = currentUser_;
    currentUser_.reset();
    pending_.reset();
    if (was) {
        try {
            // A failure here is only logged, so the logout still takes effect in memory and
            // listeners still hear of it.
            repository_.setRemember(was->id, false);
        } catch (const std::exception& e) {
            qDebug() << "Oturum işareti silinemedi:" << e.what();
        }
    }
    Q_EMIT changed();
}

void AuthController::notifyAccountStoreRenewed() {
    currentUser_.reset();
    pending_.reset();
    // Both accounts are cleared before the two signals, so a listener of either one finds nobody
    // logged in.
    Q_EMIT accountStoreRenewed();
    Q_EMIT changed();
}

bool AuthController::registrationOpen() const {
    return !UserRepository::accountsStandBy() && UserRepository::isEmpty();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { AuthController::instance().resetForTests(); });
}  // namespace

}  // namespace davo

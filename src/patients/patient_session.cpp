#include "patients/patient_session.h"

#include <QObject>

#include "accounts/auth_controller.h"
#include "patients/patient_repository.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
std::optional<QByteArray>& held() {
    static std::optional<QByteArray> key;
    return key;
}
std::optional<QDateTime>& lastActivity() {
    static std::optional<QDateTime> moment;
    return moment;
}
// The account that was logged in when the vault opened.
std::optional<QString>& openedBy() {
    static std::optional<QString> id;
    return id;
}
std::optional<QString> currentAccount() {
    const std::optional<AppUser>& user = AuthController::instance().currentUser();
    return user ? std::optional(user->id) : std::nullopt;
}

// A log-out, or another account logging in, locks the vault and forgets what was read from it:
// the next person at the desk must give the lock password again.
void watchLogins() {
    static const bool connected = [] {
        QObject::connect(&AuthController::instance(), &AuthController::changed, [] {
            if (!PatientSession::isOpen() || !openedBy() || currentAccount() == openedBy()) return;
            PatientSession::lock();
            PatientRepository::clearCache();
        });
        return true;
    }();
    (void)connected;
}
}  // namespace

std::optional<QByteArray> PatientSession::key() {
    return held();
}

bool PatientSession::isOpen() {
    return held().has_value();
}

void PatientSession::open(const QByteArray& key) {
    watchLogins();
    lock();
    openedBy() = currentAccount();
    held() = key;
    held()->detach();
}

void PatientSession::lock() {
    if (held()) held()->fill('\0');
    held().reset();
}

void PatientSession::touch() {
    lastActivity() = Clock::now();
}

qint64 PatientSession::idleForMs() {
    if (!lastActivity()) touch();
    return lastActivity()->msecsTo(Clock::now());
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { PatientSession::lock(); });
}  // namespace

}  // namespace davo

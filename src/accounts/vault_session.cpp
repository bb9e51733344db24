#include "accounts/vault_session.h"

#include <QObject>

#include "accounts/auth_controller.h"

namespace davo {

namespace {
std::optional<QByteArray>& held() {
    static std::optional<QByteArray> key;
    return key;
}

// A change of the logged-in user (a logout above all) closes the vault: the next person at the
// desk must give the lock password again.
void watchLogins() {
    static const bool connected = [] {
        QObject::connect(&AuthController::instance(), &AuthController::changed, [] { VaultSession::lock(); });
        return true;
    }();
    (void)connected;
}
}  // namespace

std::optional<QByteArray> VaultSession::key() {
    return held();
}

bool VaultSession::isOpen() {
    return held().has_value();
}

void VaultSession::open(const QByteArray& key) {
    watchLogins();
    lock();
    held() = key;
    held()->detach();
}

void VaultSession::lock() {
    if (held()) held()->fill('\0');
    held().reset();
}

}  // namespace davo

#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "core/box_store.h"

namespace davo::testing {

// Stores an account "id-<name>" in the open "app_users" (RecordMac initialised) and logs it in.
inline void signInTestUser(const QString& name, const QString& password = QStringLiteral("Eczane2026")) {
    AppUser u;
    u.id = QStringLiteral("id-") + name;
    u.username = name;
    u.passwordSalt = generateSalt();
    u.passwordHash = hashPassword(password, u.passwordSalt);
    BoxStore::box(QStringLiteral("app_users")).put(u.id, RecordMac::seal(u.id, u.toMap()));
    ASSERT_EQ(AuthController::instance().login(name, password), std::nullopt);
}

}  // namespace davo::testing

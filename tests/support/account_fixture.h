/*
 * Gives account tests a box in a temporary folder and resets the state shared through singletons
 * before and after a test, so that it does not carry over. Records are sealed with a fixed key, so
 * SetUp initialises RecordMac before store() or addUser() can be used. Both write to the box
 * directly, without the repository.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "accounts/usage_service.h"
#include "accounts/user_repository.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"

namespace davo {

// An empty, sealed account box, a memory keychain and a pinned clock.
struct AccountFixture : DavoTest {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    UserRepository repo;
    const QDateTime start{QDate(2026, 3, 10), QTime(9, 0)};

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("app_users");
        SecureStorage::setInstance(keychain);
        RecordMac::init(QByteArray(32, 'k'));
        Clock::setNow(start);
        UserRepository::resetForTests();
        AuthController::instance().resetForTests();
        UsageService::instance().resetForTests();
    }
    void TearDown() override {
        AuthController::instance().resetForTests();
        UserRepository::resetForTests();
        RecordMac::reset();
        SecureStorage::setInstance(nullptr);
        Clock::reset();
        // Closed here, while the temporary folder still exists; dir is removed later, with the
        // fixture object.
        BoxStore::closeAll();
        DavoTest::TearDown();
    }

    DataBox& box() { return BoxStore::box("app_users"); }

    // Stores an account directly, sealed as the repository would.
    AppUser addUser(const QString& username, const QString& password, const QString& id = {}) {
        AppUser u;
        u.id = id.isEmpty() ? "id-" + username : id;
        u.username = username;
        // The salt comes first, as the hash is computed from it and both are stored.
        u.passwordSalt = generateSalt();
        u.passwordHash = hashPassword(password, u.passwordSalt);
        store(u);
        return u;
    }
    // The seal takes in the id, so the same id is used for the box key.
    void store(const AppUser& u) { box().put(u.id, RecordMac::seal(u.id, u.toMap())); }
    AppUser stored(const QString& id) { return AppUser::fromMap(box().get(id).toMap()); }
};

}  // namespace davo

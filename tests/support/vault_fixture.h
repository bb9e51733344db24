#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounts/password_lock_repository.h"
#include "accounts/saved_password_repository.h"
#include "accounts/vault_session.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"

namespace davo {

// The two vault boxes, encrypted as at start-up, in a throw-away folder; the vault locked and the
// clock pinned.
struct VaultFixture : DavoTest {
    QTemporaryDir dir;
    QByteArray boxKey = QByteArray(32, 'b');
    const QDateTime start{QDate(2026, 3, 10), QTime(9, 0)};
    PasswordLockRepository lock;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        openBoxes();
        VaultSession::lock();
        Clock::setNow(start);
    }
    void TearDown() override {
        VaultSession::lock();
        Clock::reset();
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    void openBoxes() {
        BoxOpenOptions options;
        options.encryptionKey = boxKey;
        BoxStore::openBox(SavedPasswordRepository::kBoxName, options);
        BoxStore::openBox(PasswordLockRepository::kBoxName, options);
    }
    // As a restart does: the boxes are closed and read again from their files.
    void reopen() {
        BoxStore::closeAll();
        openBoxes();
    }
    DataBox& lockBox() { return BoxStore::box(PasswordLockRepository::kBoxName); }
    DataBox& entryBox() { return BoxStore::box(SavedPasswordRepository::kBoxName); }
};

}  // namespace davo

/*
 * Gives each test a temporary data folder, in-memory key storage and a fixed record key, then puts
 * the process-wide controllers and stores back to their first state. SetUp builds the layers from
 * the folder up and TearDown takes them down in reverse, with the same reset run at both ends. The
 * helpers write accounts straight into the open box and log in through the real controller, so
 * they work only between the two.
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
#include "app/ui/area_registrations.h"
#include "app/ui/shell/theme_mode_button.h"
#include "catalogue/arac_tanimi.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/menu_repository.h"
#include "kb/menu_store.h"
#include "reminders/notification_service.h"
#include "support/davo_test.h"
#include "ui/kit/dialog_seam.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/secure_storage.h"

namespace davo::test {

// The boxes the gate, the shell and the settings read, in a fresh folder; nobody logged in and
// every process-wide holder back to its first state.
struct ShellFixture : DavoTest {
    // As a member it outlives TearDown, so the boxes are closed before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    static constexpr const char* kPassword = "Eczane2026";

    void SetUp() override {
        DavoTest::SetUp();
        AppFolders::redirect(dir.path());
        BoxStore::init(dir.path());
        for (const char* name :
             {"app_users", "be_settings", "be_access", "menu_nodes", "content_items", "code_lists"})
            BoxStore::openBox(name);
        SecureStorage::setInstance(keychain);
        RecordMac::init(QByteArray(32, 'k'));
        // Runs last, once the folder, the boxes, the key storage and the record key are in place
        // for whatever the resets touch.
        resetAll();
    }
    void TearDown() override {
        DialogSeam::setAnswerer(nullptr);
        // Resets while the boxes are still open and the record key is still set; the lines below
        // take those away.
        resetAll();
        RecordMac::reset();
        SecureStorage::setInstance(nullptr);
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    static void resetAll() {
        AuthController::instance().resetForTests();
        UserRepository::resetForTests();
        UsageService::instance().resetForTests();
        AppSettings::resetForTests();
        ContentStore::resetForTests();
        MenuStore::resetForTests();
        CodeListStore::resetForTests();
        MenuRepository::resetForTests();
        ContentRepository::resetForTests();
        NotificationService::setPreparerForTests({});
        setPlatformIsDarkForTests({});
        registerAreas();  // drops tool screens a test registered
    }

    DataBox& settings() { return BoxStore::box("be_settings"); }

    // An account stored as the repository stores it, optionally with a member profile.
    AppUser addUser(const QString& username, std::optional<MemberProfile> profile = std::nullopt) {
        // The hash is made from kPassword and a new salt, which is why login() needs only the
        // username. The id follows from the username, so adding the same name again writes to the
        // same key.
        AppUser u;
        u.id = "id-" + username;
        u.username = username;
        u.passwordSalt = generateSalt();
        u.passwordHash = hashPassword(kPassword, u.passwordSalt);
        u.profile = std::move(profile);
        // The seal covers the id as well as the fields, and the record is stored under that same
        // id.
        BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
        return u;
    }
    void login(const QString& username) {
        // login gives a value when it fails, hence the ASSERT_FALSE. A failed assertion leaves
        // only this helper, and the calling test goes on unless it checks for fatal failures.
        ASSERT_FALSE(AuthController::instance().login(username, kPassword));
        ASSERT_TRUE(AuthController::instance().currentUser());
    }
    static MenuNode addMenu(const QString& title, const std::optional<QString>& parent = std::nullopt) {
        return MenuRepository::addNode(parent, title);
    }
};

}  // namespace davo::test

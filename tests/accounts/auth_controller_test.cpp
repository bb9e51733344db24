/*
 * Drives the shared AuthController through login, logout, forced password change, remember-me and
 * device ownership, against boxes prepared by the account fixture. Each test stores accounts
 * first, then acts through the controller and looks at three places: the returned message (nullopt
 * means success), the current user, and what was written to the account, usage and activity boxes.
 * A spy on the changed signal shows which calls notify. The controller is a single instance, so
 * within a test every login builds on the state the previous step left behind.
 */
#include "accounts/auth_controller.h"

#include <QSignalSpy>

#include "accounts/badge_service.h"
#include "support/account_fixture.h"

using namespace davo;

namespace {
// Opens the two boxes a login counts into, after the base class has set up its part; the helpers
// below read those boxes directly rather than through a service.
struct AuthControllerTest : AccountFixture {
    AuthController& auth = AuthController::instance();
    void SetUp() override {
        AccountFixture::SetUp();
        BoxStore::openBox("user_activity");
        BoxStore::openBox("usage_stats");
    }
    // Walks the day's record down u, the user id and n. A missing level yields an empty map, so a
    // user without logins gives 0 instead of an error.
    int loginsToday(const QString& id) {
        return BoxStore::box("usage_stats")
            .get("d:2026-03-10")
            .toMap()
            .value("u")
            .toMap()
            .value(id)
            .toMap()
            .value("n")
            .toInt();
    }
    bool badgeCounted(const QString& id) { return BoxStore::box("user_activity").containsKey(id); }
};
}  // namespace

TEST_F(AuthControllerTest, LoginTextsAndTheLockedMinutes) {
    addUser("ayse", "parola123");
    QSignalSpy spy(&auth, &AuthController::changed);
    EXPECT_EQ(auth.login("kimse", "parola123"), "E-posta/kullanıcı adı veya şifre hatalı.");
    EXPECT_EQ(auth.login("ayse", "yanlis123"), "E-posta/kullanıcı adı veya şifre hatalı.");
    // Failed logins leave the current user alone, so listeners are not notified.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(badgeCounted("id-kimse"));

    AppUser u = stored("id-ayse");
    // Whole seconds left (fractions dropped), rounded up to minutes; never 0 while locked.
    const std::pair<int, int> cases[] = {{61000, 2}, {60999, 1}, {60000, 1},   {59000, 1},
                                         {1000, 1},  {400, 1},   {3600000, 60}};
    // For example 61000 ms is 61 s and gives 2 minutes, while 60999 ms drops to 60 s and gives 1.
    // With 400 ms no whole second is left, yet the account is still locked, so the text says 1.
    for (const auto& [msLeft, minutes] : cases) {
        u.loginLockUntil = Clock::now().addMSecs(msLeft);
        store(u);
        // The password is right here: the lock is still reported and nobody is logged in.
        EXPECT_EQ(auth.login("ayse", "parola123"),
                  QString("Çok fazla hatalı deneme. %1 dakika sonra yeniden deneyin.").arg(minutes))
            << msLeft;
    }
    EXPECT_FALSE(auth.currentUser());

    AppUser off = addUser("pasif", "parola123");
    off.disabled = true;
    store(off);
    EXPECT_EQ(auth.login("pasif", "parola123"),
              "Hesabınız yönetici tarafından pasife alındı. Yönetici ile iletişime geçin.");
    // The disabled notice appears only with the right password; with a wrong one the answer is the
    // same as for an unknown account, so it does not tell that the account exists.
    EXPECT_EQ(auth.login("pasif", "yanlis123"), "E-posta/kullanıcı adı veya şifre hatalı.");
}

TEST_F(AuthControllerTest, ASuccessfulLoginSetsTheUserAndCountsIt) {
    addUser("ayse", "parola123");
    addUser("mehmet", "parola123");
    QSignalSpy spy(&auth, &AuthController::changed);
    // The name matches despite the outer blanks and the capitals.
    EXPECT_EQ(auth.login(" AYSE ", "parola123"), std::nullopt);
    ASSERT_TRUE(auth.currentUser());
    EXPECT_EQ(auth.currentUser()->id, "id-ayse");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(auth.isDeviceOwner());
    EXPECT_FALSE(auth.canPublish());
    EXPECT_FALSE(auth.registrationOpen());
    EXPECT_EQ(loginsToday("id-ayse"), 1);
    EXPECT_TRUE(badgeCounted("id-ayse"));
    EXPECT_FALSE(stored("id-ayse").rememberUntil);  // the caller applies remember-me

    auth.applyRemember(true);
    EXPECT_TRUE(stored("id-ayse").rememberUntil);
    EXPECT_EQ(auth.login("mehmet", "parola123"), std::nullopt);  // replaces without logging out
    EXPECT_EQ(auth.currentUser()->id, "id-mehmet");
    EXPECT_TRUE(stored("id-ayse").rememberUntil);

    auth.logout();
    EXPECT_FALSE(auth.currentUser());
    // Two logins and one logout make three; applyRemember does not notify.
    EXPECT_EQ(spy.count(), 3);
    auth.logout();  // nobody logged in: notifies, writes nothing
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(AuthControllerTest, TheDefaultPasswordMustBeChangedBeforeTheUserBecomesCurrent) {
    addUser("eczaci", "kovut742");
    QSignalSpy spy(&auth, &AuthController::changed);
    // The password is accepted, so no message is returned, but the account is only parked as
    // pending. Callers must therefore check pendingPasswordChange after a login without a message.
    EXPECT_EQ(auth.login("eczaci", "kovut742"), std::nullopt);
    EXPECT_FALSE(auth.currentUser());
    ASSERT_TRUE(auth.pendingPasswordChange());
    EXPECT_EQ(spy.count(), 0);
    // A refused choice keeps the change pending, so the user can try again with another password.
    EXPECT_EQ(auth.completePasswordChange("kovut742"),
              "Bu şifre herkesçe bilinen varsayılan şifredir; başka bir şifre seçin.");
    EXPECT_FALSE(auth.currentUser());
    EXPECT_EQ(auth.completePasswordChange("yeniparola1"), std::nullopt);
    ASSERT_TRUE(auth.currentUser());
    EXPECT_FALSE(auth.pendingPasswordChange());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(auth.login("eczaci", "kovut742"), "E-posta/kullanıcı adı veya şifre hatalı.");

    addUser("ikinci", "kovut742");
    // The first account is still current at this point; without the logout the check for no
    // current user below would fail.
    auth.logout();
    auth.login("ikinci", "kovut742");
    auth.abandonPasswordChange();
    EXPECT_FALSE(auth.pendingPasswordChange());
    EXPECT_FALSE(auth.currentUser());
    EXPECT_EQ(auth.completePasswordChange("yeniparola1"), "Şifre değişikliği bekleyen bir oturum yok.");
}

TEST_F(AuthControllerTest, AutomaticLoginFromRememberMe) {
    QSignalSpy spy(&auth, &AuthController::changed);
    EXPECT_FALSE(auth.tryAutoLogin());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(auth.registrationOpen());

    AppUser u = addUser("ayse", "parola123");
    u.rememberUntil = localStamp(start.addDays(2));
    u.loginLockUntil = start.addSecs(600);  // the lock does not stop the remembered user
    store(u);
    EXPECT_TRUE(auth.tryAutoLogin());
    EXPECT_EQ(auth.currentUser()->id, u.id);
    EXPECT_EQ(spy.count(), 1);
    // Each automatic login renews the term: two days were left, and now it runs thirty days from
    // the start time.
    EXPECT_EQ(stored(u.id).rememberUntil, localStamp(start.addDays(30)));
    EXPECT_EQ(loginsToday(u.id), 1);

    auth.logout();
    // Logging out ends remember-me as well, so the next start cannot log in by itself.
    EXPECT_FALSE(stored(u.id).rememberUntil);
    EXPECT_FALSE(auth.tryAutoLogin());
}

TEST_F(AuthControllerTest, BadgeHookCountsOnlyALoggedInUser) {
    // Nobody is logged in yet, so there is no record to count into.
    recordBadge(BadgeAction::useTool, QString("barkod"));
    EXPECT_EQ(BoxStore::box("user_activity").length(), 0);
    addUser("ayse", "parola123");
    auth.login("ayse", "parola123");
    UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("id-ayse"); });
    recordBadge(BadgeAction::useTool, QString("barkod"));
    const QVariantMap day = BoxStore::box("user_activity").get("id-ayse").toMap().value("days").toMap();
    EXPECT_EQ(day.value("2026-03-10").toMap().value("useTool").toInt(), 1);
    EXPECT_EQ(BoxStore::box("usage_stats")
                  .get("d:2026-03-10")
                  .toMap()
                  .value("m")
                  .toMap()
                  .value("arac:barkod")
                  .toInt(),
              1);

    // A usage box that refuses the write does not cost the badge count.
    BoxStore::box("usage_stats").close();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = "salt okunur";
    BoxStore::openBox("usage_stats", readOnly);
    recordBadge(BadgeAction::openContent, QString("not-1"));
    const QVariantMap after = BoxStore::box("user_activity").get("id-ayse").toMap().value("days").toMap();
    EXPECT_EQ(after.value("2026-03-10").toMap().value("openContent").toInt(), 1);
}

TEST_F(AuthControllerTest, OnlyTheOwnerAccountCountsAsTheDeviceOwner) {
    // The first owner has the role user like every member but never a member profile.
    const AppUser owner = addUser("sahip", "parola123");
    AppUser member = addUser("uye@ornek.com", "parola123");
    member.profile = MemberProfile{};
    store(member);
    AppUser admin = addUser("yonetici@ornek.com", "parola123");
    admin.profile = MemberProfile{};
    admin.role = UserRole::admin;
    store(admin);

    EXPECT_FALSE(auth.isDeviceOwner());  // nobody logged in
    // Either condition is enough: the first account has no member profile, the third has one but
    // is an admin. The second has a profile and the plain role, so it does not own the device.
    const std::pair<const char*, bool> cases[] = {
        {"sahip", true}, {"uye@ornek.com", false}, {"yonetici@ornek.com", true}};
    for (const auto& [name, owns] : cases) {
        // A login replaces the previous user, so the loop needs no logout between the rounds.
        ASSERT_EQ(auth.login(name, "parola123"), std::nullopt) << name;
        EXPECT_EQ(auth.isDeviceOwner(), owns) << name;
    }
    EXPECT_EQ(owner.role, UserRole::user);
}

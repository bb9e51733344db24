/*
 * Runs the account repository against the real app_users box and a keychain double, checking both
 * what a call answers and what it leaves in the stored record. Tests add accounts through the
 * fixture or put raw maps straight into the box, then call the repository and read the record
 * back. Time comes from Clock, which stands still until a test moves it, so locks and expiries are
 * compared to the second. The setup marker and the stand-by flag are static state of
 * UserRepository, so a test that walks through several states has to reset them in between.
 */
#include "accounts/user_repository.h"

#include <QUuid>
#include <ctime>

#include "accounts/member_validation.h"
#include "core/safe_decode.h"
#include "support/account_fixture.h"

using namespace davo;

namespace {
using UserRepositoryTest = AccountFixture;
}

TEST_F(UserRepositoryTest, EveryReadChecksTheSeal) {
    addUser("ayse", "parola123");
    // The record must carry a seal before it is altered: one without a seal would be sealed at
    // first read, and the refusals below would not be reached.
    ASSERT_TRUE(box().get("id-ayse").toMap().contains("_mac"));
    ASSERT_TRUE(repo.findByUsername("ayse"));

    // Integers read back from the store as doubles keep the seal valid.
    QVariantMap rec = box().get("id-ayse").toMap();
    // Only the number's type changes while the old _mac stays in the map, so the seal has to be
    // computed over a form in which 0 and 0.0 are the same.
    rec.insert("loginFailed", 0.0);
    box().put("id-ayse", rec);
    EXPECT_TRUE(repo.findByUsername("ayse"));

    // Changed outside the program: treated as absent everywhere, and nothing is written.
    rec.insert("role", "admin");
    box().put("id-ayse", rec);
    EXPECT_FALSE(repo.findByUsername("ayse"));
    EXPECT_TRUE(repo.allUsers().isEmpty());
    EXPECT_EQ(repo.checkLogin("ayse", "parola123").status, LoginStatus::invalid);
    // The password was right, yet the map must be unchanged: a login that stored this record would
    // seal it anew and make the altered role valid.
    EXPECT_EQ(box().get("id-ayse").toMap(), rec);
    EXPECT_THROW(repo.createRecoveryCode("id-ayse"), std::logic_error);

    // A sealed record moved under another key is refused too.
    const AppUser mehmet = addUser("mehmet", "parola123");
    // The copy is identical down to its id, so only the box key can give it away: the seal covers
    // the key as well. Of the three entries now in the box, just mehmet's own is listed.
    box().put("other", box().get(mehmet.id));
    EXPECT_EQ(repo.allUsers().size(), 1);
}

TEST_F(UserRepositoryTest, RecordsWrittenWithoutTheKeyAreSealedAtFirstRead) {
    // Without a key addUser stores the record with no _mac, which is the state the first read has
    // to repair.
    RecordMac::reset();
    addUser("ayse", "parola123");
    EXPECT_FALSE(box().get("id-ayse").toMap().contains("_mac"));
    RecordMac::init(QByteArray(32, 'k'));
    // This lookup also writes: it puts the seal into the box, which the next lines read back.
    EXPECT_TRUE(repo.findByUsername("ayse"));
    const QVariantMap sealed = box().get("id-ayse").toMap();
    EXPECT_EQ(RecordMac::check("id-ayse", sealed), MacState::valid);
}

TEST_F(UserRepositoryTest, NamesMatchInAnyCaseAndRecordsOfOtherShapesAreSkipped) {
    addUser("Ayse.Kaya@Ornek.com", "parola123");
    addUser("irmak", "parola123");
    box().put("junk", "not a map");
    // Sealed correctly on purpose, so that it is skipped for its missing fields and not for its
    // seal.
    box().put("half", RecordMac::seal("half", QVariantMap{{"id", "half"}, {"username", "x"}}));
    EXPECT_TRUE(repo.findByUsername("  ayse.kaya@ornek.COM "));
    EXPECT_TRUE(repo.findByUsername("IRMAK"));  // general lower case: "I" is "i"
    EXPECT_FALSE(repo.findByUsername("ırmak"));
    const QList<AppUser> all = repo.allUsers();
    ASSERT_EQ(all.size(), 2);
    // Three name lookups ran before the listing, yet the count is 2, one for "junk" and one for
    // "half": repeated reads do not add to it.
    EXPECT_EQ(CorruptRecords::counts().value("app_users"), 2);
    EXPECT_EQ(all.first().username, "Ayse.Kaya@Ornek.com");
}

TEST_F(UserRepositoryTest, SteppedLoginLockLadder) {
    addUser("ayse", "parola123");
    struct Step {
        int failure;
        int lockMinutes;  // 0: no lock
    };
    // From the fifth failure on the lock lasts 2^(failure - 5) minutes, capped at 60: failure 10
    // gives 32, and failure 11 gives 60 instead of 64.
    const Step ladder[] = {{1, 0}, {2, 0}, {3, 0},  {4, 0},   {5, 1},   {6, 2},
                           {7, 4}, {8, 8}, {9, 16}, {10, 32}, {11, 60}, {12, 60}};
    for (const Step& s : ladder) {
        EXPECT_EQ(repo.checkLogin("ayse", "yanlis123").status, LoginStatus::invalid) << s.failure;
        const AppUser u = stored("id-ayse");
        EXPECT_EQ(u.loginFailed, s.failure);
        const auto until = repo.loginLockedUntil("ayse");
        if (s.lockMinutes == 0) {
            EXPECT_FALSE(until) << s.failure;
            continue;
        }
        ASSERT_TRUE(until) << s.failure;
        EXPECT_EQ(Clock::now().secsTo(*until), 60 * s.lockMinutes) << s.failure;
        // While locked even the right password is refused, nothing is counted or extended.
        const LoginResult r = repo.checkLogin("ayse", "parola123");
        EXPECT_EQ(r.status, LoginStatus::locked);
        // A locked answer still carries the user, unlike a plain refusal that a caller can only
        // report.
        ASSERT_TRUE(r.user);
        EXPECT_EQ(stored("id-ayse").loginFailed, s.failure);
        EXPECT_EQ(repo.loginLockedUntil("ayse"), until);
        // The counter outlives the lock. The next wrong password, given at this very instant,
        // counts as the next failure, and so the ladder climbs past its first lock.
        Clock::setNow(*until);  // a lock ends exactly at its stamp
    }
    // The loop left the clock at the end of the last lock, so the right password is accepted here
    // and clears both the counter and the stamp.
    EXPECT_EQ(repo.checkLogin("ayse", "parola123").status, LoginStatus::ok);
    EXPECT_EQ(stored("id-ayse").loginFailed, 0);
    EXPECT_FALSE(stored("id-ayse").loginLockUntil);
    // After a success the ladder starts again from 1 and does not go on from 12.
    repo.checkLogin("ayse", "yanlis123");
    EXPECT_EQ(stored("id-ayse").loginFailed, 1);
}

TEST_F(UserRepositoryTest, DisabledUnknownAndOutdatedHashes) {
    AppUser off = addUser("pasif", "parola123");
    off.disabled = true;
    store(off);
    EXPECT_EQ(repo.checkLogin("pasif", "parola123").status, LoginStatus::disabled);
    // The disabled state shows only to a caller who knows the password; a wrong one gets the usual
    // answer and is counted as for an active account.
    EXPECT_EQ(repo.checkLogin("pasif", "yanlis123").status, LoginStatus::invalid);
    EXPECT_EQ(stored(off.id).loginFailed, 1);

    const int before = box().length();
    EXPECT_EQ(repo.checkLogin("kimse", "parola123").status, LoginStatus::invalid);
    // A failure under an unknown name must not create a record to count it in.
    EXPECT_EQ(box().length(), before);

    AppUser old = addUser("eski", "x");
    // Gives the account an old-format hash over its existing salt, as if it had been created
    // before the present format.
    old.passwordHash = legacyHashPassword("parola123", old.passwordSalt);
    // Three failures stay below the first lock at five, so the login is let through and the reset
    // to 0 can be seen.
    old.loginFailed = 3;
    store(old);
    const LoginResult r = repo.checkLogin("eski", "parola123");
    ASSERT_EQ(r.status, LoginStatus::ok);
    const AppUser renewed = stored(old.id);
    // The plain password is at hand only during a login, so a successful one is the moment to
    // replace the old hash. The salt stays as it was.
    EXPECT_TRUE(renewed.passwordHash.startsWith("pbkdf2$100000$"));
    EXPECT_EQ(renewed.passwordSalt, old.passwordSalt);
    EXPECT_EQ(renewed.loginFailed, 0);
    // The second login is checked against the renewed hash and shows that it fits the kept salt.
    EXPECT_EQ(repo.checkLogin("eski", "parola123").status, LoginStatus::ok);
}

TEST_F(UserRepositoryTest, RememberMeIsExclusiveAndExpires) {
    addUser("ayse", "parola123");
    addUser("mehmet", "parola123");
    repo.setRemember("id-ayse", true);
    EXPECT_EQ(stored("id-ayse").rememberUntil, localStamp(start.addDays(30)));
    repo.setRemember("id-mehmet", true);
    // Remembering one account takes the stamp off the other, so at most one of these two is
    // remembered.
    EXPECT_FALSE(stored("id-ayse").rememberUntil);
    EXPECT_EQ(repo.rememberedUser()->id, "id-mehmet");
    repo.setRemember("id-ayse", false);
    // Switching it off for one account must not clear the stamp that another one holds.
    EXPECT_TRUE(stored("id-mehmet").rememberUntil);

    Clock::setNow(start.addDays(30));  // the stamp is not after now any more
    EXPECT_FALSE(repo.rememberedUser());
    // Asking for the remembered user also tidies up: the expired stamp is erased from the record.
    EXPECT_FALSE(stored("id-mehmet").rememberUntil);

    AppUser garbled = stored("id-ayse");
    // A stamp that cannot be read as a time is treated like an expired one, so it is erased by the
    // question below.
    garbled.rememberUntil = "sonsuza dek";
    store(garbled);
    AppUser off = addUser("pasif", "parola123");
    off.disabled = true;
    off.rememberUntil = localStamp(Clock::now().addDays(1));
    store(off);
    EXPECT_FALSE(repo.rememberedUser());
    EXPECT_FALSE(stored("id-ayse").rememberUntil);
    EXPECT_TRUE(stored(off.id).rememberUntil);  // kept, but never answered
}

TEST_F(UserRepositoryTest, ResetPasswordKeepsCountersAndEndsRememberMe) {
    AppUser u = addUser("ayse", "parola123");
    u.loginFailed = 2;
    u.rememberUntil = localStamp(start.addDays(3));
    store(u);
    repo.resetPassword(u.id, "yeniparola9");
    const AppUser after = stored(u.id);
    // A reset draws a new salt, whereas the renewal of an old hash at login keeps the existing
    // one.
    EXPECT_NE(after.passwordSalt, u.passwordSalt);
    EXPECT_TRUE(verifyPassword("yeniparola9", after.passwordSalt, after.passwordHash));
    EXPECT_FALSE(after.rememberUntil);
    // A reset does not touch the failure count, so failures before it still count towards the next
    // lock.
    EXPECT_EQ(after.loginFailed, 2);
    repo.resetPassword("missing", "yeniparola9");  // nothing to do
}

TEST_F(UserRepositoryTest, FirstOwnerRefusalsAndMarker) {
    EXPECT_TRUE(UserRepository::needsFirstRunSetup());
    // The name is trimmed before it is measured: " ab " has four characters but only two that
    // count.
    EXPECT_EQ(repo.createFirstOwner(" ab ", "parola123"), "Kullanıcı adı en az 3 karakter olmalı.");
    EXPECT_EQ(repo.createFirstOwner("eczaci", "kovut742"),
              "Bu şifre herkesçe bilinen varsayılan şifredir; başka bir şifre seçin.");
    // Name and password are compared without regard to case, so "Eczaci12" is refused for
    // "eczaci12".
    EXPECT_EQ(repo.createFirstOwner("eczaci12", "Eczaci12"), "Şifre e-posta adresiyle aynı olamaz.");
    EXPECT_EQ(repo.createFirstOwner(" eczaci ", "parola123"), std::nullopt);
    const AppUser owner = repo.allUsers().first();
    EXPECT_EQ(owner.username, "eczaci");
    EXPECT_EQ(owner.role, UserRole::user);
    EXPECT_EQ(QUuid::fromString(owner.id).version(), QUuid::Random);
    // The marker lives in the keychain and not in the box, so it is still there when the box is
    // emptied below.
    EXPECT_EQ(keychain->entries.value("davo_setup_done_v1"), "1");
    EXPECT_EQ(repo.createFirstOwner("ikinci", "parola123"), "Bu cihazda zaten bir hesap var.");
    EXPECT_FALSE(UserRepository::needsFirstRunSetup());

    // The emptied box with the marker set is told apart from a fresh installation.
    box().clear();
    EXPECT_TRUE(UserRepository::setupTampered());
    EXPECT_EQ(repo.createFirstOwner("eczaci", "parola123"),
              "Hesap kutusu silinmiş görünüyor; yedekten geri yükleyin.");
}

TEST_F(UserRepositoryTest, AFailingKeychainDoesNotFailTheFirstAccount) {
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    // A keychain that cannot be read leaves the marker unknown, which counts neither as tampering
    // nor as a finished setup.
    UserRepository::loadSetupMarker();  // unknown
    EXPECT_FALSE(UserRepository::setupTampered());
    EXPECT_TRUE(UserRepository::needsFirstRunSetup());
    // The account is created although the marker cannot be stored.
    EXPECT_EQ(repo.createFirstOwner("eczaci", "parola123"), std::nullopt);
    EXPECT_EQ(repo.allUsers().size(), 1);
}

TEST_F(UserRepositoryTest, SetupMarkerStates) {
    struct Case {
        bool markerSet;
        bool standBy;
        bool accounts;
        bool tampered;
        bool firstRun;
    };
    // An empty box means tampering only if the marker is set and the box really opened; in
    // stand-by its emptiness proves nothing, so both answers are false.
    const Case cases[] = {
        {true, false, false, true, false},   // box emptied behind the program's back
        {false, false, false, false, true},  // fresh installation
        {true, true, false, false, false},   // account box failed to open
        {false, true, false, false, false},
        {false, false, true, false, false},  // marker missing but accounts exist: written now
    };
    for (const Case& c : cases) {
        box().clear();
        keychain->entries.clear();
        // The marker state is static, so without this a row would start with what the row before
        // it had loaded.
        UserRepository::resetForTests();
        if (c.markerSet) keychain->entries.insert("davo_setup_done_v1", "1");
        if (c.accounts) addUser("ayse", "x");
        UserRepository::setAccountsStandBy(c.standBy);
        // Comes after the keychain, the accounts and the stand-by flag are in place, because it
        // reads the marker and, where accounts exist without one, writes it.
        UserRepository::loadSetupMarker();
        EXPECT_EQ(UserRepository::setupTampered(), c.tampered);
        EXPECT_EQ(UserRepository::needsFirstRunSetup(), c.firstRun);
        if (c.accounts) {
            EXPECT_EQ(keychain->entries.value("davo_setup_done_v1"), "1");
        }
    }
}

TEST_F(UserRepositoryTest, NoAccountArisesInAStandByBox) {
    UserRepository::setAccountsStandBy(true);
    EXPECT_EQ(repo.createFirstOwner("eczaci", "parola123"), UserRepository::kStandByRefusal);
    // Registration follows the same flag, so it closes with stand-by and opens again when that
    // ends.
    EXPECT_FALSE(AuthController::instance().registrationOpen());
    EXPECT_TRUE(box().isEmpty());
    UserRepository::setAccountsStandBy(false);
    EXPECT_TRUE(AuthController::instance().registrationOpen());
}

namespace {
// Switches the process's local time zone for one scope, as a start in another zone would.
struct ScopedTimeZone {
    // Initialised before the constructor body changes TZ, so it holds the earlier value. A null
    // array means the variable was unset, which the destructor keeps apart from an empty value.
    QByteArray before = qgetenv("TZ");
    explicit ScopedTimeZone(const char* zone) { set(zone); }
    // The comma binds more loosely than the conditional, so tzset() runs after either branch and
    // the C library takes up the restored zone.
    ~ScopedTimeZone() { before.isNull() ? qunsetenv("TZ") : qputenv("TZ", before), tzset(); }
    static void set(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }
};
}  // namespace

TEST_F(UserRepositoryTest, ALoginLockHoldsInAnotherTimeZone) {
    ScopedTimeZone zone("Europe/Istanbul");
    addUser("ayse", "parola123");
    for (int i = 0; i < 5; ++i) repo.checkLogin("ayse", "yanlis123");  // a lock of 1 minute
    const QVariant stored = BoxStore::box("app_users").get("id-ayse").toMap().value("loginLockUntil");
    // The lock is stored as a number, not as local text. Istanbul is at UTC+3 and Tokyo at UTC+9,
    // so a local time written in the first and read in the second would lie six hours too early
    // and the lock would seem over.
    EXPECT_TRUE(stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double)
        << stored.typeName();

    // Started again with a zone six hours further east: the lock still runs, to the same instant.
    ScopedTimeZone::set("Asia/Tokyo");
    EXPECT_EQ(repo.checkLogin("ayse", "parola123").status, LoginStatus::locked);
    ASSERT_TRUE(repo.loginLockedUntil("ayse"));
    EXPECT_EQ(Clock::now().secsTo(*repo.loginLockedUntil("ayse")), 60);
}

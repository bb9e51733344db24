/*
 * Exercises the lock password of the vault and the saved passwords behind it. setPin or tryUnlock
 * puts a key into the process-wide VaultSession, and SavedPasswordRepository encrypts and decrypts
 * entries with that key. Many tests look into lockBox and entryBox directly to see what is really
 * stored, not just what is read back. tryUnlock counts no failures, so its caller must follow it
 * with recordFailureAndCheckWipe or recordSuccess.
 */
#include <qcoro/qcorotask.h>

#include <ctime>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/vault_crypto.h"
#include "core/safe_decode.h"
#include "support/vault_fixture.h"

using namespace davo;

namespace {
// setPin and tryUnlock are coroutines; waiting for each one here lets the tests run step by step.
struct PasswordLockTest : VaultFixture {
    void setPin(const QString& pin) { QCoro::waitFor(lock.setPin(pin)); }
    bool unlock(const QString& pin) { return QCoro::waitFor(lock.tryUnlock(pin)); }
};
using SavedPasswordTest = PasswordLockTest;
}  // namespace

TEST_F(PasswordLockTest, SetPinOpensTheVaultAndOnlyTheExactPasswordOpensItAgain) {
    EXPECT_FALSE(lock.isPinSet());
    EXPECT_FALSE(unlock("anything1"));
    setPin("kilit sifre1 ");
    EXPECT_TRUE(lock.isPinSet());
    ASSERT_TRUE(VaultSession::isOpen());
    EXPECT_EQ(lock.kdfSalt()->size(), 16);
    // The check entry is ciphertext once a password is set; the next test puts the plain text in
    // its place.
    EXPECT_TRUE(isVaultEncrypted(lockBox().get("check").toString()));
    // Copied before locking, for comparison after the next unlock: the same password and stored
    // salt must give the same key, or entries encrypted earlier could no longer be read.
    const QByteArray key = *VaultSession::key();

    VaultSession::lock();
    EXPECT_FALSE(unlock("kilit sifre1"));  // the trailing space belongs to the password
    EXPECT_FALSE(VaultSession::isOpen());
    EXPECT_TRUE(unlock("kilit sifre1 "));
    EXPECT_EQ(*VaultSession::key(), key);
    EXPECT_EQ(lock.failedAttempts(), 0);  // tryUnlock itself counts nothing
}

TEST_F(PasswordLockTest, ACheckValueInClearTakesNoPassword) {
    setPin("kilitsifre1");
    VaultSession::lock();
    // With the clear text in place of the ciphertext there is nothing for a key to prove itself
    // on, so even the right password is refused. Accepting it would let any password open the
    // vault.
    lockBox().put("check", QString::fromLatin1(PasswordLockRepository::kCheckText));
    EXPECT_FALSE(unlock("herhangi bir şey"));
    EXPECT_FALSE(unlock("kilitsifre1"));
    EXPECT_FALSE(VaultSession::isOpen());
}

TEST_F(PasswordLockTest, LadderOfLockoutsSurvivesARestartAndTheTenthWipes) {
    setPin("kilitsifre1");
    VaultSession::lock();
    // Lockout minutes after failure n, at index n - 1: the first three cost nothing, the fourth
    // costs 1 minute and the ninth 1440, a full day.
    const int expected[] = {0, 0, 0, 1, 5, 30, 60, 180, 1440};
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(lock.recordFailureAndCheckWipe());
        EXPECT_EQ(lock.failedAttempts(), n);
        const int minutes = expected[n - 1];
        EXPECT_EQ(PasswordLockRepository::lockoutMinutesFor(n), minutes);
        if (minutes == 0) {
            EXPECT_FALSE(lock.isLocked());
            continue;
        }
        reopen();  // neither closing the screen nor a restart resets it
        ASSERT_TRUE(lock.lockoutUntil());
        EXPECT_EQ(*lock.lockoutUntil(), Clock::now().addSecs(minutes * 60));
        EXPECT_TRUE(lock.isLocked());
        // This refused try doesn't raise the count, so the next round still starts from n.
        EXPECT_FALSE(unlock("kilitsifre1"));  // even the right one while locked
        // Moves the clock exactly to lockoutUntil: the lock is over at that very moment, not one
        // step after it.
        Clock::advance(qint64(minutes) * 60 * 1000);
        EXPECT_FALSE(lock.isLocked());
    }
    // The tenth failure returns true and empties the whole lock box, so afterwards no password is
    // set at all.
    EXPECT_TRUE(lock.recordFailureAndCheckWipe());
    EXPECT_FALSE(lock.isPinSet());
    EXPECT_EQ(lockBox().length(), 0);
}

TEST_F(PasswordLockTest, SuccessResetsTheCount) {
    setPin("kilitsifre1");
    // Four failures are the fewest that lock. After the success the next failure counts as 1
    // again, not as 5, and so brings no lockout.
    for (int i = 0; i < 4; ++i) lock.recordFailureAndCheckWipe();
    EXPECT_TRUE(lock.isLocked());
    lock.recordSuccess();
    EXPECT_EQ(lock.failedAttempts(), 0);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(lock.recordFailureAndCheckWipe());
    EXPECT_EQ(lock.failedAttempts(), 1);
}

TEST_F(PasswordLockTest, EarlierVersionsLockOpensOnceAndIsReplaced) {
    const QString salt = generateSalt();
    // The earlier form keeps a password hash and its salt. A wrong password must leave both in
    // place, or the right one could no longer open the vault; the right one replaces them with
    // kdfSalt and check, and the last unlock then goes through the new form.
    lockBox().put("pinHash", hashPassword("eskisifre1", salt));
    lockBox().put("pinSalt", salt);
    EXPECT_TRUE(lock.isPinSet());
    EXPECT_FALSE(unlock("yanlis123"));
    EXPECT_TRUE(lockBox().containsKey("pinHash"));
    EXPECT_TRUE(unlock("eskisifre1"));
    EXPECT_TRUE(VaultSession::isOpen());
    EXPECT_FALSE(lockBox().containsKey("pinHash"));
    EXPECT_FALSE(lockBox().containsKey("pinSalt"));
    EXPECT_TRUE(lockBox().containsKey("kdfSalt"));
    EXPECT_TRUE(lockBox().containsKey("check"));
    VaultSession::lock();
    EXPECT_TRUE(unlock("eskisifre1"));
}

TEST(PasswordLockTexts, DurationAndRemainingTime) {
    EXPECT_EQ(PasswordLockRepository::lockDurationText(1), "1 dakika");
    EXPECT_EQ(PasswordLockRepository::lockDurationText(30), "30 dakika");
    EXPECT_EQ(PasswordLockRepository::lockDurationText(60), "1 saat");
    EXPECT_EQ(PasswordLockRepository::lockDurationText(180), "3 saat");
    // Hours are the largest unit, so a day stays 24 hours.
    EXPECT_EQ(PasswordLockRepository::lockDurationText(1440), "24 saat");
    // 8107 seconds are 2 h 15 min 7 s: two units are shown, and the seconds are dropped once there
    // are hours.
    EXPECT_EQ(PasswordLockRepository::remainingTimeText(2 * 3600 + 15 * 60 + 7), "2 saat 15 dakika");
    EXPECT_EQ(PasswordLockRepository::remainingTimeText(4 * 60 + 9), "4 dakika 9 saniye");
    EXPECT_EQ(PasswordLockRepository::remainingTimeText(42), "42 saniye");
}

TEST_F(SavedPasswordTest, SecretsAreStoredEncryptedAndReadBackOnlyWithTheKey) {
    setPin("kilitsifre1");
    const SavedPassword e = SavedPasswordRepository::add("  Medula ", std::nullopt, "ecz01", "gizli");
    EXPECT_EQ(e.label, "Medula");
    const QVariantMap stored = entryBox().get(e.id).toMap();
    EXPECT_TRUE(isVaultEncrypted(stored.value("username").toString()));
    EXPECT_TRUE(isVaultEncrypted(stored.value("value").toString()));
    // An absent field stays null instead of becoming ciphertext, and the label is stored in clear.
    EXPECT_TRUE(stored.value("note").isNull());
    EXPECT_EQ(stored.value("label"), "Medula");
    EXPECT_FALSE(SavedPasswordRepository::hasPlaintextSecrets());

    auto all = SavedPasswordRepository::all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].value, "gizli");
    EXPECT_EQ(all[0].username, "ecz01");

    VaultSession::lock();
    all = SavedPasswordRepository::all();
    EXPECT_EQ(all[0].value, "");  // locked: an encrypted field reads as empty
    EXPECT_EQ(all[0].username, "");
    try {
        SavedPasswordRepository::add("Modem", std::nullopt, std::nullopt, "x");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Kasa kilitli: şifre kaydedilemez.");
    }
    // The refused add left nothing behind: the count is still the one entry from before.
    EXPECT_EQ(entryBox().length(), 1);

    // Under another lock password's key the field does not decrypt: empty, not a failure.
    VaultSession::open(QByteArray(32, 'z'));
    EXPECT_EQ(SavedPasswordRepository::all()[0].value, "");
}

TEST_F(SavedPasswordTest, PlainEntriesOfAnEarlierVersionAreEncryptedAtTheNextOpening) {
    entryBox().put("old", QVariantMap{{"id", "old"},
                                      {"label", "Modem"},
                                      {"username", "admin"},
                                      {"value", "1234"},
                                      {"note", ""},
                                      {"createdAt", "2024-01-01T10:00:00.000"}});
    // This record has nothing but a label. all() skips it and adds it to the corrupt count instead
    // of failing the whole list.
    entryBox().put("broken", QVariantMap{{"label", "kimliksiz"}});
    EXPECT_TRUE(SavedPasswordRepository::hasPlaintextSecrets());
    auto all = SavedPasswordRepository::all();  // shown normally even while locked
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].value, "1234");
    EXPECT_EQ(CorruptRecords::counts().value("be_saved_passwords"), 1);
    EXPECT_THROW(SavedPasswordRepository::encryptPlaintextRecords(), std::logic_error);

    setPin("kilitsifre1");
    // Just "old" is rewritten. The second call finds it encrypted already and returns 0, so
    // repeating the step is harmless.
    EXPECT_EQ(SavedPasswordRepository::encryptPlaintextRecords(), 1);
    EXPECT_EQ(SavedPasswordRepository::encryptPlaintextRecords(), 0);
    EXPECT_FALSE(SavedPasswordRepository::hasPlaintextSecrets());
    const QVariantMap stored = entryBox().get("old").toMap();
    EXPECT_TRUE(isVaultEncrypted(stored.value("value").toString()));
    // An empty text is left empty and doesn't count as a plaintext secret.
    EXPECT_EQ(stored.value("note"), "");
    all = SavedPasswordRepository::all();
    EXPECT_EQ(all[0].value, "1234");
    EXPECT_EQ(all[0].username, "admin");
    // The corrupt count is global and would otherwise carry over into later tests.
    CorruptRecords::reset();
}

TEST_F(SavedPasswordTest, DefaultsGoOnlyIntoAnEmptyVaultAndWipeRestoresThem) {
    // Works with no key in the session, unlike add: the default entries hold no secret that would
    // need encrypting.
    SavedPasswordRepository::seedDefaultsIfEmpty();
    auto all = SavedPasswordRepository::all();
    QStringList labels;
    for (const auto& e : all) labels << e.label;
    EXPECT_EQ(labels,
              (QStringList{"Modem", "Medula", "İlaç Takip Sistemi (İTS)", "Ürün Takip Sistemi (ÜTS)"}));
    EXPECT_EQ(all[0].value, "");
    EXPECT_FALSE(all[0].username);
    SavedPasswordRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(entryBox().length(), 4);

    setPin("kilitsifre1");
    SavedPasswordRepository::add("Banka", std::nullopt, std::nullopt, "p");
    // Not a map, so not a readable entry. wipe must clear the box itself, not just the entries it
    // can list, before the four defaults return.
    entryBox().put("junk", 42);
    SavedPasswordRepository::wipe();
    EXPECT_EQ(entryBox().length(), 4);
    EXPECT_FALSE(entryBox().containsKey("junk"));
}

TEST_F(PasswordLockTest, ALogoutForgetsTheVaultKey) {
    setPin("kilitsifre1");
    ASSERT_TRUE(VaultSession::isOpen());
    // The key lives in the process, not in the login, so logout has to drop it or the next user
    // would find the vault open.
    AuthController::instance().logout();
    EXPECT_FALSE(VaultSession::isOpen());
}

TEST_F(PasswordLockTest, ALockoutHoldsInAnotherTimeZone) {
    // A null value means TZ was not set at all, unlike an empty one; the end of the test needs the
    // difference to restore the right state.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Istanbul");
    tzset();
    setPin("kilitsifre1");
    VaultSession::lock();
    for (int n = 1; n <= 4; ++n) lock.recordFailureAndCheckWipe();  // a lockout of one minute
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    reopen();
    // Tokyo is six hours ahead of Istanbul. An end time kept as bare local time would be read here
    // as six hours earlier, and the one-minute lockout would already be over.
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(Clock::now().secsTo(*lock.lockoutUntil()), 60);
    before.isNull() ? qunsetenv("TZ") : qputenv("TZ", before);
    // The C library rereads TZ at this call; without it later tests could keep running on Tokyo
    // time.
    tzset();
}

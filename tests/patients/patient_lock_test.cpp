/*
 * Checks the patient lock from both sides: the lockout that grows with failed passwords, and the
 * password that opens the session holding the vault key. The tests call the lock repository
 * directly and look into the lock box to see what was stored. Time moves only through
 * Clock::advance(), so a lockout of a day passes at once. Recording a failure and trying a
 * password are separate calls: unlock() alone enforces no lockout.
 */
#include <QVariant>

#include "accounts/vault_crypto.h"
#include "patients/patient_test_fixture.h"
#include "support/run_task.h"

using namespace davo;
using davo::testing::runTask;

namespace {

struct PatientLockTest : PatientFixture {
    // Closes the session after the password is set, so that an open session later in a test can
    // only come from unlock().
    void setPin(const QString& pin) {
        runTask(lock.setPin(pin));
        PatientSession::lock();
    }
    bool unlock(const QString& pin) { return runTask(lock.tryUnlock(pin)); }
};

}  // namespace

// Three failures are free, the fourth costs 1 minute and the ninth 1440, a whole day, which is
// also the ceiling: 57 failures cost no more. Zero and negative counts give 0.
TEST(PatientLockoutTable, StepsByWrongPasswordsInARow) {
    const QList<std::pair<int, int>> table{{-2, 0}, {0, 0},  {1, 0},   {3, 0},    {4, 1},     {5, 5},
                                           {6, 30}, {7, 60}, {8, 180}, {9, 1440}, {10, 1440}, {57, 1440}};
    for (const auto& [n, minutes] : table) EXPECT_EQ(patientLockoutMinutesFor(n), minutes) << n;
}

TEST_F(PatientLockTest, TheCountGrowsThroughLockoutsAndOnlyASuccessResetsIt) {
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lock.recordFailure(), 0);
        EXPECT_FALSE(lock.isLocked());
    }
    EXPECT_EQ(lock.recordFailure(), 1);
    EXPECT_TRUE(lock.isLocked());
    // One second past the minute, so the check doesn't depend on how the exact end instant is
    // treated.
    Clock::advance(61 * 1000);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(lock.recordFailure(), 5);  // the next row, not the first one again
    Clock::advance(5 * 60 * 1000 + 1000);
    // Failures six to ten. The tenth repeats 1440 because the table has reached its ceiling, while
    // the count itself goes on to 10.
    for (int expected : {30, 60, 180, 1440, 1440}) {
        EXPECT_EQ(lock.recordFailure(), expected);
        Clock::advance(qint64(expected) * 60 * 1000 + 1000);
    }
    EXPECT_EQ(lock.failedAttempts(), 10);
    lock.recordSuccess();
    EXPECT_EQ(lock.failedAttempts(), 0);
    // Success removes the stored end too, not just the count.
    EXPECT_FALSE(lockBox().containsKey(QStringLiteral("lockoutUntil")));
}

TEST_F(PatientLockTest, PasswordsAreTakenAsTypedAndTheOldSchemeIsRemoved) {
    lockBox().put(QStringLiteral("pinHash"), QStringLiteral("eski"));
    lockBox().put(QStringLiteral("pinSalt"), QStringLiteral("eski"));
    EXPECT_FALSE(lock.isPinSet());  // an earlier scheme alone counts as not set up

    setPin(QStringLiteral("  hasta kilidi1 "));
    EXPECT_TRUE(lock.isPinSet());
    EXPECT_FALSE(lockBox().containsKey(QStringLiteral("pinHash")));
    EXPECT_FALSE(lockBox().containsKey(QStringLiteral("pinSalt")));
    EXPECT_EQ(lock.kdfSalt()->size(), 16);
    // The same words without the outer blanks are another password, so nothing may trim the input
    // on its way to the key.
    EXPECT_FALSE(unlock(QStringLiteral("hasta kilidi1")));
    EXPECT_FALSE(PatientSession::isOpen());
    EXPECT_TRUE(unlock(QStringLiteral("  hasta kilidi1 ")));
    EXPECT_TRUE(PatientSession::isOpen());
    EXPECT_EQ(PatientSession::key()->size(), 32);
}

TEST_F(PatientLockTest, ALockoutOutlivesARestartAndIsStoredAsAnInstant) {
    setPin(QStringLiteral("hasta kilidi1"));
    // Four is the smallest count that locks, for 1 minute; the clock then stands still, so the
    // stored end must be start plus 60 seconds.
    for (int i = 0; i < 4; ++i) lock.recordFailure();
    restart();
    EXPECT_FALSE(PatientSession::isOpen());
    EXPECT_TRUE(lock.isLocked());
    // Milliseconds since the epoch: a change of time zone cannot move the end.
    const QVariant stored = lockBox().get(QStringLiteral("lockoutUntil"));
    EXPECT_EQ(stored.toLongLong(), start.addSecs(60).toMSecsSinceEpoch());
    // The lock itself is the gate's business: the right password still opens during a lockout.
    EXPECT_TRUE(unlock(QStringLiteral("hasta kilidi1")));

    // A local stamp of an older version still reads as a lockout end.
    lockBox().put(QStringLiteral("lockoutUntil"), QStringLiteral("2026-03-10T09:30:00"));
    EXPECT_EQ(*lock.lockoutUntil(), QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    lockBox().put(QStringLiteral("lockoutUntil"), QStringLiteral("yarın"));
    // Text that is no date reads as no lockout instead of throwing.
    EXPECT_FALSE(lock.isLocked());
}

TEST_F(PatientLockTest, DamagedOrPlainStoredValuesNeverOpenTheVault) {
    setPin(QStringLiteral("hasta kilidi1"));
    lockBox().put(QStringLiteral("check"), QString::fromLatin1(PatientLockRepository::kCheckText));
    EXPECT_FALSE(unlock(QStringLiteral("herhangi bir şey")));  // a check in clear takes no password
    lockBox().put(QStringLiteral("kdfSalt"), QStringLiteral("%%% base64 değil"));
    // A salt that can't be decoded throws, unlike a wrong password, which returns false.
    EXPECT_ANY_THROW(unlock(QStringLiteral("hasta kilidi1")));
    lockBox().remove(QStringLiteral("check"));
    // The salt is still damaged here, yet the result is false and not an exception: the missing
    // check value decides before the salt matters.
    EXPECT_FALSE(unlock(QStringLiteral("hasta kilidi1")));
    EXPECT_FALSE(PatientSession::isOpen());
}

TEST_F(PatientLockTest, PrintDefaultsAreStoredTrimmed) {
    EXPECT_EQ(lock.pharmacyName(), "");
    lock.setPrintDefaults(QStringLiteral("  Şifa Eczanesi "), QString());
    EXPECT_EQ(lock.pharmacyName(), "Şifa Eczanesi");
    EXPECT_EQ(lock.pharmacistName(), "");
    EXPECT_EQ(lockBox().get(QStringLiteral("pharmacistName")).toString(), "");
}

TEST_F(PatientLockTest, IdleTimeReadsTheClockFromTheLastTouch) {
    openWith();
    PatientSession::touch();
    Clock::advance(299 * 1000);
    // Idle time is in milliseconds and comes from the same Clock the test moves, so 299 seconds
    // give exactly 299000.
    EXPECT_EQ(PatientSession::idleForMs(), 299 * 1000);
    PatientSession::touch();
    EXPECT_EQ(PatientSession::idleForMs(), 0);
    PatientSession::lock();
    EXPECT_FALSE(PatientSession::key());
}

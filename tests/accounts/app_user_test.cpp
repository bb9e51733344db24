/*
 * Checks how an account record turns into a variant map and back, and how local time stamps are
 * written and parsed. Reading is strict for the four texts id, username, passwordHash and
 * passwordSalt, where a wrong type throws, while a wrong role, profile or disabled flag falls back
 * to a harmless value. The cases reuse one map and spoil it step by step, so their order matters.
 */
#include "accounts/app_user.h"

#include <gtest/gtest.h>

#include "core/safe_decode.h"

using namespace davo;

TEST(AppUser, MapRoundTripAndTolerantReading) {
    AppUser u;
    u.id = "id1";
    u.username = "ayse";
    u.passwordHash = "h";
    u.passwordSalt = "s";
    u.recoveryFailed = 2;
    MemberProfile p;
    p.firstName = "Ayşe";
    // The trailing blank must be gone from displayName further down.
    p.lastName = "Yılmaz ";
    u.profile = p;
    QVariantMap m = u.toMap();
    EXPECT_EQ(m.size(), 17);  // every entry but the absent login lock
    EXPECT_FALSE(m.contains("loginLockUntil"));
    EXPECT_TRUE(m.value("rememberUntil").isNull());
    EXPECT_EQ(m.value("role"), "user");
    EXPECT_EQ(m.value("profile").toMap().size(), 15);

    // Integers come back from the store as doubles.
    m.insert("recoveryFailed", 2.0);
    m.insert("loginLockUntil", "2026-03-10T09:01:00.000");  // as an older version stored it
    const AppUser back = AppUser::fromMap(m);
    EXPECT_EQ(back.recoveryFailed, 2);
    EXPECT_EQ(back.loginLockUntil, QDateTime(QDate(2026, 3, 10), QTime(9, 1)));
    EXPECT_EQ(back.displayName(), "Ayşe Yılmaz");

    // An unknown role reads as the plain user, so a damaged record never grants admin rights. With
    // the profile dropped, displayName falls back from the full name to the username.
    m.insert("role", "superuser");
    m.insert("profile", "not a map");
    m.insert("disabled", "yes");
    const AppUser odd = AppUser::fromMap(m);
    EXPECT_EQ(odd.role, UserRole::user);
    EXPECT_FALSE(odd.profile.has_value());
    EXPECT_FALSE(odd.disabled);
    EXPECT_EQ(odd.displayName(), "ayse");
    m.insert("role", "admin");
    EXPECT_EQ(AppUser::fromMap(m).role, UserRole::admin);

    for (const char* key : {"id", "username", "passwordHash", "passwordSalt"}) {
        QVariantMap broken = u.toMap();
        broken.insert(key, 5);
        EXPECT_THROW(AppUser::fromMap(broken), RecordFormatError) << key;
    }
}

TEST(AppUser, LocalStamps) {
    const QDateTime t(QDate(2026, 3, 10), QTime(9, 5, 7, 42));
    EXPECT_EQ(localStamp(t), "2026-03-10T09:05:07.042");
    EXPECT_EQ(parseLocalStamp(localStamp(t)), t);
    // Digits beyond the milliseconds are cut, so .042123 reads as 42 ms.
    EXPECT_EQ(parseLocalStamp(QString("2026-03-10T09:05:07.042123")), t);
    EXPECT_EQ(parseLocalStamp(QString("2026-03-10T09:05:07")), QDateTime(QDate(2026, 3, 10), QTime(9, 5, 7)));
    EXPECT_EQ(parseLocalStamp(QString("yarın")), std::nullopt);
    EXPECT_EQ(parseLocalStamp(std::nullopt), std::nullopt);
}

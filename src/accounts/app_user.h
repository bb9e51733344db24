#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace davo {

enum class UserRole { admin, user };

// Registration data of a member; every field but consentAt reads as "" when absent.
struct MemberProfile {
    QString firstName;
    QString lastName;
    QString birthDate;  // yyyy-MM-dd
    QString birthPlace;
    QString email;           // normalised, equal to the account's username
    QString graduationDate;  // yyyy-MM-dd
    QString faculty;
    QString pharmacyName;
    QString gln;
    QString province;
    QString district;
    QString hintQuestion;
    QString hint;
    QString registeredAt;  // local date-time stamp
    std::optional<QString> consentAt;

    QString fullName() const;
    static MemberProfile fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};

// One local account of the box "app_users". Moments are local date-time stamps (see localStamp),
// except the ends of locks, which are instants (see lockInstantValue).
struct AppUser {
    QString id;  // UUID v4, also the box key
    QString username;
    QString passwordHash;
    QString passwordSalt;
    UserRole role = UserRole::user;
    std::optional<QString> rememberUntil;
    std::optional<QString> recoveryHash;
    std::optional<QString> recoverySalt;
    qint64 recoveryFailed = 0;
    std::optional<QDateTime> recoveryLockUntil;
    std::optional<MemberProfile> profile;
    bool disabled = false;
    std::optional<QString> answerHash;
    std::optional<QString> answerSalt;
    qint64 answerFailed = 0;
    std::optional<QDateTime> answerLockUntil;
    qint64 loginFailed = 0;
    std::optional<QDateTime> loginLockUntil;

    // The member's full name when there is one, else the username.
    QString displayName() const;
    // The device's owner: an admin, or an account without a member profile (the first owner is
    // created with the role user, like every member, but never gets a profile).
    bool isOwnerAccount() const { return role == UserRole::admin || !profile.has_value(); }

    // Throws RecordFormatError when id, username, passwordHash or passwordSalt is not a text.
    static AppUser fromMap(const QVariantMap& map);
    // Every entry, null for absent values, except "loginLockUntil" without a login lock.
    QVariantMap toMap() const;
};

// Local date-time stamp without zone: yyyy-MM-ddTHH:mm:ss.zzz.
QString localStamp(const QDateTime& moment);
// Tolerant ISO 8601 reading; none for an absent or unreadable stamp.
std::optional<QDateTime> parseLocalStamp(const std::optional<QString>& stamp);

// The end of a lock is stored as milliseconds since the epoch (UTC), so that no change of time
// zone or daylight saving shortens it. A local stamp of an older version still reads as before.
qint64 lockInstantValue(const QDateTime& moment);
std::optional<QDateTime> readLockInstant(const QVariant& stored);

}  // namespace davo

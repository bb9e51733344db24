/*
 * Turns stored account records into typed structs and back. Reading is strict about the few texts
 * an account cannot do without and lenient elsewhere, where unusable values become empty, zero or
 * nullopt. Writing keeps the same keys, with an absent optional stored as null or left out, so it
 * reads back as absent. Lock moments are written as epoch milliseconds, but their reader also
 * accepts text through the local stamp parser.
 */
#include "accounts/app_user.h"

#include <QRegularExpression>

#include "core/safe_decode.h"
#include "core/stored_number.h"

namespace davo {

namespace {
// The null variant is not of type QString, so optionalText turns it back into nullopt; an empty
// string stays a present value.
QVariant orNull(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

QVariant lockOrNull(const std::optional<QDateTime>& v) {
    return v ? QVariant(lockInstantValue(*v)) : QVariant();
}

// Checks the stored type instead of converting: a missing key, a null or a number such as 42 gives
// nullopt, not "42".
std::optional<QString> optionalText(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

QString text(const QVariantMap& map, const char* key) {
    return optionalText(map, key).value_or(QString());
}

// Throws RecordFormatError for a missing or non-text value, but an empty string passes.
QString requiredText(const QVariantMap& map, const char* key) {
    const auto v = optionalText(map, key);
    if (!v) throw RecordFormatError(QStringLiteral("Hesap kaydında \"%1\" eksik.").arg(key));
    return *v;
}

qint64 counter(const QVariantMap& map, const char* key) {
    return storedInteger(map.value(key)).value_or(0);
}
}  // namespace

// The trim covers a missing half: "Ada" with an empty last name gives "Ada", and two empty names
// give an empty string, which displayName relies on.
QString MemberProfile::fullName() const {
    return (firstName + " " + lastName).trimmed();
}

// Does not fail on absent fields; they become empty strings. Only consentAt keeps absent apart
// from empty.
MemberProfile MemberProfile::fromMap(const QVariantMap& m) {
    MemberProfile p;
    p.firstName = text(m, "firstName");
    p.lastName = text(m, "lastName");
    p.birthDate = text(m, "birthDate");
    p.birthPlace = text(m, "birthPlace");
    p.email = text(m, "email");
    p.graduationDate = text(m, "graduationDate");
    p.faculty = text(m, "faculty");
    p.pharmacyName = text(m, "pharmacyName");
    p.gln = text(m, "gln");
    p.province = text(m, "province");
    p.district = text(m, "district");
    p.hintQuestion = text(m, "hintQuestion");
    p.hint = text(m, "hint");
    p.registeredAt = text(m, "registeredAt");
    p.consentAt = optionalText(m, "consentAt");
    return p;
}

QVariantMap MemberProfile::toMap() const {
    return {{"firstName", firstName},
            {"lastName", lastName},
            {"birthDate", birthDate},
            {"birthPlace", birthPlace},
            {"email", email},
            {"graduationDate", graduationDate},
            {"faculty", faculty},
            {"pharmacyName", pharmacyName},
            {"gln", gln},
            {"province", province},
            {"district", district},
            {"hintQuestion", hintQuestion},
            {"hint", hint},
            {"registeredAt", registeredAt},
            {"consentAt", orNull(consentAt)}};
}

QString AppUser::displayName() const {
    if (profile && !profile->fullName().isEmpty()) return profile->fullName();
    return username;
}

// Throws through requiredText when id, username, hash or salt is missing, so a caller must expect
// RecordFormatError.
AppUser AppUser::fromMap(const QVariantMap& m) {
    AppUser u;
    u.id = requiredText(m, "id");
    u.username = requiredText(m, "username");
    u.passwordHash = requiredText(m, "passwordHash");
    u.passwordSalt = requiredText(m, "passwordSalt");
    // Any value other than "admin", or none, falls back to the ordinary user role.
    u.role = m.value("role") == QVariant(QStringLiteral("admin")) ? UserRole::admin : UserRole::user;
    u.rememberUntil = optionalText(m, "rememberUntil");
    u.recoveryHash = optionalText(m, "recoveryHash");
    u.recoverySalt = optionalText(m, "recoverySalt");
    u.recoveryFailed = counter(m, "recoveryFailed");
    u.recoveryLockUntil = readLockInstant(m.value("recoveryLockUntil"));
    const QVariant profile = m.value("profile");
    // A profile that is not a map leaves the field unset, and the account still loads.
    if (isRecordMap(profile)) u.profile = MemberProfile::fromMap(recordMap(profile));
    // The type check comes first because toBool would also accept the text "true" or the number 1;
    // here only a stored bool counts.
    u.disabled = m.value("disabled").typeId() == QMetaType::Bool && m.value("disabled").toBool();
    u.answerHash = optionalText(m, "answerHash");
    u.answerSalt = optionalText(m, "answerSalt");
    u.answerFailed = counter(m, "answerFailed");
    u.answerLockUntil = readLockInstant(m.value("answerLockUntil"));
    u.loginFailed = counter(m, "loginFailed");
    u.loginLockUntil = readLockInstant(m.value("loginLockUntil"));
    return u;
}

QVariantMap AppUser::toMap() const {
    QVariantMap m{{"id", id},
                  {"username", username},
                  {"passwordHash", passwordHash},
                  {"passwordSalt", passwordSalt},
                  {"role", role == UserRole::admin ? "admin" : "user"},
                  {"rememberUntil", orNull(rememberUntil)},
                  {"recoveryHash", orNull(recoveryHash)},
                  {"recoverySalt", orNull(recoverySalt)},
                  {"recoveryFailed", recoveryFailed},
                  {"recoveryLockUntil", lockOrNull(recoveryLockUntil)},
                  {"profile", profile ? QVariant(profile->toMap()) : QVariant()},
                  {"disabled", disabled},
                  {"answerHash", orNull(answerHash)},
                  {"answerSalt", orNull(answerSalt)},
                  {"answerFailed", answerFailed},
                  {"loginFailed", loginFailed},
                  {"answerLockUntil", lockOrNull(answerLockUntil)}};
    // Unlike the other locks, this key is left out when unset; readLockInstant returns nullopt for
    // a missing key and for null alike.
    if (loginLockUntil) m.insert("loginLockUntil", lockInstantValue(*loginLockUntil));
    return m;
}

// The text carries no UTC offset, so it means the same instant only when read back in the same
// time zone.
QString localStamp(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseLocalStamp(const std::optional<QString>& stamp) {
    if (!stamp) return std::nullopt;
    QString s = stamp->trimmed();
    // Qt reads at most milliseconds: drop further fraction digits (microseconds).
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // ".123456" becomes ".123"; exactly three digits do not match and stay as they are.
    s.replace(fraction, QStringLiteral("\\1"));
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    // Text without an offset is already taken as local time; one ending in "Z" is converted here.
    return dt.toLocalTime();
}

// Milliseconds since the epoch do not depend on the time zone, so a lock keeps its end when the
// zone changes.
qint64 lockInstantValue(const QDateTime& moment) {
    return moment.toMSecsSinceEpoch();
}

std::optional<QDateTime> readLockInstant(const QVariant& stored) {
    switch (stored.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            // One path serves all numeric types: a double holds whole milliseconds exactly up to
            // 2^53, and the cast drops a fraction, so 1500.7 gives 1500.
            return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(stored.toDouble()), Qt::UTC);
        case QMetaType::QString:
            return parseLocalStamp(stored.toString());
        default:
            return std::nullopt;
    }
}

}  // namespace davo

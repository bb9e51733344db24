/*
 * Stores the accounts as sealed maps in one box and answers logins, remembered users and the state
 * of the first setup. Reading goes through record, which normalises numbers and checks the seal
 * before AppUser decodes the map; writing goes through putUser, which normalises and seals. Two
 * process-wide values, the setup marker and the stand-by flag, decide together with the box being
 * empty whether first setup is due, the store counts as lost or new accounts are refused. Stand-by
 * has to be set and the box opened before loadSetupMarker runs, since it consults both.
 */
#include "accounts/user_repository.h"

#include <QDebug>
#include <QUuid>
#include <cmath>

#include "accounts/member_validation.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const char kBox[] = "app_users";
const char kMarkerEntry[] = "davo_setup_done_v1";
constexpr qint64 kRememberSeconds = 30LL * 24 * 3600;

// No value means the marker has not been loaded or could not be read; setupTampered and
// needsFirstRunSetup both treat that like not done.
std::optional<bool>& setupDone() {
    static std::optional<bool> done;
    return done;
}
bool& standBy() {
    static bool s = false;
    return s;
}

// The store gives integers back as doubles; sealing and checking see them as integers either way.
QVariant normaliseNumbers(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Whole doubles up to 2^53 in size convert without loss: 3.0 becomes 3, while 3.5,
        // infinities and larger values stay doubles.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
            return QVariant(static_cast<qlonglong>(d));
        return v;
    }
    if (isRecordMap(v)) {
        QVariantMap m = recordMap(v);
        for (auto it = m.begin(); it != m.end(); ++it) it.value() = normaliseNumbers(it.value());
        return m;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        for (QVariant& e : l) e = normaliseNumbers(e);
        return l;
    }
    return v;
}

QVariantMap normalised(const QVariantMap& m) {
    return normaliseNumbers(m).toMap();
}

// Minutes of the login lock after the n-th consecutive failure: none before the 5th, then 1, 2,
// 4 … 32 and from the 11th on 60.
int loginLockMinutes(qint64 failures) {
    // The 5th failure shifts 1 by 0 and gives 1 minute, the 10th gives 32; the 11th would give 64
    // and is clamped to 60. The test against 30 keeps a large count from shifting too far. verify
    // passes no count below 5, so the shift is not negative.
    const qint64 e = failures - 5;
    const qint64 m = e < 30 ? (qint64{1} << e) : 60;
    return static_cast<int>(std::clamp<qint64>(m, 1, 60));
}

bool lockRunning(const std::optional<QDateTime>& until, const QDateTime& now) {
    return until && *until > now;
}
}  // namespace

int lockMinutesLeft(const QDateTime& end, const QDateTime& now) {
    // Rounds up to whole minutes: 61 seconds read as 2, 60 as 1. An end in the past becomes 0
    // seconds first and then reads as 1.
    const qint64 seconds = std::max<qint64>(now.msecsTo(end), 0) / 1000;
    // A lock that still runs never reads as "0 dakika".
    return static_cast<int>(std::max<qint64>((seconds + 59) / 60, 1));
}

const QString UserRepository::kStandByRefusal = QStringLiteral(
    "Hesap kutusu bu açılışta okunamadı; hesap oluşturulamaz. Programı yeniden başlatın ya da yedekten geri "
    "yükleyin.");

bool SecureSetupMarkerStore::read() {
    return SecureStorage::instance().read(kMarkerEntry) == QStringLiteral("1");
}

void SecureSetupMarkerStore::write() {
    SecureStorage::instance().write(kMarkerEntry, QStringLiteral("1"));
}

DataBox& UserRepository::box() {
    return BoxStore::box(kBox);
}

std::optional<QVariantMap> UserRepository::record(const QString& id) const {
    const QVariant value = box().get(id);
    if (!isRecordMap(value)) return std::nullopt;
    // Normalising has to precede the check: putUser seals the normalised map, so a count returned
    // as 3.0 would otherwise be checked against a seal made over 3.
    const QVariantMap map = normalised(recordMap(value));
    switch (RecordMac::check(id, map)) {
        case MacState::valid:
            return map;
        case MacState::missing:
            // Written in a run without the seal key: seal it now.
            try {
                box().put(id, RecordMac::seal(id, map));
            } catch (const std::exception& e) {
                qWarning() << "Hesap kaydı mühürlenemedi:" << e.what();
            }
            return map;
        case MacState::invalid:
            break;
    }
    return std::nullopt;
}

std::optional<AppUser> UserRepository::readUser(const QString& id) const {
    const auto map = record(id);
    if (!map) return std::nullopt;
    try {
        return AppUser::fromMap(*map);
    } catch (const RecordFormatError&) {
        return std::nullopt;
    }
}

void UserRepository::putUser(const AppUser& user) const {
    box().put(user.id, RecordMac::seal(user.id, normalised(user.toMap())));
}

void UserRepository::putUserUnawaited(const AppUser& user) const {
    try {
        putUser(user);
    } catch (const std::exception& e) {
        qWarning() << "Hesap kaydı yazılamadı:" << e.what();
    }
}

QList<AppUser> UserRepository::users() const {
    QList<AppUser> out;
    int skipped = 0;
    for (const QVariant& key : box().keys()) {
        if (key.typeId() != QMetaType::QString) continue;
        const auto map = record(key.toString());
        // No map here means either a value that is no map or a failed seal; looking at the raw
        // value again tells the two apart.
        if (!map) {
            // A tampered record counts as absent; only undecodable ones are reported.
            if (!isRecordMap(box().get(key))) ++skipped;
            continue;
        }
        try {
            out.append(AppUser::fromMap(*map));
        } catch (const RecordFormatError&) {
            ++skipped;
        }
    }
    CorruptRecords::report(kBox, skipped);
    return out;
}

QList<AppUser> UserRepository::allUsers() const {
    QList<AppUser> list = users();
    std::stable_sort(list.begin(), list.end(), [](const AppUser& a, const AppUser& b) {
        return a.username.toLower() < b.username.toLower();
    });
    return list;
}

std::optional<AppUser> UserRepository::findByUsername(const QString& name) const {
    const QString wanted = name.trimmed().toLower();
    for (const AppUser& user : users())
        if (user.username.toLower() == wanted) return user;
    return std::nullopt;
}

std::optional<QDateTime> UserRepository::loginLockedUntil(const QString& name) const {
    const auto user = findByUsername(name);
    if (!user) return std::nullopt;
    const auto& end = user->loginLockUntil;
    if (end && *end > Clock::now()) return end;
    return std::nullopt;
}

LoginResult UserRepository::checkLogin(const QString& name, const QString& password) const {
    // The lock is tested first because verify gives the same empty result for a locked account as
    // for a wrong password. The failure that starts a lock still reads as invalid; the next
    // attempt reads as locked.
    if (loginLockedUntil(name)) return {LoginStatus::locked, findByUsername(name)};
    const auto user = verify(name, password);
    if (!user) return {LoginStatus::invalid, std::nullopt};
    if (user->disabled) return {LoginStatus::disabled, std::nullopt};
    return {LoginStatus::ok, user};
}

std::optional<AppUser> UserRepository::verify(const QString& name, const QString& password) const {
    auto user = findByUsername(name);
    if (!user) return std::nullopt;
    const QDateTime now = Clock::now();
    // Attempts during a lock end before the password is looked at, so they neither raise the count
    // nor lengthen the lock, and the right password does not open it either.
    if (lockRunning(user->loginLockUntil, now)) return std::nullopt;

    if (verifyPassword(password, user->passwordSalt, user->passwordHash)) {
        if (user->loginFailed != 0 || user->loginLockUntil) {
            user->loginFailed = 0;
            user->loginLockUntil.reset();
            putUserUnawaited(*user);
        }
        // A stored hash cannot be converted without the plain password, which is at hand here
        // after a successful check; the salt stays the same.
        if (passwordNeedsRehash(user->passwordHash)) {
            user->passwordHash = hashPassword(password, user->passwordSalt);
            putUserUnawaited(*user);
        }
        return user;
    }

    // The end of a lock does not reset the count; a correct password does. So the 5th failure
    // locks for 1 minute, and one more wrong password after that locks for 2.
    user->loginFailed += 1;
    if (user->loginFailed >= 5)
        user->loginLockUntil = now.addSecs(60LL * loginLockMinutes(user->loginFailed));
    putUserUnawaited(*user);
    return std::nullopt;
}

void UserRepository::setRemember(const QString& id, bool on) const {
    const std::optional<QString> stamp =
        on ? std::optional<QString>(localStamp(Clock::now().addSecs(kRememberSeconds))) : std::nullopt;
    for (AppUser user : allUsers()) {
        // Switching on gives this user the new stamp and clears the others, so one account at most
        // is remembered; switching off clears this user alone. Records whose stamp stays the same
        // are not rewritten.
        const std::optional<QString> next = user.id == id ? stamp : (on ? std::nullopt : user.rememberUntil);
        if (next == user.rememberUntil) continue;
        user.rememberUntil = next;
        putUser(user);
    }
}

std::optional<AppUser> UserRepository::rememberedUser() const {
    const QDateTime now = Clock::now();
    std::optional<AppUser> candidate;
    for (AppUser user : allUsers()) {
        if (!user.rememberUntil) continue;
        const auto until = parseLocalStamp(user.rememberUntil);
        // An expired or unreadable stamp is removed from the record, while a disabled account
        // keeps a running stamp but is not offered. The loop goes on after a match, so this
        // clean-up reaches every listed account.
        if (!until || *until <= now) {
            user.rememberUntil.reset();
            putUser(user);
        } else if (!user.disabled) {
            candidate = user;
        }
    }
    return candidate;
}

void UserRepository::resetPassword(const QString& id, const QString& newPassword) const {
    auto user = readUser(id);
    if (!user) return;
    user->passwordSalt = generateSalt();
    user->passwordHash = hashPassword(newPassword, user->passwordSalt);
    user->rememberUntil.reset();
    putUser(*user);
}

std::optional<QString> UserRepository::createFirstOwner(const QString& username,
                                                        const QString& password) const {
    if (standBy()) return kStandByRefusal;
    if (box().length() > 0) return QStringLiteral("Bu cihazda zaten bir hesap var.");
    if (setupTampered()) return QStringLiteral("Hesap kutusu silinmiş görünüyor; yedekten geri yükleyin.");
    const QString name = username.trimmed();
    if (name.size() < 3) return QStringLiteral("Kullanıcı adı en az 3 karakter olmalı.");
    if (auto refusal = validateNewPassword(password, name)) return refusal;

    AppUser user;
    user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    user.username = name;
    user.passwordSalt = generateSalt();
    user.passwordHash = hashPassword(password, user.passwordSalt);
    user.role = UserRole::user;
    putUser(user);

    // The account is already stored, so a failing marker does not undo it; loadSetupMarker writes
    // the marker on a later run when it finds the box filled.
    try {
        SecureSetupMarkerStore::write();
        setupDone() = true;
    } catch (const std::exception& e) {
        qWarning() << "Kurulum işareti yazılamadı:" << e.what();
    }
    return std::nullopt;
}

void UserRepository::loadSetupMarker() {
    try {
        bool set = SecureSetupMarkerStore::read();
        // Accounts without a marker show that setup was done, so the marker is added now. A
        // stand-by box proves nothing about earlier accounts and is left out.
        if (!set && !standBy() && BoxStore::isBoxOpen(kBox) && box().length() > 0) {
            SecureSetupMarkerStore::write();
            set = true;
        }
        setupDone() = set;
    } catch (const std::exception& e) {
        qWarning() << "Kurulum işareti okunamadı:" << e.what();
        setupDone().reset();
    }
}

bool UserRepository::isEmpty() {
    return !BoxStore::isBoxOpen(kBox) || box().length() == 0;
}

bool UserRepository::setupTampered() {
    // A stand-by account store (its box failed to open, a wrong key among the causes) is not an
    // emptied one: the program goes on to the terms and the shell, refuses every new account
    // while it stands by and offers the restore on the home screen.
    if (standBy()) return false;
    if (setupDone() != true) return false;
    return isEmpty();
}

bool UserRepository::needsFirstRunSetup() {
    if (standBy()) return false;
    return isEmpty() && setupDone() != true;
}

void UserRepository::beginAfresh() {
    if (standBy()) {
        // Renewed before the flag falls: if this throws, stand-by stays on and the marker stays in
        // place.
        PersonalBoxes::renewFailedBox(QString::fromLatin1(kBox));
        standBy() = false;
    }
    try {
        SecureStorage::instance().remove(kMarkerEntry);
    } catch (const std::exception& e) {
        qWarning() << "Kurulum işareti silinemedi:" << e.what();
    }
    // Set even if the removal failed, so this run no longer treats setup as done; a marker left
    // behind would be read again by the next loadSetupMarker.
    setupDone() = false;
}

void UserRepository::setAccountsStandBy(bool s) {
    standBy() = s;
}

bool UserRepository::accountsStandBy() {
    return standBy();
}

void UserRepository::resetForTests() {
    setupDone().reset();
    standBy() = false;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { UserRepository::resetForTests(); });
}  // namespace

}  // namespace davo

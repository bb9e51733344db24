// Recovery by code or security answer, and member registration: the operations of the accounts
// store that let a user back in or create a member account.
#include <QUuid>
#include <stdexcept>

#include "accounts/member_validation.h"
#include "accounts/password_hash.h"
#include "accounts/pharmacy_faculties.h"
#include "accounts/recovery_code.h"
#include "accounts/user_repository.h"
#include "core/box_store.h"
#include "utils/clock.h"
#include "utils/import_title.h"
#include "utils/text_patterns.h"

namespace davo {

namespace {
// Both ways of recovery share this limit, but each brings its own counter and lock, so misses on
// one never count towards the other.
constexpr int kMaxWrongTries = 5;
constexpr qint64 kRecoveryLockSeconds = 900;

// Minutes to wait while the lock runs: the whole minutes left plus one (14:59 left gives 15).
std::optional<int> minutesLocked(const std::optional<QDateTime>& end, const QDateTime& now) {
    // A lock that ends exactly now is already over.
    if (!end || *end <= now) return std::nullopt;
    // The division drops the started minute and the added one restores it: 899000 ms / 60000 = 14,
    // plus 1 = 15. With 30 seconds left it gives 0 + 1 = 1, so a running lock never reports zero
    // minutes.
    return static_cast<int>(now.msecsTo(*end) / 60000 + 1);
}

// The fixed pattern keeps the stored text independent of the user's locale: 5 March 1990 becomes
// 1990-03-05.
QString isoDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// One wrong code or answer: the fifth in a row locks that way for 15 minutes.
RecoveryOutcome countWrongTry(qint64& failed, std::optional<QDateTime>& lockUntil, const QDateTime& now) {
    // The counter and the lock are references into the caller's copy of the account, so a miss
    // lasts only once the caller has written that copy with putUser.
    failed += 1;
    if (failed >= kMaxWrongTries) {
        // The count starts over when the lock is set, so after it has run out another five misses
        // are needed for the next one.
        failed = 0;
        lockUntil = now.addSecs(kRecoveryLockSeconds);
        return {RecoveryStatus::locked, std::nullopt, static_cast<int>(kRecoveryLockSeconds / 60)};
    }
    return {RecoveryStatus::invalid, std::nullopt, 0};
}

// The typed code or answer checked: a match sets the new password unless it is too weak (then
// nothing changes), a miss is counted. The account is to be written unless the password was weak.
RecoveryOutcome applyTry(AppUser& user, bool matches, const QString& newPassword, qint64& failed,
                         std::optional<QDateTime>& lockUntil, const QDateTime& now) {
    // A miss returns before the new password is looked at, so weakPassword is reported only for a
    // matching code or answer.
    if (!matches) return countWrongTry(failed, lockUntil, now);
    // This check must stay above the first assignment, because a weak password has to leave every
    // field as it was.
    if (validateNewPassword(newPassword, user.username))
        return {RecoveryStatus::weakPassword, std::nullopt, 0};
    // The salt is renewed first, since the hash in the next step is made with it.
    user.passwordSalt = generateSalt();
    user.passwordHash = hashPassword(newPassword, user.passwordSalt);
    // A remembered login does not outlive the old password.
    user.rememberUntil.reset();
    failed = 0;
    lockUntil.reset();
    return {RecoveryStatus::ok, std::nullopt, 0};
}
}  // namespace

// Only a salted hash of the code is stored, so the returned text is the one chance to show it to
// the user. Each call overwrites the hash and salt, which ends any earlier code.
QString UserRepository::createRecoveryCode(const QString& id) const {
    auto user = readUser(id);
    if (!user) throw std::logic_error("Kullanıcı bulunamadı.");
    const QString code = generateRecoveryCode();
    user->recoverySalt = generateSalt();
    // resetPasswordWithRecoveryCode normalizes the typed code with the same function; if the two
    // differed, a correct code would no longer match.
    user->recoveryHash = hashPassword(normalizeRecoveryCode(code), *user->recoverySalt);
    // Misses and a lock earned with the earlier code do not carry over to the new one.
    user->recoveryFailed = 0;
    user->recoveryLockUntil.reset();
    putUser(*user);
    return code;
}

bool UserRepository::hasRecoveryCode(const QString& id) const {
    const auto user = readUser(id);
    // Both parts are needed, as a hash without its salt cannot be checked.
    return user && user->recoveryHash && user->recoverySalt;
}

// Finds the account, refuses while the lock runs or no code is set, then lets applyTry judge the
// code. An unknown username gives the default outcome, invalid, the same status as a wrong code.
RecoveryOutcome UserRepository::resetPasswordWithRecoveryCode(const QString& code, const QString& newPassword,
                                                              const QString& username) const {
    const QDateTime now = Clock::now();
    const auto found = findByUsername(username);
    if (!found) return {};
    auto user = readUser(found->id);
    if (!user) return {};
    // The lock is looked at before the code, so even a right code is refused while it runs, and
    // such a try is not counted.
    if (const auto minutes = minutesLocked(user->recoveryLockUntil, now))
        return {RecoveryStatus::locked, std::nullopt, *minutes};
    if (!user->recoveryHash || !user->recoverySalt) return {RecoveryStatus::noCode, std::nullopt, 0};

    RecoveryOutcome outcome =
        applyTry(*user, verifyPassword(normalizeRecoveryCode(code), *user->recoverySalt, *user->recoveryHash),
                 newPassword, user->recoveryFailed, user->recoveryLockUntil, now);
    // Nothing is written here, so the same code can be used again with a stronger password.
    if (outcome.status == RecoveryStatus::weakPassword) return outcome;
    // This write must come before createRecoveryCode, which reads the record again and writes it
    // back. In the other order this copy would overwrite the fresh code's hash with the used one.
    putUser(*user);
    // The used code is replaced at once by a fresh one.
    if (outcome.status == RecoveryStatus::ok) outcome.newCode = createRecoveryCode(user->id);
    return outcome;
}

RecoveryOutcome UserRepository::resetPasswordWithAnswer(const QString& answer, const QString& email,
                                                        const QString& newPassword) const {
    const QDateTime now = Clock::now();
    // registerMember stores the normalized e-mail as the username, so a member is found by it
    // here.
    const auto found = findByUsername(normalizeEmail(email));
    if (!found) return {};
    auto user = readUser(found->id);
    if (!user) return {};
    // Here noCode means that the account has no complete security answer.
    if (!user->answerHash || !user->answerSalt) return {RecoveryStatus::noCode, std::nullopt, 0};
    if (const auto minutes = minutesLocked(user->answerLockUntil, now))
        return {RecoveryStatus::locked, std::nullopt, *minutes};

    const RecoveryOutcome outcome =
        applyTry(*user, verifyPassword(normalizeImportTitle(answer), *user->answerSalt, *user->answerHash),
                 newPassword, user->answerFailed, user->answerLockUntil, now);
    // Misses, new locks and successful resets are all written. After a success the security answer
    // stays as it is, unlike a recovery code.
    if (outcome.status != RecoveryStatus::weakPassword) putUser(*user);
    return outcome;
}

std::optional<PasswordHint> UserRepository::hintFor(const QString& email) const {
    const auto user = findByUsername(normalizeEmail(email));
    // The question is given out only when an answer is stored to check against.
    if (!user || !user->profile || !user->answerHash || !user->answerSalt) return std::nullopt;
    return PasswordHint{user->profile->hint, user->profile->hintQuestion};
}

// Gathers the messages of all fields instead of stopping at the first, so the form can show them
// together. An empty result means the form is accepted.
FieldErrors UserRepository::validateRegistration(const MemberRegistration& f,
                                                 const DistrictCheck& districtCheck) const {
    FieldErrors errors;
    auto check = [&errors](const char* field, const std::optional<QString>& message) {
        if (message) errors.insert(field, *message);
    };
    check("firstName", validatePersonName(f.firstName, "Ad"));
    check("lastName", validatePersonName(f.lastName, "Soyad"));
    check("birthDate", validateBirthDate(f.birthDate));
    check("birthPlace", validateRequired(f.birthPlace, "Doğum yeri", 2));
    check("email", validateEmail(f.email));
    check("graduationDate", validateGraduationDate(f.graduationDate, f.birthDate));
    if (f.faculty.trimmed().isEmpty())
        errors.insert("faculty", "Mezun olunan fakülte zorunlu.");
    else if (!canonicalPharmacyFaculty(f.faculty))
        errors.insert("faculty", "Mezun olunan fakülteyi listeden seçin.");
    check("pharmacyName", validateRequired(f.pharmacyName, "Eczane adı", 2));
    check("gln", validateGln(f.gln));
    check("province", validateRequired(f.province, "İl", 1));
    check("district", validateRequired(f.district, "İlçe", 1));
    // The pair is compared only when both fields passed and a check was supplied. With the default
    // empty function, a district is not compared with its province.
    if (!errors.contains("province") && !errors.contains("district") && districtCheck &&
        !districtCheck(f.province, f.district))
        errors.insert("district", "Seçilen ilçe bu ile ait değil.");
    // The e-mail takes the username's part in this check, because it becomes the username.
    check("password", validateNewPassword(f.password, f.email));
    check("hintQuestion", validateRequired(f.hintQuestion, "Şifre hatırlatma sorusu", 5));
    check("hintAnswer", validateHintAnswer(f.hintAnswer));
    check("hint", validateHint(f.hint, f.password));
    if (!f.consent) errors.insert("consent", "Devam etmek için aydınlatma metnini onaylamalısınız.");
    // The lookup uses the normalized form that is stored. It is skipped when the address already
    // has an error, so that message stands.
    if (!errors.contains("email") && findByUsername(normalizeEmail(f.email)))
        errors.insert("email", "Bu e-posta adresiyle zaten bir hesap var.");
    return errors;
}

AppUser UserRepository::registerMember(const MemberRegistration& f,
                                       const DistrictCheck& districtCheck) const {
    // This comes before the validation because a stand-by box is empty, and the search for an
    // existing account would find nothing in it.
    if (accountsStandBy()) throw std::runtime_error(kStandByRefusal.toStdString());
    FieldErrors errors = validateRegistration(f, districtCheck);
    if (!errors.isEmpty()) throw MemberRegistrationException(std::move(errors));

    // One stamp serves both registration and consent, so the two are equal.
    const QString now = localStamp(Clock::now());
    const QString email = normalizeEmail(f.email);
    MemberProfile p;
    p.firstName = f.firstName.trimmed();
    p.lastName = f.lastName.trimmed();
    // Dereferencing an unset date is undefined, so the validation has to stay ahead of this and
    // refuse a form without its dates.
    p.birthDate = isoDate(*f.birthDate);
    p.birthPlace = f.birthPlace.trimmed();
    p.email = email;
    p.graduationDate = isoDate(*f.graduationDate);
    // The list's own spelling is stored, not the typed one. The fallback is not reached after
    // validation, which refuses a faculty without a canonical form.
    p.faculty = canonicalPharmacyFaculty(f.faculty).value_or(f.faculty.trimmed());
    p.pharmacyName = f.pharmacyName.trimmed();
    p.gln = withoutWhiteSpace(f.gln);
    p.province = f.province;
    p.district = f.district;
    p.hintQuestion = f.hintQuestion.trimmed();
    p.hint = f.hint.trimmed();
    p.registeredAt = now;
    p.consentAt = now;

    AppUser user;
    user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    user.username = email;
    user.passwordSalt = generateSalt();
    user.passwordHash = hashPassword(f.password, user.passwordSalt);
    user.role = UserRole::user;
    user.profile = p;
    // The answer has a salt of its own and is normalized just as resetPasswordWithAnswer does it.
    user.answerSalt = generateSalt();
    user.answerHash = hashPassword(normalizeImportTitle(f.hintAnswer), *user.answerSalt);
    putUser(user);
    return user;
}

}  // namespace davo

/*
 * Checks the values typed for accounts and member registration. Each rule runs its checks in a
 * fixed order and returns the message of the first one that fails, so later checks can rely on
 * earlier ones. Nothing is changed or stored here, but results can depend on the settings and on
 * today's date: a password or birth date may pass at one time and fail at another.
 */
#include "accounts/member_validation.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "utils/clock.h"
#include "utils/text_patterns.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {
// A deny-list value, not a credential: publicly known, so never acceptable as a new password.
const QString kBuiltInDefaultPassword = QStringLiteral("kovut742");

constexpr int kMinPasswordLength = 8;
constexpr int kMinLockPinLength = 8;
constexpr int kMinAge = 18;
constexpr int kMaxAge = 100;
constexpr int kBirthToGraduationYears = 18;
constexpr int kGlnLength = 13;
constexpr int kMinAnswerLength = 2;

const QString kLetterAndDigit = QStringLiteral("Şifre en az bir harf ve bir rakam içermeli.");

// QChar::isDigit() would also accept digits of other scripts, while isValidGln() gets a digit's
// value by subtracting '0'.
bool isAsciiDigit(QChar c) {
    return c >= QChar('0') && c <= QChar('9');
}

// Age in full years on `today`.
int ageOn(const QDate& birth, const QDate& today) {
    int age = today.year() - birth.year();
    // Someone born on 15 June 2000 is 18 - 1 = 17 on 14 June 2018 and 18 the day after.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --age;
    return age;
}

// The day `years` after `date`; 29 February in a common year rolls over to 1 March.
QDate yearsAfter(const QDate& date, int years) {
    const QDate same(date.year() + years, date.month(), date.day());
    // For a valid date only 29 February can fail here: 18 years after 29 February 2004 is 1
    // February 2022 plus one month, so 1 March.
    return same.isValid() ? same : QDate(date.year() + years, date.month(), 1).addMonths(1);
}
}  // namespace

QString defaultAccountPassword() {
    const QString stored = settingText(settings_keys::kDefaultPassword);
    return stored.isEmpty() ? kBuiltInDefaultPassword : stored;
}

ValidationMessage validateNewPassword(const QString& password, const std::optional<QString>& email) {
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    // The password is measured as typed, in UTF-16 units, with outer spaces included.
    if (password.size() < kMinPasswordLength) return QStringLiteral("Şifre en az 8 karakter olmalı.");
    // Tested before the letter and digit rules, so the default password gets its own message even
    // if it would break those too.
    if (password == defaultAccountPassword()) {
        return QStringLiteral("Bu şifre herkesçe bilinen varsayılan şifredir; başka bir şifre seçin.");
    }
    if (!letter.match(password).hasMatch()) return kLetterAndDigit;
    // Only ASCII digits count: another script's digits are no digit here.
    if (std::none_of(password.cbegin(), password.cend(), isAsciiDigit)) return kLetterAndDigit;
    // Compared without regard to case, so the address in capitals is refused as well. The check is
    // skipped when no address is given.
    if (email && !email->isEmpty() && turkishLower(password) == turkishLower(email->trimmed())) {
        return QStringLiteral("Şifre e-posta adresiyle aynı olamaz.");
    }
    return std::nullopt;
}

ValidationMessage validateLockPin(const std::optional<QString>& value) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-zÇĞİÖŞÜçğıöşü]"));
    // Outer spaces do not count towards the length, and a missing value is treated as empty, so it
    // gets the length message. Unlike a password, the PIN needs no digit.
    const QString pin = value.value_or(QString()).trimmed();
    if (pin.size() < kMinLockPinLength) return QStringLiteral("En az 8 karakter girin");
    if (!letter.match(pin).hasMatch()) return QStringLiteral("En az bir harf içermeli");
    return std::nullopt;
}

// The pattern wants a letter first and then 1 to 59 letters, spaces, apostrophes, dots or hyphens,
// so 2 to 60 characters in all. It ends in \z because $ would also match before a final line
// break.
ValidationMessage validatePersonName(const QString& value, const QString& label) {
    // Counted in code points, as a letter outside the basic plane is one letter.
    static const QRegularExpression name(QStringLiteral("^\\p{L}[\\p{L}") + whiteSpaceChars() +
                                         QStringLiteral("'.-]{1,59}\\z"));
    const QString v = value.trimmed();
    if (v.isEmpty()) return label + QStringLiteral(" boş bırakılamaz.");
    if (!name.match(v).hasMatch())
        return label + QStringLiteral(" yalnızca harflerden oluşmalı (en az 2 karakter).");
    return std::nullopt;
}

ValidationMessage validateRequired(const QString& value, const QString& label, int min) {
    const qsizetype length = value.trimmed().size();
    // An empty value gets its own message whatever min is. With the default min of 1 the next
    // check cannot fail.
    if (length == 0) return label + QStringLiteral(" boş bırakılamaz.");
    if (length < min)
        return label + QStringLiteral(" en az ") + QString::number(min) + QStringLiteral(" karakter olmalı.");
    return std::nullopt;
}

ValidationMessage validateEmail(const QString& value) {
    static const QRegularExpression email(
        QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)*\\.[A-Za-z]{2,}\\z"));
    const QString v = value.trimmed();
    if (v.isEmpty()) return QStringLiteral("E-posta adresi boş bırakılamaz.");
    // The pattern allows dots anywhere before the @, so two in a row have to be refused
    // separately.
    if (email.match(v).hasMatch() && !v.contains(QStringLiteral(".."))) return std::nullopt;
    return QStringLiteral("Geçerli bir e-posta adresi girin.");
}

QString normalizeEmail(const QString& value) {
    // toLower() does not depend on the locale: "I" becomes "i", not the dotless "ı", so the same
    // address gives the same username on every device.
    return value.trimmed().toLower();
}

ValidationMessage validateBirthDate(const std::optional<QDate>& birthDate) {
    if (!birthDate || !birthDate->isValid()) return QStringLiteral("Doğum tarihi seçin.");
    const QDate today = Clock::today();
    // Checked before the age, as a future date would otherwise get the message for being under 18.
    if (*birthDate > today) return QStringLiteral("Doğum tarihi gelecekte olamaz.");
    const int age = ageOn(*birthDate, today);
    if (age < kMinAge) return QStringLiteral("Üye olmak için en az 18 yaşında olmalısınız.");
    // An age of exactly 100 still passes; 101 does not.
    if (age > kMaxAge) return QStringLiteral("Doğum tarihini kontrol edin.");
    return std::nullopt;
}

ValidationMessage validateGraduationDate(const std::optional<QDate>& graduationDate,
                                         const std::optional<QDate>& birthDate) {
    if (!graduationDate || !graduationDate->isValid()) return QStringLiteral("Mezuniyet tarihi seçin.");
    if (*graduationDate > Clock::today()) return QStringLiteral("Mezuniyet tarihi gelecekte olamaz.");
    // Without a valid birth date the distance is not checked; validateBirthDate() reports that
    // field. Graduating exactly on the day 18 years after birth passes.
    if (birthDate && birthDate->isValid() &&
        *graduationDate < yearsAfter(*birthDate, kBirthToGraduationYears)) {
        return QStringLiteral("Mezuniyet tarihi doğum tarihinden en az 18 yıl sonra olmalı.");
    }
    return std::nullopt;
}

ValidationMessage validateGln(const QString& value) {
    // White space is removed first, so a number typed in groups is accepted. Digits are checked
    // before the length, so a stray letter is named as the problem rather than a wrong count.
    const QString digits = withoutWhiteSpace(value);
    if (digits.isEmpty()) return QStringLiteral("GLN numarası boş bırakılamaz.");
    if (!std::all_of(digits.cbegin(), digits.cend(), isAsciiDigit)) {
        return QStringLiteral("GLN numarası yalnızca rakamlardan oluşmalı.");
    }
    if (digits.size() != kGlnLength) return QStringLiteral("GLN numarası 13 haneli olmalı.");
    if (!isValidGln(digits))
        return QStringLiteral("GLN numarasının kontrol basamağı geçersiz; lütfen kontrol edin.");
    return std::nullopt;
}

bool isValidGln(const QString& text) {
    // Repeats the checks of validateGln() because it can also be called alone, and the sum below
    // needs 13 ASCII digits.
    if (text.size() != kGlnLength || !std::all_of(text.cbegin(), text.cend(), isAsciiDigit)) return false;
    int sum = 0;
    // The weights alternate 1, 3, 1, 3 from the left. For 1234567890128 the sum is 26 + 3 * 22 =
    // 92, so the check digit is 10 - 2 = 8, which equals the last digit.
    for (int i = 0; i < kGlnLength - 1; ++i) sum += (text[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    const int check = (10 - sum % 10) % 10;
    return check == text[kGlnLength - 1].unicode() - '0';
}

ValidationMessage validateHintAnswer(const QString& answer) {
    // The length is taken after normalising, so characters dropped there do not help to reach the
    // minimum.
    if (normalizeImportTitle(answer).size() < kMinAnswerLength)
        return QStringLiteral("Cevap en az 2 karakter olmalı.");
    return std::nullopt;
}

ValidationMessage validateHint(const QString& hint, const QString& password) {
    const QString h = hint.trimmed();
    if (h.isEmpty()) return QStringLiteral("Şifre ipucu boş bırakılamaz.");
    // An empty password must be skipped, since every text contains the empty string and each hint
    // would be refused. The password is searched anywhere in the hint, ignoring case.
    if (!password.isEmpty() && turkishLower(h).contains(turkishLower(password))) {
        return QStringLiteral("İpucu şifrenizin kendisini içermemeli.");
    }
    return std::nullopt;
}

ValidationMessage passwordRepeatError(const QString& password, const QString& repeat,
                                      const QString& mismatch) {
    if (password == repeat) return std::nullopt;
    return mismatch;
}

}  // namespace davo

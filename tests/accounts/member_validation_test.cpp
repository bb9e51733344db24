/*
 * Checks the validators behind the registration and lock forms, plus the normalizers they share. A
 * validator returns no value when the input passes and otherwise the Turkish message to show, so
 * the tests are mostly tables of input and expected text. Several rows break more than one rule
 * and thereby fix which message wins. Cases that depend on today run under a fixed clock, and the
 * default password test opens a settings box that it closes again.
 */
#include "accounts/member_validation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "utils/clock.h"

using namespace davo;

namespace {
// Turns the absent message of a passing input into a visible text, so a failed comparison prints
// something readable. It must stay equal to kPass below.
QString msg(const ValidationMessage& m) {
    return m.value_or("(geçer)");
}
const QString kPass = "(geçer)";

struct Case {
    QString input;
    QString expected;
};
}  // namespace

TEST(MemberValidation, NewPassword) {
    const QString tooShort = "Şifre en az 8 karakter olmalı.";
    const QString letterDigit = "Şifre en az bir harf ve bir rakam içermeli.";
    // No e-mail is passed in this table, so only length, the default password and the letter and
    // digit rules are at work. Length comes before the letter and digit rule: the empty text is
    // reported as too short.
    const Case cases[] = {
        {"abcdefg1", kPass},
        {"abc1234", tooShort},
        {"", tooShort},
        {"kovut742", "Bu şifre herkesçe bilinen varsayılan şifredir; başka bir şifre seçin."},
        {"KOVUT742", kPass},
        {"abcdefgh", letterDigit},
        {"12345678", letterDigit},
        {"ЖЖЖЖЖЖЖ1", kPass},        // a letter of any script
        {"abcdefg١", letterDigit},  // an Arabic-Indic digit is no digit
        {" abcde1 ", kPass},        // blanks count towards the length
    };
    for (const auto& c : cases)
        EXPECT_EQ(msg(validateNewPassword(c.input)), c.expected) << c.input.toStdString();

    const QString sameAsEmail = "Şifre e-posta adresiyle aynı olamaz.";
    // The comparison ignores case and outer blanks on the e-mail side, so a password differing
    // only in capitals is refused.
    EXPECT_EQ(msg(validateNewPassword("Ali123@x.com", QString("ali123@x.com"))), sameAsEmail);
    EXPECT_EQ(msg(validateNewPassword("ali123@x.com", QString("  ali123@x.com "))), sameAsEmail);
    EXPECT_EQ(msg(validateNewPassword("IŞIK1234", QString("ışık1234"))), sameAsEmail);
    // An empty or absent e-mail switches this comparison off.
    EXPECT_EQ(msg(validateNewPassword("ali123@x.com", QString(""))), kPass);
    EXPECT_EQ(msg(validateNewPassword("ali123@x.com", std::nullopt)), kPass);
}

TEST(MemberValidation, DefaultPasswordComesFromSettingWhenPresent) {
    // No settings box is open yet, so the built-in default is returned.
    EXPECT_EQ(defaultAccountPassword(), "kovut742");
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    DataBox& box = BoxStore::openBox("be_settings");
    box.put(QString(settings_keys::kDefaultPassword), "yenivarsayilan9");
    EXPECT_EQ(defaultAccountPassword(), "yenivarsayilan9");
    // Only the default in force is refused; once the setting replaces it, the built-in one passes
    // like any other password.
    EXPECT_EQ(msg(validateNewPassword("kovut742")), kPass);
    EXPECT_EQ(msg(validateNewPassword("yenivarsayilan9")),
              "Bu şifre herkesçe bilinen varsayılan şifredir; başka bir şifre seçin.");
    // An empty setting counts as not set and brings the built-in default back.
    box.put(QString(settings_keys::kDefaultPassword), "");
    EXPECT_EQ(defaultAccountPassword(), "kovut742");
    // Left open, the box could carry its settings into the tests that follow.
    BoxStore::closeAll();
}

TEST(MemberValidation, LockPin) {
    // Unlike the account password, the letter must belong to the Latin or Turkish alphabet: ş is
    // accepted, ж is not. The second row has 11 characters but only 7 after trimming.
    const Case cases[] = {{"abcdefg1", kPass},
                          {"  abcdefg  ", "En az 8 karakter girin"},  // trimmed first
                          {"", "En az 8 karakter girin"},
                          {"12345678", "En az bir harf içermeli"},
                          {"1234ş678", kPass},
                          {"1234ж678", "En az bir harf içermeli"}};
    for (const auto& c : cases) EXPECT_EQ(msg(validateLockPin(c.input)), c.expected) << c.input.toStdString();
    EXPECT_EQ(msg(validateLockPin(std::nullopt)), "En az 8 karakter girin");
}

TEST(MemberValidation, PersonNameAndRequired) {
    const QString onlyLetters = "Ad yalnızca harflerden oluşmalı (en az 2 karakter).";
    // A name starts with a letter and has 2 to 60 characters; apostrophe, hyphen, full stop and a
    // no-break space are allowed inside it. Digits are refused anywhere.
    const Case names[] = {{"Ayşe", kPass},
                          {"  ", "Ad boş bırakılamaz."},
                          {"A", onlyLetters},
                          {"O'Neil", kPass},
                          {"Ahmet Can-Öz.", kPass},
                          {"Ayşe\u00a0Nur", kPass},
                          {"-Ali", onlyLetters},
                          {"Ali2", onlyLetters},
                          {QString(60, 'a'), kPass},
                          {QString(61, 'a'), onlyLetters},
                          {"İ𝐀", kPass}};  // a letter outside the basic plane is one letter
    for (const auto& c : names)
        EXPECT_EQ(msg(validatePersonName(c.input, "Ad")), c.expected) << c.input.toStdString();

    // The second argument is the field label that opens the message, the third the minimum length
    // after trimming. A blank text gets the empty message, not the length one, and without a
    // minimum a single character is enough.
    EXPECT_EQ(msg(validateRequired("a", "Doğum yeri", 2)), "Doğum yeri en az 2 karakter olmalı.");
    EXPECT_EQ(msg(validateRequired("   ", "Doğum yeri", 2)), "Doğum yeri boş bırakılamaz.");
    EXPECT_EQ(msg(validateRequired(" ab ", "Doğum yeri", 2)), kPass);
    EXPECT_EQ(msg(validateRequired("x", "İl")), kPass);
}

TEST(MemberValidation, Email) {
    const QString bad = "Geçerli bir e-posta adresi girin.";
    // Trimming comes first, so a trailing line break passes while one inside the address does not.
    // Consecutive dots are refused on both sides of the @, and the last part of the domain needs
    // more than one letter.
    const Case cases[] = {{"ali@eczane.com.tr", kPass},
                          {"  ali.veli+1@x-y.org  ", kPass},
                          {"", "E-posta adresi boş bırakılamaz."},
                          {"ali..veli@x.com", bad},
                          {"ali@x..com", bad},
                          {"ayşe@x.com", bad},
                          {"ali@x.c", bad},
                          {"ali@x", bad},
                          {"ali@x.com\n", kPass},
                          {"ali@x.com\nb", bad}};
    for (const auto& c : cases) EXPECT_EQ(msg(validateEmail(c.input)), c.expected) << c.input.toStdString();
    EXPECT_EQ(normalizeEmail("  Ali@X.COM "), "ali@x.com");
    EXPECT_EQ(normalizeEmail("IŞIK@x.com"), "işik@x.com");  // the general rule, not the Turkish one
}

TEST(MemberValidation, BirthAndGraduationDates) {
    // Ages are measured against this fixed day, 15 June 2026; with the real clock the boundary
    // rows would go stale.
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    struct DateCase {
        QDate date;
        QString expected;
    };
    // Someone born on 15 June 2008 turns 18 today and passes; one day later is still 17. An age of
    // 100 passes and 101 is refused. The future check comes before the age check, so tomorrow's
    // date gets its own message.
    const DateCase births[] = {{QDate(2008, 6, 15), kPass},
                               {QDate(2008, 6, 16), "Üye olmak için en az 18 yaşında olmalısınız."},
                               {QDate(1926, 6, 15), kPass},
                               {QDate(1925, 6, 15), "Doğum tarihini kontrol edin."},
                               {QDate(2026, 6, 16), "Doğum tarihi gelecekte olamaz."},
                               {QDate(2026, 6, 15), "Üye olmak için en az 18 yaşında olmalısınız."}};
    for (const auto& c : births)
        EXPECT_EQ(msg(validateBirthDate(c.date)), c.expected) << c.date.toString().toStdString();
    EXPECT_EQ(msg(validateBirthDate(std::nullopt)), "Doğum tarihi seçin.");

    const QDate birth(1990, 3, 10);
    const QString tooEarly = "Mezuniyet tarihi doğum tarihinden en az 18 yıl sonra olmalı.";
    // The 18th birthday itself is the first day accepted.
    EXPECT_EQ(msg(validateGraduationDate(QDate(2008, 3, 10), birth)), kPass);
    EXPECT_EQ(msg(validateGraduationDate(QDate(2008, 3, 9), birth)), tooEarly);
    EXPECT_EQ(msg(validateGraduationDate(std::nullopt, birth)), "Mezuniyet tarihi seçin.");
    EXPECT_EQ(msg(validateGraduationDate(QDate(2026, 6, 16), birth)), "Mezuniyet tarihi gelecekte olamaz.");
    // Without a birth date the 18-year rule cannot apply, and only the missing and future checks
    // remain.
    EXPECT_EQ(msg(validateGraduationDate(QDate(1950, 1, 1), std::nullopt)), kPass);
    // Born on 29 February: the 18th birthday of a common year is 1 March.
    const QDate leap(2000, 2, 29);
    EXPECT_EQ(msg(validateGraduationDate(QDate(2018, 2, 28), leap)), tooEarly);
    EXPECT_EQ(msg(validateGraduationDate(QDate(2018, 3, 1), leap)), kPass);
}

TEST(MemberValidation, GlnAndCheckDigit) {
    // Blanks of many kinds are removed before counting. The digit check precedes the length check,
    // since the row with a hyphen has 14 characters and still gets the digits message. Only ASCII
    // digits count, and the check digit is tested last.
    const Case cases[] = {
        {"8680001000005", kPass},
        {"868 0001\t000005", kPass},
        {QString::fromUtf8("\ufeff868\u00a00001\u2009000005"), kPass},  // pasted: BOM, no-break spaces
        {"  ", "GLN numarası boş bırakılamaz."},
        {"868000100000", "GLN numarası 13 haneli olmalı."},
        {"86800010000031", "GLN numarası 13 haneli olmalı."},
        {"868-0001000005", "GLN numarası yalnızca rakamlardan oluşmalı."},
        {"868000100000٣", "GLN numarası yalnızca rakamlardan oluşmalı."},
        {"8680001000006", "GLN numarasının kontrol basamağı geçersiz; lütfen kontrol edin."}};
    for (const auto& c : cases) EXPECT_EQ(msg(validateGln(c.input)), c.expected) << c.input.toStdString();
    // 8·1 + 6·3 + 8·1 + 1·1 = 35, so the check digit of 868000100000 is 5.
    struct GlnCase {
        const char* gln;
        bool valid;
    };
    // Weights 1 and 3 alternate from the left: the first number sums to 89, so 1 completes it to
    // 90. A sum of 0 needs the check digit 0. This function strips nothing, so the trailing blank
    // in the last row makes it invalid.
    const GlnCase gln[] = {{"4006381333931", true}, {"4006381333932", false}, {"0000000000000", true},
                           {"1000000000009", true}, {"400638133393", false},  {"4006381333931 ", false}};
    for (const auto& c : gln) EXPECT_EQ(isValidGln(c.gln), c.valid) << c.gln;
}

TEST(MemberValidation, HintAnswerAndHint) {
    // Trimmed to one character, hence too short.
    EXPECT_EQ(msg(validateHintAnswer("  a  ")), "Cevap en az 2 karakter olmalı.");
    EXPECT_EQ(msg(validateHintAnswer("a    b")), kPass);
    EXPECT_EQ(msg(validateHintAnswer("ab")), kPass);
    EXPECT_EQ(normalizeImportTitle("  İstanbul \t\n  IRMAK  "), "istanbul ırmak");

    EXPECT_EQ(msg(validateHint("   ", "x")), "Şifre ipucu boş bırakılamaz.");
    // The password is searched for anywhere in the hint, with Turkish case folding on both, so
    // other words around it or changed capitals do not hide it.
    EXPECT_EQ(msg(validateHint("benim IŞIK1 şifrem", "ışık1")), "İpucu şifrenizin kendisini içermemeli.");
    EXPECT_EQ(msg(validateHint("İZMİR99 gibi", "izmir99")), "İpucu şifrenizin kendisini içermemeli.");
    EXPECT_EQ(msg(validateHint("IZMIR99", "izmir99")), kPass);  // dotless I is another letter
    // Every text contains the empty one, so an empty password must skip the search or no hint
    // could ever pass.
    EXPECT_EQ(msg(validateHint("herhangi", "")), kPass);
}

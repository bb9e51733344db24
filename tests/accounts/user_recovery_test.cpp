/*
 * Checks account recovery and member registration against the repository. There are two ways back
 * in, the recovery code and the security answer, and each has its own failure counter and a lock
 * of 15 minutes; the tests move the clock on from `start` to reach the lock's edges. Registration
 * is followed from the raw form to the stored, normalised member, and through the field errors it
 * reports. An AppUser held by a test is a copy, so results are read again with stored().
 */
#include "accounts/member_validation.h"
#include "accounts/recovery_code.h"
#include "support/account_fixture.h"
#include "utils/import_title.h"
#include "utils/tr_geo.h"

using namespace davo;

namespace {
struct UserRecoveryTest : AccountFixture {
    AppUser withAnswer(const QString& email, const QString& answer) {
        AppUser u = addUser(email, "parola123");
        // The salt is set first because the hash is made with it. The answer is normalised before
        // hashing, which lets a later attempt with other spacing or capitals match.
        u.answerSalt = generateSalt();
        u.answerHash = hashPassword(normalizeImportTitle(answer), *u.answerSalt);
        MemberProfile p;
        p.hint = "kedi";
        p.hintQuestion = "İlk evcil hayvanınızın adı?";
        u.profile = p;
        store(u);
        return u;
    }

    MemberRegistration validForm() {
        // Several values carry extra blanks or the wrong case, so a test can compare them with the
        // tidied form that ends up in the store.
        MemberRegistration f;
        f.firstName = "Ayşe";
        f.lastName = "Yılmaz";
        f.birthDate = QDate(1990, 5, 4);
        f.birthPlace = "Konya";
        f.email = "  Ayse@Ornek.com ";
        f.graduationDate = QDate(2013, 6, 30);
        f.faculty = "  ankara   üniversitesi eczacılık fakültesi";
        f.pharmacyName = " Şifa Eczanesi ";
        // These digits end in 1, while the check digit for 868000000000 is 6. A test that wants
        // the GLN accepted therefore puts in its own.
        f.gln = "868 0000 000 001";
        f.province = "Ankara";
        f.district = "Çankaya";
        f.password = "guclu1parola";
        f.hintQuestion = "İlk öğretmeninizin adı? ";
        f.hintAnswer = "  Fatma   Hanım ";
        f.hint = "okul";
        f.consent = true;
        return f;
    }
};

// Yields 8680000000006 for the digits used below, since their weighted sum of 34 needs 6 more to
// reach 40.
QString glnWithCheckDigit(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}
}  // namespace

TEST_F(UserRecoveryTest, RecoveryCodeLockAndRenewal) {
    const AppUser u = addUser("ayse", "parola123");
    EXPECT_FALSE(repo.hasRecoveryCode(u.id));
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode("AAAA-BBBB-CCCC-DDDD", "yeniparola1", "ayse").status,
              RecoveryStatus::noCode);
    const QString code = repo.createRecoveryCode(u.id);
    EXPECT_TRUE(repo.hasRecoveryCode(u.id));

    // Four misses are reported as invalid and the fifth sets the lock. That call reports the full
    // 15 minutes and puts the counter back to 0, so counting starts over once the lock has run
    // out.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(repo.resetPasswordWithRecoveryCode("AAAA-BBBB-CCCC-DDDD", "yeniparola1", "ayse").status,
                  RecoveryStatus::invalid);
    RecoveryOutcome r = repo.resetPasswordWithRecoveryCode("AAAA-BBBB-CCCC-DDDD", "yeniparola1", "ayse");
    EXPECT_EQ(r.status, RecoveryStatus::locked);
    EXPECT_EQ(r.minutes, 15);
    EXPECT_EQ(stored(u.id).recoveryFailed, 0);
    EXPECT_EQ(stored(u.id).loginFailed, 0);  // not counted against the login

    // While locked even the right code is refused; the wait is the whole minutes left plus one.
    const std::pair<int, int> waits[] = {{1, 15}, {60, 15}, {61, 14}, {899, 1}};
    // The lock lasts 900 s. After 60 s there are 840 s left, 14 whole minutes plus one, so 15.
    // After 61 s there are 839 s left, which gives 13 + 1 = 14, and after 899 s it is 0 + 1 = 1.
    for (const auto& [elapsed, minutes] : waits) {
        Clock::setNow(start.addSecs(elapsed));
        r = repo.resetPasswordWithRecoveryCode(code, "yeniparola1", "ayse");
        EXPECT_EQ(r.status, RecoveryStatus::locked) << elapsed;
        EXPECT_EQ(r.minutes, minutes) << elapsed;
    }

    // At exactly 900 s the lock is over. The wrong code comes with a one-letter password here and
    // the status is still invalid, so the code is judged before the password.
    Clock::setNow(start.addSecs(900));
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode("AAAA-BBBB-CCCC-DDDD", "x", "ayse").status,
              RecoveryStatus::invalid);
    EXPECT_EQ(stored(u.id).recoveryFailed, 1);

    // A right code with a weak password changes nothing and stays usable.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(code, "kisa1", "ayse").status, RecoveryStatus::weakPassword);
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(code, "AYSE", "ayse").status, RecoveryStatus::weakPassword);
    AppUser remembered = stored(u.id);
    remembered.rememberUntil = localStamp(Clock::now().addDays(2));
    store(remembered);
    // Lower case, blanks in place of dashes, and a user name with padding and capitals must still
    // match.
    r = repo.resetPasswordWithRecoveryCode(code.toLower().replace('-', ' '), "yeniparola1", " AYSE ");
    ASSERT_EQ(r.status, RecoveryStatus::ok);
    ASSERT_TRUE(r.newCode);
    // Success also ends the remembered login and replaces the code. The new code is hashed in its
    // normalised form, so it has to be normalised here before it is verified.
    const AppUser after = stored(u.id);
    EXPECT_TRUE(verifyPassword("yeniparola1", after.passwordSalt, after.passwordHash));
    EXPECT_FALSE(after.rememberUntil);
    EXPECT_EQ(after.recoveryFailed, 0);
    EXPECT_TRUE(verifyPassword(normalizeRecoveryCode(*r.newCode), *after.recoverySalt, *after.recoveryHash));
    // The old code stops working as soon as it has been used, even with an acceptable password.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(code, "yeniparola2", "ayse").status,
              RecoveryStatus::invalid);

    // An unknown user name gets the same status as a wrong code.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(code, "yeniparola1", "kimse").status,
              RecoveryStatus::invalid);
    EXPECT_THROW(repo.createRecoveryCode("missing"), std::logic_error);
}

TEST_F(UserRecoveryTest, SecurityAnswerHasItsOwnCounterAndLock) {
    const AppUser u = withAnswer("ayse@ornek.com", "Fatma Hanım");
    const AppUser plain = addUser("mehmet@ornek.com", "parola123");

    EXPECT_EQ(repo.hintFor(" AYSE@ornek.com")->question, "İlk evcil hayvanınızın adı?");
    EXPECT_EQ(repo.hintFor("ayse@ornek.com")->hint, "kedi");
    // An account without a security question and an unknown address both give no hint.
    EXPECT_FALSE(repo.hintFor("mehmet@ornek.com"));
    EXPECT_FALSE(repo.hintFor("kimse@ornek.com"));

    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(repo.resetPasswordWithAnswer("yanlış", "ayse@ornek.com", "yeniparola1").status,
                  RecoveryStatus::invalid);
    // Misses on the answer leave the recovery code's counter alone. The fifth miss sets the lock,
    // after which even the right answer is refused.
    EXPECT_EQ(stored(u.id).answerFailed, 4);
    EXPECT_EQ(stored(u.id).recoveryFailed, 0);
    const RecoveryOutcome r = repo.resetPasswordWithAnswer("yanlış", "ayse@ornek.com", "yeniparola1");
    EXPECT_EQ(r.status, RecoveryStatus::locked);
    EXPECT_EQ(r.minutes, 15);
    EXPECT_EQ(repo.resetPasswordWithAnswer("fatma hanım", "ayse@ornek.com", "yeniparola1").status,
              RecoveryStatus::locked);

    // Without an answer the account says noCode even while an answer lock runs.
    AppUser locked = stored(plain.id);
    locked.answerLockUntil = Clock::now().addSecs(600);
    store(locked);
    EXPECT_EQ(repo.resetPasswordWithAnswer("x", "mehmet@ornek.com", "yeniparola1").status,
              RecoveryStatus::noCode);

    Clock::setNow(start.addSecs(900));
    // The lock has just run out. The right answer with a weak password does not use the answer up,
    // so the next line can repeat it with a better password.
    EXPECT_EQ(repo.resetPasswordWithAnswer("  FATMA    hanım ", " Ayse@Ornek.com", "kisa").status,
              RecoveryStatus::weakPassword);
    EXPECT_EQ(repo.resetPasswordWithAnswer("  FATMA    hanım ", " Ayse@Ornek.com", "yeniparola1").status,
              RecoveryStatus::ok);
    EXPECT_TRUE(verifyPassword("yeniparola1", stored(u.id).passwordSalt, stored(u.id).passwordHash));
    EXPECT_EQ(repo.resetPasswordWithAnswer("x", "kimse@ornek.com", "yeniparola1").status,
              RecoveryStatus::invalid);
}

TEST_F(UserRecoveryTest, RegistrationStoresTheNormalisedMember) {
    MemberRegistration f = validForm();
    // Puts a byte order mark and a blank in front and a no-break space after the third digit. The
    // resulting 16 characters must come down to the 13 digits that are stored.
    f.gln = QString::fromUtf8("\ufeff ") + glnWithCheckDigit("868000000000").insert(3, QChar(0x00a0));
    // The district check is handed in as a function that takes the province first and the district
    // second.
    const AppUser u = repo.registerMember(
        f, [](const QString& p, const QString& d) { return TrGeo::load().isValid(p, d); });
    const AppUser s = stored(u.id);
    EXPECT_EQ(s.username, "ayse@ornek.com");
    ASSERT_TRUE(s.profile);
    EXPECT_EQ(s.profile->email, "ayse@ornek.com");
    EXPECT_EQ(s.profile->gln, glnWithCheckDigit("868000000000"));
    // Upper case follows the Turkish rules, so i becomes İ and ı becomes I, and repeated blanks
    // shrink to one.
    EXPECT_EQ(s.profile->faculty, "ANKARA ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ");
    EXPECT_EQ(s.profile->birthDate, "1990-05-04");
    EXPECT_EQ(s.profile->graduationDate, "2013-06-30");
    EXPECT_EQ(s.profile->pharmacyName, "Şifa Eczanesi");
    EXPECT_EQ(s.profile->hintQuestion, "İlk öğretmeninizin adı?");
    EXPECT_EQ(s.profile->registeredAt, localStamp(start));
    EXPECT_EQ(s.profile->consentAt, localStamp(start));
    EXPECT_FALSE(s.recoveryHash);
    EXPECT_EQ(s.displayName(), "Ayşe Yılmaz");
    EXPECT_FALSE(keychain->entries.contains("davo_setup_done_v1"));  // registration writes no marker
    // The form held this answer with other capitals and extra blanks, so the match shows that
    // registration normalises it before hashing.
    EXPECT_EQ(repo.resetPasswordWithAnswer("fatma hanım", "ayse@ornek.com", "yeniparola1").status,
              RecoveryStatus::ok);

    // The same address in another case is a second account for the same person.
    MemberRegistration again = validForm();
    // Reusing the accepted GLN keeps the address as the single expected error. It also shows that
    // two forms with the same GLN are not reported as a clash.
    again.gln = f.gln;
    again.email = "AYSE@ornek.com  ";
    const FieldErrors e = repo.validateRegistration(again);
    EXPECT_EQ(e.keys(), QStringList{"email"});
    EXPECT_EQ(e.value("email"), "Bu e-posta adresiyle zaten bir hesap var.");
}

TEST_F(UserRecoveryTest, RegistrationReportsEveryFieldInOrder) {
    MemberRegistration empty;
    try {
        repo.registerMember(empty);
        // Ends the test if no exception comes, since the checks on the errors sit in the catch
        // block and would otherwise be skipped.
        FAIL();
    } catch (const MemberRegistrationException& e) {
        const QStringList keys{"firstName",    "lastName",       "birthDate", "birthPlace",
                               "email",        "graduationDate", "faculty",   "pharmacyName",
                               "gln",          "province",       "district",  "password",
                               "hintQuestion", "hintAnswer",     "hint",      "consent"};
        // Comparing whole lists pins down the order as well as the content. The messages below
        // stand in the same order as these keys.
        EXPECT_EQ(e.errors().keys(), keys);
        const QStringList messages{"Ad boş bırakılamaz.",
                                   "Soyad boş bırakılamaz.",
                                   "Doğum tarihi seçin.",
                                   "Doğum yeri boş bırakılamaz.",
                                   "E-posta adresi boş bırakılamaz.",
                                   "Mezuniyet tarihi seçin.",
                                   "Mezun olunan fakülte zorunlu.",
                                   "Eczane adı boş bırakılamaz.",
                                   "GLN numarası boş bırakılamaz.",
                                   "İl boş bırakılamaz.",
                                   "İlçe boş bırakılamaz.",
                                   "Şifre en az 8 karakter olmalı.",
                                   "Şifre hatırlatma sorusu boş bırakılamaz.",
                                   "Cevap en az 2 karakter olmalı.",
                                   "Şifre ipucu boş bırakılamaz.",
                                   "Devam etmek için aydınlatma metnini onaylamalısınız."};
        EXPECT_EQ(e.errors().messages(), messages);
        EXPECT_EQ(e.errors().value("firstName"), "Ad boş bırakılamaz.");
        EXPECT_EQ(e.errors().value("faculty"), "Mezun olunan fakülte zorunlu.");
        EXPECT_EQ(e.errors().value("province"), "İl boş bırakılamaz.");
        EXPECT_EQ(e.errors().value("hintQuestion"), "Şifre hatırlatma sorusu boş bırakılamaz.");
        EXPECT_EQ(e.errors().value("consent"), "Devam etmek için aydınlatma metnini onaylamalısınız.");
        EXPECT_EQ(e.text(), e.errors().messages().join('\n'));
        // Sixteen messages joined by line breaks contain fifteen breaks.
        EXPECT_EQ(e.text().count('\n'), 15);
    }
    // A rejected registration must leave nothing behind in the box.
    EXPECT_TRUE(box().isEmpty());

    MemberRegistration f = validForm();
    f.gln = glnWithCheckDigit("868000000000");
    // Three faults are set at once: a faculty that is not in the list, a district of another
    // province and a birth place of one letter. The GLN is replaced by an accepted one so that it
    // does not add a fourth.
    f.faculty = "Ankara Eczacılık";
    f.district = "Kadıköy";
    f.birthPlace = "K";
    const auto check = [](const QString& p, const QString& d) { return TrGeo::load().isValid(p, d); };
    FieldErrors e = repo.validateRegistration(f, check);
    EXPECT_EQ(e.keys(), (QStringList{"birthPlace", "faculty", "district"}));
    EXPECT_EQ(e.value("birthPlace"), "Doğum yeri en az 2 karakter olmalı.");
    EXPECT_EQ(e.value("faculty"), "Mezun olunan fakülteyi listeden seçin.");
    EXPECT_EQ(e.value("district"), "Seçilen ilçe bu ile ait değil.");
    f.province = "";
    e = repo.validateRegistration(f, check);
    EXPECT_EQ(e.value("district"), "");  // no district check without a province
    EXPECT_EQ(e.value("province"), "İl boş bırakılamaz.");
}

TEST_F(UserRecoveryTest, NoMemberIsRegisteredInAStandByBox) {
    // The form is filled in acceptably, so the refusal comes from the stand-by state and not from
    // a field error. The box must stay empty afterwards.
    UserRepository::setAccountsStandBy(true);
    MemberRegistration f = validForm();
    f.gln = glnWithCheckDigit("868000000000");
    EXPECT_THROW(repo.registerMember(f), std::runtime_error);
    EXPECT_TRUE(box().isEmpty());
}

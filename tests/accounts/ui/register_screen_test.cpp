/*
 * Drives the registration screen through its widgets and checks the messages, the collected
 * registration and the account that results. The fixture pushes a fresh screen before each test
 * and keeps the future of that push, which finishes when the screen closes. Date and faculty
 * choices run in dialogs, so their answers are queued in a DialogScript before the button that
 * opens them is clicked. The helpers act on whatever `screen` points to, so a test that opens a
 * second screen must repoint it.
 */
#include "accounts/ui/register_screen.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "accounts/pharmacy_faculties.h"
#include "support/account_screen_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/navigator.h"

using namespace davo;
using namespace davo::test;

namespace {

// Weights the digits 1, 3, 1, 3 from the left and appends what lifts the sum to a multiple of ten.
// For 868000000000 the sum is 8 + 18 + 8 = 34, so the digit is 6. The outer modulo turns 10 into 0
// when the sum already ends in 0, which keeps the result at 13 characters. The argument must hold
// at least twelve digits.
QString glnWithCheckDigit(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Answers a date picker with `date`, noting the date it first showed.
std::function<void(QDialog&)> pickDate(const QDate& date, QDate* shown = nullptr) {
    // Captures by value, so the answer may run after pickDate has returned. `shown` is copied as a
    // pointer, so its target must live until the dialog opens. The selection is read before it is
    // overwritten, otherwise the test would see its own date.
    return [=](QDialog& d) {
        auto* calendar = d.findChild<QCalendarWidget*>("date-picker-calendar");
        if (shown) *shown = calendar->selectedDate();
        calendar->setSelectedDate(date);
        DialogScript::pressButton(d, "dialog-confirm");
    };
}

struct RegisterScreenTest : AccountScreenFixture {
    RegisterScreen* screen = nullptr;
    QFuture<QVariant> result;

    void SetUp() override {
        AccountScreenFixture::SetUp();
        screen = new RegisterScreen;
        // The future comes from the navigator's push, so a test can tell whether the screen is
        // still open and what it returned.
        result = harness->navigator()->push(screen);
        ScreenHarness::settle();
    }
    QComboBox* combo(const QString& key) const { return findByKey<QComboBox>(screen, key); }
    // The object name carries the chosen province, as in f-district-Ankara, so a fixed key can't
    // find this box but the prefix can. Look it up anew after a province change.
    QComboBox* district() const {
        for (auto* box : screen->findChildren<QComboBox*>())
            if (box->objectName().startsWith("f-district-")) return box;
        return nullptr;
    }
    // A text that isn't in the list gives index -1, which clears the selection without failing, so
    // it must match the item exactly.
    void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

    // Fills every field with acceptable values.
    void fillValid() {
        typeInto(screen, "f-firstName", "Ayşe");
        typeInto(screen, "f-lastName", "Yılmaz");
        typeInto(screen, "f-birthPlace", "Konya");
        typeInto(screen, "f-email", "  Ayse@Ornek.com ");
        typeInto(screen, "f-pharmacyName", "Şifa Eczanesi");
        typeInto(screen, "f-gln", glnWithCheckDigit("868000000000"));
        typeInto(screen, "f-password", "guclu1parola");
        typeInto(screen, "f-password2", "guclu1parola");
        typeInto(screen, "f-hintAnswer", "Fatma Hanım");
        typeInto(screen, "f-hint", "okul");
        // The province goes first, because the district list is empty until one is chosen.
        choose(combo("f-province"), "Ankara");
        choose(district(), "Çankaya");
        choose(combo("f-hintQuestion"), RegisterScreen::reminderQuestions().at(0));
        findByKey<QCheckBox>(screen, "f-consent")->setChecked(true);
        DialogScript script;
        // Answers are used up in the order the dialogs open: birth date, graduation date, faculty.
        // The three clicks below must keep that order, or a date answer would look for its
        // calendar in the faculty dialog. Emitting itemClicked picks the first row without a mouse
        // event.
        script.then(pickDate(QDate(1990, 5, 4))).then(pickDate(QDate(2013, 6, 30))).then([](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("faculty-list");
            Q_EMIT list->itemClicked(list->item(0));
        });
        click(screen, "f-birthDate");
        click(screen, "f-graduationDate");
        click(screen, "f-faculty");
    }
};

}  // namespace

TEST_F(RegisterScreenTest, AnUntouchedFormShowsAMessageUnderEveryField) {
    click(screen, "register-submit");
    const QStringList keys{"firstName",    "lastName",       "birthDate", "birthPlace",
                           "email",        "graduationDate", "faculty",   "pharmacyName",
                           "gln",          "province",       "district",  "password",
                           "hintQuestion", "hintAnswer",     "hint",      "consent"};
    for (const QString& key : keys) EXPECT_FALSE(screen->errorOf(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(screen->errorOf("firstName"), "Ad boş bırakılamaz.");
    EXPECT_EQ(screen->errorOf("lastName"), "Soyad boş bırakılamaz.");
    EXPECT_EQ(screen->errorOf("birthDate"), "Doğum tarihi seçin.");
    EXPECT_EQ(screen->errorOf("faculty"), "Mezun olunan fakülte zorunlu.");
    EXPECT_EQ(screen->errorOf("consent"), "Devam etmek için aydınlatma metnini onaylamalısınız.");
    // Both password fields are blank and therefore match, so the repeat gets no message of its
    // own.
    EXPECT_EQ(screen->errorOf("password2"), "");
    EXPECT_TRUE(UserRepository::isEmpty());
    EXPECT_FALSE(result.isFinished());
}

TEST_F(RegisterScreenTest, PasswordRepeatHasItsOwnMessage) {
    // Four characters are too few, yet the repeat agrees, so just the first field gets a message.
    // The second round reverses this: an acceptable password whose repeat has one extra letter.
    typeInto(screen, "f-password", "kisa");
    typeInto(screen, "f-password2", "kisa");
    click(screen, "register-submit");
    EXPECT_FALSE(screen->errorOf("password").isEmpty());
    EXPECT_EQ(screen->errorOf("password2"), "");
    typeInto(screen, "f-password", "guclu1parola");
    typeInto(screen, "f-password2", "guclu1parolaX");
    click(screen, "register-submit");
    EXPECT_EQ(screen->errorOf("password"), "");
    EXPECT_EQ(screen->errorOf("password2"), "Şifreler eşleşmiyor.");
}

TEST_F(RegisterScreenTest, ProvinceChoiceFillsTheDistrictsAndAChangeEmptiesThem) {
    EXPECT_EQ(district()->objectName(), "f-district-null");
    EXPECT_EQ(district()->count(), 0);
    ASSERT_EQ(combo("f-province")->count(), 81);
    choose(combo("f-province"), "Ankara");
    EXPECT_EQ(district()->objectName(), "f-district-Ankara");
    EXPECT_GE(district()->findText("Çankaya"), 0);
    choose(district(), "Çankaya");
    EXPECT_EQ(screen->registration().district, "Çankaya");
    // Moving to another province must drop the chosen district along with the old list, otherwise
    // Çankaya could be submitted under Konya.
    choose(combo("f-province"), "Konya");
    EXPECT_EQ(district()->objectName(), "f-district-Konya");
    EXPECT_EQ(screen->registration().district, "");
    EXPECT_LT(district()->findText("Çankaya"), 0);
    click(screen, "register-submit");
    EXPECT_EQ(screen->errorOf("district"), "İlçe boş bırakılamaz.");
}

TEST_F(RegisterScreenTest, FacultyDialogSearchesAndPicks) {
    int allRows = 0, afterSearch = 0;
    bool emptyShown = false;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("faculty-list");
            // A search of blanks counts as no search and lists all 54 faculties. The counts are
            // noted inside the dialog and checked once click has returned.
            DialogScript::fill(d, "faculty-search", "   ");
            allRows = list->count();
            DialogScript::fill(d, "faculty-search", "zzzz");
            emptyShown = d.findChild<QLabel*>("faculty-empty")->isVisible();
            DialogScript::fill(d, "faculty-search", "ankara");
            afterSearch = list->count();
            Q_EMIT list->itemClicked(list->item(0));
        })
        .press("dialog-cancel");
    click(screen, "f-faculty");
    EXPECT_EQ(allRows, int(pharmacyFaculties().size()));
    EXPECT_EQ(allRows, 54);
    EXPECT_TRUE(emptyShown);
    EXPECT_GE(afterSearch, 1);
    const QString picked = screen->registration().faculty;
    EXPECT_TRUE(picked.contains("ANKARA"));
    EXPECT_EQ(findByKey<QPushButton>(screen, "f-faculty")->text(), picked);
    click(screen, "f-faculty");  // cancelled: the choice stays
    EXPECT_EQ(screen->registration().faculty, picked);
}

TEST_F(RegisterScreenTest, DatePickersStartThirtyAndFiveYearsBack) {
    Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    QDate birthShown, graduationShown;
    DialogScript script;
    script.then(pickDate(QDate(1990, 5, 4), &birthShown))
        .then(pickDate(QDate(2013, 6, 30), &graduationShown))
        .dismiss();
    click(screen, "f-birthDate");
    click(screen, "f-graduationDate");
    // The pickers open on 1 June, not on the clock's 10 March, in the year 2026 - 30 = 1996 and
    // 2026 - 5 = 2021.
    EXPECT_EQ(birthShown, QDate(1996, 6, 1));
    EXPECT_EQ(graduationShown, QDate(2021, 6, 1));
    EXPECT_EQ(findByKey<QPushButton>(screen, "f-birthDate")->text(), "04.05.1990");
    click(screen, "f-birthDate");  // cancelled: the date stays
    EXPECT_EQ(screen->registration().birthDate, QDate(1990, 5, 4));
    EXPECT_EQ(findByKey<QPushButton>(screen, "f-graduationDate")->text(), "30.06.2013");
}

TEST_F(RegisterScreenTest, OwnQuestionTakesTheQuestionsMessage) {
    auto* own = findByKey<QLineEdit>(screen, "f-ownQuestion");
    EXPECT_FALSE(own->isVisible());
    click(screen, "register-submit");
    const QString required = screen->errorOf("hintQuestion");
    EXPECT_FALSE(required.isEmpty());
    choose(combo("f-hintQuestion"), RegisterScreen::kOwnQuestion);  // the message moves along
    EXPECT_EQ(screen->errorOf("hintQuestion"), "");
    EXPECT_EQ(screen->errorOf("ownQuestion"), required);
    EXPECT_TRUE(own->isVisible());
    typeInto(screen, "f-ownQuestion", "Kedi");
    click(screen, "register-submit");
    EXPECT_EQ(screen->errorOf("ownQuestion"), "Şifre hatırlatma sorusu en az 5 karakter olmalı.");
    EXPECT_EQ(screen->errorOf("hintQuestion"), "");
    choose(combo("f-hintQuestion"), RegisterScreen::reminderQuestions().at(2));
    EXPECT_FALSE(own->isVisible());
    // Messages stay until the next submission; this one goes back under the picker.
    EXPECT_EQ(screen->errorOf("hintQuestion"), "Şifre hatırlatma sorusu en az 5 karakter olmalı.");
    EXPECT_EQ(screen->errorOf("ownQuestion"), "");
    // The typed text survives in the hidden field, but the registration takes the question picked
    // from the list.
    EXPECT_EQ(own->text(), "Kedi");
    EXPECT_EQ(screen->registration().hintQuestion, RegisterScreen::reminderQuestions().at(2));
}

TEST_F(RegisterScreenTest, GlnTakesThirteenCharactersWithBlanksCounted) {
    // Fifteen characters go in and the field keeps thirteen. One of those is the blank, which
    // leaves twelve digits, so the submission still reports a wrong length.
    typeInto(screen, "f-gln", "868 00000000017");
    EXPECT_EQ(findByKey<QLineEdit>(screen, "f-gln")->text(), "868 000000000");
    click(screen, "register-submit");
    EXPECT_EQ(screen->errorOf("gln"), "GLN numarası 13 haneli olmalı.");
}

TEST_F(RegisterScreenTest, AValidFormRegistersLogsInAndCloses) {
    fillValid();
    click(screen, "register-submit");
    ScreenHarness::settle();
    // This has to be an ASSERT, because result() on an unfinished QFuture waits for it and could
    // hang the test.
    ASSERT_TRUE(result.isFinished()) << screen->registration().faculty.toStdString();
    EXPECT_TRUE(result.result().toBool());
    ASSERT_TRUE(AuthController::instance().currentUser());
    const AppUser user = *AuthController::instance().currentUser();
    EXPECT_EQ(user.username, "ayse@ornek.com");
    ASSERT_TRUE(user.profile);
    EXPECT_EQ(user.profile->district, "Çankaya");
    EXPECT_FALSE(repo.hasRecoveryCode(user.id));
    EXPECT_EQ(harness->snackTexts().value(0), "Üyeliğiniz oluşturuldu. Hoş geldiniz!");
}

TEST_F(RegisterScreenTest, ASecondAccountForTheSameAddressIsRefused) {
    fillValid();
    click(screen, "register-submit");
    ScreenHarness::settle();
    AuthController::instance().logout();
    auto* again = harness->push(new RegisterScreen);
    screen = again;
    fillValid();
    // The capitals differ from the stored address, so the refusal shows that addresses are
    // compared without regard to case.
    typeInto(screen, "f-email", "AYSE@ornek.com");
    click(screen, "register-submit");
    EXPECT_EQ(screen->errorOf("email"), "Bu e-posta adresiyle zaten bir hesap var.");
    EXPECT_EQ(UserRepository().allUsers().size(), 1);
}

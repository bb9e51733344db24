/*
 * Drives the retirement calculator screen the way a user would, by clicking and typing, and then
 * checks the texts, selections and stored data that result. Widgets are looked up by string key,
 * so renaming a key breaks these checks even if the screen behaves the same. The constructor flag
 * picks the mode: false gives a plain calculator, true a personal page that loads the logged-in
 * account's profile and saves it on calculating. Tests that save use a fixture that opens the
 * be_retirement box, and they log in before building the screen. Ages, picker bounds and the
 * staleness warning depend on today's date, so tests comparing them need a known clock.
 */
#include "calculators/ui/emeklilik_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "calculators/ui/calc_kit.h"
#include "calculators/ui/calculator_tools.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "catalogue/arac_tanimi.h"
#include "support/account_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"

using namespace davo;
using namespace davo::test;

namespace {

// Shared by every account the fixture adds, so loginAs needs only a name.
const char* kPassword = "Gizli-Parola-42";

// The shown widget with that key: replaced parts are hidden at once and deleted later.
template <typename T = QWidget>
T* shown(const QWidget* root, const QString& key) {
    // Settle before searching, so that the lookup sees the tree as the last click or keystroke
    // left it.
    ScreenHarness::settle();
    for (T* w : root->findChildren<T*>(key))
        if (w->isVisibleTo(root->window())) return w;
    return nullptr;
}

// Labels are tried before buttons. A missing key yields a marker text containing that key, so a
// failed comparison names the widget instead of crashing on a null pointer.
QString textOf(const QWidget* root, const QString& key) {
    if (auto* label = shown<QLabel>(root, key)) return label->text();
    if (auto* button = shown<QPushButton>(root, key)) return button->text();
    return QStringLiteral("<yok: %1>").arg(key);
}

// An empty string means that no visible error holder exists, that it has no box, or that the box
// has no message. Comparing with "" is therefore how the tests state that there is no error.
QString errorOf(const QWidget* screen) {
    auto* holder = shown(screen, "retirement-error");
    auto* box = holder ? holder->findChild<CalcErrorBox*>() : nullptr;
    return box ? box->message() : QString();
}

QString fieldText(const QWidget* root, const QString& key) {
    // The result is dereferenced at once, so the key must belong to an existing line edit; use
    // shown() when absence is a possible outcome.
    return findByKey<QLineEdit>(root, key)->text();
}

bool checked(const QWidget* root, const QString& key) {
    return findByKey<QPushButton>(root, key)->isChecked();
}

// A woman insured since 2010 with 4000 days: the case most tests start from.
void fillBasic(EmeklilikScreen* s) {
    // Gender is not set here: the woman comes from the screen's default selection. On a screen
    // where the gender was changed, or loaded from a profile, these calls leave it as it is. The
    // yearly days and borrowing fields are not touched either.
    s->setBirthDate(QDate(1990, 5, 15));
    s->setFirstInsuranceDate(QDate(2010, 1, 1));
    typeInto(s, "retirement-days", "4000");
}

// Base for the tests that need accounts and storage. GoogleTest builds a new fixture object per
// test, so the set of added names starts empty each time.
struct EmeklilikScreenTest : AccountFixture {
    // Names already registered in this test, so that logging in again with one of them does not
    // try to add the account twice.
    QSet<QString> added;
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, and it
        // comes before the retirement box is opened.
        AccountFixture::SetUp();
        BoxStore::openBox("be_retirement");
    }
    void loginAs(const QString& name) {
        if (!added.contains(name)) addUser(name, kPassword);
        added.insert(name);
        // login returns something that tests false on success. A failed ASSERT in a helper leaves
        // only the helper, so the calling test would carry on without a logged-in account.
        ASSERT_FALSE(AuthController::instance().login(name, kPassword));
    }
    // Keeps the time of day at 09:00, so moving between dates gives whole days: 10 March to 9
    // April is exactly 30.
    static void moveClockTo(const QDate& day) { Clock::setNow(QDateTime(day, QTime(9, 0))); }
};

}  // namespace

TEST(EmeklilikScreenPlain, DefaultsPickerAndTheHubOpensIt) {
    ScreenHarness harness;
    ScopedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // static_cast does no runtime check, so this relies on the hub building an EmeklilikScreen for
    // this calculator id.
    auto* s = harness.push(static_cast<EmeklilikScreen*>(HesaplamalarScreen::build(CalculatorId::emeklilik)));
    EXPECT_FALSE(s->personal());
    EXPECT_EQ(s->appBar()->title(), "Emeklilik Yaşı ve Şartları");
    EXPECT_TRUE(checked(s, "retirement-status-b"));
    EXPECT_FALSE(checked(s, "retirement-status-a"));
    EXPECT_EQ(textOf(s, "retirement-status-b"), "4/b Bağ-Kur");
    EXPECT_TRUE(checked(s, "retirement-gender-female"));
    EXPECT_EQ(fieldText(s, "retirement-annual"), "360");
    EXPECT_EQ(textOf(s, "retirement-calc"), "Hesapla");
    // The saved-state line and the clear button belong to the personal page, so the plain one must
    // not show them.
    EXPECT_FALSE(shown(s, "retirement-saved"));
    EXPECT_FALSE(shown(s, "retirement-clear"));
    EXPECT_EQ(textOf(s, "retirement-status-note"), "Kendi adına bağımsız çalışan (Bağ-Kur)");
    EXPECT_EQ(textOf(s, "retirement-birth-value"), "Seçilmedi");
    EXPECT_EQ(findByKey<CalcSourcesCard>(s, "calc-sources")->sources(), retirementSourceLines());
    // Pins the number of sources, since the comparison above would still pass if a line vanished
    // from both sides.
    EXPECT_EQ(retirementSourceLines().size(), 9);

    // Every input is still missing here, which shows that the birth date is the first one
    // reported.
    click(s, "retirement-calc");
    EXPECT_EQ(errorOf(s), "Doğum tarihinizi seçin.");

    // The picker opens on 1 January 45 years back and is bounded by today.
    DialogScript script;
    QDate opened, latest;
    QString title;
    // Steps are queued before the click that opens the dialog, and each dialog takes the next one.
    // The handler only records what it saw; the comparisons follow after the click returns. With
    // today at 10 March 2026, 45 years back gives 1 January 1981.
    script.then([&](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>("date-picker-calendar");
        opened = cal->selectedDate();
        latest = cal->maximumDate();
        title = DialogScript::textOf(d, "dialog-title");
        cal->setSelectedDate(QDate(1970, 2, 3));
        DialogScript::pressButton(d, "dialog-confirm");
    });
    // Second step, used by the second click on the birth date button.
    script.dismiss();
    click(s, "retirement-birth");
    EXPECT_EQ(opened, QDate(1981, 1, 1));
    EXPECT_EQ(latest, QDate(2026, 3, 10));
    EXPECT_EQ(title, "Doğum tarihi");
    EXPECT_EQ(textOf(s, "retirement-birth-value"), "3 Şubat 1970");
    click(s, "retirement-birth");  // dismissed: nothing changes
    EXPECT_EQ(textOf(s, "retirement-birth-value"), "3 Şubat 1970");
    // Picking does not compute.
    EXPECT_EQ(errorOf(s), "Doğum tarihinizi seçin.");
}

TEST(EmeklilikScreenPlain, UnreadableFieldsAndTheResultPanel) {
    ScreenHarness harness;
    ScopedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    auto* s = harness.push(new EmeklilikScreen(false));
    s->setBirthDate(QDate(1990, 5, 15));
    s->setFirstInsuranceDate(QDate(2010, 1, 1));
    // Both dates are set, so the check gets past them and stops at the empty premium days field.
    click(s, "retirement-calc");
    EXPECT_EQ(errorOf(s), "Bugüne kadarki prim gününü tam sayı olarak girin.");

    // An empty borrowing field counts as 0.
    typeInto(s, "retirement-days", "4000");
    // Return in the days field must calculate just as the button does; no click happens here.
    QTest::keyClick(findByKey<QLineEdit>(s, "retirement-days"), Qt::Key_Return);
    EXPECT_EQ(errorOf(s), "");
    ASSERT_TRUE(shown(s, "retirement-result"));
    EXPECT_EQ(textOf(s, "retirement-regime"), "1.5.2008 ve sonrasında ilk kez sigortalı");
    // Worked from 10 March 2026: 15 May 1990 plus 35 years and 9 months is 15 February 2026, and
    // 23 more days reach today. From 1 January 2010 it is 16 years, 2 months and 9 days.
    EXPECT_EQ(
        textOf(s, "retirement-summary"),
        "Bugün 35 yıl 9 ay 23 gün yaşındasınız; sigortalılık süreniz 16 yıl 2 ay 9 gün; prim günü 4000.");
    EXPECT_TRUE(shown(s, "retirement-path-0"));
    // Only the dd.mm.yyyy shape is checked, so this test does not fix the date that the pension
    // rules arrive at.
    const QString earliest = textOf(s, "retirement-earliest");
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$").match(earliest).hasMatch())
        << earliest.toStdString();
    EXPECT_TRUE(textOf(s, "retirement-earliest-path").contains(" sonra · "))
        << textOf(s, "retirement-earliest-path").toStdString();

    struct Case {
        const char* key;
        const char* text;
        const char* message;
    };
    // An empty yearly field is an error, unlike an empty borrowing field. Fractions, words and a
    // number followed by text are all refused rather than cut down to a usable number.
    const Case cases[] = {
        {"retirement-annual", "", "Yılda ödenecek prim gününü tam sayı olarak girin."},
        {"retirement-annual", "360.5", "Yılda ödenecek prim gününü tam sayı olarak girin."},
        {"retirement-borrow-birth", "iki", "Borçlanma günlerini tam sayı olarak girin."},
        {"retirement-days", "4000 gün", "Bugüne kadarki prim gününü tam sayı olarak girin."},
    };
    for (const Case& c : cases) {
        // Each round first restores valid input and gets a result. Otherwise the bad text of the
        // previous case would remain, and the missing result at the end would prove nothing.
        fillBasic(s);
        typeInto(s, "retirement-annual", "360");
        typeInto(s, "retirement-borrow-birth", "");
        click(s, "retirement-calc");
        ASSERT_TRUE(shown(s, "retirement-result"));
        typeInto(s, c.key, c.text);
        click(s, "retirement-calc");
        EXPECT_EQ(errorOf(s), c.message) << c.key;
        // A failed calculation removes the earlier result.
        EXPECT_FALSE(shown(s, "retirement-result")) << c.key;
    }
}

TEST(EmeklilikScreenPlain, SuggestedStatusManualChoiceAndBack) {
    ScreenHarness harness;
    auto* s = harness.push(new EmeklilikScreen(false));
    s->setBirthDate(QDate(1985, 1, 1));
    s->setFirstInsuranceDate(QDate(2010, 1, 1));
    EXPECT_FALSE(shown(s, "retirement-recent-a"));  // only for a start before 1.10.2008
    click(s, "retirement-multi-header");
    EXPECT_EQ(textOf(s, "retirement-multi-subtitle"),
              "Hem SSK hem Bağ-Kur gibi; statü başına gün girin, aylığın bağlanacağı statü belirlenir.");
    // With 3000 days against 2000, the suggestion moves from the default 4/b to 4/a.
    typeInto(s, "retirement-days-a", "3000");
    typeInto(s, "retirement-days-b", "2000");
    EXPECT_TRUE(checked(s, "retirement-status-a"));
    EXPECT_EQ(textOf(s, "retirement-status-note"),
              "En fazla sigortalılığın geçtiği statü: 4/a (5510 m.53 son fıkra).");
    EXPECT_EQ(textOf(s, "retirement-multi-subtitle"), "Toplam 5000 gün; statü kendiliğinden belirlenir.");
    // The per-status fields take the place of the single days field, and the button back to the
    // automatic choice appears only after a manual one.
    EXPECT_FALSE(shown(s, "retirement-days"));
    EXPECT_FALSE(shown(s, "retirement-status-auto"));

    click(s, "retirement-status-b");
    EXPECT_TRUE(checked(s, "retirement-status-b"));
    EXPECT_EQ(textOf(s, "retirement-status-note"), "Kendi adına bağımsız çalışan (Bağ-Kur) — elle seçildi.");
    ASSERT_TRUE(shown(s, "retirement-status-auto"));
    // Editing the days keeps a hand-picked status.
    typeInto(s, "retirement-days-a", "3500");
    EXPECT_TRUE(checked(s, "retirement-status-b"));
    click(s, "retirement-calc");
    // No clock is pinned in this test, so only the end of the summary is compared: 3500 + 2000 =
    // 5500 days.
    EXPECT_TRUE(textOf(s, "retirement-summary").endsWith("prim günü 5500."));

    // Dropping the manual choice brings back the suggestion for the current days, 3500 against
    // 2000, so 4/a is selected again.
    click(s, "retirement-status-auto");
    EXPECT_TRUE(checked(s, "retirement-status-a"));
    EXPECT_EQ(textOf(s, "retirement-status-note"),
              "En fazla sigortalılığın geçtiği statü: 4/a (5510 m.53 son fıkra).");
    EXPECT_FALSE(shown(s, "retirement-status-auto"));
}

TEST(EmeklilikScreenPlain, LastSevenYearsBeforeOctober2008) {
    ScreenHarness harness;
    ScopedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    auto* s = harness.push(new EmeklilikScreen(false));
    s->setBirthDate(QDate(1975, 6, 1));
    // A start before 1.10.2008 makes the last seven years decide the status, so totals alone are
    // not enough and the calculation stops with an error.
    s->setFirstInsuranceDate(QDate(2000, 1, 1));
    click(s, "retirement-multi-header");
    typeInto(s, "retirement-days-a", "3000");
    typeInto(s, "retirement-days-b", "2000");
    ASSERT_TRUE(shown(s, "retirement-recent-a"));
    click(s, "retirement-calc");
    EXPECT_EQ(errorOf(s),
              "1.10.2008 öncesi sigortalılıkta statüyü son yedi yıllık fiilî hizmet belirler (2829 m.8): her "
              "statü için son yedi yıldaki günü girin ya da statüyü siz seçin.");

    // Over the whole career 4/a leads by 3000 to 2000, but in the last seven years 4/b leads by
    // 2000 to 521. The sum of 2521 is one day above the limit of 2520, which is seven years of 360
    // days.
    typeInto(s, "retirement-recent-a", "521");
    typeInto(s, "retirement-recent-b", "2000");
    EXPECT_TRUE(checked(s, "retirement-status-b"));
    click(s, "retirement-calc");
    EXPECT_EQ(errorOf(s), "Son yedi yıldaki günlerin toplamı 2520 günü geçemez.");
    // 520 + 2000 = 2520, so a sum exactly at the limit is accepted.
    typeInto(s, "retirement-recent-a", "520");
    click(s, "retirement-calc");
    EXPECT_EQ(errorOf(s), "");
    EXPECT_TRUE(shown(s, "retirement-result"));
}

TEST_F(EmeklilikScreenTest, SavedForOneAccountAndReloaded) {
    loginAs("ayse");
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        EXPECT_EQ(s->appBar()->title(), "Emekliliğim");
        EXPECT_EQ(textOf(s, "retirement-saved"),
                  "Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
        EXPECT_EQ(textOf(s, "retirement-calc"), "Hesapla ve kaydet");
        EXPECT_FALSE(shown(s, "retirement-clear"));
        fillBasic(s);
        // Differs from the default, so finding it after the reload proves that it came from the
        // stored profile.
        click(s, "retirement-gender-male");
        click(s, "retirement-borrow-header");
        typeInto(s, "retirement-borrow-military", "540");
        click(s, "retirement-calc");
        EXPECT_EQ(textOf(s, "retirement-saved"),
                  "Kayıtlı bilgiler · prim günü 10.03.2026 tarihinde girildi.");
        EXPECT_TRUE(shown(s, "retirement-clear"));
        EXPECT_FALSE(shown(s, "retirement-stale"));
    }
    // The first screen is gone by now, so what follows can come only from the box. The key carries
    // the account id, which keeps profiles apart, and dates are stored as ISO text at midnight.
    const auto stored = BoxStore::box("be_retirement").get("profile:id-ayse").toMap();
    EXPECT_EQ(stored.value("birthDate"), "1990-05-15T00:00:00");
    EXPECT_EQ(stored.value("primDaysAsOf"), "2026-03-10T00:00:00");
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        EXPECT_EQ(textOf(s, "retirement-birth-value"), "15 Mayıs 1990");
        EXPECT_TRUE(checked(s, "retirement-gender-male"));
        EXPECT_EQ(fieldText(s, "retirement-days"), "4000");
        EXPECT_EQ(fieldText(s, "retirement-borrow-military"), "540");
        // A borrowing that was left empty comes back empty, not as a typed 0.
        EXPECT_EQ(fieldText(s, "retirement-borrow-birth"), "");
        EXPECT_TRUE(shown(s, "retirement-borrow-military"));  // the section opens with borrowings
        EXPECT_FALSE(shown(s, "retirement-days-a"));
        EXPECT_TRUE(shown(s, "retirement-result"));  // computed at once
        // Borrowed days count towards the total: 4000 + 540 = 4540.
        EXPECT_TRUE(textOf(s, "retirement-summary").endsWith("prim günü 4540."));
    }
    // A second account on the same device must find neither the first one's data nor its result.
    loginAs("mehmet");
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        EXPECT_EQ(textOf(s, "retirement-saved"),
                  "Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
        EXPECT_EQ(textOf(s, "retirement-birth-value"), "Seçilmedi");
        EXPECT_FALSE(shown(s, "retirement-result"));
        EXPECT_FALSE(shown(s, "retirement-clear"));
    }
}

TEST(EmeklilikScreenPlain, ToolSearchOpensThePersonalPage) {
    // Registration must come first, because the title lookup below depends on it. The pages are
    // built without a harness, so unique_ptr owns and deletes them.
    registerCalculatorTools();
    const ScreenBuilder open = ToolScreens::titleScreen(QStringLiteral("Emekliliğim"));
    ASSERT_TRUE(open);
    std::unique_ptr<QWidget> page(open());
    auto* screen = qobject_cast<EmeklilikScreen*>(page.get());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->personal());
    std::unique_ptr<QWidget> plain(ToolScreens::titleScreen(QStringLiteral("Emeklilik Yaşı ve Şartları"))());
    EXPECT_FALSE(qobject_cast<EmeklilikScreen*>(plain.get())->personal());
}

TEST_F(EmeklilikScreenTest, StaleDayKeptOverAnUnchangedSave) {
    loginAs("ayse");
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        fillBasic(s);
        click(s, "retirement-calc");
    }
    moveClockTo(QDate(2026, 4, 9));  // 30 days later
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        // Thirty days is the last age without a warning; the next block moves one day further and
        // expects it.
        EXPECT_FALSE(shown(s, "retirement-stale"));
    }
    moveClockTo(QDate(2026, 4, 10));  // 31 days later
    ScreenHarness harness;
    auto* s = harness.push(new EmeklilikScreen(true));
    EXPECT_TRUE(shown(s, "retirement-stale"));
    // Saving again with the same premium days keeps the day they were entered.
    typeInto(s, "retirement-annual", "300");
    click(s, "retirement-calc");
    EXPECT_EQ(textOf(s, "retirement-saved"), "Kayıtlı bilgiler · prim günü 10.03.2026 tarihinde girildi.");
    EXPECT_TRUE(shown(s, "retirement-stale"));
    EXPECT_EQ(BoxStore::box("be_retirement").get("profile:id-ayse").toMap().value("annualPrimDays"), 300);
    // New premium days move it.
    typeInto(s, "retirement-days", "4020");
    click(s, "retirement-calc");
    EXPECT_EQ(textOf(s, "retirement-saved"), "Kayıtlı bilgiler · prim günü 10.04.2026 tarihinde girildi.");
    EXPECT_FALSE(shown(s, "retirement-stale"));
}

TEST_F(EmeklilikScreenTest, MissingDayOfEntryGarbledProfileAndUnavailableStore) {
    loginAs("ayse");
    // The day of entry, yearly days and borrowings are left out. The screen falls back to the
    // first insurance date as the day of entry, which is why 01.06.1992 appears and the data
    // counts as stale, yet it still calculates.
    QVariantMap map{{"birthDate", "1970-01-01T00:00:00.000"},
                    {"gender", "male"},
                    {"firstInsuranceDate", "1992-06-01T00:00:00"},
                    {"status", "a"},
                    {"primDays", 7000}};
    BoxStore::box("be_retirement").put("profile:id-ayse", map);
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        EXPECT_EQ(textOf(s, "retirement-saved"),
                  "Kayıtlı bilgiler · prim günü 01.06.1992 tarihinde girildi.");
        EXPECT_TRUE(shown(s, "retirement-stale"));
        EXPECT_TRUE(checked(s, "retirement-status-a"));
        EXPECT_TRUE(shown(s, "retirement-result"));
    }
    // The same number stored as text makes the whole profile unusable: it is not converted, and
    // the screen opens as if nothing were saved, without an error.
    map["primDays"] = "7000";
    BoxStore::box("be_retirement").put("profile:id-ayse", map);
    {
        ScreenHarness harness;
        auto* s = harness.push(new EmeklilikScreen(true));
        EXPECT_EQ(textOf(s, "retirement-saved"),
                  "Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
        EXPECT_EQ(errorOf(s), "");
        EXPECT_FALSE(shown(s, "retirement-result"));
    }
    // The box stays open, so the missing login alone turns saving off. The page still calculates,
    // but the button no longer promises to save and no message pops up.
    AuthController::instance().logout();
    ScreenHarness harness;
    auto* s = harness.push(new EmeklilikScreen(true));
    EXPECT_EQ(textOf(s, "retirement-saved"),
              "Bilgileriniz kaydedilmeyecek: kişisel veri kutusu açık değil ya da oturum açılmamış.");
    EXPECT_EQ(textOf(s, "retirement-calc"), "Hesapla");
    fillBasic(s);
    click(s, "retirement-calc");
    EXPECT_TRUE(shown(s, "retirement-result"));
    EXPECT_FALSE(shown(s, "retirement-clear"));
    EXPECT_TRUE(harness.snackTexts().isEmpty());
}

TEST_F(EmeklilikScreenTest, RefusedWriteIsReportedAndNothingCountsAsSaved) {
    loginAs("ayse");
    // SetUp has already opened the retirement box for writing, so the boxes are closed before it
    // is opened again read-only. Login is done beforehand, and app_users is reopened because
    // closeAll shut it too.
    BoxStore::closeAll();
    BoxStore::openBox("app_users");
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("Kutu salt okunur.");
    BoxStore::openBox("be_retirement", readOnly);
    ScreenHarness harness;
    auto* s = harness.push(new EmeklilikScreen(true));
    fillBasic(s);
    click(s, "retirement-calc");
    // A refused write must not cost the user the calculation: the result stays, the reason appears
    // in a message, and the page keeps its not-yet-saved wording.
    EXPECT_TRUE(shown(s, "retirement-result"));
    EXPECT_EQ(harness.snackTexts(), QStringList{"Kaydedilemedi: Kutu salt okunur."});
    EXPECT_EQ(textOf(s, "retirement-saved"), "Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
    EXPECT_FALSE(shown(s, "retirement-clear"));
}

TEST_F(EmeklilikScreenTest, ClearAsksFirstAndKeepsGenderAndStatus) {
    loginAs("ayse");
    ScreenHarness harness;
    auto* s = harness.push(new EmeklilikScreen(true));
    fillBasic(s);
    // Male and 4/c both differ from the defaults, so the final checks can tell a kept choice from
    // a reset one.
    click(s, "retirement-gender-male");
    click(s, "retirement-status-c");
    typeInto(s, "retirement-annual", "300");
    click(s, "retirement-borrow-header");
    typeInto(s, "retirement-borrow-birth", "720");
    click(s, "retirement-calc");
    ASSERT_TRUE(shown(s, "retirement-clear"));

    DialogScript script;
    QString title, message;
    // The first click on clear meets a cancel and the second a dialog closed without an answer.
    // Neither may delete anything.
    script.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        message = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-cancel");
    });
    script.dismiss();
    click(s, "retirement-clear");
    EXPECT_EQ(title, "Kayıtlı bilgileriniz silinsin mi?");
    EXPECT_EQ(message, "Emeklilik bilgileriniz bu cihazdan silinir.");
    click(s, "retirement-clear");  // closed without a button: no
    EXPECT_TRUE(RetirementProfileRepository::forCurrentAccount().load());
    EXPECT_TRUE(shown(s, "retirement-result"));

    // Queued only now, after the two refusals have been checked, so the third click is the one
    // that deletes.
    script.press("dialog-confirm");
    click(s, "retirement-clear");
    // Zero means that no dialog appeared beyond the three scripted ones.
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_FALSE(RetirementProfileRepository::forCurrentAccount().load());
    EXPECT_EQ(textOf(s, "retirement-birth-value"), "Seçilmedi");
    EXPECT_EQ(fieldText(s, "retirement-days"), "");
    EXPECT_EQ(fieldText(s, "retirement-borrow-birth"), "");
    // The yearly days go back to their default of 360 instead of becoming empty, although 300 had
    // been entered and saved.
    EXPECT_EQ(fieldText(s, "retirement-annual"), "360");
    EXPECT_TRUE(checked(s, "retirement-gender-male"));
    EXPECT_TRUE(checked(s, "retirement-status-c"));
    EXPECT_FALSE(shown(s, "retirement-result"));
    EXPECT_FALSE(shown(s, "retirement-clear"));
    EXPECT_EQ(textOf(s, "retirement-saved"), "Bilgileriniz hesapladığınızda bu cihazda şifreli saklanır.");
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST_F(EmeklilikScreenTest, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString dir = pictureFolder();
    loginAs("ayse");
    // Runs once per look; the tag in the file names keeps the pictures of different looks apart.
    forEachPictureLook([&](const QString& tag, QSize size) {
        ScreenHarness h(QSize(size.width(), 2600));
        h.window()->show();
        auto* s = h.push(new EmeklilikScreen(true));
        s->setBirthDate(QDate(1972, 4, 20));
        s->setFirstInsuranceDate(QDate(1996, 9, 1));
        s->setGender(Gender::female);
        click(s, "retirement-multi-header");
        typeInto(s, "retirement-days-a", "2100");
        typeInto(s, "retirement-days-b", "3900");
        // A start in 1996 needs the last seven years filled in, and 2100 + 300 = 2400 stays within
        // the 2520 limit, so a result can be drawn.
        typeInto(s, "retirement-recent-b", "2100");
        typeInto(s, "retirement-recent-a", "300");
        click(s, "retirement-calc");
        ScreenHarness::settle();
        h.window()->grab().save(dir + "/retirement-" + tag + ".png");
        findByKey(s, "retirement-result-view")->grab().save(dir + "/retirement-result-" + tag + ".png");
        // Calculating has just saved a profile. Without removing it, the next look would open with
        // that data loaded instead of the empty form the steps above start from.
        BoxStore::box("be_retirement").remove("profile:id-ayse");
        auto* plain = h.push(new EmeklilikScreen(false));
        // Nothing is filled in on the plain page, so this picture shows the error for the missing
        // birth date.
        click(plain, "retirement-calc");
        ScreenHarness::settle();
        h.window()->grab(QRect(0, 0, size.width(), 1400)).save(dir + "/retirement-plain-" + tag + ".png");
    });
}

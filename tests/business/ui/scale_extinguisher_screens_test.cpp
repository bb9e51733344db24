/*
 * Runs the scale calibration and fire extinguisher screens in a harness window and checks the
 * dates the forms work out, the order and urgency colours of the list rows and what ends up
 * stored. Forms are filled by typing, by setting combo boxes as a user would and by answering the
 * date picker from a script. Saved records are read back through repositories, which share the
 * boxes opened in SetUp. The clock is set there too, before any screen exists, because the
 * countdown chips are measured from it.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "business/fire_extinguisher_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/ui/fire_extinguisher_form_screen.h"
#include "business/ui/fire_extinguisher_list_screen.h"
#include "business/ui/scale_calibration_form_screen.h"
#include "business/ui/scale_calibration_list_screen.h"
#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/date_field.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Midnight of the given day, the form in which the screens store a picked date, so saved values
// can be compared for equality.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct ScaleExtinguisherScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box : {ScaleCalibrationRepository::kBox, FireExtinguisherRepository::kBox,
                                   DashboardVisibilityRepository::kBox, QStringLiteral("be_attachments")})
            BoxStore::openBox(box);
        // The time of day must not shorten the count: midnight on 8 March is only 6 days and 13
        // hours away, yet the chip has to say 7 days.
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(11, 0)));
    }
    // The harness goes before the base cleans up, so its screens are destroyed first.
    void TearDown() override {
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // Starts a new harness on every call, so screens and snack messages of the previous one are
    // gone. Copy what is still needed before calling it again.
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    // Picks `date` in the calendar of the date field with that key.
    static void pick(QWidget* root, const QString& key, const QDate& date) {
        // Armed before the click, because the picker is answered while the click is being handled.
        DialogScript script;
        script.then([date](QDialog& d) {
            d.findChild<QCalendarWidget*>("date-picker-calendar")->setSelectedDate(date);
            DialogScript::pressButton(d, "dialog-confirm");
        });
        // Found in two steps: the date field by its own key, then the part to click inside it.
        // That inner key is the same in both date fields of the extinguisher form, so it would not
        // be enough alone.
        click(findByKey<QWidget>(root, key), "date-field-value");
    }
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the signal is emitted by hand for slots connected to it.
    static void choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // Turns each row, in shown order, into text such as "red 7 gün kaldı". Every row needs a chip,
    // and the names must stay in the order of the level enum, because its value is used as the
    // index.
    static QStringList chips(EntityListScaffoldBase* list) {
        QStringList out;
        for (QWidget* row : list->rows()) {
            auto* chip = row->findChild<DeadlineChip*>();
            const char* level[] = {"red", "orange", "green"};
            out << QString::fromLatin1(level[int(chip->status().level)]) + " " + chip->status().text;
        }
        return out;
    }
};

}  // namespace

TEST_F(ScaleExtinguisherScreensTest, ScaleFormSwitchesUnitsAndShowsTheDeadline) {
    auto* f = open(new ScaleCalibrationFormScreen(std::nullopt));
    EXPECT_EQ(f->validityValue(), 1);
    EXPECT_EQ(f->validityUnit(), CalibrationValidityUnit::yil);
    EXPECT_EQ(f->valueChoice()->count(), 10);
    // isVisibleTo asks whether the label would show if the form did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(findByKey<QLabel>(f, "terazi-sonraki")->isVisibleTo(f));

    // Years to months keeps 1; 24 months back to years starts again at 1; 5 years to months keeps 5.
    choose(f->unitChoice(), 0);
    EXPECT_EQ(f->valueChoice()->count(), 60);
    EXPECT_EQ(f->validityValue(), 1);
    // The choices start at 1, so an index is one below its value: 23 picks 24 months, and 4
    // further down picks 5 years. 24 does not fit into the ten year choices, which is why the
    // value falls back.
    choose(f->valueChoice(), 23);
    choose(f->unitChoice(), 1);
    EXPECT_EQ(f->validityValue(), 1);
    EXPECT_EQ(f->valueChoice()->currentText(), "1");
    choose(f->valueChoice(), 4);
    choose(f->unitChoice(), 0);
    EXPECT_EQ(f->validityValue(), 5);
    EXPECT_EQ(f->valueChoice()->currentText(), "5");

    // Nothing but the date is checked before the fields; the date is asked for.
    typeInto(f, "f-terazi-marka", "Densi X200");
    typeInto(f, "f-terazi-sicil", "06-1234");
    f->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen son kalibrasyon tarihini seçin.");

    choose(f->valueChoice(), 0);  // 1 month
    // One month after 31 January 2025 would be 31 February, so the deadline stops at the last day,
    // 28 February.
    pick(f, "terazi-tarih", QDate(2025, 1, 31));
    auto* banner = findByKey<QLabel>(f, "terazi-sonraki");
    EXPECT_TRUE(banner->isVisibleTo(f));
    EXPECT_EQ(banner->text(), "Sonraki yasal kalibrasyon süresi: 28 Şubat 2025");
    // Changing the unit works the banner out again from the date already picked: 1 year instead of
    // 1 month gives 31 January 2026.
    choose(f->unitChoice(), 1);
    EXPECT_EQ(banner->text(), "Sonraki yasal kalibrasyon süresi: 31 Ocak 2026");

    findByKey<QCheckBox>(f, "ana-sayfada-goster")->setChecked(false);
    f->form()->save();
    settleAll();
    const QList<ScaleCalibration> all = ScaleCalibrationRepository().all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].brandModel, "Densi X200");
    EXPECT_EQ(all[0].lastCalibrationDate, day(2025, 1, 31));
    EXPECT_EQ(all[0].validityUnit, CalibrationValidityUnit::yil);
    // The unchecked box is stored apart from the scale, under the prefix "terazi_" and its id. The
    // edit form below has to read it back from there.
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden("terazi_" + all[0].id));

    // An existing scale shows its deadline from the start.
    auto* edit = open(new ScaleCalibrationFormScreen(all[0]));
    EXPECT_EQ(edit->form()->findChild<QLabel*>("terazi-sonraki")->text(),
              "Sonraki yasal kalibrasyon süresi: 31 Ocak 2026");
    EXPECT_FALSE(findByKey<QCheckBox>(edit, "ana-sayfada-goster")->isChecked());
}

TEST_F(ScaleExtinguisherScreensTest, ScaleListOrdersByDeadlineWithChips) {
    ScaleCalibrationRepository repo;
    using U = CalibrationValidityUnit;
    // Added out of order, so the expected sequence can only come from sorting by deadline. The
    // pair at 7 and 8 days sits on either side of the limit between red and orange.
    repo.add("Nisan", "4", day(2026, 3, 1), 1, U::ay, {});    // 1 April 2026: 31 days
    repo.add("Yedi", "7", day(2025, 3, 8), 1, U::yil, {});    // 8 March 2026: 7 days
    repo.add("Sekiz", "8", day(2024, 3, 9), 2, U::yil, {});   // 9 March 2026: 8 days
    repo.add("Geçmiş", "0", day(2025, 1, 31), 1, U::ay, {});  // 28 February 2025
    auto* screen = open(new ScaleCalibrationListScreen);
    EXPECT_EQ(screen->list()->appBar()->title(), "Terazi Kalibrasyon Takibi");
    // The overdue scale comes first: from 28 February 2025 to 1 March 2026 is 366 days.
    EXPECT_EQ(chips(screen->list()), QStringList({"red Süresi geçti (366 gün önce)", "red 7 gün kaldı",
                                                  "orange 8 gün kaldı", "green 31 gün kaldı"}));
    // Row 1 is the scale due in 7 days. Its second line shows the last calibration, not the
    // deadline.
    EXPECT_EQ(findByKey<QLabel>(screen->list()->rows()[1], "terazi-alt")->text(),
              "Sicil No: 7\nSon kalibrasyon: 8 Mart 2025");
    // Typed with a dotless ı, which must still find "Sekiz". The index returned is the place in
    // the whole list, 2, and not 0 for the only row left.
    screen->list()->setQuery("sekız");
    EXPECT_EQ(screen->list()->shownIndexes(), QList<int>({2}));
}

TEST_F(ScaleExtinguisherScreensTest, ExtinguisherFormProposesAYearOnlyWhileNoExpiryIsChosen) {
    auto* f = open(new FireExtinguisherFormScreen(std::nullopt));
    typeInto(f, "f-yangin-konum", " Depo ");
    typeInto(f, "f-yangin-firma", "Ateş Ltd.");
    // With no expiry yet, the fill date proposes one a year later: 10 April 2026 gives 10 April
    // 2027.
    pick(f, "yangin-dolum", QDate(2026, 4, 10));
    EXPECT_EQ(f->expiryDate(), QDate(2027, 4, 10));
    EXPECT_EQ(f->expiryField()->shownText(), "10 Nisan 2027");
    // The proposal now counts as a chosen expiry, so a second fill date leaves it alone instead of
    // moving it to 20 May 2027.
    pick(f, "yangin-dolum", QDate(2026, 5, 20));
    EXPECT_EQ(f->fillDate(), QDate(2026, 5, 20));
    EXPECT_EQ(f->expiryDate(), QDate(2027, 4, 10));
    // The fill date alone passed the precheck: the proposal filled the expiry.
    f->form()->save();
    settleAll();
    const QList<FireExtinguisher> all = FireExtinguisherRepository().all();
    ASSERT_EQ(all.size(), 1);
    // The spaces typed around the name are trimmed on saving.
    EXPECT_EQ(all[0].location, "Depo");
    EXPECT_EQ(all[0].expiryDate, day(2027, 4, 10));
    EXPECT_TRUE(harness->snackTexts().isEmpty());

    // An expiry picked first stays; a leap day proposes 1 March.
    auto* g = open(new FireExtinguisherFormScreen(std::nullopt));
    typeInto(g, "f-yangin-konum", "Laboratuvar");
    typeInto(g, "f-yangin-firma", "Ateş Ltd.");
    // Both dates are missing here, and one message asks for the two together.
    g->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen her iki tarihi de seçin.");
    pick(g, "yangin-son-kullanma", QDate(2026, 12, 1));
    pick(g, "yangin-dolum", QDate(2024, 2, 29));
    EXPECT_EQ(g->expiryDate(), QDate(2026, 12, 1));
    auto* h = open(new FireExtinguisherFormScreen(std::nullopt));
    // 2025 has no 29 February. QDate::addYears would give 28 February, so the proposal cannot rest
    // on that call alone.
    pick(h, "yangin-dolum", QDate(2024, 2, 29));
    EXPECT_EQ(h->expiryDate(), QDate(2025, 3, 1));
    // Editing never moves the stored expiry.
    auto* e = open(new FireExtinguisherFormScreen(all[0]));
    pick(e, "yangin-dolum", QDate(2026, 9, 1));
    EXPECT_EQ(e->expiryDate(), QDate(2027, 4, 10));
}

TEST_F(ScaleExtinguisherScreensTest, ExtinguisherListChipsAndTheDeleteLabel) {
    FireExtinguisherRepository repo;
    // From 1 March, the days 6, 7, 16 and 17 are 5, 6, 15 and 16 days away, one on each side of
    // both colour limits. Red ends at 5 days here, whereas a scale is still red at 7. They are
    // added out of order to show the sorting.
    for (int d : {16, 7, 17, 6}) repo.add(QString::number(d), "Firma", day(2025, 3, d), day(2026, 3, d), {});
    // 92 days away, so it is last in the list; the delete below reaches it as row 4.
    repo.add("Depo", "Firma", day(2025, 6, 1), day(2026, 6, 1), {});
    auto* screen = open(new FireExtinguisherListScreen);
    EXPECT_EQ(chips(screen->list()),
              QStringList({"red 5 gün kaldı", "orange 6 gün kaldı", "orange 15 gün kaldı",
                           "green 16 gün kaldı", "green 92 gün kaldı"}));
    // Filled while the dialog is open and checked afterwards, since the dialog is gone by then.
    QString message;
    DialogScript script;
    script.then([&](QDialog& d) {
        message = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    screen->list()->rows()[4]->findChild<EntityRowActions*>()->choose("Sil");
    settleAll();
    // An extinguisher has no name of its own, so the question builds one from its location.
    EXPECT_EQ(message, "\"Depo konumundaki tüp kaydı\" kalıcı olarak silinecek.");
    EXPECT_EQ(repo.all().size(), 4);
    // The list has to drop the row by itself; the screen is not opened again.
    EXPECT_EQ(screen->list()->rows().size(), 4);
}

// Makes pictures only and compares nothing.
TEST_F(ScaleExtinguisherScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    ScaleCalibrationRepository scales;
    // One scale has 7 days left and the other runs until September 2026, so the picture shows both
    // a red and a green chip.
    scales.add("Densi X200 Hassas Terazi", "06-1234", day(2025, 3, 8), 1, CalibrationValidityUnit::yil, {});
    scales.add("Shimadzu AUX220", "34-5678", day(2024, 9, 1), 2, CalibrationValidityUnit::yil, {});
    open(new ScaleCalibrationListScreen);
    saveScreenshots(harness->window(), "terazi-listesi", 520);
    auto* f = open(new ScaleCalibrationFormScreen(scales.all().first()));
    saveScreenshots(harness->window(), "terazi-formu", 900);
    (void)f;
    FireExtinguisherRepository fires;
    // Due in 5 days, against July for the second one, which again puts a red and a green chip in
    // one picture.
    fires.add("Laboratuvar", "Ateş Söndürme Ltd. · 0212 555 00 00", day(2025, 3, 6), day(2026, 3, 6), {});
    fires.add("Depo", "Ateş Söndürme Ltd.", day(2025, 7, 1), day(2026, 7, 1), {});
    open(new FireExtinguisherListScreen);
    saveScreenshots(harness->window(), "yangin-listesi", 520);
    open(new FireExtinguisherFormScreen(std::nullopt));
    saveScreenshots(harness->window(), "yangin-formu", 800);
}

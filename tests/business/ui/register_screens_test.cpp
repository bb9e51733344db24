/*
 * Drives the expiry, insurance, tax calendar and official document screens the way a user would,
 * by clicking, typing and choosing in widgets found by key, then checks the shown text and the
 * stored records. A test seeds data through a repository, pushes a screen on a harness, acts on it
 * and reads the result back. Repository objects are built freely wherever needed, because the data
 * lives in the boxes opened by SetUp and not in the objects. Closing a box is how the tests make
 * reads come up empty and writes fail. The clock is pinned before any screen is built, so the day
 * counts in the expected strings can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

#include "business/attachment_store.h"
#include "business/expiry_repository.h"
#include "business/insurance_repository.h"
#include "business/official_document_repository.h"
#include "business/tax_deadline_repository.h"
#include "business/ui/expiry_screens.h"
#include "business/ui/insurance_screens.h"
#include "business/ui/official_document_screens.h"
#include "business/ui/tax_deadline_screens.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "reminders/dashboard_visibility.h"
#include "support/drug_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Expected day counts start here: 31 March is 17 days ahead and 28 February 14 days behind. Moving
// this date changes most of the expected strings.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 0));

// Gives back a marker with the key, such as "<yok: exp-total>", when the label is missing, so a
// comparison fails with a readable message instead of a null dereference.
QString text(const QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<yok: %1>").arg(key);
}

struct RegisterScreensTest : DrugFixture {
    // Null until open() runs. top() and the snack checks dereference it, so a test has to open a
    // screen first.
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DrugFixture::SetUp();
        // Boxes that are already open are skipped, so the loop works whatever the base fixture has
        // opened before it.
        for (const QString& box :
             {ExpiryRepository::kBox, InsuranceRepository::kBox, TaxDeadlineRepository::kBox,
              OfficialDocumentRepository::kBox, AttachmentStore::kBox, DashboardVisibilityRepository::kBox})
            if (!BoxStore::isBoxOpen(box)) BoxStore::openBox(box);
        // ExpiryScreen takes no date in its constructor, so its day counts rest on this clock.
        // ExpiryFormScreen is handed kNow directly instead.
        Clock::setNow(kNow);
    }
    // The screens go first, so that no widget outlives what the base fixture takes down.
    void TearDown() override {
        harness.reset();
        DrugFixture::TearDown();
    }
    // Each call replaces the harness, so pointers to screens from an earlier call must not be used
    // afterwards. A screen that should sit on top of the current one goes through harness->push
    // instead.
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 1000)) {
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    // The cast gives null when the top screen is of another type, which is why callers assert on
    // the result before using it.
    template <typename T>
    T* top() const {
        return qobject_cast<T*>(harness->navigator()->top());
    }
    // Runs the settle step four times, since work finished in one round can queue more for the
    // next. Needed after a click that opens, saves or closes a form, before the navigator's top is
    // read.
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    // Saves through a repository of its own and returns the item, whose id the tests need to build
    // row keys such as "exp-" + id.
    ExpiryItem stock(const QString& name, int year, int month, int quantity = 1, const QString& lot = {},
                     const QString& location = {}) {
        ExpiryRepository repo;
        ExpiryItem item = repo.newItem(name, year, month);
        item.quantity = quantity;
        item.lot = lot;
        item.location = location;
        repo.save(item);
        return item;
    }
};

}  // namespace

// ---- expiry ----

TEST_F(RegisterScreensTest, ExpiryScreenCountsFiltersCopiesAndShowsHistory) {
    // A month counts to its last day. From 14 March 2026, February is 14 days past, March has 17
    // days left, May has 78 (17 + 30 + 31) and January 2027 lies far beyond 90, so each tile gets
    // exactly one record.
    const ExpiryItem expired = stock("Aspirin", 2026, 2, 3, "L1", "Raf A");
    const ExpiryItem soon = stock("Parol", 2026, 3, 5, "AB12");
    const ExpiryItem within90 = stock("Majezik", 2026, 5, 2);
    stock("Augmentin", 2027, 1, 10);
    const ExpiryItem gone = stock("Eski", 2025, 12, 4);
    // Resolving takes the record out of stock, so it must not show up in the tiles or the total.
    ExpiryRepository().resolve(gone.id, "imha");

    auto* screen = open(new ExpiryScreen);
    EXPECT_EQ(text(screen, "stat-expired-count"), "1");
    // The tiles do not overlap: Parol with 17 days left counts under 30 and not again under 90.
    EXPECT_EQ(text(screen, "stat-30-count"), "1");
    EXPECT_EQ(text(screen, "stat-90-count"), "1");
    // 3 + 5 + 2 + 10 = 20 pieces in four records; the 4 pieces of the resolved one are left out.
    EXPECT_EQ(text(screen, "exp-total"), "Stokta 4 kayıt · 20 adet");
    // Empty parts are dropped from the line: this record has a lot but no shelf, so the text ends
    // at the lot, while the expired one below shows both.
    EXPECT_EQ(text(findByKey<QWidget>(screen, "exp-" + soon.id), "exp-line"),
              "SKT 03/2026 · 17 gün kaldı · 5 adet · Lot AB12");
    EXPECT_EQ(text(findByKey<QWidget>(screen, "exp-" + expired.id), "exp-line"),
              "SKT 02/2026 · SKT 14 gün önce doldu · 3 adet · Lot L1 · Raf A");

    // A tile filters; the same tile again goes back to all.
    click(screen, "stat-expired");
    EXPECT_EQ(screen->filter(), ExpiryScreen::Filter::expired);
    EXPECT_NE(findByKey<QWidget>(screen, "exp-" + expired.id), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "exp-" + soon.id), nullptr);
    click(screen, "stat-expired");
    EXPECT_EQ(screen->filter(), ExpiryScreen::Filter::all);
    EXPECT_NE(findByKey<QWidget>(screen, "exp-" + within90.id), nullptr);

    // The search reaches shelves; nothing found says so.
    typeInto(screen, "exp-search", "raf a");
    EXPECT_NE(findByKey<QWidget>(screen, "exp-" + expired.id), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "exp-" + soon.id), nullptr);
    typeInto(screen, "exp-search", "zzz");
    EXPECT_EQ(text(screen, "exp-empty"), "Gösterilecek kayıt yok.");
    // A query left in the field would hide the row that the history steps look for.
    findByKey<QLineEdit>(screen, "exp-search")->clear();

    click(screen, "exp-copy");
    // The whole text is compared with the repository's own summary, and its first line is then
    // spelled out, so a mistake shared by screen and repository would still show. Aspirin leads as
    // the earliest expiry in stock.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ExpiryRepository().summaryText(kNow));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        "Aspirin — SKT 02/2026 — Lot L1 — 3 adet (SKT DOLMUŞ)\n"));
    EXPECT_EQ(harness->snackTexts().value(0), "Stok listesi kopyalandı.");

    // History: only what left stock, without menu; a tile turns it off again.
    findByKey<QCheckBox>(screen, "exp-history")->setChecked(true);
    // The date in the line is the day the record was resolved, taken from the pinned clock, while
    // the expiry keeps its month form.
    EXPECT_EQ(text(findByKey<QWidget>(screen, "exp-" + gone.id), "exp-line"),
              "SKT 12/2025 · İmha edildi · 14.03.2026 · 4 adet");
    EXPECT_EQ(findByKey<QWidget>(screen, "exp-menu-" + gone.id), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "exp-" + soon.id), nullptr);
    // Parol is still in stock, so a search within the history finds nothing, and the empty text is
    // the history's own and not the one for stock.
    typeInto(screen, "exp-search", "parol");
    EXPECT_EQ(text(screen, "exp-empty"), "Geçmiş kayıt yok.");
    findByKey<QLineEdit>(screen, "exp-search")->clear();
    click(screen, "stat-30");
    EXPECT_FALSE(screen->historyShown());
    EXPECT_FALSE(findByKey<QCheckBox>(screen, "exp-history")->isChecked());
    EXPECT_EQ(screen->filter(), ExpiryScreen::Filter::soon30);
}

TEST_F(RegisterScreensTest, ExpiryRowMenuResolvesAfterConfirmingAndDeletesAtOnce) {
    const ExpiryItem soon = stock("Parol", 2026, 3, 5);
    const ExpiryItem other = stock("Majezik", 2026, 5, 2);
    auto* screen = open(new ExpiryScreen);
    auto* menu = findByKey<EntityRowActions>(screen, "exp-menu-" + soon.id);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->entries(),
              QStringList({"Kullanıldı/satıldı", "İade edildi", "İmha edildi", "Kaydı sil"}));
    {
        // The script has to be in place before choose(), because the dialog is answered while that
        // call runs. That is why answered() can be checked right after it without settling.
        DialogScript script;
        QString title;
        script.then([&title](QDialog& d) {
            title = qobject_cast<DialogFrame*>(&d)->titleLabel()->text();
            DialogScript::pressButton(d, "exp-confirm");
        });
        menu->choose("İade edildi");
        EXPECT_EQ(script.answered(), 1);
        EXPECT_EQ(title, "İade edildi?");
    }
    // The menu text is not what gets stored: "İade edildi" is kept as the short code "iade".
    EXPECT_EQ(ExpiryRepository().resolved().value(0).resolution, "iade");
    EXPECT_EQ(text(screen, "exp-total"), "Stokta 1 kayıt · 2 adet");
    // No script is set up here, since this entry deletes without asking. The list is checked
    // straight afterwards, without settling.
    findByKey<EntityRowActions>(screen, "exp-menu-" + other.id)->choose("Kaydı sil");
    EXPECT_TRUE(ExpiryRepository().active().isEmpty());
    EXPECT_EQ(text(screen, "exp-empty"), "Gösterilecek kayıt yok.");
}

TEST_F(RegisterScreensTest, ExpiryWithTheBoxClosedShowsNothingAndRefusesToSave) {
    stock("Parol", 2026, 3, 5);
    // Closed only after a record was saved, so the zeros below come from the closed box and not
    // from missing data.
    BoxStore::box(ExpiryRepository::kBox).close();
    auto* screen = open(new ExpiryScreen);
    EXPECT_EQ(text(screen, "stat-expired-count"), "0");
    EXPECT_EQ(text(screen, "exp-total"), "Stokta 0 kayıt · 0 adet");
    EXPECT_EQ(text(screen, "exp-empty"), "Gösterilecek kayıt yok.");
    click(screen, "exp-add");
    settleAll();
    auto* form = top<ExpiryFormScreen>();
    ASSERT_NE(form, nullptr);
    typeInto(form, "exp-name", "Aspirin");
    click(form, "exp-save");
    settleAll();
    // The same form object must still be on top: a refused save keeps it open, so what was typed
    // is not lost.
    EXPECT_EQ(top<ExpiryFormScreen>(), form);
    EXPECT_EQ(harness->snackTexts().value(0),
              "Kaydedilemedi: Stok/SKT kutusu açık değil; kişisel veriler bu oturumda kilitli.");
}

TEST_F(RegisterScreensTest, ExpiryFormLookupFillsFromTheScannedCode) {
    addDrug("8699546090115", "Parol 500 mg 20 tablet");
    // Character 29 is the group separator that ends a field of variable length in a GS1 code.
    const QString gs(QChar(29));
    auto* screen = open(new ExpiryScreen);
    click(screen, "exp-add");
    settleAll();
    auto* form = top<ExpiryFormScreen>();
    ASSERT_NE(form, nullptr);
    // The choice runs from one year before the pinned 2026 to eight years after it, which makes
    // ten entries.
    auto* year = findByKey<QComboBox>(form, "exp-year");
    QStringList years;
    for (int i = 0; i < year->count(); ++i) years << year->itemText(i);
    EXPECT_EQ(years.first(), "2025");
    EXPECT_EQ(years.last(), "2034");
    EXPECT_EQ(years.size(), 10);

    // Filled in first to show that a product found in the drug database replaces a typed name.
    typeInto(form, "exp-name", "elle yazılan");
    // A scanner hands the group separator in with the text.
    auto* barcode = findByKey<QLineEdit>(form, "exp-barcode");
    // GS1 fields in a row: 01 with a 14-digit product number, 17 with the expiry as yymmdd, 10
    // with the lot and 21 with the serial number. 271130 gives month 11 of 2027. The lot ABC7 ends
    // only at the separator; without it the serial would run into the lot.
    barcode->setText(
        "0108699546090115"
        "17271130"
        "10ABC7" +
        gs + "21SERI99");
    click(form, "exp-lookup");
    // The field is rewritten to the plain barcode: 08699546090115 loses its leading zero and
    // becomes 8699546090115.
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-barcode")->text(), "8699546090115");
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-name")->text(), "Parol 500 mg 20 tablet");
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-lot")->text(), "ABC7");
    EXPECT_EQ(findByKey<QComboBox>(form, "exp-month")->currentData().toInt(), 11);
    EXPECT_EQ(year->currentData().toInt(), 2027);
    EXPECT_EQ(form->statusText(),
              "Bulundu: Parol 500 mg 20 tablet · karekoddan alındı: SKT 11/2027, parti ABC7");

    // A typed lot stays and adds no note; an unknown product keeps the typed name.
    typeInto(form, "exp-lot", "ELLE");
    typeInto(form, "exp-name", "Kendi adım");
    // This product is not in the database, but the code still carries 280531, so month and year
    // move to 05/2028. Its lot XYZ gives way to the typed one and is not mentioned in the status.
    barcode->setText(
        "0108699999999994"
        "17280531"
        "10XYZ" +
        gs);
    // Emitting the signal stands for pressing Enter, which has to start the same lookup as the
    // button.
    findByKey<QLineEdit>(form, "exp-barcode")->returnPressed();
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-lot")->text(), "ELLE");
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-name")->text(), "Kendi adım");
    EXPECT_EQ(form->statusText(),
              "Karekoddan alındı: SKT 05/2028. Barkod İlaç Veritabanı'nda yok; adı elle yazın.");

    // A plain number carries no expiry or lot, so a failed lookup changes nothing but the status.
    // The record saved below still has month 5 of 2028 from the scan before.
    typeInto(form, "exp-barcode", "12345");
    click(form, "exp-lookup");
    EXPECT_EQ(form->statusText(), "Bu barkod İlaç Veritabanı'nda bulunamadı; adı elle yazın.");
    EXPECT_EQ(findByKey<QLineEdit>(form, "exp-barcode")->text(), "12345");

    // 0 lies just below the allowed range. The error belongs to the field and the form stays open,
    // so the corrected value can be saved from the same form.
    typeInto(form, "exp-quantity", "0");
    click(form, "exp-save");
    EXPECT_EQ(text(form, "f-exp-quantity-hata"), "Adet 1 ile 100000 arasında olmalı.");
    typeInto(form, "exp-quantity", "7");
    click(form, "exp-save");
    settleAll();
    const QList<ExpiryItem> saved = ExpiryRepository().active();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "Kendi adım");
    EXPECT_EQ(saved[0].quantity, 7);
    EXPECT_EQ(saved[0].year, 2028);
    EXPECT_EQ(saved[0].month, 5);
    // A successful save closes the form and uncovers the same list object, which must already show
    // the new row.
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_NE(findByKey<QWidget>(screen, "exp-" + saved[0].id), nullptr);
}

// 2021 lies outside the offered 2025 to 2034, so it is added as an eleventh entry at the end,
// index 10, and selected. Without it the form could not show the year the record holds.
TEST_F(RegisterScreensTest, ExpiryFormKeepsAnOldYearInItsChoice) {
    const ExpiryItem old = stock("Eski", 2021, 6);
    ExpiryFormScreen form(old, kNow);
    auto* year = findByKey<QComboBox>(&form, "exp-year");
    EXPECT_EQ(year->count(), 11);
    EXPECT_EQ(year->itemText(10), "2021");
    EXPECT_EQ(year->currentText(), "2021");
}

// ---- insurance ----

TEST_F(RegisterScreensTest, InsuranceFormHidesANewRecordAndTheCheckMovesItToPaid) {
    // Due 40 days before 14 March 2026, which is 2 February, so the record is overdue from the
    // start.
    InsuranceRepository repo;
    const InsuranceRecord late = repo.add(InsuranceType::eczane, "Geç Sigorta", std::nullopt, 100.0,
                                          kNow.addDays(-40), std::nullopt, {});
    auto* screen = open(new InsuranceListScreen(InsuranceType::eczane));
    EXPECT_EQ(text(findByKey<QWidget>(screen, "sigorta-" + late.id), "sigorta-durum"), "Vadesi geçti");
    EXPECT_EQ(text(findByKey<QWidget>(screen, "sigorta-" + late.id), "sigorta-vade"),
              "Vade: 2 Şubat 2026 · 100,00 TL");
    EXPECT_EQ(text(screen, "sigorta-bos-odenmis"), "Ödenmiş kayıt yok.");

    click(screen, "sigorta-ekle");
    settleAll();
    auto* form = top<InsuranceFormScreen>();
    ASSERT_NE(form, nullptr);
    // The fields are checked before the date: this first save shows only the company error, and
    // the date message is still the first snack when it appears after the second save.
    form->form()->save();
    settleAll();
    EXPECT_EQ(text(form, "f-sigorta-sirket-hata"), "Zorunlu alan");
    typeInto(form, "f-sigorta-sirket", "Anadolu");
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen vade tarihini seçin.");
    // Set directly instead of through the picker. 19 March is 5 days after the pinned date, which
    // the status text below repeats.
    form->setDueDate(kNow.date().addDays(5));
    findByKey<QCheckBox>(form, "ana-sayfada-goster")->setChecked(false);
    form->form()->save();
    settleAll();
    ASSERT_EQ(harness->navigator()->top(), screen);
    const QList<InsuranceRecord> pending = repo.pendingByType(InsuranceType::eczane);
    ASSERT_EQ(pending.size(), 2);
    // The overdue record comes first, so the new one is at index 1. The size is asserted before,
    // as the index would otherwise run past the end.
    const InsuranceRecord added = pending[1];
    EXPECT_EQ(added.companyName, "Anadolu");
    // An amount left blank is stored as no value, not as 0.
    EXPECT_EQ(added.amount, std::nullopt);
    // Visibility on the dashboard is kept apart from the record, under a key made of the prefix
    // "sigorta_" and the record's id.
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden("sigorta_" + added.id));
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (2)");
    EXPECT_EQ(text(findByKey<QWidget>(screen, "sigorta-" + added.id), "sigorta-durum"),
              "Ödemeye 5 gün kaldı");

    // The button sits inside the row, so the row is found first and the button within it, as other
    // rows have a button with the same key.
    findByKey<QToolButton>(findByKey<QWidget>(screen, "sigorta-" + added.id), "sigorta-odeme")->click();
    EXPECT_EQ(screen->tabs()->tabText(1), "Ödenmişler (1)");
    EXPECT_EQ(text(findByKey<QWidget>(screen, "sigorta-" + added.id), "sigorta-odendi"),
              "Ödendi: 14 Mart 2026");

    // A failing write shows its error and leaves the list as it was.
    BoxStore::box(InsuranceRepository::kBox).close();
    findByKey<QToolButton>(findByKey<QWidget>(screen, "sigorta-" + late.id), "sigorta-odeme")->click();
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (1)");
}

// ---- tax calendar ----

TEST_F(RegisterScreensTest, TaxCalendarDoneToggleShowsThePeriodAndSurvivesAFailedWrite) {
    // Replaces the date from SetUp and has to come before the screen is built. From 10 March 2025
    // the deadline on the 26th is 16 days away.
    Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    TaxDeadlineRepository repo;
    const TaxDeadlineItem kdv =
        repo.add("KDV Beyannamesi", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 26, std::nullopt);
    auto* screen = open(new TaxDeadlineListScreen);
    QWidget* row = findByKey<QWidget>(screen, "vergi-" + kdv.id);
    EXPECT_EQ(text(row, "vergi-alt"), "Sıradaki: 26 Mart 2025");
    EXPECT_EQ(text(row, "deadline-chip"), "16 gün kaldı");
    findByKey<QToolButton>(row, "vergi-tamam")->click();
    // The row is looked up again, since the toggle may have rebuilt it and left the old pointer
    // dangling.
    row = findByKey<QWidget>(screen, "vergi-" + kdv.id);
    // Marking the period as done keeps its date in view instead of jumping to 26 April; only the
    // countdown chip goes away.
    EXPECT_EQ(text(row, "vergi-alt"), "Sıradaki: 26 Mart 2025 · Bu dönem tamamlandı");
    EXPECT_EQ(findByKey<QLabel>(row, "deadline-chip"), nullptr);
    EXPECT_EQ(findByKey<QToolButton>(row, "vergi-tamam")->toolTip(), "Tamamlanmadı olarak işaretle");

    // The button would now take the mark back, but the write fails. That has to end in a message
    // and not in a crash.
    BoxStore::box(TaxDeadlineRepository::kBox).close();
    findByKey<QToolButton>(row, "vergi-tamam")->click();
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
}

TEST_F(RegisterScreensTest, TaxFormNeedsAMonthAndPresetsReplaceTheSelection) {
    auto* form = open(new TaxDeadlineFormScreen(std::nullopt));
    // The title is filled in so that the missing month is the only thing left to stop the save
    // later on.
    typeInto(form, "f-vergi-baslik", "Damga");
    click(form, "vergi-ay-3");
    // The preset replaces the selection instead of adding to it: month 3, picked by hand just
    // before, is gone.
    click(form, "vergi-hazir-1");
    EXPECT_EQ(form->selectedMonths(), QList<int>({2, 5, 8, 11}));
    // Two clicks switch month 5 off and on again, and one click removes month 2. The result is
    // still in calendar order, although 5 was added last.
    click(form, "vergi-ay-5");
    click(form, "vergi-ay-5");
    click(form, "vergi-ay-2");
    EXPECT_EQ(form->selectedMonths(), QList<int>({5, 8, 11}));
    // Switches off the three months that remain, so the save is tried with an empty selection and
    // must store nothing.
    click(form, "vergi-ay-5");
    click(form, "vergi-ay-8");
    click(form, "vergi-ay-11");
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen en az bir ay seçin.");
    EXPECT_TRUE(TaxDeadlineRepository().all().isEmpty());
    click(form, "vergi-hazir-2");
    form->form()->save();
    settleAll();
    const QList<TaxDeadlineItem> items = TaxDeadlineRepository().all();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].monthsDue, QList<int>({1}));
    // No day was typed in this test, so the 26 comes from the form itself.
    EXPECT_EQ(items[0].dayOfMonth, 26);
}

// ---- official documents ----

TEST_F(RegisterScreensTest, OfficialDocumentsListAndForm) {
    OfficialDocumentRepository repo;
    // A document without a date is valid input: its line says so in words and it gets no deadline
    // chip.
    const OfficialDocument undated =
        repo.add("Ruhsatname", QString("İl Sağlık"), std::nullopt, std::nullopt, {});
    auto* screen = open(new OfficialDocumentListScreen);
    QWidget* row = findByKey<QWidget>(screen, "belge-" + undated.id);
    EXPECT_EQ(text(row, "belge-alt"), "İl Sağlık · Süresiz / tarih girilmedi");
    EXPECT_EQ(findByKey<QLabel>(row, "deadline-chip"), nullptr);

    auto* form = harness->push(new OfficialDocumentFormScreen(std::nullopt));
    typeInto(form, "f-belge-ad", "Benim yazdığım");
    // The preset overwrites the name typed by hand.
    click(form, "belge-hazir-1");
    EXPECT_EQ(form->nameField()->text(), "Mesul Müdürlük Belgesi");
    // The switch forgets its date when turned off.
    form->validitySwitch()->setChecked(true);
    form->setValidUntil(QDate(2026, 4, 1));
    form->validitySwitch()->setChecked(false);
    form->validitySwitch()->setChecked(true);
    EXPECT_EQ(form->chosenDate(), std::nullopt);
    // With the switch on, a date is required, so the save is refused until one is set again.
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen geçerlilik tarihini seçin.");
    form->setValidUntil(QDate(2026, 4, 1));
    findByKey<QCheckBox>(form, "ana-sayfada-goster")->setChecked(false);
    form->form()->save();
    settleAll();
    const QList<OfficialDocument> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    // The new document comes first although it was added second: one with a date is listed ahead
    // of one without.
    EXPECT_EQ(all[0].documentName, "Mesul Müdürlük Belgesi");
    // A chosen day is stored as midnight of that day, so the comparison has to carry a time of
    // zero.
    EXPECT_EQ(all[0].validUntil, QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden("belge_" + all[0].id));
}

// Checks nothing; it fills the screens with sample records and saves their pictures.
TEST_F(RegisterScreensTest, Pictures) {
    // Stands ahead of the seeding, so a normal run leaves before any work is done.
    SKIP_UNLESS_PICTURES();
    stock("Aspirin 100 mg", 2026, 2, 3, "L1", "Raf A");
    stock("Parol 500 mg", 2026, 3, 5, "AB12");
    stock("Majezik", 2026, 5, 2);
    stock("Augmentin BID 1000 mg", 2027, 1, 10, {}, "Dolap 2");
    open(new ExpiryScreen, QSize(1000, 900));
    saveScreenshots(harness->window(), "skt_stok", 900);
    // Pushed on the same harness, so the form is pictured in the same 1000 by 900 window as the
    // list.
    harness->push(new ExpiryFormScreen(std::nullopt, kNow));
    saveScreenshots(harness->window(), "skt_form", 900);

    InsuranceRepository insurance;
    // One record overdue by 3 days with its optional fields filled, and one due in 12 days without
    // them, so the pictures show both kinds.
    insurance.add(InsuranceType::eczane, "Anadolu Sigorta", QString("P-1"), 5000.0, kNow.addDays(-3),
                  QString("Yenilendi mi?"), {});
    insurance.add(InsuranceType::eczane, "Ak Sigorta", std::nullopt, std::nullopt, kNow.addDays(12),
                  std::nullopt, {});
    open(new InsuranceHubScreen);
    saveScreenshots(harness->window(), "sigorta_hub", 500);
    harness->push(new InsuranceListScreen(InsuranceType::eczane));
    saveScreenshots(harness->window(), "sigorta_liste", 700);
    harness->push(new InsuranceFormScreen(InsuranceType::eczane, std::nullopt));
    saveScreenshots(harness->window(), "sigorta_form", 900);

    // Nothing was added to the tax box in this test, so the defaults are written and the calendar
    // has rows to show.
    TaxDeadlineRepository::seedDefaultsIfEmpty();
    open(new TaxDeadlineListScreen);
    saveScreenshots(harness->window(), "vergi_takvimi", 700);
    harness->push(new TaxDeadlineFormScreen(std::nullopt));
    saveScreenshots(harness->window(), "vergi_form", 900);

    OfficialDocumentRepository docs;
    docs.add("Ruhsatname", QString("İl Sağlık Müdürlüğü"), std::nullopt, std::nullopt, {});
    docs.add("DASK (Zorunlu Deprem Sigortası)", std::nullopt, kNow.addDays(20), std::nullopt, {});
    open(new OfficialDocumentListScreen);
    saveScreenshots(harness->window(), "resmi_belgeler", 700);
    harness->push(new OfficialDocumentFormScreen(std::nullopt));
    saveScreenshots(harness->window(), "belge_form", 900);
}

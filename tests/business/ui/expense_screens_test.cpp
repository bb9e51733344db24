/*
 * Drives the expense screens through a real navigator, from the category list to a category's
 * expenses, the form, the category picker and the PDF. A test fills the repositories, pushes a
 * screen, acts by widget key or by method, lets the events settle, and then reads labels, snack
 * messages or the repositories. Screens and tests meet in the same boxes, so a record added behind
 * an open screen shows after a reload. The boxes must be open and the clock fixed before a screen
 * is built, and dialog answers must be queued before the action that opens the dialog.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "business/attachment_store.h"
#include "business/expense.h"
#include "business/expense_category_repository.h"
#include "business/ui/expense_category_detail_screen.h"
#include "business/ui/expense_category_list_screen.h"
#include "business/ui/expense_form_screen.h"
#include "business/ui/expense_list_screen.h"
#include "core/box_store.h"
#include "support/recording_pdf_output.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"

using namespace davo;
using namespace davo::test;

namespace {

// "This month" in these tests is March 2025, and 14 March is the day a new expense starts with.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct ExpenseScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    ExpenseCategoryRepository categories;
    ExpenseRepository expenses;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box :
             {ExpenseCategoryRepository::kBox, ExpenseRepository::kBox, AttachmentStore::kBox})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
        harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    }
    void TearDown() override {
        // The screens go before the PDF output and the documents they work with. Clearing the
        // output here also covers a test that an ASSERT ended early.
        harness.reset();
        PdfOutput::setInstance(nullptr);
        TempDocumentsTest::TearDown();
    }
    template <typename T>
    T* open(T* screen) {
        return harness->push(screen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    static void settleAll() {
        // Several rounds, because one action may close a dialog and then change the screen as
        // well.
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    Expense add(const ExpenseCategory& c, double amount, const QDateTime& date, bool included,
                const QString& description = QStringLiteral("Fatura")) {
        // The category's name is stored with the expense next to its id, which is what later tests
        // rely on when the category is renamed or removed.
        return expenses.add(c.id, c.name, description, amount, date, included, false, {});
    }
    static QString textOf(const QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        // A missing label gives a text of its own, so a comparison fails with a readable value
        // instead of a null pointer.
        return label ? label->text() : QStringLiteral("<yok>");
    }
};

}  // namespace

TEST_F(ExpenseScreensTest, MonthTotalsBannerAndCategoryTotal) {
    const ExpenseCategory power = categories.add("Elektrik Gideri");
    const ExpenseCategory water = categories.add("Su Gideri");
    // The two expenses differ in month and in inclusion, so each sum has its own answer: 200
    // included whatever the month, 50 for March, 250 for the category.
    add(power, 200, day(2025, 2, 27), true);  // last month, included
    add(power, 50, day(2025, 3, 2), false);   // this month, not included
    auto* screen = open(new ExpenseListScreen);
    EXPECT_EQ(textOf(screen, "masraf-dahil-toplam"), "Genel hesaba dahil edilen giderler toplamı: 200,00 TL");
    EXPECT_EQ(textOf(findByKey<QWidget>(screen, "masraf-tur-" + power.id), "masraf-tur-bu-ay"), "50,00 TL");
    EXPECT_EQ(textOf(findByKey<QWidget>(screen, "masraf-tur-" + water.id), "masraf-tur-bu-ay"), "0,00 TL");

    screen->openCategory(power);
    settleAll();
    auto* detail = topAs<ExpenseCategoryDetailScreen>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->findChild<AppBar*>()->title(), "Elektrik Gideri");
    EXPECT_EQ(textOf(detail, "masraf-toplam"), "Toplam gider: 250,00 TL");
    // The newest date comes first: index 0 is 2 March and index 1 is 27 February, although
    // February was added first.
    const QString line =
        textOf(findByKey<QWidget>(detail, "masraf-" + detail->expenses()[1].id), "masraf-alt");
    EXPECT_EQ(line, "Fatura\n27.02.2025 · genel hesaba dahil");
}

TEST_F(ExpenseScreensTest, NoCategoryYetAndNewExpenseStillOpens) {
    auto* screen = open(new ExpenseListScreen);
    EXPECT_EQ(textOf(screen, "masraf-tur-yok"), "Henüz masraf türü yok.");
    // Without a category the banner is not built at all, rather than shown with a zero.
    EXPECT_EQ(findByKey<QWidget>(screen, "masraf-dahil-toplam"), nullptr);
    click(screen, "masraf-yeni");
    settleAll();
    auto* form = topAs<ExpenseFormScreen>();
    ASSERT_NE(form, nullptr);
    // The amount is valid, so the missing category is what stops the save.
    typeInto(form, "f-masraf-tutar", "100");
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen masraf türü seçin.");
    EXPECT_TRUE(expenses.all().isEmpty());
}

TEST_F(ExpenseScreensTest, FormRefusesZeroAndStoresTheCategoryNameForAnEmptyDescription) {
    const ExpenseCategory rent = categories.add("Kira");
    auto* screen = open(new ExpenseListScreen);
    screen->openNewExpense();
    settleAll();
    auto* form = topAs<ExpenseFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->form()->findChild<AppBar*>()->title(), "Yeni Masraf");
    // Even a single category is not chosen on the user's behalf.
    EXPECT_FALSE(form->selectedCategoryId().has_value());
    // Typed digits fill the amount from the right, the last two being the decimals: "000" reads
    // 0,00, and "1250000" further down reads 12.500,00.
    typeInto(form, "f-masraf-tutar", "000");
    EXPECT_EQ(findByKey<QLineEdit>(form, "f-masraf-tutar")->text(), "0,00");
    form->form()->save();
    settleAll();
    EXPECT_EQ(textOf(form, "f-masraf-tutar-hata"), "Geçerli bir tutar girin");
    EXPECT_TRUE(expenses.all().isEmpty());

    // Loads the categories again with this one selected, in place of a pick in the combo box.
    form->loadCategories(rent.id);
    typeInto(form, "f-masraf-tutar", "1250000");
    findByKey<QCheckBox>(form, "masraf-dahil")->setChecked(true);
    form->form()->save();
    settleAll();
    const QList<Expense> all = expenses.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].description, "Kira");
    EXPECT_EQ(all[0].categoryNameFallback, "Kira");
    EXPECT_DOUBLE_EQ(all[0].amount, 12500.0);
    // The date comes from the clock but is stored at midnight, though kNow is 10:00.
    EXPECT_EQ(all[0].date, day(2025, 3, 14));
    EXPECT_TRUE(all[0].includeInTotal);
    // The same list is on top again and has refreshed itself, as its month total shows without a
    // reload() from the test.
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(textOf(findByKey<QWidget>(screen, "masraf-tur-" + rent.id), "masraf-tur-bu-ay"),
              "12.500,00 TL");
}

TEST_F(ExpenseScreensTest, ADeletedCategoryLeavesTheFormUnselectedAndUnsaveable) {
    const ExpenseCategory gone = categories.add("Eski Tür");
    categories.add("Yeni Tür");
    const Expense e = add(gone, 10, kNow, false);
    categories.remove(gone.id);
    // The form is given the id of the removed category, which no longer matches an entry, so
    // nothing is selected.
    open(new ExpenseFormScreen(e, gone.id));
    auto* form = topAs<ExpenseFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->form()->findChild<AppBar*>()->title(), "Masrafı Düzenle");
    EXPECT_FALSE(form->selectedCategoryId().has_value());
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen masraf türü seçin.");
    EXPECT_TRUE(findByKey<QLabel>(form, "masraf-turu-hata")->isVisibleTo(form));
    // The refused save has left the record alone, old category name included.
    EXPECT_EQ(expenses.all().value(0).categoryNameFallback, "Eski Tür");
}

TEST_F(ExpenseScreensTest, SearchFromSixExpensesAndDelete) {
    const ExpenseCategory c = categories.add("Kırtasiye Giderleri");
    // Five expenses of 10 to 14, one below the number at which the search field appears.
    for (int i = 0; i < 5; ++i) add(c, 10 + i, day(2025, 3, 1 + i), false, QStringLiteral("Kağıt %1").arg(i));
    auto* detail = open(new ExpenseCategoryDetailScreen(c));
    EXPECT_FALSE(detail->searchField()->isVisibleTo(detail));
    add(c, 99, day(2025, 3, 9), false, QStringLiteral("Toner"));
    // The sixth went straight into the repository, so the screen has to be told to read again.
    detail->reload();
    EXPECT_TRUE(detail->searchField()->isVisibleTo(detail));
    EXPECT_EQ(detail->searchField()->placeholderText(), "Açıklamaya göre ara");
    // Spaces around the query and its case do not count: " TON " finds "Toner". expenses() keeps
    // the whole list during a search, which is why index 1 can still be asked for and have no
    // card.
    detail->setQuery(" TON ");
    EXPECT_NE(findByKey<QWidget>(detail, "masraf-" + detail->expenses()[0].id), nullptr);
    EXPECT_EQ(findByKey<QWidget>(detail, "masraf-" + detail->expenses()[1].id), nullptr);
    detail->setQuery("zımba");
    EXPECT_EQ(textOf(detail, "masraf-bos"), "Sonuç bulunamadı.");
    // The search leaves the total alone.
    EXPECT_EQ(textOf(detail, "masraf-toplam"), "Toplam gider: 159,00 TL");

    detail->setQuery("");
    QString asked;
    DialogScript dialogs;
    // The step runs while the dialog is open, so the question is copied out for the check that
    // follows.
    dialogs.then([&](QDialog& d) {
        asked = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    detail->remove(detail->expenses()[0]);
    settleAll();
    EXPECT_EQ(asked, "\"Bu masraf kaydı\" kalıcı olarak silinecek.");
    // Five are left, so the search field hides again.
    EXPECT_EQ(expenses.all().size(), 5);
    EXPECT_FALSE(detail->searchField()->isVisibleTo(detail));
}

TEST_F(ExpenseScreensTest, PdfHoldsEveryExpenseWithItsSavedCategoryName) {
    ExpenseCategory c = categories.add("Yemek Giderleri");
    add(c, 1234.5, day(2025, 3, 5), false, QStringLiteral("Öğle"));
    add(c, 80, day(2025, 1, 5), true, QStringLiteral("Çay"));
    // Renamed after the expenses were saved: the list shows the new name, while the PDF must keep
    // the one stored with each expense.
    c.name = QStringLiteral("Mutfak");
    categories.update(c);
    auto output = std::make_shared<davo::testing::RecordingPdfOutput>();
    PdfOutput::setInstance(output);
    auto* screen = open(new ExpenseListScreen);
    EXPECT_EQ(findByKey<QLabel>(findByKey<QWidget>(screen, "masraf-tur-" + c.id), "kayit-baslik")->text(),
              "Mutfak");
    click(screen, "masraf-pdf");
    ASSERT_TRUE(waitFor([&] { return !output->shared.isEmpty(); }, 10000));
    EXPECT_EQ(output->shared[0].name, "masraf_islemleri.pdf");
    // The pages are joined, so a text is found whichever page it landed on.
    const QString text = extractPdfPages(output->shared[0].pdf).join('\n');
    for (const char* expected : {"Masraf İşlemleri", "Oluşturulma: 14 Mart 2025", "Dahil mi",
                                 "Yemek Giderleri", "05.03.2025", "1.234,50 TL", "Hayır", "Evet", "80,00 TL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("Mutfak"));

    // The same output now reports an error, whose text must reach the user behind the screen's own
    // prefix.
    output->failWith = QStringLiteral("Yazıcı yok.");
    click(screen, "masraf-pdf");
    ASSERT_TRUE(waitFor([&] { return !harness->snackTexts().isEmpty(); }, 10000));
    EXPECT_EQ(harness->snackTexts().last(), "PDF oluşturulamadı: Yazıcı yok.");
}

TEST_F(ExpenseScreensTest, PickModeAddsACategoryAndTheFormSelectsIt) {
    categories.add("Vergi");
    auto* form = open(new ExpenseFormScreen(std::nullopt, std::nullopt));
    DialogScript dialogs;
    dialogs.then([&](QDialog& d) {
        DialogScript::fill(d, "f-tur-adi", "  Aidat ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    form->addCategory();
    settleAll();
    auto* pick = dynamic_cast<ExpenseCategoryListScreen*>(top());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->scaffold()->appBar()->title(), "Masraf Türü Seç");
    auto* menu = pick->scaffold()->rows()[0]->findChild<EntityRowActions*>();
    // Either no action menu or an empty one will do: while picking, a row offers no actions.
    EXPECT_TRUE(!menu || menu->isEmpty());
    click(pick->scaffold(), "liste-ekle");
    settleAll();
    // Adding a category in pick mode also picks it, so the list closes by itself. The form then
    // has both categories, with the new one selected and its name trimmed.
    EXPECT_EQ(top(), form);
    ASSERT_EQ(form->categories().size(), 2);
    EXPECT_EQ(findByKey<QComboBox>(form, "masraf-turu")->currentText(), "Aidat");
}

TEST_F(ExpenseScreensTest, AFailedAddKeepsTheDialogWithItsInput) {
    auto* list = open(new ExpenseCategoryListScreen(false));
    EXPECT_EQ(list->scaffold()->appBar()->title(), "Masraf Türü Listesi");
    // Closed after the list was built, so that the failure comes from the add and not from opening
    // the screen.
    BoxStore::box(ExpenseCategoryRepository::kBox).close();
    bool stayed = false;
    QString error, kept;
    DialogScript dialogs;
    dialogs.then([&](QDialog& d) {
        DialogScript::fill(d, "f-tur-adi", "Aidat");
        DialogScript::pressButton(d, "dialog-confirm");
        // These are read inside the step, right after the button press, while the dialog can still
        // be looked at.
        stayed = d.isVisible();
        error = DialogScript::textOf(d, "tur-kayit-hatasi");
        kept = DialogScript::textOf(d, "f-tur-adi");
    });
    click(list->scaffold(), "liste-ekle");
    settleAll();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(error.startsWith("Kaydedilemedi: ")) << error.toStdString();
    EXPECT_EQ(kept, "Aidat");
    BoxStore::openBox(ExpenseCategoryRepository::kBox);
}

TEST_F(ExpenseScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    ExpenseCategoryRepository::seedDefaultsIfEmpty();
    const QList<ExpenseCategory> all = categories.all();
    // all[3] needs at least four seeded categories. The two months make the sums differ: 1.850,75
    // for March and 3.450,75 for the category.
    add(all[3], 1850.75, day(2025, 3, 3), true, QStringLiteral("Mart faturası"));
    add(all[3], 1600, day(2025, 2, 3), true, QStringLiteral("Şubat faturası"));
    open(new ExpenseListScreen);
    saveScreenshots(harness->window(), "masraf_listesi", 800);
    open(new ExpenseCategoryDetailScreen(all[3]));
    saveScreenshots(harness->window(), "masraf_turu", 800);
    open(new ExpenseFormScreen(std::nullopt, all[3].id));
    saveScreenshots(harness->window(), "masraf_formu", 900);
}

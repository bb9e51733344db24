/*
 * Drives the cheque and note screen and its form: the two tabs with their archive, the PDF,
 * saving, leaving with unsaved input, and the life of an attached photo. Due and payment dates are
 * set in days from a fixed clock, so that lateness and archive age come out the same on each run.
 * Tests add records before open() builds the screen, then act through keys, clicks and scripted
 * dialogs, and check both the screen and the boxes behind it. Dialog answers and file choices are
 * queued ahead of the action that asks for them. Because open() starts a new harness, pointers to
 * earlier screens end with it.
 */
#include "business/ui/financial_documents_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "business/attachment_store.h"
#include "business/financial_document.h"
#include "business/supplier.h"
#include "business/ui/attachment_picker_field.h"
#include "business/ui/financial_document_form_screen.h"
#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "support/recording_file_dialogs.h"
#include "support/recording_pdf_output.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"

using namespace davo;
using namespace davo::test;

namespace {

// The day that due dates, payment ages and the PDF's creation date are counted from.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

struct FinancialDocumentsScreenTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    FinancialDocumentRepository repo;
    SupplierRepository suppliers;
    std::shared_ptr<davo::testing::RecordingFileDialogs> dialogs =
        std::make_shared<davo::testing::RecordingFileDialogs>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box : {FinancialDocumentRepository::kBox, SupplierRepository::kBox,
                                   AttachmentStore::kBox, DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
        // The form's file picker then gets its answers from the fake, and no system dialog opens.
        FileDialogSeam::setInstance(dialogs);
    }
    void TearDown() override {
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    FinancialDocumentsScreen* open() {
        // Replaces an earlier window if there is one, so snack messages start at index 0 again.
        harness = std::make_unique<ScreenHarness>(QSize(760, 900));
        return harness->push(new FinancialDocumentsScreen);
    }
    FinancialDocument add(FinancialDocType type, const QString& supplier, int dueInDays,
                          std::optional<double> amount = 100.0) {
        // The supplier id is the same constant for each record, so records differ by the supplier
        // name stored with them. The due date is taken at midnight: with dueInDays -1 it is 13
        // March 2025, 00:00.
        return repo.add(repo.newDraft(type, QString("s"), supplier, kNow.addDays(-40),
                                      QDateTime(kNow.date().addDays(dueInDays), QTime(0, 0)), amount, {}));
    }
    FinancialDocument paidDaysAgo(const QString& supplier, int days) {
        // A draft takes no payment, so the record is added unpaid and then updated. It falls due
        // on the day it is paid, so it was never late.
        FinancialDocument d = add(FinancialDocType::cek, supplier, -days);
        d.isPaid = true;
        d.paidAt = kNow.addDays(-days);
        repo.update(d);
        return d;
    }
    QWidget* cardOf(FinancialDocumentsScreen* s, const QString& id) {
        return findByKey<QWidget>(s, "cek-" + id);
    }
    // The form of a new cheque, opened by the list's add button.
    FinancialDocumentFormScreen* addForm(FinancialDocumentsScreen* screen) {
        click(screen, "cek-ekle");
        settleAll();
        return form();
    }
    FinancialDocumentFormScreen* form() const {
        // Null when another screen is on top, which lets a test tell whether the form is still
        // open.
        return qobject_cast<FinancialDocumentFormScreen*>(harness->navigator()->top());
    }
    static void settleAll() {
        // Several rounds, because one action may close a dialog and then change the screen as
        // well.
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(FinancialDocumentsScreenTest, TabsArchiveAndLateBadges) {
    // A note has three days of grace. Due four days ago, 10 March, its last day was 13 March and
    // it is late; due yesterday, 13 March, it can be paid until 16 March.
    const FinancialDocument lateNote = add(FinancialDocType::senet, "Ada Ecza", -4);
    const FinancialDocument graceNote = add(FinancialDocType::senet, "Beta Depo", -1);
    add(FinancialDocType::cek, "Gama", 10, std::nullopt);
    const FinancialDocument p29 = paidDaysAgo("Ada Ecza", 29);
    const FinancialDocument p30 = paidDaysAgo("Beta Depo", 30);
    const FinancialDocument p31 = paidDaysAgo("Gama", 31);
    auto* screen = open();
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (3)");
    // The count takes in the two archived papers, though the archive is still closed.
    EXPECT_EQ(screen->tabs()->tabText(1), "Ödenmişler (3)");

    EXPECT_NE(findByKey<QLabel>(cardOf(screen, lateNote.id), "cek-gecikti"), nullptr);
    QWidget* grace = cardOf(screen, graceNote.id);
    // Within the grace the due date is reported as past, but the late badge stays away.
    EXPECT_EQ(findByKey<QLabel>(grace, "cek-gecikti"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(grace, "cek-durum")->text(), "Vadesi geçti");
    EXPECT_EQ(findByKey<QLabel>(grace, "cek-son-odeme")->text(), "3 gün esneklikle son ödeme: 16 Mart 2025");

    // 29 days: recent; 30 and 31: folded into the archive until it is opened.
    screen->showTab(1);
    EXPECT_NE(cardOf(screen, p29.id), nullptr);
    EXPECT_EQ(cardOf(screen, p30.id), nullptr);
    // The closed archive is a row of its own, and its title gives the number of papers inside.
    EXPECT_EQ(findByKey<QLabel>(findByKey<QWidget>(screen, "cek-arsiv"), "kayit-baslik")->text(),
              "Arşiv (2)");
    screen->setArchiveOpen(true);
    EXPECT_NE(cardOf(screen, p30.id), nullptr);
    EXPECT_NE(cardOf(screen, p31.id), nullptr);

    // A search filters both tabs and leaves the counts alone.
    screen->setQuery("zzz");
    EXPECT_EQ(findByKey<QLabel>(screen, "cek-bos-odenecek")->text(), "Sonuç bulunamadı.");
    EXPECT_EQ(findByKey<QLabel>(screen, "cek-bos-odenmis")->text(), "Sonuç bulunamadı.");
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (3)");
    // Lower case finds "Beta Depo".
    screen->setQuery("beta");
    EXPECT_NE(cardOf(screen, graceNote.id), nullptr);
    EXPECT_EQ(cardOf(screen, lateNote.id), nullptr);

    // The check button pays without asking.
    screen->setQuery("");
    // Paid on the due date plus one day, the note moves from one tab to the other: 3 and 3 become
    // 2 and 4.
    findByKey<QToolButton>(cardOf(screen, graceNote.id), "cek-odeme")->click();
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (2)");
    EXPECT_EQ(screen->tabs()->tabText(1), "Ödenmişler (4)");
    // The payment made just now comes ahead of the one from 29 days ago.
    EXPECT_EQ(screen->paidRecent().value(0).id, graceNote.id);
}

TEST_F(FinancialDocumentsScreenTest, EmptyTabsSayWhatIsMissing) {
    auto* screen = open();
    EXPECT_EQ(findByKey<QLabel>(screen, "cek-bos-odenecek")->text(), "Ödenecek çek/senet yok.");
    EXPECT_EQ(findByKey<QLabel>(screen, "cek-bos-odenmis")->text(), "Ödenmiş çek/senet yok.");
}

TEST_F(FinancialDocumentsScreenTest, PdfListsEveryPaperNewestDueFirst) {
    // No amount: the PDF has a "-" for it.
    add(FinancialDocType::senet, "Ada", 5, std::nullopt);
    // Forty days before 14 March is 2 February 2025, the older of the two due dates.
    paidDaysAgo("Beta", 40);
    auto output = std::make_shared<davo::testing::RecordingPdfOutput>();
    PdfOutput::setInstance(output);
    auto* screen = open();
    click(screen, "cek-pdf");
    ASSERT_TRUE(waitFor([&] { return !output->shared.isEmpty(); }, 10000));
    EXPECT_EQ(output->shared[0].name, "cek_senet_takibi.pdf");
    const QString text = extractPdfPages(output->shared[0].pdf).join('\n');
    for (const char* expected :
         {"Çek/Senet Takibi", "Oluşturulma: 14 Mart 2025", "Tür", "Depo/Firma", "Vade", "Tutar", "Durum",
          "Senet", "19.03.2025", "-", "Bekliyor", "Ödendi", "100,00 TL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The later due date must come earlier in the text. If 02.02.2025 were missing, indexOf would
    // give -1 and the check would fail as well.
    EXPECT_LT(text.indexOf("19.03.2025"), text.indexOf("02.02.2025"));
    PdfOutput::setInstance(nullptr);
}

TEST_F(FinancialDocumentsScreenTest, FormSavesOnceAndHidesFromTheDashboard) {
    const Supplier ada = suppliers.add("Ada Ecza", std::nullopt, std::nullopt, std::nullopt);
    auto* screen = open();
    click(screen, "cek-ekle");
    settleAll();
    ASSERT_NE(form(), nullptr);
    FinancialDocumentFormScreen* f = form();
    // Nothing chosen: the supplier comes first, then the dates.
    f->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen bir Depo/Firma seçin.");
    // Reloads the suppliers with this one selected, so that the next save gets past the supplier
    // and stops at the dates.
    f->loadSuppliers(ada.id);
    f->form()->save();
    settleAll();
    // Messages add up over the test, so the second refusal is at index 1.
    EXPECT_EQ(harness->snackTexts().value(1), "Lütfen her iki tarihi de seçin.");

    // Switches the paper from cheque to note, which also changes the explanation below it.
    click(f, "cek-tur-1");
    EXPECT_TRUE(findByKey<QLabel>(f, "cek-tur-not")->text().startsWith("Senet, resmi protesto"));
    // Dates come from the pickers.
    DialogScript script;
    // One confirmation for each picker, queued before the clicks. The day is left as the picker
    // offers it, which is today.
    script.press("dialog-confirm").press("dialog-confirm");
    click(findByKey<QWidget>(f, "cek-verilme"), "date-field-value");
    click(findByKey<QWidget>(f, "cek-vade"), "date-field-value");
    // The last two digits are the decimals: "560000" is 5600.00.
    typeInto(f, "f-cek-tutar", "560000");
    findByKey<QCheckBox>(f, "ana-sayfada-goster")->setChecked(false);

    // The dashboard box refuses the write: the record is stored, the form stays and holds it.
    BoxStore::box(DashboardVisibilityRepository::kBox).close();
    f->form()->save();
    settleAll();
    ASSERT_EQ(form(), f);
    ASSERT_EQ(repo.all().size(), 1);
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    BoxStore::openBox(DashboardVisibilityRepository::kBox);
    // The second save must update the record stored by the first; a form that had forgotten it
    // would leave two.
    f->form()->save();
    settleAll();
    const QList<FinancialDocument> all = repo.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].docType, FinancialDocType::senet);
    EXPECT_EQ(all[0].supplierNameFallback, "Ada Ecza");
    EXPECT_EQ(all[0].amount, 5600.0);
    // Today at midnight, without the clock's 10:00.
    EXPECT_EQ(all[0].dueDate, QDateTime(kNow.date(), QTime(0, 0)));
    // The dashboard entry is keyed by a prefix and the record's id, so it can be written only once
    // the record has an id.
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden("cek_senet_" + all[0].id));
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_EQ(screen->tabs()->tabText(0), "Ödenecekler (1)");
}

TEST_F(FinancialDocumentsScreenTest, EscAsksBeforeDiscardingTypedInput) {
    auto* screen = open();
    DialogScript script;
    const auto openForm = [&] { return addForm(screen); };
    // Esc in the amount, the window active again after any question.
    const auto esc = [&](FinancialDocumentFormScreen* f) {
        harness->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
        // The key goes to the amount field, so Esc has to reach the form from inside a text input.
        QTest::keyClick(findByKey(f, "f-cek-tutar"), Qt::Key_Escape);
        settleAll();
    };

    // Typed and erased again, nothing is lost: Esc leaves without asking.
    FinancialDocumentFormScreen* f = openForm();
    ASSERT_NE(f, nullptr);
    typeInto(f, "f-cek-tutar", "12");
    // The form compares its content with what it started with, not whether a key was ever pressed.
    typeInto(f, "f-cek-tutar", "");
    esc(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_TRUE(script.seen().isEmpty());

    // An amount typed: Esc asks; "Vazgeç" keeps the form, leaving drops what was typed.
    f = openForm();
    typeInto(f, "f-cek-tutar", "560");
    // Two answers for two Esc presses: the first stays, the second leaves.
    script.press("dialog-cancel").press("dialog-leave");
    esc(f);
    EXPECT_EQ(form(), f);
    esc(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    // The list covers the whole test. Two entries mean that the first, unchanged form asked
    // nothing.
    EXPECT_EQ(script.seen(), QStringList({"discard-input-dialog", "discard-input-dialog"}));
    EXPECT_TRUE(repo.all().isEmpty());
    EXPECT_EQ(script.unexpected(), 0);
}

// The mouse asks as the keys do: the bar's arrow on a cheque with a due date typed.
TEST_F(FinancialDocumentsScreenTest, BackArrowAsksBeforeDiscardingTypedInput) {
    auto* screen = open();
    DialogScript script;
    const auto openForm = [&] { return addForm(screen); };
    const auto arrow = [&](FinancialDocumentFormScreen* f) {
        QTest::mouseClick(findByKey(f, "app-bar-back"), Qt::LeftButton);
        settleAll();
    };

    // Nothing typed: the arrow leaves at once.
    FinancialDocumentFormScreen* f = openForm();
    ASSERT_NE(f, nullptr);
    arrow(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_TRUE(script.seen().isEmpty());

    // A due date typed: the arrow asks; Enter answers "Vazgeç" and the date stays.
    f = openForm();
    auto* due = findByKey<DateField>(f, "cek-vade");
    ASSERT_NE(due, nullptr);
    typeInto(due, "date-field-text", "20.04.2025");
    // Tab takes the focus out of the text, so the date has been entered in full before the arrow
    // is clicked.
    QTest::keyClick(findByKey(due, "date-field-text"), Qt::Key_Tab);
    QString asked;
    script.then([&](QDialog& d) {
        asked = DialogScript::textOf(d, "dialog-message");
        // Enter goes to the dialog itself and not to a button, so it shows which answer is the
        // default: the one that keeps the input.
        QTest::keyClick(&d, Qt::Key_Return);
    });
    arrow(f);
    EXPECT_EQ(asked, "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
    ASSERT_EQ(form(), f);
    // Staying must also keep the typed date, not just the form.
    EXPECT_EQ(due->value(), QDate(2025, 4, 20));

    // "Evet, çık" leaves and stores nothing.
    script.press("dialog-leave");
    arrow(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    // One question for each arrow click on the changed form; the untouched one at the start added
    // none.
    EXPECT_EQ(script.seen(), QStringList({"discard-input-dialog", "discard-input-dialog"}));
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(repo.all().isEmpty());
}

TEST_F(FinancialDocumentsScreenTest, ADeletedSupplierMustBeChosenAgain) {
    const Supplier gone = suppliers.add("Eski Depo", std::nullopt, std::nullopt, std::nullopt);
    suppliers.add("Yeni Depo", std::nullopt, std::nullopt, std::nullopt);
    FinancialDocument d =
        repo.add(repo.newDraft(FinancialDocType::cek, gone.id, gone.name, kNow, kNow, 10, {}));
    suppliers.remove(gone.id);
    auto* screen = open();
    screen->openForm(d);
    settleAll();
    ASSERT_NE(form(), nullptr);
    // The document still has the old id, but the form does not select a supplier that is gone.
    EXPECT_FALSE(form()->selectedSupplierId().has_value());
    form()->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen bir Depo/Firma seçin.");
    EXPECT_TRUE(findByKey<QLabel>(form(), "cek-tedarikci-hata")->isVisibleTo(form()));
    // The refused save leaves the record with the supplier name it had.
    EXPECT_EQ(repo.all().value(0).supplierNameFallback, "Eski Depo");
}

TEST_F(FinancialDocumentsScreenTest, PhotoRefusalsAttachNothing) {
    auto* screen = open();
    click(screen, "cek-ekle");
    settleAll();
    ASSERT_NE(form(), nullptr);
    auto* field = form()->findChild<AttachmentPickerField*>();
    ASSERT_NE(field, nullptr);
    const QString empty = QDir(root.path()).filePath("bos.jpg");
    // Creates the file with no bytes in it.
    QFile(empty).open(QIODevice::WriteOnly);
    // Queued for the next pick(), which takes this path as the user's choice.
    dialogs->answerOpen(empty);
    field->pick();
    EXPECT_EQ(harness->snackTexts().value(0), "Dosya boş.");
    EXPECT_FALSE(field->attachment().hasAttachment());
    // The fake also notes what it was asked for: this form limits the choice to pictures.
    EXPECT_EQ(dialogs->requests.value(0).extensions, QStringList({"jpg", "jpeg", "png", "heic", "webp"}));

    const QString photo = QDir(root.path()).filePath("cek.JPG");
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("resim");
    // Closed before the pick, so the bytes are on disk when the field reads them.
    f.close();
    dialogs->answerOpen(photo);
    field->pick();
    ASSERT_TRUE(field->attachment().hasAttachment());
    // An upper-case extension is accepted and the name keeps its case.
    EXPECT_EQ(field->attachment().name, "cek.JPG");
    EXPECT_EQ(AttachmentStore::bytes(*field->attachment().fileId), QByteArray("resim"));
    // The working copy is gone once the bytes are stored.
    EXPECT_TRUE(QDir(QDir(documents).filePath("davo_files/cek_senet")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(findByKey<QLabel>(field, "ek-ad")->toolTip(), "cek.JPG");
}

// A photo alone is a change of the form: ← and Esc ask. A photo the form stored leaves the store
// again when the form is left unsaved, whichever way, and when a save leaves it out; the saved
// one stays.
TEST_F(FinancialDocumentsScreenTest, AnAttachmentAloneIsAChangeAndIsRemovedWhenLeft) {
    const Supplier ada = suppliers.add("Ada Ecza", std::nullopt, std::nullopt, std::nullopt);
    auto* screen = open();
    DialogScript script;
    // The number of attachments in the store, compared before and after each way of leaving the
    // form.
    const auto stored = [] { return AttachmentStore::stats().second; };
    const auto attach = [&](FinancialDocumentFormScreen* f, const QString& name, const QByteArray& bytes) {
        const QString path = QDir(root.path()).filePath(name);
        QFile file(path);
        // An ASSERT in a lambda leaves just the lambda; the test goes on to its next line.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs->answerOpen(path);
        // Clicks the button as a user would, so the change goes through the same path to the form
        // as in use.
        QTest::mouseClick(findByKey<QPushButton>(f, "ek-yukle"), Qt::LeftButton);
        settleAll();
        ASSERT_TRUE(f->findChild<AttachmentPickerField*>()->attachment().hasAttachment());
    };
    const auto arrow = [&](FinancialDocumentFormScreen* f) {
        QTest::mouseClick(findByKey(f, "app-bar-back"), Qt::LeftButton);
        settleAll();
    };
    const auto esc = [&](FinancialDocumentFormScreen* f) {
        harness->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
        QTest::keyClick(findByKey(f, "f-cek-tutar"), Qt::Key_Escape);
        settleAll();
    };

    // ←: asked; "Vazgeç" keeps the form and its photo, "Evet, çık" drops both.
    FinancialDocumentFormScreen* f = addForm(screen);
    ASSERT_NE(f, nullptr);
    attach(f, "cek.jpg", "resim");
    EXPECT_EQ(stored(), 1);
    script.press("dialog-cancel").press("dialog-leave");
    arrow(f);
    ASSERT_EQ(form(), f);
    // Staying must not remove the photo, since the form still refers to it.
    EXPECT_EQ(stored(), 1);
    arrow(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_EQ(stored(), 0);

    // Esc: the same question, and the photo goes with the form.
    f = addForm(screen);
    attach(f, "cek.jpg", "resim");
    script.press("dialog-leave");
    esc(f);
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_EQ(stored(), 0);
    // Two questions from the arrow and one from Esc.
    EXPECT_EQ(script.seen(), QStringList(3, "discard-input-dialog"));

    // The window goes with the form on it, as when the program ends: the photo goes too.
    attach(addForm(screen), "cek.jpg", "resim");
    EXPECT_EQ(stored(), 1);
    // Destroys the window without a question. The store's box is still open, so the form can
    // remove its photo on the way out.
    harness.reset();
    EXPECT_EQ(stored(), 0);

    // A photo taken off and another attached before saving: the record's photo alone stays.
    screen = open();
    f = addForm(screen);
    attach(f, "ilk.jpg", "ilk");
    QTest::mouseClick(findByKey(f, "ek-kaldir"), Qt::LeftButton);
    attach(f, "ikinci.jpg", "ikinci");
    // Taking a photo off does not remove it from the store at once; it stays until the form is
    // saved or left.
    EXPECT_EQ(stored(), 2);
    f->loadSuppliers(ada.id);
    // The answers for the two date pickers, issue date first.
    script.press("dialog-confirm").press("dialog-confirm");
    click(findByKey<QWidget>(f, "cek-verilme"), "date-field-value");
    click(findByKey<QWidget>(f, "cek-vade"), "date-field-value");
    QTest::mouseClick(findByKey(f, "form-kaydet"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() == screen; }));
    settleAll();
    const QList<FinancialDocument> all = repo.all();
    ASSERT_EQ(all.size(), 1);
    ASSERT_TRUE(all[0].attachment.fileId.has_value());
    EXPECT_EQ(AttachmentStore::bytes(*all[0].attachment.fileId), QByteArray("ikinci"));
    // The save has removed the first photo and kept the one the record points to.
    EXPECT_EQ(stored(), 1);

    // Opened again and left without a change: nothing asked, the saved photo stays.
    screen->openForm(all[0]);
    settleAll();
    ASSERT_NE(form(), nullptr);
    // The form did not store this photo itself, so leaving must not take it away from the record.
    arrow(form());
    EXPECT_EQ(harness->navigator()->top(), screen);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(FinancialDocumentsScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // Three states for the picture: a cheque due soon, a note two days past due but still within
    // its grace, and a cheque due far ahead.
    add(FinancialDocType::cek, "Ada Ecza Deposu", 5);
    add(FinancialDocType::senet, "Selçuk Ecza", -2, 2450.5);
    add(FinancialDocType::cek, "Nevzat Ecza", 40, 18000);
    open();
    saveScreenshots(harness->window(), "cek_senet", 800);
}

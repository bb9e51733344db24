/*
 * Follows SGK invoices and bank transfers from a chosen file through the preview into the store.
 * The tests make their PDFs, tables and statements in memory, answer the file dialog with them and
 * press the screen's own buttons. Reading only fills the preview, which marks each record against
 * what `repo` holds; "aktar" then stores what is new or changed and closes the route with true.
 * `open()` must precede `pick()`, and the store outlives a screen, so a second one sees what the
 * first imported.
 */
#include "sgk/ui/sgk_import_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "sgk/sgk_document_fixtures.h"
#include "sgk/sgk_pdf_reading.h"
#include "sgk/ui/sgk_screen_fixture.h"
#include "sgk/ui/sgk_ui.h"
#include "support/spreadsheet_writers.h"
#include "ui/kit/module_screens.h"

using namespace davo;
using namespace davo::sgk_test;
using namespace davo::test;

namespace {

struct SgkImportScreenTest : SgkScreenTest {
    // Kept in the fixture so a test can tell whether storing closed the screen and with which
    // result.
    QFuture<QVariant> route;

    // The default argument is evaluated at each call, so every `open()` gets a fresh screen.
    SgkImportScreen* open(SgkImportScreen* screen = new SgkImportScreen, QSize size = QSize(760, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        route = harness->navigator()->push(screen);
        ScreenHarness::settle();
        return screen;
    }
    // Answers the open dialog with a file of that name and bytes, presses "pdf-sec" and waits for
    // the reading to end.
    void pick(SgkImportScreen* screen, const QString& name, const QByteArray& bytes) {
        dialogs->answerOpen(fileOnDisk(name, bytes));
        // The spy is set before the click because `readFinished` can come during it, as it does
        // for a cancelled dialog.
        QSignalSpy done(screen, &SgkImportScreen::readFinished);
        click(screen, "pdf-sec");
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(waitFor([&] { return done.count() > 0; }, 10000));
        ScreenHarness::settle();
    }
    QPushButton* applyButton(const QWidget* screen) const { return findByKey<QPushButton>(screen, "aktar"); }
    QString word(const QWidget* screen, int row) const {
        return text(screen, QStringLiteral("sgk-import-fatura-%1-islem").arg(row));
    }
    // Builds a record holding the same values as the parsed page, so the preview finds no
    // difference and calls it "aynı". Leaving out one of the compared values would turn it into an
    // update.
    static SgkInvoice storedFromPage(const ParsedInvoice& p) {
        SgkInvoice i = invoice(p.invoiceNo, p.period.value_or(QString()), p.totalPayable, p.fileNo);
        i.prescriptionCount = p.prescriptionCount;
        i.prescriptionAmount = p.prescriptionAmount;
        i.serviceFee = p.serviceFee;
        return i;
    }
    // `count` SGK transfers with receipt numbers, fifteen to a page.
    static QByteArray statementOf(int count) {
        QList<QStringList> pages;
        for (int i = 0; i < count; ++i) {
            if (i % 15 == 0) pages.append(QStringList{QStringLiteral("HESAP EKSTRESİ")});
            // Amount and receipt number grow with `i`, so no two transfers look like duplicates
            // even when days repeat after 28. For i = 44 this gives 17/04/2025, 144,00 and receipt
            // 1044.
            pages.last() << QStringLiteral("%1/04/2025 SGK ECZANE ODEMESI").arg(1 + i % 28, 2, 10, QChar('0'))
                         << QStringLiteral("%1,00 9.999,00 %2 Gelen Havale").arg(100 + i).arg(1000 + i);
        }
        return pdfOfPages(pages);
    }
};

}  // namespace

TEST_F(SgkImportScreenTest, StartsWithTheChoiceOfFiles) {
    SgkImportScreen* screen = open();
    EXPECT_TRUE(findByKey<QLabel>(screen, "sgk-import-bilgi-metin")
                    ->text()
                    .endsWith("siz onaylamadan hiçbir şey kaydedilmez."));
    auto* pickButton = findByKey<QPushButton>(screen, "pdf-sec");
    EXPECT_EQ(pickButton->text(), "Dosya seç (PDF, Excel veya CSV)");
    EXPECT_EQ(applyButton(screen)->text(), "Aktarılacak yeni kayıt yok");
    EXPECT_FALSE(applyButton(screen)->isEnabled());

    // A cancelled dialog changes nothing.
    QSignalSpy done(screen, &SgkImportScreen::readFinished);
    // No answer was prepared for the dialog, so it returns as cancelled. Reading still reports its
    // end at once, which is why the count is checked without waiting.
    click(screen, "pdf-sec");
    EXPECT_EQ(done.count(), 1);
    ASSERT_EQ(dialogs->requests.size(), 1);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(dialogs->requests[0].extensions, (QStringList{"pdf", "csv", "xlsx"}));
    EXPECT_TRUE(dialogs->requests[0].title.isEmpty());
    EXPECT_FALSE(screen->isBusy());
    EXPECT_FALSE(screen->preview().has_value());
    EXPECT_FALSE(screen->sourceText().has_value());
}

TEST_F(SgkImportScreenTest, InvoicePdfIsPreviewedAndStoredOnConfirmation) {
    // Parsed from the same lines that go into the PDF below, so the stored SGK1 matches what the
    // screen will read.
    const ParsedInvoice same = *parseSgkInvoicePage(invoicePageLines("SGK1").join('\n'));
    repo.saveInvoice(storedFromPage(same));
    // SGK2 gets its own id and a total of 5 against the page's 118.765,43, which makes it an
    // update. SGK3 isn't stored at all and is therefore new.
    SgkInvoice older = storedFromPage(same);
    older.id = "eski";
    older.invoiceNo = "SGK2";
    older.totalPayable = 5;
    repo.saveInvoice(older);

    SgkImportScreen* screen = open();
    pick(screen, "Fatura.PDF",
         pdfOfPages({invoicePageLines("SGK1"), invoicePageLines("SGK2"), invoicePageLines("SGK3")}));
    ASSERT_TRUE(screen->preview().has_value());
    EXPECT_EQ(text(screen, "sgk-import-kaynak"), "Fatura.PDF");
    EXPECT_EQ(word(screen, 0), "aynı");
    EXPECT_EQ(word(screen, 1), "güncellenecek");
    EXPECT_EQ(word(screen, 2), "yeni");
    EXPECT_EQ(text(screen, "sgk-import-fatura-2-ayrinti"), "2025-03 · A GRUBU İLAÇ · 412 reçete");
    EXPECT_EQ(text(screen, "sgk-import-fatura-2-tutar"), "118.765,43 TL");
    EXPECT_EQ(text(screen, "ozet-yeni-fatura"), "1");
    EXPECT_EQ(text(screen, "ozet-guncellenecek-fatura"), "1");
    EXPECT_EQ(findByKey<QLabel>(screen, "ozet-yeni-hareket"), nullptr);
    // One new and one updated invoice; the unchanged one isn't counted.
    EXPECT_EQ(applyButton(screen)->text(), "2 kaydı aktar");
    EXPECT_EQ(repo.invoices().size(), 2);  // nothing stored before "aktar"

    click(screen, "aktar");
    ScreenHarness::settle();
    EXPECT_TRUE(route.isFinished());
    EXPECT_EQ(route.result(), QVariant(true));
    EXPECT_TRUE(harness->snackTexts().contains("2 fatura, 0 banka hareketi aktarıldı."));
    const QList<SgkInvoice> stored = repo.invoices();
    ASSERT_EQ(stored.size(), 3);
    const std::optional<SgkInvoice> updated = repo.invoiceByNo("SGK2");
    ASSERT_TRUE(updated.has_value());
    // The update was matched by invoice number and took over the new total while keeping the
    // existing id, so nothing linked to that id is lost.
    EXPECT_EQ(updated->id, "eski");
    EXPECT_DOUBLE_EQ(updated->totalPayable, 118765.43);
}

TEST_F(SgkImportScreenTest, AStatementImportedTwiceAddsNothing) {
    const QByteArray statement =
        pdfOfPages({statementPageLines(), QStringList{"06/04/2024 SGK HAVALE", "300,00 1.000,00"}});
    SgkImportScreen* screen = open();
    pick(screen, "ekstre.pdf", statement);
    EXPECT_EQ(text(screen, "ozet-yeni-hareket"), "3");
    EXPECT_EQ(text(screen, "sgk-import-odeme-0-metin"), "05.03.2024 · SGK2024000123");
    // A transfer without an invoice number is still listed, with its receipt number to tell it
    // apart.
    EXPECT_EQ(text(screen, "sgk-import-odeme-1-metin"), "07.03.2024 · fatura no yok · dekont 84512");
    EXPECT_EQ(text(screen, "sgk-import-odeme-1-tutar"), "2.000,00 TL");
    click(screen, "aktar");
    ScreenHarness::settle();
    EXPECT_TRUE(harness->snackTexts().contains("0 fatura, 3 banka hareketi aktarıldı."));
    ASSERT_EQ(repo.payments().size(), 3);

    // The same bytes on a new screen: the transfers are now found in the store, so all three are
    // skipped and nothing is left to import.
    screen = open();
    pick(screen, "ekstre.pdf", statement);
    EXPECT_EQ(text(screen, "ozet-atlanacak"), "3");
    EXPECT_EQ(findByKey<QLabel>(screen, "ozet-yeni-hareket"), nullptr);
    EXPECT_EQ(text(screen, "sgk-import-odeme-1-metin"),
              "07.03.2024 · fatura no yok · dekont 84512 · zaten var");
    EXPECT_EQ(applyButton(screen)->text(), "Aktarılacak yeni kayıt yok");
    EXPECT_FALSE(applyButton(screen)->isEnabled());
}

TEST_F(SgkImportScreenTest, FortyTransfersAreListedAndTheRestCounted) {
    SgkImportScreen* screen = open();
    pick(screen, "ekstre.pdf", statementOf(45));
    ASSERT_TRUE(screen->preview().has_value());
    // The preview holds all 45, while the list stops at index 39 and counts the other 45 - 40 = 5
    // in one line.
    EXPECT_EQ(screen->preview()->paymentRows.size(), 45);
    EXPECT_NE(findByKey<QWidget>(screen, "sgk-import-odeme-39"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "sgk-import-odeme-40"), nullptr);
    EXPECT_EQ(text(screen, "sgk-import-diger-hareketler"), "… ve 5 hareket daha");
    EXPECT_EQ(applyButton(screen)->text(), "45 kaydı aktar");
    click(screen, "aktar");
    ScreenHarness::settle();
    // Transfers that were only counted are stored as well; the limit concerns the display alone.
    EXPECT_EQ(repo.payments().size(), 45);
}

TEST_F(SgkImportScreenTest, FilesThatGiveNothingOrFailSayWhy) {
    SgkImportScreen* screen = open();
    // A readable list comes first, so the failures below have a preview to keep or to drop.
    pick(screen, "liste.csv", "Fatura No;Tutar\nSGK1;12,50\n");
    ASSERT_TRUE(screen->preview().has_value());

    // A damaged PDF or workbook: its own message, the earlier preview and source stay.
    pick(screen, "bozuk.pdf", "%PDF-1.4 yarım");
    EXPECT_TRUE(screen->errorText()->startsWith("PDF okunamadı: ")) << screen->errorText()->toStdString();
    EXPECT_TRUE(screen->preview().has_value());
    // A file that can't be opened changes only the error text; the source label still names the
    // file the preview belongs to.
    EXPECT_EQ(text(screen, "sgk-import-kaynak"), "liste.csv");
    EXPECT_EQ(text(screen, "sgk-import-hata-metin"), *screen->errorText());
    pick(screen, "bozuk.xlsx", "PK değil");
    EXPECT_EQ(screen->errorText(), "Dosya açılamadı; geçerli bir .xlsx değil.");
    EXPECT_TRUE(screen->preview().has_value());

    // Files with nothing of use: the preview goes.
    pick(screen, "bos.csv", "Ad;Soyad\nA;B\n");
    EXPECT_EQ(
        screen->errorText(),
        "CSV okunamadı. Başlık satırında en azından \"Fatura No\" ve \"Toplam Ödenecek Tutar\" sütunları "
        "bulunmalı.");
    // This file could be read but holds no invoices, so the old preview must go: it would
    // otherwise stand under the new file's name and could be imported by mistake.
    EXPECT_FALSE(screen->preview().has_value());
    EXPECT_EQ(text(screen, "sgk-import-kaynak"), "bos.csv");
    pick(
        screen, "bos.xlsx",
        davo::testing::xlsxFromTable(CellTable{CellRow{QStringLiteral("Ad")}, CellRow{QStringLiteral("A")}}));
    EXPECT_TRUE(screen->errorText()->startsWith("Excel dosyası okunamadı."));
    pick(screen, "mektup.pdf", pdfOfPages({QStringList{"Sayın eczacımız,", "bilgilerinize sunarız."}}));
    EXPECT_EQ(screen->errorText(),
              "Bu dosyada SGK faturası ya da SGK havalesi bulunamadı. Fatura PDF'i veya banka ekstresi "
              "seçtiğinizden emin olun.");
    EXPECT_FALSE(applyButton(screen)->isEnabled());
    EXPECT_TRUE(repo.invoices().isEmpty());
}

TEST_F(SgkImportScreenTest, OpenedWithReadInvoicesItAsksToConfirm) {
    ParsedInvoice a;
    a.invoiceNo = "SGK1";
    a.totalPayable = 100;
    a.fromList = true;
    ParsedInvoice b = a;
    b.invoiceNo = "SGK2";
    // Stored with a period that `b` lacks. The preview still says "aynı", so a missing period in
    // the read invoice doesn't count as a change.
    repo.saveInvoice(invoice("SGK2", "2025-03", 100));
    SgkImportScreen* screen =
        open(new SgkImportScreen(QList<ParsedInvoice>{a, b}, "Medula sayfası (2 fatura)"));
    EXPECT_EQ(findByKey<QWidget>(screen, "pdf-sec"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "sgk-import-bilgi"), nullptr);
    EXPECT_EQ(text(screen, "sgk-import-kaynak"), "Kaynak: Medula sayfası (2 fatura)");
    EXPECT_EQ(word(screen, 0), "yeni");
    EXPECT_EQ(word(screen, 1), "aynı");
    // Without a period the row shows "?", and the missing group leaves the gap between the two
    // dots.
    EXPECT_EQ(text(screen, "sgk-import-fatura-0-ayrinti"), "? ·  · 0 reçete");
    EXPECT_EQ(applyButton(screen)->text(), "1 kaydı aktar");
}

TEST_F(SgkImportScreenTest, AFailedSaveKeepsWhatWasSavedAndReadsTheStoreAgain) {
    SgkImportScreen* screen = open();
    // One invoice page and a statement with two transfers make the three records.
    pick(screen, "hepsi.pdf", pdfOfPages({invoicePageLines("SGK1"), statementPageLines()}));
    EXPECT_EQ(applyButton(screen)->text(), "3 kaydı aktar");
    // Only the payments can't be written, so the import fails after the invoice has been stored.
    breakWrites(SgkRepository::kPaymentsBox);
    click(screen, "aktar");
    ScreenHarness::settle();
    // The route stays open after a failure, so the user can try again from the same preview.
    EXPECT_FALSE(route.isFinished());
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(harness->snackTexts().contains("Kaydedilemedi: Disk dolu."))
        << harness->snackTexts().join(" | ").toStdString();
    EXPECT_EQ(repo.invoices().size(), 1);
    // The preview was compared with the store again: the saved invoice is now "aynı" and only the
    // two transfers remain. Without that, a retry would offer the invoice a second time.
    EXPECT_EQ(word(screen, 0), "aynı");
    EXPECT_EQ(applyButton(screen)->text(), "2 kaydı aktar");
    EXPECT_TRUE(applyButton(screen)->isEnabled());
}

TEST_F(SgkImportScreenTest, TheReceivablesUploadOpensThisScreen) {
    registerSgkUi();
    std::unique_ptr<QWidget> made(ModuleScreens::make("sgk-import"));
    EXPECT_NE(qobject_cast<SgkImportScreen*>(made.get()), nullptr);
    // The registrations are shared by the whole process, so they are cleared for the tests that
    // follow.
    ModuleScreens::clear();
}

TEST_F(SgkImportScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const ParsedInvoice same = *parseSgkInvoicePage(invoicePageLines("SGK2025000000050").join('\n'));
    repo.saveInvoice(storedFromPage(same));
    SgkImportScreen* screen = open(new SgkImportScreen, QSize(1100, 900));
    saveScreenshots(harness->window(), "sgk_import_bos", 700);
    // One stored invoice, one new one and some transfers put different marks into the preview
    // picture. The damaged file afterwards keeps that preview, so the last picture shows the error
    // together with it.
    pick(screen, "Mart 2025 faturalar ve ekstre.pdf",
         pdfOfPages({invoicePageLines("SGK2025000000050"), invoicePageLines("SGK2025000000051"),
                     statementPageLines()}));
    saveScreenshots(harness->window(), "sgk_import_onizleme", 900);
    pick(screen, "bozuk.pdf", "%PDF-1.4 yarım");
    saveScreenshots(harness->window(), "sgk_import_hata", 900);
}

/*
 * Drives the screen for one billing period against records kept in boxes. The tests save invoices,
 * Medula details and payments, open the screen and read its labels by key; payments changed behind
 * the open screen show up after reload(). The first tests cover sums and statuses, the later ones
 * what a tap does: open the detail form, attach a document, open a stored one, or refuse with a
 * notice. An invoice meets its Medula detail through the file number and its payments through the
 * invoice number.
 */
#include "sgk/ui/sgk_period_screen.h"

#include <QSignalSpy>
#include <QToolButton>

#include "sgk/ui/sgk_medula_form_screen.h"
#include "sgk/ui/sgk_screen_fixture.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;
using namespace davo::sgk_test;

namespace {

struct SgkPeriodScreenTest : SgkScreenTest {
    SgkPeriodScreen* open(const QString& period = QStringLiteral("2025-03")) {
        return show(new SgkPeriodScreen(period));
    }
};

}  // namespace

TEST_F(SgkPeriodScreenTest, CollectedOrStillOpenAtTheTolerance) {
    repo.saveInvoice(invoice("EA1", "2025-03", 600));
    repo.saveInvoice(invoice("EA2", "2025-03", 400));
    repo.savePayment(payment(600, "EA1"));
    repo.savePayment(payment(400, "EA2"));
    SgkPeriodScreen* screen = open();
    EXPECT_EQ(screen->findChild<AppBar*>()->title(), "Mart 2025");
    EXPECT_EQ(text(screen, "sgk-ozet-fatura-tutar"), "1.000,00 TL");
    EXPECT_EQ(text(screen, "sgk-ozet-tahsil-etiket"), "Tahsil edildi");
    EXPECT_EQ(text(screen, "sgk-ozet-tahsil-tutar"), "1.000,00 TL");
    EXPECT_EQ(text(screen, "sgk-ozet-son-gonderim"), "Fatura son gönderim: 07.04.2025");
    EXPECT_EQ(findByKey(screen, "sgk-ozet-diger"), nullptr);
    EXPECT_EQ(findByKey(screen, "sgk-ozet-kesinti"), nullptr);

    SgkPayment shortBy = payment(399.98, "EA2");
    // Empties the box so that just the next two payments count: 600 + 399.98 = 999.98 against
    // 1000, which leaves 0,02 TL open and the period no longer collected.
    BoxStore::box(SgkRepository::kPaymentsBox).clear();
    repo.savePayment(payment(600, "EA1"));
    repo.savePayment(shortBy);
    screen->reload();
    EXPECT_EQ(text(screen, "sgk-ozet-bekleyen-etiket"), "Bekleyen");
    EXPECT_EQ(text(screen, "sgk-ozet-bekleyen-tutar"), "0,02 TL");
    EXPECT_EQ(findByKey(screen, "sgk-ozet-tahsil"), nullptr);
}

TEST_F(SgkPeriodScreenTest, FourStatusesWithTheirColoursAndDifferences) {
    // Waiting (with a detail: the whole expected amount is missing), reconciled, needing the
    // detail, and overpaid.
    repo.saveInvoice(invoice("W1", "2025-03", 500, QString("F-W")));
    // Once a detail exists, its amount is what is expected, not the invoice total: W1 lacks 480,
    // although the invoice is for 500.
    repo.saveMedula(medula("F-W", 480));
    repo.saveInvoice(invoice("M1", "2025-03", 700, QString("F-M")));
    repo.saveMedula(medula("F-M", 650));
    // 650.005 against the detail's 650 is half a kuruş too much and still counts as reconciled.
    // The invoice total of 700 plays no part.
    repo.savePayment(payment(650.005, "M1"));
    // Paid in full, but without a file number there is no detail to compare with, so N1 asks for
    // the detail even though the money is there.
    repo.saveInvoice(invoice("N1", "2025-03", 300));
    repo.savePayment(payment(300, "N1"));
    repo.saveInvoice(invoice("D1", "2025-03", 900, QString("F-D")));
    SgkMedulaDetail withDeduction = medula("F-D", 800);
    // The deduction gets its own line and is not taken off the expected amount: 850 - 800 = 50 too
    // much, where 800 - 20 would have given 70.
    withDeduction.prescriptionDeduction = 20;
    repo.saveMedula(withDeduction);
    repo.savePayment(payment(850, "D1"));
    repo.savePayment(payment(75, ""));  // the pool of no period
    // Belongs to March through its period, although its date is 30 May. The payment above has no
    // period and is left out, so the sum for other money is 75 and not 150.
    SgkPayment pool = payment(75, "", QString("2025-03"), QDate(2025, 5, 30));
    pool.kind = SgkPaymentKind::aySonuKatilimPayi;
    repo.savePayment(pool);
    SgkPeriodScreen* screen = open();

    const AppTheme& t = currentTheme();
    struct Expect {
        const char* no;
        const char* status;
        const char* icon;
        QColor color;
    };
    const Expect expected[] = {{"W1", "Ödeme bekliyor", "schedule", t.mutedText},
                               {"M1", "Mutabık", "check_circle", currentTheme().status.ok},
                               {"N1", "Medula detayı gerekiyor", "help", currentTheme().status.warn},
                               {"D1", "Fark var", "error", t.scheme.error}};
    for (const Expect& e : expected) {
        QWidget* tile = findByKey(screen, QStringLiteral("sgk-fatura-") + e.no);
        ASSERT_NE(tile, nullptr) << e.no;
        EXPECT_EQ(text(tile, "sgk-fatura-durum"), QString::fromUtf8(e.status));
        EXPECT_TRUE(findByKey<QLabel>(tile, "sgk-fatura-durum")->styleSheet().contains(e.color.name()))
            << e.no;
        EXPECT_EQ(findByKey(tile, "sgk-fatura-ikon")->property("iconName").toString(), e.icon);
    }
    EXPECT_EQ(text(findByKey(screen, "sgk-fatura-W1"), "sgk-fatura-fark"), "Eksik: 480,00 TL");
    EXPECT_EQ(findByKey(findByKey(screen, "sgk-fatura-M1"), "sgk-fatura-fark"), nullptr);
    EXPECT_EQ(findByKey(findByKey(screen, "sgk-fatura-N1"), "sgk-fatura-fark"), nullptr);
    EXPECT_EQ(text(findByKey(screen, "sgk-fatura-D1"), "sgk-fatura-fark"), "Fazla: 50,00 TL");
    EXPECT_EQ(text(findByKey(screen, "sgk-fatura-D1"), "sgk-fatura-kesinti"), "Kesinti: 20,00 TL");
    EXPECT_EQ(text(findByKey(screen, "sgk-fatura-D1"), "sgk-fatura-gelen"), "gelen 850,00 TL");
    EXPECT_EQ(findByKey(findByKey(screen, "sgk-fatura-W1"), "sgk-fatura-gelen"), nullptr);

    EXPECT_EQ(text(screen, "sgk-ozet-diger-tutar"), "75,00 TL");
    EXPECT_EQ(text(screen, "sgk-ozet-kesinti-tutar"), "-20,00 TL");
    QWidget* poolCard = findByKey(screen, "sgk-havale-" + pool.id);
    ASSERT_NE(poolCard, nullptr);
    EXPECT_EQ(text(poolCard, "sgk-havale-tur"), "Ay sonu katılım payı");
    EXPECT_EQ(text(poolCard, "sgk-havale-tarih"), "30.05.2025");

    // A tile opens the detail form of its invoice.
    click(screen, "sgk-fatura-D1");
    settleAll();
    EXPECT_NE(qobject_cast<SgkMedulaFormScreen*>(top()), nullptr);
}

TEST_F(SgkPeriodScreenTest, NoFileNumberNoRecordsAndAnUnknownPeriod) {
    repo.saveInvoice(invoice("N1", "2025-03", 300));
    SgkPeriodScreen* screen = open();
    // The spy can be made only after open(), because that creates the harness whose notices it
    // watches. Argument 0 of the signal is the text, argument 1 the duration in milliseconds.
    QSignalSpy shown(harness->snackBars(), &SnackBarHost::shown);
    click(screen, "sgk-fatura-N1");
    settleAll();
    EXPECT_EQ(top(), screen);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), "Bu faturada dosya numarası yok; Medula detayı eşleştirilemez.");
    EXPECT_EQ(shown[0][1].toInt(), 4000);

    // show() replaces the harness, so the first screen is not touched after this. Month 13 has no
    // name, and the title falls back to the raw period text.
    SgkPeriodScreen* none = show(new SgkPeriodScreen("2024-13"));
    EXPECT_EQ(none->findChild<AppBar*>()->title(), "2024-13");
    EXPECT_EQ(text(none, "sgk-donem-yok"), "Bu döneme ait kayıt bulunamadı.");
}

TEST_F(SgkPeriodScreenTest, AttachThenOpenAndAMissingDocument) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000, QString("F1")));
    SgkPeriodScreen* screen = open();
    auto* clip = findByKey<QToolButton>(screen, "sgk-ek-EA1");
    EXPECT_EQ(clip->toolTip(), "Belge ekle (PDF, Excel, görüntü)");
    dialogs->answerOpen(fileOnDisk("mart.pdf"));
    click(screen, "sgk-ek-EA1");
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "mart.pdf eklendi.");
    clip = findByKey<QToolButton>(screen, "sgk-ek-EA1");
    EXPECT_EQ(clip->toolTip(), "mart.pdf");
    EXPECT_EQ(clip->property("iconName").toString(), "description");
    // Kept so that the bytes can be deleted further down while the invoice still points at them.
    const QString firstId = *repo.invoiceByNo("EA1")->attachmentFileId;

    // With a document attached the same button opens it, so no dialog answer is prepared.
    click(screen, "sgk-ek-EA1");
    ASSERT_EQ(opener->openedFiles.size(), 1);
    EXPECT_TRUE(opener->openedFiles[0].endsWith("/mart.pdf"));

    // The bytes are gone: said for 4 seconds, nothing opened.
    AttachmentStore::deleteQuietly(firstId);
    QSignalSpy shown(harness->snackBars(), &SnackBarHost::shown);
    harness->snackBars()->clear();
    click(screen, "sgk-ek-EA1");
    settleAll();
    EXPECT_EQ(opener->openedFiles.size(), 1);
    ASSERT_GE(shown.count(), 1);
    EXPECT_EQ(shown.last()[0].toString(), "Belge veritabanında bulunamadı.");
    EXPECT_EQ(shown.last()[1].toInt(), 4000);
}

TEST_F(SgkPeriodScreenTest, AStoredProgramNameIsNeverHandedToTheSystem) {
    // A restored backup may carry any name.
    SgkInvoice i = invoice("EA1", "2025-03", 1000);
    // Fills the store and the invoice directly, past the attach flow, so that the check made on
    // opening is the one tested.
    i.attachmentFileId = AttachmentStore::put("[Desktop Entry]\nExec=sh", "calistir.desktop");
    i.attachmentName = "calistir.desktop";
    repo.saveInvoice(i);
    SgkPeriodScreen* screen = open();
    click(screen, "sgk-ek-EA1");
    settleAll();
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    EXPECT_EQ(harness->snackTexts().value(0), "Bu dosya türü güvenlik nedeniyle açılamıyor.");
}

TEST_F(SgkPeriodScreenTest, ARefusedOrUnsavableAttachmentLeavesTheInvoiceAlone) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    SgkPeriodScreen* screen = open();
    dialogs->answerOpen(fileOnDisk("bos.pdf", QByteArray()));
    click(screen, "sgk-ek-EA1");
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Dosya boş.");
    EXPECT_FALSE(repo.invoiceByNo("EA1")->attachmentFileId.has_value());

    // Comes after the invoice was saved, as this box takes no writes from here on. The attachment
    // store still does, so the document is stored first and has to be removed again when saving
    // the invoice fails.
    breakWrites(SgkRepository::kInvoicesBox);
    dialogs->answerOpen(fileOnDisk("mart.pdf"));
    click(screen, "sgk-ek-EA1");
    settleAll();
    // Index 1, because the notice about the empty file came first.
    EXPECT_EQ(harness->snackTexts().value(1), "Kaydedilemedi: Disk dolu.");
    EXPECT_EQ(AttachmentStore::stats().second, 0);  // the stored copy went again
}

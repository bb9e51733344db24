/*
 * Checks the two lists of the receivables screen on their own, with rows and payments built in
 * memory instead of read from the repository. The invoice tests pass in finished statuses and
 * dates, so they cover display, filtering and clicks, not how a status is worked out. The payment
 * test follows one view through new data and changing kinds. Both views keep the chosen filter or
 * kind when their data is replaced. Delays are counted from the fixture's clock, 1 June 2025.
 */
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "sgk/sgk_invoice_rows.h"
#include "sgk/ui/sgk_invoice_list_view.h"
#include "sgk/ui/sgk_payment_list_view.h"
#include "sgk/ui/sgk_screen_fixture.h"

using namespace davo;
using namespace davo::test;
using namespace davo::sgk_test;

namespace {

// Builds a row whose status is given rather than computed, so total, payments and status need not
// agree. A payment is added only when something was received; otherwise the list of payments stays
// empty. The expected date is midnight of the day passed.
SgkInvoiceRow row(const QString& no, SgkInvoiceStatus status, double total, double received = 0,
                  const QDate& expected = QDate(2025, 6, 16)) {
    SgkInvoiceRow r;
    r.reconciliation.invoice = invoice(no, "2025-03", total);
    if (received > 0) r.reconciliation.payments << payment(received, no);
    r.status = status;
    r.expectedDate = QDateTime(expected, QTime(0, 0));
    return r;
}

// The payment helper is called without a kind, so the kind is set afterwards. Without an invoice
// number the list shows the kind as the row's title.
SgkPayment kindOf(SgkPaymentKind kind, double amount, const QDate& date,
                  const QString& invoiceNo = QString()) {
    SgkPayment p = payment(amount, invoiceNo, std::nullopt, date);
    p.kind = kind;
    return p;
}

struct SgkListViewsTest : SgkScreenTest {
    QStringList rowKeys(const QWidget* root) const {
        QStringList keys;
        for (const QWidget* w : root->findChildren<QWidget*>())
            if (w->objectName().startsWith("fatura-satir-")) keys << w->objectName();
        return keys;
    }
};

}  // namespace

TEST_F(SgkListViewsTest, InvoiceTotalsCoverAllRowsWhateverTheFilter) {
    // A1 and A2 are open: 500 + 300 = 800 in 2 invoices, of which A1 is overdue. A3 is settled
    // with 800 received, so both sums read 800,00 TL and the counts tell them apart.
    QList<SgkInvoiceRow> rows{row("A1", SgkInvoiceStatus::overdue, 500, 0, QDate(2025, 5, 27)),
                              row("A2", SgkInvoiceStatus::awaiting, 300),
                              row("A3", SgkInvoiceStatus::settled, 800, 800)};
    auto* view = show(new SgkInvoiceListView(rows, {}, {}));
    EXPECT_EQ(text(view, "sgk-alinacak-tutar"), "800,00 TL");
    EXPECT_EQ(text(view, "sgk-alinacak-adet"), "2 fatura");
    EXPECT_EQ(text(view, "sgk-alinacak-not"), "1 fatura gecikti");
    EXPECT_EQ(text(view, "sgk-alinan-tutar"), "800,00 TL");
    EXPECT_EQ(text(view, "sgk-alinan-adet"), "1 fatura");

    // Overdue since 27.05 on 01.06: five days; the others show no count.
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A1"), "fatura-gecikme"), "5 gün");
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A1"), "fatura-beklenen"), "beklenen: 27.05.2025");
    // A row that is not overdue has no delay label at all, so the lookup gives null rather than an
    // empty text.
    EXPECT_EQ(findByKey(findByKey(view, "fatura-satir-A2"), "fatura-gecikme"), nullptr);
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A3"), "fatura-beklenen"), "ödendi");
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A3"), "fatura-rozet"), "Tahsil edildi");

    click(view, "sgk-fatura-filtre-2");
    EXPECT_EQ(view->filter(), SgkInvoiceFilter::received);
    EXPECT_EQ(rowKeys(view), QStringList({"fatura-satir-A3"}));
    // The two rows behind this sum are hidden by the filter now; the totals still come from the
    // full list.
    EXPECT_EQ(text(view, "sgk-alinacak-tutar"), "800,00 TL");
    EXPECT_EQ(text(view, "sgk-alinacak-adet"), "2 fatura");

    // The filter stays over new rows; both empty texts.
    view->setRows({row("A3", SgkInvoiceStatus::settled, 800, 800)});
    view->setFilter(SgkInvoiceFilter::receivable);
    EXPECT_EQ(text(view, "sgk-fatura-bos"), "Bekleyen fatura yok — hepsi tahsil edilmiş.");
    EXPECT_EQ(findByKey(view, "sgk-alinacak-not"), nullptr);
    view->setRows({row("A2", SgkInvoiceStatus::awaiting, 300)});
    view->setFilter(SgkInvoiceFilter::received);
    EXPECT_EQ(text(view, "sgk-fatura-bos"), "Bu görünümde fatura yok.");
}

TEST_F(SgkListViewsTest, InvoiceRowActionsAndTheAttachmentTooltip) {
    SgkInvoiceRow unnamed = row("A1", SgkInvoiceStatus::awaiting, 300);
    // An attachment id without a file name: the button gets the description icon, while its
    // tooltip, lacking a name, keeps the text for adding a document.
    unnamed.reconciliation.invoice.attachmentFileId = "ek-1";
    QStringList edited, attached;
    auto* view = show(new SgkInvoiceListView(
        {unnamed, row("A2", SgkInvoiceStatus::paidNoMedula, 100, 90)},
        [&](const SgkInvoiceRow& r) { edited << r.reconciliation.invoice.invoiceNo; },
        [&](const SgkInvoiceRow& r) { attached << r.reconciliation.invoice.invoiceNo; }));
    auto* clip = findByKey<QToolButton>(view, "fatura-ek-A1");
    EXPECT_EQ(clip->property("iconName").toString(), "description");
    EXPECT_EQ(clip->toolTip(), "Belge ekle (PDF, Excel, ekran görüntüsü)");
    // For this paid row the amount shown is the 90 received, not the invoice total of 100.
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A2"), "fatura-tutar"), "90,00 TL");
    EXPECT_EQ(text(findByKey(view, "fatura-satir-A2"), "fatura-rozet"), "Ödendi · Medula girilmedi");
    click(view, "fatura-ek-A1");
    click(view, "fatura-satir-A2");
    // Pressing A1's button must not also count as a click on its row, or A1 would turn up in the
    // edited list.
    EXPECT_EQ(attached, QStringList({"A1"}));
    EXPECT_EQ(edited, QStringList({"A2"}));
}

TEST_F(SgkListViewsTest, PaymentsByKindWithAStickySelection) {
    auto* view = show(new SgkPaymentListView({}));
    EXPECT_EQ(text(view, "sgk-banka-bos"),
              "Henüz banka hareketi yok.\n\nBanka ekstresini PDF olarak yükleyerek SGK ödemelerini "
              "aktarabilirsiniz "
              "(üstteki yükleme simgesi).");

    SgkPayment fee = kindOf(SgkPaymentKind::hizmetBedeli, 100, QDate(2025, 4, 1));
    fee.receiptNo = "";
    SgkPayment prescription = kindOf(SgkPaymentKind::receteBedeli, 1000, QDate(2025, 5, 2), "EA1");
    prescription.receiptNo = "77";
    view->setPayments({fee, kindOf(SgkPaymentKind::aySonuKatilimPayi, 50, QDate(2025, 3, 1)), prescription,
                       kindOf(SgkPaymentKind::hizmetBedeli, 20, QDate(2025, 4, 20))});
    EXPECT_EQ(text(view, "sgk-banka-toplam-etiket"), "Toplam gelen");
    // 100 + 50 + 1000 + 20 = 1170 over the four payments.
    EXPECT_EQ(text(view, "sgk-banka-toplam"), "1.170,00 TL");
    EXPECT_EQ(text(view, "sgk-banka-adet"), "4 hareket");
    QStringList chips;
    for (const QPushButton* b : findByKey(view, "sgk-banka-turler")->findChildren<QPushButton*>())
        if (b->objectName().startsWith("sgk-banka-tur-")) chips << b->text();
    // The numbers in brackets count payments. A kind without payments gets no chip, so the one for
    // other kinds is absent here.
    EXPECT_EQ(chips, QStringList({"Tümü (4)", "Reçete bedeli (1)", "Hizmet bedeli (2)", "Katılım payı (1)"}));
    // Newest first; a payment without an invoice number shows its kind; no "dekont" without a number.
    QWidget* first = findByKey(view, "sgk-banka-satir-" + prescription.id);
    EXPECT_EQ(text(first, "sgk-banka-baslik"), "EA1");
    EXPECT_EQ(text(first, "sgk-banka-alt"), "02.05.2025 · Reçete bedeli · dekont 77");
    QWidget* feeRow = findByKey(view, "sgk-banka-satir-" + fee.id);
    EXPECT_EQ(text(feeRow, "sgk-banka-baslik"), "Hizmet bedeli");
    EXPECT_EQ(text(feeRow, "sgk-banka-alt"), "01.04.2025 · Hizmet bedeli");

    click(view, "sgk-banka-tur-hizmetBedeli");
    click(view, "sgk-banka-tur-hizmetBedeli");  // a second press keeps it
    EXPECT_EQ(view->selectedKind(), SgkPaymentKind::hizmetBedeli);
    EXPECT_EQ(text(view, "sgk-banka-toplam-etiket"), "Seçili türde gelen");
    // The two service fees, 100 + 20. Total and count follow the chosen kind here, unlike the
    // invoice list, whose totals ignore its filter.
    EXPECT_EQ(text(view, "sgk-banka-toplam"), "120,00 TL");
    EXPECT_EQ(text(view, "sgk-banka-adet"), "2 hareket");

    // New payments without that kind: the choice stays, nothing is shown, no chip is chosen.
    view->setPayments({prescription});
    EXPECT_EQ(text(view, "sgk-banka-toplam"), "0,00 TL");
    EXPECT_EQ(text(view, "sgk-banka-adet"), "0 hareket");
    EXPECT_EQ(findByKey(view, "sgk-banka-satir-" + prescription.id), nullptr);
    // Even the chip for everything stays unchecked, since a kind is still chosen although no
    // payment has it.
    for (const QPushButton* b : findByKey(view, "sgk-banka-turler")->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    click(view, "sgk-banka-tur-tumu");
    EXPECT_FALSE(view->selectedKind().has_value());
    EXPECT_NE(findByKey(view, "sgk-banka-satir-" + prescription.id), nullptr);
}

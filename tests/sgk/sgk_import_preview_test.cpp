/*
 * Compares freshly read SGK invoices and bank transfers with stored ones and checks the verdict
 * per row: add, update or skip. Two tests run whole previews; three more pin how a read becomes a
 * stored record, when a list row counts as unchanged, and which payment kind a transfer text
 * gives. The last test covers the choice of a reader by file name and what happens when reading
 * fails. Stored records are mostly built from the same reads they are compared with, so a case
 * differs just where it changes a field on purpose.
 */
#include "sgk/sgk_import_preview.h"

#include <gtest/gtest.h>

#include "sgk/sgk_fixtures.h"
#include "sgk/sgk_import_file.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

// The other figures derive from the arguments, so two calls with the same number and total agree:
// total 100 gives a prescription amount of 150 and file number "F-SGK1". Invoice date, discount
// and ETTN stay unset, and a test that needs them sets them itself.
ParsedInvoice parsed(const QString& no, double total, std::optional<QString> period = QString("2025-03")) {
    ParsedInvoice p;
    p.invoiceNo = no;
    p.totalPayable = total;
    p.period = std::move(period);
    p.groupText = "A GRUBU";
    p.prescriptionCount = 10;
    p.prescriptionAmount = total + 50;
    p.serviceFee = 25;
    p.fileNo = "F-" + no;
    return p;
}

// The stored invoice that the PDF read `p` would leave as it is.
SgkInvoice storedFrom(const ParsedInvoice& p) {
    // A missing period becomes an empty string here, because the stored field is a plain string
    // while the read one is optional.
    SgkInvoice i = invoice(p.invoiceNo, p.period.value_or(QString()), p.totalPayable, p.fileNo);
    i.prescriptionCount = p.prescriptionCount;
    i.prescriptionAmount = p.prescriptionAmount;
    i.serviceFee = p.serviceFee;
    return i;
}

// The invoice number is left unset even when the text contains one; a case that needs it fills it
// in afterwards.
ParsedPayment transfer(double amount, std::optional<QString> receipt, const QString& text = "SGK HAVALE") {
    ParsedPayment p;
    p.date = QDateTime(QDate(2025, 4, 15), QTime(0, 0));
    p.amount = amount;
    p.description = text;
    p.receiptNo = std::move(receipt);
    return p;
}

// Invoice rows come first, then payment rows, each in preview order, so one list comparison checks
// both the verdicts and their order.
QList<SgkImportAction> actions(const SgkImportPreview& preview) {
    QList<SgkImportAction> out;
    for (const auto& r : preview.invoiceRows) out << r.action;
    for (const auto& r : preview.paymentRows) out << r.action;
    return out;
}

using A = SgkImportAction;

}  // namespace

// Expected verdicts stand in the order of the read list, not of the stored one, so a new input
// must be added at the same position in both lists.
TEST(SgkImportPreview, InvoicesAreAddedUpdatedOrLeftAsTheyAre) {
    const ParsedInvoice same = parsed("SGK1", 100);
    ParsedInvoice withoutPeriod = parsed("SGK2", 200, std::nullopt);
    const ParsedInvoice fresh = parsed("SGK3", 300);
    ParsedInvoice changedFee = parsed("SGK4", 400);
    SgkInvoice storedFee = storedFrom(changedFee);
    storedFee.serviceFee += 0.004;  // within half a kuruş: still the same
    ParsedInvoice changedCount = parsed("SGK5", 500);
    SgkInvoice storedCount = storedFrom(changedCount);
    // The read has 10 prescriptions, so this one field alone must turn SGK5 into an update.
    storedCount.prescriptionCount = 11;
    SgkInvoice storedPeriod = storedFrom(withoutPeriod);
    storedPeriod.period = "2025-02";  // stored with a period the document lacks: changed

    // SGK3 is read twice and stored nowhere. Both rows say add and both are counted, so the
    // preview does not merge repeats within one import.
    const SgkImportPreview preview =
        buildSgkImportPreview({storedFrom(same), storedPeriod, storedFee, storedCount},
                              {same, withoutPeriod, fresh, changedFee, changedCount, fresh});
    EXPECT_EQ(actions(preview), (QList<A>{A::skip, A::update, A::add, A::skip, A::update, A::add}));
    EXPECT_FALSE(preview.invoiceRows[2].existing.has_value());
    // The row keeps the stored record as it was, here with the period that the document lacks.
    EXPECT_EQ(preview.invoiceRows[1].existing->period, "2025-02");
    EXPECT_EQ(preview.invoicesToAdd(), 2);
    EXPECT_EQ(preview.invoicesToUpdate(), 2);
    // Skipped rows do not count: 2 to add and 2 to update make 4, although there are six rows.
    EXPECT_EQ(preview.changeCount(), 4);
}

TEST(SgkImportPreview, TransfersAreKnownByReceiptOrByEverythingTheyCarry) {
    // Converting the same read gives a stored payment that agrees in amount and text; just the
    // time of day is then changed, to show that days are compared and not moments.
    SgkPayment stored = toSgkPayment(transfer(750, std::nullopt, "SGK KATILIM PAYI"));
    stored.date = QDateTime(QDate(2025, 4, 15), QTime(9, 0));  // the same day
    const QList<ParsedPayment> read = {
        transfer(100, QString("84512")),                    // known receipt
        transfer(100, QString("99999")),                    // unknown receipt
        transfer(750, std::nullopt, "SGK KATILIM PAYI"),    // stored before, no receipt
        transfer(750.5, std::nullopt, "SGK KATILIM PAYI"),  // another amount
        transfer(750, std::nullopt, "SGK KATILIM PAYI 2"),  // another text
    };
    // Known receipts are passed apart from the stored payments. 84512 is in no stored payment
    // given here, so the receipt alone makes the first row a skip, while 99999 with the same
    // amount and text is added.
    const SgkImportPreview preview = buildSgkImportPreview({}, {}, read, {"84512"}, {stored});
    EXPECT_EQ(actions(preview), (QList<A>{A::skip, A::add, A::skip, A::add, A::add}));
    EXPECT_EQ(preview.paymentsToAdd(), 3);
    EXPECT_EQ(preview.paymentsSkipped(), 2);
    EXPECT_EQ(preview.changeCount(), 3);
}

TEST(SgkImportPreview, StoredInvoiceFromAPdfRead) {
    // The clock must stay fixed for the whole test, since the expected dates below are compared
    // with a second call of Clock::now().
    ScopedClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    ParsedInvoice p = parsed("SGK1", 100, std::nullopt);
    p.groupText = "B GRUBU İLAÇ";
    p.discount = 7;
    p.invoiceDate.reset();

    // Without a stored invoice the conversion makes an id and falls back to the current time for
    // the missing invoice date.
    const SgkInvoice created = toSgkInvoice(p, std::nullopt);
    EXPECT_FALSE(created.id.isEmpty());
    EXPECT_EQ(created.period, "");
    EXPECT_EQ(created.group, SgkInvoiceGroup::bGrubu);
    EXPECT_EQ(created.invoiceDate, Clock::now());
    EXPECT_EQ(created.createdAt, Clock::now());
    EXPECT_DOUBLE_EQ(created.discount, 7);

    // The stored total is 90 and the read one is 100, so the last check can tell that the new
    // figure was taken.
    SgkInvoice stored = storedFrom(parsed("SGK1", 90));
    stored.ettn = "eski-ettn";
    stored.countryLabel = "Almanya";
    stored.note = "not";
    stored.attachmentFileId = "ek-1";
    stored.attachmentName = "fatura.pdf";
    stored.receivedAt = QDateTime(QDate(2025, 4, 20), QTime(0, 0));
    // What a PDF cannot supply, such as the note, the attachment and the receipt date, has to
    // survive an update, and so do the id and the creation time.
    const SgkInvoice updated = toSgkInvoice(p, stored);
    EXPECT_EQ(updated.id, stored.id);
    EXPECT_EQ(updated.period, "2025-03");  // the stored one, for want of a read one
    EXPECT_EQ(updated.invoiceDate, stored.invoiceDate);
    EXPECT_FALSE(updated.ettn.has_value());  // a PDF without ETTN stores none
    EXPECT_EQ(updated.countryLabel, "Almanya");
    EXPECT_EQ(updated.note, "not");
    EXPECT_EQ(updated.attachmentFileId, "ek-1");
    EXPECT_EQ(updated.attachmentName, "fatura.pdf");
    EXPECT_EQ(updated.receivedAt, stored.receivedAt);
    EXPECT_EQ(updated.createdAt, stored.createdAt);
    EXPECT_DOUBLE_EQ(updated.totalPayable, 100);
}

// A list has few columns, so a value missing from it means "not given" and must not overwrite what
// an earlier PDF supplied.
TEST(SgkImportPreview, AListRowChangesOnlyWhatItCarries) {
    SgkInvoice stored = storedFrom(parsed("SGK1", 100));
    stored.ettn = "ettn-1";
    stored.group = SgkInvoiceGroup::cKanUrunu;
    stored.discount = 12;

    // The row starts with a number and a total alone; fields are then set and cleared one at a
    // time, so each comparison below tests a single difference.
    ParsedInvoice row;
    row.fromList = true;
    row.invoiceNo = "SGK1";
    row.totalPayable = 100;
    EXPECT_TRUE(sameSgkInvoice(row, stored));  // a list imported after the PDF: "aynı"
    row.period = "2025-03";
    row.fileNo = stored.fileNo;
    EXPECT_TRUE(sameSgkInvoice(row, stored));
    row.period = "2025-04";
    EXPECT_FALSE(sameSgkInvoice(row, stored));
    row.period.reset();
    row.prescriptionCount = 11;
    EXPECT_FALSE(sameSgkInvoice(row, stored));
    // A count of 0 stands for "not carried", so the row no longer differs from the stored 10 and
    // the total is the next thing tested.
    row.prescriptionCount = 0;
    row.totalPayable = 101;
    EXPECT_FALSE(sameSgkInvoice(row, stored));

    // At this point the row carries the new total 101, no period and a count of 0, so the total is
    // the sole figure that may change.
    const SgkInvoice updated = toSgkInvoice(row, stored);
    EXPECT_DOUBLE_EQ(updated.totalPayable, 101);
    EXPECT_DOUBLE_EQ(updated.serviceFee, stored.serviceFee);
    EXPECT_DOUBLE_EQ(updated.prescriptionAmount, stored.prescriptionAmount);
    EXPECT_DOUBLE_EQ(updated.discount, 12);
    EXPECT_EQ(updated.prescriptionCount, stored.prescriptionCount);
    EXPECT_EQ(updated.ettn, "ettn-1");
    EXPECT_EQ(updated.fileNo, stored.fileNo);
    EXPECT_EQ(updated.group, SgkInvoiceGroup::cKanUrunu);
    EXPECT_EQ(updated.id, stored.id);
}

TEST(SgkImportPreview, PaymentKindsFromTheTransferText) {
    const struct {
        const char* text;
        bool withInvoice;
        SgkPaymentKind kind;
    } cases[] = {
        {"ASB-ECZANE-ODEME SGK2024000123", true, SgkPaymentKind::iadeRecete},
        {"asb-eczane-odeme", false, SgkPaymentKind::iadeRecete},
        {"SGK KATILIM PAYI SGK2024000123", true, SgkPaymentKind::receteBedeli},
        {"SGK Katılım payı", false, SgkPaymentKind::aySonuKatilimPayi},
        {"sgk katkı", false, SgkPaymentKind::aySonuKatilimPayi},
        {"SGK HAVALE", false, SgkPaymentKind::diger},
    };
    // The pharmacy payment text wins with or without an invoice number. For the share texts the
    // number decides: with it the kind is receteBedeli, without it aySonuKatilimPayi. Matching
    // ignores case.
    for (const auto& c : cases) {
        ParsedPayment p = transfer(10, std::nullopt, c.text);
        if (c.withInvoice) p.invoiceNo = "SGK2024000123";
        const SgkPayment stored = toSgkPayment(p);
        EXPECT_EQ(stored.kind, c.kind) << c.text;
        // A transfer without a receipt stores an empty string, not a missing value.
        EXPECT_EQ(stored.receiptNo, QString(""));
        EXPECT_FALSE(stored.period.has_value());
        EXPECT_TRUE(stored.allocations.isEmpty());
    }
    EXPECT_EQ(toSgkPayment(transfer(10, QString("123"))).receiptNo, "123");
}

// The extension decides in either case of letters, and a name without one is taken for a PDF.
TEST(SgkImportFile, ReaderFollowsTheFileName) {
    EXPECT_EQ(sgkImportFileKind("Liste.CSV"), SgkImportFileKind::csv);
    EXPECT_EQ(sgkImportFileKind("liste.xlsx"), SgkImportFileKind::xlsx);
    EXPECT_EQ(sgkImportFileKind("fatura.pdf"), SgkImportFileKind::pdf);
    EXPECT_EQ(sgkImportFileKind("adsiz"), SgkImportFileKind::pdf);

    // Malformed UTF-8 is replaced and the rest is read.
    const QByteArray csv = "Fatura No;A\xff\xfe;Tutar\nSGK1;x\xc3;12,50\n";
    // The broken bytes sit in the middle column, so the amount must still be found in the third
    // one: "12,50" gives 12.5.
    const SgkImportRead read = readSgkImportFile({"liste.csv", csv});
    ASSERT_EQ(read.invoices.size(), 1);
    EXPECT_DOUBLE_EQ(read.invoices[0].totalPayable, 12.5);
    EXPECT_TRUE(read.payments.isEmpty());

    try {
        // Reaching the next line means that nothing was thrown, which has to fail the test
        // explicitly.
        readSgkImportFile({"bozuk.pdf", "%PDF-1.4 yarım"});
        ADD_FAILURE() << "bozuk PDF okundu";
    } catch (const PdfTextException& e) {
        EXPECT_TRUE(e.message().startsWith("PDF okunamadı: ")) << e.message().toStdString();
    }
    EXPECT_EQ(
        sgkNothingReadMessage(SgkImportFileKind::csv),
        "CSV okunamadı. Başlık satırında en azından \"Fatura No\" ve \"Toplam Ödenecek Tutar\" sütunları "
        "bulunmalı.");
    EXPECT_TRUE(sgkNothingReadMessage(SgkImportFileKind::xlsx).startsWith("Excel dosyası okunamadı."));
}

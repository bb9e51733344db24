/*
 * Runs SgkRepository against real boxes opened for each test. Saving is more than a write: it
 * replaces the record with the same invoice number or file number, carries over a note and country
 * the new record lacks, and learns countries by file number. Listing sorts the records, skips
 * those that do not read and counts them in CorruptRecords. The tests put raw values straight into
 * the boxes to plant damaged records, then look at the results through the repository or at the
 * bare keys.
 */
#include "sgk/sgk_repository.h"

#include <gtest/gtest.h>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "sgk/sgk_fixtures.h"
#include "support/temp_documents.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

// The base SetUp has to run before the boxes are opened. The repo member is constructed before
// either step, so its constructor cannot rely on open boxes.
struct SgkRepositoryTest : TempDocumentsTest {
    SgkRepository repo;
    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box : {SgkRepository::kInvoicesBox, SgkRepository::kPaymentsBox,
                                   SgkRepository::kMedulaBox, SgkRepository::kCountriesBox})
            BoxStore::openBox(box);
    }
    DataBox& box(const QString& name) { return BoxStore::box(name); }
    // Reads the raw keys, so it also shows records that the repository's lists would skip.
    QStringList storedIds(const QString& name) {
        QStringList ids;
        for (const QVariant& k : box(name).keys()) ids << k.toString();
        return ids;
    }
};

}  // namespace

// Invoices come by newest period first and, within a period, by larger total first: A4 with 700
// stands before A3 with 100, both in 2025-03. Payments come by newest date first.
TEST_F(SgkRepositoryTest, ListsAreOrderedAndSkipWhatDoesNotRead) {
    repo.saveInvoice(invoice("A1", "2025-02", 500));
    repo.saveInvoice(invoice("A2", "2024-12", 900));
    repo.saveInvoice(invoice("A3", "2025-03", 100));
    repo.saveInvoice(invoice("A4", "2025-03", 700));
    // Two kinds of damage: a map whose total is text, and below it a value that is no map at all.
    // Both are left out of the list and counted, hence the 2.
    box(SgkRepository::kInvoicesBox)
        .put("bad-total", QVariantMap{{"id", "bad-total"}, {"totalPayable", "1200"}});
    box(SgkRepository::kInvoicesBox).put("not-a-map", QStringLiteral("metin"));

    QStringList order;
    for (const SgkInvoice& i : repo.invoices()) order << i.invoiceNo;
    EXPECT_EQ(order, QStringList({"A4", "A3", "A1", "A2"}));
    EXPECT_EQ(CorruptRecords::counts().value(SgkRepository::kInvoicesBox), 2);

    repo.savePayment(payment(1, "A1", std::nullopt, QDate(2025, 1, 1)));
    repo.savePayment(payment(2, "A1", std::nullopt, QDate(2025, 6, 1)));
    box(SgkRepository::kPaymentsBox).put("x", QVariantMap{{"id", "x"}, {"amount", "5"}});
    QList<double> amounts;
    for (const SgkPayment& p : repo.payments()) amounts << p.amount;
    EXPECT_EQ(amounts, QList<double>({2, 1}));
    EXPECT_EQ(CorruptRecords::counts().value(SgkRepository::kPaymentsBox), 1);
}

TEST_F(SgkRepositoryTest, ReplacementKeepsTheStoredNoteAndCountry) {
    SgkInvoice old = invoice("EA51", "2025-03", 1000, QString("F1"));
    old.id = "old";
    old.note = "Eksik reçete soruldu";
    old.countryLabel = "Almanya";
    repo.saveInvoice(old);

    SgkInvoice fresh = invoice("EA51", "2025-03", 1100, QString("F1"));
    // The ids differ, so it is the shared number EA51 that makes the second save remove the first
    // record.
    fresh.id = "new";
    // The returned record holds the carried-over note and country; the fresh one passed in had
    // neither. A caller that goes on working with the invoice needs the returned one.
    const SgkInvoice saved = repo.saveInvoice(fresh);
    EXPECT_EQ(storedIds(SgkRepository::kInvoicesBox), QStringList({"new"}));
    EXPECT_EQ(saved.note, "Eksik reçete soruldu");
    EXPECT_EQ(saved.countryLabel, "Almanya");
    const SgkInvoice stored = repo.invoices().value(0);
    EXPECT_EQ(stored.note, "Eksik reçete soruldu");
    EXPECT_EQ(stored.totalPayable, 1100);

    // An edit under its own id whose form left the note empty keeps the note, also with a new number.
    SgkInvoice edited = stored;
    // The number changes too, so the stored note can only be found through the id. An unset note
    // therefore means keep, not erase.
    edited.note.reset();
    edited.invoiceNo = "EA52";
    repo.saveInvoice(edited);
    EXPECT_EQ(repo.invoices().value(0).note, "Eksik reçete soruldu");
    EXPECT_EQ(storedIds(SgkRepository::kInvoicesBox), QStringList({"new"}));
}

// An empty number is no key: two such invoices stay separate, and looking one up by the empty
// number finds nothing.
TEST_F(SgkRepositoryTest, InvoicesWithoutNumberAreNeverMerged) {
    SgkInvoice a = invoice("", "2025-03", 100);
    a.note = "ilk";
    SgkInvoice b = invoice("", "2025-03", 200);
    repo.saveInvoice(a);
    const SgkInvoice saved = repo.saveInvoice(b);
    EXPECT_EQ(repo.invoices().size(), 2);
    EXPECT_FALSE(saved.note.has_value());  // nothing carried over from a stranger
    EXPECT_FALSE(repo.invoiceByNo("").has_value());
}

TEST_F(SgkRepositoryTest, CountriesAreRememberedByFileNumber) {
    box(SgkRepository::kCountriesBox).put("F9", QStringLiteral("Hollanda"));
    // The invoice comes without a country and gets the one stored under its file number.
    EXPECT_EQ(repo.saveInvoice(invoice("N1", "2025-03", 10, QString("F9"))).countryLabel, "Hollanda");

    // A foreign insured's invoice with a country teaches it to its file number.
    SgkInvoice foreign = invoice("N2", "2025-04", 10, QString("F7"));
    // Both the group and the country are needed for learning; the F8 invoice further down has a
    // country but not this group.
    foreign.group = SgkInvoiceGroup::yurtdisi;
    foreign.countryLabel = "Belçika";
    repo.saveInvoice(foreign);
    EXPECT_EQ(repo.countryFor(QString("F7")), "Belçika");
    EXPECT_EQ(repo.saveInvoice(invoice("N3", "2025-05", 10, QString("F7"))).countryLabel, "Belçika");

    // Other groups, and invoices without a file number, teach nothing.
    SgkInvoice plain = invoice("N4", "2025-05", 10, QString("F8"));
    plain.countryLabel = "Fransa";
    repo.saveInvoice(plain);
    EXPECT_FALSE(repo.countryFor(QString("F8")).has_value());
    // The two entries are F9, put in by hand, and F7, learned from the foreign invoice. F8 added
    // none.
    EXPECT_EQ(box(SgkRepository::kCountriesBox).length(), 2);

    // An empty file number never reaches the box: it works with the box closed.
    box(SgkRepository::kCountriesBox).close();
    EXPECT_FALSE(repo.countryFor(QString("")).has_value());
    EXPECT_FALSE(repo.countryFor(std::nullopt).has_value());
    EXPECT_NO_THROW(repo.saveInvoice(invoice("N5", "2025-05", 10, QString(""))));
}

// A detail is replaced by file number in the way an invoice is by its number, and here too an
// empty number joins nothing.
TEST_F(SgkRepositoryTest, OneDetailPerFileNumber) {
    repo.saveMedula(medula("F1", 100));
    SgkMedulaDetail again = medula("F1", 120);
    again.id = "med-F1-b";
    repo.saveMedula(again);
    EXPECT_EQ(storedIds(SgkRepository::kMedulaBox), QStringList({"med-F1-b"}));
    EXPECT_EQ(repo.medulaByFileNo("F1")->finalPayable, 120);

    SgkMedulaDetail blank1 = medula("", 1);
    blank1.id = "blank1";
    SgkMedulaDetail blank2 = medula("", 2);
    blank2.id = "blank2";
    repo.saveMedula(blank1);
    repo.saveMedula(blank2);
    // One detail for F1 and the two blank ones, which did not replace each other.
    EXPECT_EQ(repo.medulaDetails().size(), 3);
    EXPECT_FALSE(repo.medulaByFileNo("").has_value());
}

TEST_F(SgkRepositoryTest, ADamagedRecordDoesNotBlockSaving) {
    // Stored before the good ones in key order.
    box(SgkRepository::kInvoicesBox).put("0-bad", QVariantMap{{"id", "0-bad"}, {"invoiceNo", 51}});
    box(SgkRepository::kMedulaBox).put("0-bad", QVariantMap{{"id", "0-bad"}, {"fileNo", 7}});
    SgkInvoice first = invoice("EA51", "2025-03", 10);
    first.note = "not";
    repo.saveInvoice(first);
    SgkInvoice second = invoice("EA51", "2025-03", 20);
    // With a different id, the second save has to search by number and so get past the damaged
    // record to find the note.
    second.id = "z-second";
    EXPECT_EQ(repo.saveInvoice(second).note, "not");
    EXPECT_EQ(repo.invoiceByNo("EA51")->id, "z-second");
    // Still 1 after two saves and a lookup: the count tells how many records are damaged, not how
    // often reading them failed.
    EXPECT_EQ(CorruptRecords::counts().value(SgkRepository::kInvoicesBox), 1);

    repo.saveMedula(medula("F1", 1));
    EXPECT_TRUE(repo.medulaByFileNo("F1").has_value());
    EXPECT_EQ(CorruptRecords::counts().value(SgkRepository::kMedulaBox), 1);
}

// Details and payments refer to an invoice by file number and invoice number, not by its id, so
// they can match again if the same invoice is imported later.
TEST_F(SgkRepositoryTest, DeletingAnInvoiceLeavesItsDetailAndPayments) {
    const SgkInvoice i = repo.saveInvoice(invoice("EA1", "2025-03", 10, QString("F1")));
    repo.saveMedula(medula("F1", 10));
    repo.savePayment(payment(10, "EA1"));
    repo.deleteInvoice(i.id);
    EXPECT_TRUE(repo.invoices().isEmpty());
    EXPECT_EQ(repo.medulaDetails().size(), 1);
    EXPECT_EQ(repo.payments().size(), 1);
    // Records are stored under their id, so a repeated id would overwrite an earlier record.
    EXPECT_NE(SgkRepository::newId(), SgkRepository::newId());
}

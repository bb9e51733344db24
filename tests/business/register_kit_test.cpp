/*
 * Checks behaviour the registers have in common, with financial documents and suppliers as the
 * examples: skipping and counting records that cannot be read, defaults for missing fields, the
 * text form of stored dates, attachments, deadline levels and name order. Tests write raw maps
 * through documents() or records through a repository, and read them back through all. Dates that
 * fall back to now can be compared exactly because SetUp pins the clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QUuid>

#include "business/financial_document.h"
#include "business/supplier.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/deadline_status.h"

using namespace davo;

namespace {

struct RegisterKitTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(FinancialDocumentRepository::kBox);
        BoxStore::openBox(SupplierRepository::kBox);
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(10, 30)));
    }
    DataBox& documents() { return BoxStore::box(FinancialDocumentRepository::kBox); }
};

}  // namespace

TEST_F(RegisterKitTest, DecodingSkipsBadRecordsAndReadsDefaults) {
    DataBox& box = documents();
    // Good, with an unknown kind, an unknown key and no dates at all.
    box.put("a", QVariantMap{{"id", "a"}, {"docType", "havale"}, {"extra", 42}, {"isPaid", false}});
    box.put("b", QVariantMap{{"id", 7}, {"docType", "cek"}});       // a number as id
    box.put("c", QVariantMap{{"docType", "senet"}});                // no id
    box.put("d", QVariantMap{{"id", "d"}, {"dueDate", 20250314}});  // a date that is no text
    box.put("e", QVariantMap{{"id", "e"}, {"docType", 1}});         // a kind that is no text
    box.put("f", QString("kayıt değil"));                           // not a map
    box.put("g", QVariantMap{{"id", "g"}, {"docType", "senet"}, {"dueDate", "olmaz"}, {"paidAt", "yok"}});

    const QList<FinancialDocument> all = FinancialDocumentRepository().all();
    ASSERT_EQ(all.size(), 2);
    // b to f are refused, five in all. A value of the wrong type rejects the whole record, whereas
    // a text that cannot be read falls back to a default, as the dates in g do.
    EXPECT_EQ(CorruptRecords::counts().value(FinancialDocumentRepository::kBox), 5);
    const FinancialDocument& a = all[0];
    EXPECT_EQ(a.docType, FinancialDocType::cek);  // unknown name → default
    EXPECT_EQ(a.dueDate, Clock::now());           // missing required date → now
    EXPECT_EQ(a.supplierNameFallback, QString());
    EXPECT_FALSE(a.amount.has_value());
    const FinancialDocument& g = all[1];
    EXPECT_EQ(g.docType, FinancialDocType::senet);
    EXPECT_EQ(g.dueDate, Clock::now());  // unreadable required date → now
    EXPECT_FALSE(g.paidAt.has_value());  // unreadable optional date → none

    // The unknown key is gone after the next write of that record.
    FinancialDocumentRepository().update(a);
    // The update writes the known fields in place of the old map. The unknown kind goes the same
    // way: "havale" was read as cek and is now stored as "cek".
    EXPECT_FALSE(box.get("a").toMap().contains("extra"));
    EXPECT_EQ(box.get("a").toMap().value("docType").toString(), "cek");
}

TEST_F(RegisterKitTest, RecordsWriteLocalIsoTextsAndReadBack) {
    FinancialDocumentRepository repo;
    AttachmentRef photo;
    photo.attach("f1", "çek.jpg");
    // The draft already has its id and takes createdAt from the clock, but nothing is in the box
    // until add.
    const FinancialDocument draft = repo.newDraft(FinancialDocType::senet, QString("s1"), "Ali Ecza",
                                                  QDateTime(QDate(2025, 3, 1), QTime(0, 0)),
                                                  QDateTime(QDate(2025, 4, 1), QTime(0, 0)), 1234.5, photo);
    repo.add(draft);
    const QVariantMap stored = documents().get(draft.id).toMap();
    // Local time without a zone suffix, so midnight on 1 April keeps its date as text; a UTC form
    // could show 31 March.
    EXPECT_EQ(stored.value("dueDate").toString(), "2025-04-01T00:00:00.000");
    EXPECT_EQ(stored.value("createdAt").toString(), "2025-03-14T10:30:00.000");
    EXPECT_TRUE(stored.value("paidAt").isNull());
    EXPECT_TRUE(stored.value("attachmentPath").isNull());
    EXPECT_EQ(stored.value("attachmentFileId").toString(), "f1");
    const FinancialDocument back = repo.all().value(0);
    EXPECT_EQ(back.dueDate, draft.dueDate);
    EXPECT_EQ(back.attachment, photo);
    EXPECT_EQ(back.amount, 1234.5);
    EXPECT_EQ(QUuid::fromString(back.id).version(), QUuid::Random);
}

TEST_F(RegisterKitTest, AttachmentRefClearsTheLegacyPath) {
    AttachmentRef legacy;
    legacy.path = "/eski/yol/fatura.pdf";
    legacy.name = "fatura.pdf";
    EXPECT_TRUE(legacy.hasAttachment());
    legacy.clear();
    EXPECT_FALSE(legacy.hasAttachment());
    EXPECT_FALSE(legacy.path.has_value());
    AttachmentRef empty;
    // A file id that is set but empty counts as no attachment.
    empty.fileId = "";
    EXPECT_FALSE(empty.hasAttachment());
    legacy.path = "x";
    // Attaching a file by id drops the old path, so the two references are not held side by side.
    legacy.attach("id", "a.png");
    EXPECT_FALSE(legacy.path.has_value());
}

TEST(DeadlineStatus, LevelsAroundTheThresholds) {
    // One minute before midnight. Counted in hours, a deadline at 00:00 today would be almost a
    // day past; the days are counted by date, so it still reads "Bugün".
    ScopedClock clock(QDateTime(QDate(2025, 3, 14), QTime(23, 59)));
    const QDate today(2025, 3, 14);
    struct Case {
        int days;
        DeadlineLevel level;
        const char* text;
    };
    // With limits 5 and 15, both limits belong to the more urgent level: 5 is red and 15 is
    // orange. A date that has passed is red too.
    const Case cases[] = {
        {-1, DeadlineLevel::red, "Süresi geçti (1 gün önce)"},
        {0, DeadlineLevel::red, "Bugün"},
        {5, DeadlineLevel::red, "5 gün kaldı"},
        {6, DeadlineLevel::orange, "6 gün kaldı"},
        {15, DeadlineLevel::orange, "15 gün kaldı"},
        {16, DeadlineLevel::green, "16 gün kaldı"},
    };
    for (const Case& c : cases) {
        const DeadlineStatus s = deadlineStatus(QDateTime(today.addDays(c.days), QTime(0, 0)), 5, 15);
        EXPECT_EQ(s.level, c.level) << c.days;
        EXPECT_EQ(s.text, QString::fromUtf8(c.text)) << c.days;
    }
}

TEST_F(RegisterKitTest, SuppliersSortByLowerCaseCodeUnitsAndShowTheirLine) {
    SupplierRepository repo;
    repo.add("  ali Ecza ", std::nullopt, std::nullopt, std::nullopt);
    repo.add("Şifa Depo", std::nullopt, std::nullopt, std::nullopt);
    repo.add("Beta", std::nullopt, std::nullopt, std::nullopt);
    repo.add("Ali Depo", QString("0212 555 00 00"), 1250.0, QString("Pazartesi ödeme"));
    // A balance of 0 is not a missing one: zeta shows "Cari: 0,00 TL", while ali Ecza, with none,
    // has an empty subtitle.
    repo.add("zeta", std::nullopt, 0.0, std::nullopt);
    QStringList names;
    for (const Supplier& s : repo.all()) names << s.name;
    // Lower case puts "ali Ecza" before "Beta". After that the code units decide, so "ş" (U+015F)
    // comes after "z" (U+007A).
    EXPECT_EQ(names, QStringList({"Ali Depo", "ali Ecza", "Beta", "zeta", "Şifa Depo"}));
    const QList<Supplier> all = repo.all();
    EXPECT_EQ(all[0].subtitle(), "0212 555 00 00 · Cari: 1.250,00 TL · Pazartesi ödeme");
    EXPECT_EQ(all[1].subtitle(), "");
    EXPECT_EQ(all[3].subtitle(), "Cari: 0,00 TL");
    EXPECT_TRUE(all[0].searchText().contains("555"));
}

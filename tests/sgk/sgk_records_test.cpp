/*
 * Checks how the SGK invoice, payment and Medula detail records turn into a QVariantMap and back,
 * and how periods, groups and countries become labels. Two helpers build well-filled records. The
 * round-trip test writes them with toMap, reads the map with fromMap and compares a second toMap
 * with the first, so a value dropped while reading shows up as a difference. The other tests feed
 * hand-written maps to fromMap, to separate what is filled with a default from what throws, or
 * call the label and group functions on tables of text.
 */
#include "sgk/sgk_records.h"

#include <gtest/gtest.h>

#include "core/safe_decode.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;

namespace {

// Leaves receivedAt and ettn unset on purpose: the round-trip test expects their keys in the map
// with null values.
SgkInvoice fullInvoice() {
    SgkInvoice i;
    i.id = "i1";
    i.invoiceNo = "EA2025000000051";
    i.fileNo = "123456";
    i.period = "2025-03";
    i.group = SgkInvoiceGroup::yurtdisi;
    i.countryLabel = "Almanya";
    i.invoiceDate = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    i.prescriptionCount = 412;
    i.totalPayable = 123456.78;
    i.examinationShareTotal = 310;
    i.createdAt = QDateTime(QDate(2025, 4, 2), QTime(9, 30));
    return i;
}

// The two deductions differ where it matters: one has a date and interest, the other has no date,
// an empty description and no interest.
SgkMedulaDetail fullDetail() {
    SgkMedulaDetail d;
    d.id = "d1";
    d.fileNo = "123456";
    d.finalPayable = 1000;
    d.deductions = {SgkDeduction{QDateTime(QDate(2025, 5, 2), QTime(0, 0)), "Vergi borcu", 100, 5},
                    SgkDeduction{std::nullopt, "", 20, 0}};
    d.samplingErrorRate = 0.4;
    d.paidPrescriptionCount = 400;
    d.createdAt = QDateTime(QDate(2025, 5, 3), QTime(8, 0));
    return d;
}

}  // namespace

TEST(SgkRecords, MapsCarryEveryFieldAndReadBack) {
    const SgkInvoice i = fullInvoice();
    const QVariantMap im = i.toMap();
    // Counts the keys, unset fields included, because those are written as null. A field added to
    // the record has to change this number, as with the 10 and 20 below.
    EXPECT_EQ(im.size(), 23);
    EXPECT_TRUE(im.contains("receivedAt") && im.value("receivedAt").isNull());
    EXPECT_TRUE(im.value("ettn").isNull());
    EXPECT_EQ(im.value("group"), "yurtdisi");
    EXPECT_EQ(im.value("totalPayable").typeId(), QMetaType::Double);
    // Dates are stored as text with milliseconds and no zone suffix.
    EXPECT_EQ(im.value("invoiceDate"), "2025-03-31T00:00:00.000");
    const SgkInvoice ib = SgkInvoice::fromMap(im);
    // Compares maps, not records, so every stored key takes part. A field that fromMap forgot
    // would come back as its default and differ from the filled value.
    EXPECT_EQ(ib.toMap(), im);
    // The country follows the group name only after a separator; GroupLabelWithoutCountry covers
    // the label without one.
    EXPECT_EQ(ib.groupLabel(), "Yurt Dışı Sigortalı · Almanya");

    SgkPayment p;
    p.id = "p1";
    p.date = QDateTime(QDate(2025, 6, 16), QTime(11, 0));
    p.amount = 99.5;
    p.kind = SgkPaymentKind::aySonuKatilimPayi;
    p.allocations = {SgkPaymentAllocation{"123456", 40}};
    p.createdAt = p.date;
    const QVariantMap pm = p.toMap();
    EXPECT_EQ(pm.size(), 10);
    EXPECT_TRUE(pm.contains("invoiceNo") && pm.value("invoiceNo").isNull());
    EXPECT_EQ(pm.value("kind"), "aySonuKatilimPayi");
    EXPECT_EQ(SgkPayment::fromMap(pm).toMap(), pm);

    const SgkMedulaDetail d = fullDetail();
    const QVariantMap dm = d.toMap();
    EXPECT_EQ(dm.size(), 20);
    EXPECT_TRUE(dm.value("paymentStage").isNull());
    // The nested deduction map follows the same rule as the records: without a date the key is
    // still there and holds null.
    const QVariantMap second = dm.value("deductions").toList().value(1).toMap();
    EXPECT_EQ(second.size(), 4);
    EXPECT_TRUE(second.contains("date") && second.value("date").isNull());
    const SgkMedulaDetail db = SgkMedulaDetail::fromMap(dm);
    EXPECT_EQ(db.toMap(), dm);
    EXPECT_DOUBLE_EQ(db.deductionTotal(), 120);  // interest is not added
}

// Sets the limit between the two reactions of fromMap: an absent value gets a default, a present
// value of the wrong kind throws RecordFormatError.
TEST(SgkRecords, ReadingIsLenientAboutMissingValuesAndStrictAboutKinds) {
    const QDateTime now(QDate(2025, 7, 1), QTime(12, 0));
    // A missing invoiceDate is filled with the current time, so the clock has to be fixed before
    // fromMap runs for the date to be comparable.
    ScopedClock clock(now);
    const SgkInvoice bare = SgkInvoice::fromMap({{"id", "x"}});
    EXPECT_EQ(bare.invoiceNo, "");
    EXPECT_EQ(bare.period, "");
    EXPECT_FALSE(bare.fileNo.has_value());
    EXPECT_EQ(bare.group, SgkInvoiceGroup::diger);
    EXPECT_EQ(bare.totalPayable, 0);
    EXPECT_EQ(bare.invoiceDate, now);
    EXPECT_EQ(bare.toMap().value("invoiceDate"), "2025-07-01T12:00:00.000");  // written back as read
    EXPECT_FALSE(bare.receivedAt.has_value());

    // An integer total reads as a double; a fractional count is cut toward zero.
    const SgkInvoice ints =
        SgkInvoice::fromMap({{"id", "x"}, {"totalPayable", 1200}, {"prescriptionCount", 7.9}});
    EXPECT_DOUBLE_EQ(ints.totalPayable, 1200.0);
    EXPECT_EQ(ints.prescriptionCount, 7);
    EXPECT_EQ(SgkInvoice::fromMap({{"id", "x"}, {"totalPayable", qlonglong(1200)}}).totalPayable, 1200.0);

    // Enumeration names match exactly.
    struct GroupCase {
        QVariant stored;
        SgkInvoiceGroup group;
    };
    // An unknown name, a name in other case or a null reads as diger and does not throw, unlike a
    // number or date of the wrong kind.
    for (const GroupCase& c :
         {GroupCase{"bGrubu", SgkInvoiceGroup::bGrubu}, GroupCase{"BGRUBU", SgkInvoiceGroup::diger},
          GroupCase{"bgrubu", SgkInvoiceGroup::diger}, GroupCase{QVariant(), SgkInvoiceGroup::diger},
          GroupCase{"cKanUrunu", SgkInvoiceGroup::cKanUrunu}})
        EXPECT_EQ(SgkInvoice::fromMap({{"id", "x"}, {"group", c.stored}}).group, c.group)
            << c.stored.toString().toStdString();
    EXPECT_EQ(SgkPayment::fromMap({{"id", "p"}, {"kind", "IadeRecete"}}).kind, SgkPaymentKind::diger);
    EXPECT_EQ(SgkPayment::fromMap({{"id", "p"}, {"kind", "iadeRecete"}}).kind, SgkPaymentKind::iadeRecete);

    // A value of the wrong kind makes the whole record unreadable.
    const QList<QVariantMap> unreadable = {
        {{"totalPayable", "1200"}},
        {{"id", 5}},
        {{"id", "x"}, {"invoiceNo", 51}},
        {{"id", "x"}, {"invoiceDate", 20250331}},
        {{"id", "x"}, {"prescriptionCount", "3"}},
    };
    // Rows without an id get a valid one here, so that only the value under test can cause the
    // exception. The row with id 5 keeps its wrong id. The loop copies each map because it changes
    // it.
    for (QVariantMap m : unreadable) {
        if (!m.contains("id")) m.insert("id", "x");
        EXPECT_THROW(SgkInvoice::fromMap(m), RecordFormatError) << m.firstKey().toStdString();
    }
    // The check reaches into lists: one element that is not a map makes the whole record throw,
    // not just that element.
    EXPECT_THROW(SgkPayment::fromMap({{"id", "p"}, {"allocations", QVariantList{1}}}), RecordFormatError);
    EXPECT_THROW(SgkMedulaDetail::fromMap({{"id", "d"}, {"deductions", QVariantList{"100"}}}),
                 RecordFormatError);
    EXPECT_THROW(SgkMedulaDetail::fromMap({{"id", "d"}, {"samplingErrorRate", "0,4"}}), RecordFormatError);
}

// Only a year and a month from 1 to 12 give a label, and the month may have one digit. Other text,
// such as month 13, a missing month or a full date, comes back unchanged.
TEST(SgkRecords, PeriodLabel) {
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03", "Mart 2025"},
        {"2025-3", "Mart 2025"},
        {"2025-12", "Aralık 2025"},
        {"2025-00", "2025-00"},
        {"2025-13", "2025-13"},
        {"2025", "2025"},
        {"", ""},
        {"2025-03-01", "2025-03-01"},
    };
    for (const auto& [period, label] : cases)
        EXPECT_EQ(sgkPeriodLabel(period), QString::fromUtf8(label)) << period;
}

// Descriptions match regardless of case and Turkish letters, and YURTDIŞI matches with or without
// the space. The group may stand anywhere in the text, but ABGRUBU shows that finding BGRUBU
// inside a longer word is not enough.
TEST(SgkRecords, GroupFromDescriptionFoldsTurkishLetters) {
    const std::pair<const char*, SgkInvoiceGroup> cases[] = {
        {"C GRUBU SIRALI DAĞITIM FATURASI", SgkInvoiceGroup::cSiraliDagitim},
        {"C Grubu Kan Ürünü", SgkInvoiceGroup::cKanUrunu},
        {"c grubu kan ürün", SgkInvoiceGroup::cKanUrunu},  // blood products come before the plain C group
        {"GEÇİCİ KORUMA ALTINDAKİLER", SgkInvoiceGroup::geciciKoruma},
        {"YURTDIŞI SİGORTALI", SgkInvoiceGroup::yurtdisi},
        {"Yurt Dışı", SgkInvoiceGroup::yurtdisi},
        {"A GRUBU REÇETE", SgkInvoiceGroup::aGrubu},
        {"Reçete b grubu", SgkInvoiceGroup::bGrubu},
        {"C GRUBU", SgkInvoiceGroup::cSiraliDagitim},
        {"Sağlık hizmeti", SgkInvoiceGroup::diger},
        {"ABGRUBU", SgkInvoiceGroup::diger},
    };
    for (const auto& [text, group] : cases)
        EXPECT_EQ(sgkGroupFromDescription(QString::fromUtf8(text)), group) << text;
}

TEST(SgkRecords, GroupLabelWithoutCountry) {
    SgkInvoice i;
    i.group = SgkInvoiceGroup::yurtdisi;
    // An empty country and an unset one (below) both have to leave the separator out of the label.
    i.countryLabel = "";
    EXPECT_EQ(i.groupLabel(), "Yurt Dışı Sigortalı");
    i.group = SgkInvoiceGroup::cSiraliDagitim;
    i.countryLabel.reset();
    EXPECT_EQ(i.groupLabel(), "C Grubu Sıralı Dağıtım");
}

/*
 * Checks the due date arithmetic and storage of two registers, scale calibrations and fire
 * extinguishers. The date functions are tested on plain values; the repository tests then write
 * through add or put raw maps into the box, and read back through all or fromMap. Reading is where
 * defaults are filled in, unreadable records are dropped and counted, and the list is sorted by
 * due date, so corrupt counts are checked after a call to all.
 */
#include <gtest/gtest.h>

#include <QUuid>

#include "business/fire_extinguisher_repository.h"
#include "business/scale_calibration_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The tests fetch boxes with BoxStore::box, so both are opened here, after the base class has done
// its setup. The clock stands at 09:15 rather than midnight, which lets a default of "now" be told
// apart from a bare date.
struct ScaleExtinguisherTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(ScaleCalibrationRepository::kBox);
        BoxStore::openBox(FireExtinguisherRepository::kBox);
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 15)));
    }
};

}  // namespace

TEST(ScaleCalibrationDeadline, AddsWholeMonthsAndClampsTheDay) {
    using U = CalibrationValidityUnit;
    // Month and year steps clamp to the last day of a shorter month: 31 January plus one month is
    // 28 February, or 29 in 2024. The time of day is dropped, so 10 May 2025 16:45 plus 18 months
    // is midnight on 10 November 2026.
    struct Case {
        QDateTime last;
        int value;
        U unit;
        QDate deadline;
    } cases[] = {
        {day(2025, 1, 31), 1, U::ay, QDate(2025, 2, 28)},
        {day(2024, 1, 31), 1, U::ay, QDate(2024, 2, 29)},
        {day(2024, 2, 29), 2, U::yil, QDate(2026, 2, 28)},
        {day(2024, 3, 15), 2, U::yil, QDate(2026, 3, 15)},
        {QDateTime(QDate(2025, 5, 10), QTime(16, 45)), 18, U::ay, QDate(2026, 11, 10)},
    };
    for (const Case& c : cases) {
        const QDateTime d = calibrationDeadline(c.last, c.value, c.unit);
        EXPECT_EQ(d, QDateTime(c.deadline, QTime(0, 0))) << c.last.toString(Qt::ISODate).toStdString();
    }
    // The limit depends on the unit and the two are not the same span: 60 months is five years,
    // while the year unit allows ten.
    EXPECT_EQ(maxCalibrationValidity(U::ay), 60);
    EXPECT_EQ(maxCalibrationValidity(U::yil), 10);
}

TEST(FireExtinguisherProposal, OneYearLaterAMissingDayRollsOn) {
    EXPECT_EQ(proposedExtinguisherExpiry(QDate(2026, 4, 10)), QDate(2027, 4, 10));
    // Unlike the calibration deadline, a missing 29 February moves forward to 1 March. Adding 365
    // days would give 28 February 2025 instead.
    EXPECT_EQ(proposedExtinguisherExpiry(QDate(2024, 2, 29)), QDate(2025, 3, 1));
    EXPECT_EQ(proposedExtinguisherExpiry(QDate(2027, 2, 28)), QDate(2028, 2, 28));
    EXPECT_EQ(proposedExtinguisherExpiry(QDate(2025, 12, 31)), QDate(2026, 12, 31));
}

TEST_F(ScaleExtinguisherTest, ScalesReadDefaultsSkipBadRecordsAndSortByDeadline) {
    DataBox& box = BoxStore::box(ScaleCalibrationRepository::kBox);
    // An unknown unit does not reject the record. It reads as yil, so one year from 1 March 2025
    // puts this record last, although it is stored first.
    box.put("hafta", QVariantMap{{"id", "hafta"},
                                 {"brandModel", "Hafta"},
                                 {"validityUnit", "hafta"},
                                 {"lastCalibrationDate", "2025-03-01T00:00:00.000"},
                                 {"validityValue", 1}});
    // Without a validity the record reads as one year, which makes it due on 5 January 2025.
    box.put("bos", QVariantMap{{"id", "bos"}, {"lastCalibrationDate", "2024-01-05T00:00:00.000"}});
    box.put("ay", QVariantMap{{"id", "ay"},
                              {"validityUnit", "ay"},
                              {"validityValue", 3},
                              {"lastCalibrationDate", "2025-10-20T00:00:00.000"}});
    box.put("kesir", QVariantMap{{"id", "kesir"}, {"validityValue", 2.5}});  // validity must be whole
    // A number written as text is not converted; this record, the fractional one and the one with
    // a numeric id are the three counted as corrupt.
    box.put("yazi", QVariantMap{{"id", "yazi"}, {"validityValue", "2"}});
    box.put("sayi", QVariantMap{{"id", 5}});

    const QList<ScaleCalibration> all = ScaleCalibrationRepository().all();
    EXPECT_EQ(CorruptRecords::counts().value(ScaleCalibrationRepository::kBox), 3);
    ASSERT_EQ(all.size(), 3);
    // 5 January 2025, 20 January 2026, 1 March 2026.
    EXPECT_EQ(all[0].id, "bos");
    EXPECT_EQ(all[0].validityValue, 1);
    EXPECT_EQ(all[0].validityUnit, CalibrationValidityUnit::yil);
    EXPECT_EQ(all[0].brandModel, "");
    EXPECT_EQ(all[1].id, "ay");
    EXPECT_EQ(all[1].nextDeadline(), day(2026, 1, 20));
    EXPECT_EQ(all[2].id, "hafta");
    EXPECT_EQ(all[2].validityUnit, CalibrationValidityUnit::yil);
    // The stored map has no creation time, so it reads as the current clock time, 09:15 included.
    EXPECT_EQ(all[2].createdAt, Clock::now());
}

TEST_F(ScaleExtinguisherTest, AddTrimsAndTheRecordsRoundTrip) {
    ScaleCalibrationRepository scales;
    AttachmentRef ref;
    ref.attach("dosya-1", "beyanname.pdf");
    const ScaleCalibration s =
        scales.add("  Densi X200 ", " 06-1234 ", day(2025, 1, 31), 24, CalibrationValidityUnit::ay, ref);
    EXPECT_EQ(QUuid::fromString(s.id).version(), QUuid::Random);
    const QVariantMap stored = BoxStore::box(ScaleCalibrationRepository::kBox).get(s.id).toMap();
    EXPECT_EQ(stored.value("brandModel"), "Densi X200");
    EXPECT_EQ(stored.value("serialNo"), "06-1234");
    // The unit is stored by its name, the same text the reader accepts, so renaming it would turn
    // old month records into years.
    EXPECT_EQ(stored.value("validityUnit"), "ay");
    EXPECT_EQ(stored.value("validityValue").toInt(), 24);
    EXPECT_EQ(stored.value("lastCalibrationDate"), "2025-01-31T00:00:00.000");
    // value() also returns a null variant for an absent key, so contains is needed to show that
    // the key is written with a null.
    EXPECT_TRUE(stored.contains("attachmentPath"));
    EXPECT_TRUE(stored.value("attachmentPath").isNull());
    EXPECT_EQ(stored.size(), 10);
    EXPECT_EQ(ScaleCalibration::fromMap(stored).attachment, ref);

    FireExtinguisherRepository extinguishers;
    const FireExtinguisher f =
        extinguishers.add(" Depo ", " Ateş Söndürme Ltd. 0212 ", day(2026, 1, 10), day(2027, 1, 10), {});
    const QVariantMap fm = BoxStore::box(FireExtinguisherRepository::kBox).get(f.id).toMap();
    EXPECT_EQ(fm.size(), 9);
    EXPECT_EQ(fm.value("location"), "Depo");
    EXPECT_EQ(fm.value("companyContact"), "Ateş Söndürme Ltd. 0212");
    EXPECT_EQ(fm.value("expiryDate"), "2027-01-10T00:00:00.000");
    FireExtinguisher back = FireExtinguisher::fromMap(fm);
    EXPECT_EQ(back.lastFillDate, day(2026, 1, 10));
    EXPECT_FALSE(back.attachment.hasAttachment());
    back.location = "Laboratuvar";
    // The update replaces the record under the same id: after one remove below, the list is empty,
    // so no second copy was made.
    extinguishers.update(back);
    EXPECT_EQ(extinguishers.all().first().location, "Laboratuvar");
    extinguishers.remove(back.id);
    EXPECT_TRUE(extinguishers.all().isEmpty());
}

TEST_F(ScaleExtinguisherTest, ExtinguishersSortByExpiryAndSkipBadRecords) {
    FireExtinguisherRepository repo;
    // Added in the reverse of the expected order, which also differs from the alphabetical one, so
    // just sorting by expiry can pass.
    repo.add("Haziran", "Firma", day(2025, 6, 1), day(2026, 6, 1), {});
    repo.add("Şubat", "Firma", day(2025, 2, 1), day(2026, 2, 1), {});
    // A number where the location text belongs rejects the record; it is counted when all runs.
    BoxStore::box(FireExtinguisherRepository::kBox).put("x", QVariantMap{{"id", "x"}, {"location", 3}});
    const QList<FireExtinguisher> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].location, "Şubat");
    EXPECT_EQ(all[1].location, "Haziran");
    EXPECT_EQ(CorruptRecords::counts().value(FireExtinguisherRepository::kBox), 1);
}

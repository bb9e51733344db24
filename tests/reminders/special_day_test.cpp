/*
 * Checks how special days and birthdays find their next date, how stored records are decoded, and
 * how the repositories save, list and remove them. The plain tests use records in memory and
 * either pass the moment in or fix it with a ScopedClock. The SpecialDayTest cases go through real
 * boxes in a temporary directory, opened before each test. Dates are compared by whole day, and a
 * day that a month lacks is moved back to that month's last day.
 */
#include "reminders/special_day.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "reminders/special_day_repository.h"
#include "reminders/special_tracking_type_repository.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Leaves repeatMode at its default, which is the yearly one; oneTime below starts from this record
// and overrides the mode.
SpecialDay yearly(int d, int m) {
    SpecialDay s;
    s.day = d;
    s.month = m;
    return s;
}

// Without a year, the record is taken to mean the current year, whether that day has passed or is
// still to come.
SpecialDay oneTime(int d, int m, std::optional<int> y) {
    SpecialDay s = yearly(d, m);
    s.repeatMode = SpecialDayRepeatMode::oneTime;
    s.year = y;
    return s;
}

SpecialDay periodic(std::optional<QDateTime> start, int interval, std::optional<PeriodUnit> unit) {
    SpecialDay s;
    s.repeatMode = SpecialDayRepeatMode::periodic;
    s.periodStartDate = start;
    s.periodInterval = interval;
    s.periodUnit = unit;
    return s;
}

struct SpecialDayTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const QString& box :
             {SpecialDayRepository::kBox, BirthdayRepository::kBox, SpecialTrackingTypeRepository::kBox})
            BoxStore::openBox(box);
    }
};

}  // namespace

TEST(SpecialDayNextOccurrence, Table) {
    const QDateTime today = day(2025, 6, 15).addSecs(10 * 3600);  // 10:00; only the day counts
    struct Case {
        const char* what;
        SpecialDay record;
        QDateTime from;
        QDateTime expected;
    };
    // A one-time day returns its date even when it is past, while a yearly one moves to next year.
    // Periodic days step from the start until they reach the day asked for: every 2 weeks from 5
    // June gives 19 June. Each step starts from the previous result, so 31 January becomes 28
    // February and stays on the 28th. An interval below 1 counts as 1, and a missing unit means
    // days: 10, 13, 16 June. The last case stops at the step limit, about 274 years after 1700,
    // and returns that past date.
    const Case cases[] = {
        {"yearly 31 April falls on the 30th", yearly(31, 4), today, day(2026, 4, 30)},
        {"yearly 31 April this year", yearly(31, 4), day(2025, 4, 1), day(2025, 4, 30)},
        {"yearly 30 February", yearly(30, 2), day(2025, 1, 10), day(2025, 2, 28)},
        {"yearly 30 February, leap year", yearly(30, 2), day(2024, 1, 10), day(2024, 2, 29)},
        {"yearly today", yearly(15, 6), today, day(2025, 6, 15)},
        {"yearly yesterday", yearly(14, 6), today, day(2026, 6, 14)},
        {"one-time 31 February", oneTime(31, 2, 2024), today, day(2024, 2, 29)},
        {"one-time past", oneTime(1, 3, 2020), today, day(2020, 3, 1)},
        {"one-time without year, to come", oneTime(1, 12, std::nullopt), today, day(2025, 12, 1)},
        {"one-time without year, gone", oneTime(1, 1, std::nullopt), today, day(2025, 1, 1)},
        {"periodic from today", periodic(today, 3, PeriodUnit::gun), today, day(2025, 6, 15)},
        {"periodic from the future", periodic(day(2025, 9, 1), 1, PeriodUnit::ay), today, day(2025, 9, 1)},
        {"every 2 weeks from 10 days ago", periodic(day(2025, 6, 5), 2, PeriodUnit::hafta), today,
         day(2025, 6, 19)},
        {"every 2 weeks from 14 days ago", periodic(day(2025, 6, 1), 2, PeriodUnit::hafta), today,
         day(2025, 6, 15)},
        {"interval 0 steps by one", periodic(day(2025, 6, 10), 0, PeriodUnit::gun), today, day(2025, 6, 15)},
        {"negative interval steps by one", periodic(day(2025, 6, 10), -3, PeriodUnit::gun), today,
         day(2025, 6, 15)},
        {"no unit steps by days", periodic(day(2025, 6, 10), 3, std::nullopt), today, day(2025, 6, 16)},
        {"no start is today", periodic(std::nullopt, 5, PeriodUnit::hafta), today, day(2025, 6, 15)},
        {"monthly from 31 January keeps the 28th", periodic(day(2025, 1, 31), 1, PeriodUnit::ay), today,
         day(2025, 6, 28)},
        {"monthly from 31 January, leap year", periodic(day(2024, 1, 31), 1, PeriodUnit::ay),
         day(2024, 6, 15), day(2024, 6, 29)},
        {"100000 steps do not reach today", periodic(day(1700, 1, 1), 1, PeriodUnit::gun), today,
         QDateTime(QDate(1700, 1, 1).addDays(SpecialDay::kMaxPeriodSteps), QTime(0, 0))},
    };
    for (const Case& c : cases) EXPECT_EQ(c.record.nextOccurrenceFrom(c.from), c.expected) << c.what;
}

TEST(SpecialDayNextOccurrence, OneTimePastOnlyOnceTheDayIsGone) {
    // 23:00 on 15 June shows that the hour plays no part: a one-time day dated today is not past
    // until the date changes. 31 February 2024 is judged as 29 February, and a yearly day is not
    // past even when this year's date has gone.
    ScopedClock clock(day(2025, 6, 15).addSecs(23 * 3600));
    EXPECT_FALSE(oneTime(15, 6, 2025).isOneTimePast());
    EXPECT_TRUE(oneTime(14, 6, 2025).isOneTimePast());
    EXPECT_TRUE(oneTime(31, 2, 2024).isOneTimePast());
    EXPECT_FALSE(oneTime(1, 12, std::nullopt).isOneTimePast());
    EXPECT_FALSE(yearly(14, 6).isOneTimePast());
}

// Daily steps land on midnight across a daylight-saving change, not on 23:00 the day before.
TEST(SpecialDayNextOccurrence, DailyStepsStayOnMidnightAcrossDaylightSaving) {
    // Berlin's clocks go forward on 30 March 2025, so both series cross a day of 23 hours. The
    // daily one takes five steps from 28 March to 2 April; the weekly one takes a single step from
    // 27 March to 3 April.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library reads TZ again on this call, so it is needed after each change of the
    // variable.
    tzset();
    const QDateTime result =
        periodic(day(2025, 3, 28), 1, PeriodUnit::gun).nextOccurrenceFrom(day(2025, 4, 2));
    const QDateTime weekly =
        periodic(day(2025, 3, 27), 1, PeriodUnit::hafta).nextOccurrenceFrom(day(2025, 4, 2));
    // A null value means TZ was not set at all, which is different from set but empty. It is then
    // removed, so later tests in the same process see the environment as it was.
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
    EXPECT_EQ(result.date(), QDate(2025, 4, 2));
    EXPECT_EQ(result.time(), QTime(0, 0));
    EXPECT_EQ(weekly.date(), QDate(2025, 4, 3));
    EXPECT_EQ(weekly.time(), QTime(0, 0));
}

// Someone born on 29 February has the birthday shown on 28 February in ordinary years, but age()
// only goes up on 1 March. On 28 February 2025 the age at the next occurrence is therefore 25
// while the present age is still 24.
TEST(BirthdayAge, LeapDayBirthdayAndBornToday) {
    Birthday leap;
    leap.birthDate = day(2000, 2, 29);
    {
        ScopedClock clock(day(2025, 2, 28).addSecs(9 * 3600));
        EXPECT_EQ(leap.nextOccurrenceFrom(), day(2025, 2, 28));
        EXPECT_EQ(leap.ageAtNextOccurrence(), 25);
        EXPECT_EQ(leap.age(), 24);
    }
    {
        ScopedClock clock(day(2025, 3, 1));
        EXPECT_EQ(leap.age(), 25);
        EXPECT_EQ(leap.nextOccurrenceFrom(), day(2026, 2, 28));
    }
    {
        // 2028 is a leap year, so on the 28th the next occurrence is the real date, the 29th.
        ScopedClock clock(day(2028, 2, 28));
        EXPECT_EQ(leap.nextOccurrenceFrom(), day(2028, 2, 29));
    }
    ScopedClock clock(day(2025, 6, 15).addSecs(8 * 3600));
    Birthday newborn;
    // Being born today counts as the next occurrence, so both ages are 0, not 1.
    newborn.birthDate = day(2025, 6, 15);
    EXPECT_EQ(newborn.age(), 0);
    EXPECT_EQ(newborn.ageAtNextOccurrence(), 0);
}

// Unknown text and null fall back to defaults, but a value of the wrong type throws. An unknown
// repeat mode becomes yearly and an unknown unit becomes days, while a missing unit stays empty.
// isRecurringYearly set to false means one-time only when repeatMode is not there to decide.
TEST(SpecialDayDecoding, RepeatModeUnitAndTypes) {
    const QVariantMap base{{"id", "a"}, {"title", "Bayram"}};
    // Keys in extra replace those in base, which is how the title of the wrong type gets in.
    auto with = [&](QVariantMap extra) {
        QVariantMap m = base;
        for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
        return SpecialDay::fromMap(m);
    };
    EXPECT_EQ(with({{"repeatMode", QVariant()}}).repeatMode, SpecialDayRepeatMode::yearly);
    EXPECT_EQ(with({{"repeatMode", "haftalik"}}).repeatMode, SpecialDayRepeatMode::yearly);
    EXPECT_EQ(with({{"repeatMode", "periodic"}}).repeatMode, SpecialDayRepeatMode::periodic);
    EXPECT_EQ(with({{"isRecurringYearly", false}}).repeatMode, SpecialDayRepeatMode::oneTime);
    EXPECT_EQ(with({{"isRecurringYearly", QVariant()}}).repeatMode, SpecialDayRepeatMode::yearly);
    EXPECT_EQ(with({{"repeatMode", "yearly"}, {"isRecurringYearly", false}}).repeatMode,
              SpecialDayRepeatMode::yearly);
    EXPECT_EQ(with({{"periodUnit", "yil"}}).periodUnit, PeriodUnit::gun);
    EXPECT_EQ(with({}).periodUnit, std::nullopt);
    EXPECT_EQ(with({{"periodUnit", "hafta"}}).periodUnit, PeriodUnit::hafta);
    const SpecialDay defaults = with({{"day", QVariant()}});
    EXPECT_EQ(defaults.day, 1);
    EXPECT_EQ(defaults.month, 1);
    EXPECT_EQ(defaults.periodInterval, 1);
    EXPECT_EQ(defaults.year, std::nullopt);
    // An unreadable date text is treated as no date and does not make the record fail.
    EXPECT_EQ(with({{"periodStartDate", "bozuk"}}).periodStartDate, std::nullopt);
    EXPECT_THROW(with({{"day", "3"}}), std::exception);
    EXPECT_THROW(with({{"isRecurringYearly", "no"}}), std::exception);
    EXPECT_THROW(with({{"title", 7}}), std::exception);
}

// The three bad records have a numeric id, no id, and text in place of a map. They are left out of
// the list, and the count rises by one for each.
TEST_F(SpecialDayTest, UndecodableRecordsAreSkippedAndCounted) {
    DataBox& box = BoxStore::box(SpecialDayRepository::kBox);
    box.put("x", QVariantMap{{"id", 5}, {"title", "Sayı"}});
    box.put("y", QVariantMap{{"title", "Kimliksiz"}});
    box.put("z", QString("bir metin"));
    SpecialDayRepository repo;
    repo.add(yearly(1, 1));
    EXPECT_EQ(repo.all().size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value(SpecialDayRepository::kBox), 3);
}

TEST_F(SpecialDayTest, AddKeepsOnlyWhatTheModeUsesAndWritesEveryKeyInOrder) {
    ScopedClock clock(day(2025, 6, 15));
    SpecialDay draft = periodic(day(2025, 6, 1), 2, PeriodUnit::hafta);
    draft.title = "  İlaç  ";
    // A periodic day has no use for a year, so add drops this one. The key is still written, with
    // a null value.
    draft.year = 2030;
    const SpecialDay added = SpecialDayRepository().add(draft);
    EXPECT_EQ(added.title, "İlaç");
    EXPECT_EQ(added.year, std::nullopt);
    EXPECT_TRUE(added.periodStartDate);
    const QVariantMap stored = BoxStore::box(SpecialDayRepository::kBox).get(added.id).toMap();
    EXPECT_EQ(stored.value("periodStartDate"), "2025-06-01T00:00:00.000");
    EXPECT_EQ(stored.value("periodUnit"), "hafta");
    EXPECT_EQ(stored.value("repeatMode"), "periodic");
    EXPECT_TRUE(stored.contains("year") && stored.value("year").isNull());
    QStringList keys;
    // The order is read from the record's member list because the stored QVariantMap sorts its
    // keys and would hide a change of order.
    for (const auto& [k, v] : added.toRecord().members) keys << k;
    EXPECT_EQ(keys, QStringList({"id", "title", "note", "trackingTypeId", "repeatMode", "day", "month",
                                 "year", "periodStartDate", "periodUnit", "periodInterval", "createdAt"}));

    // The reverse case: a one-time day keeps its year and loses the period's start and unit.
    SpecialDay once = oneTime(3, 4, 2026);
    once.periodStartDate = day(2025, 1, 1);
    once.periodUnit = PeriodUnit::ay;
    const SpecialDay addedOnce = SpecialDayRepository().add(once);
    EXPECT_EQ(addedOnce.year, 2026);
    EXPECT_EQ(addedOnce.periodStartDate, std::nullopt);
    EXPECT_EQ(addedOnce.periodUnit, std::nullopt);
}

// The past one-time day sorts by its own date, 1 February, and so comes before the birthday on 17
// June and the yearly day on 20 June. The prefix of the reminder id tells the two kinds apart.
TEST_F(SpecialDayTest, CombinedListOrdersByNextOccurrencePastOneTimeFirst) {
    ScopedClock clock(day(2025, 6, 15));
    SpecialDayRepository days;
    BirthdayRepository birthdays;
    SpecialDay a = yearly(20, 6);
    a.title = "Yakın";
    days.add(a);
    SpecialDay gone = oneTime(1, 2, 2025);
    gone.title = "Geçmiş";
    days.add(gone);
    birthdays.add(day(1990, 6, 17), "  Ayşe Yılmaz ");
    const QList<OzelGunKaydi> all = CombinedSpecialDays().all();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].specialDay()->title, "Geçmiş");
    EXPECT_EQ(all[1].birthday()->fullName, "Ayşe Yılmaz");
    EXPECT_EQ(all[1].reminderId(), "dogumgunu_" + all[1].id());
    EXPECT_EQ(all[2].reminderId(), "ozelgun_" + all[2].id());
    // Removal goes to the repository the entry came from: the birthday disappears and both special
    // days remain.
    CombinedSpecialDays().remove(all[1]);
    EXPECT_TRUE(birthdays.all().isEmpty());
    EXPECT_EQ(days.all().size(), 2);
}

TEST_F(SpecialDayTest, TrackingTypesSeedSortAndLookUp) {
    SpecialTrackingTypeRepository types;
    SpecialTrackingTypeRepository::seedDefaultsIfEmpty();
    // The second call finds the box filled and adds nothing, so the defaults are not doubled.
    SpecialTrackingTypeRepository::seedDefaultsIfEmpty();
    QStringList names;
    for (const auto& t : types.all()) names << t.name;
    EXPECT_EQ(names, QStringList({"Genel", "İlaç"}));
    const SpecialTrackingType added = types.add("  çay  ");
    types.add("Zeytin");
    names.clear();
    for (const auto& t : types.all()) names << t.name;
    // Plain lower-casing by code units: "İ" lowers to an "i", "ç" stays after "z".
    EXPECT_EQ(names, QStringList({"Genel", "İlaç", "Zeytin", "çay"}));
    EXPECT_EQ(types.byId(added.id)->name, "çay");
    EXPECT_EQ(types.byId(std::nullopt), std::nullopt);
    EXPECT_EQ(types.byId(QString("yok")), std::nullopt);
    // The name is a number, so this record is skipped: the list stays at four and the bad record
    // is counted once.
    BoxStore::box(SpecialTrackingTypeRepository::kBox)
        .put("bozuk", QVariantMap{{"id", "bozuk"}, {"name", 3}});
    EXPECT_EQ(types.all().size(), 4);
    EXPECT_EQ(CorruptRecords::counts().value(SpecialTrackingTypeRepository::kBox), 1);
}

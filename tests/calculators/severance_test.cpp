/*
 * Checks severance, notice and leave pay for one worked employment, then the stored ceiling that
 * can limit the severance base. example() supplies a valid input, and each test changes the few
 * fields it is about, so expected sums can be compared across tests. Money is compared as text
 * with two decimals, which hides binary rounding noise but still catches a wrong kuruş. The last
 * tests use a real settings box in a temporary directory, because the store has to cope with bad
 * values and a closed box.
 */
#include "calculators/severance.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "calculators/severance_ceiling_store.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "support/davo_test.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

using namespace davo;

namespace {

// Year first, as in QDate itself.
QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

// Four full years and 199 days at 40000 a month, with no ceiling set.
SeveranceInput example() {
    SeveranceInput in;
    in.hireDate = d(2020, 1, 15);
    in.exitDate = d(2024, 7, 31);
    in.grossMonthlyWage = 40000;
    in.reason = TerminationReason::employerNoCause;
    in.stampDutyPerMille = 7.59;
    in.unusedLeaveDays = 10;
    return in;
}

}  // namespace

TEST(FullYearsBetween, LeapDayAndNeverNegative) {
    // A leap-day start completes its year on 1 March in a common year, not on 28 February.
    EXPECT_EQ(fullYearsBetween(d(2020, 2, 29), d(2021, 2, 28)), 0);
    EXPECT_EQ(fullYearsBetween(d(2020, 2, 29), d(2021, 3, 1)), 1);
    EXPECT_EQ(fullYearsBetween(d(2020, 2, 29), d(2024, 2, 29)), 4);
    EXPECT_EQ(fullYearsBetween(d(2023, 3, 1), d(2024, 3, 1)), 1);
    EXPECT_EQ(fullYearsBetween(d(2023, 3, 1), d(2024, 2, 29)), 0);
    // An end before the start gives 0, so callers need no check of their own.
    EXPECT_EQ(fullYearsBetween(d(2024, 5, 1), d(2020, 5, 1)), 0);
}

TEST(Severance, ServiceSpanAndLabel) {
    struct Case {
        // The last day is a day worked and counts as part of the service.
        QDate hire, last;
        int fullYears, extraDays;
        const char* label;
    };
    // In the first row the service ends with 31.7.2024, so it is measured up to 1.8.2024: four
    // years to 15.1.2024, then 199 days. The third row has 365 days and yet no full year, because
    // 29.2.2024 lies inside that year and makes it 366 days long.
    const Case cases[] = {
        {d(2020, 1, 15), d(2024, 7, 31), 4, 199, "4 yıl 6 ay 17 gün"},
        {d(2023, 3, 1), d(2024, 2, 29), 1, 0, "1 yıl"},
        {d(2023, 3, 1), d(2024, 2, 28), 0, 365, "11 ay 28 gün"},
        {d(2024, 5, 6), d(2024, 5, 6), 0, 1, "1 gün"},
        {d(2024, 1, 1), d(2024, 6, 30), 0, 182, "6 ay"},
    };
    for (const auto& c : cases) {
        const ServiceSpan s = serviceSpan(c.hire, c.last);
        EXPECT_EQ(s.fullYears, c.fullYears) << c.label;
        EXPECT_EQ(s.extraDays, c.extraDays) << c.label;
        EXPECT_EQ(s.label(), QString::fromUtf8(c.label));
    }
}

TEST(Severance, NoticeBands) {
    // The second argument is the day after the last day worked. Six and eighteen months already
    // belong to the longer notice, but three years exactly stays at 6 weeks and one more day
    // brings 8.
    const QDate hire = d(2024, 1, 10);
    EXPECT_EQ(noticeBandFor(hire, d(2024, 7, 9)).weeks, 2);   // last day 8 July
    EXPECT_EQ(noticeBandFor(hire, d(2024, 7, 10)).weeks, 4);  // last day 9 July: six months
    EXPECT_EQ(noticeBandFor(hire, d(2025, 7, 10)).weeks, 6);  // eighteen months
    EXPECT_EQ(noticeBandFor(hire, d(2027, 1, 10)).weeks, 6);  // three years exactly
    EXPECT_EQ(noticeBandFor(hire, d(2027, 1, 11)).weeks, 8);
    EXPECT_EQ(noticeBandFor(hire, hire.addDays(1)).legalRef, QStringLiteral("4857 m.17/2-a"));
}

TEST(Severance, WorkedExampleWithoutCeiling) {
    const SeveranceInput in = example();
    // The amounts below have meaning only for an input the validator accepts.
    ASSERT_FALSE(validateSeveranceInput(in));
    const SeveranceResult r = calculateSeverance(in);
    EXPECT_TRUE(r.eligible);
    // 4 × 40000 + 40000 × 199 / 365 = 181808.22, and 7.59 per mille of that is the stamp duty of
    // 1379.92.
    EXPECT_EQ(formatFixed(r.severance, 2), "181808.22");
    EXPECT_EQ(formatFixed(*r.severanceStampDuty, 2), "1379.92");
    EXPECT_EQ(r.noticeBand.weeks, 8);
    EXPECT_EQ(r.noticePayer, NoticePayer::employer);
    // A day's wage is a thirtieth of the month: 40000 / 30 × 56 days of notice. The ten leave days
    // below use the same daily wage.
    EXPECT_EQ(formatFixed(r.noticePay, 2), "74666.67");
    EXPECT_EQ(formatFixed(*r.noticeStampDuty, 2), "566.72");
    EXPECT_EQ(formatFixed(r.leavePay, 2), "13333.33");
    // Five years after the exit date.
    EXPECT_EQ(r.limitationDate, d(2029, 7, 31));
    EXPECT_FALSE(r.ceilingApplied);
}

TEST(Severance, WorkedExampleWithCeiling) {
    SeveranceInput in = example();
    in.grossMonthlyWage = 60000;
    in.monthlyBenefits = 5000;
    in.annualBonus = 24000;
    in.ceiling = 50000;
    const SeveranceResult r = calculateSeverance(in);
    // The yearly bonus counts with a twelfth: 60000 + 5000 + 24000 / 12 = 67000.
    EXPECT_EQ(formatFixed(r.dressedWage, 2), "67000.00");
    EXPECT_EQ(formatFixed(r.baseWage, 2), "50000.00");
    EXPECT_TRUE(r.ceilingApplied);
    // Severance uses the capped 50000: 200000 + 50000 × 199 / 365.
    EXPECT_EQ(formatFixed(r.severance, 2), "227260.27");
    // The ceiling limits severance only. Notice pay still rests on 67000: 67000 / 30 × 56.
    EXPECT_EQ(formatFixed(r.noticePay, 2), "125066.67");
}

TEST(Severance, OneYearBoundary) {
    SeveranceInput in = example();
    in.hireDate = d(2023, 3, 1);
    // With 29 February worked the year is exactly complete and brings one month's wage; a day less
    // brings nothing at all, not a share.
    in.exitDate = d(2024, 2, 29);
    EXPECT_EQ(formatFixed(calculateSeverance(in).severance, 2), "40000.00");
    in.exitDate = d(2024, 2, 28);
    const SeveranceResult r = calculateSeverance(in);
    EXPECT_FALSE(r.eligible);
    EXPECT_EQ(r.severance, 0);
    EXPECT_TRUE(r.ineligibleReason->startsWith(QStringLiteral("Hizmet bir yılı doldurmamış")));
    // No severance means no duty value, which differs from a duty of zero.
    EXPECT_FALSE(r.severanceStampDuty);
}

TEST(Severance, ResignationAndMisconduct) {
    SeveranceInput in = example();
    in.reason = TerminationReason::resignation;
    SeveranceResult r = calculateSeverance(in);
    EXPECT_EQ(r.severance, 0);
    EXPECT_TRUE(r.ineligibleReason->endsWith(QStringLiteral("(4857 m.17).")));
    // Someone who resigns without notice owes the same sum the employer would have paid; only the
    // payer changes.
    EXPECT_EQ(r.noticePayer, NoticePayer::employee);
    EXPECT_EQ(formatFixed(r.noticePay, 2), "74666.67");
    in.noticeGiven = true;
    r = calculateSeverance(in);
    EXPECT_EQ(r.noticePayer, NoticePayer::none);
    EXPECT_EQ(r.noticePay, 0);
    EXPECT_FALSE(r.noticeStampDuty);

    // Reset so that the zero notice pay below comes from the reason for leaving, not from notice
    // already given.
    in.noticeGiven = false;
    in.reason = TerminationReason::employerMisconduct;
    // The dates cover service below a year, the example's and a long one, since length of service
    // must not matter here.
    for (const QDate& exit : {d(2020, 3, 1), d(2024, 7, 31), d(2035, 1, 1)}) {
        in.exitDate = exit;
        r = calculateSeverance(in);
        EXPECT_EQ(r.severance, 0);
        EXPECT_EQ(r.noticePay, 0);
    }
}

TEST(Severance, StampRateZeroVersusNone) {
    SeveranceInput in = example();
    // A rate of zero is a rate and yields a duty of 0.00; a rate that was not entered yields no
    // duty.
    in.stampDutyPerMille = 0.0;
    SeveranceResult r = calculateSeverance(in);
    ASSERT_TRUE(r.severanceStampDuty && r.noticeStampDuty);
    EXPECT_EQ(formatFixed(*r.severanceStampDuty, 2), "0.00");
    in.stampDutyPerMille.reset();
    r = calculateSeverance(in);
    EXPECT_FALSE(r.severanceStampDuty);
    EXPECT_FALSE(r.noticeStampDuty);
}

TEST(Severance, ValidationMessagesInOrder) {
    struct Case {
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*change)(SeveranceInput&);
        const char* message;
    };
    const Case cases[] = {
        {[](SeveranceInput& i) { i.exitDate = i.hireDate.addDays(-1); },
         "Çıkış tarihi işe giriş tarihinden önce olamaz."},
        {[](SeveranceInput& i) { i.grossMonthlyWage = 0; }, "Son brüt aylık ücreti girin."},
        {[](SeveranceInput& i) { i.annualBonus = -1; }, "Yan haklar eksi olamaz."},
        {[](SeveranceInput& i) { i.ceiling = 0.0; }, "Kıdem tazminatı tavanı 0'dan büyük olmalı."},
        {[](SeveranceInput& i) { i.stampDutyPerMille = 1000.5; },
         "Damga vergisi oranını binde olarak girin (0–1000)."},
        {[](SeveranceInput& i) { i.unusedLeaveDays = -1; }, "Kullanılmayan izin günü eksi olamaz."},
    };
    for (const auto& c : cases) {
        SeveranceInput in = example();
        c.change(in);
        EXPECT_EQ(validateSeveranceInput(in).value_or(QString()), QString::fromUtf8(c.message));
    }
    SeveranceInput same = example();
    // Leaving on the day of hire is valid and counts as one day of service.
    same.exitDate = same.hireDate;
    EXPECT_FALSE(validateSeveranceInput(same));
}

TEST(Severance, EstimatedLoadGuards) {
    // The estimate answers 0 for no wage, for dates in the wrong order and for less than a year,
    // so it can be called without validating first.
    EXPECT_EQ(estimatedSeveranceLoad(d(2020, 1, 15), d(2024, 7, 31), 0, 50000.0), 0);
    EXPECT_EQ(estimatedSeveranceLoad(d(2024, 1, 15), d(2023, 7, 31), 40000, std::nullopt), 0);
    EXPECT_EQ(estimatedSeveranceLoad(d(2024, 1, 15), d(2024, 7, 31), 40000, std::nullopt), 0);
    // A ceiling of 0 is ignored here and gives the uncapped sum, whereas validateSeveranceInput
    // refuses it.
    EXPECT_EQ(formatFixed(estimatedSeveranceLoad(d(2020, 1, 15), d(2024, 7, 31), 40000, 0.0), 2),
              "181808.22");
    // With the base held at 30000 the sum is 120000 + 16356.16 = 136356.16.
    EXPECT_EQ(formatFixed(estimatedSeveranceLoad(d(2020, 1, 15), d(2024, 7, 31), 40000, 30000.0), 2),
              formatFixed(roundToKurus(4 * 30000.0 + 30000.0 * 199 / 365), 2));
}

namespace {

struct CeilingStoreTest : DavoTest {
    QTemporaryDir dir;
    // Built before SetUp opens the box, so the store has to look the box up when it is called, not
    // when it is constructed.
    SeveranceCeilingStore store;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(QStringLiteral("be_settings"));
    }
    void TearDown() override {
        // The box is closed before the base class cleans up and before the temporary directory is
        // removed with the fixture.
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    DataBox& box() { return BoxStore::box(QStringLiteral("be_settings")); }
};

}  // namespace

TEST_F(CeilingStoreTest, WriteThenReadBothKeys) {
    EXPECT_FALSE(store.read());
    // The time of writing is passed in, so the stored date text can be compared exactly.
    store.write(50000, QDateTime(d(2026, 1, 5), QTime(9, 30)));
    EXPECT_EQ(store.read(), 50000.0);
    EXPECT_EQ(box().get(QString::fromLatin1(settings_keys::kSeveranceCeilingDate)).toString(),
              QStringLiteral("2026-01-05T09:30:00"));
    store.write(0);  // not above 0: nothing changes
    EXPECT_EQ(store.read(), 50000.0);
}

TEST_F(CeilingStoreTest, ReadGivesNoneForZeroTextOrClosedBox) {
    const QString key = QString::fromLatin1(settings_keys::kSeveranceCeiling);
    box().put(key, 0.0);
    EXPECT_FALSE(store.read());
    // A number kept as text is not converted; it reads as no ceiling.
    box().put(key, QStringLiteral("50000"));
    EXPECT_FALSE(store.read());
    box().put(key, -5.0);
    EXPECT_FALSE(store.read());
    // A good value is readable again at once, so the refused ones leave nothing behind.
    box().put(key, 42000.0);
    EXPECT_EQ(store.read(), 42000.0);
    BoxStore::closeAll();
    EXPECT_FALSE(store.read());
    // Written out instead of EXPECT_THROW because the message itself is checked. Reading from a
    // closed box just gives no value, but a write has to fail loudly or the user would believe it
    // was saved.
    try {
        store.write(50000);
        FAIL() << "a write without the settings box must fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ayarlar kutusu açık değil; değişiklik kaydedilmedi."));
    }
}

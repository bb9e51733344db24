/*
 * Checks the retirement engine from its date helpers up to whole results. The early tests fix the
 * building blocks: the regime for a first insurance date, the 18-year rule, the shift caused by
 * borrowed days and the 30-day-month arithmetic. The later ones run calculateRetirement and read
 * the paths, conditions and notes by position, so the order of those lists is part of what is
 * tested. Today's date is passed in with the input, which keeps the expected dates independent of
 * the clock.
 */
#include "calculators/retirement.h"

#include <gtest/gtest.h>

#include <functional>

using namespace davo;

namespace {

// Takes day, month, year, the order in which the dates are written in the comments and messages.
QDate d(int day, int month, int year) {
    return QDate(year, month, day);
}

// 360 paid days a year means full-time premium, twelve months of 30 days.
RetirementInput input(QDate birth, Gender g, QDate first, InsuranceStatus s, int days,
                      QDate today = QDate(2026, 1, 1), Borrowings b = {}, int perYear = 360) {
    return RetirementInput{birth, g, first, s, days, b, perYear, today};
}

}  // namespace

TEST(RetirementEngine, RegimeBoundaries) {
    // Each pair of lines holds the last day of one regime and the first day of the next.
    EXPECT_EQ(retirementRegimeFor(d(8, 9, 1999)), RetirementRegime::before1999);
    EXPECT_EQ(retirementRegimeFor(d(9, 9, 1999)), RetirementRegime::transition);
    EXPECT_EQ(retirementRegimeFor(d(30, 4, 2008)), RetirementRegime::transition);
    EXPECT_EQ(retirementRegimeFor(d(1, 5, 2008)), RetirementRegime::after2008);
}

TEST(RetirementEngine, EighteenYearRule) {
    // A 4/a entry before 1.4.1981 keeps its date; from that day on it moves to the 18th birthday.
    auto kept =
        insuranceStartFor(input(d(1, 1, 1965), Gender::male, d(31, 3, 1981), InsuranceStatus::a, 100));
    EXPECT_EQ(kept.first, d(31, 3, 1981));
    EXPECT_FALSE(kept.second);
    auto moved =
        insuranceStartFor(input(d(1, 1, 1965), Gender::male, d(1, 4, 1981), InsuranceStatus::a, 100));
    // Born on 1.1.1965, so the 18th birthday is 1.1.1983; the second member of the pair reports
    // that the date was moved.
    EXPECT_EQ(moved.first, d(1, 1, 1983));
    EXPECT_TRUE(moved.second);
    auto bagkur =
        insuranceStartFor(input(d(1, 1, 1959), Gender::male, d(1, 1, 1975), InsuranceStatus::b, 100));
    // The entry in 1975 lies before 1.4.1981 and moves all the same, since the exception for early
    // entries is not applied to 4/b.
    EXPECT_EQ(bagkur.first, d(1, 1, 1977));
    EXPECT_TRUE(bagkur.second);
}

TEST(RetirementEngine, BorrowingShiftAndItsBlock) {
    // The values are military days, the flag that they lie before the first insurance, then birth
    // days. The flag is what makes the 600 days shift the start.
    Borrowings military{600, true, 0, 0, false};
    auto in =
        input(d(1, 1, 1975), Gender::male, d(1, 3, 2001), InsuranceStatus::a, 3000, d(1, 1, 2026), military);
    // 600 days are 20 months of 30 days, and 20 months before 1.3.2001 is 1.7.1999. That falls
    // before 9.9.1999, so the regime changes too, and the same days also raise the total from 3000
    // to 3600.
    EXPECT_EQ(in.effectiveFirstInsurance(), d(1, 7, 1999));
    EXPECT_EQ(calculateRetirement(in).regime, RetirementRegime::before1999);
    EXPECT_EQ(in.totalPrimDays(), 3600);

    // Same borrowing, but a 4/c entry after 1.10.2008: the date stays put, the later regime
    // applies and a note has to tell the user why.
    auto blocked =
        input(d(1, 1, 1980), Gender::male, d(1, 3, 2009), InsuranceStatus::c, 3000, d(1, 1, 2026), military);
    EXPECT_TRUE(blocked.shiftBlocked());
    EXPECT_EQ(blocked.effectiveFirstInsurance(), d(1, 3, 2009));
    const auto result = calculateRetirement(blocked);
    EXPECT_EQ(result.regime, RetirementRegime::after2008);
    EXPECT_TRUE(result.notes.join("\n").contains("4/c'de 1.10.2008'den sonra ilk kez sigortalı olanlarda"));

    // Birth borrowing never moves the date.
    Borrowings birth{0, false, 720, 0, true};
    EXPECT_EQ(
        input(d(1, 1, 1975), Gender::female, d(1, 3, 2001), InsuranceStatus::a, 10, d(1, 1, 2026), birth)
            .effectiveFirstInsurance(),
        d(1, 3, 2001));
}

TEST(RetirementEngine, CalendarArithmetic) {
    // 600 days at 360 a year are 20 whole months, which keeps the day of the month.
    EXPECT_EQ(projectPrimDays(d(15, 1, 2026), 600, 360), d(15, 9, 2027));
    // At 180 paid days a year, 100 days take 200 calendar days of the 360-day year. Six months
    // lead to 15.7.2026 and 20 more days to 4.8.2026.
    EXPECT_EQ(projectPrimDays(d(15, 1, 2026), 100, 180), d(4, 8, 2026));  // 6 months and 20 days
    EXPECT_EQ(projectPrimDays(d(15, 1, 2026), 0, 360), d(15, 1, 2026));
    // With nothing left to pay, the start date itself is returned, and a negative remainder must
    // not go back in time.
    EXPECT_EQ(projectPrimDays(d(15, 1, 2026), -5, 360), d(15, 1, 2026));
    EXPECT_EQ(projectPrimDays(d(15, 1, 2026), 1, 360), d(16, 1, 2026));
    EXPECT_EQ(projectPrimDays(d(20, 1, 2026), 15, 360), d(4, 2, 2026));  // carries into February

    // 540 days are 18 months exactly.
    EXPECT_EQ(shiftBackByPrimDays(d(10, 3, 2000), 540), d(10, 9, 1998));
    // 45 days are one month and 15 days: 10.2.2000 first, then 15 days back into January, which
    // has 31 days, giving the 26th.
    EXPECT_EQ(shiftBackByPrimDays(d(10, 3, 2000), 45), d(26, 1, 2000));
    EXPECT_EQ(shiftBackByPrimDays(d(10, 3, 2000), 10), d(29, 2, 2000));  // day 0 = last of February
    EXPECT_EQ(shiftBackByPrimDays(d(10, 3, 2000), 0), d(10, 3, 2000));

    // 2018 has no 29 February, so the date falls back to the 28th; 2020 has one and keeps it.
    EXPECT_EQ(plusYears(d(29, 2, 1960), 58), d(28, 2, 2018));
    EXPECT_EQ(plusYears(d(29, 2, 1960), 60), d(29, 2, 2020));

    // From a month's last day to the next month's last day counts as a whole month, although only
    // 28 days pass. asNumber packs years, months and days as decimal digits, so one month is 100
    // and spans can be compared as plain integers.
    const YmdSpan month = ymdBetween(d(31, 1, 2001), d(28, 2, 2001));
    EXPECT_EQ(month.asNumber(), 100);
    // Dates in the wrong order give an empty span rather than a negative one, and its label still
    // reads as zero days.
    EXPECT_EQ(ymdBetween(d(28, 2, 2001), d(31, 1, 2001)).asNumber(), 0);
    EXPECT_EQ(ymdLabel(ymdBetween(d(28, 2, 2001), d(31, 1, 2001))), "0 gün");
    EXPECT_EQ(ymdLabel({2, 8, 15}), "2 yıl 8 ay 15 gün");
    EXPECT_EQ(ymdLabel({0, 3, 0}), "3 ay");
    EXPECT_EQ(ymdLabel({1, 0, 2}), "1 yıl 2 gün");
    // Eleven years reach 1.6.2001, eleven months 1.5.2002, and 22 days are left.
    EXPECT_EQ(ymdLabel(ymdBetween(d(1, 6, 1990), d(23, 5, 2002))), "11 yıl 11 ay 22 gün");
}

TEST(RetirementEngine, PartialDaysByEntryYear) {
    // For 4/a the requirement starts at 4600 days for 2008 and grows by 100 with each later entry
    // year: 2013 gives 4600 + 5 × 100 = 5100. It stops at 5400, where 2020 would otherwise reach
    // 5800. The 4/b and 4/c entries tested get 5400 straight away.
    EXPECT_EQ(partialDays5510(InsuranceStatus::a, d(1, 6, 2008)), 4600);
    EXPECT_EQ(partialDays5510(InsuranceStatus::a, d(1, 6, 2009)), 4700);
    EXPECT_EQ(partialDays5510(InsuranceStatus::a, d(1, 6, 2013)), 5100);
    EXPECT_EQ(partialDays5510(InsuranceStatus::a, d(1, 6, 2020)), 5400);
    EXPECT_EQ(partialDays5510(InsuranceStatus::b, d(1, 6, 2009)), 5400);
    EXPECT_EQ(partialDays5510(InsuranceStatus::c, d(1, 6, 2008)), 5400);
}

TEST(RetirementEngine, EarliestPathRules) {
    // After the label and date come two flags: whether the condition is met and whether its date
    // is projected.
    const RetirementCondition metEarly{"x", d(1, 1, 2020), true, false};
    const RetirementCondition metLate{"x", d(1, 1, 2024), true, false};
    const RetirementCondition open{"x", d(1, 1, 2030), false, false};
    const RetirementCondition openSooner{"x", d(1, 1, 2028), false, false};
    // One condition per path, so the path's date is simply that condition's date and the tests
    // compare nothing else.
    auto path = [](QString title, RetirementCondition c) { return RetirementPath{title, "", {c}, {}}; };

    RetirementResult r;
    // Without paths there is no earliest one, so callers must test the result before using it.
    EXPECT_FALSE(r.earliest());
    r.paths = {path("late", metLate), path("early", metEarly)};
    EXPECT_EQ(r.earliest()->title, "early");
    r.paths = {path("open", open), path("met", metLate)};
    EXPECT_EQ(r.earliest()->title, "met");
    r.paths = {path("first", open), path("second", open)};  // a tie keeps the earlier path
    EXPECT_EQ(r.earliest()->title, "first");
    r.paths = {path("open", open), path("sooner", openSooner)};
    EXPECT_EQ(r.earliest()->title, "sooner");
    // A met premium-day condition has no date: a dated path replaces it.
    r.paths = {path("undated", RetirementCondition{"x", std::nullopt, true, false}), path("dated", metLate)};
    EXPECT_EQ(r.earliest()->title, "dated");
}

TEST(RetirementEngine, StatusSuggestion) {
    using S = InsuranceStatus;
    // An empty status means the engine will not choose and the message asks the user to decide.
    struct Case {
        QDate first;
        StatusDays recent;
        StatusDays days;
        std::optional<S> status;
        const char* message;
    };
    // An entry in 2010 is judged on the total days, one in 2000 on the last seven years. With the
    // totals 3000 against 2000, the 2000 entry gets no suggestion while the seven-year days are
    // absent; once they are given as 500 against 2000, 4/b wins although 4/a leads in total.
    const Case cases[] = {
        {d(1, 1, 2010),
         {},
         {{S::a, 3000}, {S::b, 2000}},
         S::a,
         "En fazla sigortalılığın geçtiği statü: 4/a (5510 m.53 son fıkra)."},
        {d(1, 1, 2010),
         {},
         {{S::a, 3600}, {S::b, 3600}},
         std::nullopt,
         "Statülerde gün sayısı eşit: son sigortalılık hali esas alınır (5510 m.53 son fıkra); statüyü siz "
         "seçin."},
        {d(1, 1, 2010), {}, {{S::b, 4000}}, S::b, "Tek statüde hizmet var."},
        {d(1, 1, 2010), {}, {{S::a, 0}}, std::nullopt, "Hiçbir statüde gün girilmedi."},
        {d(1, 1, 2000),
         {},
         {{S::a, 3000}, {S::b, 2000}},
         std::nullopt,
         "1.10.2008 öncesi sigortalılıkta statüyü son yedi yıllık fiilî hizmet belirler (2829 m.8): her "
         "statü için "
         "son yedi yıldaki günü girin ya da statüyü siz seçin."},
        {d(1, 1, 2000),
         {{S::a, 500}, {S::b, 2000}},
         {{S::a, 3000}, {S::b, 2000}},
         S::b,
         "Son yedi yıllık fiilî hizmette günü fazla olan statü: 4/b (2829 m.8)."},
        {d(1, 1, 2000),
         {{S::a, 1000}, {S::c, 1000}},
         {{S::a, 3000}, {S::c, 2000}},
         std::nullopt,
         "Son yedi yılda statülerin günü eşit: sonuncusu esas alınır (2829 m.8); statüyü siz seçin."},
    };
    for (const Case& c : cases) {
        const StatusSuggestion s = suggestStatus(c.first, c.recent, c.days);
        EXPECT_EQ(s.status, c.status) << c.message;
        // The literals are UTF-8 bytes, so they are decoded explicitly before comparing.
        EXPECT_EQ(s.message, QString::fromUtf8(c.message));
    }
}

TEST(RetirementEngine, ValidationChecksInOrder) {
    const QDate today = d(1, 1, 2026);
    // Builds a fresh valid input for each case, so one change cannot leak into the next.
    auto base = [&] {
        return input(d(1, 1, 1980), Gender::female, d(1, 1, 2000), InsuranceStatus::b, 1000, today);
    };
    struct Case {
        std::function<void(RetirementInput&)> change;
        const char* message;
    };
    // From 1.1.2000 to 1.1.2026 there are 9497 days, or 9498 with both ends counted, so 9500 paid
    // days are just too many. 2161 is one above three births of two years at 360 days.
    const Case cases[] = {
        {[&](RetirementInput& in) { in.birthDate = today; }, "Doğum tarihi bugünden önce olmalı."},
        {[](RetirementInput& in) { in.firstInsuranceDate = d(31, 12, 1979); },
         "İlk sigortalılık tarihi doğum tarihinden önce olamaz."},
        {[](RetirementInput& in) { in.firstInsuranceDate = d(2, 1, 2026); },
         "İlk sigortalılık tarihi ileri bir tarih olamaz."},
        {[](RetirementInput& in) { in.primDays = -1; }, "Prim günü eksi olamaz."},
        {[](RetirementInput& in) { in.primDays = 9500; },
         "Prim günü, ilk sigortalılıktan bugüne geçen günden fazla olamaz."},
        {[](RetirementInput& in) { in.borrowings.borrowAbroad = -1; }, "Borçlanma günü eksi olamaz."},
        {[](RetirementInput& in) { in.borrowings.borrowBirth = 2161; },
         "Doğum borçlanması en çok üç doğum × iki yıl (2160 gün) olabilir (5510 m.41/1-(a))."},
        {[](RetirementInput& in) {
             // 7300 days are 20 years, 3 months and 10 days of 30-day months, which takes 1.1.2000
             // back into September 1979, before the birth date.
             in.borrowings = {7300, true, 0, 0, false};
         },
         "Borçlanma başlangıcı doğum tarihinin önüne çekiyor; günleri denetleyin."},
        {[](RetirementInput& in) { in.annualPrimDays = 0; },
         "Yılda ödenecek prim günü 1–360 arasında olmalı."},
        {[](RetirementInput& in) { in.annualPrimDays = 361; },
         "Yılda ödenecek prim günü 1–360 arasında olmalı."},
        // Two failures at once: the earlier check speaks.
        {[](RetirementInput& in) {
             in.primDays = -1;
             in.annualPrimDays = 0;
         },
         "Prim günü eksi olamaz."},
    };
    for (const Case& c : cases) {
        RetirementInput in = base();
        c.change(in);
        // value_or turns "no error" into an empty text, so a case that is wrongly accepted fails
        // the comparison and does not throw.
        EXPECT_EQ(validateRetirementInput(in).value_or(""), QString::fromUtf8(c.message));
    }
    RetirementInput edge = base();
    // The +1 counts both the first day and today, giving 9498, the highest accepted value.
    edge.primDays = static_cast<int>(edge.firstInsuranceDate.daysTo(today)) + 1;
    EXPECT_FALSE(validateRetirementInput(edge));
    // The paid days are already at their limit here, so accepting 2160 more shows that borrowed
    // birth days are not held against the calendar.
    edge.borrowings.borrowBirth = 2160;
    EXPECT_FALSE(validateRetirementInput(edge));
}

// ---- paths and tables ----

TEST(RetirementPaths, Table506RowFromTheSpanAt2002) {
    // She turned 18 on 1.1.1990, before the entry, so the start stays at 1.6.1990 and 20 years end
    // on 1.6.2010.
    const auto r = calculateRetirement(
        input(d(1, 1, 1972), Gender::female, d(1, 6, 1990), InsuranceStatus::a, 5000, d(1, 1, 2026)));
    EXPECT_EQ(r.insuranceStart, d(1, 6, 1990));
    const RetirementPath& p = r.paths.at(0);
    EXPECT_EQ(p.basis, "506 s.K. geçici m.81/1-(B)-(h); 5510 geçici m.95 (7438 s.K.)");
    ASSERT_EQ(p.conditions.size(), 2);
    EXPECT_EQ(p.conditions[0].label, "20 yıl sigortalılık süresi");
    EXPECT_EQ(p.conditions[0].date, d(1, 6, 2010));
    EXPECT_EQ(p.conditions[1].label, "5450 prim günü");
    EXPECT_EQ(p.notes.at(0),
              "23.5.2002'deki sigortalılık süreniz 11 yıl 11 ay 22 gün → (h) bendi: 20 yıl "
              "sigortalılık ve 5450 gün.");
    EXPECT_EQ(p.notes.size(), 2);  // no below-table note, no 4447 note
}

TEST(RetirementPaths, BelowTheMensTable) {
    // 2 yıl 8 ay 14 gün at 23.5.2002 → first insured 9.9.1999 falls into the transition regime, so
    // the span is built by the 18-year rule: a man born 9.9.1981 first insured at 16.
    const QDate today = d(1, 1, 2026);
    auto below = input(d(9, 9, 1981), Gender::male, d(1, 1, 1998), InsuranceStatus::a, 3000, today);
    // Checks the set-up before the result: the 18th birthday, 9.9.1999, becomes the start, and
    // from there to 23.5.2002 are 2 years, 8 months and 14 days. The row checks below mean nothing
    // if this span is off.
    ASSERT_EQ(ymdLabel(ymdBetween(insuranceStartFor(below).first, kTableReferenceDate)), "2 yıl 8 ay 14 gün");
    const RetirementPath p = calculateRetirement(below).paths.at(0);
    EXPECT_TRUE(p.basis.contains("-(o);"));
    EXPECT_EQ(p.conditions[1].label, "5975 prim günü");
    EXPECT_EQ(p.notes.at(1),
              "Sigortalılık süreniz tablonun en alt sınırının (2 yıl 8 ay 15 gün) altında kaldı "
              "(18 yaş kuralı); son satır uygulandı — SGK'dan doğrulayın.");

    // Born one day earlier, the span is 2 years, 8 months and 15 days, packed as 20815. The same
    // last row applies, but now by right, so the warning must be absent.
    auto exact = input(d(8, 9, 1981), Gender::male, d(1, 1, 1998), InsuranceStatus::a, 3000, today);
    ASSERT_EQ(ymdBetween(insuranceStartFor(exact).first, kTableReferenceDate).asNumber(), 20815);
    const RetirementPath q = calculateRetirement(exact).paths.at(0);
    EXPECT_TRUE(q.basis.contains("-(o);"));
    EXPECT_FALSE(q.notes.join("\n").contains("altında kaldı"));
}

TEST(RetirementPaths, Table506CAgeByTheDayAllConditionsMeet) {
    // R = 1.1.2010: age 50 and 15 years on that day; 4000 days count from 1.1.2005.
    auto c = calculateRetirement(
                 input(d(1, 1, 1960), Gender::female, d(1, 1, 1995), InsuranceStatus::a, 4000, d(1, 1, 2026)))
                 .paths.at(1);
    EXPECT_EQ(c.basis, "506 s.K. geçici m.81/1-(C)");
    // Condition 0 is the age and path 1 the one with an age limit; path 0 is the table row without
    // it.
    EXPECT_EQ(c.conditions[0].label, "56 yaş");
    EXPECT_TRUE(c.notes.at(0).contains("(en erken 01.01.2010) yaşı belirler: 56 yaş."));

    // With insurance from 1.1.1990 the 15 years are complete on 1.1.2005, so in both calls the
    // 50th birthday in May 2011 is the later date and sets R. One day's difference in birth then
    // moves the age from 56 to 58.
    auto ageAt = [](QDate birth) {
        return calculateRetirement(
                   input(birth, Gender::female, d(1, 1, 1990), InsuranceStatus::a, 5000, d(1, 1, 2026)))
            .paths.at(1)
            .conditions[0]
            .label;
    };
    EXPECT_EQ(ageAt(d(23, 5, 1961)), "56 yaş");  // R = 23.5.2011
    EXPECT_EQ(ageAt(d(24, 5, 1961)), "58 yaş");  // R = 24.5.2011
}

TEST(RetirementPaths, Bagkur1479AgeAndRetainedRight) {
    const auto r = calculateRetirement(
        input(d(1, 1, 1950), Gender::male, d(1, 1, 1985), InsuranceStatus::b, 9000, d(1, 1, 2026)));
    ASSERT_EQ(r.paths.size(), 2);
    // The first path asks for days alone; the second brings in the age.
    EXPECT_EQ(r.paths[0].conditions[0].label, "25 tam yıl prim (9000 gün)");
    EXPECT_EQ(r.paths[1].basis, "1479 s.K. geçici m.10/3");
    // This man is 51 on 1.10.2001, too young for the retained right, so the higher age applies.
    EXPECT_EQ(r.paths[1].conditions[0].label, "56 yaş");

    // Both conditions met on 1.10.2001 exactly: two years, the first paragraph's age.
    const auto kept = calculateRetirement(
        input(d(1, 10, 1946), Gender::male, d(1, 1, 1985), InsuranceStatus::b, 9000, d(1, 1, 2026)));
    // Born on 1.10.1946, he turns 55 on the very day that decides, and that day still counts in
    // his favour.
    EXPECT_EQ(kept.paths[1].basis, "1479 s.K. geçici m.10/1 (saklı hak)");
    EXPECT_EQ(kept.paths[1].conditions[0].label, "55 yaş");
}

TEST(RetirementPaths, After2008AgeRisesWithTheCompletionYear) {
    const auto r = calculateRetirement(
        input(d(1, 1, 1990), Gender::female, d(1, 1, 2009), InsuranceStatus::a, 2000, d(1, 1, 2026)));
    EXPECT_EQ(r.regime, RetirementRegime::after2008);
    const RetirementPath& p1 = r.paths[0];
    EXPECT_EQ(p1.conditions[0].label, "61 yaş");
    // 5200 days are short of 7200: at 360 a year that is 14 years, 5 months and 10 days from
    // 1.1.2026, ending on 11.6.2040. The year 2040 then raises the age to 61 from the plain 58
    // seen at the end of this test.
    EXPECT_EQ(p1.conditions[1].date, d(11, 6, 2040));
    EXPECT_TRUE(p1.conditions[1].projected);
    EXPECT_EQ(p1.notes, QStringList{"Prim gün şartı 2040 yılında doluyor: yaş, o yıl geçerli olan haddedir "
                                    "(m.28/2-(b) son cümle)."});
    const RetirementPath& p2 = r.paths[1];
    EXPECT_EQ(p2.basis, "5510 m.28/3; geçici m.6/7-(b)");
    // The first path's 61 plus three years, even though this path's fewer days are complete
    // sooner.
    EXPECT_EQ(p2.conditions[0].label, "64 yaş");
    EXPECT_EQ(p2.conditions[1].label, "4700 prim günü");
    EXPECT_EQ(p2.notes.at(1),
              "İlk sigortalılık yılınıza göre 5400 gün yerine 4700 gün aranır (geçici m.6/7-(b)).");
    // One date above is projected, yet at the full 360 days a year the general notes carry no
    // estimate warning.
    EXPECT_FALSE(r.notes.join("\n").contains("varsayımıyla tahmin edildi"));

    // A man whose table age is 63: the extra three years stop at 65.
    const auto capped = calculateRetirement(
        input(d(1, 1, 1990), Gender::male, d(1, 1, 2010), InsuranceStatus::b, 3900, d(1, 1, 2026)));
    EXPECT_EQ(capped.paths[0].conditions[0].label, "63 yaş");
    EXPECT_EQ(capped.paths[1].conditions[0].label, "65 yaş");

    // Days already complete: today's year, so the plain ages.
    const auto done =
        calculateRetirement(input(d(1, 1, 1980), Gender::female, d(1, 6, 2008), InsuranceStatus::a, 6000,
                                  d(1, 1, 2026), Borrowings{1300, false, 0, 0, false}));
    // 6000 paid and 1300 borrowed days make 7300, above the 7200 needed. The borrowing is not
    // flagged as before the entry, so the first insurance date and the regime stay as they are.
    EXPECT_EQ(done.paths[0].conditions[0].label, "58 yaş");
    EXPECT_TRUE(done.paths[0].notes.isEmpty());
}

TEST(RetirementPaths, EytCivilServantHasOnePremiumPath) {
    const auto r = calculateRetirement(
        input(d(1, 1, 1970), Gender::female, d(1, 1, 1995), InsuranceStatus::c, 7500, d(1, 1, 2026)));
    // 4/b above gets two paths in the same regime. The size is asserted first because the lines
    // below index into the list.
    ASSERT_EQ(r.paths.size(), 1);
    EXPECT_EQ(r.paths[0].conditions.size(), 1);
    EXPECT_EQ(r.paths[0].conditions[0].label, "20 fiilî hizmet yılı (7200 gün)");
    // 7500 days exceed 7200 and no age is asked for, so the right exists today.
    EXPECT_TRUE(r.earliest()->eligibleNow());
}

TEST(RetirementPaths, GeneralNotesInOrder) {
    // Borrowings before the first insurance, birth borrowing, 18-year move, 4/b, estimate at 180 a year.
    Borrowings b{300, true, 360, 0, false};
    const auto r = calculateRetirement(
        input(d(1, 1, 1985), Gender::female, d(1, 1, 2002), InsuranceStatus::b, 1000, d(1, 1, 2026), b, 180));
    // A wrong count stops the test here, before the fixed positions below could read past the end
    // of the list.
    ASSERT_EQ(r.notes.size(), 8);
    EXPECT_TRUE(r.notes[0].startsWith("Borçlanma: 660 gün prim gününe eklendi"));
    // 300 military and 360 birth days make 660, added to the 1000 paid.
    EXPECT_TRUE(r.notes[0].contains("toplam 1660 gün."));
    // Only the 300 military days, ten months, move the date; all 660 would have taken it back to
    // 1.3.2000.
    EXPECT_TRUE(r.notes[1].contains("01.01.2002 → 01.03.2001"));
    EXPECT_TRUE(r.notes[2].startsWith("Doğum borçlanması"));
    // The 18th birthday is later than the shifted 1.3.2001 and therefore overrides it.
    EXPECT_TRUE(r.notes[3].contains("18 yaşı doldurduğunuz 01.01.2003 tarihinden"));
    EXPECT_TRUE(r.notes[4].startsWith("4/b'de aylık için"));
    EXPECT_TRUE(r.notes[5].startsWith("Aylık için yazılı talep"));
    EXPECT_TRUE(r.notes[6].startsWith("Birden fazla statüde"));
    EXPECT_EQ(r.notes[7], "Gelecek tarihler yılda 180 prim günü varsayımıyla tahmin edildi.");

    const auto exact = calculateRetirement(
        input(d(1, 1, 1970), Gender::male, d(8, 9, 1999), InsuranceStatus::a, 5000, d(1, 1, 2026)));
    EXPECT_EQ(exact.regime, RetirementRegime::before1999);
    EXPECT_EQ(exact.notes.size(), 3);
    // The note for this exact boundary date comes ahead of the general ones.
    EXPECT_TRUE(exact.notes[0].startsWith("İlk sigortalılık tam 8.9.1999"));
    EXPECT_FALSE(exact.notes.join("\n").contains("m.28/10"));
}

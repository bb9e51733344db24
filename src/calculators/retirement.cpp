/*
 * Works out which routes to a pension a person has and from which day each is open.
 * calculateRetirement derives the effective first insurance date, which borrowed days can move
 * back, picks the legal regime from it and lets addBefore1999, addTransition or addAfter2008
 * append the paths, then adds general notes. A path is a list of conditions made by datedCondition
 * and primDayCondition; it opens on the latest of their dates. Missing premium days are projected
 * from today at annualPrimDays a year. Callers need to run validateRetirementInput first, because
 * the calculation does not check its input.
 */
#include "calculators/retirement.h"

#include <QtMath>
#include <algorithm>

#include "utils/tr_date.h"

namespace davo {

namespace {

QDateTime at(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}
// Relies on clampedMonthDay accepting a month above 12, since ymdBetween passes from.month() + n +
// 1 without carrying into the year.
QDate clamped(int y, int m, int d) {
    return clampedMonthDay(y, m, d).date();
}
QDate monthsLater(const QDate& d, int months) {
    return addMonths(at(d), months).date();
}
// A day number outside the month carries over as ordinary calendar arithmetic does.
QDate withDayNumber(const QDate& monthDay, int day) {
    // Counting from the first of the month lets the number be zero, negative or too large, where a
    // QDate built from it would be invalid. Day 35 of April becomes 5 May; day 0 of April becomes
    // 31 March.
    return QDate(monthDay.year(), monthDay.month(), 1).addDays(day - 1);
}
QString shortDate(const QDate& d) {
    return formatDateShort(at(d));
}
QString num(int n) {
    return QString::number(n);
}

// Picks by gender with the woman's value always first. Both values must have the same type, and
// swapping them would compile and silently exchange the two rules.
template <typename T>
T fm(Gender g, T female, T male) {
    return g == Gender::female ? female : male;
}

// One row of the table: service is the least insurance period, measured at kTableReferenceDate,
// that earns the row, and premiumDays is what it then demands. The age goes only into an
// explanatory note and is not a condition.
struct Table506Row {
    QString letter;
    YmdSpan service;
    int age;
    int premiumDays;
};

// 506 temporary article 81 (B), women's and men's tables.
const QList<Table506Row>& womenTable() {
    // Rows must stay ordered from longest to shortest service, because addBefore1999 takes the
    // first row the person reaches and falls back to the last one. The list is static, so a
    // pointer to a row stays valid after the return.
    static const QList<Table506Row> rows = {
        {QStringLiteral("a"), {18, 0, 0}, 40, 5000}, {QStringLiteral("b"), {17, 0, 0}, 41, 5000},
        {QStringLiteral("c"), {16, 0, 0}, 42, 5075}, {QStringLiteral("d"), {15, 0, 0}, 43, 5150},
        {QStringLiteral("e"), {14, 0, 0}, 44, 5225}, {QStringLiteral("f"), {13, 0, 0}, 45, 5300},
        {QStringLiteral("g"), {12, 0, 0}, 46, 5375}, {QStringLiteral("h"), {11, 0, 0}, 47, 5450},
        {QStringLiteral("ı"), {10, 0, 0}, 48, 5525}, {QStringLiteral("j"), {9, 0, 0}, 49, 5600},
        {QStringLiteral("k"), {8, 0, 0}, 50, 5675},  {QStringLiteral("l"), {7, 0, 0}, 51, 5750},
        {QStringLiteral("m"), {6, 0, 0}, 52, 5825},  {QStringLiteral("n"), {5, 0, 0}, 53, 5900},
        {QStringLiteral("o"), {4, 0, 0}, 54, 5975},  {QStringLiteral("p"), {3, 0, 0}, 55, 5975},
        {QStringLiteral("r"), {2, 8, 15}, 56, 5975},
    };
    return rows;
}

const QList<Table506Row>& menTable() {
    // Same order rule as the women's table, but service falls by eighteen months from row to row
    // instead of a year, down to the shared lowest limit of 2 years, 8 months and 15 days.
    static const QList<Table506Row> rows = {
        {QStringLiteral("a"), {23, 0, 0}, 44, 5000}, {QStringLiteral("b"), {21, 6, 0}, 45, 5000},
        {QStringLiteral("c"), {20, 0, 0}, 46, 5075}, {QStringLiteral("d"), {18, 6, 0}, 47, 5150},
        {QStringLiteral("e"), {17, 0, 0}, 48, 5225}, {QStringLiteral("f"), {15, 6, 0}, 49, 5300},
        {QStringLiteral("g"), {14, 0, 0}, 50, 5375}, {QStringLiteral("h"), {12, 6, 0}, 51, 5450},
        {QStringLiteral("ı"), {11, 0, 0}, 52, 5525}, {QStringLiteral("j"), {9, 6, 0}, 53, 5600},
        {QStringLiteral("k"), {8, 0, 0}, 54, 5675},  {QStringLiteral("l"), {6, 6, 0}, 55, 5750},
        {QStringLiteral("m"), {5, 0, 0}, 56, 5825},  {QStringLiteral("n"), {3, 6, 0}, 57, 5900},
        {QStringLiteral("o"), {2, 8, 15}, 58, 5975},
    };
    return rows;
}

// Retirement ages for someone who completes the other requirements no later than the day in until,
// that day included.
struct AgeRow {
    int female;
    int male;
    QDate until;
};

// 506 temporary article 81 (C); after the last row 58 / 60.
const QList<AgeRow>& table506C() {
    // Must ascend by date, since the first row whose until is not before the completion day wins.
    // Completion on 23.5.2005 gives 52 / 56; one day later gives 54 / 57.
    static const QList<AgeRow> rows = {
        {50, 55, QDate(2002, 5, 23)}, {52, 56, QDate(2005, 5, 23)}, {54, 57, QDate(2008, 5, 23)},
        {56, 58, QDate(2011, 5, 23)}, {58, 59, QDate(2014, 5, 23)},
    };
    return rows;
}

// Ages for someone who completes the requirements at most maxYears after k1479Start.
struct Row1479 {
    int female;
    int male;
    int maxYears;
};

// 1479 temporary article 10, third paragraph; beyond the last row 56 / 58.
const QList<Row1479>& table1479() {
    // Must ascend by maxYears, as the search stops at the first limit that is not exceeded.
    static const QList<Row1479> rows = {{51, 56, 4}, {52, 56, 6}, {53, 57, 8}, {54, 57, 10}};
    return rows;
}

// 5510 article 28/2-(b), by the year the premium days are completed.
int age5510(int year, Gender g) {
    // The ages rise by one every two years from 2036 on. Men reach the ceiling of 65 in 2044 and
    // stay there, women reach it in 2048.
    if (year <= 2035) return fm(g, 58, 60);
    if (year <= 2037) return fm(g, 59, 61);
    if (year <= 2039) return fm(g, 60, 62);
    if (year <= 2041) return fm(g, 61, 63);
    if (year <= 2043) return fm(g, 62, 64);
    if (year <= 2045) return fm(g, 63, 65);
    if (year <= 2047) return fm(g, 64, 65);
    return 65;
}

// Met from the birthday itself. The date is fixed by the birth date, so it is not marked as a
// projection.
RetirementCondition ageCondition(const RetirementInput& in, int age) {
    return datedCondition(in, plusYears(in.birthDate, age), num(age) + QStringLiteral(" yaş"));
}

// Appends the ordinary pension and the one with fewer premium days but a higher age. Both ages
// hang on the year in which the full premium total is reached, so that day is worked out before
// either path is built.
void addAfter2008(const RetirementInput& in, QList<RetirementPath>& paths) {
    const Gender g = in.gender;
    const int total = in.totalPrimDays();
    const int need = in.status == InsuranceStatus::a ? 7200 : 9000;
    // A total already reached is dated today, so the current year sets the age. Otherwise the day
    // is projected: 1200 of 7200 days on 1.6.2025 at 360 a year leaves 6000 days, or 200 months,
    // which ends in February 2042 and so asks for 62 / 64.
    const QDate done = total >= need ? in.today : projectPrimDays(in.today, need - total, in.annualPrimDays);
    const int year = done.year();
    const int age = age5510(year, g);

    RetirementPath p1{QStringLiteral("Yaşlılık aylığı"),
                      QStringLiteral("5510 m.28/2-(a), (b)"),
                      {ageCondition(in, age), primDayCondition(in, need)},
                      {}};
    // True only when the completion year is after 2035, so the note appears just when the age
    // differs from the basic 58 / 60.
    if (age > fm(g, 58, 60))
        p1.notes << QStringLiteral("Prim gün şartı ") + num(year) +
                        QStringLiteral(
                            " yılında doluyor: yaş, o yıl geçerli olan haddedir (m.28/2-(b) son cümle).");
    paths << p1;

    const int partial = partialDays5510(in.status, in.effectiveFirstInsurance());
    // Three years are added but never beyond 65: 60 becomes 63, while 63 and 64 both become 65.
    // The starting age is the one for the full premium total, not for the year in which the
    // smaller total is reached.
    const int age3 = std::min(age + 3, 65);
    RetirementPath p2{QStringLiteral("Yaş haddinden yaşlılık aylığı"),
                      in.status == InsuranceStatus::a ? QStringLiteral("5510 m.28/3; geçici m.6/7-(b)")
                                                      : QStringLiteral("5510 m.28/3"),
                      {ageCondition(in, age3), primDayCondition(in, partial)},
                      {}};
    p2.notes
        << QStringLiteral("Yaş haddine 65'i geçmemek üzere üç yıl eklenir (m.28/3). Eklenen yaş haddi, ") +
               num(need) + QStringLiteral(" günün dolduğu yıla (") + num(year) +
               QStringLiteral(
                   ") göre belirlenir (m.28/2-(b) son cümle; SGK tahsis tebliği m.7/1-(b),(c)); bu yüzden ") +
               num(age) + QStringLiteral(" + 3 = ") + num(age3) + QStringLiteral(".");
    // Holds for status a with a first insurance year up to 2015, since partialDays5510 reaches
    // 5400 in 2016.
    if (in.status == InsuranceStatus::a && partial < 5400)
        p2.notes << QStringLiteral("İlk sigortalılık yılınıza göre 5400 gün yerine ") + num(partial) +
                        QStringLiteral(" gün aranır (geçici m.6/7-(b)).");
    paths << p2;
}

// Appends two paths for each status. The ages here are fixed and do not depend on when the premium
// days are completed. Only the 25-year condition uses start; the day counts come from the input's
// total.
void addTransition(const RetirementInput& in, const QDate& start, QList<RetirementPath>& paths) {
    const Gender g = in.gender;
    const int age = fm(g, 58, 60);
    const QString full = QStringLiteral("25 tam yıl prim (9000 gün)");
    const QString partial = QStringLiteral("15 tam yıl prim (5400 gün)");
    const QString old = QStringLiteral("Yaşlılık aylığı");
    const QString part = QStringLiteral("Kısmi yaşlılık aylığı");
    switch (in.status) {
        case InsuranceStatus::a: {
            const QString basis = QStringLiteral("5510 geçici m.9/1");
            paths << RetirementPath{old, basis, {ageCondition(in, age), primDayCondition(in, 7000)}, {}};
            // Has the same age as the path above but swaps 2500 premium days for 25 years of
            // insurance, so which of the two opens first depends on the person's record.
            paths << RetirementPath{
                QStringLiteral("Yaşlılık aylığı (25 yıl + 4500 gün)"),
                basis,
                {ageCondition(in, age),
                 datedCondition(in, plusYears(start, 25), QStringLiteral("25 yıl sigortalılık süresi")),
                 primDayCondition(in, 4500)},
                {}};
            break;
        }
        case InsuranceStatus::b: {
            const QString basis = QStringLiteral("5510 geçici m.9/2");
            paths << RetirementPath{
                old, basis, {ageCondition(in, age), primDayCondition(in, 9000, full)}, {}};
            // Fewer premium days cost a higher age: 60 / 62 here instead of 58 / 60.
            paths << RetirementPath{
                part, basis, {ageCondition(in, fm(g, 60, 62)), primDayCondition(in, 5400, partial)}, {}};
            break;
        }
        case InsuranceStatus::c: {
            const QString basis = QStringLiteral("5510 geçici m.9/3");
            paths << RetirementPath{
                old, basis, {ageCondition(in, age), primDayCondition(in, 9000, full)}, {}};
            // Unlike status b, women and men share one age here.
            paths << RetirementPath{
                part, basis, {ageCondition(in, 61), primDayCondition(in, 5400, partial)}, {}};
            break;
        }
    }
}

// Appends a path without an age condition for each status and, for a and b, a second one with
// fewer premium days that still has an age. That age is not fixed: it is looked up from the day on
// which the path's basic requirements are first complete together, so that day is computed first.
// The parameter start is the insurance start after the rule on age 18, while first is the
// effective first insurance date.
void addBefore1999(const RetirementInput& in, const QDate& start, QList<RetirementPath>& paths) {
    const Gender g = in.gender;
    const int total = in.totalPrimDays();
    const QDate birth = in.birthDate;
    const QDate first = in.effectiveFirstInsurance();
    // The days are the years below times 360: 20 * 360 = 7200 and 25 * 360 = 9000. Status a uses
    // only the years, because its days come from the table row.
    const int eytDays = fm(g, 7200, 9000);
    const int eytYears = fm(g, 20, 25);
    switch (in.status) {
        case InsuranceStatus::c: {
            paths << RetirementPath{
                QStringLiteral("Emekli aylığı (yaş şartı yok — EYT)"),
                QStringLiteral("5434 s.K. geçici m.205; 5510 geçici m.95 (7438 s.K.)"),
                {primDayCondition(in, eytDays,
                                  num(eytYears) + QStringLiteral(" fiilî hizmet yılı (") + num(eytDays) +
                                      QStringLiteral(" gün)"))},
                {QStringLiteral(
                     "EYT öncesi yaş, 23.5.2002'de hizmet süresinin dolmasına kalan süreye göre kadında "
                     "40–55, "
                     "erkekte 44–58 idi; aylık için 3.3.2023'ten sonra talepte bulunanlarda aranmaz."),
                 QStringLiteral(
                     "5434 geçici m.206 (8.9.1999'da 50 yaş ve üstü) ile fiilî hizmet zammı hesaplanmaz.")}};
            break;
        }
        case InsuranceStatus::b: {
            paths << RetirementPath{
                QStringLiteral("Yaşlılık aylığı (yaş şartı yok — EYT)"),
                QStringLiteral("1479 s.K. geçici m.10/2; 5510 geçici m.95 (7438 s.K.)"),
                {primDayCondition(in, eytDays,
                                  num(eytYears) + QStringLiteral(" tam yıl prim (") + num(eytDays) +
                                      QStringLiteral(" gün)"))},
                {QStringLiteral(
                    "EYT öncesi yaş, 1.6.2002'de prim süresinin dolmasına kalan süreye göre kadında 40–55, "
                    "erkekte 44–58 idi; 3.3.2023'ten sonra aylık için talepte bulunanlarda aranmaz (5510 "
                    "geçici m.95).")}};
            const int base = fm(g, 50, 55);
            // The input holds a total, not the day on which 5400 was reached. If it is already
            // reached, 15 years after the first insurance stands in for that day, as 5400 / 360 =
            // 15; otherwise the day is projected from today.
            const QDate daysDone = total >= 5400 ? plusYears(first, 15)
                                                 : projectPrimDays(in.today, 5400 - total, in.annualPrimDays);
            // The requirements are complete together only when the later one is, hence the maximum
            // of the birthday and the premium day.
            const QDate r = std::max(plusYears(birth, base), daysDone);
            // Years weigh 10000 in asNumber, as the comparison with maxYears * 10000 shows. A
            // completion day before k1479Start gives an empty span, so the basic age is kept.
            const int n = ymdBetween(k1479Start, r).asNumber();
            int age = base;
            QString basis = QStringLiteral("1479 s.K. geçici m.10/1 (saklı hak)");
            // Completion within exactly two years of k1479Start keeps 50 / 55. Only a longer span
            // goes to the table and changes the legal basis quoted.
            if (n > 20000) {
                // Set before the search so that a span beyond ten years, which matches no row,
                // keeps 56 / 58. A span a little over five years fails the 4-year row and takes
                // the 6-year one: 52 / 56.
                age = fm(g, 56, 58);
                for (const Row1479& row : table1479()) {
                    if (n <= row.maxYears * 10000) {
                        age = fm(g, row.female, row.male);
                        break;
                    }
                }
                basis = QStringLiteral("1479 s.K. geçici m.10/3");
            }
            // The condition uses the age just looked up, which can be higher than base, so this
            // path may open later than the day r named in its note.
            paths << RetirementPath{
                QStringLiteral("Yaş haddinden yaşlılık aylığı"),
                basis,
                {ageCondition(in, age),
                 primDayCondition(in, 5400, QStringLiteral("15 tam yıl prim (5400 gün)"))},
                {QStringLiteral("15 tam yıl prim ve ") + num(base) +
                     QStringLiteral(" yaş şartlarının birlikte tamamlandığı gün (en erken ") + shortDate(r) +
                     QStringLiteral(") yaşı belirler: ") + num(age) + QStringLiteral(" yaş."),
                 QStringLiteral("Bu fıkra EYT (5510 geçici m.95) kapsamında değildir; yaş şartı sürer.")}};
            break;
        }
        case InsuranceStatus::a: {
            // Counted from start, not first, because time before the age of 18 may not count as
            // insurance period.
            const YmdSpan span = ymdBetween(start, kTableReferenceDate);
            const QList<Table506Row>& table = g == Gender::female ? womenTable() : menTable();
            const Table506Row* row = nullptr;
            for (const Table506Row& candidate : table) {
                // The first row whose service is not longer than the span wins. A woman with 13
                // years and 5 months skips the rows down to 14 years and takes (f): 5300 days.
                if (candidate.service.asNumber() <= span.asNumber()) {
                    row = &candidate;
                    break;
                }
            }
            // Remembered before row is replaced, because the note further down depends on it.
            // Insurance from 8.9.1999 reaches exactly 2 years, 8 months and 15 days on 23.5.2002,
            // the last row's limit, so only a start moved later by the rule on age 18 falls short.
            const bool below = row == nullptr;
            // From here on row is never null; the lines below dereference it without a test.
            if (below) row = &table.last();
            RetirementPath p1{QStringLiteral("Yaşlılık aylığı (yaş şartı yok — EYT)"),
                              QStringLiteral("506 s.K. geçici m.81/1-(B)-(") + row->letter +
                                  QStringLiteral("); 5510 geçici m.95 (7438 s.K.)"),
                              {datedCondition(in, plusYears(start, eytYears),
                                              num(eytYears) + QStringLiteral(" yıl sigortalılık süresi")),
                               primDayCondition(in, row->premiumDays)},
                              {}};
            p1.notes << QStringLiteral("23.5.2002'deki sigortalılık süreniz ") + ymdLabel(span) +
                            QStringLiteral(" → (") + row->letter + QStringLiteral(") bendi: ") +
                            num(eytYears) + QStringLiteral(" yıl sigortalılık ve ") + num(row->premiumDays) +
                            QStringLiteral(" gün.");
            if (below)
                p1.notes
                    << QStringLiteral("Sigortalılık süreniz tablonun en alt sınırının (") +
                           ymdLabel(row->service) +
                           QStringLiteral(
                               ") altında kaldı (18 yaş kuralı); son satır uygulandı — SGK'dan doğrulayın.");
            p1.notes << QStringLiteral("EYT öncesi bu satırda yaş şartı ") + num(row->age) +
                            QStringLiteral(
                                " idi; 3.3.2023'ten sonra aylık için talepte bulunanlarda yaş aranmaz (5510 "
                                "geçici m.95).");
            // Compares with 18 or 23 full years. It only adds a warning; the conditions of the
            // path stay those of the table row.
            if (ymdBetween(start, kRetirement1999Cutoff).asNumber() >= fm(g, 180000, 230000))
                p1.notes << QStringLiteral("8.9.1999'da sigortalılık süreniz ") + num(fm(g, 18, 23)) +
                                QStringLiteral(
                                    " yılı aşıyordu: 506 geçici m.81/1-(A) gereği 4447 öncesi hükümler "
                                    "uygulanır — SGK'dan doğrulayın.");
            paths << p1;

            const int base = fm(g, 50, 55);
            // As with status b, a total already reached has no known day, so 3600 / 360 = 10 years
            // after the first insurance stands in for it. It counts from first because premiums
            // paid before 18 still count as days.
            const QDate daysDone = total >= 3600 ? plusYears(first, 10)
                                                 : projectPrimDays(in.today, 3600 - total, in.annualPrimDays);
            // The latest of three requirements: the basic age, 15 years of insurance counted from
            // start, and the premium days.
            const QDate r = std::max({plusYears(birth, base), plusYears(start, 15), daysDone});
            // Stays in force when r lies after the last row. For a woman with r on 1.6.2006 the
            // third row is the first not yet past, so the age is 54.
            int age = fm(g, 58, 60);
            for (const AgeRow& c : table506C()) {
                if (c.until >= r) {
                    age = fm(g, c.female, c.male);
                    break;
                }
            }
            paths << RetirementPath{
                QStringLiteral("Yaş haddinden yaşlılık aylığı"),
                QStringLiteral("506 s.K. geçici m.81/1-(C)"),
                {ageCondition(in, age),
                 datedCondition(in, plusYears(start, 15), QStringLiteral("15 yıl sigortalılık süresi")),
                 primDayCondition(in, 3600)},
                {QStringLiteral("15 yıl, 3600 gün ve ") + num(base) +
                     QStringLiteral(" yaş şartlarının birlikte tamamlandığı gün (en erken ") + shortDate(r) +
                     QStringLiteral(") yaşı belirler: ") + num(age) + QStringLiteral(" yaş."),
                 QStringLiteral("Bu bent EYT (5510 geçici m.95) kapsamında değildir; yaş şartı sürer.")}};
            break;
        }
    }
}

// Returns the status with the most days, or none when the top value is shared or the map is empty.
// With a 300, b 300 and c 400 the count of holders restarts at c, which wins; with c 100 it ends
// at 2 and nothing is returned.
std::optional<InsuranceStatus> maxOf(const StatusDays& map) {
    int best = 0;
    int holders = 0;
    std::optional<InsuranceStatus> status;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The test for an unset status lets the first entry in even if its value is 0, which would
        // not beat the initial best.
        if (!status || it.value() > best) {
            best = it.value();
            status = it.key();
            holders = 1;
        } else if (it.value() == best) {
            ++holders;
        }
    }
    return holders == 1 ? status : std::nullopt;
}

// Drops entries of zero or less, so that the size of the map tells in how many statuses there is
// service at all.
StatusDays positiveOf(const StatusDays& map) {
    StatusDays out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value() > 0) out.insert(it.key(), it.value());
    return out;
}

}  // namespace

QString genderLabel(Gender g) {
    return fm(g, QStringLiteral("Kadın"), QStringLiteral("Erkek"));
}
QString genderName(Gender g) {
    return fm(g, QStringLiteral("female"), QStringLiteral("male"));
}

QString statusCode(InsuranceStatus s) {
    switch (s) {
        case InsuranceStatus::a:
            return QStringLiteral("4/a");
        case InsuranceStatus::b:
            return QStringLiteral("4/b");
        case InsuranceStatus::c:
            return QStringLiteral("4/c");
    }
    // Reached only for a value outside the enumeration, which then gives an empty text.
    return {};
}

QString statusDescription(InsuranceStatus s) {
    switch (s) {
        case InsuranceStatus::a:
            return QStringLiteral("Hizmet akdiyle çalışan (SSK)");
        case InsuranceStatus::b:
            return QStringLiteral("Kendi adına bağımsız çalışan (Bağ-Kur)");
        case InsuranceStatus::c:
            return QStringLiteral("Kamu görevlisi (Emekli Sandığı)");
    }
    return {};
}

QString statusName(InsuranceStatus s) {
    switch (s) {
        case InsuranceStatus::a:
            return QStringLiteral("a");
        case InsuranceStatus::b:
            return QStringLiteral("b");
        case InsuranceStatus::c:
            return QStringLiteral("c");
    }
    return {};
}

QString regimeTitle(RetirementRegime r) {
    switch (r) {
        case RetirementRegime::before1999:
            return QStringLiteral("8.9.1999 ve öncesinde ilk kez sigortalı");
        case RetirementRegime::transition:
            return QStringLiteral("9.9.1999 – 30.4.2008 arasında ilk kez sigortalı");
        case RetirementRegime::after2008:
            return QStringLiteral("1.5.2008 ve sonrasında ilk kez sigortalı");
    }
    return {};
}

QString regimeBasis(RetirementRegime r) {
    switch (r) {
        case RetirementRegime::before1999:
            return QStringLiteral(
                "506 geçici m.81 · 1479 geçici m.10 · 5434 geçici m.205 · 5510 geçici m.95");
        case RetirementRegime::transition:
            return QStringLiteral("5510 geçici m.9");
        case RetirementRegime::after2008:
            return QStringLiteral("5510 m.28 (geçici m.7 son fıkra)");
    }
    return {};
}

// All borrowed days count in full here, including those that do not move the insurance start.
int RetirementInput::totalPrimDays() const {
    return primDays + borrowings.borrowMilitary + borrowings.borrowBirth + borrowings.borrowAbroad;
}

// For status c first insured on or after k5510Effective, borrowing leaves the start where it is.
// The test uses the entered date, not the shifted one; effectiveFirstInsurance calls this method,
// so using the shifted date here would recurse.
bool RetirementInput::shiftBlocked() const {
    return status == InsuranceStatus::c && firstInsuranceDate >= k5510Effective;
}

QDate RetirementInput::effectiveFirstInsurance() const {
    if (shiftBlocked()) return firstInsuranceDate;
    return shiftBackByPrimDays(firstInsuranceDate, borrowings.shiftDays());
}

// An empty list of conditions would also count as met, so a path must be built with at least one.
bool RetirementPath::eligibleNow() const {
    return std::all_of(conditions.cbegin(), conditions.cend(), [](const auto& c) { return c.met; });
}

// The latest condition date decides, as all conditions must hold. Met premium-day conditions have
// no date and are passed over, so the result can be none, and for a path that is already open it
// can lie in the past.
std::optional<QDate> RetirementPath::eligibleDate() const {
    std::optional<QDate> latest;
    for (const RetirementCondition& c : conditions)
        if (c.date && (!latest || *c.date > *latest)) latest = c.date;
    return latest;
}

// True only while an unmet condition rests on the assumed payment rate. Plain calendar dates do
// not make a path a projection.
bool RetirementPath::projected() const {
    return std::any_of(conditions.cbegin(), conditions.cend(),
                       [](const auto& c) { return c.projected && !c.met; });
}

// A path open now beats one that is not. Between two of the same kind the earlier date wins, and a
// dated path replaces an undated one. A tie keeps the path listed first, so the order in which the
// paths are appended matters.
std::optional<RetirementPath> RetirementResult::earliest() const {
    std::optional<RetirementPath> best;
    for (const RetirementPath& p : paths) {
        if (!best) {
            best = p;
            continue;
        }
        const bool pNow = p.eligibleNow();
        const bool bNow = best->eligibleNow();
        if (pNow && !bNow) {
            best = p;
        } else if (pNow == bNow) {
            const auto pd = p.eligibleDate();
            const auto bd = best->eligibleDate();
            if (pd && (!bd || *pd < *bd)) best = p;
        }
    }
    return best;
}

// Goes through clamped() because adding years to 29 February can name a day that does not exist.
QDate plusYears(const QDate& date, int years) {
    return clamped(date.year() + years, date.month(), date.day());
}

// Gives the day on which the missing premium days will be paid, using a year of 360 days and
// months of 30. At 180 a year, 100 days take 200 calendar days, or 6 months and 20 days: from 10
// January to 30 July. Needs perYear of at least 1, since it is the divisor;
// validateRetirementInput enforces that.
QDate projectPrimDays(const QDate& from, int days, int perYear) {
    if (days < 1) return from;
    // Rounded up, so that a fraction of a day cannot date the completion too early.
    const int c = static_cast<int>(std::ceil(static_cast<double>(days) * 360.0 / perYear));
    const QDate moved = monthsLater(from, c / 30);
    // The sum can run past the end of the month; withDayNumber carries it into the next one.
    return withDayNumber(moved, moved.day() + c % 30);
}

// Moves the start back by whole 30-day months first, then by the remaining days. 400 days are 13
// months and 10 days: 5 March 2005 goes to 5 February 2004, and day 5 - 10 = -5 carries back to 26
// January 2004.
QDate shiftBackByPrimDays(const QDate& date, int days) {
    if (days < 1) return date;
    const QDate moved = monthsLater(date, -(days / 30));
    return withDayNumber(moved, moved.day() - days % 30);
}

// Splits the time between two dates into full years, months and left-over days; a reversed pair
// gives an empty span. From 8.9.1999 to 23.5.2002 there are 32 full months, up to 8.5.2002, and 15
// days: 2 years, 8 months, 15 days.
YmdSpan ymdBetween(const QDate& from, const QDate& to) {
    if (to < from) return {};
    // Each step is measured from the original date, not from the previous step, so a day shortened
    // by a brief month does not stay shortened in the months after it.
    int n = 0;
    while (clamped(from.year(), from.month() + n + 1, from.day()) <= to) ++n;
    const QDate anchor = monthsLater(from, n);
    return {n / 12, n % 12, static_cast<int>(anchor.daysTo(to))};
}

QString ymdLabel(const YmdSpan& span) {
    QStringList parts;
    if (span.y > 0) parts << num(span.y) + QStringLiteral(" yıl");
    if (span.m > 0) parts << num(span.m) + QStringLiteral(" ay");
    // Days are also shown when everything is zero, so the label is never empty but reads "0 gün".
    if (span.d > 0 || (span.y == 0 && span.m == 0)) parts << num(span.d) + QStringLiteral(" gün");
    return parts.join(QLatin1Char(' '));
}

// Both cutoffs are the last day of the earlier regime: the 1999 cutoff itself still belongs to
// before1999 and the 2008 cutoff itself to transition.
RetirementRegime retirementRegimeFor(const QDate& date) {
    if (date <= kRetirement1999Cutoff) return RetirementRegime::before1999;
    if (date > kRetirement2008Cutoff) return RetirementRegime::after2008;
    return RetirementRegime::transition;
}

// Returns the day from which the insurance period runs and whether the rule on age 18 moved it.
// With status b, birth on 10.3.1980 and first insurance on 1.6.1995, the result is 10.3.1998 and
// true.
std::pair<QDate, bool> insuranceStartFor(const RetirementInput& input) {
    const QDate first = input.effectiveFirstInsurance();
    const QDate eighteen = plusYears(input.birthDate, 18);
    // This exemption must be tested before the comparison below, which would otherwise move the
    // start for these people too.
    if (input.status == InsuranceStatus::a && first < kEighteenRuleExemptBefore) return {first, false};
    if (first < eighteen) return {eighteen, true};
    return {first, false};
}

// Status a needs 4600 days up to 2008 and 100 more for each later year: 5000 for 2012, and 5400
// from 2016 on, where the minimum stops the rise. The other statuses need 5400 in any year.
int partialDays5510(InsuranceStatus status, const QDate& date) {
    if (status != InsuranceStatus::a) return 5400;
    const int y = date.year();
    if (y <= 2008) return 4600;
    return std::min(4600 + (y - 2008) * 100, 5400);
}

// Met on the day itself. A condition that is already met keeps its date, which eligibleDate then
// compares.
RetirementCondition datedCondition(const RetirementInput& input, const QDate& date, const QString& label) {
    return {label, date, date <= input.today, false};
}

// An unmet total gets a projected date and is marked as such. A met one has no date, since the
// input does not tell when the total was reached; eligibleDate depends on telling the two apart.
RetirementCondition primDayCondition(const RetirementInput& input, int needed,
                                     const std::optional<QString>& label) {
    const QString text = label.value_or(num(needed) + QStringLiteral(" prim günü"));
    const int total = input.totalPrimDays();
    if (total < needed)
        return {text, projectPrimDays(input.today, needed - total, input.annualPrimDays), false, true};
    return {text, std::nullopt, true, false};
}

// Proposes the status that decides the pension, with the reason as text, or no status when the
// user has to choose. With service in several statuses, the first insurance date decides which
// days are compared: those of the last seven years before k5510Effective, otherwise the whole
// record.
StatusSuggestion suggestStatus(const QDate& firstInsurance, const StatusDays& recent,
                               const StatusDays& days) {
    const StatusDays positive = positiveOf(days);
    if (positive.size() >= 2) {
        if (firstInsurance < k5510Effective) {
            const StatusDays positiveRecent = positiveOf(recent);
            // Must be told apart from a tie: maxOf returns nothing in both cases, but here the
            // user can still supply the missing days.
            if (positiveRecent.isEmpty())
                return {std::nullopt,
                        QStringLiteral(
                            "1.10.2008 öncesi sigortalılıkta statüyü son yedi yıllık fiilî hizmet belirler "
                            "(2829 m.8): her statü için son yedi yıldaki günü girin ya da statüyü siz "
                            "seçin.")};
            const auto s = maxOf(positiveRecent);
            if (!s)
                return {std::nullopt,
                        QStringLiteral("Son yedi yılda statülerin günü eşit: sonuncusu esas alınır "
                                       "(2829 m.8); statüyü siz seçin.")};
            return {s, QStringLiteral("Son yedi yıllık fiilî hizmette günü fazla olan statü: ") +
                           statusCode(*s) + QStringLiteral(" (2829 m.8).")};
        }
        const auto s = maxOf(positive);
        if (!s)
            return {std::nullopt,
                    QStringLiteral("Statülerde gün sayısı eşit: son sigortalılık hali esas alınır "
                                   "(5510 m.53 son fıkra); statüyü siz seçin.")};
        return {s, QStringLiteral("En fazla sigortalılığın geçtiği statü: ") + statusCode(*s) +
                       QStringLiteral(" (5510 m.53 son fıkra).")};
    }
    // Has to come before the last line, because firstKey needs a map that is not empty. Past this
    // point exactly one status is left.
    if (positive.isEmpty()) return {std::nullopt, QStringLiteral("Hiçbir statüde gün girilmedi.")};
    return {positive.firstKey(), QStringLiteral("Tek statüde hizmet var.")};
}

// Returns the message of the first broken rule. The order matters: the dates are checked before
// the day counts that are measured against them, and negative borrowings are refused before the
// shifted start is computed from them.
std::optional<QString> validateRetirementInput(const RetirementInput& in) {
    const Borrowings& b = in.borrowings;
    if (in.birthDate >= in.today) return QStringLiteral("Doğum tarihi bugünden önce olmalı.");
    if (in.firstInsuranceDate < in.birthDate)
        return QStringLiteral("İlk sigortalılık tarihi doğum tarihinden önce olamaz.");
    if (in.firstInsuranceDate > in.today)
        return QStringLiteral("İlk sigortalılık tarihi ileri bir tarih olamaz.");
    if (in.primDays < 0) return QStringLiteral("Prim günü eksi olamaz.");
    // The 1 includes both end days, so someone first insured today may have one premium day.
    if (in.primDays > in.firstInsuranceDate.daysTo(in.today) + 1)
        return QStringLiteral("Prim günü, ilk sigortalılıktan bugüne geçen günden fazla olamaz.");
    if (b.borrowMilitary < 0 || b.borrowBirth < 0 || b.borrowAbroad < 0)
        return QStringLiteral("Borçlanma günü eksi olamaz.");
    // Three births of two years each, at 360 days a year: 3 * 2 * 360 = 2160.
    if (b.borrowBirth > 2160)
        return QStringLiteral(
            "Doğum borçlanması en çok üç doğum × iki yıl (2160 gün) olabilir (5510 m.41/1-(a)).");
    // Checks the shifted date, which the comparison of the entered dates above does not cover.
    if (in.effectiveFirstInsurance() < in.birthDate)
        return QStringLiteral("Borçlanma başlangıcı doğum tarihinin önüne çekiyor; günleri denetleyin.");
    // The lower limit protects projectPrimDays, which divides by this value; the upper one is a
    // full premium year of 360 days.
    if (in.annualPrimDays < 1 || in.annualPrimDays > 360)
        return QStringLiteral("Yılda ödenecek prim günü 1–360 arasında olmalı.");
    return std::nullopt;
}

// Needs input that validateRetirementInput has accepted. The paths are built first because the
// note on projections at the end looks at them.
RetirementResult calculateRetirement(const RetirementInput& in) {
    RetirementResult result;
    const QDate first = in.effectiveFirstInsurance();
    const auto [start, moved] = insuranceStartFor(in);
    // The regime follows the effective first insurance date, not the start moved by the rule on
    // age 18. Borrowed days can therefore bring a person into an older regime, while being insured
    // before 18 does not push anyone into a newer one.
    result.regime = retirementRegimeFor(first);
    result.insuranceStart = start;
    result.totalPrimDays = in.totalPrimDays();
    switch (result.regime) {
        case RetirementRegime::after2008:
            addAfter2008(in, result.paths);
            break;
        case RetirementRegime::transition:
            addTransition(in, start, result.paths);
            break;
        case RetirementRegime::before1999:
            addBefore1999(in, start, result.paths);
            break;
    }

    QStringList& notes = result.notes;
    const Borrowings& b = in.borrowings;
    if (!b.isEmpty()) {
        const int sum = b.borrowMilitary + b.borrowBirth + b.borrowAbroad;
        notes << QStringLiteral("Borçlanma: ") + num(sum) +
                     QStringLiteral(" gün prim gününe eklendi (5510 m.41; yurt dışı 3201 m.5) — toplam ") +
                     num(result.totalPrimDays) +
                     QStringLiteral(
                         " gün. Borçlanma SGK'ca kabul edilip primi ödenmedikçe hizmetten sayılmaz "
                         "(m.41/2).");
        const int s = b.shiftDays();
        // Days that could shift the start have two outcomes: either they moved it, and both dates
        // are shown, or the shift is blocked and the days only raised the total. Without such days
        // neither note appears.
        if (s > 0 && !in.shiftBlocked())
            notes << QStringLiteral("Sigortalılıktan önceki ") + num(s) +
                         QStringLiteral(" günlük borçlanma başlangıcı geriye çekti: ") +
                         shortDate(in.firstInsuranceDate) + QStringLiteral(" → ") + shortDate(first) +
                         QStringLiteral(
                             " (5510 m.41/4; 3201 m.5/2). Rejim ve sigortalılık süresi bu tarihe göre "
                             "hesaplandı — SGK'dan doğrulayın.");
        else if (s > 0)
            notes << QStringLiteral(
                "4/c'de 1.10.2008'den sonra ilk kez sigortalı olanlarda borçlanma başlangıcı "
                "geriye çekmez ve geçici maddeleri uygulatmaz (5510 geçici m.7/8); yalnız gün "
                "sayısına eklendi.");
        if (b.borrowBirth > 0)
            notes << QStringLiteral(
                "Doğum borçlanması sigortalılıktan sonraki süreler içindir (m.41/1-(a)); "
                "başlangıcı değiştirmez.");
    }
    // The moved start shortens the insurance period only; the total still includes premiums paid
    // before that day.
    if (moved)
        notes << QStringLiteral(
                     "İlk sigortalılığınız 18 yaşından önce: sigortalılık süresi 18 yaşı doldurduğunuz ") +
                     shortDate(start) +
                     QStringLiteral(
                         " tarihinden başlar (5510 m.38/2); önceki primler gün sayısına dahildir.");
    // The cutoff day itself was counted as before1999 by retirementRegimeFor, so the user is told
    // which reading was applied. The test uses the effective date, so a start shifted onto this
    // day gets the note too.
    if (first == kRetirement1999Cutoff)
        notes << QStringLiteral(
            "İlk sigortalılık tam 8.9.1999: 4447 s.K. o gün yürürlüğe girdi; 5510 geçici m.9 "
            "metni «8/9/1999 tarihinden … ilk defa sigortalı sayılanlar» der. Bu araç eski "
            "tablolara (EYT) göre hesapladı — SGK'dan doğrulayın.");
    if (in.status == InsuranceStatus::b)
        notes << QStringLiteral(
            "4/b'de aylık için talep tarihinde genel sağlık sigortası primi dahil prim ve "
            "prime ilişkin borç bulunmamalı (5510 m.28/10).");
    // This note and the next are added for every result, whatever the status or regime.
    notes << QStringLiteral(
        "Aylık için yazılı talep gerekir; 4/a'da işten ayrılmak, 4/b'de faaliyete son verip "
        "vermeyeceğini beyan etmek, 4/c'de emekliye sevk onayı ile ilişiği kesilmek şarttır "
        "(5510 m.28/9).");
    notes << QStringLiteral(
        "Birden fazla statüde hizmetiniz varsa aylığın bağlanacağı statü: 1.10.2008'den sonra "
        "ilk kez sigortalı olanlarda en fazla sigortalılığın geçtiği statü (5510 m.53 son "
        "fıkra), öncekilerde son yedi yıllık fiilî hizmet süresi fazla olan kurum (2829 s.K. "
        "m.8). Bu araç seçtiğiniz statüye göre hesaplar.");
    const bool anyProjected =
        std::any_of(result.paths.cbegin(), result.paths.cend(), [](const auto& p) { return p.projected(); });
    // The payment rate is mentioned only if some path really depends on it and it is below the
    // full 360 days. With every premium total already met, the rate has no effect on the dates.
    if (in.annualPrimDays < 360 && anyProjected)
        notes << QStringLiteral("Gelecek tarihler yılda ") + num(in.annualPrimDays) +
                     QStringLiteral(" prim günü varsayımıyla tahmin edildi.");
    return result;
}

}  // namespace davo

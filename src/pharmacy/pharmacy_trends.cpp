/*
 * Sums the analysis' fact rows into sales, cash and credit series by month, year, weekday and
 * hour. The month series are built on first call and kept, so later calls hand out the same list;
 * the year series are added up from them, and a row skipped for its month is therefore missing
 * from both. Malformed month and date texts are dropped before their parts are read, which is why
 * the string cuts elsewhere need no checks of their own.
 */
#include "pharmacy/pharmacy_trends.h"

#include <QSet>

#include "pharmacy/bucket_map.h"
#include "pharmacy/pharmacy_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Tests the half-open range [from, to) and does no bounds check, so callers compare the size
// first. isDigit() also accepts digits of other scripts; the bound at '9' leaves only ASCII ones.
bool digitsAt(const QString& text, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!text[i].isDigit() || text[i].unicode() > '9') return false;
    return true;
}

bool isPrescription(const FactRow& f) {
    return isPrescriptionChannel(f.text2);
}

// Reads two characters at a fixed place, so it serves "2024-03" and "2024-03-15" alike.
int monthNumber(const QString& monthKey) {
    return monthKey.mid(5, 2).toInt();
}

// Year buckets summed from month buckets.
template <typename Add>
QList<Bucket> byYear(const QList<Bucket>& months, Add add) {
    // The first four characters of the month key name the year bucket: "2024-03" and "2024-11"
    // both add to "2024".
    BucketMap years;
    for (const Bucket& m : months) add(years.at(m.key.left(4)), m);
    return years.byKey();
}

}  // namespace

bool isMonthKeyText(const QString& text) {
    if (text.size() != 7 || text[4] != QLatin1Char('-') || !digitsAt(text, 0, 4) || !digitsAt(text, 5, 7))
        return false;
    const int month = monthNumber(text);
    return month >= 1 && month <= 12;
}

bool isDateText(const QString& text) {
    if (text.size() != 10 || text[7] != QLatin1Char('-') || !isMonthKeyText(text.left(7)) ||
        !digitsAt(text, 8, 10))
        return false;
    // QDate knows month lengths and leap years: "2023-02-29" passes the digit checks and fails
    // here.
    return QDate(text.left(4).toInt(), monthNumber(text), text.mid(8).toInt()).isValid();
}

PharmacyTrends::PharmacyTrends(const PharmacyAnalysis& analysis) : analysis_(analysis) {
    const PharmacyData& data = analysis_.data();
    // A missing start or end leaves that side of the period open.
    if (data.periodStart) from_ = monthKey(data.periodStart->date());
    if (data.periodEnd) to_ = monthKey(data.periodEnd->date());
}

bool PharmacyTrends::inPeriod(const QString& key) const {
    // Zero-padded keys of equal length sort as text in time order; both end months belong to the
    // period.
    return (!from_ || key >= *from_) && (!to_ || key <= *to_);
}

const QList<FactRow>& PharmacyTrends::facts(PharmacyDataKind kind) const {
    return analysis_.data().fact(kind);
}

double PharmacyTrends::priceOf(const QString& key) const {
    const ProductStat* s = analysis_.stat(key);
    return s ? s->costPrice() : 0;
}

QString PharmacyTrends::ymAdd(const QString& key, int n) {
    // Months are counted from year 0 with January as 0: "2024-01" and n = -1 give 24287, which is
    // year 2023, remainder 11, so "2023-12".
    const int total = key.left(4).toInt() * 12 + key.mid(5).toInt() - 1 + n;
    // Integer division rounds toward zero; subtracting 11 first rounds a negative total down, so
    // -1 falls in year -1 as month 12.
    const int year = total >= 0 ? total / 12 : (total - 11) / 12;
    return QString::asprintf("%04d-%02d", year, total - year * 12 + 1);
}

const QList<Bucket>& PharmacyTrends::months() const {
    if (!months_) {
        BucketMap map;
        // The export lists a month's rows together: the bucket of a row is mostly the last one.
        const QList<FactRow>& rows = facts(PharmacyDataKind::SalesMonthly);
        const QString* lastText = nullptr;
        Bucket* b = nullptr;  // valid until the next map.at()
        for (const FactRow& f : rows) {
            if (!lastText || f.text1 != *lastText) {
                lastText = &f.text1;
                // A malformed month leaves a null bucket, and its whole run of rows is skipped
                // without testing the text again.
                b = isMonthKeyText(f.text1) ? &map.at(f.text1) : nullptr;
            }
            if (!b) continue;
            (isPrescription(f) ? b->rx : b->retail) += f.num2;
            b->cost += f.num3;
            b->units += f.num1;
        }
        // Transactions come from the daily rows but never open a month of their own.
        for (const FactRow& f : facts(PharmacyDataKind::SalesDaily)) {
            if (!isDateText(f.text1)) continue;
            if (Bucket* b = map.find(f.text1.left(7))) b->count += f.num1;
        }
        months_ = map.byKey();
    }
    return *months_;
}

std::optional<Bucket> PharmacyTrends::previousYear(const QString& key) const {
    // Only the year is replaced, the "-MM" tail stays: "2024-03" looks for "2023-03".
    const QString earlier = QString::asprintf("%04d", key.left(4).toInt() - 1) + key.mid(4);
    for (const Bucket& b : months())
        if (b.key == earlier) return b;
    return std::nullopt;
}

// Gives a month number without its year. With the latest daily date 2024-05-31 it is 5, with
// 2024-05-17 it is 4, and with 2024-01-10 it wraps to 12.
int PharmacyTrends::lastFullMonth() const {
    QString latest;
    for (const FactRow& f : facts(PharmacyDataKind::SalesDaily))
        if (isDateText(f.text1) && f.text1 > latest) latest = f.text1;
    // No valid daily date was found, so the last month of the monthly series counts as full, or 12
    // if there is none.
    if (latest.size() != 10) {
        const QList<Bucket>& m = months();
        return m.isEmpty() ? 12 : monthNumber(m.last().key);
    }
    const QDate d(latest.left(4).toInt(), monthNumber(latest), latest.mid(8).toInt());
    if (d.day() >= d.daysInMonth()) return d.month();
    return d.month() == 1 ? 12 : d.month() - 1;
}

// With sameSpan every year is cut to the same leading months, so a running year compares with
// equal parts of earlier ones: if the last full month is 4, only January to April count.
QList<Bucket> PharmacyTrends::years(bool sameSpan) const {
    const int last = sameSpan ? lastFullMonth() : 12;
    QList<Bucket> span;
    for (const Bucket& m : months())
        if (!sameSpan || monthNumber(m.key) <= last) span << m;
    return byYear(span, [](Bucket& y, const Bucket& m) {
        y.rx += m.rx;
        y.retail += m.retail;
        y.cost += m.cost;
        y.units += m.units;
        y.count += m.count;
    });
}

// Divides each weekday's sums by the number of distinct dates that have rows, so days without rows
// don't lower the average: Mondays of 300 and 500 give 400. There are always seven buckets, Monday
// first.
QList<Bucket> PharmacyTrends::weekdayAverages() const {
    QList<Bucket> days(7);
    for (int i = 0; i < 7; ++i) days[i].key = trWeekdayName(i + 1);
    int dayCount[7] = {};
    QSet<QString> seen;
    for (const FactRow& f : facts(PharmacyDataKind::SalesDaily)) {
        if (!isDateText(f.text1) || !inPeriod(f.text1.left(7))) continue;
        const QDate d(f.text1.left(4).toInt(), monthNumber(f.text1), f.text1.mid(8).toInt());
        const int w = d.dayOfWeek() - 1;
        (isPrescription(f) ? days[w].rx : days[w].retail) += f.num2;
        days[w].count += f.num1;
        // A date with a prescription row and a retail row is one day.
        if (!seen.contains(f.text1)) {
            seen.insert(f.text1);
            ++dayCount[w];
        }
    }
    for (int i = 0; i < 7; ++i) {
        // A weekday without dates keeps its zeros instead of being divided by zero.
        if (dayCount[i] == 0) continue;
        days[i].rx /= dayCount[i];
        days[i].retail /= dayCount[i];
        days[i].count /= dayCount[i];
    }
    return days;
}

QList<Bucket> PharmacyTrends::hours() const {
    // Hourly rows carry a year, not a date, so the choice is by the year in which the period ends;
    // without an end, all years are summed.
    const std::optional<QDateTime>& end = analysis_.data().periodEnd;
    const QString year = end ? QString::number(end->date().year()) : QString();
    BucketMap map;
    for (const FactRow& f : facts(PharmacyDataKind::SalesHourly)) {
        if (end && f.text1 != year) continue;
        bool ok = false;
        // The hour is the number after the last dash. Without a dash lastIndexOf() gives -1, and
        // the whole text is read.
        const int hour = f.text3.mid(f.text3.lastIndexOf(QLatin1Char('-')) + 1).toInt(&ok);
        if (!ok) continue;
        Bucket& b = map.at(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
        (isPrescription(f) ? b.rx : b.retail) += f.num2;
        b.count += f.num1;
    }
    return map.byKey();
}

const QList<Bucket>& PharmacyTrends::cashMonths() const {
    if (!cashMonths_) {
        BucketMap map;
        for (const FactRow& f : facts(PharmacyDataKind::SalesDaily)) {
            // Only "P" rows are counted here. Unlike in months(), a daily row can open a month of
            // its own.
            if (f.text2 != QLatin1String("P") || !isDateText(f.text1)) continue;
            Bucket& b = map.at(f.text1.left(7));
            b.retail += f.num2;
            b.cash += f.num3;
            b.card += f.num4;
            b.count += f.num1;
        }
        cashMonths_ = map.byKey();
    }
    return *cashMonths_;
}

QList<Bucket> PharmacyTrends::cashYears() const {
    // Only the fields cashMonths() fills are added; a field added there must be added here too, or
    // it stays 0 in the years.
    return byYear(cashMonths(), [](Bucket& y, const Bucket& m) {
        y.retail += m.retail;
        y.cash += m.cash;
        y.card += m.card;
        y.count += m.count;
    });
}

const QList<Bucket>& PharmacyTrends::creditMonths() const {
    if (!creditMonths_) {
        BucketMap map;
        for (const FactRow& f : facts(PharmacyDataKind::Credit)) {
            if (!isMonthKeyText(f.text1)) continue;
            Bucket& b = map.at(f.text1);
            b.given += f.num1;
            b.taken += f.num2;
            b.units += f.num3;
            b.count += f.num4;
        }
        creditMonths_ = map.byKey();
    }
    return *creditMonths_;
}

QList<Bucket> PharmacyTrends::creditYears() const {
    return byYear(creditMonths(), [](Bucket& y, const Bucket& m) {
        y.given += m.given;
        y.taken += m.taken;
        y.units += m.units;
        y.count += m.count;
    });
}

// Tells whether rows exist, not whether they are usable: rows with only malformed dates give true
// while the series stay empty.
bool PharmacyTrends::hasDaily() const {
    return !analysis_.data().facts.value(PharmacyDataKind::SalesDaily).isEmpty();
}

bool PharmacyTrends::hasMonthly() const {
    return !analysis_.data().facts.value(PharmacyDataKind::SalesMonthly).isEmpty();
}

bool PharmacyTrends::hasCredit() const {
    return !analysis_.data().facts.value(PharmacyDataKind::Credit).isEmpty();
}

}  // namespace davo

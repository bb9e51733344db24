/*
 * Works out annual leave: the days a leave uses up, the days each service year earns, and the
 * balance between them on a given date. The balance walks the hire anniversaries up to the
 * reference date, gives each an entitlement, then sorts leaves by start day into the current
 * period, earlier periods or the future. Leaves arrive there with their days already counted. The
 * only state kept between calls is a per-thread table of holidays by year.
 */
#include "business/annual_leave.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "utils/tr_date.h"
#include "utils/tr_holidays.h"

namespace davo {

namespace {

// The holiday table of a year is built once per thread: lists count the days of thousands of
// leaves on every reload.
const QSet<QDate>& holidaysOf(int year) {
    // The returned reference points into the hash, so use it before asking for another year: an
    // insert can move the entries.
    thread_local QHash<int, QSet<QDate>> cache;
    auto it = cache.find(year);
    if (it == cache.end()) it = cache.insert(year, officialHolidaysForYear(year));
    return it.value();
}

// The statutory days and the days counted for service year n.
ServiceYearEntitlement entitlementOfYear(const QDate& hire, int n, const std::optional<QDate>& birth,
                                         int enteredDays) {
    ServiceYearEntitlement e;
    e.anniversary = serviceAnniversary(hire, n);
    int statutory = 0;
    if (n >= 1) {
        // Years 1 to 5 give 14 days, 6 to 14 give 20, later ones 26. Age is taken on the
        // anniversary and only lifts the figure to 20: at 51 in year 3, 14 becomes 20, while 26 in
        // year 15 stays.
        statutory = n <= 5 ? 14 : n <= 14 ? 20 : 26;
        if (birth) {
            const int age = fullYearsBetween(*birth, e.anniversary);
            if (age <= 18 || age >= 50) statutory = std::max(statutory, 20);
        }
    }
    e.statutoryDays = statutory;
    // Entered days can raise the statutory figure but not lower it: 10 entered against 14 still
    // gives 14.
    e.entitledDays = std::max(enteredDays, statutory);
    return e;
}

}  // namespace

int calculateLeaveDays(const QDate& start, const QDate& end, bool excludeSundaysAndHolidays) {
    if (!start.isValid() || !end.isValid() || end < start) return 0;
    if (!excludeSundaysAndHolidays) return int(start.daysTo(end)) + 1;
    int days = 0;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        // The year is looked up per day, so a leave across New Year uses both tables. A holiday on
        // a Sunday is skipped once.
        if (d.dayOfWeek() == Qt::Sunday || holidaysOf(d.year()).contains(d)) continue;
        ++days;
    }
    return days;
}

QString estimatedHolidayNote(const QDate& start, const QDate& end, bool excludeSundaysAndHolidays) {
    if (!excludeSundaysAndHolidays || !start.isValid() || !end.isValid() || end < start) return {};
    QStringList days;
    QStringList names;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        const std::optional<ReligiousHolidayDay> h = religiousHolidayOn(d);
        if (!h || !h->estimate) continue;
        days << formatDateShort(d.startOfDay());
        if (!names.contains(h->name)) names << h->name;
    }
    if (days.isEmpty()) return {};
    return QStringLiteral(
               "Sayılmayan %1 (%2) tahmini bayram tarihidir; Diyanet takvimi açıklanınca "
               "gün sayısı değişebilir.")
        .arg(days.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
}

QDate serviceAnniversary(const QDate& hire, int n) {
    const int year = hire.year() + n;
    // Hired on 29 February 2020, the first anniversary is 28 February 2021, yet the fourth is 29
    // February 2024, since each is counted from the hire date.
    return QDate(year, hire.month(), std::min(hire.day(), QDate(year, hire.month(), 1).daysInMonth()));
}

std::optional<QDate> AnnualLeaveBalance::periodStart() const {
    if (serviceYears.isEmpty()) return std::nullopt;
    return serviceYears.last().anniversary;
}

AnnualLeaveBalance computeAnnualLeaveBalance(const QList<LeaveDays>& leaves, const QDate& asOf,
                                             const std::optional<QDate>& birth, int enteredDays,
                                             const QDate& hire, const std::optional<QDate>& termination) {
    AnnualLeaveBalance b;
    QDate ref = asOf;
    if (termination && *termination < ref) ref = *termination;
    for (int n = 1; serviceAnniversary(hire, n) <= ref; ++n)
        b.serviceYears << entitlementOfYear(hire, n, birth, enteredDays);

    const std::optional<QDate> period = b.periodStart();
    int usedBefore = 0;
    for (const LeaveDays& leave : leaves) {
        // A leave falls whole into the bucket of its start day, even when it runs past an
        // anniversary. Before the first anniversary there is no period, so every leave already
        // started counts as current.
        if (leave.start > ref)
            b.futureDays += leave.days;
        else if (!period || leave.start >= *period)
            b.usedThisPeriod += leave.days;
        else
            usedBefore += leave.days;
    }
    b.entitledThisPeriod = b.serviceYears.isEmpty() ? 0 : b.serviceYears.last().entitledDays;
    for (const ServiceYearEntitlement& e : b.serviceYears) b.earnedSinceHire += e.entitledDays;
    // With 14 + 14 earned and 10 used before the current period, 28 - 14 - 10 carries 4 over; 20
    // used before gives -6, an overdraft that is kept.
    b.carriedOver = b.earnedSinceHire - b.entitledThisPeriod - usedBefore;
    b.usedSinceHire = b.usedThisPeriod + usedBefore;
    b.daysIntoServiceYear = std::max<qint64>(0, period.value_or(hire).daysTo(ref));
    if (!termination) {
        const ServiceYearEntitlement next =
            entitlementOfYear(hire, int(b.serviceYears.size()) + 1, birth, enteredDays);
        b.nextEntitlementDate = next.anniversary;
        b.nextEntitlementDays = next.entitledDays;
    }
    return b;
}

QMap<LeaveType, int> leaveDaysByType(const QList<LeaveRecord>& records, const QDate& asOf,
                                     const std::optional<QDate>& from) {
    QMap<LeaveType, int> days;
    // Types without a record still appear, with 0.
    for (LeaveType t : kLeaveTypes) days.insert(t, 0);
    for (const LeaveRecord& r : records) {
        const QDate start = r.startDate.date();
        if ((from && start < *from) || start > asOf) continue;
        days[r.leaveType] += r.daysUsed();
    }
    return days;
}

QString lengthOfServiceText(const QDate& from, const QDate& to) {
    const int years = fullYearsBetween(from, to);
    int months = (to.year() - from.year()) * 12 + to.month() - from.month();
    // An unfinished month doesn't count: 15 March 2020 to 10 May 2023 is 38 calendar months, cut
    // to 37, which leaves 1 after 3 years.
    if (to.day() < from.day()) --months;
    months = std::max(0, months - 12 * years);
    if (years == 0) return QStringLiteral("%1 ay").arg(months);
    if (months == 0) return QStringLiteral("%1 yıl").arg(years);
    return QStringLiteral("%1 yıl %2 ay").arg(years).arg(months);
}

}  // namespace davo

/*
 * Answers which days are official holidays by joining a fixed list of national days with a table
 * of religious ones. The yearly set is built anew on each call and isOfficialHoliday looks its day
 * up there, while religiousHolidayOn searches the table directly for the name and day number.
 */
#include "utils/tr_holidays.h"

#include <algorithm>
#include <array>
#include <utility>

#include "utils/tr_bayram_table.h"

namespace davo {

namespace {
using MonthDay = std::pair<int, int>;

// Month first, then day: {4, 23} is 23 April.
constexpr std::array<MonthDay, 7> kNational = {
    {{1, 1}, {4, 23}, {5, 1}, {5, 19}, {7, 15}, {8, 30}, {10, 29}}};

QDate dateOf(const tr_bayram::Day& d) {
    return QDate(d.year, d.month, d.day);
}
}  // namespace

QSet<QDate> officialHolidaysForYear(int year) {
    // A set, so a religious day that falls on a national one counts once.
    QSet<QDate> days;
    for (const auto& [month, day] : kNational) days.insert(QDate(year, month, day));
    // A year may hold the same holiday twice (2033: Ramazan Bayramı in January and December).
    for (const tr_bayram::Day& d : tr_bayram::kDays)
        if (d.year == year) days.insert(dateOf(d));
    return days;
}

bool isOfficialHoliday(const QDateTime& date) {
    const QDate day = date.date();
    return officialHolidaysForYear(day.year()).contains(day);
}

std::optional<ReligiousHolidayDay> religiousHolidayOn(const QDate& day) {
    const auto* end = std::end(tr_bayram::kDays);
    // The table is scanned from its start and the first row with that date wins.
    const auto* it = std::find_if(std::begin(tr_bayram::kDays), end,
                                  [&](const tr_bayram::Day& d) { return dateOf(d) == day; });
    if (it == end) return std::nullopt;
    return ReligiousHolidayDay{day,
                               it->bayram == tr_bayram::Bayram::Ramazan ? QStringLiteral("Ramazan Bayramı")
                                                                        : QStringLiteral("Kurban Bayramı"),
                               it->number, it->estimate};
}

int religiousHolidaysLastYear() {
    // Past this year officialHolidaysForYear returns national days only, so callers can tell "no
    // holiday" from "not covered".
    return tr_bayram::kLastYear;
}

}  // namespace davo

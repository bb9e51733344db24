#include "utils/tr_holidays.h"

#include <array>
#include <utility>

namespace davo {

namespace {
using MonthDay = std::pair<int, int>;

constexpr std::array<MonthDay, 7> kNational = {
    {{1, 1}, {4, 23}, {5, 1}, {5, 19}, {7, 15}, {8, 30}, {10, 29}}};

// Ramazan Bayramı (3 days) and Kurban Bayramı (4 days), as announced for each year.
struct ReligiousYear {
    int year;
    std::array<MonthDay, 7> days;
};
constexpr std::array<ReligiousYear, 4> kReligious = {{
    {2025, {{{3, 30}, {3, 31}, {4, 1}, {6, 6}, {6, 7}, {6, 8}, {6, 9}}}},
    {2026, {{{3, 20}, {3, 21}, {3, 22}, {5, 27}, {5, 28}, {5, 29}, {5, 30}}}},
    {2027, {{{3, 9}, {3, 10}, {3, 11}, {5, 16}, {5, 17}, {5, 18}, {5, 19}}}},
    {2028, {{{2, 26}, {2, 27}, {2, 28}, {5, 5}, {5, 6}, {5, 7}, {5, 8}}}},
}};
}  // namespace

QSet<QDate> officialHolidaysForYear(int year) {
    QSet<QDate> days;
    for (const auto& [month, day] : kNational) days.insert(QDate(year, month, day));
    for (const auto& row : kReligious) {
        if (row.year != year) continue;
        for (const auto& [month, day] : row.days) days.insert(QDate(year, month, day));
    }
    return days;
}

bool isOfficialHoliday(const QDateTime& date) {
    const QDate day = date.date();
    return officialHolidaysForYear(day.year()).contains(day);
}

}  // namespace davo

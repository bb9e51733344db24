/*
 * Counts the age between two dates as whole calendar months plus leftover days, and words it for
 * the screen. calculateClinicalAge steps forward from the birth with addMonthsClamped, which asks
 * daysInMonth how long the landing month is. ageScreenState tests the order of the dates first, so
 * the exception for reversed dates does not arise on that path.
 */
#include "calculators/age_calculator.h"

#include <algorithm>
#include <stdexcept>

namespace davo {

QString ClinicalAge::text() const {
    return QStringLiteral("%1 Yıl, %2 Ay, %3 Gün").arg(years).arg(months).arg(days);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year)) return 29;
    // The clamp keeps the index inside the table for a month outside 1-12.
    return kDays[std::clamp(month, 1, 12) - 1];
}

QDate addMonthsClamped(const QDate& date, int months) {
    // Months are counted from year 0 with January as 0. 31 January 2023 plus 1 gives 24277, which
    // splits into 2023 and February, and the day drops to 28.
    const qint64 t = qint64(date.year()) * 12 + (date.month() - 1) + months;
    // Floor division keeps the arithmetic right for dates before year 1 too.
    const int year = int(t >= 0 ? t / 12 : (t - 11) / 12);
    const int month = int(t - qint64(year) * 12) + 1;
    return QDate(year, month, std::min(date.day(), daysInMonth(year, month)));
}

ClinicalAge calculateClinicalAge(const QDate& birth, const QDate& measurement) {
    if (measurement < birth) throw std::invalid_argument("Ölçüm tarihi doğum tarihinden önce olamaz.");
    int months = (measurement.year() - birth.year()) * 12 + (measurement.month() - birth.month());
    // The plain month difference ignores the day, so it can be one too many. From 31 January to 1
    // March 2023 it is 2, but 31 March lies past the measurement; with 1 month the count starts at
    // 28 February and leaves 1 day.
    if (addMonthsClamped(birth, months) > measurement) --months;
    ClinicalAge age;
    age.days = int(addMonthsClamped(birth, months).daysTo(measurement));
    age.totalDays = birth.daysTo(measurement);
    age.totalMonths = months;
    age.years = months / 12;
    age.months = months % 12;
    return age;
}

AgeScreenState ageScreenState(const std::optional<QDate>& birth, const QDate& measurement,
                              const QDate& today) {
    if (!birth) return {};
    if (*birth > today) return {QStringLiteral("Doğum tarihi gelecekte olamaz."), std::nullopt};
    if (measurement < *birth)
        return {QStringLiteral("Ölçüm tarihi doğum tarihinden daha eski olamaz."), std::nullopt};
    return {{}, calculateClinicalAge(*birth, measurement)};
}

QString infantDaysNote(qint64 totalDays) {
    if (totalDays > 190) return QStringLiteral("Doğumdan ölçüm tarihine geçen takvim günü.");
    return QStringLiteral("Yenidoğan ve ilk 6 ay değerlendirmesi için: %1 hafta %2 gün.")
        .arg(totalDays / 7)
        .arg(totalDays % 7);
}

}  // namespace davo

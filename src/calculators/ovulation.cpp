/*
 * Turns the typed cycle data into three forecast cycles, or into the message of the first check
 * that fails. calculateOvulation reads the texts as whole numbers, passes them to
 * validateOvulationInput and only then to ovulationCycles, which relies on that order because it
 * checks nothing itself. The arithmetic is done on calendar dates; midnight() wraps a date where a
 * helper needs a QDateTime.
 */
#include "calculators/ovulation.h"

#include <climits>

#include "calculators/calc_number.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

QDateTime midnight(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

// Whole days only: "28" but not "28.5", "28 gün" or "".
std::optional<int> wholeDays(const QString& text) {
    const std::optional<qint64> value = parseCalcWholeNumber(text);
    // The range test has to come before the cast: a number too big for int would be changed by the
    // narrowing and could land inside 21-45.
    if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::optional<QString> validateOvulationInput(int cycleLength, const QDateTime& lastPeriodStart,
                                              int lutealDays, const QDateTime& today) {
    // Compares dates without the time, so a period that starts today passes at any hour.
    if (lastPeriodStart.date() > today.date()) return QStringLiteral("Son adet tarihi gelecekte olamaz.");
    // Exactly 365 days is still accepted; 366 is refused.
    if (daysBetween(lastPeriodStart, dateOnly(today)) > 365)
        return QStringLiteral("Son adet tarihi bir yıldan eski; güncel bir tarih girin.");
    if (cycleLength < 21 || cycleLength > 45)
        return QStringLiteral("Döngü uzunluğu 21-45 gün arasında olmalı.");
    if (lutealDays < 10 || lutealDays > 16) return QStringLiteral("Luteal faz 10-16 gün arasında olmalı.");
    // After the two range checks above, this can refuse just one pair: a 21-day cycle with a
    // 16-day luteal phase (16 >= 16). A 22-day cycle with 16 passes.
    if (lutealDays >= cycleLength - 5)
        return QStringLiteral("Luteal faz, döngü uzunluğundan en az 6 gün kısa olmalı.");
    return std::nullopt;
}

QList<OvulationCycle> ovulationCycles(int cycleLength, const QDate& lastPeriodStart, int lutealDays) {
    QList<OvulationCycle> cycles;
    for (int i = 0; i < 3; ++i) {
        OvulationCycle c;
        c.cycleStart = lastPeriodStart.addDays(qint64(i) * cycleLength);
        c.nextPeriod = c.cycleStart.addDays(cycleLength);
        // Counted back from the next period, not forward from the start. Start 1 March, cycle 28,
        // luteal 14: next period 29 March, ovulation 15 March, fertile from 10 March, cycle day 28
        // - 14 + 1 = 15.
        c.ovulation = c.nextPeriod.addDays(-lutealDays);
        c.fertileStart = c.ovulation.addDays(-5);
        c.fertileEnd = c.ovulation;
        c.peakStart = c.ovulation.addDays(-2);
        c.dueDate = c.ovulation.addDays(266);
        c.ovulationDay = cycleLength - lutealDays + 1;
        cycles << c;
    }
    return cycles;
}

QString ovulationDayLong(const QDate& date) {
    return trWeekdayName(midnight(date)) + QStringLiteral(", ") + formatDateLong(midnight(date));
}

QString ovulationRange(const QDate& first, const QDate& last) {
    // The year is compared too, so equal months of different years are not joined into one.
    if (first.year() == last.year() && first.month() == last.month())
        return QString::number(first.day()) + QStringLiteral("–") + QString::number(last.day()) +
               QStringLiteral(" ") + trMonthName(first.month());
    return formatDayMonth(midnight(first)) + QStringLiteral(" – ") + formatDayMonth(midnight(last));
}

QDate ovulationEarliestPick(const QDate& today) {
    // The previous year has no 29 February, and QDate would be invalid for it.
    if (today.month() == 2 && today.day() == 29) return QDate(today.year() - 1, 3, 1);
    return QDate(today.year() - 1, today.month(), today.day());
}

std::variant<QString, OvulationCalculation> calculateOvulation(const OvulationInput& input,
                                                               const QDateTime& now) {
    if (!input.lastPeriodStart) return QStringLiteral("Son adetin ilk gününü seçin.");
    const std::optional<int> cycle = wholeDays(input.cycleLength.trimmed());
    if (!cycle) return QStringLiteral("Döngü uzunluğunu gün olarak, tam sayı girin (örn. 28).");
    const std::optional<int> luteal = wholeDays(input.lutealDays.trimmed());
    if (!luteal) return QStringLiteral("Luteal faz uzunluğunu gün olarak, tam sayı girin (varsayılan 14).");
    if (auto message = validateOvulationInput(*cycle, midnight(*input.lastPeriodStart), *luteal, now))
        return *message;
    return OvulationCalculation{*cycle, ovulationCycles(*cycle, *input.lastPeriodStart, *luteal)};
}

}  // namespace davo

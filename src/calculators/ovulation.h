#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace davo {

// Calendar estimate of ovulation from the first day of the last period, the average cycle length
// and the luteal phase (days from ovulation to the next period).

struct OvulationCycle {
    QDate cycleStart;
    QDate ovulation;
    QDate fertileStart;  // ovulation − 5 days
    QDate fertileEnd;    // the ovulation day itself
    QDate peakStart;     // ovulation − 2 days
    QDate nextPeriod;
    QDate dueDate;         // ovulation + 266 days
    int ovulationDay = 0;  // cycle day of the ovulation, day 1 being cycleStart
};

// The first rule the input breaks, or none.
std::optional<QString> validateOvulationInput(int cycleLength, const QDateTime& lastPeriodStart,
                                              int lutealDays, const QDateTime& today);

// The cycle that starts on lastPeriodStart and the two after it. Does not validate.
QList<OvulationCycle> ovulationCycles(int cycleLength, const QDate& lastPeriodStart, int lutealDays);

// "Cumartesi, 15 Mart 2025"
QString ovulationDayLong(const QDate& date);
// "10–15 Mart" within one month, "31 Ocak – 5 Şubat" across months.
QString ovulationRange(const QDate& first, const QDate& last);

// The earliest date the picker offers: today's day and month a year earlier (1 March for a
// 29 February).
QDate ovulationEarliestPick(const QDate& today);

struct OvulationInput {
    std::optional<QDate> lastPeriodStart;
    QString cycleLength;
    QString lutealDays;
};

struct OvulationCalculation {
    int cycleLength = 28;
    QList<OvulationCycle> cycles;
};

// The screen's checks in order (date chosen, whole numbers, then validateOvulationInput) and the
// cycles. Never throws.
std::variant<QString, OvulationCalculation> calculateOvulation(const OvulationInput& input,
                                                               const QDateTime& now);

}  // namespace davo

/*
 * Turns numbers and month keys into the Turkish texts that reports share; oneDecimal and its
 * siblings show a value that is not finite as zero.
 */
#include "pharmacy/pharmacy_format.h"

#include <QStringList>
#include <cmath>

#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// One decimal, Turkish decimal comma.
QString oneDecimal(double value) {
    return formatFixed(std::isfinite(value) ? value : 0.0, 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

QString pct(double ratio) {
    return QStringLiteral("%") + oneDecimal(ratio * 100);
}

QString tl(double amount) {
    // Rounding to whole lira first leaves only ",00" after the comma, which can then be removed.
    const double whole = std::isfinite(amount) ? double(roundScaledHalfAway(amount, 1)) : 0.0;
    return formatMoneyDisplay(whole).remove(QStringLiteral(",00"));
}

QString change(double a, double b) {
    if (b == 0) return QString();
    const double c = (a - b) / b;
    return (c >= 0 ? QStringLiteral("+%") : QStringLiteral("\u2212%")) + oneDecimal(std::abs(c) * 100);
}

QString formatUnits(double units) {
    if (!std::isfinite(units)) units = 0;
    // The sign is set aside and put back last: -2.5 becomes 250 hundredths, "2,50", then "-2,50".
    QString text = formatMoneyFromCents(roundScaledHalfAway(std::abs(units), 100));
    // Tests the value, not the text: 2.999 shows as "3,00".
    if (units == std::round(units)) text.chop(3);
    return units < 0 ? QStringLiteral("-") + text : text;
}

QString monthLabel(const QString& key) {
    const MonthKeyParts parts = readMonthKey(key);
    if (parts.pieces != 2 || !parts.month) return key;
    return trMonthName(*parts.month) + QLatin1Char(' ') + parts.yearText;
}

}  // namespace davo

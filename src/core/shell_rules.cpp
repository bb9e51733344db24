/*
 * Works out the scale of a shell picture and the header's date line.
 */
#include "core/shell_rules.h"

#include <QDateTime>

#include "utils/tr_date.h"

namespace davo {

std::optional<double> screenshotPixelRatio(double deviceRatio, double logicalWidth) {
    // Written negated so that NaN is turned away too.
    if (!(logicalWidth > 0)) return std::nullopt;
    // Ratio 2 at width 2000 gives min(2, 0.8) = 0.8.
    return qMin(qMax(deviceRatio, 1.0), 1600.0 / logicalWidth);
}

QString headerDateText(const QDateTime& moment) {
    const QDate d = moment.date();
    return QStringLiteral("%1 %2 %3 · %4")
        .arg(d.day())
        .arg(trMonthName(d.month()))
        .arg(d.year())
        .arg(trWeekdayName(moment));
}

}  // namespace davo

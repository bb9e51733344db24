/*
 * Words the due state of a payment from the signed number of days between now and its due date,
 * zero meaning today.
 */
#include "business/payment_month.h"

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo::payment_month {

QString dueStateText(const QDateTime& dueDate) {
    const qint64 d = daysBetween(Clock::now(), dueDate);
    if (d < 0) return QStringLiteral("Vadesi geçti");
    if (d == 0) return QStringLiteral("Ödeme günü bugün");
    return QStringLiteral("Ödemeye %1 gün kaldı").arg(d);
}

}  // namespace davo::payment_month

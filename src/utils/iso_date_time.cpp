#include "utils/iso_date_time.h"

#include <QRegularExpression>

namespace davo {

QString isoLocalText(const QDateTime& value) {
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    if (m.hasCaptured(7)) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    if (!m.hasCaptured(8)) return QDateTime(date, time);
    QDateTime utc(date, time, Qt::UTC);
    if (m.hasCaptured(9)) {
        const int minutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        utc = utc.addSecs((m.captured(9) == QLatin1String("-") ? 1 : -1) * minutes * 60);
    }
    return utc;
}

std::optional<QDateTime> parseIsoLocal(const QString& text) {
    std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (parsed && parsed->timeSpec() != Qt::LocalTime) parsed = parsed->toLocalTime();
    return parsed;
}

}  // namespace davo

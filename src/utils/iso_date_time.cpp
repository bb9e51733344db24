#include "utils/iso_date_time.h"

#include <QRegularExpression>
#include <algorithm>

namespace davo {

QString isoLocalText(const QDateTime& value) {
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

namespace {

// Reads `count` ASCII digits at `at`, or -1 when one of them is not a digit.
int asciiDigits(const QString& text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The forms this program writes itself ("2025-03-14", "2025-03-14T09:30:05" and
// "2025-03-14T09:30:05.007", no zone), read without the general pattern: records hold
// thousands of them. Returns nothing when the text is some other form, so the caller falls
// back to the pattern; a recognised form with an impossible date or time is the empty
// QDateTime, which the caller turns into "no value" just as the pattern does.
std::optional<std::optional<QDateTime>> parseOwnForm(const QString& text) {
    const qsizetype n = text.size();
    if (n != 10 && n < 19) return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-') return std::nullopt;
    const int year = asciiDigits(text, 0, 4), month = asciiDigits(text, 5, 2), day = asciiDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (n > 10) {
        if ((text[10] != u'T' && text[10] != u' ') || text[13] != u':' || text[16] != u':')
            return std::nullopt;
        hour = asciiDigits(text, 11, 2), minute = asciiDigits(text, 14, 2), second = asciiDigits(text, 17, 2);
        if (hour < 0 || minute < 0 || second < 0) return std::nullopt;
        if (n > 19) {
            if ((text[19] != u'.' && text[19] != u',') || n == 20) return std::nullopt;
            const qsizetype fraction = n - 20;
            for (qsizetype i = 20; i < n; ++i) {
                if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
            }
            // Milliseconds are the first three fraction digits, padded: ".5" is 500 ms.
            ms = asciiDigits(text, 20, int(std::min<qsizetype>(fraction, 3)));
            for (qsizetype i = fraction; i < 3; ++i) ms *= 10;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid()) return std::optional<QDateTime>();
    return std::optional<QDateTime>(QDateTime(date, time));
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    if (auto own = parseOwnForm(text)) return *own;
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

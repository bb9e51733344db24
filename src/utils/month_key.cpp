/*
 * Turns dates into year-month text and reads such text back. Reading has two levels: readMonthKey
 * reports bad pieces as empty optionals, and parseMonthKey builds on it but throws unless the
 * pieces form a real month.
 */
#include "utils/month_key.h"

#include <QStringList>
#include <stdexcept>

namespace davo {

QString monthKey(const QDate& date) {
    const int year = date.year();
    const int month = date.month();
    // The digit arithmetic below holds just for years 0 to 9999. An invalid QDate reports year 0
    // and month 0, so it passes this test and gives "0000-00".
    if (year < 0 || year > 9999) return QString::asprintf("%04d-%02d", year, month);
    // Built by hand: analyses make one for each of thousands of lines.
    const QChar key[7] = {QChar(u'0' + year / 1000),
                          QChar(u'0' + year / 100 % 10),
                          QChar(u'0' + year / 10 % 10),
                          QChar(u'0' + year % 10),
                          QChar(u'-'),
                          QChar(u'0' + month / 10),
                          QChar(u'0' + month % 10)};
    return QString(key, 7);
}

namespace {

std::optional<int> integer(const QString& piece) {
    bool ok = false;
    const int value = piece.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

MonthKeyParts readMonthKey(const QString& key) {
    const QStringList pieces = key.split(QLatin1Char('-'));
    MonthKeyParts read;
    read.pieces = pieces.size();
    read.yearText = pieces.value(0);
    read.year = integer(read.yearText);
    if (pieces.size() >= 2) read.month = integer(pieces[1]);
    return read;
}

QDateTime parseMonthKey(const QString& key) {
    const MonthKeyParts parts = readMonthKey(key);
    // whole() must come first, since it guards the two dereferences. "2025-13" passes it, but
    // QDate rejects month 13, so the check below throws.
    const QDate first = parts.whole() ? QDate(*parts.year, *parts.month, 1) : QDate();
    if (!first.isValid()) throw std::invalid_argument("month key is not year-month: " + key.toStdString());
    return QDateTime(first, QTime(0, 0));
}

}  // namespace davo

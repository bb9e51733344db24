/*
 * Turns the text answers of two price sources into typed values, and prepares and checks what
 * surrounds them; it fetches nothing itself. A symbol passes through chartSymbol and then
 * chartPath to form the request, the answer goes to parseChartQuote, and requireLira decides
 * whether the resulting quote may be used as lira. The bulletin takes a separate path, by pattern
 * matching, to a rate table and a date. Chart and symbol problems end in a QuoteException, while
 * unusable bulletin text gives an empty map or no value.
 */
#include "finance/market_quotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <cmath>

#include "utils/json_text.h"
#include "utils/money_format.h"
#include "utils/text_pattern.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

using namespace quote_messages;

bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

// "12.5", "21,5" and "100" read; a text with both "." and "," (a grouped thousand) does not.
std::optional<double> bulletinNumber(const QString& text) {
    if (text.contains(u'.') && text.contains(u',')) return std::nullopt;
    return readPlainDecimal(text);
}

// The first element `name` inside `content` whose text, blanks aside, is digits, "." and ",".
std::optional<double> firstNumberOf(const QString& content, const QString& name) {
    // The name must be followed by a blank or ">", so a longer element name that merely starts the
    // same does not match. It goes into the pattern unescaped and must therefore hold no pattern
    // characters. An empty element is passed over and the search goes on to the next one of that
    // name.
    const QRegularExpression pattern =
        compileTextPattern(QLatin1Char('<') + name + QStringLiteral("(?:\\s[^>]*)?>\\s*([0-9.,]+)\\s*</") +
                           name + QStringLiteral("\\s*>"));
    const QRegularExpressionMatch m = pattern.match(content);
    if (!m.hasMatch()) return std::nullopt;
    return bulletinNumber(m.captured(1));
}

}  // namespace

MarketQuote parseChartQuote(const QString& body, const QDateTime& fallbackTime) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) throw QuoteException(kUnexpected);
    const QJsonValue chart = doc.object().value(QStringLiteral("chart"));
    // The service's own error is looked at before the result, so its text reaches the user instead
    // of the general "not found" message.
    if (chart.isObject()) {
        const QJsonValue failure = chart.toObject().value(QStringLiteral("error"));
        if (!absent(failure))
            throw QuoteException(QStringLiteral("Fiyat alınamadı: ") + jsonValueText(failure));
    }
    // Reading ahead of the shape check works because toObject() on anything but an object gives an
    // empty one; the next line then throws for it.
    const QJsonValue result = chart.toObject().value(QStringLiteral("result"));
    if (!chart.isObject() || !result.isArray() || result.toArray().isEmpty()) throw QuoteException(kNotFound);
    const QJsonValue first = result.toArray().first();
    if (!first.isObject()) throw QuoteException(kUnexpected);
    const QJsonValue meta = first.toObject().value(QStringLiteral("meta"));
    if (!meta.isObject()) throw QuoteException(kUnreadable);
    const QJsonObject m = meta.toObject();

    const QJsonValue price = m.value(QStringLiteral("regularMarketPrice"));
    if (absent(price)) throw QuoteException(kNoPrice);
    // A price sent as text is not converted: "12.5" in quotes counts as an unexpected answer,
    // whereas 0 or a negative number counts as no price.
    if (!price.isDouble()) throw QuoteException(kUnexpected);
    if (!(price.toDouble() > 0)) throw QuoteException(kNoPrice);

    MarketQuote q;
    q.value = price.toDouble();
    const QJsonValue time = m.value(QStringLiteral("regularMarketTime"));
    if (absent(time)) {
        q.time = fallbackTime;
    } else {
        if (!time.isDouble() || !std::isfinite(time.toDouble())) throw QuoteException(kUnexpected);
        // The finiteness check has to come before this cast, which cuts fractions of a second.
        q.time = QDateTime::fromSecsSinceEpoch(qint64(time.toDouble()), Qt::LocalTime);
        if (!q.time.isValid()) throw QuoteException(kUnexpected);
    }
    const QJsonValue currency = m.value(QStringLiteral("currency"));
    // A missing or non-text currency does not fail the parse; it stays unset, and requireLira
    // refuses the quote later.
    if (currency.isString()) q.currency = currency.toString();
    return q;
}

QMap<QString, double> parseTcmbRates(const QString& xml) {
    // The lazy content group stops at the first closing tag, so each match covers one currency and
    // its numbers cannot come from the next one.
    static const QRegularExpression element =
        compileTextPattern(QStringLiteral("<Currency(\\s[^>]*)?>([\\s\\S]*?)</Currency\\s*>"));
    // The blank before Kod rules out attributes whose name only ends in it, and \1 requires the
    // closing quote to be the same as the opening one.
    static const QRegularExpression code =
        compileTextPattern(QStringLiteral("\\sKod\\s*=\\s*([\"'])([A-Z]{3})\\1"));
    QMap<QString, double> rates;
    auto it = element.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch kod = code.match(m.captured(1));
        if (!kod.hasMatch()) continue;
        const QString content = m.captured(2);
        const std::optional<double> selling = firstNumberOf(content, QStringLiteral("ForexSelling"));
        if (!selling) continue;
        const double unit = firstNumberOf(content, QStringLiteral("Unit")).value_or(1.0);
        // A selling rate of 21,5 for a Unit of 100 is stored as 0.215 per single unit. If a code
        // occurs twice, the later element replaces the earlier.
        if (*selling > 0 && unit > 0) rates.insert(kod.captured(2), *selling / unit);
    }
    return rates;
}

std::optional<QDate> parseTcmbDate(const QString& xml) {
    static const QRegularExpression pattern =
        compileTextPattern(QStringLiteral("Tarih=([\"'])(\\d\\d)\\.(\\d\\d)\\.(\\d\\d\\d\\d)\\1"));
    const QRegularExpressionMatch m = pattern.match(xml);
    if (!m.hasMatch()) return std::nullopt;
    // The pattern checks digits only, so "31.02.2024" gets this far and is turned down by
    // isValid().
    const QDate d(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

double gramGoldPriceTry(double ounceUsd, double usdRate) {
    // A troy ounce is 31.1034768 grams: 2000 dollars at 30 lira gives 60000 / 31.1034768, about
    // 1929.04 lira per gram.
    return ounceUsd * usdRate / 31.1034768;
}

QString chartSymbol(const QString& symbol) {
    QString s = symbol.trimmed().toUpper();
    if (s.isEmpty()) throw QuoteException(kEmptySymbol);
    // " thyao " becomes "THYAO.IS", while "GC=F" and codes that already carry a suffix stay as
    // they are.
    if (!s.contains(u'.') && !s.contains(u'=')) s += QStringLiteral(".IS");
    return s;
}

QString chartPath(const QString& symbol) {
    return QStringLiteral("/v8/finance/chart/") +
           QString::fromLatin1(QUrl::toPercentEncoding(symbol, "!*'()")) +
           QStringLiteral("?interval=1d&range=1d");
}

void requireLira(const MarketQuote& quote) {
    // The comparison is exact, so "try" is refused too, and an unset currency never equals "TRY".
    if (quote.currency == QStringLiteral("TRY")) return;
    if (!quote.currency || quote.currency->trimmed().isEmpty())
        throw QuoteException(
            QStringLiteral("Fiyatın para birimi bildirilmedi; yalnız TL fiyatlı semboller güncellenir."));
    throw QuoteException(QStringLiteral("Fiyat TL değil (") + quote.currency->left(12) +
                         QStringLiteral("); yalnız TL fiyatlı semboller güncellenir."));
}

}  // namespace davo

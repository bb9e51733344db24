#pragma once

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>
#include <stdexcept>

namespace davo {

// A price and the moment it stands for. `currency` is what the chart service names for the
// symbol ("TRY", "USD"); the bulletin's rates and gram gold are lira and carry none.
struct MarketQuote {
    double value = 0;
    QDateTime time;
    std::optional<QString> currency;
};

// A quote that could not be had; the message is Turkish and shown unchanged.
class QuoteException : public std::runtime_error {
public:
    explicit QuoteException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

namespace quote_messages {
inline const QString kUnexpected = QStringLiteral("Fiyat servisi beklenmeyen yanıt verdi.");
inline const QString kNotFound = QStringLiteral("Fiyat bulunamadı (sembol yanlış olabilir).");
inline const QString kUnreadable = QStringLiteral("Fiyat yanıtı okunamadı (biçim değişmiş olabilir).");
inline const QString kNoPrice = QStringLiteral("Geçerli bir fiyat gelmedi.");
inline const QString kEmptySymbol = QStringLiteral("Sembol boş.");
inline const QString kBulletinUnreadable =
    QStringLiteral("TCMB bülteni okunamadı (biçim değişmiş olabilir).");
inline const QString kGoldNeedsBoth = QStringLiteral("Altın fiyatı için ons fiyatı ve dolar kuru gerekir.");
}  // namespace quote_messages

// The stock chart service's answer for one symbol: "chart"."result"[0]."meta" with its
// "regularMarketPrice", "regularMarketTime" (seconds since the epoch; the fallback time when
// absent) and "currency". Throws QuoteException for an error answer, an unknown symbol, a missing
// or non-positive price and an answer of another shape.
MarketQuote parseChartQuote(const QString& body, const QDateTime& fallbackTime);

// The central bank's daily bulletin: each <Currency Kod="XXX"> element's ForexSelling divided by
// its Unit (1 when missing), by code. Read by pattern, without an XML reader; an element without
// a readable positive rate is left out. Empty when nothing is found.
QMap<QString, double> parseTcmbRates(const QString& xml);
// The bulletin's date from its first Tarih="dd.mm.yyyy"; none without one.
std::optional<QDate> parseTcmbDate(const QString& xml);

// Lira per gram from dollars per troy ounce and lira per dollar.
double gramGoldPriceTry(double ounceUsd, double usdRate);

// The symbol as the chart service knows it: trimmed, in capitals by the general Unicode rules,
// ".IS" (the Istanbul exchange) appended to a bare code without "." or "=". Throws "Sembol boş."
// when nothing is left.
QString chartSymbol(const QString& symbol);
// The path and query of the chart address of a symbol, the symbol encoded as one path segment:
// "/v8/finance/chart/GC%3DF?interval=1d&range=1d".
QString chartPath(const QString& symbol);

// Throws QuoteException unless the quote is priced in Turkish lira: a stock or fund quoted in
// another currency must not be stored as lira.
void requireLira(const MarketQuote& quote);

}  // namespace davo

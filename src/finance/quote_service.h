#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "finance/market_quotes.h"

namespace davo {

// The central bank's rates of one bulletin: lira for one unit of each currency, by its
// three-letter code.
struct TcmbBulletin {
    std::optional<QDate> bulletin;
    QMap<QString, double> rates;
};

// Prices of the market-valued investments: stocks, funds and the gold ounce from the stock chart
// service, currencies from the central bank's daily bulletin (kept for 30 minutes after a good
// read), gold per gram from both. Requests go through httpGetText (20 s, nothing retried); the
// hosts are the settings of the "yahoo" and "tcmb" services. Failures are QuoteException or
// HttpFetchException.
class QuoteService {
public:
    static QuoteService& instance();

    QCoro::Task<MarketQuote> stock(QString symbol);
    // `code` is looked up in capitals; callers trim it.
    QCoro::Task<MarketQuote> currency(QString code);
    QCoro::Task<TcmbBulletin> tcmbRates();
    QCoro::Task<MarketQuote> gramGold();

    // Tests: the moment the cache is judged by (default the program's clock), and back to a fresh
    // service.
    void setTimeSource(std::function<QDateTime()> now);
    void reset();

private:
    QuoteService();
    QCoro::Task<QString> get(QString url);
    QDateTime now() const;

    struct Cached {
        QDateTime fetchedAt;
        TcmbBulletin bulletin;
    };
    std::function<QDateTime()> now_;
    std::optional<Cached> cache_;
};

}  // namespace davo

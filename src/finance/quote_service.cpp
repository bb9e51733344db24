/*
 * Fetches prices as text over HTTP and turns them into quotes, with one shared instance holding
 * the last good bulletin. Currency prices go through the bulletin and its cache, chart prices are
 * fetched on each call, and the gram price of gold is put together from one of each. Errors pass
 * through the awaiting callers as exceptions.
 */
#include "finance/quote_service.h"

#include "core/net/http_fetch.h"
#include "core/net/outside_endpoints.h"
#include "utils/clock.h"

namespace davo {

namespace {
constexpr qint64 kBulletinFreshMs = 30 * 60 * 1000;
}  // namespace

QuoteService& QuoteService::instance() {
    static QuoteService service;
    return service;
}

QuoteService::QuoteService() = default;

void QuoteService::setTimeSource(std::function<QDateTime()> now) {
    now_ = std::move(now);
}

void QuoteService::reset() {
    // Without a time source now() falls back to the program's clock.
    now_ = nullptr;
    cache_.reset();
}

QDateTime QuoteService::now() const {
    return now_ ? now_() : Clock::now();
}

QCoro::Task<QString> QuoteService::get(QString url) {
    HttpGetOptions options;
    options.timeout = std::chrono::seconds(20);
    auto fetch = httpGetText(std::move(url), options);
    co_return co_await fetch;
}

QCoro::Task<MarketQuote> QuoteService::stock(QString symbol) {
    const QString code = chartSymbol(symbol);
    auto fetch = get(OutsideEndpoints::probeBase(QStringLiteral("yahoo")) + chartPath(code));
    const QString body = co_await fetch;
    co_return parseChartQuote(body, now());
}

QCoro::Task<TcmbBulletin> QuoteService::tcmbRates() {
    // The age is measured against now(), so a replaced time source also decides when the bulletin
    // expires: after 29 minutes it is reused, at exactly 30 it is fetched again.
    if (cache_ && cache_->fetchedAt.msecsTo(now()) < kBulletinFreshMs) co_return cache_->bulletin;
    auto fetch =
        get(OutsideEndpoints::probeBase(QStringLiteral("tcmb")) + QStringLiteral("/kurlar/today.xml"));
    const QString xml = co_await fetch;
    TcmbBulletin b;
    b.rates = parseTcmbRates(xml);
    // Thrown before the cache is written, so an unreadable answer is never kept and the next call
    // asks again.
    if (b.rates.isEmpty()) throw QuoteException(quote_messages::kBulletinUnreadable);
    b.bulletin = parseTcmbDate(xml);
    cache_ = Cached{now(), b};
    co_return b;
}

QCoro::Task<MarketQuote> QuoteService::currency(QString code) {
    auto rates = tcmbRates();
    const TcmbBulletin b = co_await rates;
    const auto it = b.rates.constFind(code.toUpper());
    if (it == b.rates.constEnd())
        throw QuoteException(QStringLiteral("TCMB bülteninde \"") + code + QStringLiteral("\" kuru yok."));
    MarketQuote q;
    q.value = *it;
    // The bulletin gives only a day, so the quote is dated at its midnight; without a readable
    // date the current time stands in.
    q.time = b.bulletin ? QDateTime(*b.bulletin, QTime(0, 0)) : now();
    co_return q;
}

QCoro::Task<MarketQuote> QuoteService::gramGold() {
    // The two quotes are awaited in turn, so a failed ounce price ends the call before the
    // bulletin is asked for.
    auto ounceTask = stock(QStringLiteral("GC=F"));
    const MarketQuote ounce = co_await ounceTask;
    auto dollarTask = currency(QStringLiteral("USD"));
    const MarketQuote dollar = co_await dollarTask;
    if (!(ounce.value > 0) || !(dollar.value > 0)) throw QuoteException(quote_messages::kGoldNeedsBoth);
    MarketQuote q;
    q.value = gramGoldPriceTry(ounce.value, dollar.value);
    // The result carries the time of the ounce quote, not that of the dollar rate.
    q.time = ounce.time;
    co_return q;
}

}  // namespace davo

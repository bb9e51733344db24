/*
 * Turns investments into new stored values by choosing the kind of quote each one needs, fetching
 * it and multiplying the unit price by the quantity. The selection rule stands apart from the
 * loop, so an investment that takes no part is skipped without a request and appears in neither
 * figure of the report. The summary text is built from that report alone.
 */
#include "finance/price_refresh.h"

#include "core/net/http_fetch.h"
#include "finance/quote_service.h"

namespace davo {

namespace {
QString trimmedSymbol(const Investment& i) {
    return i.symbol.value_or(QString()).trimmed();
}
}  // namespace

std::optional<QuoteKind> quoteKindOf(const Investment& i) {
    // Written as a negated comparison so that a NaN quantity is turned away together with zero and
    // negative ones.
    if (!i.quantity || !(*i.quantity > 0)) return std::nullopt;
    switch (i.kind) {
        case InvestmentKind::altin:
            return QuoteKind::gramGold;
        case InvestmentKind::doviz:
            if (!trimmedSymbol(i).isEmpty()) return QuoteKind::currency;
            break;
        case InvestmentKind::hisse:
        case InvestmentKind::fon:
            if (!trimmedSymbol(i).isEmpty()) return QuoteKind::stock;
            break;
        default:
            break;
    }
    return std::nullopt;
}

// The list is taken by value because the coroutine suspends at each quote and the caller's list
// may be gone by then.
QCoro::Task<PriceRefreshReport> refreshPrices(QList<Investment> investments) {
    PriceRefreshReport report;
    const InvestmentRepository repository;
    QuoteService& quotes = QuoteService::instance();
    for (Investment& investment : investments) {
        const std::optional<QuoteKind> kind = quoteKindOf(investment);
        if (!kind) continue;
        std::optional<MarketQuote> quote;
        try {
            if (*kind == QuoteKind::gramGold) {
                auto ask = quotes.gramGold();
                quote = co_await ask;
            } else if (*kind == QuoteKind::currency) {
                auto ask = quotes.currency(trimmedSymbol(investment));
                quote = co_await ask;
            } else {
                auto ask = quotes.stock(trimmedSymbol(investment));
                quote = co_await ask;
                // Checked before the value is stored. A QuoteException thrown here is listed like
                // a failed fetch.
                requireLira(*quote);
            }
        } catch (const QuoteException& e) {
            report.failures << investment.title + QStringLiteral(": ") + e.message();
            continue;
        } catch (const HttpFetchException& e) {
            report.failures << investment.title + QStringLiteral(": ") + e.message();
            continue;
        }
        // Stands outside the try block, so a failed write ends the loop while values stored
        // earlier stay. A quantity of 2.5 at a unit price of 4000 is stored as 10000.
        repository.revalue(investment, quote->time, quote->value * *investment.quantity);
        ++report.updated;
    }
    co_return report;
}

QString priceRefreshSummary(const PriceRefreshReport& report) {
    // Both being empty means that no investment passed quoteKindOf; a run in which every quote
    // failed gets the counted text below instead.
    if (report.updated == 0 && report.failures.isEmpty())
        return QStringLiteral("Güncellenecek varlık yok: fiyat çekmek için miktar ve sembol gerekir.");
    QString text = QString::number(report.updated) + QStringLiteral(" varlık güncellendi");
    if (!report.failures.isEmpty())
        text += QStringLiteral(", ") + QString::number(report.failures.size()) +
                QStringLiteral(" tanesi alınamadı");
    return text + QLatin1Char('.');
}

}  // namespace davo

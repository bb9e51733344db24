#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "finance/investment.h"

namespace davo {

// What a price refresh did: how many assets got a new value and, per asset that could not be
// priced, its title, ": " and the reason.
struct PriceRefreshReport {
    int updated = 0;
    QStringList failures;
};

// Which quote an investment asks for; none when it takes no part (no quantity above 0, no symbol
// where one is needed, a kind without market price).
enum class QuoteKind { stock, currency, gramGold };
std::optional<QuoteKind> quoteKindOf(const Investment& investment);

// Prices the investments one after another through QuoteService and stores each new value
// (unit price × quantity, dated at the quote's time). Stocks and funds must be quoted in lira.
// A failed quote is listed and the next asset follows; any other failure (a failed write) ends
// the refresh and reaches the caller.
QCoro::Task<PriceRefreshReport> refreshPrices(QList<Investment> investments);

// "2 varlık güncellendi, 1 tanesi alınamadı." or, when nothing took part, the hint that prices
// need a quantity and a symbol.
QString priceRefreshSummary(const PriceRefreshReport& report);

}  // namespace davo

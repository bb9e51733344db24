/*
 * Provides a market provider without a network and two builders for its data. A test fills the
 * public fields, hands the provider to a registry, and later reads from the call list how it was
 * asked.
 */
#pragma once

#include <QCoro/QCoroSignal>
#include <QMap>
#include <stdexcept>

#include "pharmacy/market_registry.h"
#include "utils/clock_timer.h"

namespace davo::testing {

// A provider answering from what the test put in: products of any page (first `pages` pages, the
// same list each time), offers of any product, links by seller. It may throw or wait first (on the program's
// clock).
class FakeMarketProvider : public MarketProvider {
public:
    explicit FakeMarketProvider(QString id, bool sample = false) : id_(std::move(id)), sample_(sample) {}

    QString id() const override { return id_; }
    bool isSample() const override { return sample_; }

    QCoro::Task<MarketPage> search(std::optional<MarketCategory> category, int page, int pageSize,
                                   QString query) override {
        // Noted before the wait and the throw, so failed and unfinished searches are counted too.
        calls.append({category, page, pageSize, query});
        // Without a delay the search runs through without suspending.
        if (delayMs > 0) {
            ClockTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await qCoro(&timer, &ClockTimer::timeout);
        }
        // Thrown inside the coroutine, so the error reaches whoever awaits the task, after any
        // delay.
        if (throwOnSearch) throw std::runtime_error("bağlantı koptu");
        MarketPage out;
        // Pages count from 0. With two pages, page 0 has products and more to come, page 1 has
        // products and no more, and page 2 is empty.
        if (page < pages) {
            out.products = products;
            out.hasMore = page + 1 < pages;
        }
        co_return out;
    }

    QCoro::Task<QList<MarketOffer>> offers(QString productId) override {
        if (throwOnOffers) throw std::runtime_error("teklifler okunamadı");
        QList<MarketOffer> out;
        // A copy of each offer, so stamping the ids leaves offerList unchanged for the next
        // product.
        for (MarketOffer o : offerList) {
            o.providerId = id_;
            o.productId = productId;
            out.append(o);
        }
        co_return out;
    }

    std::optional<QString> offerLink(const MarketOffer& offer) const override {
        // A seller without an entry gives no link at all, which differs from an entry with an
        // empty one.
        if (!links.contains(offer.seller)) return std::nullopt;
        return links.value(offer.seller);
    }

    struct Call {
        std::optional<MarketCategory> category;
        int page;
        int pageSize;
        QString query;
    };
    QList<Call> calls;
    QList<MarketProduct> products;
    QList<MarketOffer> offerList;
    QMap<QString, QString> links;
    int pages = 1;
    int delayMs = 0;
    bool throwOnSearch = false;
    bool throwOnOffers = false;

private:
    QString id_;
    bool sample_;
};

// Pass nullopt as lowest for a product that has no price.
inline MarketProduct fakeProduct(const QString& id, const QString& name, std::optional<double> lowest) {
    MarketProduct p;
    p.id = id;
    p.name = name;
    p.category = MarketCategory::other;
    p.lowestPrice = lowest;
    return p;
}

// The provider and product ids stay unset here; offers() fills them in.
inline MarketOffer fakeOffer(const QString& seller, double price,
                             MarketAvailability availability = MarketAvailability::inStock,
                             int minQuantity = 1) {
    MarketOffer o;
    o.seller = seller;
    o.price = price;
    o.availability = availability;
    o.minQuantity = minQuantity;
    return o;
}

}  // namespace davo::testing

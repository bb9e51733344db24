#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "pharmacy/market_types.h"

namespace davo {

// A source of products and offers for the marketplace. Calls come from the UI thread; arguments
// are taken by value because the answers may come later.
class MarketProvider {
public:
    virtual ~MarketProvider() = default;

    // Unique among the registered providers.
    virtual QString id() const = 0;
    // The provider serves invented data, shown as sample wherever it appears.
    virtual bool isSample() const = 0;
    // Page `page` (from 0) of `pageSize` products of the category (none: all) matching the query.
    virtual QCoro::Task<MarketPage> search(std::optional<MarketCategory> category, int page, int pageSize,
                                           QString query) = 0;
    virtual QCoro::Task<QList<MarketOffer>> offers(QString productId) = 0;
    // The text of the firm's page for the offer, unchecked; none when there is none.
    virtual std::optional<QString> offerLink(const MarketOffer& offer) const = 0;
};

// Where outbound clicks are noted.
class MarketClickLog {
public:
    virtual ~MarketClickLog() = default;
    virtual void add(const MarketClick& click) = 0;
    virtual QList<MarketClick> all() const = 0;
};

// The click log of one run: held in memory only, never stored, sent or shown.
class MemoryMarketClickLog : public MarketClickLog {
public:
    void add(const MarketClick& click) override { clicks_.append(click); }
    QList<MarketClick> all() const override { return clicks_; }

private:
    QList<MarketClick> clicks_;
};

// Asks every registered provider in turn and merges their answers. A provider that fails is
// reported on the debug console and contributes nothing; the caller never sees its error.
class MarketRegistry {
public:
    static constexpr int kPageSize = 20;

    explicit MarketRegistry(QList<std::shared_ptr<MarketProvider>> providers);

    // The process-wide registry, made on first use with the sample provider alone. Screens keep
    // the pointer they were given, so answers still in flight outlive a replaced instance.
    static std::shared_ptr<MarketRegistry> instance();
    // Tests hand in their own registry; nullptr makes the next call build the default again.
    static void setInstance(std::shared_ptr<MarketRegistry> registry);

    // One page of every provider's products for the category (none: all), page from 0: products
    // of one id merged into the first seen (the lower lowest price kept), sorted by folded name.
    QCoro::Task<MarketPage> search(std::optional<MarketCategory> category, int page, QString query);
    // Every provider's offers for the product, in offer order (sortOffers).
    QCoro::Task<QList<MarketOffer>> offers(QString productId);

    // The first registered provider with that id, or nullptr.
    std::shared_ptr<MarketProvider> provider(const QString& id) const;
    // True when every registered provider serves sample data.
    bool onlySample() const;
    // An offer is sample data when its provider serves samples or is no longer registered.
    bool isSampleOffer(const MarketOffer& offer) const;

    // Notes an outbound click on the offer, now.
    void recordClick(const MarketOffer& offer);
    // The firm's page of the offer when its provider gives one that is a plain http(s) link with
    // a host; none otherwise.
    std::optional<QUrl> outboundLink(const MarketOffer& offer) const;

    const MarketClickLog& clickLog() const { return *clicks_; }

private:
    QList<std::shared_ptr<MarketProvider>> providers_;
    std::unique_ptr<MarketClickLog> clicks_;
};

}  // namespace davo

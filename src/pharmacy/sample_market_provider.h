#pragma once

#include "pharmacy/market_registry.h"

namespace davo {

// The built-in sample of the marketplace: 25 invented products of invented sellers ("Örnek Satıcı
// A" to "D") at invented prices, until a contracted firm is connected. Everything it gives is
// marked as sample data; it has no links and answers from memory at once.
class SampleMarketProvider : public MarketProvider {
public:
    static constexpr int kRowCount = 25;

    // The barcode of table row n (from 1): "29900000" and n in five digits.
    static QString productId(int row);

    QString id() const override { return QStringLiteral("ornek"); }
    bool isSample() const override { return true; }
    QCoro::Task<MarketPage> search(std::optional<MarketCategory> category, int page, int pageSize,
                                   QString query) override;
    QCoro::Task<QList<MarketOffer>> offers(QString productId) override;
    std::optional<QString> offerLink(const MarketOffer&) const override { return std::nullopt; }

    // The same answers without waiting.
    MarketPage searchNow(std::optional<MarketCategory> category, int page, int pageSize,
                         const QString& query) const;
    QList<MarketOffer> offersNow(const QString& productId) const;
};

}  // namespace davo

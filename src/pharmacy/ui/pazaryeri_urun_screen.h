#pragma once

#include <QList>
#include <memory>
#include <optional>

#include "pharmacy/market_registry.h"
#include "ui/kit/screen_page.h"

class QVBoxLayout;

namespace davo {

// "Ürün teklifleri": one product's offers from every provider, cheapest that can be bought first,
// each with the way to the firm's page. Loads once when it opens.
class PazaryeriUrunScreen : public ScreenPage {
    Q_OBJECT
public:
    PazaryeriUrunScreen(MarketProduct product, std::shared_ptr<MarketRegistry> registry,
                        QWidget* parent = nullptr);

    const std::optional<QList<MarketOffer>>& offers() const { return offers_; }
    // "Firmaya git": the firm's page in the browser, or the note that the offer is sample data.
    void goToFirm(const MarketOffer& offer);

private:
    void load();
    void rebuildOffers();
    QWidget* offerCard(const MarketOffer& offer, int index);

    MarketProduct product_;
    std::shared_ptr<MarketRegistry> registry_;
    std::optional<QList<MarketOffer>> offers_;
    QVBoxLayout* list_;
};

}  // namespace davo

#pragma once

#include <QList>
#include <QMap>
#include <memory>
#include <optional>

#include "pharmacy/market_registry.h"
#include "ui/kit/screen_page.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace davo {

class ClockTimer;

class Chip;

// "Eczacı Pazaryeri": searches the products of the marketplace providers by text and category,
// a page at a time, and opens a product's offers. Typing waits 350 ms before it searches; an
// answer overtaken by a newer search, or arriving after the screen closed, is dropped.
class PazaryeriScreen : public ScreenPage {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 350;

    explicit PazaryeriScreen(QWidget* parent = nullptr);

    // Starts a search of the first page (a new search) or of the page after the last one loaded.
    void search(bool nextPage = false);
    void chooseCategory(std::optional<MarketCategory> category);

    const QList<MarketProduct>& products() const { return products_; }
    bool isLoading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    std::optional<MarketCategory> category() const { return category_; }
    ClockTimer* searchTimer() const { return timer_; }

private:
    void apply(const MarketPage& answer, int page, bool nextPage);
    void rebuildChips();
    void rebuildResults();
    QWidget* productTile(const MarketProduct& product);

    std::shared_ptr<MarketRegistry> registry_;
    QLineEdit* field_;
    ClockTimer* timer_;
    QMap<QString, Chip*> chips_;
    QVBoxLayout* results_;
    std::optional<MarketCategory> category_;
    QList<MarketProduct> products_;
    int lastPage_ = 0;
    bool hasMore_ = false;
    bool loading_ = true;
    int requests_ = 0;
};

}  // namespace davo

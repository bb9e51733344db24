/*
 * Lets the user search marketplace products by text and category and lists the answers as tiles.
 * Typing, the category chips and the button for more results all end in search(), which runs a
 * coroutine against the shared registry. Its answer goes through apply() into products_, and
 * rebuildResults() redraws the list from that state. requests_ ties an answer to the search that
 * asked for it, so a late one cannot overwrite a newer one. A click on a tile pushes the offers
 * screen for that product.
 */
#include "pharmacy/ui/pazaryeri_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/market_sample_marks.h"
#include "pharmacy/ui/market_tiles.h"
#include "pharmacy/ui/pazaryeri_urun_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/tap_card.h"
#include "utils/clock_timer.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// Takes the place of a category name for the chip without a category. A category with this same
// name would get the same key and replace that chip's entry in chips_.
const QString kAllKey = QStringLiteral("all");

// The result is both the chip's object name and its key in chips_, which lets rebuildChips() find
// the chosen chip by comparing strings. No category gives "market-cat-all".
QString chipKey(std::optional<MarketCategory> category) {
    return QStringLiteral("market-cat-") + (category ? marketCategoryName(*category) : kAllKey);
}

}  // namespace

PazaryeriScreen::PazaryeriScreen(QWidget* parent)
    : ScreenPage(QString(tool_titles::kMarketplace), parent), registry_(MarketRegistry::instance()) {
    setObjectName("pazaryeri-screen");
    QVBoxLayout* col = column();
    col->setSpacing(12);

    if (registry_->onlySample()) col->addWidget(new MarketSampleBanner(body()));

    field_ = listSearchField(QStringLiteral("market-search"), QStringLiteral("Ürün adı, marka ya da barkod"),
                             body());
    col->addWidget(field_);

    timer_ = new ClockTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kSearchDelayMs);
    connect(timer_, &ClockTimer::timeout, this, [this] { search(); });
    // An edit only arms the timer. search() reads field_ when it runs, so the query is the text as
    // it stands at the timeout.
    connect(field_, &QLineEdit::textChanged, this, [this] { timer_->start(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // Enter searches at once; stopping the timer keeps a pending timeout from running the same
        // search again.
        timer_->stop();
        search();
    });

    // The category chips, one row that scrolls sideways when the window is narrow.
    auto* chipScroll = new QScrollArea(body());
    chipScroll->setObjectName("market-categories");
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipRow = new QWidget(chipScroll);
    chipRow->setObjectName("market-categories-row");
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // The empty choice comes first, so the chip for all products stands before the categories.
    QList<std::optional<MarketCategory>> choices{std::nullopt};
    for (MarketCategory c : marketCategories()) choices << c;
    for (const std::optional<MarketCategory>& c : choices) {
        auto* chip = new Chip(c ? marketCategoryLabel(*c) : QStringLiteral("Tümü"), QString(), chipRow);
        chip->setObjectName(chipKey(c));
        chip->setCheckable(true);
        connect(chip, &Chip::clicked, this, [this, c] { chooseCategory(c); });
        chips->addWidget(chip);
        chips_.insert(chip->objectName(), chip);
    }
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    // The row's height plus the bar's height leaves room for the horizontal bar when it appears.
    // Without it the bar would cover part of the chips, and the vertical bar is switched off.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() +
                               chipScroll->horizontalScrollBar()->sizeHint().height());
    col->addWidget(chipScroll);
    rebuildChips();

    auto* note = bodyText(QStringLiteral("Yalnız ilaç dışı ürünler. DAVO satıcı değildir: teklifi gösterir, "
                                         "sipariş için firmaya yönlendirir."),
                          body());
    note->setObjectName("market-note");
    setRole(note, "muted");
    setRelativeFont(note, FontStyle(0.85));
    col->addWidget(note);

    auto* resultsBox = new QWidget(body());
    resultsBox->setObjectName("market-results");
    results_ = new QVBoxLayout(resultsBox);
    results_->setContentsMargins(0, 0, 0, 0);
    results_->setSpacing(8);
    col->addWidget(resultsBox);
    col->addStretch(1);

    // Tiles take their colours from the theme while they are built, so a new theme needs new
    // tiles.
    whenThemeChanges(this, [this] { rebuildResults(); });
    // Must come after field_ and results_ exist: search() reads the one and redraws the other
    // before any answer arrives.
    search();
}

// A waiting typed search is dropped because search() picks up the current text anyway. The chips
// are set again from category_, so clicking the chosen chip leaves it checked.
void PazaryeriScreen::chooseCategory(std::optional<MarketCategory> category) {
    timer_->stop();
    category_ = category;
    rebuildChips();
    search();
}

void PazaryeriScreen::rebuildChips() {
    const QString chosen = chipKey(category_);
    for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) it.value()->setChecked(it.key() == chosen);
}

// A new search asks for page 0, a further one for lastPage_ + 1. lastPage_ moves only in apply(),
// so a dropped request skips no page: with page 2 loaded, asking again after a dropped page 3
// still asks for 3.
void PazaryeriScreen::search(bool nextPage) {
    const int request = ++requests_;
    const int page = nextPage ? lastPage_ + 1 : 0;
    loading_ = true;
    // products_ is not cleared here, so the old tiles stay visible until the answer arrives.
    rebuildResults();
    // The lambda captures nothing and gets everything as arguments. A coroutine copies its
    // parameters into its own frame, while captures would die with the temporary lambda at the end
    // of this statement. The shared pointer keeps the registry alive during the wait.
    [](QPointer<PazaryeriScreen> self, std::shared_ptr<MarketRegistry> registry,
       std::optional<MarketCategory> category, int page, QString query, int request,
       bool nextPage) -> QCoro::Task<void> {
        MarketPage answer;
        try {
            auto task = registry->search(category, page, query);
            answer = co_await task;
        } catch (...) {
            // The registry keeps provider failures to itself; anything else leaves the page empty.
        }
        // self has to be tested before its requests_ is read. If search 2 starts while 1 is
        // waiting, 1 finds requests_ at 2 and stops here. After an exception the default answer
        // still passes on to apply(), which ends the loading state.
        if (!self || self->requests_ != request) co_return;
        self->apply(answer, page, nextPage);
    }(QPointer<PazaryeriScreen>(this), registry_, category_, page, field_->text(), request, nextPage);
}

// Adds products in answer order and skips ids already listed, within the answer as well. With A
// and B listed, a next page of B, C, C leaves A, B, C.
void PazaryeriScreen::apply(const MarketPage& answer, int page, bool nextPage) {
    if (!nextPage) products_.clear();
    QSet<QString> seen;
    for (const MarketProduct& p : products_) seen.insert(p.id);
    for (const MarketProduct& p : answer.products) {
        if (seen.contains(p.id)) continue;
        seen.insert(p.id);
        products_.append(p);
    }
    lastPage_ = page;
    hasMore_ = answer.hasMore;
    loading_ = false;
    rebuildResults();
}

void PazaryeriScreen::rebuildResults() {
    clearLayout(results_);
    QWidget* host = results_->parentWidget();
    // The ring appears only while there is nothing else to show; a search over existing results
    // keeps its tiles.
    if (loading_ && products_.isEmpty()) {
        auto* ring = new ProgressRing(host, 32, 3);
        ring->setObjectName("market-loading");
        results_->addSpacing(24);
        results_->addWidget(ring, 0, Qt::AlignHCenter);
        return;
    }
    if (products_.isEmpty()) {
        auto* empty = bodyText(QStringLiteral("Bu aramaya uyan ürün bulunamadı."), host);
        empty->setObjectName("market-empty");
        empty->setAlignment(Qt::AlignHCenter);
        setRole(empty, "muted");
        results_->addSpacing(24);
        results_->addWidget(empty);
        return;
    }
    for (const MarketProduct& p : products_) results_->addWidget(productTile(p));
    if (hasMore_) {
        auto* more = new QPushButton(QStringLiteral("Daha fazla göster"), host);
        more->setObjectName("market-more");
        setRole(more, "outlined");
        // lastPage_ has not moved while a search is running, so a second click would ask for the
        // same page again.
        more->setEnabled(!loading_);
        connect(more, &QPushButton::clicked, this, [this] { search(true); });
        results_->addSpacing(4);
        results_->addWidget(more, 0, Qt::AlignHCenter);
    }
}

QWidget* PazaryeriScreen::productTile(const MarketProduct& product) {
    const ColorScheme& s = currentTheme().scheme;
    QHBoxLayout* row = nullptr;
    TapCard* card = newMarketTile(results_->parentWidget(), QStringLiteral("market-product-") + product.id,
                                  product.name, &row);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* name = new QLabel(product.name, card);
    name->setObjectName("market-product-name");
    name->setWordWrap(true);
    setRelativeFont(name, FontStyle(1.05, QFont::Bold));
    text->addWidget(name);
    auto* details = bodyText(marketProductDetails(product), card);
    details->setObjectName("market-product-details");
    setRole(details, "muted");
    kit::setTextColor(details, s.onSurfaceVariant);
    text->addWidget(details);
    // The row is left out, spacing included, when there is neither a price nor a sample mark to
    // put in it.
    if (product.lowestPrice || product.isSample) {
        auto* priceRow = new QHBoxLayout;
        priceRow->setSpacing(8);
        if (product.lowestPrice) {
            auto* price =
                new QLabel(formatMoneyDisplay(*product.lowestPrice) + QStringLiteral("'den başlayan"), card);
            price->setObjectName("market-product-price");
            setRole(price, "primaryText");
            // Inside the tile's own style sheet the role's palette does not reach the label.
            kit::setTextColor(price, s.primary);
            setRelativeFont(price, FontStyle(1.0, QFont::Bold));
            priceRow->addWidget(price);
        }
        if (product.isSample) priceRow->addWidget(new MarketSampleTag(card));
        priceRow->addStretch(1);
        text->addSpacing(2);
        text->addLayout(priceRow);
    }
    row->addLayout(text, 1);
    finishMarketTile(card, row);
    // product refers into products_, which apply() clears or extends, so the click handler keeps
    // its own copy.
    const MarketProduct copy = product;
    connect(card, &TapCard::clicked, this, [this, copy] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new PazaryeriUrunScreen(copy, registry_));
    });
    return card;
}

}  // namespace davo

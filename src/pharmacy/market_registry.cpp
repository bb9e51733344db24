/*
 * Queries the marketplace providers one after another and joins their answers into one page or one
 * offer list. Each call goes through a wrapper that turns an exception into an empty optional, so
 * the loops simply skip a failed provider. Both queries work on their own copy of the provider
 * list, while the lookups for samples and links read the registry's list directly. Clicks go to a
 * log that the registry owns.
 */
#include "pharmacy/market_registry.h"

#include <QLoggingCategory>
#include <QMap>
#include <algorithm>
#include <exception>

#include "core/user_text.h"
#include "pharmacy/sample_market_provider.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/safe_links.h"
#include "utils/turkish_text.h"

Q_LOGGING_CATEGORY(lcMarket, "davo.market")

namespace davo {

namespace {

// Holds the shared instance in a function-local static, so it exists before its first use whatever
// the order of static initialisation.
std::shared_ptr<MarketRegistry>& slot() {
    static std::shared_ptr<MarketRegistry> registry;
    return registry;
}

// Awaits one provider call; a failure (thrown at the call or while waiting) is written to the
// debug console and answers none. No time limit: a provider that never answers holds its caller.
template <typename T, typename Call>
QCoro::Task<std::optional<T>> guarded(QString providerId, Call call) {
    std::exception_ptr failure;
    try {
        // The call itself sits inside the try, because a provider may throw before it returns a
        // task. Both the callable and the task live in this coroutine's frame, so what the
        // callable captured lasts until the answer arrives.
        auto task = call();
        T value = co_await task;
        co_return value;
    } catch (...) {
        failure = std::current_exception();
    }
    qCWarning(lcMarket).noquote() << QStringLiteral("Pazaryeri sağlayıcısı (") + providerId +
                                         QStringLiteral(") yanıt vermedi: ") + maskHomeDir(userText(failure));
    co_return std::nullopt;
}

// Keeps the first product's name, brand, category and size; only the price and the sample flag can
// change. Prices 120 and 95 give 95, and a missing price gives way to the one that exists.
MarketProduct merged(const MarketProduct& first, const MarketProduct& later) {
    MarketProduct out = first;
    if (first.lowestPrice && later.lowestPrice)
        out.lowestPrice = std::min(*first.lowestPrice, *later.lowestPrice);
    else if (!first.lowestPrice)
        out.lowestPrice = later.lowestPrice;
    // A price that may come from sample data is never shown as a real one.
    out.isSample = first.isSample || later.isSample;
    return out;
}

}  // namespace

MarketRegistry::MarketRegistry(QList<std::shared_ptr<MarketProvider>> providers)
    : providers_(std::move(providers)), clicks_(std::make_unique<MemoryMarketClickLog>()) {}

std::shared_ptr<MarketRegistry> MarketRegistry::instance() {
    std::shared_ptr<MarketRegistry>& registry = slot();
    // Also true after setInstance(nullptr), which is how the default gets built again.
    if (!registry)
        registry = std::make_shared<MarketRegistry>(
            QList<std::shared_ptr<MarketProvider>>{std::make_shared<SampleMarketProvider>()});
    return registry;
}

void MarketRegistry::setInstance(std::shared_ptr<MarketRegistry> registry) {
    slot() = std::move(registry);
}

QCoro::Task<MarketPage> MarketRegistry::search(std::optional<MarketCategory> category, int page,
                                               QString query) {
    // The copy keeps the list and its providers alive across the awaits. After this line the
    // coroutine no longer touches the registry, so the registry may be replaced or destroyed
    // meanwhile.
    const QList<std::shared_ptr<MarketProvider>> providers = providers_;
    QList<MarketProduct> products;
    // Stores positions rather than pointers, because appending to products can move its elements.
    QMap<QString, qsizetype> indexById;
    bool hasMore = false;
    for (const std::shared_ptr<MarketProvider>& p : providers) {
        auto call = guarded<MarketPage>(
            p->id(), [p, category, page, query] { return p->search(category, page, kPageSize, query); });
        const std::optional<MarketPage> answer = co_await call;
        if (!answer) continue;
        // One provider with a further page is enough for the merged page to report more.
        hasMore = hasMore || answer->hasMore;
        for (const MarketProduct& product : answer->products) {
            const auto seen = indexById.constFind(product.id);
            if (seen == indexById.constEnd()) {
                indexById.insert(product.id, products.size());
                products.append(product);
            } else {
                products[*seen] = merged(products[*seen], product);
            }
        }
    }
    // Each name is folded once here instead of at every comparison. The stable sort leaves
    // products with equal folded names in the order they were first seen. Since kPageSize applies
    // per provider, two providers with 20 distinct products each give a page of 40.
    QList<std::pair<QString, MarketProduct>> keyed;
    keyed.reserve(products.size());
    for (const MarketProduct& product : products) keyed.append({foldSearch(product.name), product});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    MarketPage out;
    out.hasMore = hasMore;
    for (const auto& entry : keyed) out.products.append(entry.second);
    co_return out;
}

QCoro::Task<QList<MarketOffer>> MarketRegistry::offers(QString productId) {
    const QList<std::shared_ptr<MarketProvider>> providers = providers_;
    QList<MarketOffer> all;
    for (const std::shared_ptr<MarketProvider>& p : providers) {
        auto call = guarded<QList<MarketOffer>>(p->id(), [p, productId] { return p->offers(productId); });
        const std::optional<QList<MarketOffer>> answer = co_await call;
        if (answer) all.append(*answer);
    }
    co_return sortOffers(all);
}

std::shared_ptr<MarketProvider> MarketRegistry::provider(const QString& id) const {
    for (const std::shared_ptr<MarketProvider>& p : providers_)
        if (p->id() == id) return p;
    return nullptr;
}

bool MarketRegistry::onlySample() const {
    // An empty provider list also answers true, as all_of does for an empty range.
    return std::all_of(providers_.cbegin(), providers_.cend(),
                       [](const std::shared_ptr<MarketProvider>& p) { return p->isSample(); });
}

bool MarketRegistry::isSampleOffer(const MarketOffer& offer) const {
    const std::shared_ptr<MarketProvider> p = provider(offer.providerId);
    return !p || p->isSample();
}

void MarketRegistry::recordClick(const MarketOffer& offer) {
    clicks_->add({Clock::now(), offer.productId, offer.providerId});
}

std::optional<QUrl> MarketRegistry::outboundLink(const MarketOffer& offer) const {
    const std::shared_ptr<MarketProvider> p = provider(offer.providerId);
    if (!p) return std::nullopt;
    // The provider's text is unchecked, so a QUrl is built only from what safeHttpLink returns; an
    // unknown provider, a missing link and a refused link all end as none.
    const std::optional<QString> link = safeHttpLink(p->offerLink(offer));
    if (!link) return std::nullopt;
    return QUrl(*link);
}

}  // namespace davo

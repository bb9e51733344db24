/*
 * Checks how the registry merges the answers of its providers: paging, search, price, offer order,
 * outbound links and the handling of failures. The sample provider supplies known rows, while
 * FakeMarketProvider sets up cases the sample does not have, such as errors or one id from two
 * providers. The helpers reduce pages and offers to short strings, so one comparison covers both
 * content and order.
 */
#include "pharmacy/market_registry.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "pharmacy/market_fakes.h"
#include "pharmacy/sample_market_provider.h"
#include "support/davo_test.h"
#include "support/run_task.h"

using namespace davo;
using davo::testing::FakeMarketProvider;
using davo::testing::fakeOffer;
using davo::testing::fakeProduct;
using davo::testing::runTask;

namespace {

QString rowId(int n) {
    return SampleMarketProvider::productId(n);
}

// Keeps the order of the page, so it can be used to check sorting; idsOf does the same for ids.
QStringList namesOf(const MarketPage& page) {
    QStringList names;
    for (const MarketProduct& p : page.products) names << p.name;
    return names;
}

QStringList idsOf(const MarketPage& page) {
    QStringList ids;
    for (const MarketProduct& p : page.products) ids << p.id;
    return ids;
}

// Both ends are included: 13 to 17 gives five ids.
QStringList idsOfRows(int from, int to) {
    QStringList ids;
    for (int n = from; n <= to; ++n) ids << rowId(n);
    return ids;
}

// Writes each offer as the last letter of its seller, the price with two decimals and the
// availability as a number: 0 in stock, 1 limited, 2 out of stock. "C 1845.00 1" is a limited
// offer of seller C.
QString describe(const QList<MarketOffer>& offers) {
    QStringList parts;
    for (const MarketOffer& o : offers)
        parts << QStringLiteral("%1 %2 %3")
                     .arg(o.seller.right(1))
                     .arg(o.price, 0, 'f', 2)
                     .arg(int(o.availability));
    return parts.join(QStringLiteral("; "));
}

// Collects the warnings written while it lives.
class WarningCapture {
public:
    WarningCapture() {
        // The list outlives each capture, so what an earlier one collected has to go first.
        messages().clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture anything and writes
        // to the static list instead. Messages of other types are dropped while the capture lives.
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (type == QtWarningMsg)
                    messages() << QString::fromUtf8(context.category) + QStringLiteral(": ") + text;
            });
    }
    // Puts back the handler found at the start, so captures must end in the reverse order of their
    // creation.
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler previous_;
};

struct MarketRegistryTest : DavoTest {
    // GoogleTest creates the fixture anew for each test, so no test sees a registry object used by
    // another.
    MarketRegistry sample{{std::make_shared<SampleMarketProvider>()}};

    // Runs the coroutine to its end, so the tests can use the page as a plain value.
    MarketPage search(MarketRegistry& registry, std::optional<MarketCategory> category, int page,
                      const QString& query) {
        return runTask(registry.search(category, page, query));
    }
    QList<MarketOffer> offers(MarketRegistry& registry, const QString& id) {
        return runTask(registry.offers(id));
    }
};

}  // namespace

TEST_F(MarketRegistryTest, SampleIdsAreThirteenDigitsAfterThePrefix) {
    // The row number is padded with zeros to a fixed length, so sorting the ids as text also sorts
    // them by row.
    EXPECT_EQ(rowId(7), "2990000000007");
    EXPECT_EQ(rowId(25), "2990000000025");
}

TEST_F(MarketRegistryTest, AllProductsComeInTwoPagesSortedWithinEachPage) {
    const MarketPage first = search(sample, std::nullopt, 0, QString());
    ASSERT_EQ(first.products.size(), 20);
    EXPECT_TRUE(first.hasMore);
    QStringList ids = idsOf(first);
    // The page is ordered by name, so the ids are sorted before checking which rows it holds.
    ids.sort();
    EXPECT_EQ(ids, idsOfRows(1, 20));
    const QStringList names = namesOf(first);
    EXPECT_EQ(names.value(0), "Bebek Bezi 4 Numara");
    EXPECT_EQ(names.value(1), "Biberon (cam)");
    EXPECT_EQ(names.last(), "Yüz Temizleme Jeli");

    const MarketPage second = search(sample, std::nullopt, 1, QString());
    ASSERT_EQ(second.products.size(), 5);
    EXPECT_FALSE(second.hasMore);
    ids = idsOf(second);
    ids.sort();
    EXPECT_EQ(ids, idsOfRows(21, 25));
    // This name would stand before "Bebek Bezi 4 Numara" in one overall order. The rows are
    // divided into pages first and sorted by name only within each page.
    EXPECT_EQ(second.products.first().name, "Ağız Bakım Suyu");

    // A page past the end is empty and is no error.
    const MarketPage third = search(sample, std::nullopt, 2, QString());
    EXPECT_TRUE(third.products.isEmpty());
    EXPECT_FALSE(third.hasMore);
}

TEST_F(MarketRegistryTest, CategoryAndQueriesSelectTheRightRows) {
    struct Case {
        std::optional<MarketCategory> category;
        QString query;
        QStringList ids;
    };
    // Category and query must both hold. "marka h" finds rows 15 to 17, which belong to the
    // medical supplies in rows 13 to 17, so the same query among the supplements finds nothing.
    // Letter case and extra blanks in a query make no difference, and a full id finds its own row.
    const QList<Case> cases{
        {MarketCategory::medicalSupply, QString(), idsOfRows(13, 17)},
        // The brand is searched, in folded form.
        {std::nullopt, QStringLiteral("marka h"), idsOfRows(15, 17)},
        {std::nullopt, QStringLiteral("  MARKA   H "), idsOfRows(15, 17)},
        {std::nullopt, rowId(16), {rowId(16)}},
        // The pack size is not searched: "Nemlendirici Yüz Kremi, 50 ml" does not match.
        {std::nullopt, QStringLiteral("krem 50"), {rowId(2)}},
        {std::nullopt, QStringLiteral("şampuan"), {rowId(5)}},
        {MarketCategory::supplement, QStringLiteral("marka h"), {}},
        {std::nullopt, QStringLiteral("zzz"), {}},
    };
    // The query is added to each failure message, as the line number is the same for every case.
    for (const Case& c : cases) {
        const MarketPage page = search(sample, c.category, 0, c.query);
        QStringList ids = idsOf(page);
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.query.toStdString();
        EXPECT_FALSE(page.hasMore) << c.query.toStdString();
    }
    const MarketPage medical = search(sample, MarketCategory::medicalSupply, 0, QString());
    for (const MarketProduct& p : medical.products) {
        EXPECT_EQ(p.category, MarketCategory::medicalSupply);
        EXPECT_TRUE(p.isSample);
    }
}

TEST_F(MarketRegistryTest, LowestPriceSkipsOutOfStockOffers) {
    SampleMarketProvider provider;
    auto lowest = [&](int row) {
        // Searching by the id brings back the one row. If it were missing, value(0) would give an
        // empty product and the check would fail without a crash.
        const MarketPage page = provider.searchNow(std::nullopt, 0, 20, rowId(row));
        return page.products.value(0).lowestPrice;
    };
    EXPECT_EQ(lowest(2), std::optional<double>(519.90));    // the out-of-stock 505.00 does not count
    EXPECT_EQ(lowest(4), std::optional<double>(351.25));    // a limited offer counts
    EXPECT_EQ(lowest(13), std::optional<double>(1845.00));  // the cheapest 1799.00 is out of stock
    const MarketPage row2 = provider.searchNow(std::nullopt, 0, 20, rowId(2));
    EXPECT_EQ(row2.products.value(0).size, "50 ml");
    EXPECT_EQ(row2.products.value(0).brand, "Örnek Marka A");

    // A product whose every offer is out of stock has no lowest price.
    FakeMarketProvider none(QStringLiteral("none"));
    none.products = {fakeProduct(QStringLiteral("1"), QStringLiteral("Tükenen"), std::nullopt)};
    // The registry receives a copy of the fake, so its products have to be set before this line.
    MarketRegistry registry({std::make_shared<FakeMarketProvider>(none)});
    EXPECT_EQ(search(registry, std::nullopt, 0, QString()).products.value(0).lowestPrice, std::nullopt);
}

TEST_F(MarketRegistryTest, OffersComeInStockThenPriceThenSellerOrder) {
    const QList<MarketOffer> row13 = offers(sample, rowId(13));
    // D is the cheapest at 1799.00 but out of stock, so it comes last. C is limited and still
    // stands before A, which is in stock, because offers that can be bought are ordered by price
    // alone: 1845.00 before 1890.00.
    EXPECT_EQ(describe(row13), "C 1845.00 1; A 1890.00 0; D 1799.00 2");
    for (const MarketOffer& o : row13) {
        EXPECT_EQ(o.providerId, "ornek");
        EXPECT_EQ(o.productId, rowId(13));
    }
    EXPECT_EQ(row13.value(0).seller, "Örnek Satıcı C");
    EXPECT_EQ(row13.value(0).shippingNote, "Aynı gün kargo (14.00'e kadar)");
    EXPECT_EQ(row13.value(2).minQuantity, 2);

    // Equal prices among offers that can be bought: by seller, whether in stock or limited.
    const QList<MarketOffer> tied{
        fakeOffer("Z", 10, MarketAvailability::inStock), fakeOffer("Y", 10, MarketAvailability::limited),
        fakeOffer("A", 5, MarketAvailability::outOfStock), fakeOffer("X", 10, MarketAvailability::inStock)};
    const QList<MarketOffer> sorted = sortOffers(tied);
    // X, Y and Z all cost 10 and follow the seller's name, although Y is limited. A costs only 5
    // but is out of stock and closes the list.
    EXPECT_EQ(describe(sorted), "X 10.00 0; Y 10.00 1; Z 10.00 0; A 5.00 2");
    EXPECT_EQ(tied.first().seller, "Z");  // the input is left as it was

    // An unknown id and an empty one both give an empty list and no error.
    EXPECT_TRUE(offers(sample, QStringLiteral("2990000099999")).isEmpty());
    EXPECT_TRUE(offers(sample, QString()).isEmpty());
}

TEST_F(MarketRegistryTest, SampleOffersHaveNoOutboundLinkAndRecordNothing) {
    EXPECT_TRUE(sample.onlySample());
    // An unknown provider id gives null, so callers have to check the result.
    EXPECT_EQ(sample.provider(QStringLiteral("yok")), nullptr);
    ASSERT_NE(sample.provider(QStringLiteral("ornek")), nullptr);
    for (const MarketOffer& o : offers(sample, rowId(17))) {
        EXPECT_EQ(sample.outboundLink(o), std::nullopt);
        EXPECT_TRUE(sample.isSampleOffer(o));
    }
    // Asking for a link does not count as a click.
    EXPECT_TRUE(sample.clickLog().all().isEmpty());
}

TEST_F(MarketRegistryTest, OutboundLinksPassOnlyPlainWebLinks) {
    auto firm = std::make_shared<FakeMarketProvider>(QStringLiteral("firma"));
    // One link that may pass and three that may not: two with a scheme other than http or https,
    // and one without a host.
    firm->links = {{QStringLiteral("web"), QStringLiteral("  HTTPS://Firma.example/urun/1 ")},
                   {QStringLiteral("script"), QStringLiteral("javascript:alert(1)")},
                   {QStringLiteral("file"), QStringLiteral("file:///etc/passwd")},
                   {QStringLiteral("nohost"), QStringLiteral("https://")}};
    MarketRegistry registry({firm});
    EXPECT_FALSE(registry.onlySample());
    // Sets the provider id by hand, because these offers do not come through offers(), which would
    // stamp it.
    auto offerOf = [](const QString& seller, const QString& provider = QStringLiteral("firma")) {
        MarketOffer o = fakeOffer(seller, 1);
        o.providerId = provider;
        return o;
    };
    // The outer blanks are gone, and scheme and host are in lower case.
    EXPECT_EQ(registry.outboundLink(offerOf("web")), QUrl("https://firma.example/urun/1"));
    EXPECT_EQ(registry.outboundLink(offerOf("script")), std::nullopt);
    EXPECT_EQ(registry.outboundLink(offerOf("file")), std::nullopt);
    EXPECT_EQ(registry.outboundLink(offerOf("nohost")), std::nullopt);
    // This seller has no entry in links, so the provider itself gives nothing.
    EXPECT_EQ(registry.outboundLink(offerOf("none")), std::nullopt);
    // A provider that is not registered gives no link and counts as sample.
    EXPECT_EQ(registry.outboundLink(offerOf("web", "gitti")), std::nullopt);
    EXPECT_TRUE(registry.isSampleOffer(offerOf("web", "gitti")));
    EXPECT_FALSE(registry.isSampleOffer(offerOf("web")));

    MarketOffer clicked = offerOf("web");
    // The click log stores the product id as the barcode, and it adds the time itself.
    clicked.productId = QStringLiteral("8690000000001");
    registry.recordClick(clicked);
    ASSERT_EQ(registry.clickLog().all().size(), 1);
    EXPECT_EQ(registry.clickLog().all().first().barcode, "8690000000001");
    EXPECT_EQ(registry.clickLog().all().first().providerId, "firma");
    EXPECT_TRUE(registry.clickLog().all().first().at.isValid());
}

TEST_F(MarketRegistryTest, AFailingProviderLeavesTheOthersAndIsOnlyLogged) {
    auto broken = std::make_shared<FakeMarketProvider>(QStringLiteral("bozuk"));
    broken->throwOnSearch = true;
    broken->throwOnOffers = true;
    broken->pages = 5;
    auto good = std::make_shared<FakeMarketProvider>(QStringLiteral("iyi"));
    good->products = {fakeProduct(QStringLiteral("2"), QStringLiteral("Bir"), 3.0)};
    good->offerList = {fakeOffer(QStringLiteral("S"), 3)};
    good->pages = 2;
    MarketRegistry registry({broken, good});

    // Has to exist before the first search, or the warning of that search would be missed.
    WarningCapture warnings;
    const MarketPage page = search(registry, MarketCategory::supplement, 0, QStringLiteral("bir"));
    // The products of the working provider arrive although the one asked before it threw.
    EXPECT_EQ(idsOf(page), QStringList{"2"});
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(offers(registry, QStringLiteral("2")).size(), 1);
    // One warning for the failed search and one for the failed offers, in the order of the calls.
    // Each names the provider and carries the text of the exception.
    EXPECT_EQ(WarningCapture::messages(),
              QStringList({"davo.market: Pazaryeri sağlayıcısı (bozuk) yanıt vermedi: bağlantı koptu",
                           "davo.market: Pazaryeri sağlayıcısı (bozuk) yanıt vermedi: teklifler okunamadı"}));
    // Each provider is asked with the same arguments and a page of 20.
    ASSERT_EQ(good->calls.size(), 1);
    EXPECT_EQ(good->calls.first().category, MarketCategory::supplement);
    EXPECT_EQ(good->calls.first().pageSize, 20);
    EXPECT_EQ(good->calls.first().query, "bir");
    // The fake notes a call before it throws, so a count of one shows that the failed search was
    // not tried again.
    EXPECT_EQ(broken->calls.size(), 1);
}

TEST_F(MarketRegistryTest, OneIdFromTwoProvidersMergesIntoTheFirst) {
    auto first = std::make_shared<FakeMarketProvider>(QStringLiteral("bir"));
    auto second = std::make_shared<FakeMarketProvider>(QStringLiteral("iki"), true);
    // Both providers know id "1" but differ in name, brand and price, which shows whose values
    // survive the merge.
    MarketProduct a = fakeProduct(QStringLiteral("1"), QStringLiteral("Zeytinyağlı Sabun"), 40.0);
    a.brand = QStringLiteral("İlk");
    MarketProduct b = fakeProduct(QStringLiteral("1"), QStringLiteral("Başka Ad"), 35.5);
    b.brand = QStringLiteral("İkinci");
    b.isSample = true;
    // Id "2" has a price only at the second provider and id "3" only at the first, so a missing
    // price is met from both sides.
    first->products = {a, fakeProduct(QStringLiteral("2"), QStringLiteral("Çay"), std::nullopt),
                       fakeProduct(QStringLiteral("3"), QStringLiteral("Arı"), 7.0)};
    second->products = {b, fakeProduct(QStringLiteral("2"), QStringLiteral("Çay"), 12.0),
                        fakeProduct(QStringLiteral("3"), QStringLiteral("Arı"), std::nullopt)};
    second->pages = 2;  // only the second has more
    MarketRegistry registry({first, second});
    // One provider with real offers is enough for the registry not to count as sample only.
    EXPECT_FALSE(registry.onlySample());

    const MarketPage page = search(registry, std::nullopt, 0, QString());
    EXPECT_TRUE(page.hasMore);
    // Folded names: "ari", "cay", "zeytinyagli sabun".
    EXPECT_EQ(idsOf(page), QStringList({"3", "2", "1"}));
    // Id "1" is last by name. It keeps the name and brand of the first provider, but takes the
    // lower of 40.0 and 35.5 as its price.
    const MarketProduct merged = page.products.value(2);
    EXPECT_EQ(merged.name, "Zeytinyağlı Sabun");
    EXPECT_EQ(merged.brand, "İlk");
    EXPECT_EQ(merged.lowestPrice, std::optional<double>(35.5));
    EXPECT_TRUE(merged.isSample);  // part of its price may come from sample data
    EXPECT_EQ(page.products.value(1).lowestPrice, std::optional<double>(12.0));
    EXPECT_EQ(page.products.value(0).lowestPrice, std::optional<double>(7.0));

    // Offers of both, merged into one order.
    first->offerList = {fakeOffer(QStringLiteral("B"), 9),
                        fakeOffer(QStringLiteral("C"), 4, MarketAvailability::outOfStock)};
    second->offerList = {fakeOffer(QStringLiteral("A"), 9)};
    // The registry shares the providers with the test, so offers set after it was built are seen.
    // The two offers at 9 are ordered by seller across providers: A of the second comes before B
    // of the first.
    const QList<MarketOffer> both = offers(registry, QStringLiteral("1"));
    EXPECT_EQ(describe(both), "A 9.00 0; B 9.00 0; C 4.00 2");
    EXPECT_EQ(both.value(0).providerId, "iki");
}

TEST_F(MarketRegistryTest, TheProcessRegistryHoldsTheSampleProviderAlone) {
    // Drops any registry set before, so that instance() has to build its default one.
    MarketRegistry::setInstance(nullptr);
    const std::shared_ptr<MarketRegistry> registry = MarketRegistry::instance();
    // The second call returns the same object and does not build another.
    EXPECT_EQ(registry, MarketRegistry::instance());
    EXPECT_TRUE(registry->onlySample());
    EXPECT_NE(registry->provider(QStringLiteral("ornek")), nullptr);
    EXPECT_EQ(search(*registry, std::nullopt, 0, QString()).products.size(), 20);
    // Leaves nothing of this test behind for later users of the process-wide registry; the local
    // pointer keeps the object alive until the test ends.
    MarketRegistry::setInstance(nullptr);
}

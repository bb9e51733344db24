/*
 * Answers marketplace searches and offer requests from a fixed table in memory. A row's position
 * in the table decides its product id, and that id links a search hit to its offers: searchNow
 * hands it out and offersNow finds the row again by it. The table does not change once built, and
 * the provider keeps no state between calls. The two coroutines only pass their arguments to these
 * direct methods.
 */
#include "pharmacy/sample_market_provider.h"

#include <QList>
#include <QStringList>
#include <array>

#include "utils/turkish_text.h"

namespace davo {

namespace {

using C = MarketCategory;
using A = MarketAvailability;

struct SampleOffer {
    char seller;  // 'A' … 'D'
    double price;
    MarketAvailability availability;
    int minQuantity;
};

// The texts point to string literals in UTF-8, so they have to go through QString::fromUtf8 before
// they are shown or compared. Offers stand in no price order, and offersNow returns them as
// listed.
struct SampleRow {
    const char* name;
    const char* brand;
    MarketCategory category;
    const char* size;
    QList<SampleOffer> offers;
};

struct SampleSeller {
    const char* name;
    const char* shippingNote;
};

// Letters other than A, B and C all end at seller D, so a new seller needs its own case here;
// otherwise its offers would appear under D's name.
SampleSeller sellerOf(char seller) {
    switch (seller) {
        case 'A':
            return {"Örnek Satıcı A", "Ertesi iş günü kargo"};
        case 'B':
            return {"Örnek Satıcı B", "2–3 iş günü; 1.000 TL üzeri kargo ücretsiz"};
        case 'C':
            return {"Örnek Satıcı C", "Aynı gün kargo (14.00'e kadar)"};
        default:
            return {"Örnek Satıcı D", "3–5 iş günü"};
    }
}

// Row n of the table is rows()[n - 1]. Every name, brand, seller and price here is invented.
const std::array<SampleRow, SampleMarketProvider::kRowCount>& rows() {
    // Built on the first call, since the offer lists need memory at run time, and kept until the
    // program ends, so references to rows stay valid. New rows belong at the end: one put in the
    // middle would shift the ids of those after it. kRowCount has to grow with them, as too many
    // rows do not compile, while too few leave blank rows at the end that a search could still
    // return.
    static const std::array<SampleRow, SampleMarketProvider::kRowCount> table{{
        {"Nemlendirici Yüz Kremi",
         "Örnek Marka A",
         C::dermocosmetic,
         "50 ml",
         {{'A', 412.50, A::inStock, 3}, {'B', 398.00, A::inStock, 6}, {'C', 425.00, A::limited, 1}}},
        {"Güneş Koruyucu Krem SPF 50",
         "Örnek Marka A",
         C::dermocosmetic,
         "50 ml",
         {{'A', 536.00, A::inStock, 3},
          {'C', 519.90, A::inStock, 6},
          {'D', 505.00, A::outOfStock, 12},
          {'B', 548.00, A::inStock, 1}}},
        {"Yüz Temizleme Jeli",
         "Örnek Marka B",
         C::dermocosmetic,
         "200 ml",
         {{'B', 287.00, A::inStock, 6}, {'C', 294.50, A::inStock, 3}}},
        {"Onarıcı Bariyer Kremi", "Örnek Marka B", C::dermocosmetic, "40 ml", {{'A', 351.25, A::limited, 2}}},
        {"Kepek Karşıtı Şampuan",
         "Örnek Marka C",
         C::dermocosmetic,
         "300 ml",
         {{'A', 264.00, A::inStock, 6}, {'D', 249.00, A::inStock, 12}, {'B', 271.80, A::inStock, 3}}},
        {"Dudak Bakım Kremi",
         "Örnek Marka C",
         C::dermocosmetic,
         "4,8 g",
         {{'C', 96.40, A::inStock, 12}, {'D', 92.00, A::inStock, 24}}},
        {"Multivitamin Tablet",
         "Örnek Marka D",
         C::supplement,
         "30 tablet",
         {{'A', 318.00, A::inStock, 3},
          {'B', 305.50, A::inStock, 6},
          {'C', 322.00, A::inStock, 1},
          {'D', 299.00, A::limited, 12}}},
        {"D3 Vitamini Damla",
         "Örnek Marka D",
         C::supplement,
         "20 ml",
         {{'B', 142.75, A::inStock, 6}, {'C', 149.00, A::inStock, 3}}},
        {"Omega-3 Balık Yağı Kapsül",
         "Örnek Marka E",
         C::supplement,
         "60 kapsül",
         {{'A', 468.00, A::inStock, 3}, {'D', 441.00, A::inStock, 6}, {'C', 455.90, A::outOfStock, 3}}},
        {"Magnezyum Tablet",
         "Örnek Marka E",
         C::supplement,
         "60 tablet",
         {{'A', 276.30, A::inStock, 3}, {'B', 268.00, A::limited, 6}}},
        {"Probiyotik Kapsül", "Örnek Marka F", C::supplement, "30 kapsül", {{'C', 389.00, A::inStock, 2}}},
        {"C Vitamini Efervesan Tablet",
         "Örnek Marka F",
         C::supplement,
         "20 tablet",
         {{'A', 118.50, A::inStock, 6}, {'B', 112.00, A::inStock, 12}, {'D', 109.90, A::inStock, 24}}},
        {"Dijital Tansiyon Aleti (koldan)",
         "Örnek Marka G",
         C::medicalSupply,
         "1 adet",
         {{'A', 1890.00, A::inStock, 1}, {'C', 1845.00, A::limited, 1}, {'D', 1799.00, A::outOfStock, 2}}},
        {"Temassız Ateş Ölçer",
         "Örnek Marka G",
         C::medicalSupply,
         "1 adet",
         {{'B', 1240.00, A::inStock, 1}, {'C', 1265.50, A::inStock, 1}}},
        {"Kan Şekeri Ölçüm Çubuğu",
         "Örnek Marka H",
         C::medicalSupply,
         "50 adet",
         {{'A', 386.00, A::inStock, 5}, {'B', 379.00, A::inStock, 10}, {'D', 371.25, A::inStock, 20}}},
        {"Steril Gazlı Bez 10×10 cm",
         "Örnek Marka H",
         C::medicalSupply,
         "25 adet",
         {{'C', 64.00, A::inStock, 20}, {'D', 58.50, A::inStock, 50}}},
        {"Elastik Bandaj 10 cm × 5 m",
         "Örnek Marka H",
         C::medicalSupply,
         "1 adet",
         {{'A', 47.80, A::inStock, 12},
          {'C', 49.90, A::limited, 6},
          {'D', 45.00, A::inStock, 24},
          {'B', 51.00, A::inStock, 6}}},
        {"Bebek Bezi 4 Numara",
         "Örnek Marka J",
         C::motherBaby,
         "30 adet",
         {{'A', 334.00, A::inStock, 4}, {'B', 327.50, A::inStock, 8}}},
        {"Pişik Kremi",
         "Örnek Marka J",
         C::motherBaby,
         "100 g",
         {{'B', 186.00, A::inStock, 6}, {'C', 191.40, A::inStock, 3}, {'D', 179.90, A::limited, 12}}},
        {"Biberon (cam)", "Örnek Marka K", C::motherBaby, "240 ml", {{'C', 298.00, A::inStock, 2}}},
        {"Göğüs Pedi",
         "Örnek Marka K",
         C::motherBaby,
         "60 adet",
         {{'A', 212.00, A::inStock, 3}, {'D', 204.00, A::outOfStock, 6}}},
        {"Diş Macunu (florürlü)",
         "Örnek Marka L",
         C::personalCare,
         "75 ml",
         {{'A', 124.00, A::inStock, 12}, {'B', 119.50, A::inStock, 24}, {'C', 127.00, A::inStock, 6}}},
        {"Ağız Bakım Suyu",
         "Örnek Marka L",
         C::personalCare,
         "500 ml",
         {{'B', 208.00, A::inStock, 6}, {'D', 199.00, A::inStock, 12}}},
        {"El Kremi", "Örnek Marka M", C::personalCare, "75 ml", {{'A', 138.90, A::limited, 6}}},
        {"Kulak Tıkacı (silikon)",
         "Örnek Marka M",
         C::other,
         "6 adet",
         {{'C', 86.00, A::inStock, 10}, {'D', 82.50, A::inStock, 20}}},
    }};
    return table;
}

// Limited stock still counts as available, sold-out offers do not. The sun cream row gives 519.90,
// because its 505.00 offer is out of stock. With nothing available the result is empty rather than
// 0.
std::optional<double> lowestPriceOf(const SampleRow& row) {
    std::optional<double> lowest;
    for (const SampleOffer& o : row.offers)
        if (o.availability != A::outOfStock && (!lowest || o.price < *lowest)) lowest = o.price;
    return lowest;
}

// Callers must pass 1 to kRowCount: the number goes straight into the index, where 0 would wrap
// round to a huge value.
MarketProduct productOf(int n) {
    const SampleRow& row = rows()[std::size_t(n - 1)];
    MarketProduct p;
    p.id = SampleMarketProvider::productId(n);
    p.name = QString::fromUtf8(row.name);
    p.brand = QString::fromUtf8(row.brand);
    p.category = row.category;
    p.size = QString::fromUtf8(row.size);
    p.lowestPrice = lowestPriceOf(row);
    p.isSample = true;
    return p;
}

}  // namespace

// Row 7 gives 2990000000007, thirteen digits in all; the zero padding keeps every id the same
// length.
QString SampleMarketProvider::productId(int row) {
    return QStringLiteral("29900000") + QStringLiteral("%1").arg(row, 5, 10, QLatin1Char('0'));
}

MarketPage SampleMarketProvider::searchNow(std::optional<MarketCategory> category, int page, int pageSize,
                                           const QString& query) const {
    // A blank query leaves no words, and then each row of the category matches.
    const QStringList tokens = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> matches;
    for (int n = 1; n <= kRowCount; ++n) {
        const SampleRow& row = rows()[std::size_t(n - 1)];
        if (category && *category != row.category) continue;
        // The id is part of the searched text, so a barcode finds its row too. Text and query go
        // through the same folding, without which the words would not meet.
        const QString haystack = foldSearch(QString::fromUtf8(row.name) + QLatin1Char(' ') +
                                            QString::fromUtf8(row.brand) + QLatin1Char(' ') + productId(n));
        bool all = true;
        for (const QString& t : tokens)
            if (!haystack.contains(t)) {
                all = false;
                break;
            }
        if (all) matches.append(n);
    }
    MarketPage out;
    if (page < 0 || pageSize <= 0) return out;
    // Widened before multiplying, as a large page number times the page size can exceed an int.
    const qint64 start = qint64(page) * pageSize;
    if (start >= matches.size()) return out;
    const qint64 end = std::min<qint64>(start + pageSize, matches.size());
    for (qint64 i = start; i < end; ++i) out.products.append(productOf(matches[i]));
    // With 25 matches and pages of 10, page 1 covers positions 10 to 19 and reports more, since 20
    // is below 25; page 2 holds the last five and reports none. Exactly 20 matches end at page 1,
    // so no empty page follows.
    out.hasMore = start + pageSize < matches.size();
    return out;
}

// An id that belongs to no row gives an empty list.
QList<MarketOffer> SampleMarketProvider::offersNow(const QString& productId) const {
    QList<MarketOffer> out;
    for (int n = 1; n <= kRowCount; ++n) {
        // The class name is needed because the parameter productId hides the function of the same
        // name.
        if (SampleMarketProvider::productId(n) != productId) continue;
        for (const SampleOffer& o : rows()[std::size_t(n - 1)].offers) {
            const SampleSeller seller = sellerOf(o.seller);
            out.append({id(), productId, QString::fromUtf8(seller.name), o.price, o.availability,
                        o.minQuantity, QString::fromUtf8(seller.shippingNote)});
        }
        break;
    }
    return out;
}

// The query comes by value so that the coroutine keeps its own copy.
QCoro::Task<MarketPage> SampleMarketProvider::search(std::optional<MarketCategory> category, int page,
                                                     int pageSize, QString query) {
    co_return searchNow(category, page, pageSize, query);
}

QCoro::Task<QList<MarketOffer>> SampleMarketProvider::offers(QString productId) {
    co_return offersNow(productId);
}

}  // namespace davo

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace davo {

// What the marketplace shows: non-drug products, the offers of supplier firms for them and the
// pages a search answers with. Every value is plain and immutable once built.

enum class MarketCategory { dermocosmetic, supplement, medicalSupply, motherBaby, personalCare, other };

// Every category in declaration order.
const QList<MarketCategory>& marketCategories();
// "dermocosmetic", … : the value's name, as screen keys use it.
QString marketCategoryName(MarketCategory category);
// "Dermokozmetik", "Gıda takviyesi", "Medikal malzeme", "Anne-bebek", "Kişisel bakım", "Diğer".
QString marketCategoryLabel(MarketCategory category);

enum class MarketAvailability { inStock, limited, outOfStock };

// "Stokta", "Sınırlı stok", "Stokta yok".
QString marketAvailabilityLabel(MarketAvailability availability);

struct MarketProduct {
    QString id;  // the barcode; the product's identity across providers
    QString name;
    QString brand;  // may be empty
    MarketCategory category = MarketCategory::other;
    QString size;  // the pack size as written ("50 ml"), may be empty
    // The lowest price among the offers that are not out of stock; none when every offer is.
    std::optional<double> lowestPrice;
    bool isSample = false;
};

// One seller's offer for one product.
struct MarketOffer {
    QString providerId;
    QString productId;
    QString seller;
    double price = 0;  // lira per unit
    MarketAvailability availability = MarketAvailability::inStock;
    int minQuantity = 1;   // the smallest order, in units
    QString shippingNote;  // may be empty
};

struct MarketPage {
    QList<MarketProduct> products;
    bool hasMore = false;  // a further page exists
};

// One outbound click: when, which product, through which provider.
struct MarketClick {
    QDateTime at;
    QString barcode;
    QString providerId;
};

// The brand and the size (each when not empty) and the category's label, joined by " · ".
QString marketProductDetails(const MarketProduct& product);

// The availability label, "En az <n> adet" from 2 units up and the shipping note when not empty,
// joined by " · ".
QString marketOfferDetails(const MarketOffer& offer);

// A new list in offer order: offers that can be bought (in stock or limited) before those out of
// stock, then by price, then by seller name (by character code). The input is not changed.
QList<MarketOffer> sortOffers(const QList<MarketOffer>& offers);

}  // namespace davo

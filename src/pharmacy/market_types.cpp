/*
 * Turns marketplace values into the texts shown on screen and puts offers in their display order.
 * The detail lines for products and offers build on the label functions and leave out empty parts.
 * Nothing here keeps state apart from one constant list of categories.
 */
#include "pharmacy/market_types.h"

#include <QStringList>
#include <algorithm>

namespace davo {

const QList<MarketCategory>& marketCategories() {
    // Written by hand, so a new enum value must be added here as well as in the name and label
    // switches. The list is built once, and callers share it by reference.
    static const QList<MarketCategory> all{MarketCategory::dermocosmetic, MarketCategory::supplement,
                                           MarketCategory::medicalSupply, MarketCategory::motherBaby,
                                           MarketCategory::personalCare,  MarketCategory::other};
    return all;
}

QString marketCategoryName(MarketCategory category) {
    switch (category) {
        case MarketCategory::dermocosmetic:
            return QStringLiteral("dermocosmetic");
        case MarketCategory::supplement:
            return QStringLiteral("supplement");
        case MarketCategory::medicalSupply:
            return QStringLiteral("medicalSupply");
        case MarketCategory::motherBaby:
            return QStringLiteral("motherBaby");
        case MarketCategory::personalCare:
            return QStringLiteral("personalCare");
        // The last value leaves the switch and shares the final return, which also catches a
        // number outside the enum. Without a default branch, a compiler can still warn about an
        // enum value that has no case.
        case MarketCategory::other:
            break;
    }
    return QStringLiteral("other");
}

QString marketCategoryLabel(MarketCategory category) {
    switch (category) {
        case MarketCategory::dermocosmetic:
            return QStringLiteral("Dermokozmetik");
        case MarketCategory::supplement:
            return QStringLiteral("Gıda takviyesi");
        case MarketCategory::medicalSupply:
            return QStringLiteral("Medikal malzeme");
        case MarketCategory::motherBaby:
            return QStringLiteral("Anne-bebek");
        case MarketCategory::personalCare:
            return QStringLiteral("Kişisel bakım");
        case MarketCategory::other:
            break;
    }
    return QStringLiteral("Diğer");
}

QString marketAvailabilityLabel(MarketAvailability availability) {
    switch (availability) {
        case MarketAvailability::inStock:
            return QStringLiteral("Stokta");
        case MarketAvailability::limited:
            return QStringLiteral("Sınırlı stok");
        case MarketAvailability::outOfStock:
            break;
    }
    return QStringLiteral("Stokta yok");
}

QString marketProductDetails(const MarketProduct& product) {
    QStringList parts;
    if (!product.brand.isEmpty()) parts << product.brand;
    if (!product.size.isEmpty()) parts << product.size;
    // The category label is added unconditionally, so the joined text is never empty even when
    // brand and size are.
    parts << marketCategoryLabel(product.category);
    return parts.join(QStringLiteral(" · "));
}

QString marketOfferDetails(const MarketOffer& offer) {
    QStringList parts{marketAvailabilityLabel(offer.availability)};
    // A minimum of 1 restricts nothing and is left out.
    if (offer.minQuantity >= 2) parts << QStringLiteral("En az %1 adet").arg(offer.minQuantity);
    if (!offer.shippingNote.isEmpty()) parts << offer.shippingNote;
    return parts.join(QStringLiteral(" · "));
}

QList<MarketOffer> sortOffers(const QList<MarketOffer>& offers) {
    QList<MarketOffer> sorted = offers;
    // Availability outranks price: an out of stock offer at 10, one in stock at 30 and a limited
    // one at 20 come out as 20, 30, 10. Offers equal in availability, price and seller keep their
    // input order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MarketOffer& a, const MarketOffer& b) {
        const bool aOut = a.availability == MarketAvailability::outOfStock;
        const bool bOut = b.availability == MarketAvailability::outOfStock;
        // Exactly one of the two is out of stock here, so a goes first when that one is b.
        if (aOut != bOut) return bOut;
        if (a.price != b.price) return a.price < b.price;
        return a.seller < b.seller;
    });
    return sorted;
}

}  // namespace davo

#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "drugs/paid_drug.h"

namespace davo {

enum class SgkFilter { Any, Matched, Unmatched };
enum class Ek4aFilter { Any, Only, Outside };

// What every search of the drug list lets through; the default filter accepts every product.
struct PaidDrugFilter {
    std::optional<QString> category;
    std::optional<QString> prescriptionType;
    bool onlyInactive = false;  // only products on EK-4/A that SGK does not pay now
    SgkFilter sgk = SgkFilter::Any;
    Ek4aFilter ek4a = Ek4aFilter::Any;

    bool accepts(const PaidDrug& drug) const;
};

// The products a search found, best first. It refers to the products of the index it came from
// (and keeps them alive), so a broad search copies no product; callers take what they show.
class PaidDrugHits {
public:
    PaidDrugHits() = default;
    int size() const { return static_cast<int>(positions_.size()); }
    bool isEmpty() const { return positions_.empty(); }
    const PaidDrug& operator[](int i) const { return (*drugs_)[positions_[static_cast<size_t>(i)]]; }
    const PaidDrug& first() const { return (*this)[0]; }
    // The first `count` hits (all when count is negative) as a list.
    QList<PaidDrug> toList(int count = -1) const;

private:
    friend class PaidDrugIndex;
    std::shared_ptr<const QList<PaidDrug>> drugs_;
    std::vector<int> positions_;
};

// The search over one load of the drug list. Everything folded is prepared once when the index
// is built; a search is one pass of substring tests and a sort by integer keys, and a query that
// types on from the last one tests only the last one's hits. Copies share the same prepared data,
// so a copy stays a consistent snapshot across later loads.
class PaidDrugIndex {
public:
    PaidDrugIndex();  // an index over no products
    explicit PaidDrugIndex(const QList<PaidDrug>& drugs);

    // Every product that the filter accepts and whose search text holds every word of the query,
    // best first: the barcode itself, then names that begin with the first word, then names that
    // hold every word; equal scores put current products first (on EK-4/A and paid, then active on
    // e-prescription), then by equivalent group and folded name. A blank query matches every
    // product, by folded name.
    PaidDrugHits search(const QString& query, const PaidDrugFilter& filter = {}) const;

    int size() const;
    // The folded search text of the product at a position, for tests and the benchmark.
    QString searchTextAt(int position) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// 2026-10-02 -> 02.10.2026; any other shape is returned as it is.
QString formatIsoDate(const QString& isoDate);
// A rate given as a fraction as a Turkish percentage with at most two decimals: %11,5, %10;
// none gives "—".
QString formatRate(std::optional<double> rate);

}  // namespace davo

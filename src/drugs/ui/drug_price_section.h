#pragma once

#include <QFrame>
#include <QList>

#include "drugs/paid_drug.h"

namespace davo {

// The prices card of the drug card (key "ilac-fiyat"): the retail price with the market status,
// a warning for a calculated or old list, the regulated margins with their price tier, the price
// chain without VAT, the price per unit of active substance and, with priced equivalents, a
// comparison of their prices. It reads the price store as it is when built and stays hidden for
// a product without a price record.
class DrugPriceSection : public QFrame {
    Q_OBJECT
public:
    DrugPriceSection(const PaidDrug& drug, const QList<PaidDrug>& equivalents, QWidget* parent = nullptr);

    // Whether the product has a price record, so the section shows at all.
    bool hasPrice() const { return hasPrice_; }

private:
    void rebuild();

    PaidDrug drug_;
    QList<PaidDrug> equivalents_;
    bool hasPrice_ = false;
};

}  // namespace davo

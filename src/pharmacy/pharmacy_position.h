#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/position_sources.h"

// The lines come from the registers of the lower areas (SGK periods, cheques, leases, staff,
// business cards and loans) through PositionSources: the position names none of them.

// The pharmacy's financial picture at this moment: what it is owed, what it owes now and what
// recurs every month.

namespace davo {

struct PharmacyPosition {
    QList<PositionLine> receivables;   // SGK outstanding, then returns awaited
    QList<PositionLine> liabilities;   // unpaid cheques and notes, then business card statements
    QList<PositionLine> monthlyFixed;  // business loan instalments, rent, gross staff pay

    double totalReceivables() const;
    double totalLiabilities() const;
    double monthlyFixedTotal() const;
    // Receivables less liabilities; the monthly fixed costs are not part of it.
    double net() const { return totalReceivables() - totalLiabilities(); }
    // Liabilities as a percentage of receivables; none when the receivables are exactly 0.
    std::optional<double> coverageRatio() const;
    bool isEmpty() const { return receivables.isEmpty() && liabilities.isEmpty() && monthlyFixed.isEmpty(); }
};

// The lines placed in their sections in rank order. A pure computation; reads no store.
PharmacyPosition buildPharmacyPosition(QList<PositionItem> items);

// The lines of every registered source as stored now. Throws the store's error when a box is not
// open.
PharmacyPosition loadPharmacyPosition();

}  // namespace davo

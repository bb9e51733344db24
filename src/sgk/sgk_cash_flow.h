#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "business/financial_document.h"
#include "sgk/sgk_reconciliation.h"

// Sets the cheques and notes of business, an area below sgk, against the expected collections.

// The next expected SGK collections set against the unpaid cheques and notes that fall due by
// each of them.

namespace davo {

// One expected collection and the papers it has to cover.
struct SgkCashFlowWindow {
    QDateTime date;     // the period's expected payment date
    double amount = 0;  // what is still unpaid for the period
    QString period;
    QList<FinancialDocument> documents;  // due date ascending

    double outgoing() const;  // a paper without an amount counts 0
    double balance() const { return amount - outgoing(); }
    // The papers due by then exceed the expected collection.
    bool isTight() const { return outgoing() > 0 && balance() < 0; }
};

// At most this many windows are shown.
inline constexpr int kSgkCashFlowWindows = 4;

// The windows of the earliest unpaid periods, by date. Each unpaid paper with an amount is counted
// once, in the first window whose date it does not pass; papers already due (before now, from
// Clock, so a paper due today is left out too) and papers after the last window's date are in none.
QList<SgkCashFlowWindow> buildSgkCashFlow(const QList<FinancialDocument>& documents,
                                          const QList<PeriodReconciliation>& periods);

// The windows over the stored papers and the periods reconciled from the stored SGK records.
// Throws the store's error when a box is not open.
QList<SgkCashFlowWindow> loadSgkCashFlow();

}  // namespace davo

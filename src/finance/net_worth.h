#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/worth_sources.h"
#include "finance/credit_card_repository.h"
#include "finance/investment.h"
#include "finance/loan_repository.h"

// The assets of lower areas' registers (the vehicles) come through NetWorthSources, the pharmacy
// position through setBusinessPositionSource: the net worth names no register of another area.

namespace davo {

using NetWorthLine = WorthLine;

// The owner's personal wealth: asset lines and debt lines in the order computeNetWorth adds them.
// Empty (no line at all) before anything was counted.
struct NetWorth {
    QList<NetWorthLine> assets;
    QList<NetWorthLine> debts;

    double totalAssets() const;
    double totalDebts() const;
    double net() const { return totalAssets() - totalDebts(); }
    bool isEmpty() const { return assets.isEmpty() && debts.isEmpty(); }
    // Debts as a percentage of the assets; none when the assets are exactly 0.
    std::optional<double> debtRatio() const;
};

// Assets: the included investments summed per kind (in kind order), the lines of the other
// registers (NetWorthSources: the vehicles' present values), a positive business position. Debts: personal
// loans not yet paid off, the statements of personal cards counted in the general account, a negative
// business position. Business cards and loans belong to the pharmacy's position and never count here on their
// own.
NetWorth computeNetWorth(const QList<CreditCard>& cards, const QList<Investment>& investments,
                         const QList<Loan>& loans, const QList<NetWorthLine>& otherAssets,
                         double businessPosition = 0);

// "Borçlarınız varlıklarınızın %45'i kadar." when the ratio is known and there are debts; none
// otherwise.
std::optional<QString> debtRatioSentence(const NetWorth& worth);

// What "Hayat Durumu" shows: the net worth with the pharmacy's net business position as one line.
struct LifePosition {
    NetWorth worth;
    double businessPosition = 0;
};

// The pharmacy's net business position as stored now. The pharmacy area, which sits above this
// one, registers it at start-up; until then the position counts 0.
void setBusinessPositionSource(std::function<double()> source);

// Reads every card, investment and loan, the registered asset sources and the pharmacy's
// position sources as stored now. Throws the store's error when one of their boxes is not open.
LifePosition loadLifePosition();
// The net worth over the given investments, the stored cards and loans and the registered asset
// sources, without the pharmacy's position.
NetWorth loadPersonalNetWorth(const QList<Investment>& investments);

}  // namespace davo

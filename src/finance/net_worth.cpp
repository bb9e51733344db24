/*
 * Adds up personal wealth as two lists of labelled lines, assets and debts, from which the totals
 * and the ratio are worked out on each call. computeNetWorth works only on what it is given; the
 * two load functions read the repositories and registered sources afresh and hand the data to it.
 * The one piece of shared state is the registered business position source, which has to be set
 * before loadLifePosition can show a position.
 */
#include "finance/net_worth.h"

#include <array>
#include <cmath>

#include "utils/money_format.h"

namespace davo {

namespace {
// The static lives inside the function, so it is constructed on first use and registration does
// not depend on the initialisation order of other files.
std::function<double()>& businessPositionSource() {
    static std::function<double()> source;
    return source;
}

double sumOf(const QList<NetWorthLine>& lines) {
    double total = 0;
    for (const NetWorthLine& l : lines) total += l.amount;
    return total;
}
}  // namespace

double NetWorth::totalAssets() const {
    return sumOf(assets);
}

double NetWorth::totalDebts() const {
    return sumOf(debts);
}

std::optional<double> NetWorth::debtRatio() const {
    const double a = totalAssets();
    // Guards the division below. With debts of 450 and assets of 1000 the result is 45, a
    // percentage and not a fraction.
    if (a == 0) return std::nullopt;
    return totalDebts() / a * 100.0;
}

NetWorth computeNetWorth(const QList<CreditCard>& cards, const QList<Investment>& investments,
                         const QList<Loan>& loans, const QList<NetWorthLine>& otherAssets,
                         double businessPosition) {
    NetWorth w;
    // One slot per kind, indexed by the enum's value, so the values must run from 0 without gaps
    // and stay below the size of kInvestmentKinds.
    std::array<std::optional<double>, kInvestmentKinds.size()> perKind;
    for (const Investment& i : investments)
        if (i.includeInNetWorth) {
            std::optional<double>& sum = perKind[static_cast<size_t>(i.kind)];
            sum = sum.value_or(0.0) + i.value();
        }
    for (InvestmentKind kind : kInvestmentKinds) {
        const std::optional<double>& sum = perKind[static_cast<size_t>(kind)];
        // A kind with no included investment, or whose values add up to exactly 0, gets no line.
        if (sum && *sum != 0) w.assets.append({*sum, investmentKindLabel(kind)});
    }
    w.assets.append(otherAssets);
    const QString position = QStringLiteral("Eczane net pozisyonu");
    if (businessPosition > 0) w.assets.append({businessPosition, position});

    double loanDebt = 0;
    // A loan with every instalment paid is skipped whatever its remainingBalance is; a loan
    // without instalments is not fully paid and still counts.
    for (const Loan& l : loans)
        if (!l.isBusiness && !l.isFullyPaid()) loanDebt += l.remainingBalance();
    if (loanDebt > 0) w.debts.append({loanDebt, QStringLiteral("Banka kredileri")});
    double cardDebt = 0;
    // A card without a statement amount adds nothing.
    for (const CreditCard& c : cards)
        if (!c.isBusiness && c.includeInTotal && c.statementAmount) cardDebt += *c.statementAmount;
    if (cardDebt > 0) w.debts.append({cardDebt, QStringLiteral("Kredi kartları")});
    // Debt lines hold positive amounts, so a position of -500 becomes a debt of 500. A position of
    // exactly 0 appears on neither side.
    if (businessPosition < 0) w.debts.append({-businessPosition, position});
    return w;
}

std::optional<QString> debtRatioSentence(const NetWorth& worth) {
    const std::optional<double> ratio = worth.debtRatio();
    if (!ratio || !(worth.totalDebts() > 0) || !std::isfinite(*ratio)) return std::nullopt;
    return QStringLiteral("Borçlarınız varlıklarınızın %") + formatFixed(*ratio, 0) +
           QStringLiteral("'i kadar.");
}

void setBusinessPositionSource(std::function<double()> source) {
    businessPositionSource() = std::move(source);
}

LifePosition loadLifePosition() {
    LifePosition p;
    // An unset std::function tests false, which leaves the position at its default of 0.
    if (const std::function<double()>& source = businessPositionSource()) p.businessPosition = source();
    p.worth = computeNetWorth(CreditCardRepository().all(), InvestmentRepository().all(),
                              LoanRepository().all(), NetWorthSources::assets(), p.businessPosition);
    return p;
}

NetWorth loadPersonalNetWorth(const QList<Investment>& investments) {
    return computeNetWorth(CreditCardRepository().all(), investments, LoanRepository().all(),
                           NetWorthSources::assets());
}

}  // namespace davo

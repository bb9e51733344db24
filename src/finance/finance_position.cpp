/*
 * Turns the business cards and loans into at most two lines of the pharmacy position, one summing
 * card statements and one summing loan instalments. The registered source reads both repositories
 * each time it runs and hands the records to the summing function, which touches no storage
 * itself.
 */
#include "finance/finance_position.h"

namespace davo {

QList<PositionItem> financePositionItems(const QList<CreditCard>& cards, const QList<Loan>& loans) {
    QList<PositionItem> items;

    double statements = 0;
    int businessCards = 0;
    for (const CreditCard& card : cards) {
        // A statement of 0 still counts as a card; only a missing one is left out.
        if (!card.isBusiness || !card.statementAmount) continue;
        statements += *card.statementAmount;
        ++businessCards;
    }
    // Without a counted card there is no line at all, rather than one showing 0.
    if (businessCards > 0)
        items.append({PositionSection::liabilities,
                      20,
                      {statements, QStringLiteral("Kredi kartı (işletme)"),
                       QStringLiteral("%1 kart ekstresi").arg(businessCards)}});

    double instalments = 0;
    int businessLoans = 0;
    for (const Loan& loan : loans) {
        if (!loan.isBusiness || loan.isFullyPaid()) continue;
        instalments += loan.monthlyPayment();
        ++businessLoans;
    }
    if (businessLoans > 0)
        items.append({PositionSection::monthlyFixed,
                      10,
                      {instalments, QStringLiteral("Kredi taksiti (işletme)"),
                       QStringLiteral("%1 kredi").arg(businessLoans)}});
    return items;
}

void registerFinancePositionSource() {
    PositionSources::add(QStringLiteral("finance"), [] {
        return financePositionItems(CreditCardRepository().all(), LoanRepository().all());
    });
}

}  // namespace davo

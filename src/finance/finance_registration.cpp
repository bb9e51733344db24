/*
 * Announces the finance area's record boxes, reminder sources and position source to the shared
 * registries, through a single start-up call.
 */
#include "finance/finance_registration.h"

#include "core/box_catalogue.h"
#include "finance/bank.h"
#include "finance/credit_card_repository.h"
#include "finance/finance_position.h"
#include "finance/investment.h"
#include "finance/loan_repository.h"
#include "finance/net_worth_history_repository.h"

namespace davo {

void registerFinanceLogic() {
    using B = RecordBoxes::Backup;
    // A further finance box needs its own line here; these are all registered with the
    // needsPassword backup setting.
    RecordBoxes::add(BankRepository::kBox, B::needsPassword);
    RecordBoxes::add(CreditCardRepository::kBox, B::needsPassword);
    RecordBoxes::add(InvestmentRepository::kBox, B::needsPassword);
    RecordBoxes::add(LoanRepository::kBox, B::needsPassword);
    RecordBoxes::add(NetWorthHistoryRepository::kBox, B::needsPassword);
    registerFinanceReminderSources();
    registerFinancePositionSource();
}

}  // namespace davo

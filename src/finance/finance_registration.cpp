#include "finance/finance_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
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
    RecordBoxes::add(BankRepository::kBox, B::needsPassword);
    RecordBoxes::add(CreditCardRepository::kBox, B::needsPassword);
    RecordBoxes::add(InvestmentRepository::kBox, B::needsPassword);
    RecordBoxes::add(LoanRepository::kBox, B::needsPassword);
    RecordBoxes::add(NetWorthHistoryRepository::kBox, B::needsPassword);
    ToolSearchRows::add({340,
                         tool_keys::kPersonal,
                         "local_pharmacy",
                         {"kişisel", "işletme", "takip", "aylık özet"},
                         AppFeature::personal});
    ToolSearchRows::add(
        {360, tool_keys::kMyLife, "favorite_border", {"kişisel", "hayat", "özel"}, AppFeature::personal});
    ToolSearchRows::add({580,
                         tool_keys::kLifePosition,
                         "insights",
                         {"net servet", "varlık", "borç", "mal varlığı"},
                         AppFeature::personal});
    ToolSearchRows::add({590,
                         tool_keys::kCreditCards,
                         "credit_card",
                         {"kredi kartı", "kart", "hesap kesimi", "son ödeme", "ekstre"},
                         AppFeature::personal});
    ToolSearchRows::add({600,
                         tool_keys::kBankLoans,
                         "account_balance",
                         {"kredi", "taksit", "borç", "banka"},
                         AppFeature::personal});
    ToolSearchRows::add({610,
                         tool_keys::kInvestments,
                         "trending_up",
                         {"yatırım", "altın", "döviz", "mevduat", "taşınmaz", "hisse", "fon"},
                         AppFeature::personal});
    ToolSearchRows::add(
        {620, tool_keys::kBanks, "account_balance", {"banka", "hesap", "iban"}, AppFeature::personal});
    registerFinanceReminderSources();
    registerFinancePositionSource();
}

}  // namespace davo

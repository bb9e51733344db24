#include "finance/ui/finance_registers_ui.h"

#include "catalogue/arac_tanimi.h"
#include "finance/tool_titles.h"
#include "finance/ui/bank_list_screen.h"
#include "finance/ui/credit_card_list_screen.h"
#include "finance/ui/loan_list_screen.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerFinanceRegistersUi() {
    ToolScreens::setTitleScreen(QString(tool_titles::kBanks), [] { return new BankListScreen; });
    // The registers: their search rows, their tiles on "Benim Hayatım" and their reminders.
    ToolScreens::setTitleScreen(QString(tool_titles::kCreditCards), [] { return new CreditCardListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kBankLoans), [] { return new LoanListScreen; });
    // The personal hub's bank entry.
    ModuleScreens::registerScreen(QStringLiteral("bank-list"), [] { return new BankListScreen; });
}

}  // namespace davo

#include "finance/ui/finance_registers_ui.h"

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "finance/ui/bank_list_screen.h"
#include "finance/ui/credit_card_list_screen.h"
#include "finance/ui/loan_list_screen.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerFinanceRegistersUi() {
    ToolScreens::setSearchScreen(QString(tool_keys::kBanks), [] { return new BankListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kCreditCards), [] { return new CreditCardListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kBankLoans), [] { return new LoanListScreen; });
    // The personal hub's bank entry.
    ModuleScreens::registerScreen(QStringLiteral("bank-list"), [] { return new BankListScreen; });
    // The registers the reminders open.
    RemindersScreen::addModuleScreen(QStringLiteral("kkart_"), [] { return new CreditCardListScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("bkredi_"), [] { return new LoanListScreen; });
}

}  // namespace davo

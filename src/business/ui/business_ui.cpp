#include "business/ui/business_ui.h"

#include "business/ui/financial_documents_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "kb/arac_tanimi.h"

namespace davo {

void registerBusinessUi() {
    ToolScreens::setSearchScreen(QStringLiteral("Çek/Senet Takibi"),
                                 [] { return new FinancialDocumentsScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Depolar ve Firmalar"),
                                 [] { return new SupplierListScreen; });
}

}  // namespace davo

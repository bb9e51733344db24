#include "business/ui/business_ui.h"

#include "business/ui/expense_list_screen.h"
#include "business/ui/financial_documents_screen.h"
#include "business/ui/fire_extinguisher_list_screen.h"
#include "business/ui/lease_contract_list_screen.h"
#include "business/ui/leave_record_list_screen.h"
#include "business/ui/scale_calibration_list_screen.h"
#include "business/ui/staff_list_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "business/ui/vehicle_list_screen.h"
#include "kb/arac_tanimi.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerBusinessUi() {
    ToolScreens::setSearchScreen(QStringLiteral("Çek/Senet Takibi"),
                                 [] { return new FinancialDocumentsScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Depolar ve Firmalar"),
                                 [] { return new SupplierListScreen; });
    // The staff and their leave, from the tool search and from any screen that opens them by key
    // (the reminders of a return from leave open the leave list).
    ToolScreens::setSearchScreen(QStringLiteral("Personel"), [] { return new StaffListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Personel İzin Takibi"),
                                 [] { return new LeaveRecordListScreen; });
    ModuleScreens::registerScreen(QStringLiteral("staff-list"), [] { return new StaffListScreen; });
    ModuleScreens::registerScreen(QStringLiteral("leave-records"), [] { return new LeaveRecordListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Terazi Kalibrasyon Takibi"),
                                 [] { return new ScaleCalibrationListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Yangın Tüpü Geçerlilik Takibi"),
                                 [] { return new FireExtinguisherListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Masraf İşlemleri"), [] { return new ExpenseListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Araç Muayene ve Sigorta Takibi"),
                                 [] { return new VehicleListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Kira Sözleşmeleri Takibi"),
                                 [] { return new LeaseContractListScreen; });
}

}  // namespace davo

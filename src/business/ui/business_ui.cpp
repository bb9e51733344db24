#include "business/ui/business_ui.h"

#include "business/expiry_repository.h"
#include "business/ui/expense_list_screen.h"
#include "business/ui/expiry_screens.h"
#include "business/ui/financial_documents_screen.h"
#include "business/ui/fire_extinguisher_list_screen.h"
#include "business/ui/insurance_screens.h"
#include "business/ui/lease_contract_list_screen.h"
#include "business/ui/leave_record_list_screen.h"
#include "business/ui/official_document_screens.h"
#include "business/ui/scale_calibration_list_screen.h"
#include "business/ui/staff_list_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "business/ui/tax_deadline_screens.h"
#include "business/ui/vehicle_list_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/module_screens.h"
#include "utils/clock.h"

namespace davo {

void registerBusinessUi() {
    // The tiles of the pharmacy desk.
    const QString hub = QString(tool_keys::kPharmacyHubCode);
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kChequeTracking),
                                  [] { return new FinancialDocumentsScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kScaleCalibration),
                                  [] { return new ScaleCalibrationListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kFireExtinguishers),
                                  [] { return new FireExtinguisherListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kLeaseContracts),
                                  [] { return new LeaseContractListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kStaffLeave),
                                  [] { return new LeaveRecordListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kVehicles), [] { return new VehicleListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kInsurance), [] { return new InsuranceHubScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kExpenses), [] { return new ExpenseListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kOfficialDocuments),
                                  [] { return new OfficialDocumentListScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kTaxCalendar),
                                  [] { return new TaxDeadlineListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kChequeTracking),
                                 [] { return new FinancialDocumentsScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kSuppliers), [] { return new SupplierListScreen; });
    // The staff and their leave, from the tool search and from any screen that opens them by key
    // (the reminders of a return from leave open the leave list).
    ToolScreens::setSearchScreen(QString(tool_keys::kStaff), [] { return new StaffListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kStaffLeave), [] { return new LeaveRecordListScreen; });
    ModuleScreens::registerScreen(QStringLiteral("staff-list"), [] { return new StaffListScreen; });
    ModuleScreens::registerScreen(QStringLiteral("leave-records"), [] { return new LeaveRecordListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kScaleCalibration),
                                 [] { return new ScaleCalibrationListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kFireExtinguishers),
                                 [] { return new FireExtinguisherListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kExpenses), [] { return new ExpenseListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kVehicles), [] { return new VehicleListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kLeaseContracts),
                                 [] { return new LeaseContractListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kInsurance), [] { return new InsuranceHubScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kTaxCalendar), [] { return new TaxDeadlineListScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kOfficialDocuments),
                                 [] { return new OfficialDocumentListScreen; });
    // The expiry register: its tool, its tool-search entry and the tool card's count of items
    // expired or within 30 days.
    ToolScreens::setScreen(QString(tool_keys::kExpiryCode), [] { return new ExpiryScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kExpiry), [] { return new ExpiryScreen; });
    ToolScreens::setCount(QString(tool_keys::kExpiryCode), [] {
        const ExpiryCounts counts = ExpiryRepository().counts(Clock::now());
        return counts.expired + counts.within30;
    });
    // The registers the reminders open.
    RemindersScreen::addModuleScreen(QStringLiteral("cek_senet_"),
                                     [] { return new FinancialDocumentsScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("terazi_"),
                                     [] { return new ScaleCalibrationListScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("yangin_"),
                                     [] { return new FireExtinguisherListScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("kira_"), [] { return new LeaseContractListScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("izin_"), [] { return new LeaveRecordListScreen; });
    RemindersScreen::addModuleScreen(QStringLiteral("arac_"), [] { return new VehicleListScreen; });
}

}  // namespace davo

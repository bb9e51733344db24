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
    ToolScreens::addHubTile({hub, 50, QString(tool_keys::kChequeTracking),
                             QStringLiteral("Ödenecek ve ödenmiş evraklar"), QStringLiteral("receipt_long"),
                             QColor(0xFB, 0xC0, 0x2D), QStringLiteral("cek_senet_"),
                             [] { return new FinancialDocumentsScreen; }});
    ToolScreens::addHubTile({hub, 60, QString(tool_keys::kScaleCalibration),
                             QStringLiteral("Yasal kalibrasyon süreleri"), QStringLiteral("balance"),
                             QColor(0x7B, 0x1F, 0xA2), QStringLiteral("terazi_"),
                             [] { return new ScaleCalibrationListScreen; }});
    ToolScreens::addHubTile({hub, 70, QString(tool_keys::kFireExtinguishers),
                             QStringLiteral("Dolum ve bakım tarihleri"),
                             QStringLiteral("local_fire_department"), QColor(0xE5, 0x39, 0x35),
                             QStringLiteral("yangin_"), [] { return new FireExtinguisherListScreen; }});
    ToolScreens::addHubTile({hub, 80, QString(tool_keys::kLeaseContracts),
                             QStringLiteral("Kira artış dönemleri"), QStringLiteral("home_work"),
                             QColor(0x00, 0x89, 0x7B), QStringLiteral("kira_"),
                             [] { return new LeaseContractListScreen; }});
    ToolScreens::addHubTile({hub, 90, QString(tool_keys::kStaffLeave),
                             QStringLiteral("İzin hakkı ve dönüş tarihleri"), QStringLiteral("event_busy"),
                             QColor(0x39, 0x49, 0xAB), QStringLiteral("izin_"),
                             [] { return new LeaveRecordListScreen; }});
    ToolScreens::addHubTile({hub, 110, QString(tool_keys::kVehicles),
                             QStringLiteral("Muayene, trafik sigortası, kasko"),
                             QStringLiteral("directions_car"), QColor(0x54, 0x6E, 0x7A),
                             QStringLiteral("arac_"), [] { return new VehicleListScreen; }});
    ToolScreens::addHubTile({hub, 120, QString(tool_keys::kInsurance),
                             QStringLiteral("Eczane Sigortası ve Reçete Kesinti Sigortası"),
                             QStringLiteral("shield"), QColor(0x00, 0x83, 0x8F), QStringLiteral("sigorta_"),
                             [] { return new InsuranceHubScreen; }});
    ToolScreens::addHubTile({hub, 140, QString(tool_keys::kExpenses),
                             QStringLiteral("Vergi, SGK, faturalar ve diğer işletme giderleri"),
                             QStringLiteral("receipt"), QColor(0x8D, 0x6E, 0x63), QStringLiteral("masraf_"),
                             [] { return new ExpenseListScreen; }});
    ToolScreens::addHubTile({hub, 150, QString(tool_keys::kOfficialDocuments),
                             QStringLiteral("Ruhsatname, İSG, DASK ve diğer belgeler"),
                             QStringLiteral("description"), QColor(0x45, 0x5A, 0x64),
                             QStringLiteral("belge_"), [] { return new OfficialDocumentListScreen; }});
    ToolScreens::addHubTile({hub, 160, QString(tool_keys::kTaxCalendar),
                             QStringLiteral("Beyanname ve bildirge tarihleri (genel bilgi)"),
                             QStringLiteral("event_available"), QColor(0x6D, 0x4C, 0x41),
                             QStringLiteral("vergi_"), [] { return new TaxDeadlineListScreen; }});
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

/*
 * Tells the shell which screen to create for each business register. Nothing is opened here: the
 * function stores factories under a title, a tool code or a module key, and the shell calls them
 * when a screen is wanted. Some screens are registered under more than one name, because different
 * entry points look them up differently. The expiry tool also supplies a number for its card.
 */
#include "business/ui/business_ui.h"

#include "business/expiry_repository.h"
#include "business/tool_titles.h"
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
#include "ui/kit/module_screens.h"
#include "utils/clock.h"

namespace davo {

// Each factory makes a new widget without a parent, so the caller has to place it or delete it.
// The titles must match the catalogue's rows letter for letter, Turkish characters included;
// QString reads these char arrays as UTF-8.
void registerBusinessUi() {
    // Each register's list screen, opened from its search row, its tile on the pharmacy desk and
    // its reminders.
    ToolScreens::setTitleScreen(QString(tool_keys::kChequeTracking),
                                [] { return new FinancialDocumentsScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kScaleCalibration),
                                [] { return new ScaleCalibrationListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kFireExtinguishers),
                                [] { return new FireExtinguisherListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kLeaseContracts),
                                [] { return new LeaseContractListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kStaffLeave), [] { return new LeaveRecordListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kVehicles), [] { return new VehicleListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kInsurance), [] { return new InsuranceHubScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kExpenses), [] { return new ExpenseListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kOfficialDocuments),
                                [] { return new OfficialDocumentListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kTaxCalendar), [] { return new TaxDeadlineListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kSuppliers), [] { return new SupplierListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kStaff), [] { return new StaffListScreen; });
    // The staff and their leave from any screen that opens them by key.
    ModuleScreens::registerScreen(QStringLiteral("staff-list"), [] { return new StaffListScreen; });
    ModuleScreens::registerScreen(QStringLiteral("leave-records"), [] { return new LeaveRecordListScreen; });
    // The expiry register: its tool, its tool-search entry and the tool card's count of items
    // expired or within 30 days.
    ToolScreens::setScreen(QString(tool_keys::kExpiryCode), [] { return new ExpiryScreen; });
    // The same screen again, this time under the tool's title instead of its code.
    ToolScreens::setTitleScreen(QString(tool_keys::kExpiry), [] { return new ExpiryScreen; });
    // Runs a fresh query on each call, so the number follows the data and the clock. With 2 items
    // expired and 3 within 30 days it gives 5; the sum relies on the two groups not overlapping.
    ToolScreens::setCount(QString(tool_keys::kExpiryCode), [] {
        const ExpiryCounts counts = ExpiryRepository().counts(Clock::now());
        return counts.expired + counts.within30;
    });
}

}  // namespace davo

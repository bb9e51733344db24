/*
 * Connects the business registers to the general parts of the program at start-up. It first enters
 * their boxes, each with its backup class, and then hands over functions for the reminders, the
 * position, the net worth and the expiry summary. No repository is read in this function's own
 * body; that is left to the functions it hands over.
 */
#include "business/business_registration.h"

#include "business/attachment_store.h"
#include "business/business_position.h"
#include "business/expense.h"
#include "business/expense_category_repository.h"
#include "business/expiry_repository.h"
#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/staff_member.h"
#include "business/supplier.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "business/vehicle_type_repository.h"
#include "core/box_catalogue.h"
#include "core/worth_sources.h"
#include "reminders/notification_service.h"

namespace davo {

void registerBusinessLogic() {
    using B = RecordBoxes::Backup;
    // The names come from the constants of the classes rather than being typed again, so a renamed
    // box changes here with it. A new register needs its own line with its backup class.
    RecordBoxes::add(AttachmentStore::kBox, B::needsPassword);
    RecordBoxes::add(ExpenseRepository::kBox, B::needsPassword);
    RecordBoxes::add(ExpenseCategoryRepository::kBox, B::open);
    RecordBoxes::add(ExpiryRepository::kBox, B::open);
    RecordBoxes::add(FinancialDocumentRepository::kBox, B::needsPassword);
    RecordBoxes::add(FireExtinguisherRepository::kBox, B::open);
    RecordBoxes::add(InsuranceRepository::kBox, B::needsPassword);
    RecordBoxes::add(LeaseContractRepository::kBox, B::needsPassword);
    RecordBoxes::add(LeaveRecordRepository::kBox, B::needsPassword);
    RecordBoxes::add(OfficialDocumentRepository::kBox, B::needsPassword);
    RecordBoxes::add(ScaleCalibrationRepository::kBox, B::open);
    RecordBoxes::add(StaffRepository::kBox, B::needsPassword);
    RecordBoxes::add(SupplierRepository::kBox, B::needsPassword);
    RecordBoxes::add(TaxDeadlineRepository::kBox, B::open);
    RecordBoxes::add(VehicleRepository::kBox, B::needsPassword);
    RecordBoxes::add(VehicleTypeRepository::kBox, B::open);
    registerBusinessReminderSources();
    registerBusinessPositionSource();
    // Handed over as a function: vehicles changed after start-up are in the figure, while a sum
    // worked out here would stay fixed.
    NetWorthSources::addAsset(QStringLiteral("araclar"), 20,
                              [] { return vehiclesWorth(VehicleRepository().all()); });
    // The moment comes in as an argument, so the caller decides which time the text is for.
    NotificationService::setExpirySummaryBody(
        [](const QDateTime& now) { return ExpiryRepository().notificationBody(now); });
}

}  // namespace davo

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
#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "core/box_catalogue.h"
#include "core/worth_sources.h"
#include "reminders/notification_service.h"

namespace davo {

void registerBusinessLogic() {
    using B = RecordBoxes::Backup;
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
    ToolSearchRows::add(
        {280, tool_keys::kExpiry, "event_busy", {"skt", "son kullanma", "miad", "stok"}, AppFeature::expiry});
    ToolSearchRows::add({440,
                         tool_keys::kChequeTracking,
                         "receipt",
                         {"çek", "senet", "vade", "evrak", "ödeme"},
                         AppFeature::personal});
    ToolSearchRows::add({450,
                         tool_keys::kExpenses,
                         "payments",
                         {"masraf", "gider", "fatura", "vergi", "kira", "elektrik", "harcama"},
                         AppFeature::personal});
    ToolSearchRows::add({460,
                         tool_keys::kStaff,
                         "badge",
                         {"personel", "çalışan", "eleman", "kalfa", "maaş"},
                         AppFeature::personal});
    ToolSearchRows::add({470,
                         tool_keys::kStaffLeave,
                         "beach_access",
                         {"izin", "yıllık izin", "personel", "rapor"},
                         AppFeature::personal});
    ToolSearchRows::add({490,
                         tool_keys::kSuppliers,
                         "local_shipping",
                         {"depo", "ecza deposu", "firma", "tedarikçi"},
                         AppFeature::personal});
    ToolSearchRows::add({510,
                         tool_keys::kOfficialDocuments,
                         "folder_shared",
                         {"ruhsat", "ruhsatname", "isg", "dask", "belge", "evrak"},
                         AppFeature::personal});
    ToolSearchRows::add({520,
                         tool_keys::kTaxCalendar,
                         "event_note",
                         {"vergi", "beyanname", "bildirge", "kdv", "muhtasar", "bağkur", "takvim"},
                         AppFeature::personal});
    ToolSearchRows::add({530,
                         tool_keys::kInsurance,
                         "security",
                         {"sigorta", "poliçe", "eczane sigortası", "reçete kesinti sigortası"},
                         AppFeature::personal});
    ToolSearchRows::add({540,
                         tool_keys::kLeaseContracts,
                         "home_work",
                         {"kira", "kontrat", "sözleşme", "kira artışı"},
                         AppFeature::personal});
    ToolSearchRows::add({550,
                         tool_keys::kVehicles,
                         "directions_car",
                         {"araç", "araba", "muayene", "kasko", "trafik sigortası"},
                         AppFeature::personal});
    ToolSearchRows::add({560,
                         tool_keys::kScaleCalibration,
                         "scale",
                         {"terazi", "kalibrasyon", "damga"},
                         AppFeature::personal});
    ToolSearchRows::add({570,
                         tool_keys::kFireExtinguishers,
                         "fire_extinguisher",
                         {"yangın tüpü", "yangın söndürücü", "dolum"},
                         AppFeature::personal});
    registerBusinessReminderSources();
    registerBusinessPositionSource();
    NetWorthSources::addAsset(QStringLiteral("araclar"), 20,
                              [] { return vehiclesWorth(VehicleRepository().all()); });
    NotificationService::setExpirySummaryBody(
        [](const QDateTime& now) { return ExpiryRepository().notificationBody(now); });
}

}  // namespace davo

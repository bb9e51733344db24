#include "core/box_catalogue.h"

#include "core/box_store.h"

namespace davo {

namespace {

DataBox*& menuView() {
    static DataBox* view = nullptr;
    return view;
}

}  // namespace

const QStringList& personalBoxNames() {
    static const QStringList names{
        "be_access",
        "be_annotations",
        "be_appointments",
        "be_attachments",
        "be_banks",
        "be_birthdays",
        "be_credit_cards",
        "be_dashboard_hidden_reminders",
        "be_doctor_appointments",
        "be_expense_categories",
        "be_expenses",
        "be_expiry",
        "be_financial_documents",
        "be_fire_extinguishers",
        "be_insurance_records",
        "be_investments",
        "be_lease_contracts",
        "be_leave_records",
        "be_loans",
        "be_net_worth",
        "be_official_documents",
        "be_pharmacy_data",
        "be_pharmacy_task_done",
        "be_pharmacy_tasks",
        "be_retirement",
        "be_scale_calibrations",
        "be_settings",
        "be_sgk_countries",
        "be_sgk_invoices",
        "be_sgk_medula",
        "be_sgk_payments",
        "be_special_days",
        "be_special_tracking_types",
        "be_staff",
        "be_suppliers",
        "be_tax_deadlines",
        "be_trash",
        "be_vehicle_types",
        "be_vehicles",
    };
    return names;
}

const QStringList& encryptedBoxNames() {
    static const QStringList names = [] {
        QStringList n = personalBoxNames();
        n.removeAll(QStringLiteral("be_settings"));
        n << "be_saved_passwords"
          << "be_password_lock"
          << "be_patients"
          << "be_patient_visits"
          << "be_patient_lock"
          << "app_users"
          << "davo_central";
        return n;
    }();
    return names;
}

bool shouldCompactBox(int entries, int deletedEntries) {
    return deletedEntries > 50 && entries > 0 && static_cast<double>(deletedEntries) / entries > 0.1;
}

DataBox& MainBoxes::menu() {
    if (menuView()) return *menuView();
    return BoxStore::box(QStringLiteral("menu_nodes"));
}

DataBox& MainBoxes::content() {
    return BoxStore::box(QStringLiteral("content_items"));
}

void MainBoxes::setMenuView(DataBox* view) {
    menuView() = view;
}

}  // namespace davo

// First records of an empty installation and the drug reference boxes.
#include <QUuid>

#include "accounts/saved_password_repository.h"
#include "app/app_database.h"
#include "business/expense_category_repository.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_type_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/platform_errors.h"
#include "core/user_text.h"
#include "drugs/drug_price_repository.h"
#include "drugs/paid_drug_repository.h"
#include "feedback/canned_reply_repository.h"
#include "reminders/special_tracking_type_repository.h"

namespace davo {

namespace {

// An initializer_list only points at its elements and does not own them; the static table in
// seedInitialMenus keeps them alive for the whole run.
struct MenuSeed {
    const char* root;
    std::initializer_list<const char*> children;
};

// The id is stored inside the record as well as serving as its key. A null parentId marks a root,
// and colorHex starts out null.
QVariantMap menuRecord(const QString& id, const QString& title, const QVariant& parentId, int sortOrder) {
    return {{"id", id},
            {"title", title},
            {"parentId", parentId},
            {"sortOrder", sortOrder},
            {"colorHex", QVariant()},
            {"isPublished", true}};
}

void seedInitialMenus(DataBox& menu) {
    static const MenuSeed seeds[] = {
        {"HUKUK", {"YASALAR", "YÖNETMELİKLER", "TÜZÜKLER", "DİĞER"}},
        {"SGK", {"PROTOKOL", "SUT", "SUT EKLERİ", "ED-NORMAL", "ED-ONKOLOJİ", "RESMİ YAZIŞMALAR"}},
        {"BİLİMSEL", {"ICD-10", "ICD-11", "ATC", "NFC"}},
        {"ECZANE", {"KISITLI DAĞITIM"}},
        {"EDEBİYAT", {"DENEME"}},
    };
    int rootOrder = 0;
    for (const MenuSeed& seed : seeds) {
        const QString rootId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The root's id is made first because its children store it as their parentId. Sort orders
        // count from 0 among siblings: SGK is root 1, and its children run from PROTOKOL at 0 to
        // RESMİ YAZIŞMALAR at 5.
        menu.put(rootId, menuRecord(rootId, QString::fromUtf8(seed.root), QVariant(), rootOrder++));
        int childOrder = 0;
        for (const char* child : seed.children) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            menu.put(id, menuRecord(id, QString::fromUtf8(child), rootId, childOrder++));
        }
    }
}

void openReferenceBoxesOrThrow() {
    // Skipping open boxes lets both callers below run in either order. If one box fails to open,
    // those before it stay open and a later call goes on with the rest.
    for (const char* name : {"paid_drugs", "paid_drug_meta", "drug_prices", "drug_price_meta"})
        if (!BoxStore::isBoxOpen(QString::fromLatin1(name))) BoxStore::openBox(QString::fromLatin1(name));
}

}  // namespace

// Must run after openBoxes(), as it writes to boxes opened there. The starting menu is written
// only when the menu box holds nothing, so a user's own menu is left alone.
void AppDatabase::seedDefaults() {
    DataBox& menu = MainBoxes::menu();
    if (menu.isEmpty()) seedInitialMenus(menu);
    CannedReplyRepository::seedDefaultsIfEmpty();
    VehicleTypeRepository::seedDefaultsIfEmpty();
    SpecialTrackingTypeRepository::seedDefaultsIfEmpty();
    SavedPasswordRepository::seedDefaultsIfEmpty();
    ExpenseCategoryRepository::seedDefaultsIfEmpty();
    TaxDeadlineRepository::seedDefaultsIfEmpty();
}

void AppDatabase::openReferenceBoxes() {
    try {
        openReferenceBoxesOrThrow();
    } catch (const std::exception& e) {
        PlatformErrors::report(userText(e), QStringLiteral("AppDatabase.openReferenceBoxes"));
    }
}

QCoro::Task<void> AppDatabase::loadReferenceData() {
    try {
        // Opens whatever openReferenceBoxes() did not manage to open, so a failure there gets a
        // second try here.
        openReferenceBoxesOrThrow();
        co_await seedDrugPricesFromAsset();
        // Released only after the seeding has been awaited, since the seeding works on the price
        // records.
        DrugPriceRepository::instance().releaseBox();
        PaidDrugRepository& drugs = PaidDrugRepository::instance();
        // Checked after the wait above, during which a screen may already have had the list
        // loaded; the box is released in either case.
        if (!drugs.isLoaded()) co_await drugs.loadInBackground();
        drugs.releaseBox();
    } catch (const std::exception& e) {
        PlatformErrors::report(userText(e), QStringLiteral("AppDatabase.loadReferenceData"));
    }
}

}  // namespace davo

#include "support/davo_test.h"

#include "accounts/auth_controller.h"
#include "accounts/record_mac.h"
#include "accounts/usage_service.h"
#include "accounts/usage_tracker.h"
#include "accounts/user_repository.h"
#include "agenda/announcement_service.h"
#include "agenda/chamber_news_service.h"
#include "agenda/duty_pharmacy_service.h"
#include "agenda/news_service.h"
#include "agenda/recall_watcher.h"
#include "backup/backup_file.h"
#include "backup/backup_restore.h"
#include "backup/backup_zip.h"
#include "clinical/icd11_uri.h"
#include "clinical/interaction_rules.h"
#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/instance_lock.h"
#include "core/net/http_client.h"
#include "core/personal_boxes.h"
#include "core/safe_decode.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/veri_kaynaklari_durum.h"
#include "drugs/drug_price_repository.h"
#include "drugs/kub_repository.h"
#include "drugs/paid_drug_repository.h"
#include "drugs/regulatory_flags.h"
#include "drugs/turk_farmakopesi.h"
#include "drugs/who_eml.h"
#include "feedback/central_services.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/document_store.h"
#include "kb/editing_mode.h"
#include "kb/knowledge_search.h"
#include "kb/menu_fill.h"
#include "kb/menu_opening.h"
#include "kb/menu_repository.h"
#include "kb/menu_store.h"
#include "kb/nav_history.h"
#include "kb/note_links.h"
#include "kb/note_output.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "reminders/notification_service.h"
#include "utils/clock.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/desktop_notifier.h"
#include "utils/platform/embedded_browser.h"
#include "utils/platform/file_dialog_seam.h"
#include "utils/platform/link_opener.h"
#include "utils/platform/pdf_output.h"
#include "utils/platform/secure_storage.h"
#include "utils/platform/window_notices.h"
#include "utils/tr_geo.h"

void resetProcessState() {
    using namespace davo;
    ContentStore::resetForTests();
    MenuStore::resetForTests();
    CodeListStore::resetForTests();
    ContentRepository::resetForTests();
    MenuRepository::resetForTests();
    InteractionIndex::instance().resetForTests();
    Icd11UriRepository::instance().resetForTests();
    MainBoxes::setMenuView(nullptr);
    DocumentStore::reset();
    resetSearchCaches();
    MenuFill::resetForTests();
    OpenMenuScreens::resetForTests();
    KbEditing::resetForTests();
    NavHistory::onVisit() = {};
    AuthController::instance().resetForTests();
    UserRepository::resetForTests();
    UsageService::instance().resetForTests();
    UsageTracker::instance().resetForTests();
    RecordMac::reset();
    PersonalBoxes::resetForTests();
    PaidDrugRepository::resetForTests();
    DataPackService::resetForTests();
    DataPackAutoUpdate::resetForTests();
    VeriKaynaklariDurum::resetForTests();
    DrugPriceRepository::resetForTests();
    setRegulatoryTablesForTests(std::nullopt, std::nullopt);
    setWhoEmlTableForTests(std::nullopt);
    setTurkFarmakopesiTableForTests(std::nullopt);
    KubRepository::resetForTests();
    CorruptRecords::reset();
    AppSettings::resetForTests();
    BackupReport::resetForTests();
    setBackupZipObserverForTests({});
    setPatientRecordsRestoreHook({});
    PatientSession::lock();
    PatientRepository::clearCache();
    setRestoreTotalLimitForTests(0);
    NotificationService::resetForTests();
    TrGeo::resetForTests();
    BoxStore::closeAll();
    DamagedBoxes::resetForTests();
    InstanceLock::release();
    // Never the real keychain: a test that needs another store hands in its own.
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
    LinkOpener::setInstance(nullptr);
    DesktopNotifier::setInstance(nullptr);
    WindowNotices::instance().clear();
    PdfOutput::setInstance(nullptr);
    FileDialogSeam::setInstance(nullptr);
    EmbeddedBrowser::setFactory({});
    NoteOutput::setBuilderForTests({});
    setNoteLinkOpenHandler({});
    setNoteLinkExistsCheck({});
    Clock::reset();
    AppFolders::redirect({});
    RecallWatcher::instance().resetForTests();
    AnnouncementService::setPageGetterForTests({});
    NewsService::setFeedGetterForTests({});
    setHttpClientMakerForTests({});
    ChamberNewsService::setTextGetterForTests({});
    DutyPharmacyService::setJsonGetterForTests({});
    setChamberTableForTests({});
    CentralServices::dispose();
    FeedbackChannel::setInstance(nullptr);
}

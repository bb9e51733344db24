#include "app/app_database.h"

#include <QDebug>
#include <QDir>

#include "accounts/record_mac.h"
#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/instance_lock.h"
#include "core/personal_boxes.h"
#include "core/platform_errors.h"
#include "core/schema_migrations.h"
#include "core/user_text.h"
#include "finance/net_worth_history_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/document_store.h"
#include "murv/util/murv_error.h"
#include "utils/platform/app_folders.h"

namespace davo {

namespace {

const QString kPlainStandByRefusal = QStringLiteral(
    "Bu kayıt kutusunun dosyası bu oturumda okunamadı; değişiklik kaydedilmedi. Dosyaya dokunulmadı. "
    "Ayrıntı Ayarlar > Veri Sağlığı'nda.");

// A plain box whose content cannot be read (a value of a type this version does not know, a
// frame that checks out but does not decode) does not stop the program: it runs empty and
// read-only for this run, its file stays as it is, and data health names it. Failures of the file
// system still end start-up.
void openPlain(const QString& name, const BoxOpenOptions& options = {}) {
    try {
        BoxStore::openBox(name, options);
    } catch (const std::exception& e) {
        if (!isContentError(e)) throw;
        qInfo().noquote() << QStringLiteral("%1 açılamadı: %2").arg(name, userText(e));
        openStandByBox(name, kPlainStandByRefusal);
        DamagedBoxes::addStandBy(name, userText(e));
    }
}

}  // namespace

void AppDatabase::openBoxes() {
    const QString documents = AppFolders::documents();
    // Before any box: a second copy must stop here, holding nothing.
    InstanceLock::acquire(documents);
    removeLeftoverStandByFolders();
    DamagedBoxes::clearStandBys();
    BoxStore::init(documents);

    BoxOpenOptions content;
    content.compactionStrategy = shouldCompactBox;
    openPlain(QStringLiteral("menu_nodes"), content);
    openPlain(QStringLiteral("content_items"), content);
    for (const char* name : {"feedback_items", "canned_replies", "be_auto_backup_settings"})
        openPlain(QString::fromLatin1(name));

    const PersonalBoxesReport report =
        PersonalBoxes::open(documents, [](const QByteArray& key) { RecordMac::init(key); });
    if (report.error) qInfo().noquote() << "Kişisel kutular: " + *report.error;

    // An empty stand-by account box is neither a fresh installation nor a place for new accounts.
    UserRepository::setAccountsStandBy(report.failed.contains(QStringLiteral("app_users")));
    UserRepository::loadSetupMarker();
    DocumentStore::setFilesDir(QDir(documents).filePath(QStringLiteral("davo_belgeler")));
    openPlain(QStringLiteral("be_settings"));
    NetWorthHistoryRepository::migrateFromSettings(report.failed);
    // The switches move only into an encrypted access box: the flag that ends the move would
    // protect nothing in a plain one.
    UserAccess::instance().migrateFromSettings(report.failed + report.plain);

    for (const char* name : {"data_pack_meta", "code_lists", "user_activity", "usage_stats", "net_log",
                             "content_versions", "tasarim_notlari", "app_schema"})
        openPlain(QString::fromLatin1(name));
    SchemaMigrations::run();
    PlatformErrors::start(QStringLiteral("DocumentStore.ensureOpen"), [] { DocumentStore::ensureOpen(); });
}

void AppDatabase::compactMainBoxes() {
    ContentStore::withFullBox([] {
        MainBoxes::menu().compact();
        MainBoxes::content().compact();
    });
}

int AppDatabase::totalContentCount() {
    return ContentStore::length() + CodeListStore::totalEntries();
}

std::optional<QString> AppDatabase::mainBoxPath() {
    try {
        return MainBoxes::menu().path();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace davo

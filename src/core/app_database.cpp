/*
 * Opens the program's boxes at start-up in a fixed order and offers a few operations on the main
 * content. The store gets its folder first, then come the content boxes, the personal boxes and
 * the settings, and the schema migrations run after the last box is opened here. The names of
 * personal boxes that failed to open are passed on to the later steps that depend on them.
 */
#include "core/app_database.h"

#include <QDebug>
#include <QDir>

#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "core/platform_errors.h"
#include "core/schema_migrations.h"
#include "finance/net_worth_history_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/document_store.h"
#include "utils/platform/app_folders.h"

namespace davo {

void AppDatabase::openBoxes() {
    const QString documents = AppFolders::documents();
    BoxStore::init(documents);

    BoxOpenOptions content;
    content.compactionStrategy = shouldCompactBox;
    BoxStore::openBox(QStringLiteral("menu_nodes"), content);
    BoxStore::openBox(QStringLiteral("content_items"), content);
    for (const char* name : {"feedback_items", "canned_replies", "be_auto_backup_settings"})
        BoxStore::openBox(QString::fromLatin1(name));

    const PersonalBoxesReport report = PersonalBoxes::open(documents);
    // A failure here is logged and start-up goes on; report.failed carries the consequences
    // further down.
    if (report.error) qInfo().noquote() << "Kişisel kutular: " + *report.error;

    // An empty stand-by account box is neither a fresh installation nor a place for new accounts.
    UserRepository::setAccountsStandBy(report.failed.contains(QStringLiteral("app_users")));
    UserRepository::loadSetupMarker();
    DocumentStore::setFilesDir(QDir(documents).filePath(QStringLiteral("davo_belgeler")));
    // Until this box is open, settingsBox() returns null and the settings readers give their
    // defaults, so it comes before the two moves out of the settings.
    BoxStore::openBox(QStringLiteral("be_settings"));
    NetWorthHistoryRepository::migrateFromSettings(report.failed);
    UserAccess::instance().migrateFromSettings(report.failed);

    for (const char* name : {"data_pack_meta", "code_lists", "user_activity", "usage_stats", "net_log",
                             "content_versions", "tasarim_notlari"})
        BoxStore::openBox(QString::fromLatin1(name));
    SchemaMigrations::run();
    PlatformErrors::start(QStringLiteral("DocumentStore.ensureOpen"), [] { DocumentStore::ensureOpen(); });
}

void AppDatabase::compactMainBoxes() {
    // Outside such a section MainBoxes::menu() may return the menu store's read-only view in
    // memory; inside it the view is removed and the call reaches the stored box.
    ContentStore::withFullBox([] {
        MainBoxes::menu().compact();
        MainBoxes::content().compact();
    });
}

int AppDatabase::totalContentCount() {
    return ContentStore::length() + CodeListStore::totalEntries();
}

// MainBoxes::menu() throws when no view is installed and the box is not open; the caller gets an
// empty result instead.
std::optional<QString> AppDatabase::mainBoxPath() {
    try {
        return MainBoxes::menu().path();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace davo

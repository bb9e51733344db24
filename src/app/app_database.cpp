#include "app/app_database.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <span>

#include "accounts/record_mac.h"
#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/document_store.h"
#include "core/instance_lock.h"
#include "core/personal_boxes.h"
#include "core/platform_errors.h"
#include "core/replace_journal.h"
#include "core/schema_migrations.h"
#include "core/user_text.h"
#include "finance/net_worth_history_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "murv/binary/binary_reader_impl.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "utils/platform/app_folders.h"

namespace davo {

namespace {

const QString kPlainStandByRefusal = QStringLiteral(
    "Bu kayıt kutusunun dosyası bu oturumda okunamadı; değişiklik kaydedilmedi. Dosyaya dokunulmadı. "
    "Ayrıntı Ayarlar > Veri Sağlığı'nda.");

// The settings must not stop the program or run empty for a value it cannot read (one a newer
// version wrote): the whole file is kept beside the box, the frames that do not decode are taken
// out, and the box opens with every value it can read. False when the file could not be mended.
bool openWithoutUndecodable(const QString& name, const BoxOpenOptions& options) {
    const QString path = QDir(BoxStore::homeDirectory()).filePath(name + QStringLiteral(".murv"));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    in.close();
    const auto data = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                    static_cast<std::size_t>(bytes.size()));
    QByteArray kept;
    int dropped = 0;
    for (std::size_t pos = 0; pos < data.size();) {
        std::optional<murv::Frame> frame;
        bool decodes = true;
        try {
            murv::BinaryReaderImpl reader(data.subspan(pos), murv::Murv());
            frame = reader.readFrame(nullptr, false, 0);
        } catch (const std::exception&) {
            decodes = false;
        }
        if (!decodes) {
            // The checksum held, so the length is the frame's own: step over it whole.
            try {
                murv::BinaryReaderImpl reader(data.subspan(pos), murv::Murv());
                frame = reader.readFrame(nullptr, true, 0);
            } catch (const std::exception&) {
                frame.reset();
            }
        }
        // A bad frame is the engine's to deal with (it resynchronises behind it).
        if (!frame || !frame->length) {
            kept.append(bytes.mid(static_cast<qsizetype>(pos)));
            break;
        }
        if (decodes)
            kept.append(bytes.mid(static_cast<qsizetype>(pos), *frame->length));
        else
            ++dropped;
        pos += *frame->length;
    }
    if (dropped == 0) return false;
    const QString copyName =
        QStringLiteral("%1.murv.bad-%2")
            .arg(name, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString copy = QDir(BoxStore::homeDirectory()).filePath(copyName);
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) return false;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    BoxStore::openBox(name, options);
    BoxDamage repaired;
    repaired.box = name;
    repaired.damagedStretches = dropped;
    repaired.copyName = copyName;
    repaired.foundAt = QDateTime::currentDateTime();
    DamagedBoxes::addRepair(repaired);
    qInfo().noquote() << QStringLiteral("%1: okunamayan %2 değer atlandı.").arg(name).arg(dropped);
    return true;
}

// A plain box whose content cannot be read (a value of a type this version does not know, a
// frame that checks out but does not decode) does not stop the program: it runs empty and
// read-only for this run, its file stays as it is, and data health names it. Failures of the file
// system still end start-up.
void openPlain(const QString& name, const BoxOpenOptions& options = {}) {
    try {
        BoxStore::openBox(name, options);
    } catch (const std::exception& e) {
        if (!isContentError(e)) throw;
        try {
            if (name == QLatin1String("be_settings") && openWithoutUndecodable(name, options)) return;
        } catch (const std::exception& again) {
            if (!isContentError(again)) throw;
        }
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
    // Work folders of backups and restores an earlier run was killed in: they may hold records as
    // plain text.
    removeLeftoverWorkFolders();
    // A restore cut short is finished or undone before any box opens.
    ReplaceJournal::recoverAtStart(documents);
    DamagedBoxes::clearStandBys();
    BoxStore::init(documents);

    BoxOpenOptions content;
    content.compactionStrategy = shouldCompactBox;
    openPlain(QStringLiteral("menu_nodes"), content);
    // The notes are decoded after the first window (or when a screen asks for them sooner): a
    // large knowledge base is only read and checked here.
    BoxOpenOptions items = content;
    items.sealValues = true;
    openPlain(QStringLiteral("content_items"), items);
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

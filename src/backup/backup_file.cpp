/*
 * Builds a backup ZIP from the open boxes, the document store and the attachments folder, and
 * copies a finished one into a list of folders. buildBackupFile waits for its turn, makes a work
 * folder and runs buildInto, which settles the boxes, stages the documents and data.json in
 * enciphered form, runs the restore's own checks over them and only then writes the ZIP. One
 * staging key and one set of staged paths go through all these steps, since sizes and reading
 * depend on knowing which files are enciphered. What was left out is noted in the static
 * BackupReport, which each build resets. The test made by publishedChainTest decides which menu
 * nodes, content and documents belong to the published tree.
 */
#include "backup/backup_file.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "accounts/saved_password_repository.h"
#include "backup/backup_extract.h"
#include "backup/backup_json_writer.h"
#include "backup/backup_work.h"
#include "backup/backup_zip.h"
#include "backup/destination_copy.h"
#include "backup/restore_listing.h"
#include "backup/staging_cipher.h"
#include "core/app_version.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/ordered_record.h"
#include "core/personal_boxes.h"
#include "core/record_fields.h"
#include "core/replace_journal.h"
#include "core/stored_number.h"
#include "core/user_text.h"
#include "kb/content_store_task.h"
#include "utils/clock.h"
#include "utils/platform/allocator.h"
#include "utils/platform/app_folders.h"
#include "utils/run_heavy.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const QString kMenuBox = QStringLiteral("menu_nodes");
const QString kContentBox = QStringLiteral("content_items");
const QString kCodeListBox = QStringLiteral("code_lists");
const QString kFeedbackBox = QStringLiteral("feedback_items");
const QString kRepliesBox = QStringLiteral("canned_replies");
const QString kVaultEntries = QStringLiteral("be_saved_passwords");
const QString kVaultLock = QStringLiteral("be_password_lock");
const QString kAttachmentBox = QStringLiteral("be_attachments");

// The ZIP step leaves the UI thread above these.
constexpr int kInPlaceRecords = 1000;
constexpr qint64 kInPlaceBytes = 1048576;

std::optional<QString> textMember(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    // The type must be exactly text: a number or a missing key gives nothing and is not converted.
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// Whether a stored map's text `member` names a menu node outside the published tree.
bool unpublishedBy(const QVariant& value, const QString& member, const PublishedChainTest& published) {
    // A value that is no map, or has no text under the member, answers false, so a personal backup
    // does not pick it as unpublished.
    if (value.typeId() != QMetaType::QVariantMap) return false;
    const std::optional<QString> id = textMember(value.toMap(), member);
    return id && !published(id);
}

// The document file a stored content item under a published menu node points to, if any.
std::optional<QString> publishedFileId(const QVariant& value, const PublishedChainTest& published) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap item = value.toMap();
    const std::optional<QString> fileId = textMember(item, QStringLiteral("fileId"));
    const std::optional<QString> menuId = textMember(item, QStringLiteral("menuNodeId"));
    // menuId is tested on its own because the chain test answers true for a missing id. An item
    // without a text "menuNodeId" therefore does not mark its document as published.
    if (fileId && !fileId->isEmpty() && menuId && published(menuId)) return fileId;
    return std::nullopt;
}

// The documents the content items under published menu nodes point to. The box is read one value
// at a time, with turns for the event loop between.
QCoro::Task<QSet<QString>> publishedIds(const DataBox& content, const PublishedChainTest& published,
                                        UiTurn& turn) {
    // The box, the test and the turn are references used across suspensions, so the caller has to
    // keep them alive until the task ends; buildInto awaits it on the spot.
    QSet<QString> ids;
    for (const QVariant& key : content.keys()) {
        if (const auto id = publishedFileId(content.get(key), published)) ids.insert(*id);
        if (turn.due()) co_await turn.take();
    }
    co_return ids;
}

// The stored maps of a box whose text `member` names an unpublished menu node, in key order. The
// box is read one value at a time, so only the records kept are held.
QVariantList unpublishedMaps(const DataBox& box, const QString& member, const PublishedChainTest& published) {
    QVariantList out;
    box.forEachValue([&](const QVariant& value) {
        if (unpublishedBy(value, member, published)) out << value;
    });
    return out;
}

struct Documents {
    QList<std::pair<QString, QString>> entries;
    QSet<QString> staged;   // files enciphered under the backup's staging key
    QList<BoxEntry> files;  // documentFiles
    qint64 bytes = 0;
    int skipped = 0;
    qint64 skippedBytes = 0;
};

QCoro::Task<Documents> collectDocuments(QSet<QString> published, QString work, QByteArray stagingKey,
                                        UiTurn& turn) {
    Documents docs;
    // The set, the folder and the key are taken by value, so they live in this coroutine's frame
    // across its suspensions; only the turn is shared with the caller.
    const DocumentBlobStore blobs = DocumentStore::blobs();
    for (const QString& id : blobs.keys()) {
        const std::optional<QVariantMap> record = blobs.raw(id);
        // Documents of the published tree stay out in both scopes and are only counted. A missing
        // record or a "size" that is no integer adds 0 to the skipped bytes.
        if (published.contains(id)) {
            ++docs.skipped;
            if (record) docs.skippedBytes += storedInteger(record->value(QStringLiteral("size"))).value_or(0);
            continue;
        }
        if (!record) continue;
        QString file;
        // A record without bytes of its own may have them in a file, which then goes into the ZIP
        // from where it lies. Only when there is none are the bytes read and staged in the work
        // folder.
        if (record->value(QStringLiteral("bytes")).isNull()) {
            if (const std::optional<QString> onDisk = blobs.bytesFile(id)) file = *onDisk;
        }
        if (file.isEmpty()) {
            const std::optional<QVariantMap> full = blobs.read(id);
            const QByteArray bytes = full ? toByteArray(full->value(QStringLiteral("bytes"))) : QByteArray();
            // A document without content gets neither a ZIP entry nor a line in documentFiles, so
            // data.json lists no document whose entry is absent.
            if (bytes.isEmpty()) continue;
            // The count of entries makes the name unique, as each staged file is followed by one
            // append. After two documents taken from disk the first staged one is belge_2.
            file = QDir(work).filePath(QStringLiteral("belge_%1").arg(docs.entries.size()));
            writeStagedFile(file, stagingKey, bytes);
            docs.staged << file;
        }
        // A staged file begins with a cipher header that does not go into the backup, so it is
        // taken off. The metadata thus carries the measured size, not the one in the record.
        const qint64 size = docs.staged.contains(file) ? QFileInfo(file).size() - StagingCipher::kHeaderBytes
                                                       : QFileInfo(file).size();
        docs.entries.append({QStringLiteral("docdb/") + id, file});
        docs.bytes += size;
        OrderedRecord meta;
        meta.set(QStringLiteral("name"), record->value(QStringLiteral("name")));
        meta.set(QStringLiteral("size"), size);
        meta.set(QStringLiteral("sha256"), record->value(QStringLiteral("sha256")));
        docs.files.append({id, QVariant::fromValue(meta)});
        if (turn.due()) co_await turn.take();
    }
    co_return docs;
}

// Every plain file below the attachments folder, links not followed, by relative path.
QList<std::pair<QString, QString>> attachmentEntries(qint64& bytes) {
    const QString root = QDir(AppFolders::documents()).filePath(QStringLiteral("davo_files"));
    QList<std::pair<QString, QString>> out;
    // Without the folder there is nothing to add, and the backup goes on.
    if (!QFileInfo(root).isDir()) return out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile()) continue;
        // The ZIP name is the path below the root with forward slashes: <root>/a/b.txt becomes
        // "/a/b.txt", then "a/b.txt", and goes in as "files/a/b.txt".
        QString relative = path.mid(root.size()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
        out.append({QStringLiteral("files/") + relative, path});
        bytes += info.size();
    }
    // Directory iteration has no promised order; sorting gives the same files the same entry order
    // in each backup.
    std::sort(out.begin(), out.end());
    return out;
}

// What the writer's check of data.json needs: texts and numbers only, for a worker thread.
struct DataJsonCheck {
    QString path;
    QByteArray stagingKey;
    BackupJsonLimits limits;
    QStringList openBoxes;
};

BackupOutline checkDataJson(const DataJsonCheck& check) {
    try {
        return outlineStagedBackupJson(check.path, check.stagingKey, check.limits, check.openBoxes);
    } catch (const BackupFormatError& e) {
        // Changes the type so that the user reads that no backup was made and why, rather than
        // that some file is bad. The text is UTF-8, as toStdString wrote it.
        throw BackupNotRestorableError(QString::fromUtf8(e.what()));
    }
}

qint64 sourceSize(const QString& file, const QSet<QString>& staged) {
    // The size of the content as the ZIP entry will hold it; for a staged file the cipher header
    // does not count.
    const qint64 size = QFileInfo(file).size();
    return staged.contains(file) ? size - StagingCipher::kHeaderBytes : size;
}

// Every entry against the limits a restore reads the file with.
void checkEntrySizes(const QList<std::pair<QString, QString>>& entries, const QSet<QString>& staged) {
    // A default job supplies the limits, so the writer and the restore cannot drift apart: 25 MB
    // for an entry, 512 MB for data.json, 2 GB together. A size equal to its limit still passes.
    const BackupExtractJob restore;
    qint64 total = 0;
    for (const auto& [name, file] : entries) {
        const qint64 size = sourceSize(file, staged);
        const qint64 limit =
            name == QLatin1String("data.json") ? restore.maxDataJsonBytes : restore.maxEntryBytes;
        if (size > limit)
            throw BackupNotRestorableError(QStringLiteral("Yedekteki bir dosya %1 MB'tan büyük olurdu: %2")
                                               .arg(limit / 1048576)
                                               .arg(name));
        total += size;
        if (total > restore.maxTotalBytes)
            throw BackupNotRestorableError(QStringLiteral("Yedeğin açılmış boyutu %1 GB'ı aşardı.")
                                               .arg(restore.maxTotalBytes / 1073741824));
    }
}

// The records that take most of the memory a restore would hold at every start, and what the user
// can do about them.
QString heaviestText(const QList<BackupHeavyRecord>& heaviest) {
    // With nothing to name, the message that this is appended to stands alone.
    if (heaviest.isEmpty()) return {};
    QStringList named;
    for (const BackupHeavyRecord& h : heaviest) {
        const QString what = h.name ? QStringLiteral("\"%1\" eki").arg(*h.name)
                                    : QStringLiteral("\"%1\" içindeki \"%2\" kaydı").arg(h.box, h.key);
        // Both places are filled by one call, so a "%2" inside an attachment name or a key stays
        // plain text; chained calls would take it for a place to fill.
        named << QStringLiteral("%1 (%2 MB)").arg(what, mebibytesText(h.memory));
    }
    return QStringLiteral(
               " En çok yer tutan kayıtlar: %1. Bu kayıtları silin ya da küçültün (bir eki .zip "
               "olarak sıkıştırıp yeniden ekleyebilirsiniz), sonra yedeği yeniden alın.")
        .arg(named.join(QStringLiteral(", ")));
}

// What the restore meters against the compressed sizes, once the file is written.
void checkPackedSizes(const QString& zipPath, const BackupOutline& outline) {
    // The compressed sizes are known only from the finished ZIP, which is why this cannot run with
    // the other checks before it is written.
    const BackupPackedSizes packed = backupPackedSizes(zipPath);
    const qint64 json = dataJsonAllowed(packed.dataJson);
    if (outline.jsonBytes > json)
        throw BackupNotRestorableError(
            QStringLiteral(
                "data.json sıkıştırılmış boyutunun 200 katı (%1 MB) açılmış boyut sınırını aşıyor.")
                .arg(json / 1048576));
    // Attachment entries count towards the memory budget but not towards the one for data.json's
    // text, since their bytes are not part of that text.
    const qint64 memory = restoredMemoryAllowed(packed.dataJson + packed.attachmentBytes);
    if (outline.restoredMemory > memory)
        throw BackupNotRestorableError(
            QStringLiteral("geri yüklenecek kayıtların her açılışta bellekte tutacağı %1 MB sınırını aşıyor.")
                .arg(memory / 1048576) +
            heaviestText(outline.heaviest));
}

QCoro::Task<QString> buildInto(QString path, QString work, std::optional<QString> password,
                               BackupScope scope) {
    const PersonalBoxesReport& personal = PersonalBoxes::last();
    // Stops before the report is reset, so this refusal leaves the previous build's report in
    // place.
    if (!personal.failed.isEmpty()) throw BackupLockedBoxException(personal.failed);

    BackupReport::warnings.clear();
    BackupReport::scope = scope;
    BackupReport::skippedPublishedDocuments = 0;
    BackupReport::skippedPublishedBytes = 0;

    UiTurn turn;
    QStringList warnings;
    const DataBox& menu = BoxStore::box(kMenuBox);
    const DataBox& content = BoxStore::box(kContentBox);
    const bool full = scope == BackupScope::full;

    // Which boxes go in is settled first.
    QStringList dumped;
    for (const QString& name : backupBoxNames(scope)) {
        if (name == kVaultLock) continue;  // goes with the entries
        if (name == kVaultEntries) {
            // A closed vault is left out without a warning, and its lock box with it.
            if (!BoxStore::isBoxOpen(kVaultEntries)) continue;
            // Secrets not yet encrypted keep the whole vault out, lock included. The rest of the
            // backup is still made, and the warning tells the user.
            if (SavedPasswordRepository::hasPlaintextSecrets()) {
                warnings << kVaultLeftOutWarning;
                continue;
            }
            dumped << kVaultEntries;
            if (BoxStore::isBoxOpen(kVaultLock)) dumped << kVaultLock;
            continue;
        }
        if (BoxStore::isBoxOpen(name)) dumped << name;
    }
    // Each box is read as data.json is written, one entry at a time.
    QList<const DataBox*> boxes;
    // These pointers are used until the records are counted below, across many suspensions, so the
    // boxes must stay in place that long.
    for (const QString& name : dumped) boxes.append(&BoxStore::box(name));
    // Set before the long steps, so the warnings stand even when a later step throws.
    BackupReport::warnings = warnings;

    // One test serves the document search and both filters. It remembers its answers, so a node
    // already judged keeps that answer for the whole build, even if the menu changes meanwhile.
    const PublishedChainTest published = publishedChainTest(menu);
    QSet<QString> publishedDocuments = co_await publishedIds(content, published, turn);
    // What is staged on disk is enciphered under a key that never leaves memory.
    const QByteArray stagingKey = StagingCipher::newKey();
    const Documents docs = co_await collectDocuments(std::move(publishedDocuments), work, stagingKey, turn);
    BackupReport::skippedPublishedDocuments = docs.skipped;
    BackupReport::skippedPublishedBytes = docs.skippedBytes;

    // A personal backup takes only the part of the tree outside the published one.
    BoxEntryFilter menusTaken;
    // In a full backup both filters stay empty. In a personal one each holds its own copy of the
    // test, and the copies share the remembered answers.
    BoxEntryFilter contentTaken;
    if (!full) {
        menusTaken = [published](const QVariant& v) {
            return unpublishedBy(v, QStringLiteral("id"), published);
        };
        contentTaken = [published](const QVariant& v) {
            return unpublishedBy(v, QStringLiteral("menuNodeId"), published);
        };
    }

    // Only a sensitive box that holds something demands a password; empty ones do not. An empty
    // password has already been turned into none by buildBackupFile, and the check comes before
    // any box record is written to data.json.
    if (!password) {
        const QStringList sensitive = sensitiveBackupBoxes();
        for (const DataBox* box : boxes) {
            if (!box->isEmpty() && sensitive.contains(box->name())) throw BackupPasswordRequiredException();
        }
    }

    // Gives the writer a null pointer for a box that a personal backup does not take or that is
    // closed.
    auto fullOnly = [full](const QString& name) -> const DataBox* {
        return full && BoxStore::isBoxOpen(name) ? &BoxStore::box(name) : nullptr;
    };
    const QString dataFile = QDir(work).filePath(QStringLiteral("data.json"));
    // Attachment bytes go beside data.json, each an entry of its own; a backup with them says so by
    // its format, which a program that would take the entries' names for the bytes refuses.
    const bool byteEntries = dumped.contains(kAttachmentBox) && !BoxStore::box(kAttachmentBox).isEmpty();
    QList<std::pair<QString, QString>> bytesEntries;
    // Each enciphered file has to be in this set: the size checks take off its header by it, and
    // the ZIP step is told by it which sources are staged.
    QSet<QString> staged = docs.staged;
    staged << dataFile;
    BackupJsonLimits checkLimits;
    checkLimits.shownName = QStringLiteral("data.json");
    qint64 bytes = docs.bytes;
    {
        BackupJsonWriter json(dataFile, stagingKey);
        // Called while the attachment box is being written. The first bytes go to the file
        // ek_bayt_0 under the entry "attachments/0", and the returned name is what the record
        // refers to. The lambda changes the lists and totals declared above, which therefore have
        // to outlive the writer.
        json.setAttachmentBytes(kAttachmentBox, [&](const QByteArray& content) {
            const QString entry = kAttachmentBytesPrefix + QString::number(bytesEntries.size());
            const QString file = QDir(work).filePath(QStringLiteral("ek_bayt_%1").arg(bytesEntries.size()));
            writeStagedFile(file, stagingKey, content);
            bytesEntries.append({entry, file});
            staged << file;
            // The plain size, as the restore's reading will meet it, not that of the staged file
            // with its header.
            checkLimits.byteEntries.insert(entry, content.size());
            bytes += content.size();
            return entry;
        });
        // The format is written before any attachment is read, so it follows from the attachment
        // box not being empty, whether or not one of its records turns out to hold bytes.
        co_await json.value(QStringLiteral("formatVersion"), byteEntries ? kBackupFormatWithByteEntries : 2);
        co_await json.value(QStringLiteral("scope"), backupScopeName(scope));
        co_await json.value(QStringLiteral("exportedAt"), record_fields::isoText(Clock::now().toLocalTime()));
        co_await json.value(QStringLiteral("appVersion"), appVersion());
        co_await json.list(QStringLiteral("menuNodes"), &menu, menusTaken);
        co_await json.list(QStringLiteral("contentItems"), &content, contentTaken);
        co_await json.map(QStringLiteral("codeLists"), fullOnly(kCodeListBox));
        co_await json.list(QStringLiteral("feedbackItems"), fullOnly(kFeedbackBox));
        co_await json.map(QStringLiteral("cannedReplies"), fullOnly(kRepliesBox));
        co_await json.nested(QStringLiteral("boxes"), boxes);
        co_await json.map(QStringLiteral("documentFiles"), QStringLiteral("content_files"), docs.files);
        // The file has to be complete here, because the size check and the trial reading below
        // open it.
        co_await json.close();
    }
    ReplaceJournal::step(QStringLiteral("yedek verisi"));

    // Also adds the sizes of these files to bytes, which later decides where the work runs.
    const QList<std::pair<QString, QString>> attachments = attachmentEntries(bytes);

    qint64 records = menu.length() + content.length();
    for (const DataBox* box : boxes) records += box->length();

    BackupZipJob job;
    job.zipPath = path;
    job.entries.append({QStringLiteral("data.json"), dataFile});
    // The order of the ZIP entries: data.json first, then documents, attachment bytes and the
    // files of the attachments folder.
    job.entries << docs.entries << bytesEntries << attachments;
    job.password = password;
    job.stagingKey = stagingKey;
    job.stagedSources = staged;
    // Either measure is enough to leave the UI thread: 800 menu nodes, 150 content items and 60
    // box records make 1010, over 1000, even with few bytes. Exactly 1000 records and 1048576
    // bytes stay in place.
    const bool inBackground = records > kInPlaceRecords || bytes > kInPlaceBytes;

    // A backup that could not be restored is refused now, with the reason, and never reported as
    // done: the restore's own first reading runs over what was written.
    checkEntrySizes(job.entries, staged);
    DataJsonCheck check{dataFile, stagingKey, checkLimits, {}};
    // Taken from the full scope even for a personal backup, since the list stands for the boxes a
    // restore could write here, not for those dumped.
    for (const QString& name : backupBoxNames(BackupScope::full))
        if (BoxStore::isBoxOpen(name)) check.openBoxes << name;
    const BackupOutline outline = co_await runHeavy(&checkDataJson, std::move(check), inBackground);
    // A problem arrives in two ways: as an exception, which checkDataJson has already converted,
    // or as this text in an outline that was otherwise read. Both must stop the build before the
    // ZIP is written.
    if (outline.refusal) throw BackupNotRestorableError(*outline.refusal);

    co_await runHeavy(&writeBackupZip, std::move(job), inBackground);
    // The ZIP is already at its path here. If it fails the last check it is removed, so that no
    // file a restore would refuse is left there looking like a finished backup.
    try {
        checkPackedSizes(path, outline);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    ReplaceJournal::step(QStringLiteral("yedek dosyası"));
    co_return path;
}

}  // namespace

const QString kVaultLeftOutWarning = QStringLiteral(
    "Şifrelerim kasası henüz şifrelenmediği için yedeğe DAHİL EDİLMEDİ. Şifrelerim bölümünü bir kez kilit "
    "şifrenizle açın, sonra yedeği yenileyin.");

QString backupScopeName(BackupScope scope) {
    // The text lands in data.json as "scope", and readBackupFacts compares it with exactly
    // "personal"; with another spelling a personal backup would read as a full one.
    return scope == BackupScope::personal ? QStringLiteral("personal") : QStringLiteral("full");
}

BackupScope defaultBackupScope() {
    const QString meta = QStringLiteral("data_pack_meta");
    // Personal is the default only when an installed data pack version is recorded. If the box is
    // closed or holds no version, the published content may exist nowhere else, so everything is
    // taken.
    if (!BoxStore::isBoxOpen(meta)) return BackupScope::full;
    return BoxStore::box(meta).get(QStringLiteral("installedVersion")).isNull() ? BackupScope::full
                                                                                : BackupScope::personal;
}

void BackupReport::resetForTests() {
    warnings.clear();
    scope = BackupScope::full;
    skippedPublishedDocuments = 0;
    skippedPublishedBytes = 0;
}

// The base class is initialised before the member, so names.size() is read while the list is still
// whole and only then moved into boxes.
BackupLockedBoxException::BackupLockedBoxException(QStringList names)
    : std::runtime_error(
          QStringLiteral("Kişisel veriler açılamadı (%1 kutu), bu yüzden yedek alınmadı: boş yedek "
                         "sağlam yedeklerinizin yerine geçerdi. Anahtar zincirine erişimi düzeltip "
                         "yeniden deneyin.")
              .arg(names.size())
              .toStdString()),
      boxes(std::move(names)) {}

BackupNotRestorableError::BackupNotRestorableError(const QString& reason)
    : std::runtime_error(
          (QStringLiteral("Yedek alınmadı: bu yedek geri yüklenemezdi. ") + reason).toStdString()) {}

BackupPasswordRequiredException::BackupPasswordRequiredException()
    : std::runtime_error(
          QStringLiteral("Kişisel kayıtlar (mali/personel/hasta/şifre kasası) yedeğe giriyor; önce "
                         "bir yedek parolası belirleyin (Ayarlar > Yedekleme > Yedek parolası). "
                         "Parolasız yedekte bu kayıtlar korunmasız kalır.")
              .toStdString()) {}

QStringList sensitiveBackupBoxes() {
    // Fixed names for the vault and the patient boxes, joined by those that RecordBoxes reports.
    // buildInto refuses to write any of them without a password once it holds a record.
    QStringList names{kVaultEntries, kVaultLock, "be_patients", "be_patient_visits", "be_patient_lock"};
    names << RecordBoxes::needingBackupPassword();
    return names;
}

QStringList backupBoxNames(BackupScope scope) {
    // Names boxes whether they are open or not, so callers have to pick the open ones. buildInto
    // hands them to the writer in this order.
    QStringList names = personalBoxNames();
    names << kVaultEntries << kVaultLock << "be_patients"
          << "be_patient_visits"
          << "be_patient_lock";
    if (scope == BackupScope::full) names << "content_versions";
    names << "user_activity";
    return names;
}

PublishedChainTest publishedChainTest(const DataBox& menu) {
    // The memo is shared, so copies of the returned test add to the same answers. The menu box is
    // held by plain pointer and must outlive every copy.
    auto memo = std::make_shared<QHash<QString, bool>>();
    const DataBox* box = &menu;
    return [memo, box](const std::optional<QString>& start) {
        if (!start) return true;
        // Walk up until an answer is known; every node passed shares it.
        QStringList path;
        std::optional<QString> id = start;
        // True stands unless something on the way up denies it. With c under b under a, and a
        // without a parent, all three are published; if b is marked unpublished, c and b get false
        // and a is not visited.
        bool answer = true;
        while (true) {
            if (!id) break;
            if (const auto it = memo->constFind(*id); it != memo->constEnd()) {
                answer = *it;
                break;
            }
            if (path.contains(*id)) {  // a cycle never reaches the root
                answer = false;
                break;
            }
            const QVariant stored = box->get(*id);
            // An id with no stored map behind it breaks the chain, so whatever hangs below a
            // missing node counts as unpublished.
            if (stored.typeId() != QMetaType::QVariantMap) {
                answer = false;
                break;
            }
            const QVariantMap node = stored.toMap();
            // Added before the flag is looked at, so that an unpublished node is remembered along
            // with those below it.
            path << *id;
            const QVariant flag = node.value(QStringLiteral("isPublished"));
            // Only a stored false hides a node; a missing flag or one of another type leaves it
            // published.
            if (flag.typeId() == QMetaType::Bool && !flag.toBool()) {
                answer = false;
                break;
            }
            const QVariant parent = node.value(QStringLiteral("parentId"));
            if (parent.isNull()) break;
            // A parent that is neither null nor text leads nowhere, so the chain does not count as
            // reaching the root.
            if (parent.typeId() != QMetaType::QString) {
                answer = false;
                break;
            }
            id = parent.toString();
        }
        // Holds for each of them because the walk stops at the first node that decides: all nodes
        // in path lie at or below it.
        for (const QString& p : path) memo->insert(p, answer);
        return answer;
    };
}

std::pair<QVariantList, QVariantList> unpublishedTree(const DataBox& content, const DataBox& menu) {
    // Both calls use one test, so chains walked for the content items need not be walked again for
    // the menu. The pair gives content first, then menu.
    const PublishedChainTest published = publishedChainTest(menu);
    return {unpublishedMaps(content, QStringLiteral("menuNodeId"), published),
            unpublishedMaps(menu, QStringLiteral("id"), published)};
}

QSet<QString> publishedDocumentIds(const DataBox& content, const DataBox& menu) {
    // Does in one go, without turns for the event loop, what publishedIds does for a build.
    const PublishedChainTest published = publishedChainTest(menu);
    QSet<QString> ids;
    content.forEachValue([&](const QVariant& value) {
        if (const auto id = publishedFileId(value, published)) ids.insert(*id);
    });
    return ids;
}

QCoro::Task<QString> buildBackupFile(QString path, std::optional<QString> password, BackupScope scope) {
    const LargeWork work;  // its buffers go back to the system when it ends
    // From here on a present password is a non-empty one, which the demand for a password in
    // buildInto relies on.
    if (password && password->isEmpty()) password.reset();
    // Awaited before anything is staged or the shared report is touched, and held until this
    // coroutine ends.
    const BackupJobTurn turn = co_await BackupJobTurn::take();
    // The inner task refers to path, password and scope in this frame, which stays alive because
    // the task is awaited here and not handed on.
    co_return co_await withFullBoxTask<QString>([&]() -> QCoro::Task<QString> {
        // QTemporaryDir deletes its folder when it is destroyed, so it has to live until buildInto
        // has finished with the staged files.
        const std::unique_ptr<QTemporaryDir> work = makeBackupWorkFolder(QStringLiteral("davo_yedek_"));
        co_return co_await buildInto(path, work->path(), password, scope);
    });
}

QCoro::Task<QByteArray> buildBackupZip(std::optional<QString> password, BackupScope scope) {
    // Holds the ZIP only until it has been read back; the result then lies in memory as a whole.
    const std::unique_ptr<QTemporaryDir> out = makeBackupWorkFolder(QStringLiteral("davo_yedek_cikti_"));
    const QString file = co_await buildBackupFile(QDir(out->path()).filePath(QStringLiteral("yedek.zip")),
                                                  std::move(password), scope);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Yedek dosyası okunamadı: %1").arg(f.errorString()).toStdString());
    co_return f.readAll();
}

QList<BackupWriteResult> writeBackupToDestinations(const QList<BackupDestination>& destinations,
                                                   const QString& backupFile, const QString& fileName) {
    QList<BackupWriteResult> results;
    for (const BackupDestination& d : destinations) {
        BackupWriteResult r;
        r.destination = d;
        // Each destination has its own try block, so one that fails does not keep the backup from
        // the others. The list has one result for each destination, in the order given.
        try {
            // A missing folder is reported, not created: at the path of a drive that is not
            // connected, a new folder would take the backup in its place.
            if (QFileInfo(d.path).isDir()) {
                copyIntoDestination(backupFile, QDir(d.path).filePath(fileName));
            } else {
                r.outcome = BackupWriteOutcome::missingFolder;
                r.message = QStringLiteral(
                                "\"%1\" klasörü bulunamadı (%2). Bağlı/açık mı ya da yolu değişmiş mi "
                                "kontrol edin; gerekirse konumun yolunu güncelleyin.")
                                .arg(d.label, d.path);
            }
        } catch (const std::exception& e) {
            r.outcome = BackupWriteOutcome::error;
            r.message = QStringLiteral("\"%1\" konumuna yazılamadı: %2").arg(d.label, userText(e));
        }
        results << r;
    }
    return results;
}

namespace {
// The object exists for its constructor, which registers the reset of the static report so that
// one test's warnings and counts do not reach the next.
const TestResets::On kTestReset(ResetStage::State, [] { BackupReport::resetForTests(); });
}  // namespace

}  // namespace davo

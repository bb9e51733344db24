#include "backup/backup_restore.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "accounts/auth_controller.h"
#include "accounts/user_repository.h"
#include "accounts/vault_session.h"
#include "backup/backup_work.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/document_store.h"
#include "core/personal_boxes.h"
#include "core/replace_journal.h"
#include "core/stored_entries.h"
#include "core/user_text.h"
#include "kb/content_repository.h"
#include "kb/content_store_task.h"
#include "kb/menu_repository.h"
#include "murv/io/random_access_file.h"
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
const QString kDocumentBox = QStringLiteral("content_files");
const QString kAttachments = QStringLiteral("davo_files");
const QString kStaging = QStringLiteral("davo_files_restore_staging");
// Where the attachments folder waits while the restored one moves in.
const QString kAside = QStringLiteral("davo_files_restore_eski");

qint64& totalLimit() {
    static qint64 limit = 2147483648LL;
    return limit;
}

std::function<void()>& patientHook() {
    static std::function<void()> hook;
    return hook;
}

[[noreturn]] void refuse(const QString& text) {
    throw BackupFormatError(text.toStdString());
}

[[noreturn]] void wrongKind(const QString& member) {
    refuse(QStringLiteral("Geçersiz yedek: \"%1\" beklenen türde değil.").arg(member));
}

bool isMap(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}
bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// A key the record store can hold: texts of at most 255 UTF-8 bytes.
void checkKey(const QString& key, const QString& member) {
    if (key.toUtf8().size() > 255)
        refuse(QStringLiteral("Geçersiz yedek: \"%1\" içinde çok uzun bir anahtar var.").arg(member));
}

QString documentsFolder(const QString& name) {
    return QDir(AppFolders::documents()).filePath(name);
}

// Moves a file or folder; false when the file system refused.
bool moveQuietly(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

void mustMove(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error)
        throw std::runtime_error(QStringLiteral("%1 taşınamadı: %2")
                                     .arg(QFileInfo(from).fileName(), QString::fromLocal8Bit(error.message()))
                                     .toStdString());
}

void mustCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile in(from);
    if (!in.copy(to))
        throw std::runtime_error(QStringLiteral("%1 kopyalanamadı: %2")
                                     .arg(QFileInfo(from).fileName(), in.errorString())
                                     .toStdString());
}

struct Document {
    QString id;
    QString file;
    QString name;
    QString sha256;  // of the file's bytes, taken while it was unpacked
};

// Documents are written in batches of about this many bytes: one sync per batch, and never the
// whole of a large backup in memory at once where they have to be copied.
constexpr qint64 kDocumentBatchBytes = qint64(128) << 20;

// Everything a backup brings, checked: what is written afterwards comes only from here.
struct Plan {
    BackupScope scope = BackupScope::full;
    QList<QVariantMap> menus;
    QList<QVariantMap> contents;
    QList<QVariantMap> feedback;
    QList<std::pair<QString, QStringList>> codeLists;
    QList<std::pair<QString, QString>> replies;
    QList<std::pair<QString, std::vector<StoredEntry>>> boxes;  // in dump order
    QStringList emptied;                                        // recovery: restorable boxes the backup lacks
    QList<Document> documents;
    QList<std::pair<QString, QString>> files;
    int codeListEntries = 0;
};

// Takes the decoded boxes out of `x`.
Plan check(BackupExtracted& x, RestoreMode mode) {
    const QVariantMap data = x.data.toMap();
    Plan plan;

    const QVariant version = data.value(QStringLiteral("formatVersion"), qint64(1));
    if (version.typeId() != QMetaType::LongLong) wrongKind(QStringLiteral("formatVersion"));
    if (version.toLongLong() > 2)
        refuse(
            QStringLiteral("Bu yedek daha yeni bir uygulama sürümüyle alınmış (biçim %1). Lütfen uygulamayı "
                           "güncelleyin.")
                .arg(version.toLongLong()));
    plan.scope = data.value(QStringLiteral("scope")) == QStringLiteral("personal") ? BackupScope::personal
                                                                                   : BackupScope::full;

    plan.menus = parseWithIds(data.value(QStringLiteral("menuNodes")), QStringLiteral("menuNodes"));
    plan.contents = parseWithIds(data.value(QStringLiteral("contentItems")), QStringLiteral("contentItems"));
    plan.feedback =
        parseWithIds(data.value(QStringLiteral("feedbackItems")), QStringLiteral("feedbackItems"));

    if (data.contains(QStringLiteral("codeLists"))) {
        const QVariant lists = data.value(QStringLiteral("codeLists"));
        if (!isMap(lists)) refuse(QStringLiteral("Geçersiz yedek: \"codeLists\" bir nesne değil."));
        const QVariantMap map = lists.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().isEmpty())
                refuse(QStringLiteral("Geçersiz yedek: \"codeLists\" içinde geçersiz menü kimliği."));
            checkKey(it.key(), QStringLiteral("codeLists"));
            if (it.value().typeId() != QMetaType::QVariantList)
                refuse(QStringLiteral("Geçersiz yedek: \"codeLists[%1]\" bir liste değil.").arg(it.key()));
            QStringList texts;
            for (const QVariant& v : it.value().toList()) {
                if (!isText(v))
                    refuse(QStringLiteral("Geçersiz yedek: \"codeLists[%1]\" metin olmayan değer içeriyor.")
                               .arg(it.key()));
                texts << v.toString();
            }
            plan.codeListEntries += static_cast<int>(texts.size() / 2);
            plan.codeLists.append({it.key(), texts});
        }
    }

    if (data.contains(QStringLiteral("cannedReplies"))) {
        const QVariant replies = data.value(QStringLiteral("cannedReplies"));
        if (!isMap(replies)) wrongKind(QStringLiteral("cannedReplies"));
        const QVariantMap map = replies.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isText(it.value())) wrongKind(QStringLiteral("cannedReplies"));
            checkKey(it.key(), QStringLiteral("cannedReplies"));
            plan.replies.append({it.key(), it.value().toString()});
        }
    }

    if (data.contains(QStringLiteral("boxes"))) {
        const QVariant boxes = data.value(QStringLiteral("boxes"));
        if (!isMap(boxes)) wrongKind(QStringLiteral("boxes"));
        const QVariantMap map = boxes.toMap();
        for (const QString& name : restorableBackupBoxes()) {
            const auto it = map.constFind(name);
            if (it == map.cend() || !BoxStore::isBoxOpen(name)) continue;
            if (!isMap(*it)) wrongKind(QStringLiteral("boxes/") + name);
            DecodedBox decoded = x.boxes.take(name);
            if (decoded.overlongKey)
                refuse(QStringLiteral("Geçersiz yedek: \"%1\" içinde çok uzun bir anahtar var.")
                           .arg(QStringLiteral("boxes/") + name));
            plan.boxes.append({name, std::move(decoded.entries)});
        }
    }

    if (data.contains(QStringLiteral("documentFiles"))) {
        const QVariant docs = data.value(QStringLiteral("documentFiles"));
        if (!isMap(docs)) wrongKind(QStringLiteral("documentFiles"));
        const QVariantMap map = docs.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString& id = it.key();
            if (!isMap(it.value())) wrongKind(QStringLiteral("documentFiles"));
            if (!isValidDocumentId(id))
                refuse(QStringLiteral("Geçersiz yedek: güvenli olmayan belge kimliği."));
            const QString entry = QStringLiteral("docdb/") + id;
            const auto path = x.documentPaths.constFind(entry);
            if (path == x.documentPaths.cend())
                refuse(QStringLiteral("Geçersiz yedek: \"%1\" belgesi zip içinde yok.").arg(entry));
            const QVariantMap meta = it.value().toMap();
            const QVariant name = meta.value(QStringLiteral("name"));
            const QVariant digest = meta.value(QStringLiteral("sha256"));
            if (isText(digest) && digest.toString().toLower() != x.documentDigests.value(entry))
                refuse(QStringLiteral("Geçersiz yedek: \"%1\" belgesi bozuk (sağlama toplamı tutmuyor).")
                           .arg(name.toString()));
            plan.documents.append(
                {id, *path, isText(name) ? name.toString() : id, x.documentDigests.value(entry)});
        }
    }

    if (plan.scope == BackupScope::full && plan.menus.isEmpty() && BoxStore::box(kMenuBox).length() > 0)
        refuse(
            QStringLiteral("Bu yedek BOŞ görünüyor (hiç menü içermiyor) ama cihazda veri var; geri yükleme "
                           "yapılmadı. Yanlış dosyayı seçtiyseniz başka bir yedek deneyin."));

    // A stand-by box holds nothing of the real one; writing it would be lost at exit, and the real
    // file would come back at the next start with the old records beside a restored rest.
    QStringList standBy;
    for (const auto& [name, entries] : plan.boxes)
        if (PersonalBoxes::isFailed(name)) standBy << name;
    if (mode == RestoreMode::recovery) {
        // Nothing of this device's personal records may pass to a new owner but what the backup
        // brings: a box that stands by now would come back with its old records at the next start.
        for (const QString& name : PersonalBoxes::last().failed)
            if (name != QLatin1String("app_users") && !standBy.contains(name)) standBy << name;
        for (const QString& name : restorableBackupBoxes()) {
            if (!BoxStore::isBoxOpen(name)) continue;
            if (DamagedBoxes::isStandBy(name) && !standBy.contains(name)) standBy << name;
            const bool brought = std::any_of(plan.boxes.cbegin(), plan.boxes.cend(),
                                             [&name](const auto& box) { return box.first == name; });
            if (!brought) plan.emptied << name;
        }
    }
    if (!standBy.isEmpty())
        refuse(QStringLiteral("Bazı kişisel kutular bu açılışta açılamadı; geri yükleme yapılmadı: ") +
               standBy.join(QStringLiteral(", ")));

    if (x.unsafePath)
        refuse(QStringLiteral("Geçersiz yedek: güvenli olmayan dosya yolu (\"%1\").").arg(*x.unsafePath));
    plan.files = x.files;
    return plan;
}

// The files of every box and document a restore is about to change, kept beside the boxes under
// a journal before the first write: a failure in this run puts them back at once, a kill leaves the
// journal for the next start to roll back (or forward, when every write was done). A box the
// restore empties and fills anew is kept by a second name of its file and then starts on a new
// empty file, so nothing of it is copied; a box the restore adds to is copied.
class Rollback {
public:
    enum class Use { addedTo, replaced };

    Rollback() : journal_(ReplaceJournal::Kind::restore) {}

    // Each box once.
    void keepBox(const QString& name, Use use, bool lazy = false) {
        if (!BoxStore::isBoxOpen(name)) return;
        DataBox& box = lazy ? BoxStore::lazyBox(name) : BoxStore::box(name);
        box.flush();
        const ReplaceJournal::Kept kept = journal_.keepBox(
            name, box.path(), use == Use::replaced ? ReplaceJournal::Keep::link : ReplaceJournal::Keep::copy);
        kept_.append({name, kept.copy, lazy, kept.linked});
    }

    // Every box kept by a second name starts on a new empty file: the old file lives on under
    // the journal's name alone, untouched by what the restore writes.
    void startReplacedBoxes() {
        for (KeptBox& k : kept_) {
            if (!k.replaceFirst) continue;
            BoxStore::reopenBox(k.name, [](const QString& path) {
                if (!QFile::remove(path) && QFileInfo::exists(path))
                    throw std::runtime_error(
                        QStringLiteral("%1 yenilenemedi.").arg(QFileInfo(path).fileName()).toStdString());
                // Made here so that opening does not sync the folder once per box; flushKept does
                // it once for all.
                QFile empty(path);
                if (!empty.open(QIODevice::WriteOnly))
                    throw std::runtime_error(QStringLiteral("%1 yenilenemedi: %2")
                                                 .arg(QFileInfo(path).fileName(), empty.errorString())
                                                 .toStdString());
                empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            });
            folders_.insert(QFileInfo(box(k).path()).absolutePath());
        }
    }

    // The new content of every kept box on the disk, before the journal calls it written; the
    // folders of boxes that started on new files too.
    void flushKept() {
        for (const KeptBox& k : kept_)
            if (BoxStore::isBoxOpen(k.name)) box(k).flush();
        for (const QString& folder : folders_)
            murv::fs_util::syncFolderOf(QDir(folder).filePath(QStringLiteral("x")).toStdString());
    }

    // Document files are only ever replaced whole, so they are kept by a second name too.
    void keepFile(const QString& path) {
        files_.append({path, journal_.keepFile(path, ReplaceJournal::Keep::link).copy});
    }

    ReplaceJournal& journal() { return journal_; }

    // Puts every kept file back and opens the boxes again; gives the first failure, if any. Once
    // everything is back the journal goes; otherwise it stays for the next start.
    std::optional<QString> putBack() {
        std::optional<QString> failure;
        auto note = [&failure](const QString& text) {
            if (!failure) failure = text;
        };
        for (const KeptBox& k : kept_) {
            try {
                BoxStore::reopenBox(k.name, [&](const QString& path) {
                    try {
                        QFile::remove(path);
                        if (!k.copy.isEmpty()) mustCopy(k.copy, path);
                    } catch (const std::exception& e) {
                        note(userText(e));
                    }
                });
            } catch (const std::exception& e) {
                note(userText(e));
            }
        }
        for (const auto& [path, copy] : files_) {
            QFile::remove(path);
            if (!copy.isEmpty() && !QFile::copy(copy, path))
                note(QStringLiteral("%1 geri konamadı.").arg(QFileInfo(path).fileName()));
        }
        try {
            journal_.undoFolderSwaps();
        } catch (const std::exception& e) {
            note(userText(e));
        }
        if (!failure) journal_.abandon();
        return failure;
    }

private:
    struct KeptBox {
        QString name;
        QString copy;  // empty: there was no file
        bool lazy = false;
        bool replaceFirst = false;  // kept by a second name: starts on a new file
    };

    static DataBox& box(const KeptBox& k) {
        return k.lazy ? BoxStore::lazyBox(k.name) : BoxStore::box(k.name);
    }

    ReplaceJournal journal_;
    QList<KeptBox> kept_;
    QList<std::pair<QString, QString>> files_;  // file, its copy (empty: there was no file)
    QSet<QString> folders_;                     // of boxes that started on new files
};

// The boxes write() changes, each once and in the order it first touches them: those it empties
// before writing anything into them are replaced, the others added to.
QList<std::pair<QString, Rollback::Use>> keptBoxes(const Plan& plan) {
    const bool full = plan.scope == BackupScope::full;
    const Rollback::Use contentUse = full ? Rollback::Use::replaced : Rollback::Use::addedTo;
    QList<std::pair<QString, Rollback::Use>> out{{kMenuBox, contentUse}, {kContentBox, contentUse}};
    if (full) out.append({kCodeListBox, Rollback::Use::replaced});
    out.append({kFeedbackBox, contentUse});
    out.append({kRepliesBox, contentUse});
    for (const auto& [name, entries] : plan.boxes) out.append({name, Rollback::Use::replaced});
    for (const QString& name : plan.emptied) out.append({name, Rollback::Use::replaced});
    QList<std::pair<QString, Rollback::Use>> once;
    for (const auto& [name, use] : out) {
        const auto known =
            std::find_if(once.begin(), once.end(), [&](const auto& k) { return k.first == name; });
        if (known == once.end())
            once.append({name, use});
        else if (use == Rollback::Use::addedTo)
            known->second = Rollback::Use::addedTo;
    }
    return once;
}

// The attachments of a restore waiting in the staging folder, and the old ones, taken in turn.
void recoverInterruptedSwap() {
    const QString live = documentsFolder(kAttachments);
    const QString aside = documentsFolder(kAside);
    if (!QFileInfo(aside).isDir()) return;
    if (QFileInfo(live).isDir())
        deleteQuietly(aside);  // the swap had finished; only the clean-up was cut short
    else
        moveQuietly(aside, live);
}

int stageFiles(const QList<std::pair<QString, QString>>& files) {
    const QString staging = documentsFolder(kStaging);
    deleteQuietly(staging);
    if (!QDir().mkpath(staging))
        throw std::runtime_error(QStringLiteral("%1 oluşturulamadı.").arg(kStaging).toStdString());
    int moved = 0;
    for (const auto& [relative, file] : files) {
        const QString target = QDir(staging).filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!moveQuietly(file, target)) mustCopy(file, target);
        // Attachments are the user's own files: readable by the user alone.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ++moved;
    }
    return moved;
}

// The old folder steps aside and the staged one moves in; the old one goes when the journal is
// finished, so a kill before that can still put it back.
void swapAttachments() {
    const QString live = documentsFolder(kAttachments);
    const QString staging = documentsFolder(kStaging);
    const QString aside = documentsFolder(kAside);
    deleteQuietly(aside);
    const bool hadLive = QFileInfo::exists(live);
    if (hadLive) mustMove(live, aside);
    try {
        mustMove(staging, live);
    } catch (...) {
        if (hadLive) moveQuietly(aside, live);
        throw;
    }
}

void lockRestoredSecrets(const Plan& plan) {
    bool vault = false;
    bool patients = false;
    QStringList changed = plan.emptied;
    for (const auto& [name, entries] : plan.boxes) changed << name;
    for (const QString& name : changed) {
        vault =
            vault || name == QLatin1String("be_saved_passwords") || name == QLatin1String("be_password_lock");
        patients = patients || name == QLatin1String("be_patients") ||
                   name == QLatin1String("be_patient_visits") || name == QLatin1String("be_patient_lock");
    }
    if (vault) VaultSession::lock();
    if (patients && patientHook()) patientHook()();
}

QList<std::pair<QVariant, QVariant>> byId(const QList<QVariantMap>& records) {
    QList<std::pair<QVariant, QVariant>> out;
    out.reserve(records.size());
    for (const QVariantMap& r : records) out.append({r.value(QStringLiteral("id")), r});
    return out;
}

// Writes what the plan holds, one putAll per box; the caller undoes it all on a failure.
QCoro::Task<void> write(const Plan& plan, BackupRestoreSummary& summary, UiTurn& turn) {
    const bool full = plan.scope == BackupScope::full;
    DataBox& menu = BoxStore::box(kMenuBox);
    DataBox& content = BoxStore::box(kContentBox);
    if (full) {
        menu.clear();
        content.clear();
    }

    if (!plan.documents.isEmpty()) {
        DocumentBlobStore blobs = DocumentStore::blobs();
        QList<DocumentWrite> batch;
        qint64 batchBytes = 0;
        for (qsizetype i = 0; i < plan.documents.size(); ++i) {
            const Document& doc = plan.documents[i];
            const qint64 size = QFileInfo(doc.file).size();
            batchBytes += size;
            // The unpacked file itself moves into the store where it can.
            batch.append({doc.id, documentMeta(size, doc.name, doc.sha256), doc.file});
            if (batchBytes < kDocumentBatchBytes && i + 1 < plan.documents.size()) continue;
            blobs.writeAll(batch);
            batch.clear();
            batchBytes = 0;
            if (turn.due()) co_await turn.take();
        }
    }

    if (full) {
        for (const QString& name : {kCodeListBox, kFeedbackBox, kRepliesBox})
            if (BoxStore::isBoxOpen(name)) BoxStore::box(name).clear();
    }

    QList<std::pair<QVariant, QVariant>> menus;
    for (const QVariantMap& node : plan.menus) {
        const QString id = node.value(QStringLiteral("id")).toString();
        if (!full) {
            const QVariant stored = menu.get(id);
            if (isMap(stored)) {
                const QVariant published = stored.toMap().value(QStringLiteral("isPublished"));
                if (published.isNull() || published == QVariant(true)) {
                    ++summary.keptPublishedMenuCount;
                    continue;
                }
            }
        }
        menus.append({id, node});
    }
    if (!menus.isEmpty()) menu.putAll(menus);
    ReplaceJournal::step(QStringLiteral("menu"));
    if (turn.due()) co_await turn.take();
    if (!plan.contents.isEmpty()) content.putAll(byId(plan.contents));
    ReplaceJournal::step(QStringLiteral("icerik"));
    if (turn.due()) co_await turn.take();

    if (full && BoxStore::isBoxOpen(kCodeListBox) && !plan.codeLists.isEmpty()) {
        QList<std::pair<QVariant, QVariant>> lists;
        for (const auto& [id, texts] : plan.codeLists) lists.append({id, texts});
        BoxStore::box(kCodeListBox).putAll(lists);
    }
    if (BoxStore::isBoxOpen(kFeedbackBox) && !plan.feedback.isEmpty())
        BoxStore::box(kFeedbackBox).putAll(byId(plan.feedback));
    if (BoxStore::isBoxOpen(kRepliesBox) && !plan.replies.isEmpty()) {
        QList<std::pair<QVariant, QVariant>> replies;
        for (const auto& [key, text] : plan.replies) replies.append({key, text});
        BoxStore::box(kRepliesBox).putAll(replies);
    }

    for (const auto& [name, entries] : plan.boxes) {
        DataBox& box = BoxStore::box(name);
        box.clear();
        if (!entries.empty()) putStoredEntries(box, entries);
        ++summary.boxCount;
        summary.recordCount += static_cast<int>(entries.size());
        ReplaceJournal::step(QStringLiteral("kutu ") + name);
        if (turn.due()) co_await turn.take();
    }
    for (const QString& name : plan.emptied) BoxStore::box(name).clear();
}

QCoro::Task<BackupRestoreSummary> restoreInto(QString path, QString work, qint64 limit,
                                              std::optional<QString> password, RestoreMode mode) {
    BackupExtractJob job;
    job.zipPath = path;
    job.password = password;
    job.maxTotalBytes = limit;
    job.workDir = QDir(work).filePath(QStringLiteral("acilan"));
    QDir().mkpath(job.workDir);
    const bool inBackground = QFileInfo(path).size() > kRestoreInPlaceBytes;
    BackupExtracted extracted = co_await runHeavy(&extractBackupZip, std::move(job), inBackground);
    const Plan plan = check(extracted, mode);

    BackupRestoreSummary summary;
    summary.scope = plan.scope;
    summary.menuCount = static_cast<int>(plan.menus.size());
    summary.contentCount = static_cast<int>(plan.contents.size()) + plan.codeListEntries;
    summary.feedbackCount = static_cast<int>(plan.feedback.size());

    // Nothing has changed up to here. From now on every failure ends with the device as before.
    recoverInterruptedSwap();
    UiTurn turn;
    std::optional<Rollback> rollback;
    std::exception_ptr failure;
    try {
        rollback.emplace();
        for (const auto& [name, use] : keptBoxes(plan)) rollback->keepBox(name, use);
        if (!plan.documents.isEmpty()) {
            const DocumentBlobStore blobs = DocumentStore::blobs();
            rollback->keepBox(kDocumentBox, Rollback::Use::addedTo, true);
            if (!blobs.filesDir().isEmpty())
                for (const Document& doc : plan.documents)
                    rollback->keepFile(QDir(blobs.filesDir()).filePath(doc.id));
        }
        rollback->journal().keepFolderSwap(documentsFolder(kAttachments), documentsFolder(kAside),
                                           documentsFolder(kStaging));
        rollback->journal().begin();
        rollback->startReplacedBoxes();
        summary.fileCount = stageFiles(plan.files);
        lockRestoredSecrets(plan);
        co_await write(plan, summary, turn);
        swapAttachments();
        ReplaceJournal::step(QStringLiteral("dosyalar"));
        rollback->flushKept();
        rollback->journal().finish();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Failing before anything was kept leaves nothing to put back.
        const std::optional<QString> notBack = rollback ? rollback->putBack() : std::optional<QString>();
        deleteQuietly(documentsFolder(kStaging));
        MenuRepository::invalidateCache();
        ContentRepository::invalidateCache();
        DocumentStore::invalidateSearchTexts();
        if (notBack)
            throw std::runtime_error(
                QStringLiteral("Geri yükleme tamamlanamadı ve eski veriler tam geri konamadı: %1 "
                               "(%2)")
                    .arg(userText(failure), *notBack)
                    .toStdString());
        throw std::runtime_error(
            (QStringLiteral("Geri yükleme tamamlanamadı; veriler eski haline döndürüldü: ") +
             userText(failure))
                .toStdString());
    }
    // Whatever was unlocked while the records were being written is locked again.
    lockRestoredSecrets(plan);
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    DocumentStore::invalidateSearchTexts();
    if (mode == RestoreMode::recovery) {
        try {
            UserRepository::beginAfresh();
        } catch (const std::exception& e) {
            throw std::runtime_error(
                (QStringLiteral("Yedek geri yüklendi, ancak hesap deposu yenilenemedi: ") + userText(e))
                    .toStdString());
        }
        AuthController::instance().notifyAccountStoreRenewed();
    }
    co_return summary;
}

}  // namespace

const QStringList& restorableBackupBoxes() {
    static const QStringList names = backupBoxNames(BackupScope::full);
    return names;
}

QList<QVariantMap> parseWithIds(const QVariant& value, const QString& member) {
    QList<QVariantMap> out;
    if (!value.isValid()) return out;
    if (value.typeId() != QMetaType::QVariantList) wrongKind(member);
    const QVariantList list = value.toList();
    out.reserve(list.size());
    for (const QVariant& v : list) {
        if (!isMap(v))
            refuse(QStringLiteral("Geçersiz yedek: \"%1\" içinde kayıt nesnesi değil.").arg(member));
        QVariantMap record = v.toMap();
        const QVariant id = record.value(QStringLiteral("id"));
        if (!isText(id) || id.toString().isEmpty())
            refuse(
                QStringLiteral("Geçersiz yedek: \"%1\" içinde kimliği (id) olmayan kayıt var.").arg(member));
        checkKey(id.toString(), member);
        out.append(std::move(record));
    }
    return out;
}

QCoro::Task<BackupRestoreSummary> restoreFromBackupFile(QString path, std::optional<QString> password,
                                                        RestoreMode mode) {
    if (password && password->isEmpty()) password.reset();
    const BackupJobTurn turn = co_await BackupJobTurn::take();
    co_return co_await withFullBoxTask<BackupRestoreSummary>([&]() -> QCoro::Task<BackupRestoreSummary> {
        const std::unique_ptr<QTemporaryDir> work = makeBackupWorkFolder(QStringLiteral("davo_geri_"));
        co_return co_await restoreInto(path, work->path(), totalLimit(), password, mode);
    });
}

void setPatientRecordsRestoreHook(std::function<void()> hook) {
    patientHook() = std::move(hook);
}

void setRestoreTotalLimitForTests(qint64 bytes) {
    totalLimit() = bytes > 0 ? bytes : 2147483648LL;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] {
    setPatientRecordsRestoreHook({});
    setRestoreTotalLimitForTests(0);
});
}  // namespace

}  // namespace davo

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
#include "core/murv_values.h"
#include "core/personal_boxes.h"
#include "core/replace_journal.h"
#include "core/stored_entries.h"
#include "core/user_text.h"
#include "kb/content_repository.h"
#include "kb/content_store_task.h"
#include "kb/menu_repository.h"
#include "murv/io/random_access_file.h"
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
const QString kDocumentBox = QStringLiteral("content_files");
const QString kAttachments = QStringLiteral("davo_files");
const QString kStaging = QStringLiteral("davo_files_restore_staging");
// Where the attachments folder waits while the restored one moves in.
const QString kAside = QStringLiteral("davo_files_restore_eski");

qint64& totalLimit() {
    static qint64 limit = 2147483648LL;
    return limit;
}

bool& alwaysInPlace() {
    static bool inPlace = false;
    return inPlace;
}

std::function<void()>& patientHook() {
    static std::function<void()> hook;
    return hook;
}

[[noreturn]] void refuse(const QString& text) {
    throw BackupFormatError(text.toStdString());
}

bool isMap(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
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

// Everything a backup brings, checked: what is written afterwards comes only from here and from the
// records of data.json, read a second time while they are written.
struct Plan {
    BackupScope scope = BackupScope::full;
    BackupOutline outline;
    QStringList boxes;    // restorable boxes the backup brings, in dump order
    QStringList emptied;  // recovery: restorable boxes the backup lacks
    QList<Document> documents;
    QList<std::pair<QString, QString>> files;
};

Plan check(BackupExtracted& x, RestoreMode mode) {
    Plan plan;
    plan.outline = std::move(x.outline);
    const BackupOutline& outline = plan.outline;
    if (outline.refusal) refuse(*outline.refusal);
    plan.scope = outline.personal ? BackupScope::personal : BackupScope::full;
    for (const QString& name : restorableBackupBoxes())
        if (outline.boxes.contains(name) && BoxStore::isBoxOpen(name)) plan.boxes << name;

    for (const auto& [id, meta] : outline.documents) {
        if (!isValidDocumentId(id)) refuse(QStringLiteral("Geçersiz yedek: güvenli olmayan belge kimliği."));
        const QString entry = QStringLiteral("docdb/") + id;
        const auto path = x.documentPaths.constFind(entry);
        if (path == x.documentPaths.cend())
            refuse(QStringLiteral("Geçersiz yedek: \"%1\" belgesi zip içinde yok.").arg(entry));
        if (meta.sha256 && meta.sha256->toLower() != x.documentDigests.value(entry))
            refuse(QStringLiteral("Geçersiz yedek: \"%1\" belgesi bozuk (sağlama toplamı tutmuyor).")
                       .arg(meta.name.value_or(QString())));
        plan.documents.append({id, *path, meta.name.value_or(id), x.documentDigests.value(entry)});
    }

    if (plan.scope == BackupScope::full && outline.menuCount == 0 && BoxStore::box(kMenuBox).length() > 0)
        refuse(
            QStringLiteral("Bu yedek BOŞ görünüyor (hiç menü içermiyor) ama cihazda veri var; geri yükleme "
                           "yapılmadı. Yanlış dosyayı seçtiyseniz başka bir yedek deneyin."));

    // A stand-by box holds nothing of the real one; writing it would be lost at exit, and the real
    // file would come back at the next start with the old records beside a restored rest.
    QStringList standBy;
    for (const QString& name : plan.boxes)
        if (PersonalBoxes::isFailed(name)) standBy << name;
    if (mode == RestoreMode::recovery) {
        // Nothing of this device's personal records may pass to a new owner but what the backup
        // brings: a box that stands by now would come back with its old records at the next start.
        for (const QString& name : PersonalBoxes::last().failed)
            if (name != QLatin1String("app_users") && !standBy.contains(name)) standBy << name;
        for (const QString& name : restorableBackupBoxes()) {
            if (!BoxStore::isBoxOpen(name)) continue;
            if (DamagedBoxes::isStandBy(name) && !standBy.contains(name)) standBy << name;
            if (!plan.boxes.contains(name)) plan.emptied << name;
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
    for (const QString& name : plan.boxes) out.append({name, Rollback::Use::replaced});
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
    QStringList changed = plan.emptied + plan.boxes;
    for (const QString& name : changed) {
        vault =
            vault || name == QLatin1String("be_saved_passwords") || name == QLatin1String("be_password_lock");
        patients = patients || name == QLatin1String("be_patients") ||
                   name == QLatin1String("be_patient_visits") || name == QLatin1String("be_patient_lock");
    }
    if (vault) VaultSession::lock();
    if (patients && patientHook()) patientHook()();
}

// A menu of the device that a personal backup leaves as it is: one that is published.
bool isPublishedOnDevice(const DataBox& menu, const murv::Key& id) {
    const QVariant stored = menu.get(fromMurvKey(id));
    if (!isMap(stored)) return false;
    const QVariant published = stored.toMap().value(QStringLiteral("isPublished"));
    return published.isNull() || published == QVariant(true);
}

// Writes the documents, then the records of data.json as its second reading hands them on, a
// batch at a time; the caller undoes it all on a failure.
QCoro::Task<void> write(const Plan& plan, BackupRecordStream& stream, BackupRestoreSummary& summary,
                        UiTurn& turn) {
    using Target = BackupRecordBatch::Target;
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
    for (const QString& name : plan.boxes) BoxStore::box(name).clear();

    // The journal's steps come in the order of data.json, also for a member it lacks.
    bool menusDone = false;
    bool contentsDone = false;
    auto reached = [&](Target target) {
        if (!menusDone && target != Target::menus) {
            ReplaceJournal::step(QStringLiteral("menu"));
            menusDone = true;
        }
        if (!contentsDone && target != Target::menus && target != Target::contents) {
            ReplaceJournal::step(QStringLiteral("icerik"));
            contentsDone = true;
        }
    };
    while (std::optional<BackupRecordBatch> batch = stream.next()) {
        std::vector<StoredEntry>& entries = batch->entries;
        reached(batch->target);
        switch (batch->target) {
            case Target::menus:
                if (!full)
                    std::erase_if(entries, [&](const StoredEntry& e) {
                        if (!isPublishedOnDevice(menu, e.first)) return false;
                        ++summary.keptPublishedMenuCount;
                        return true;
                    });
                if (!entries.empty()) putStoredEntries(menu, entries);
                if (batch->memberDone) {
                    ReplaceJournal::step(QStringLiteral("menu"));
                    menusDone = true;
                }
                break;
            case Target::contents:
                if (!entries.empty()) putStoredEntries(content, entries);
                if (batch->memberDone) {
                    ReplaceJournal::step(QStringLiteral("icerik"));
                    contentsDone = true;
                }
                break;
            case Target::codeLists:
                if (full && BoxStore::isBoxOpen(kCodeListBox) && !entries.empty())
                    putStoredEntries(BoxStore::box(kCodeListBox), entries);
                break;
            case Target::feedback:
                if (BoxStore::isBoxOpen(kFeedbackBox) && !entries.empty())
                    putStoredEntries(BoxStore::box(kFeedbackBox), entries);
                break;
            case Target::replies:
                if (BoxStore::isBoxOpen(kRepliesBox) && !entries.empty())
                    putStoredEntries(BoxStore::box(kRepliesBox), entries);
                break;
            case Target::box: {
                DataBox& box = BoxStore::box(batch->box);
                if (!entries.empty()) putStoredEntries(box, entries);
                if (batch->memberDone) {
                    ++summary.boxCount;
                    summary.recordCount += box.length();
                    ReplaceJournal::step(QStringLiteral("kutu ") + batch->box);
                }
                break;
            }
        }
        batch.reset();
        if (turn.due()) co_await turn.take();
    }
    reached(Target::box);
    for (const QString& name : plan.emptied) BoxStore::box(name).clear();
}

QCoro::Task<BackupRestoreSummary> restoreInto(QString path, QString work, qint64 limit,
                                              std::optional<QString> password, RestoreMode mode) {
    BackupExtractJob job;
    job.zipPath = path;
    job.password = password;
    job.maxTotalBytes = limit;
    job.workDir = QDir(work).filePath(QStringLiteral("acilan"));
    for (const QString& name : restorableBackupBoxes())
        if (BoxStore::isBoxOpen(name)) job.openBoxes << name;
    QDir().mkpath(job.workDir);
    const bool inBackground = !alwaysInPlace() && QFileInfo(path).size() > kRestoreInPlaceBytes;
    BackupExtracted extracted = co_await runHeavy(&extractBackupZip, job, inBackground);
    const Plan plan = check(extracted, mode);

    BackupRestoreSummary summary;
    summary.scope = plan.scope;
    summary.menuCount = static_cast<int>(plan.outline.menuCount);
    summary.contentCount = static_cast<int>(plan.outline.contentCount + plan.outline.codeListEntries);
    summary.feedbackCount = static_cast<int>(plan.outline.feedbackCount);
    for (const RefusedBackupRecord& r : plan.outline.refused) summary.refusedRecords << r.text;

    // Nothing has changed up to here. From now on every failure ends with the device as before.
    recoverInterruptedSwap();
    UiTurn turn;
    std::optional<BackupRecordStream> stream;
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
        // The second reading starts now: its first batches are decoded while the boxes start on
        // new files and the documents are written.
        stream.emplace(job, plan.outline);
        rollback->startReplacedBoxes();
        summary.fileCount = stageFiles(plan.files);
        lockRestoredSecrets(plan);
        co_await write(plan, *stream, summary, turn);
        stream.reset();
        swapAttachments();
        ReplaceJournal::step(QStringLiteral("dosyalar"));
        rollback->flushKept();
        rollback->journal().finish();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        stream.reset();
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

QCoro::Task<BackupRestoreSummary> restoreFromBackupFile(QString path, std::optional<QString> password,
                                                        RestoreMode mode) {
    const LargeWork work;  // its buffers go back to the system when it ends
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

void setRestoreInPlaceForTests(bool inPlace) {
    alwaysInPlace() = inPlace;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] {
    setPatientRecordsRestoreHook({});
    setRestoreTotalLimitForTests(0);
    setRestoreInPlaceForTests(false);
});
}  // namespace

}  // namespace davo

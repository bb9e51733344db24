/*
 * Carries a multi-file change through a folder of copies and a JSON journal whose state decides
 * what a restart does. The keep calls collect copies and swap entries in memory, begin() writes
 * them out as "writing", and finish() turns the state to "written" before it deletes anything old.
 * recoverAtStart() reads the same journal back and runs rollBack or rollForward from it alone, as
 * the object that wrote it is gone by then. Removing the journal is the closing mark of each path,
 * so it goes before the copies do.
 */
#include "core/replace_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <filesystem>
#include <stdexcept>

#include "core/box_store.h"
#include "core/user_text.h"
#include "murv/io/random_access_file.h"

// Steps a change passes, in order (the step hook hears each):
//   "kopyalar"   the copies are made, no journal yet
//   "gunluk"     the journal says "writing", nothing written yet
//   ...          the change names its own steps while it writes
//   "yazildi"    the journal says "written"
//   "temizlik"   the old files are gone, the journal not yet

namespace davo {

namespace {

const QString kJournal = QStringLiteral("gunluk.json");
// These texts are stored on disk and compared at the next start: with another word for "written",
// a finished change left by an earlier run would be rolled back.
const QString kWriting = QStringLiteral("writing");
const QString kWritten = QStringLiteral("written");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The kind is ignored, so each one would share this folder. A further kind needs its own name
// here, its own "kind" text in write() and a place in the loop of recoverAtStart().
QString folderName(ReplaceJournal::Kind) {
    return QStringLiteral("davo_islem_geri_yukleme");
}

std::function<void(const QString&)>& stepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

QStringList& notices() {
    static QStringList list;
    return list;
}

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Copies through a file beside the target that takes the target's name only once it is whole and
// on the disk.
void copyDurably(const QString& from, const QString& to) {
    // The target is replaced by a new file, never written into. That matters in a roll-back from a
    // linked copy, and a failure before the commit leaves the old target as it was.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1 okunamadı: %2").arg(QFileInfo(from).fileName(), in.errorString()));
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("%1 yazılamadı: %2").arg(QFileInfo(to).fileName(), out.errorString()));
    QByteArray chunk;
    // Reads in pieces of 1 MiB (1 << 20 bytes), so large boxes are not held in memory whole. An
    // empty piece means either the end or a read error; the check after the loop tells them apart.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        // Leaving the loop is enough here: QSaveFile remembers a write error and its commit() then
        // refuses.
        if (out.write(chunk) != chunk.size()) break;
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        fail(QStringLiteral("%1 kopyalanamadı: %2").arg(QFileInfo(from).fileName(), out.errorString()));
    QFile::setPermissions(to, kOwnerOnly);
}

// A plain rename, which does not copy across file systems: the two paths must be on the same one,
// or it answers false.
bool movePath(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

// A second name for the file; false where the file system has none to give.
bool linkFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(from.toStdU16String()),
                                      std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

// The journal's name only points at the folder: begin() calls this before the journal is written.
void syncFolder(const QString& folder) {
    try {
        murv::fs_util::syncFolderOf(QDir(folder).filePath(kJournal).toStdString());
    } catch (const std::exception& e) {
        fail(QStringLiteral("%1 diske yazılamadı: %2").arg(QFileInfo(folder).fileName(), userText(e)));
    }
}

void removePath(const QString& path) {
    const QFileInfo info(path);
    // A link to a folder is removed as a link, so what it points to is left alone. The second test
    // asks for links again because exists() is false for a link whose target is gone. A missing
    // path is no error, and a failed removal is not reported.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

// "x.murv" gives "x.murvc"; a name without the ending gives an empty text, which callers take as
// no such file.
QString compactionFileOf(const QString& boxFile) {
    return boxFile.endsWith(QLatin1String(".murv")) ? boxFile.chopped(5) + QStringLiteral(".murvc")
                                                    : QString();
}

// Can be run again after an interruption: once `aside` has been moved back it no longer exists,
// and a second run stops at that check without touching the restored folder.
void undoSwap(const ReplaceJournal::Swap& swap) {
    removePath(swap.staging);
    if (swap.hadLive) {
        // Without the aside folder the swap never began: the live one is still the old one.
        if (!QFileInfo::exists(swap.aside)) return;
        // The new folder has to go first, as a rename does not replace a folder that has contents.
        removePath(swap.live);
        if (!movePath(swap.aside, swap.live))
            fail(QStringLiteral("%1 geri konamadı.").arg(QFileInfo(swap.live).fileName()));
    } else {
        // There was no folder before the change, so whatever stands there now came from it.
        removePath(swap.live);
    }
}

// Puts every kept file back as it was before the change; throws at the first failure.
void rollBack(const QString& folder, const QJsonObject& journal) {
    // Copies are copied back, not moved, so a roll-back that fails or is killed can start over
    // from the first entry with the same result.
    for (const QJsonValue& v : journal.value(QStringLiteral("boxes")).toArray()) {
        const QJsonObject box = v.toObject();
        const QString path = box.value(QStringLiteral("path")).toString();
        const QString copy = box.value(QStringLiteral("copy")).toString();
        if (path.isEmpty()) continue;
        const QString compaction = compactionFileOf(path);
        // The journal holds no copy of this file, so one found now is not part of the state being
        // put back.
        if (!compaction.isEmpty()) QFile::remove(compaction);
        // An empty copy name means that the box did not exist before, so the old state is its
        // absence.
        if (copy.isEmpty()) {
            if (QFileInfo::exists(path) && !QFile::remove(path))
                fail(QStringLiteral("%1 silinemedi.").arg(QFileInfo(path).fileName()));
        } else {
            copyDurably(QDir(folder).filePath(copy), path);
        }
    }
    for (const QJsonValue& v : journal.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = v.toObject();
        const QString path = file.value(QStringLiteral("path")).toString();
        const QString copy = file.value(QStringLiteral("copy")).toString();
        if (path.isEmpty()) continue;
        if (copy.isEmpty())
            QFile::remove(path);
        else
            copyDurably(QDir(folder).filePath(copy), path);
    }
    for (const QJsonValue& v : journal.value(QStringLiteral("swaps")).toArray()) {
        const QJsonObject swap = v.toObject();
        undoSwap({swap.value(QStringLiteral("live")).toString(),
                  swap.value(QStringLiteral("aside")).toString(),
                  swap.value(QStringLiteral("staging")).toString(),
                  swap.value(QStringLiteral("hadLive")).toBool()});
    }
}

// Boxes and files need nothing here, since the new ones are already in place; only the folders
// that the swaps left behind are cleared.
void rollForward(const QJsonObject& journal) {
    for (const QJsonValue& v : journal.value(QStringLiteral("swaps")).toArray()) {
        const QJsonObject swap = v.toObject();
        removePath(swap.value(QStringLiteral("aside")).toString());
        removePath(swap.value(QStringLiteral("staging")).toString());
    }
}

QString outcomeText(bool forward) {
    if (forward)
        return QStringLiteral(
            "Önceki oturumda geri yükleme tamamlanmış, yalnız son temizliği yarım kalmıştı: geri yüklenen "
            "veriler kullanılıyor.");
    return QStringLiteral(
        "Önceki oturumda yarıda kesilen geri yükleme geri alındı: veriler geri yüklemeden önceki haline "
        "döndürüldü.");
}

}  // namespace

ReplaceJournal::ReplaceJournal(Kind kind) : kind_(kind) {
    const QString home = BoxStore::homeDirectory();
    if (home.isEmpty()) fail(QStringLiteral("Kayıt klasörü açık değil."));
    folder_ = QDir(home).filePath(folderName(kind));
    // A journal that is still there was not dealt with at start (it could not be): it is not
    // thrown away with its copies.
    if (QFileInfo::exists(QDir(folder_).filePath(kJournal)))
        fail(QStringLiteral("Önceki yarım kalmış işlem henüz geri alınamadı; programı yeniden başlatın."));
    // Without a journal the leftovers are copies from a change that never began or had already
    // ended.
    removePath(folder_);
    if (!QDir().mkpath(folder_)) fail(QStringLiteral("%1 oluşturulamadı.").arg(folderName(kind)));
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ReplaceJournal::~ReplaceJournal() {
    // Neither finished nor abandoned: the journal stays for the next start to deal with.
    if (!open_) removePath(folder_);
}

ReplaceJournal::Kept ReplaceJournal::keepBox(const QString& name, const QString& boxFile, Keep keep) {
    Box box{name, QFileInfo(boxFile).absoluteFilePath(), QString()};
    Kept kept;
    if (QFileInfo::exists(boxFile)) {
        // Numbered by the entries so far, including those without a file: if the first box is
        // missing and the second exists, the second becomes "kutu_1.murv". Names stay unique
        // within the folder.
        box.copy = QStringLiteral("kutu_%1.murv").arg(boxes_.size());
        kept = keepAs(boxFile, box.copy, keep);
    }
    // Noted even when there was no file, so that a roll-back knows to delete the one the change
    // creates. If keeping the copy throws, no entry is added.
    boxes_ << box;
    return kept;
}

ReplaceJournal::Kept ReplaceJournal::keepFile(const QString& path, Keep keep) {
    File file{QFileInfo(path).absoluteFilePath(), QString()};
    Kept kept;
    if (QFileInfo::exists(path)) {
        file.copy = QStringLiteral("dosya_%1").arg(files_.size());
        kept = keepAs(path, file.copy, keep);
    }
    files_ << file;
    return kept;
}

ReplaceJournal::Kept ReplaceJournal::keepAs(const QString& path, const QString& copyName, Keep keep) {
    const QString copy = QDir(folder_).filePath(copyName);
    if (keep == Keep::link && linkFile(path, copy)) {
        // Remembered because a new name, unlike copied bytes, still has to be synced; begin() does
        // that before the journal can refer to it.
        linked_ = true;
        return {copy, true};
    }
    copyDurably(path, copy);
    return {copy, false};
}

void ReplaceJournal::keepFolderSwap(const QString& live, const QString& aside, const QString& staging) {
    // Whether a live folder exists is read now, so this must be called before `live` is moved
    // aside; later it would be noted as absent and a roll-back would delete without restoring.
    swaps_ << Swap{QFileInfo(live).absoluteFilePath(), QFileInfo(aside).absoluteFilePath(),
                   QFileInfo(staging).absoluteFilePath(), QFileInfo(live).isDir()};
}

// Writes the whole journal anew each time. Paths are absolute, while copy names are relative to
// the journal folder.
void ReplaceJournal::write(const QString& state) {
    QJsonArray boxes;
    for (const Box& b : boxes_)
        boxes.append(QJsonObject{{QStringLiteral("name"), b.name},
                                 {QStringLiteral("path"), b.path},
                                 {QStringLiteral("copy"), b.copy}});
    QJsonArray files;
    for (const File& f : files_)
        files.append(QJsonObject{{QStringLiteral("path"), f.path}, {QStringLiteral("copy"), f.copy}});
    QJsonArray swaps;
    for (const Swap& s : swaps_)
        swaps.append(QJsonObject{{QStringLiteral("live"), s.live},
                                 {QStringLiteral("aside"), s.aside},
                                 {QStringLiteral("staging"), s.staging},
                                 {QStringLiteral("hadLive"), s.hadLive}});
    const QJsonObject journal{{QStringLiteral("kind"), QStringLiteral("restore")},
                              {QStringLiteral("state"), state},
                              {QStringLiteral("boxes"), boxes},
                              {QStringLiteral("files"), files},
                              {QStringLiteral("swaps"), swaps}};
    const QString path = QDir(folder_).filePath(kJournal);
    // The save file replaces the journal in one go, so a kill during the change of state leaves
    // either the old or the new text, not a mixture.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(journal).toJson()) < 0 || !out.commit())
        fail(QStringLiteral("İşlem günlüğü yazılamadı: %1").arg(out.errorString()));
    QFile::setPermissions(path, kOwnerOnly);
}

// Boxes and files are not put back here; their copies' paths were given to the caller in Kept. The
// journal stays until abandon().
void ReplaceJournal::undoFolderSwaps() {
    for (const Swap& swap : swaps_) undoSwap(swap);
}

void ReplaceJournal::begin() {
    // A copy made by a second name is on the disk once that name is; copied bytes were synced
    // as they were written.
    if (linked_) syncFolder(folder_);
    step(QStringLiteral("kopyalar"));
    write(kWriting);
    // Set only once the journal is written: if write() throws, the destructor still clears the
    // copies, as nothing has been changed yet.
    open_ = true;
    step(QStringLiteral("gunluk"));
}

void ReplaceJournal::finish() {
    // Without begin(), or on a second call, there is nothing to finish.
    if (!open_) return;
    // If this throws, the journal still says "writing" and open_ stays true, so the next start
    // rolls the change back.
    write(kWritten);
    step(QStringLiteral("yazildi"));
    // Only now may the old folders go: until the state is "written", `aside` is the only copy a
    // roll-back could use.
    for (const Swap& s : swaps_) {
        removePath(s.aside);
        removePath(s.staging);
    }
    step(QStringLiteral("temizlik"));
    QFile::remove(QDir(folder_).filePath(kJournal));
    open_ = false;
    removePath(folder_);
}

void ReplaceJournal::abandon() {
    // The journal goes before the copies: a kill in between then leaves a folder without a
    // journal, which the next start just removes. The other order could leave a journal naming
    // copies that are gone.
    QFile::remove(QDir(folder_).filePath(kJournal));
    open_ = false;
    removePath(folder_);
}

void ReplaceJournal::recoverAtStart(const QString& boxFolder) {
    notices().clear();
    for (const Kind kind : {Kind::restore}) {
        const QString folder = QDir(boxFolder).filePath(folderName(kind));
        if (!QFileInfo(folder).isDir()) continue;
        QFile f(QDir(folder).filePath(kJournal));
        if (!f.exists()) {
            // Cut short while the copies were made: nothing had been written yet.
            removePath(folder);
            continue;
        }
        const QJsonObject journal =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
        f.close();
        // Only the exact text "written" goes forward; any other state is rolled back.
        const bool forward = journal.value(QStringLiteral("state")).toString() == kWritten;
        try {
            // An unreadable or unparsable journal gives an empty object. It names no files to
            // restore, so it is reported and the folder kept, not taken for a roll-back with
            // nothing to do.
            if (journal.isEmpty()) fail(QStringLiteral("işlem günlüğü okunamadı"));
            if (forward)
                rollForward(journal);
            else
                rollBack(folder, journal);
        } catch (const std::exception& e) {
            // The copies stay where they are; the next start tries again.
            notices()
                << QStringLiteral(
                       "Önceki oturumda yarıda kesilen geri yükleme geri alınamadı (%1). Eski verilerin "
                       "kopyaları \"%2\" klasöründe duruyor; program her açılışta yeniden dener.")
                       .arg(userText(e), QDir::toNativeSeparators(folder));
            continue;
        }
        QFile::remove(QDir(folder).filePath(kJournal));
        removePath(folder);
        notices() << outcomeText(forward);
    }
}

QStringList ReplaceJournal::takeStartNotices() {
    // Leaves an empty list behind, so a second call returns nothing.
    return std::exchange(notices(), QStringList());
}

void ReplaceJournal::setStepHookForTests(std::function<void(const QString&)> hook) {
    stepHook() = std::move(hook);
}

void ReplaceJournal::step(const QString& name) {
    // Does nothing unless a hook is set.
    if (stepHook()) stepHook()(name);
}

}  // namespace davo

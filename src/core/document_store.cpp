/*
 * Keeps documents as records in a box and, where a folder is set and the id is valid, their bytes
 * in a file named by the id. DocumentBlobStore does this for one box and folder; DocumentStore
 * wraps it for one fixed box with shared static state and opens that box on demand. A file is put
 * in place before the record that names it, and remove() drops the record before the file, so a
 * break between the two steps leaves a stray file rather than a record without bytes. Reads accept
 * both layouts, because records may still hold their own bytes.
 */
#include "core/document_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/box_store.h"
#include "core/user_text.h"
#include "murv/io/random_access_file.h"
#include "utils/atomic_file.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const char* kBoxName = "content_files";

// `ready` says that ensureOpen() has opened the box or found it open, and has gone on to the
// migration. `searchTextsLoaded` tells a loaded but empty map from one not loaded yet.
struct StoreState {
    QString filesDir;
    bool ready = false;
    QHash<QString, QString> searchTexts;
    bool searchTextsLoaded = false;
};

StoreState& state() {
    static StoreState s;
    return s;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Writes the file in the folder in one step (the target is either the old file or the complete
// new one, also after a crash), readable by its owner alone like the record store's own files.
void writeDocumentFile(const QString& dir, const QString& finalName, const QByteArray& bytes) {
    // mkpath also succeeds when the folder already exists, so no check is needed before it.
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Klasör oluşturulamadı: %1").arg(dir).toStdString());
    writeFileAtomically(QDir(dir).filePath(finalName), bytes, true);
}

// Names a batch uses beside a document file while it is being replaced.
const QString kWritingSuffix = QStringLiteral(".part");
// A dot cannot occur in a valid id, so these names never meet another document's file: "a1" uses
// "a1.part" and "a1.old".
const QString kOldSuffix = QStringLiteral(".old");
// Files written before the first of them is synced: the disk takes them in one go, with few
// handles open at a time.
constexpr std::size_t kFilesPerSync = 32;

std::string nativePath(const QString& path) {
    return path.toStdString();
}

// Gives any failure of a batch one exception type and names the file by its last path part, not by
// its full path.
[[noreturn]] void writeFailed(const QString& path, const std::exception& e) {
    throw FileWriteError(
        QStringLiteral("%1 yazılamadı: %2").arg(QFileInfo(path).fileName(), userText(e)).toStdString());
}

// One document file of a batch: written under `writing`, then moved to `target`; a file it replaces
// stays reachable under `old` until the batch is through.
struct BatchFile {
    QString target;
    QString writing;
    // Cleared by placeBatchFiles when there was nothing to replace; undoBatchFiles then knows that
    // the target is new and deletes it.
    QString old;
    QByteArray bytes;
    QString source;  // when not empty: the bytes are this file's
    // Set only after the rename succeeded, so an undo leaves targets alone that still hold their
    // earlier content.
    bool placed = false;
};

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Belge okunamadı: %1").arg(f.errorString()).toStdString());
    QByteArray bytes = f.readAll();
    // readAll() returns what it got even when the read broke off, so the error state has to be
    // asked for; otherwise a partial document would pass as complete.
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Belge okunamadı: %1").arg(f.errorString()).toStdString());
    return bytes;
}

// Moves the file to `to` when both lie on the same disk; false otherwise.
bool moveFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(murv::fs_util::toPath(nativePath(from)), murv::fs_util::toPath(nativePath(to)),
                            error);
    // Any error counts, not just a different disk. The caller then falls back to reading the
    // source and writing its bytes.
    return !error;
}

// Writes and syncs every file under its temporary name.
void writeBatchFiles(std::vector<BatchFile>& files) {
    // 70 files go in groups 0–31, 32–63 and 64–69; each group is written, then flushed and closed
    // before the next one opens its handles.
    for (std::size_t start = 0; start < files.size(); start += kFilesPerSync) {
        const std::size_t end = std::min(files.size(), start + kFilesPerSync);
        std::vector<murv::RandomAccessFile> open;
        open.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            BatchFile& f = files[i];
            try {
                if (!f.source.isEmpty() && moveFile(f.source, f.writing)) {
                    // The moved file already has its content; it is opened only so that the loop
                    // below can flush it together with the others.
                    open.emplace_back(nativePath(f.writing), murv::RandomAccessFile::Mode::update);
                    continue;
                }
                if (!f.source.isEmpty()) f.bytes = readWhole(f.source);
                open.emplace_back(nativePath(f.writing), murv::RandomAccessFile::Mode::write);
                open.back().write(reinterpret_cast<const std::uint8_t*>(f.bytes.constData()),
                                  static_cast<std::size_t>(f.bytes.size()));
                // Gives up this hold on the bytes as soon as they are written. For bytes read from
                // a source file it is the only one, so their memory is freed at once.
                f.bytes = QByteArray();
            } catch (const std::exception& e) {
                writeFailed(f.target, e);
            }
        }
        for (std::size_t i = start; i < end; ++i) {
            try {
                // Each pass above adds exactly one handle or leaves by an exception, so open[i -
                // start] belongs to files[i]: file 40 in the group starting at 32 has handle 8.
                open[i - start].flush();
                open[i - start].close();
            } catch (const std::exception& e) {
                writeFailed(files[i].target, e);
            }
        }
    }
}

// Moves every written file over its final name; a file already there stays reachable as `old`.
void placeBatchFiles(std::vector<BatchFile>& files) {
    for (BatchFile& f : files) {
        try {
            if (QFileInfo(f.target).isFile()) {
                // A leftover from an interrupted batch would make both the hard link and the copy
                // below fail, as neither overwrites an existing file.
                QFile::remove(f.old);
                std::error_code linked;
                // The link is a second name for the present content. When the rename below
                // replaces the target, the earlier bytes live on under `old` without having been
                // copied; a real copy is made only where linking fails.
                std::filesystem::create_hard_link(murv::fs_util::toPath(nativePath(f.target)),
                                                  murv::fs_util::toPath(nativePath(f.old)), linked);
                if (linked && !QFile::copy(f.target, f.old)) throw std::runtime_error(linked.message());
            } else {
                f.old.clear();
            }
            murv::fs_util::rename(nativePath(f.writing), nativePath(f.target));
            f.placed = true;
        } catch (const std::exception& e) {
            writeFailed(f.target, e);
        }
    }
    if (!files.empty()) {
        try {
            // All targets of a batch lie in the same folder, so syncing the folder of the first
            // one covers every rename.
            murv::fs_util::syncFolderOf(nativePath(files.front().target));
        } catch (const std::exception& e) {
            writeFailed(QFileInfo(files.front().target).absolutePath(), e);
        }
    }
}

// After a failure: new files go, replaced ones get their old bytes back, nothing temporary stays.
void undoBatchFiles(const std::vector<BatchFile>& files) {
    // Works from whatever stage each file reached. A file not yet placed loses only its temporary
    // names; a placed one is deleted if it was new, or else overwritten by renaming `old` back.
    // Removing names that are already gone does nothing. Errors are not reported here, so the
    // caller still sees the failure that started the undo.
    for (const BatchFile& f : files) {
        if (f.placed) {
            std::error_code ignored;
            if (f.old.isEmpty() || !QFileInfo::exists(f.old))
                QFile::remove(f.target);
            else
                std::filesystem::rename(murv::fs_util::toPath(nativePath(f.old)),
                                        murv::fs_util::toPath(nativePath(f.target)), ignored);
        }
        QFile::remove(f.writing);
        if (!f.old.isEmpty()) QFile::remove(f.old);
    }
}

// 25.25 becomes 252.5, then 253 after adding 0.5 and taking the floor, and prints as "25.3";
// rounding to even would print "25.2".
QString oneDecimal(double v) {
    // Ties away from zero, not to even.
    return QString::number(std::floor(v * 10.0 + 0.5) / 10.0, 'f', 1);
}

}  // namespace

const QRegularExpression& documentIdPattern() {
    // Neither dots nor slashes match, so an id can be joined to the folder as a file name without
    // leading out of it.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re;
}

bool isValidDocumentId(const QString& id) {
    return documentIdPattern().match(id).hasMatch();
}

QByteArray toByteArray(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    // Strings are kept out of the list branch and reach the last line, where Qt converts them to
    // UTF-8.
    if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString) {
        const auto list = value.toList();
        QByteArray out;
        out.reserve(list.size());
        // Only the low eight bits of each number are kept, so 255 and -1 both give the byte 0xff.
        for (const auto& v : list) out.append(static_cast<char>(v.toInt() & 0xff));
        return out;
    }
    return value.toByteArray();
}

QVariantMap documentRecord(const QByteArray& bytes, const QString& name) {
    return documentRecord(bytes, name, sha256Hex(bytes));
}

QVariantMap documentRecord(const QByteArray& bytes, const QString& name, const QString& sha256) {
    QVariantMap record = documentMeta(bytes.size(), name, sha256);
    record.insert("bytes", bytes);
    return record;
}

QVariantMap documentMeta(qint64 size, const QString& name, const QString& sha256) {
    return {{"name", name},
            {"size", size},
            {"sha256", sha256},
            {"addedAt", Clock::now().toString(Qt::ISODateWithMs)}};
}

// The steps build on each other: "a/b:c. " becomes "a_b_c. ", then "a_b_c." and finally "a_b_c". A
// name of dots alone, such as "..", is emptied by the chopping and so becomes "belge".
QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool forbidden = c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
                               c == '<' || c == '>' || c == '|' || c.unicode() < 0x20;
        out.append(forbidden ? QChar('_') : c);
    }
    out = out.trimmed();
    // Windows drops trailing dots and spaces, which would make "a." and "a" one file.
    while (!out.isEmpty() && (out.endsWith('.') || out.endsWith(' '))) out.chop(1);
    if (out.isEmpty()) return QStringLiteral("belge");
    // The prefix changes the part Windows looks at: "con.txt" turns into "_con.txt", which is no
    // device.
    if (isReservedDeviceName(out)) out.prepend('_');
    return out;
}

bool isReservedDeviceName(const QString& name) {
    static const QSet<QString> reserved = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                           "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Only the part before the first dot counts, without outer spaces: "com1 .tar.gz" is compared
    // as "COM1" and is reserved, while "COM10" is not.
    return reserved.contains(name.section('.', 0, 0).trimmed().toUpper());
}

bool isOpenableDocumentType(const QString& fileName) {
    static const QSet<QString> allowed = {"pdf",  "doc",  "docx", "xls", "xlsx", "ppt", "pptx",
                                          "odt",  "ods",  "rtf",  "txt", "csv",  "png", "jpg",
                                          "jpeg", "heic", "webp", "gif", "bmp"};
    // The last dot decides, so "report.pdf.exe" is judged as "exe" and refused. A name without a
    // dot or with an unlisted extension is refused as well.
    const int dot = fileName.lastIndexOf('.');
    if (dot < 0) return false;
    return allowed.contains(fileName.mid(dot + 1).toLower());
}

// ---------------------------------------------------------------------------------------------

DocumentBlobStore::DocumentBlobStore(DataBox& box, QString filesDir)
    : box_(&box), filesDir_(std::move(filesDir)) {}

QString DocumentBlobStore::filePath(const QString& id) const {
    return QDir(filesDir_).filePath(id);
}

std::optional<QVariantMap> DocumentBlobStore::raw(const QString& id) const {
    const QVariant v = box_->get(id);
    // A stored null counts as no record, the same as a missing key.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toMap();
}

std::optional<QVariantMap> DocumentBlobStore::read(const QString& id) const {
    auto record = raw(id);
    if (!record) return std::nullopt;
    // Bytes inside the record take precedence over a file of the same id.
    if (record->contains("bytes")) return record;
    if (auto file = bytesFile(id)) {
        QFile f(*file);
        if (f.open(QIODevice::ReadOnly)) {
            QVariantMap withBytes = *record;
            withBytes.insert("bytes", f.readAll());
            return withBytes;
        }
    }
    // When the file is missing or cannot be opened, the record comes back without "bytes", so
    // callers have to test for that key and not just for a record.
    return record;
}

void DocumentBlobStore::writeFile(const QString& id, const QByteArray& bytes) const {
    writeDocumentFile(filesDir_, id, bytes);
}

void DocumentBlobStore::write(const QString& id, const QVariantMap& record) {
    // Without a folder, with an id unfit for a file name or with no bytes to store, the record
    // goes into the box just as given.
    if (filesDir_.isEmpty() || !isValidDocumentId(id) || !record.contains("bytes")) {
        box_->put(id, record);
        return;
    }
    // Has to be asked before the write, since afterwards a file exists in either case and a new
    // document could not be told from a replaced one.
    const bool hadFile = bytesFile(id).has_value();
    writeFile(id, toByteArray(record.value("bytes")));
    QVariantMap stored = record;
    stored.remove("bytes");
    stored.insert("file", id);
    try {
        box_->put(id, stored);
    } catch (...) {
        // A new document whose record could not be written leaves no file behind either.
        if (!hadFile) QFile::remove(filePath(id));
        throw;
    }
}

void DocumentBlobStore::writeAll(const QList<DocumentWrite>& documents) {
    // The last of equal ids wins, as in putAll.
    QHash<QString, qsizetype> last;
    // For the ids a, b, a this ends as a = 2 and b = 1, so the loop below skips index 0.
    for (qsizetype i = 0; i < documents.size(); ++i) last.insert(documents[i].id, i);
    QList<std::pair<QVariant, QVariant>> records;
    records.reserve(last.size());
    std::vector<BatchFile> files;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const DocumentWrite& doc = documents[i];
        if (last.value(doc.id) != i) continue;
        const bool hasBytes = doc.record.contains("bytes") || !doc.bytesFile.isEmpty();
        if (filesDir_.isEmpty() || !isValidDocumentId(doc.id) || !hasBytes) {
            QVariantMap stored = doc.record;
            // Such a document cannot have a file of its own, so its bytes move into the record. A
            // failed read throws here, before anything has been written.
            if (!doc.bytesFile.isEmpty()) stored.insert("bytes", readWhole(doc.bytesFile));
            records.append({doc.id, stored});
            continue;
        }
        QVariantMap stored = doc.record;
        stored.remove("bytes");
        stored.insert("file", doc.id);
        records.append({doc.id, stored});
        const QString target = filePath(doc.id);
        // The values follow the field order of BatchFile. Either `bytes` or `source` is filled,
        // never both, and writeBatchFiles chooses its way by `source`.
        files.push_back({target, target + kWritingSuffix, target + kOldSuffix,
                         doc.bytesFile.isEmpty() ? toByteArray(doc.record.value("bytes")) : QByteArray(),
                         doc.bytesFile, false});
    }
    if (records.isEmpty()) return;
    if (!files.empty() && !QDir().mkpath(filesDir_))
        throw std::runtime_error(QStringLiteral("Klasör oluşturulamadı: %1").arg(filesDir_).toStdString());
    // The order matters: contents are synced before they get their final names, and the records
    // follow only once those files are in place. Whatever throws in between leads to the undo.
    try {
        writeBatchFiles(files);
        placeBatchFiles(files);
        box_->putAll(records);
        box_->flush();
    } catch (...) {
        undoBatchFiles(files);
        throw;
    }
    // The earlier contents may go only now that the flush has returned; until then an undo would
    // have needed them.
    for (const BatchFile& f : files)
        if (!f.old.isEmpty()) QFile::remove(f.old);
}

void DocumentBlobStore::writeRemoteMeta(const QString& id, const QVariantMap& record) {
    const auto stored = raw(id);
    if (stored && stored->value("sha256") == record.value("sha256")) {
        // The incoming fields win; from the stored record only the place of the bytes is carried
        // over, because the announcement does not know it.
        QVariantMap merged = record;
        if (stored->contains("bytes")) merged.insert("bytes", stored->value("bytes"));
        if (stored->contains("file")) merged.insert("file", stored->value("file"));
        box_->put(id, merged);
        return;
    }
    // The file holds content of another digest. Left in place, it would be found by id and served
    // as the bytes of the new record.
    if (auto file = bytesFile(id)) QFile::remove(*file);
    box_->put(id, record);
}

bool DocumentBlobStore::hasBytes(const QString& id) const {
    const auto record = raw(id);
    // A file without a record does not count as a document.
    if (!record) return false;
    if (record->contains("bytes")) return true;
    return bytesFile(id).has_value();
}

std::optional<QString> DocumentBlobStore::bytesFile(const QString& id) const {
    // The id is checked before a path is built from it. Whether there is a file is then decided by
    // the disk, not by the record's "file" entry.
    if (filesDir_.isEmpty() || !isValidDocumentId(id)) return std::nullopt;
    const QString path = filePath(id);
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

QStringList DocumentBlobStore::keys() const {
    QStringList out;
    for (const auto& k : box_->keys()) out << k.toString();
    return out;
}

void DocumentBlobStore::remove(const QString& id) {
    box_->remove(id);
    if (auto file = bytesFile(id)) QFile::remove(*file);
}

void DocumentBlobStore::flush() {
    box_->flush();
}

int DocumentBlobStore::migrateBytesToFiles() {
    if (filesDir_.isEmpty()) return 0;
    int moved = 0;
    int failed = 0;
    // A copy of the keys, so the puts inside the loop cannot disturb the iteration.
    const QStringList ids = keys();
    for (const QString& id : ids) {
        const auto record = raw(id);
        if (!record || !record->contains("bytes") || !isValidDocumentId(id)) continue;
        try {
            const QByteArray bytes = toByteArray(record->value("bytes"));
            writeFile(id, bytes);
            QFile f(filePath(id));
            // Reads the file back and compares digests before the record gives up its bytes, since
            // after the put below the file is their only copy.
            if (!f.open(QIODevice::ReadOnly) || sha256Hex(f.readAll()) != sha256Hex(bytes)) {
                ++failed;
                continue;
            }
            // Someone may have rewritten the record meanwhile; never put an older one back.
            if (raw(id) != record) continue;
            QVariantMap stored = *record;
            stored.remove("bytes");
            stored.insert("file", id);
            box_->put(id, stored);
            ++moved;
        } catch (const std::exception&) {
            // One failure does not stop the rest. The put comes last, so a document that failed
            // earlier still has its bytes in the record.
            ++failed;
        }
    }
    // Compacting pays only once bytes have left the box, and it waits until no document failed: 3
    // moved and 1 failed means no compacting. Records skipped because they changed count as
    // neither.
    if (moved > 0 && failed == 0) box_->compact();
    return moved;
}

// ---------------------------------------------------------------------------------------------

void DocumentStore::setFilesDir(const QString& dir) {
    // Set this before the box is first opened: ensureOpen() migrates once per opening, and without
    // a folder that migration does nothing. Stores already handed out by blobs() keep the folder
    // they were made with.
    state().filesDir = dir;
}
QString DocumentStore::filesDir() {
    return state().filesDir;
}

bool DocumentStore::isOpen() {
    return BoxStore::isBoxOpen(kBoxName);
}

void DocumentStore::ensureOpen() {
    // A box opened elsewhere still passes through the migration, because `ready` is false until
    // this method has run.
    if (state().ready && isOpen()) return;
    if (!isOpen()) {
        state().ready = false;
        BoxStore::openLazyBox(kBoxName);
    }
    // Set before the migration, so a failing one is not repeated on every access while the box
    // stays open.
    state().ready = true;
    try {
        blobs().migrateBytesToFiles();
    } catch (const std::exception&) {
        // The records keep their bytes; the move is tried again at the next opening.
    }
}

// Each call makes a small new object that points to the box without owning it and copies the
// present folder.
DocumentBlobStore DocumentStore::blobs() {
    if (!isOpen()) ensureOpen();
    return DocumentBlobStore(BoxStore::lazyBox(kBoxName), state().filesDir);
}

QString DocumentStore::put(const QByteArray& bytes, const QString& fileName) {
    if (bytes.isEmpty()) throw std::invalid_argument("Dosya boş.");
    // Exactly 26214400 bytes still pass. A file of 26476544 bytes is 25.25 MB and reported as
    // 25.3. The 25 in the message is written out, so it has to change together with kMaxBytes.
    if (bytes.size() > kMaxBytes) {
        const double mb = static_cast<double>(bytes.size()) / 1024.0 / 1024.0;
        throw std::invalid_argument(QStringLiteral("Dosya çok büyük (%1 MB); en fazla %2 MB yüklenebilir.")
                                        .arg(oneDecimal(mb))
                                        .arg(25)
                                        .toStdString());
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ensureOpen();
    auto store = blobs();
    store.write(id, documentRecord(bytes, fileName));
    // A crash right after adding must not lose the record of a file already in place.
    store.flush();
    return id;
}

std::optional<QString> DocumentStore::name(const QString& id) {
    ensureOpen();
    const auto record = blobs().raw(id);
    if (!record || !record->contains("name") || record->value("name").isNull()) return std::nullopt;
    return record->value("name").toString();
}

std::optional<QByteArray> DocumentStore::bytes(const QString& id) {
    ensureOpen();
    const auto record = blobs().read(id);
    // read() may give a record whose file is gone, so the key is tested as well.
    if (!record || !record->contains("bytes")) return std::nullopt;
    return toByteArray(record->value("bytes"));
}

QString DocumentStore::materialize(const QString& id, const QString& folder,
                                   const std::optional<QString>& fileName) {
    // The id becomes a folder name below, so it is checked before anything else.
    if (!isValidDocumentId(id)) throw std::runtime_error("Geçersiz belge kimliği.");
    const auto content = bytes(id);
    if (!content) throw std::runtime_error("Belge veritabanında bulunamadı.");
    // The given name comes first, then the stored one, then the id. A null string counts as not
    // given, but an empty one counts as given and ends as "belge".
    QString chosen;
    if (fileName && !fileName->isNull())
        chosen = *fileName;
    else if (auto stored = name(id))
        chosen = *stored;
    else
        chosen = id;
    const QString safe = safeFileName(chosen);
    // A folder for each id keeps documents of equal name apart: id "a1" with the name "r/1.pdf"
    // goes to davo_open/a1/r_1.pdf.
    const QString dir = QDir(folder).filePath(QStringLiteral("davo_open/") + id);
    writeDocumentFile(dir, safe, *content);
    return QDir(dir).filePath(safe);
}

void DocumentStore::remove(const QString& id) {
    ensureOpen();
    blobs().remove(id);
    // The loaded map is not refreshed by itself, so the text has to be dropped here or it would
    // still be found after the document is gone.
    state().searchTexts.remove(id);
}

const QHash<QString, QString>& DocumentStore::loadSearchTexts() {
    auto& s = state();
    // Once loaded, the map no longer follows the box; code that changes a record's "text" has to
    // call invalidateSearchTexts() for the change to show.
    if (s.searchTextsLoaded) return s.searchTexts;
    ensureOpen();
    auto store = blobs();
    for (const QString& id : store.keys()) {
        const auto record = store.raw(id);
        if (!record) continue;
        const QVariant text = record->value("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            s.searchTexts.insert(id, text.toString());
    }
    // Set only after the loop, so a load broken off by an exception starts over at the next call;
    // inserting the same ids again does no harm.
    s.searchTextsLoaded = true;
    return s.searchTexts;
}

const QHash<QString, QString>& DocumentStore::loadedSearchTexts() {
    return state().searchTexts;
}

void DocumentStore::invalidateSearchTexts() {
    // The map is emptied in place, so references handed out earlier remain valid but show no texts
    // until the next load.
    state().searchTexts.clear();
    state().searchTextsLoaded = false;
}

void DocumentStore::reset() {
    // Forgets the state only; the box itself stays as it is, open or closed.
    state() = StoreState{};
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { DocumentStore::reset(); });
}  // namespace

}  // namespace davo

/*
 * Keeps attached files as records in one box and hands them out again as files on disk. putFile
 * reads a path and ends in put, which checks the size, draws a new id and writes the document
 * record; bytes and name read single parts of that record back. materialize goes the other way and
 * writes the bytes under a folder of this user, which clearOpenedCopies removes again by working
 * out the same folder name. The box is looked up anew on each call, so no state is held here
 * between calls.
 */
#include "business/attachment_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

#include "core/box_store.h"
#include "core/document_store.h"
#include "utils/atomic_file.h"
#include "utils/platform/pick_single_file.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace davo {

namespace {

const QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

DocumentBlobStore blobs() {
    return DocumentBlobStore(BoxStore::box(AttachmentStore::kBox), QString());
}

QString openedCopiesName() {
#ifdef Q_OS_UNIX
    // The temporary folder is shared between users here: each gets a folder of their own.
    return QStringLiteral("davo_ek-%1").arg(::getuid());
#else
    return QStringLiteral("davo_ek");
#endif
}

// A folder that is really a folder of this user, not a link planted in its place.
bool isOwnFolder(const QFileInfo& info) {
    // isDir follows a link to its target, so a link has to be ruled out first. A path where
    // nothing exists fails isDir and is refused as well.
    if (info.isSymLink() || !info.isDir()) return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid()) return false;
#endif
    return true;
}

void ensurePrivateFolder(const QString& path) {
    QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink is asked too: nothing
    // is created through such a link, and the check below refuses it.
    if (!info.exists() && !info.isSymLink()) {
        QDir().mkdir(path);
        // QFileInfo keeps what it read before mkdir; without the refresh the new folder would
        // still look absent and be refused.
        info.refresh();
    }
    // Also covers a failed mkdir, whose result is not tested: the folder is then simply not there.
    // The permissions are set on every call, so a folder left over with wider rights is narrowed
    // too.
    if (!isOwnFolder(info) || !QFile::setPermissions(path, kOwnerFolder))
        throw std::runtime_error(QStringLiteral("Geçici klasör güvenli değil: %1")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
}

}  // namespace

bool AttachmentStore::isOpen() {
    return BoxStore::isBoxOpen(kBox);
}

QString AttachmentStore::sizeRefusal(qint64 bytes) {
    // One decimal is printed: 26214401 bytes, one over the limit, are 25.000001 MB and read
    // "25.0".
    const double mb = static_cast<double>(bytes) / 1024.0 / 1024.0;
    return QStringLiteral("Dosya çok büyük (%1 MB); en fazla 25 MB eklenebilir.")
        .arg(QString::number(mb, 'f', 1));
}

void AttachmentStore::checkSize(qint64 bytes) {
    if (bytes <= 0) throw std::invalid_argument("Dosya boş.");
    // The limit itself passes: 26214400 bytes are accepted, 26214401 refused.
    if (bytes > kMaxBytes) throw std::invalid_argument(sizeRefusal(bytes).toStdString());
}

QString AttachmentStore::put(const QByteArray& bytes, const QString& fileName) {
    checkSize(bytes.size());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    blobs().write(id, documentRecord(bytes, fileName));
    return id;
}

std::optional<QString> AttachmentStore::putFile(const QString& path, const QString& fileName) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    // Refuses by the size on disk before the file is opened; put checks the bytes really read once
    // more.
    checkSize(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Dosya okunamadı: %1").arg(file.errorString()).toStdString());
    // Read no more than the limit allows, whatever the file grew to meanwhile.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // A failed read gives back a short or empty array, so the error state is what tells it from a
    // short file.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Dosya okunamadı: %1").arg(file.errorString()).toStdString());
    // The read may take one byte above the limit, so a file that grew meanwhile is refused in put
    // as too large instead of being stored cut off.
    return put(bytes, fileName);
}

std::optional<QByteArray> AttachmentStore::bytes(const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    const auto record = blobs().read(id);
    if (!record || !record->contains(QStringLiteral("bytes"))) return std::nullopt;
    const QVariant stored = record->value(QStringLiteral("bytes"));
    if (stored.isNull()) return std::nullopt;
    return toByteArray(stored);
}

std::optional<QString> AttachmentStore::name(const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    const auto record = blobs().read(id);
    if (!record) return std::nullopt;
    const QVariant stored = record->value(QStringLiteral("name"));
    // A name of another type counts as none; materialize then falls back on the id.
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return stored.toString();
}

QString AttachmentStore::openedCopiesRoot(const QString& folder) {
    const QString root = QDir(folder).filePath(openedCopiesName());
    ensurePrivateFolder(root);
    return root;
}

AttachmentMissing::AttachmentMissing() : std::runtime_error("Ek veritabanında bulunamadı.") {}

QString AttachmentStore::materialize(const QString& id, const QString& folder,
                                     const std::optional<QString>& fileName) {
    // A restored record could carry any id; only a plain one may name a folder.
    if (!isValidDocumentId(id)) throw AttachmentMissing();
    const auto content = bytes(id);
    if (!content) throw AttachmentMissing();
    QString chosen = id;
    if (fileName && !fileName->isEmpty())
        chosen = *fileName;
    else if (const auto stored = name(id))
        chosen = *stored;
    // A folder per id keeps attachments of the same name apart. openedCopiesRoot has to run first,
    // since mkdir creates one level only.
    const QString dir = QDir(openedCopiesRoot(folder)).filePath(id);
    ensurePrivateFolder(dir);
    const QString path = QDir(dir).filePath(safeFileName(chosen));
    writeFileAtomically(path, *content, true);
    return path;
}

void AttachmentStore::clearOpenedCopies(const QString& folder) {
    try {
        // The path is put together here because openedCopiesRoot would create a missing folder and
        // throw for a refused one.
        const QString root = QDir(folder).filePath(openedCopiesName());
        const QFileInfo info(root);
        if (!isOwnFolder(info)) return;
        QDir(root).removeRecursively();
    } catch (...) {
    }
}

void AttachmentStore::deleteQuietly(const std::optional<QString>& id) {
    if (!id || id->isEmpty()) return;
    try {
        blobs().remove(*id);
    } catch (...) {
    }
}

std::pair<qint64, int> AttachmentStore::stats() {
    if (!isOpen()) return {0, 0};
    const DataBox& box = BoxStore::box(kBox);
    qint64 bytes = 0;
    int count = 0;
    for (const QVariant& key : box.keys()) {
        const QVariant value = box.get(key);
        if (!value.isValid() || value.isNull()) continue;
        // Counted before the type and size tests: a record without a whole-number size adds to the
        // count but nothing to the bytes.
        ++count;
        if (value.typeId() != QMetaType::QVariantMap) continue;
        const QVariant size = value.toMap().value(QStringLiteral("size"));
        if (size.typeId() == QMetaType::Int || size.typeId() == QMetaType::LongLong ||
            size.typeId() == QMetaType::UInt || size.typeId() == QMetaType::ULongLong)
            bytes += size.toLongLong();
    }
    return {bytes, count};
}

std::optional<PickedAttachment> pickAttachmentIntoDb() {
    FilePickOptions options;
    options.type = FilePickType::custom;
    options.allowedExtensions = {"pdf", "xlsx", "xls",  "csv", "jpg", "jpeg",
                                 "png", "heic", "webp", "doc", "docx"};
    const std::optional<PickedFile> picked = pickSingleFile(options);
    if (!picked) return std::nullopt;
    QString id;
    qint64 size = 0;
    // With only a path the file goes through putFile and its early size check; contents already in
    // memory are stored directly.
    if (picked->path && !picked->path->isEmpty() && !picked->data) {
        const auto stored = AttachmentStore::putFile(*picked->path, picked->name);
        if (!stored) throw std::runtime_error("Dosya okunamadı.");
        id = *stored;
        size = QFileInfo(*picked->path).size();
    } else {
        const QByteArray bytes = picked->bytes();
        id = AttachmentStore::put(bytes, picked->name);
        size = bytes.size();
    }
    return PickedAttachment{size, id, picked->name};
}

}  // namespace davo

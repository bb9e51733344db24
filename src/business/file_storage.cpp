/*
 * Copies a picked file into the app's own folder under a fresh name, and answers questions about
 * stored paths. A pick arrives either as bytes in memory or as a path, and each form has its own
 * size check and its own way of being written. The checks run before the folder is made, so a
 * refused file leaves nothing behind. The document and image pickers only supply their extension
 * lists.
 */
#include "business/file_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

#include "business/attachment_store.h"
#include "utils/atomic_file.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/pick_single_file.h"

namespace davo {

namespace {

// Keeps the dot and takes only the last part: "scan.tar.gz" gives ".gz". A name without a dot
// gives an empty string, and the copy then has no extension.
QString extensionOf(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

[[noreturn]] void unreadable(const QString& name, const QString& why) {
    throw std::runtime_error(QStringLiteral("%1 okunamadı: %2").arg(name, why).toStdString());
}

}  // namespace

QString attachmentFilesFolder() {
    return QDir(AppFolders::documents()).filePath(QStringLiteral("davo_files"));
}

std::optional<StoredFile> pickAndStoreFile(const QStringList& extensions, const QString& kindFolder) {
    FilePickOptions options;
    // No extensions: any file.
    options.type = extensions.isEmpty() ? FilePickType::any : FilePickType::custom;
    options.allowedExtensions = extensions;
    const std::optional<PickedFile> picked = pickSingleFile(options);
    if (!picked) return std::nullopt;
    // Bytes win over a path when the picker delivers both. A pick with neither is treated like a
    // cancelled one.
    const bool fromPath = !picked->data && picked->path && !picked->path->isEmpty();
    if (!picked->data && !fromPath) return std::nullopt;
    // The size is known before anything is copied: a huge file never reaches memory.
    if (fromPath) {
        const QFileInfo source(*picked->path);
        if (!source.isFile()) unreadable(picked->name, QStringLiteral("dosya bulunamadı"));
        AttachmentStore::checkSize(source.size());
    } else {
        AttachmentStore::checkSize(picked->data->size());
    }
    const QString folder = QDir(attachmentFilesFolder()).filePath(kindFolder);
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder)).toStdString());
    // The new UUID keeps two picks of the same name apart; the picked name survives only in
    // StoredFile::name.
    const QString target =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + extensionOf(picked->name));
    if (fromPath) {
        QFile source(*picked->path);
        if (!source.copy(target)) {
            // A failed copy may leave a partial target, which is removed before the error is
            // raised.
            deleteStoredFileQuietly(target);
            unreadable(picked->name, source.errorString());
        }
    } else {
        writeFileAtomically(target, *picked->data);
    }
    return StoredFile{target, picked->name};
}

std::optional<StoredFile> pickAndStoreDocument(const QString& kindFolder) {
    return pickAndStoreFile({"pdf", "jpg", "jpeg", "png", "heic", "webp"}, kindFolder);
}

std::optional<StoredFile> pickAndStoreImage(const QString& kindFolder) {
    return pickAndStoreFile({"jpg", "jpeg", "png", "heic", "webp"}, kindFolder);
}

void deleteStoredFileQuietly(const QString& path) {
    if (path.isEmpty()) return;
    // The result is ignored on purpose of the contract: a file that is missing or cannot be
    // deleted is no error for the caller.
    QFile::remove(path);
}

bool isImagePath(const QString& text) {
    const QString lower = text.toLower();
    for (const char* ext : {".jpg", ".jpeg", ".png", ".heic", ".webp", ".gif", ".bmp"})
        if (lower.endsWith(QLatin1String(ext))) return true;
    return false;
}

// Canonical paths resolve links and "..", so a path that merely starts with the folder's text does
// not pass. They are empty for a file that does not exist, which gives false. The added slash
// keeps a sibling such as "davo_files_old" out, and the folder itself does not count as inside.
bool isInsideAttachmentFiles(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(attachmentFilesFolder()).canonicalFilePath();
    if (file.isEmpty() || root.isEmpty()) return false;
    return file.startsWith(root + QLatin1Char('/'));
}

}  // namespace davo

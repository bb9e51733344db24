#include "kb/document_migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include "core/document_store.h"

namespace davo {

namespace {

// A legacy path is trusted only when it names a regular file inside the allowed folder, after
// symbolic links are resolved: a data pack or a restored backup must not make us copy any file
// of the machine into the store.
bool isAllowedLegacyFile(const QString& path, const QString& allowedRoot) {
    if (allowedRoot.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
    const QString canonical = info.canonicalFilePath();
    const QString root = QFileInfo(allowedRoot).canonicalFilePath();
    if (canonical.isEmpty() || root.isEmpty()) return false;
    return canonical.startsWith(root + QDir::separator()) || canonical.startsWith(root + "/");
}

}  // namespace

DocumentMigrationResult migrateLegacyDocuments(DocumentBlobStore& blobs,
                                               const DocumentMigrationInput& input) {
    DocumentMigrationResult result;
    // Ids present before the items are read: only these can be orphans of this run. Documents
    // stored while the run goes on are never touched.
    const QStringList idsBefore = blobs.keys();
    const auto items = input.readItems ? input.readItems() : std::nullopt;
    if (!items) return result;

    QSet<QString> keep;
    QMap<QString, QVariantMap> rewritten;
    for (const QVariantMap& item : *items) {
        const QString fileId = item.value("fileId").toString();
        if (!fileId.isEmpty()) {
            keep.insert(fileId);
            continue;
        }
        if (item.value("type").toString() != "document") continue;
        const QString path = item.value("filePath").toString();
        if (path.isEmpty()) continue;
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile()) {
            ++result.missingFiles;
            continue;
        }
        if (!isAllowedLegacyFile(path, input.allowedRoot)) continue;
        if (info.size() == 0 || info.size() > DocumentStore::kMaxBytes) {
            ++result.unusableFiles;
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Belge okunamadı.");
        const QByteArray bytes = f.readAll();
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString name = item.value("fileName").toString();
        if (item.value("fileName").isNull() || !item.contains("fileName")) {
            const int slash = path.lastIndexOf('\\');
            name = slash < 0 ? path : path.mid(slash + 1);
        }
        blobs.write(id, documentRecord(bytes, name));
        const auto back = blobs.read(id);
        if (back && back->value("size").toLongLong() == bytes.size()) {
            QVariantMap copy = item;
            copy.insert("fileId", id);
            copy.insert("filePath", QVariant());
            copy.insert("fileName", name);
            rewritten.insert(item.value("id").toString(), copy);
            keep.insert(id);
            ++result.migrated;
        } else {
            blobs.remove(id);
        }
    }
    if (!rewritten.isEmpty() && input.writeItems) input.writeItems(rewritten);

    const bool sectionRunning = input.fullBoxSectionRunning && input.fullBoxSectionRunning();
    if (!sectionRunning) {
        for (const QString& id : idsBefore) {
            if (keep.contains(id) || !blobs.raw(id)) continue;
            blobs.remove(id);
            ++result.orphansDeleted;
        }
    }
    blobs.flush();
    return result;
}

}  // namespace davo

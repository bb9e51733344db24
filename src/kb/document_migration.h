#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace davo {

class DocumentBlobStore;

struct DocumentMigrationResult {
    int migrated = 0;
    int missingFiles = 0;
    int unusableFiles = 0;
    int orphansDeleted = 0;
};

struct DocumentMigrationInput {
    // Reads the content items' record maps; none when they could not be read.
    std::function<std::optional<QList<QVariantMap>>()> readItems;
    // Stores the rewritten items, item id -> record map.
    std::function<void(const QMap<QString, QVariantMap>&)> writeItems;
    // True while a bulk job holds the content boxes; the orphan clean-up then waits for a later start.
    std::function<bool()> fullBoxSectionRunning;
    // Legacy files are copied only from under this folder (the user's documents folder).
    QString allowedRoot;
};

// Copies the files that older versions referred to by path into the document store, points their
// items at the new document ids, then deletes document records that no item refers to.
DocumentMigrationResult migrateLegacyDocuments(DocumentBlobStore& blobs, const DocumentMigrationInput& input);

}  // namespace davo

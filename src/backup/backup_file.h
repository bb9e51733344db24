#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "backup/backup_destination.h"

namespace davo {

class DataBox;

// The backup file: a ZIP file with, in this order and without folder entries,
//   "data.json"           every record (see BackupJsonWriter for the layout), formatVersion 2
//   "docdb/<id>"          one entry per document of the user's own (published ones never)
//   "files/<path>"        one entry per file below the attachments folder "davo_files"
// Every entry deflated, with the time and mode of its source, and with a password encrypted with
// WinZip AES-256.

// A full backup carries everything; a personal one leaves out what the installed data pack brings
// back (code lists, note versions, published menus and documents) and what lives on the publisher's
// side (feedback and replies).
enum class BackupScope { full, personal };

QString backupScopeName(BackupScope scope);  // "full" / "personal"

// Personal when a data pack is installed ("installedVersion" in the open box "data_pack_meta"),
// full otherwise.
BackupScope defaultBackupScope();

// What the last backup built in this run came to. Every build that gets past the check of the
// personal boxes overwrites it, also one that fails later. Not stored.
struct BackupReport {
    static inline QStringList warnings;
    static inline BackupScope scope = BackupScope::full;
    static inline int skippedPublishedDocuments = 0;
    static inline qint64 skippedPublishedBytes = 0;

    static void resetForTests();
};

// Personal boxes failed to open in this run and stand in as empty ones: a backup now would take
// the place of good backups with empty data.
class BackupLockedBoxException : public std::runtime_error {
public:
    explicit BackupLockedBoxException(QStringList boxes);
    QStringList boxes;
};

// Sensitive records would go into a backup without a password.
class BackupPasswordRequiredException : public std::runtime_error {
public:
    BackupPasswordRequiredException();
};

// A backup that a restore would refuse (an entry or the whole too large, a record past a limit the
// restore reads with): it is not written. The text gives the reason.
class BackupNotRestorableError : public std::runtime_error {
public:
    explicit BackupNotRestorableError(const QString& reason);
};

// Warning of a build that left the saved-password vault out.
extern const QString kVaultLeftOutWarning;

// The personal boxes whose records make a password compulsory when they are not empty.
QStringList sensitiveBackupBoxes();

// The boxes dumped into "boxes" of data.json for a scope, in dump order, before the vault rule;
// each only when open.
QStringList backupBoxNames(BackupScope scope);

// A menu node id is on a published chain when it and every ancestor up to the root exist as
// records and none is marked unpublished; none (the root's parent) is published. A cycle of parent
// links counts as unpublished. The test memoises its answers.
using PublishedChainTest = std::function<bool(const std::optional<QString>&)>;
PublishedChainTest publishedChainTest(const DataBox& menu);

// (content item records, menu node records) off the published chains, in key order.
std::pair<QVariantList, QVariantList> unpublishedTree(const DataBox& content, const DataBox& menu);

// Documents named by a content item on a published chain: they come back with the data pack.
QSet<QString> publishedDocumentIds(const DataBox& content, const DataBox& menu);

// Builds a backup file at `path` inside the full-box section of the content stores and gives the
// path. An empty password counts as none. Refusals: BackupLockedBoxException before anything is
// written, BackupPasswordRequiredException before data.json, BackupJsonError for a stored value
// without a JSON form. The work folder under the temporary folder is removed in every case. The
// ZIP step moves to a worker above 1000 records or 1 MiB of documents and attachments.
QCoro::Task<QString> buildBackupFile(QString path, std::optional<QString> password, BackupScope scope);

// The bytes of a backup file, built in a temporary folder that is removed afterwards.
QCoro::Task<QByteArray> buildBackupZip(std::optional<QString> password, BackupScope scope);

enum class BackupWriteOutcome { success, missingFolder, error };

struct BackupWriteResult {
    BackupDestination destination;
    BackupWriteOutcome outcome = BackupWriteOutcome::success;
    std::optional<QString> message;  // none on success
};

// Copies a finished backup file into every destination's folder under `fileName`, replacing a file
// of that name; one result per destination, in order. Never throws for a destination.
QList<BackupWriteResult> writeBackupToDestinations(const QList<BackupDestination>& destinations,
                                                   const QString& backupFile, const QString& fileName);

}  // namespace davo

#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/stored_entries.h"

namespace davo {

// A backup file that cannot be used as it is: the text says why, for the user.
class BackupFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The backup needs a password, or another one: raised only when an entry refuses the password
// given (or its absence). The restore flow asks for a password on this and on nothing else.
class BackupPasswordException : public std::runtime_error {
public:
    explicit BackupPasswordException(const QString& text);
    QString message;
};

// What restoring data.json may hold and bring into the boxes. data.json is read twice: once to
// check it, holding nothing of its records, and once more while the checked records go into the
// boxes a batch at a time; a file over a bound is refused by the first reading, before anything
// changes. Memory is counted as the decoded values really lie in it (an empty list or a zero costs
// its slot, its block and its share of the list's spare room), not estimated.
struct BackupJsonLimits {
    qint64 maxHeldBytes = qint64(224) << 20;    // all that is decoded and not yet written, at once
    qint64 maxRecordBytes = qint64(192) << 20;  // one record as it lies in memory
    qint64 maxTokenBytes = qint64(40) << 20;    // one text, key or number in the file
    int maxRecordDepth = 16;                    // lists and objects inside each other in one record
    // Every restored record together as the boxes hold it in memory once they are open, at every
    // start: what real data of the backup's size can need (restoredMemoryAllowed).
    qint64 maxRestoredBytes = std::numeric_limits<qint64>::max();
    QString shownName = QStringLiteral("Yedek");  // the file the message names
    // Attachment bytes stored as entries of their own: entry name → its declared size.
    QHash<QString, qint64> byteEntries;
};

// Attachment bytes go into the backup as ZIP entries of their own, named this prefix and a number;
// the record's "bytes" in data.json then reads {"zipEntry": <name>}. Such a backup says format 3.
inline const QString kAttachmentBytesPrefix = QStringLiteral("attachments/");
inline constexpr int kBackupFormatWithByteEntries = 3;

// What real data of a backup's size can need, by the compressed size of data.json (and of the
// attachment bytes beside it that are held in memory): data.json inflates to at most 200 times
// that (64 MB always), and the restored records hold at most 256 times that in memory (32 MB
// always). Real records take a few dozen times their compressed size; a file of a few kilobytes
// that would fill gigabytes at every later start takes thousands.
qint64 dataJsonAllowed(qint64 compressed);
qint64 restoredMemoryAllowed(qint64 compressed);

// An attachment whose bytes reach this size is not held in memory at a start once its box is
// large: the record store leaves values of 1 MiB or more in a box file of 64 MiB or more until they
// are read, and a smaller box holds less than that in all. Such bytes are metered by the bounds of
// their own (25 MB each, the attachment box and the whole backup at most 2 GB), not by the
// compressed size: a file this program stored may deflate a thousandfold (a CSV of one repeated
// line) and must still make a backup that comes back.
inline constexpr qint64 kAttachmentLeftInFileFrom = qint64(1) << 20;
// The most the attachments thus kept out of the memory budget hold in memory at a start.
inline constexpr qint64 kAttachmentsHeldAtMost = qint64(64) << 20;

// The bounds of one box's records: what this program ever writes there, well exceeded. Imported
// data, attachments and the knowledge base hold large records; every other register holds what a
// form makes.
struct BackupBoxCaps {
    qint64 maxRecordValues = 0;  // values in one record, the record itself and every list and object in it
    qint64 maxBoxBytes = 0;      // the box's records as the record store keeps them
};
BackupBoxCaps backupBoxCaps(const QString& box);

// "<name>: <what> sınırını aşıyor; geri yükleme yapılmadı."
QString backupLimitMessage(const QString& shownName, const QString& what);

// What reading a backup file needs: texts and numbers only, so it can move to a worker thread.
struct BackupExtractJob {
    QString zipPath;
    std::optional<QString> password;      // none or a non-empty text
    qint64 maxEntryBytes = 26214400;      // any entry but data.json
    qint64 maxTotalBytes = 2147483648LL;  // every entry together
    qint64 maxDataJsonBytes = 536870912;
    BackupJsonLimits jsonLimits;  // shownName follows zipPath when left as it is
    QStringList openBoxes;        // the restorable boxes open on this device
    QString workDir;              // where the entries are extracted to
};

// One document data.json lists.
struct BackupDocumentMeta {
    std::optional<QString> name;    // when a text
    std::optional<QString> sha256;  // when a text
};

// What the first reading learnt of data.json; none of its records.
// A record that does not come back while the rest does (attachment bytes outside 0–255, or not
// as long as the record's "size" says, or not matching its "sha256"), with the reason for the user.
struct RefusedBackupRecord {
    QString box;
    QString key;
    QString text;
};

// Why an attachment record stays out, and the line that says so: "\"<name>\" eki geri yüklenmedi: <why>".
extern const QString kAttachmentSizeDiffers;
extern const QString kAttachmentDigestDiffers;
QString refusedAttachmentText(const QString& shownName, const QString& why);

// An attachment record whose bytes are an entry of their own.
struct BackupByteReference {
    QString key;    // the record's key in "be_attachments"
    QString entry;  // the ZIP entry
    QString name;   // the record's "name", for messages
    std::optional<QString> sha256;
    std::optional<qint64> size;  // the record's "size" when a number (-1 for a fraction)
};

// One of the records that take the most memory at a start, for a message that names them.
struct BackupHeavyRecord {
    QString box;
    QString key;
    std::optional<QString> name;  // an attachment's "name"
    qint64 memory = 0;
};

struct BackupOutline {
    bool personal = false;  // "scope" is "personal"
    qint64 menuCount = 0;
    qint64 contentCount = 0;
    qint64 feedbackCount = 0;
    qint64 codeListEntries = 0;                       // half the length of every code list
    QSet<QString> boxes;                              // restorable open boxes the backup brings
    std::map<QString, BackupDocumentMeta> documents;  // every member of "documentFiles" that is an object
    std::optional<QString> refusal;                   // the first thing wrong, in the order a restore checks
    qint64 restoredMemory = 0;                        // the restored records as the open boxes hold them
    QList<BackupHeavyRecord> heaviest;                // the records that take most of it, most first
    qint64 jsonBytes = 0;                             // the text of data.json
    QList<BackupByteReference> byteReferences;
    QList<RefusedBackupRecord> refused;
    QHash<QString, QString> byteEntryFiles;  // entry → its extracted file, for the second reading
    // For the second reading: where the last of repeated members stands, and the bytes read.
    QHash<QString, int> lastMember;  // top-level member name → its place among the members
    QHash<QString, int> lastBox;     // member of the last "boxes" → its place there
    QByteArray sha256;
};

// What came out of a backup file; touches no box.
struct BackupExtracted {
    BackupOutline outline;
    QHash<QString, QString> documentPaths;     // "docdb/<id>" → extracted file
    QHash<QString, QString> documentDigests;   // "docdb/<id>" → SHA-256 of its bytes, lower-case hex
    QList<std::pair<QString, QString>> files;  // path below "files/" → extracted file, ZIP order
    std::optional<QString> unsafePath;         // the first path below "files/" that is not safe
};

// Reads the directory (declared sizes against the limits), then decodes data.json while the document
// entries and every safe "files/" entry are extracted into the work folder beside it, counting the
// bytes actually written against the same limits (a header may understate them). Only the
// documents data.json lists are handed on, and only their failures count.
// Refusals: BackupFormatError (not a ZIP file, damaged, too large, no data.json, bad JSON or
// UTF-8) and BackupPasswordException.
BackupExtracted extractBackupZip(BackupExtractJob job);

// Whether a path taken from a backup can be used below a folder on every platform: non-empty names
// joined by single "/", none of them "." or "..", ending in "." or a blank, a Windows device name
// (with any extension), or holding "\", ":", one of <>"|?* or a control character.
bool isSafeBackupRelativePath(const QString& path);

// The records of a checked data.json, one member at a time, keyed as they are written: menu,
// content and feedback records by their "id", code lists and canned replies by their member name,
// the entries of a box by their key.
struct BackupRecordBatch {
    enum class Target { menus, contents, codeLists, feedback, replies, box };
    Target target = Target::menus;
    QString box;  // Target::box: its name
    std::vector<StoredEntry> entries;
    bool memberDone = false;  // the member ends with this batch
};

// The second reading of data.json: a thread of its own decrypts, inflates and decodes it into
// batches a little ahead of the writer, never holding more than the limits allow. Only the last
// of repeated members is handed on. A file that is no longer the one checked (its bytes differ, or
// anything in it is out of bounds) throws, at the latest from the call that would end the stream.
class BackupRecordStream {
public:
    BackupRecordStream(const BackupExtractJob& job, const BackupOutline& outline);
    // Tests: data.json as a plain file.
    BackupRecordStream(const QString& dataJsonPath, const BackupJsonLimits& limits,
                       const QStringList& openBoxes, const BackupOutline& outline);
    ~BackupRecordStream();
    BackupRecordStream(const BackupRecordStream&) = delete;
    BackupRecordStream& operator=(const BackupRecordStream&) = delete;

    // The next batch, waiting for it; none once everything is handed on.
    std::optional<BackupRecordBatch> next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The first reading of data.json as the backup writer staged it (enciphered under `stagingKey`,
// StagingCipher), with the limits of a restore: what the restore would say of it.
BackupOutline outlineStagedBackupJson(const QString& path, const QByteArray& stagingKey,
                                      const BackupJsonLimits& limits, const QStringList& openBoxes);

// What a backup file holds compressed: data.json, and the attachment bytes beside it.
struct BackupPackedSizes {
    qint64 dataJson = 0;
    qint64 attachmentBytes = 0;
};
// BackupFormatError when the file cannot be read as a ZIP file.
BackupPackedSizes backupPackedSizes(const QString& zipPath);

// Tests: the first reading of data.json as a plain file. BackupFormatError as a restore gives it.
BackupOutline outlineBackupJsonFile(const QString& path, const BackupJsonLimits& limits = {},
                                    const QStringList& openBoxes = {});

}  // namespace davo

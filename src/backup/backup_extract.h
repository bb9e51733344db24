#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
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

// Half of this computer's memory, at least 192 MB.
qint64 defaultHeldBytes();

// What decoding data.json may hold, checked value by value while it streams in. A crafted file
// (millions of tiny records or one giant text, a few MB on disk thanks to compression) stops here
// before it is held. A backup the program wrote of a full store (years of imported sales are
// millions of values) must always come back, so the memory budget is a share of this computer's
// memory rather than a guess at a pharmacy's size.
struct BackupJsonLimits {
    qint64 maxValues = 500'000'000;               // every value, records and their fields included
    qint64 maxHeldBytes = defaultHeldBytes();     // what the decoded values take in memory, estimated
    qint64 maxTokenBytes = qint64(40) << 20;      // one text, key or number in the file
    QString shownName = QStringLiteral("Yedek");  // the file the message names
};

// "<name>: yedek beklenenden çok büyük veya bozuk; geri yükleme yapılmadı."
QString backupTooBigMessage(const QString& shownName);

// What reading a backup file needs: texts and numbers only, so it can move to a worker thread.
struct BackupExtractJob {
    QString zipPath;
    std::optional<QString> password;      // none or a non-empty text
    qint64 maxEntryBytes = 26214400;      // any entry but data.json
    qint64 maxTotalBytes = 2147483648LL;  // every entry together
    qint64 maxDataJsonBytes = 536870912;
    BackupJsonLimits jsonLimits;  // shownName follows zipPath when left as it is
    QString workDir;              // where the entries are extracted to
};

// The entries of one member of data.json's "boxes", decoded straight into the record store's
// values (no Qt values in between), one per key, in key order; the last of equal keys wins.
struct DecodedBox {
    std::vector<StoredEntry> entries;
    bool overlongKey = false;  // a key above the store's 255 UTF-8 bytes; nothing of it is kept
};

// What came out of a backup file; touches no box.
struct BackupExtracted {
    // data.json decoded. Each member of "boxes" that is an object stands as an empty map here;
    // its entries are in `boxes`.
    QVariant data;
    QHash<QString, DecodedBox> boxes;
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

// Decodes a UTF-8 JSON file read in 64 KiB chunks into plain values: objects as QVariantMap, arrays
// as QVariantList, integers as qint64 (doubles above its range), other numbers as double, null
// as an invalid QVariant. Malformed JSON or UTF-8, or a file over a limit, throws
// BackupFormatError. With `boxes`, the object members of a top-level "boxes" object are decoded
// into it as the record store's values and left as empty maps in the result.
QVariant decodeBackupJsonFile(const QString& path, const BackupJsonLimits& limits = {},
                              QHash<QString, DecodedBox>* boxes = nullptr);

}  // namespace davo

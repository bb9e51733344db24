#pragma once

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace davo {

class DataBox;

// A document id: 1 to 64 letters, digits, "_" or "-". Only a valid id gets a file of its own.
bool isValidDocumentId(const QString& id);
const QRegularExpression& documentIdPattern();

// The record of newly stored bytes: name, size, SHA-256, addedAt and the bytes themselves.
QVariantMap documentRecord(const QByteArray& bytes, const QString& name);
// The same with the SHA-256 (lower-case hex) already known, as when the bytes were just unpacked.
QVariantMap documentRecord(const QByteArray& bytes, const QString& name, const QString& sha256);
// The record without the bytes: name, size, SHA-256 and addedAt.
QVariantMap documentMeta(qint64 size, const QString& name, const QString& sha256);

// One document of a batch: its id and its record as documentRecord gives it, or its record as
// documentMeta gives it and a file holding the bytes. Such a file is moved into the store where it
// lies on the same disk (read otherwise), so it may be gone afterwards.
struct DocumentWrite {
    QString id;
    QVariantMap record;
    QString bytesFile = {};  // empty: the bytes are in the record
};

// A file name that cannot leave its folder or trip the file system: forbidden characters and
// control characters become "_", no "." / "..", no reserved Windows device names, no trailing
// dot or space; "belge" when nothing usable is left.
QString safeFileName(const QString& name);

// Whether Windows takes a file of this name for a device (CON, PRN, AUX, NUL, COM1–9, LPT1–9), with
// any extension and in any case.
bool isReservedDeviceName(const QString& name);

// Whether a file of this name may be handed to the system to open: documents and pictures only,
// never programs or scripts.
bool isOpenableDocumentType(const QString& fileName);

// Records of a box (key = document id) with their bytes either inside the record ("bytes") or in a
// file named by the id in `filesDir` ("file" = id). Without a folder the bytes stay in the records.
class DocumentBlobStore {
public:
    DocumentBlobStore(DataBox& box, QString filesDir);

    // The record with its bytes, from the record or from its file; none without a record.
    std::optional<QVariantMap> read(const QString& id) const;
    // Stores a record; bytes of a valid id go to the file (written under a temporary name, flushed,
    // then moved over the final one) before the record is written.
    void write(const QString& id, const QVariantMap& record);
    // Stores many records at once, all or none. The files are written under temporary names and
    // synced, then moved over their final names, the folder is synced once, and the records follow
    // in one putAll and one flush: everything is on the disk when the call returns. On a failure
    // none of the records is written, files of new documents are gone and replaced files hold
    // their old bytes again.
    void writeAll(const QList<DocumentWrite>& documents);
    // The record of a document announced by address only; bytes already here are kept only when
    // the digest is unchanged.
    void writeRemoteMeta(const QString& id, const QVariantMap& record);
    bool hasBytes(const QString& id) const;
    std::optional<QString> bytesFile(const QString& id) const;
    QStringList keys() const;
    void remove(const QString& id);
    void flush();
    // Moves bytes held in records into files, verified by digest; compacts when all went well.
    int migrateBytesToFiles();
    // The stored record unchanged, or none.
    std::optional<QVariantMap> raw(const QString& id) const;

    QString filesDir() const { return filesDir_; }

private:
    QString filePath(const QString& id) const;
    void writeFile(const QString& id, const QByteArray& bytes) const;
    DataBox* box_;
    QString filesDir_;
};

// The document store of the knowledge base over the box "content_files" and the folder
// "davo_belgeler". Process-wide; every operation is static.
class DocumentStore {
public:
    static constexpr qint64 kMaxBytes = 26214400;  // 25 MB

    static void setFilesDir(const QString& dir);
    static QString filesDir();

    static void ensureOpen();
    static bool isOpen();
    static DocumentBlobStore blobs();

    // Stores new bytes and gives their id; refuses empty and too large files.
    static QString put(const QByteArray& bytes, const QString& fileName);
    static std::optional<QString> name(const QString& id);
    static std::optional<QByteArray> bytes(const QString& id);
    // Writes a copy for the system to open: <folder>/davo_open/<id>/<safe name>.
    static QString materialize(const QString& id, const QString& folder,
                               const std::optional<QString>& fileName = std::nullopt);
    static void remove(const QString& id);

    static const QHash<QString, QString>& loadSearchTexts();
    static void invalidateSearchTexts();
    // The map as loaded so far, without loading it (empty until loadSearchTexts ran).
    static const QHash<QString, QString>& loadedSearchTexts();

    // Tests: forget the ready flag, the folder and the search texts.
    static void reset();
};

// Bytes of a stored value as a byte array; a list of integers is converted.
QByteArray toByteArray(const QVariant& value);

}  // namespace davo

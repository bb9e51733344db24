#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

namespace davo {

// Files attached to business records, kept inside the encrypted box "be_attachments": under a new
// id (UUID version 4) the document record of the bytes (name, size, sha256, addedAt, bytes).
// Nothing of an attachment lives outside the box except the short-lived copies below.
// The attachment asked for is not in the store (also for an id that cannot name a file); its
// text is "Ek veritabanında bulunamadı.".
class AttachmentMissing : public std::runtime_error {
public:
    AttachmentMissing();
};

class AttachmentStore {
public:
    static inline const QString kBox = QStringLiteral("be_attachments");
    static constexpr qint64 kMaxBytes = 26214400;  // 25 MB

    static bool isOpen();
    // Stores the bytes and gives their new id. Throws std::invalid_argument "Dosya boş." for no
    // bytes and the size message (sizeRefusal) above kMaxBytes.
    static QString put(const QByteArray& bytes, const QString& fileName);
    // None when the file does not exist. Its size is checked before anything is read; a file that
    // cannot be read throws std::runtime_error with a Turkish text.
    static std::optional<QString> putFile(const QString& path, const QString& fileName);
    static std::optional<QByteArray> bytes(const QString& id);
    static std::optional<QString> name(const QString& id);
    // Writes a copy for the system to open, <folder>/davo_ek…/<id>/<safe name>, in a folder only
    // this user can enter (see openedCopiesRoot), and gives its path. Throws AttachmentMissing when
    // there are no bytes; an id that could leave the folder is refused the same way.
    static QString materialize(const QString& id, const QString& folder,
                               const std::optional<QString>& fileName = std::nullopt);
    // Removes the record; does nothing for none or an empty id and never fails.
    static void deleteQuietly(const std::optional<QString>& id);
    // (bytes, count) of the stored attachments; (0, 0) while the box is not open.
    static std::pair<qint64, int> stats();

    // The folder of opened copies under `folder`: created for this user alone (0700), refused
    // (std::runtime_error) when it is a symbolic link, no folder or another user's.
    static QString openedCopiesRoot(const QString& folder);
    // Empties the opened copies under `folder` (at start and at exit); never fails.
    static void clearOpenedCopies(const QString& folder);

    // "Dosya çok büyük (25.0 MB); en fazla 25 MB eklenebilir." for a size of `bytes`.
    static QString sizeRefusal(qint64 bytes);
    // Throws std::invalid_argument with the refusal of an empty or too large file.
    static void checkSize(qint64 bytes);
};

// A file picked in the open-file dialog, stored in one step (SGK screens).
struct PickedAttachment {
    qint64 bytes = 0;
    QString id;
    QString name;
};

// Asks for one file (pdf, xlsx, xls, csv, jpg, jpeg, png, heic, webp, doc, docx) and stores it;
// none when the dialog was cancelled. The store's refusals pass on unchanged.
std::optional<PickedAttachment> pickAttachmentIntoDb();

}  // namespace davo

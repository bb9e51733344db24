#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The working copy of a file picked for attaching, and the picked name.
struct StoredFile {
    QString path;
    QString name;
};

// "davo_files" in the documents folder: per kind the working copies of picked files, and the
// files that earlier versions kept there, which old records still point to.
QString attachmentFilesFolder();

// Asks for one file of those extensions; none when cancelled. Its size is checked first (the
// refusals of AttachmentStore::checkSize, as std::invalid_argument), then it is copied to
// davo_files/<kind>/<new UUID><its extension>. A file that cannot be read throws
// std::runtime_error with a Turkish text.
std::optional<StoredFile> pickAndStoreFile(const QStringList& extensions, const QString& kindFolder);
// pdf and the image types.
std::optional<StoredFile> pickAndStoreDocument(const QString& kindFolder);
// jpg, jpeg, png, heic, webp.
std::optional<StoredFile> pickAndStoreImage(const QString& kindFolder);
// Deletes the file when it is there; never fails.
void deleteStoredFileQuietly(const QString& path);
// Whether the text ends (any case) with .jpg, .jpeg, .png, .heic, .webp, .gif or .bmp.
bool isImagePath(const QString& text);
// Whether a stored legacy path lies inside davo_files (the only place earlier versions used).
bool isInsideAttachmentFiles(const QString& path);

}  // namespace davo

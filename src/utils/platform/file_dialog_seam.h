#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace davo {

// A file the user chose in an open-file dialog. The platform may give no full path (a file from
// a sandboxed or virtual location); then only its name and bytes are known.
struct PickedFile {
    QString name;
    std::optional<QString> path;
    // The bytes when the platform handed them over itself; otherwise they are read from the path.
    std::optional<QByteArray> data;

    // The file's bytes; empty when neither bytes nor a readable path are there.
    QByteArray bytes() const;
};

// The system's open-file, save-file and folder dialogs. Every screen reaches them through here,
// so tests answer them with a recording fake. Each call is modal and answers none when the user
// cancelled; a failure of the dialog itself is thrown.
class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;

    // One existing file; `extensions` (without the dot) limit the choice, none offers every file.
    // The dialog starts in `startFolder` when it is an existing folder, else where dialogs for that
    // kind of file start.
    virtual std::optional<PickedFile> openFile(const QString& title, const QStringList& extensions,
                                               const QString& startFolder) = 0;
    // Several existing files, in the order the dialog gives them; none when cancelled.
    virtual std::optional<QList<PickedFile>> openFiles(const QString& title,
                                                       const QStringList& extensions) = 0;
    // Asks where to save, proposing `suggestedName`, and copies the finished file `source` there
    // (replacing a file of that name), so that a large file never has to sit in memory. Answers
    // the path written, none when cancelled; a failed copy throws std::runtime_error with a
    // Turkish text.
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                            const QStringList& extensions, const QString& source) = 0;
    // An existing folder.
    virtual std::optional<QString> folder(const QString& title) = 0;

    // Copies `source` over `target` through a temporary file beside it; throws std::runtime_error
    // with a Turkish text when that fails. What every saveFile does once the path is chosen.
    static void copyInto(const QString& source, const QString& target);

    // Until the program installs the desktop dialogs at start, every dialog answers as cancelled:
    // nothing opens by accident (tests).
    static FileDialogSeam& instance();
    // nullptr returns to that first state.
    static void setInstance(std::shared_ptr<FileDialogSeam> dialogs);
};

}  // namespace davo

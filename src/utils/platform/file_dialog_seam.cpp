/*
 * Holds the process-wide object that answers file dialogs, and does the file work around a choice:
 * reading the bytes of a picked file and copying a finished one to its target.
 */
#include "utils/platform/file_dialog_seam.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "utils/test_resets.h"

namespace davo {

namespace {

// Answers every dialog as cancelled.
class NoDialogs : public FileDialogSeam {
public:
    std::optional<PickedFile> openFile(const QString&, const QStringList&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QList<PickedFile>> openFiles(const QString&, const QStringList&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QStringList&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> folder(const QString&) override { return std::nullopt; }
};

// Holds no null: it starts with NoDialogs, and setInstance() turns a null pointer into a new one,
// so instance() can dereference it unchecked.
std::shared_ptr<FileDialogSeam>& current() {
    static std::shared_ptr<FileDialogSeam> dialogs = std::make_shared<NoDialogs>();
    return dialogs;
}

}  // namespace

QByteArray PickedFile::bytes() const {
    // Bytes handed over win over the path, even an empty array; only a missing value leads to the
    // file.
    if (data) return *data;
    if (!path || path->isEmpty()) return {};
    QFile f(*path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FileDialogSeam::copyInto(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1 okunamadı: %2")
                                     .arg(QFileInfo(source).fileName(), in.errorString())
                                     .toStdString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("%1 yazılamadı: %2")
                                     .arg(QFileInfo(target).fileName(), out.errorString())
                                     .toStdString());
    while (!in.atEnd()) {
        // Reads 1 MiB at a time, so a file of 2.5 MiB takes three passes and memory use stays at
        // one chunk.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) break;
        // QSaveFile remembers a failed write, so the commit() below fails too and the error is
        // thrown there.
        if (out.write(chunk) != chunk.size()) break;
    }
    // The read error is tested first: a source cut short must not reach commit(). Without commit()
    // the temporary file is dropped and the old target stays as it was.
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw std::runtime_error(QStringLiteral("%1 yazılamadı: %2")
                                     .arg(QFileInfo(target).fileName(), out.errorString())
                                     .toStdString());
}

FileDialogSeam& FileDialogSeam::instance() {
    return *current();
}

void FileDialogSeam::setInstance(std::shared_ptr<FileDialogSeam> dialogs) {
    current() = dialogs ? std::move(dialogs) : std::make_shared<NoDialogs>();
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { FileDialogSeam::setInstance(nullptr); });
}  // namespace

}  // namespace davo

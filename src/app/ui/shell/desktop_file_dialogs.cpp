#include "app/ui/shell/desktop_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace davo {

namespace {

QString filterOf(const QStringList& extensions) {
    if (extensions.isEmpty()) return QStringLiteral("Tüm dosyalar (*)");
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    return QStringLiteral("%1 (%2)").arg(extensions.join(QStringLiteral(", ")).toUpper(),
                                         patterns.join(QLatin1Char(' ')));
}

}  // namespace

std::optional<PickedFile> DesktopFileDialogs::openFile(const QString& title, const QStringList& extensions) {
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, lastFolder_, filterOf(extensions));
    if (path.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(path).absolutePath();
    return PickedFile{QFileInfo(path).fileName(), path, std::nullopt};
}

std::optional<QList<PickedFile>> DesktopFileDialogs::openFiles(const QString& title,
                                                               const QStringList& extensions) {
    const QStringList paths =
        QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, lastFolder_, filterOf(extensions));
    if (paths.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(paths.first()).absolutePath();
    QList<PickedFile> out;
    for (const QString& path : paths) out.append(PickedFile{QFileInfo(path).fileName(), path, std::nullopt});
    return out;
}

std::optional<QString> DesktopFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                                    const QStringList& extensions, const QString& source) {
    QString folder = lastFolder_;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), title, QDir(folder).filePath(suggestedName), filterOf(extensions));
    if (path.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(path).absolutePath();
    copyInto(source, path);
    return path;
}

std::optional<QString> DesktopFileDialogs::folder(const QString& title) {
    const QString path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, lastFolder_);
    if (path.isEmpty()) return std::nullopt;
    lastFolder_ = path;
    return path;
}

}  // namespace davo

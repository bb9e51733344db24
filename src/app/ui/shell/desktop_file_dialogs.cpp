/*
 * Asks the user for files, save paths and folders through QFileDialog. The public methods share
 * one path: they derive a kind from the wanted extensions, let StartFolders name the folder to
 * open in, run the dialog, and record the choice under the same kind for the next time. Cancelling
 * gives std::nullopt and leaves the remembered folder as it was. saveFile() builds on
 * askSavePath() and adds the copying.
 */
#include "app/ui/shell/desktop_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "core/document_store.h"
#include "utils/platform/start_folders.h"

namespace davo {

namespace {

// Expects extensions without a dot: "pdf" and "docx" give "PDF, DOCX (*.pdf *.docx)". Qt reads the
// patterns in the brackets, separated by spaces, so the commas belong to the visible part only.
QString filterOf(const QStringList& extensions) {
    if (extensions.isEmpty()) return QStringLiteral("Tüm dosyalar (*)");
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    return QStringLiteral("%1 (%2)").arg(extensions.join(QStringLiteral(", ")).toUpper(),
                                         patterns.join(QLatin1Char(' ')));
}

// The type column of Qt's own dialog: its translations leave "Folder" and "File" in English.
class TurkishFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        // Folders are tested first, since a folder name may contain a dot and would otherwise be
        // typed by its suffix.
        if (info.isDir()) return QStringLiteral("Klasör");
        if (info.suffix().isEmpty()) return QStringLiteral("Dosya");
        return info.suffix().toUpper() + QStringLiteral(" dosyası");
    }
};

// Opens the dialog over the active window and gives what was chosen, nothing when cancelled.
QStringList runDialog(QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, const QString& title,
                      const QString& start, const QString& filter, const QString& defaultSuffix = QString()) {
    // The dialog does not take ownership of its icon provider, so one static object outlives every
    // dialog.
    static TurkishFileTypes types;
    QFileDialog dialog(QApplication::activeWindow(), title, start, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    dialog.setDefaultSuffix(defaultSuffix);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setIconProvider(&types);
    // Qt's own dialog (where the desktop offers none): wide enough that the date column is whole.
    dialog.resize(860, 520);
    // Looks up the list by the object name Qt gives it; where there is no such widget the step is
    // skipped. The name column takes the space that the other columns leave.
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < tree->header()->count(); ++column)
            tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // An empty list stands for a cancelled dialog, and the callers test for exactly that.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

// Strips all trailing copies of the extension, in any case, and adds one back: "Rapor.pdf.PDF"
// with "pdf" becomes "Rapor" and then "Rapor.pdf". The size test keeps the stem from becoming
// empty. An empty extension leaves the name unchanged.
QString withExtension(const QString& name, const QString& extension) {
    if (extension.isEmpty()) return name;
    const QString dotted = QLatin1Char('.') + extension;
    QString stem = name;
    while (stem.size() > dotted.size() && stem.endsWith(dotted, Qt::CaseInsensitive))
        stem.chop(dotted.size());
    return stem + dotted;
}

std::optional<PickedFile> DesktopFileDialogs::openFile(const QString& title, const QStringList& extensions,
                                                       const QString& startFolder) {
    const QString kind = StartFolders::kindOf(extensions);
    const QStringList paths = runDialog(QFileDialog::ExistingFile, QFileDialog::AcceptOpen, title,
                                        StartFolders::startIn(kind, startFolder), filterOf(extensions));
    if (paths.isEmpty()) return std::nullopt;
    StartFolders::rememberFile(kind, paths.first());
    return PickedFile{QFileInfo(paths.first()).fileName(), paths.first(), std::nullopt};
}

std::optional<QList<PickedFile>> DesktopFileDialogs::openFiles(const QString& title,
                                                               const QStringList& extensions) {
    const QString kind = StartFolders::kindOf(extensions);
    const QStringList paths = runDialog(QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, title,
                                        StartFolders::startIn(kind), filterOf(extensions));
    if (paths.isEmpty()) return std::nullopt;
    // The list is not empty here, so first() is valid, and a returned list holds at least one
    // file.
    StartFolders::rememberFile(kind, paths.first());
    QList<PickedFile> out;
    for (const QString& path : paths) out.append(PickedFile{QFileInfo(path).fileName(), path, std::nullopt});
    return out;
}

std::optional<QString> DesktopFileDialogs::askSavePath(const QString& title, const QString& suggestedName,
                                                       const QStringList& extensions) {
    const QString kind = StartFolders::kindOf(extensions);
    // The proposal carries its type's extension once, whether the caller's name had it or not
    // ("Rapor.pdf", never "Rapor.pdf.pdf"); a name typed without one gets it too.
    QString proposal = safeFileName(suggestedName);
    // The first extension is the default, but one that the name already ends in wins: with "pdf"
    // and "docx", "Rapor.docx" stays as it is instead of becoming "Rapor.docx.pdf". Without
    // extensions value(0) is an empty string and nothing is added.
    QString extension = extensions.value(0);
    for (const QString& e : extensions)
        if (proposal.endsWith(QLatin1Char('.') + e, Qt::CaseInsensitive)) extension = e;
    proposal = withExtension(proposal, extension);
    const QStringList paths =
        runDialog(QFileDialog::AnyFile, QFileDialog::AcceptSave, title,
                  QDir(StartFolders::startIn(kind)).filePath(proposal), filterOf(extensions), extension);
    if (paths.isEmpty()) return std::nullopt;
    StartFolders::rememberFile(kind, paths.first());
    return paths.first();
}

std::optional<QString> DesktopFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                                    const QStringList& extensions, const QString& source) {
    const std::optional<QString> path = askSavePath(title, suggestedName, extensions);
    // Copies only after a path was chosen; a cancelled dialog leaves the source untouched.
    if (path) copyInto(source, *path);
    return path;
}

std::optional<QString> DesktopFileDialogs::folder(const QString& title) {
    const QString kind = StartFolders::folderKind();
    const QStringList paths = runDialog(QFileDialog::Directory, QFileDialog::AcceptOpen, title,
                                        StartFolders::startIn(kind), QString());
    if (paths.isEmpty()) return std::nullopt;
    // The chosen path is itself the folder to remember, hence rememberFolder() and not
    // rememberFile().
    StartFolders::rememberFolder(kind, paths.first());
    return paths.first();
}

}  // namespace davo

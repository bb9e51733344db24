#pragma once

#include "utils/platform/file_dialog_seam.h"

namespace davo {

// `name` ending in exactly one ".`extension`" (given without the dot): one already there, in any
// case and however often repeated, counts as that one.
QString withExtension(const QString& name, const QString& extension);

// Qt's file dialogs, opened over the active window, each starting in the folder last used for its
// kind of file (else the documents folder).
class DesktopFileDialogs : public FileDialogSeam {
public:
    std::optional<PickedFile> openFile(const QString& title, const QStringList& extensions,
                                       const QString& startFolder) override;
    std::optional<QList<PickedFile>> openFiles(const QString& title, const QStringList& extensions) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions, const QString& source) override;
    std::optional<QString> folder(const QString& title) override;

    // Asks where to save a file of one of `extensions` (without the dot), proposing
    // `suggestedName` in the folder last used for that kind; none when cancelled.
    static std::optional<QString> askSavePath(const QString& title, const QString& suggestedName,
                                              const QStringList& extensions);
};

}  // namespace davo

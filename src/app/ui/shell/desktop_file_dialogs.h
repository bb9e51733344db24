#pragma once

#include "utils/platform/file_dialog_seam.h"

namespace davo {

// Qt's file dialogs, opened over the active window.
class DesktopFileDialogs : public FileDialogSeam {
public:
    std::optional<PickedFile> openFile(const QString& title, const QStringList& extensions) override;
    std::optional<QList<PickedFile>> openFiles(const QString& title, const QStringList& extensions) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions, const QString& source) override;
    std::optional<QString> folder(const QString& title) override;

private:
    QString lastFolder_;
};

}  // namespace davo

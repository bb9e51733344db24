/*
 * Asks the file dialog for one file and, for a custom type, checks the chosen name again against
 * the allowed extensions.
 */
#include "backup/pick_single_file.h"

#include <QFileInfo>

namespace davo {

std::optional<PickedFile> pickSingleFile(const FilePickOptions& options) {
    const bool custom = options.type == FilePickType::custom;
    const QStringList extensions = custom ? options.allowedExtensions : QStringList();
    std::optional<PickedFile> picked = FileDialogSeam::instance().openFile(options.dialogTitle, extensions);
    if (!picked) return std::nullopt;
    if (custom) {
        // suffix() is the text after the last dot, so "a.tar.gz" is compared as "gz"; a refused
        // file returns the same nullopt as a cancelled dialog.
        const QString suffix = QFileInfo(picked->name).suffix();
        const bool allowed = std::any_of(extensions.cbegin(), extensions.cend(), [&](const QString& e) {
            return e.compare(suffix, Qt::CaseInsensitive) == 0;
        });
        if (!allowed) return std::nullopt;
    }
    return picked;
}

}  // namespace davo

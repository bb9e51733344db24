#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "utils/platform/file_dialog_seam.h"

namespace davo {

enum class FilePickType { any, custom };

struct FilePickOptions {
    FilePickType type = FilePickType::any;
    QStringList allowedExtensions;  // without the dot; used with custom
    QString dialogTitle;            // the platform's own title when empty
    QString startFolder;            // where the dialog starts when it exists; else the usual place
};

// The one way screens let the user choose a single file to read: the open-file dialog for one
// file. None when it was cancelled, and with `custom` also when the chosen file's extension is
// not among the allowed ones (letter case aside). Shows no message; what the dialog throws passes
// on. The file may come without a path; callers that need one treat that as no choice.
std::optional<PickedFile> pickSingleFile(const FilePickOptions& options = {});
// The open-file dialog for several files; none when cancelled. With `custom`, files whose
// extension is not allowed are left out (none when that leaves nothing).
std::optional<QList<PickedFile>> pickFiles(const FilePickOptions& options = {});

}  // namespace davo

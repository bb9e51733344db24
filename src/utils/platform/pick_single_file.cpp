/*
 * Runs the open-file dialog and then checks the chosen names again, so the result does not depend
 * on the dialog having enforced its filter. Both pickers pass the extensions to FileDialogSeam and
 * refuse or drop what does not match, but only for the custom type.
 */
#include "utils/platform/pick_single_file.h"

#include <QFileInfo>

namespace davo {

namespace {

bool allowedName(const QString& name, const QStringList& extensions) {
    // Only the part after the last dot counts: report.PDF passes for pdf, while a.tar.gz gives gz
    // and would not match an allowed tar.gz.
    const QString suffix = QFileInfo(name).suffix();
    return std::any_of(extensions.cbegin(), extensions.cend(),
                       [&](const QString& e) { return e.compare(suffix, Qt::CaseInsensitive) == 0; });
}

}  // namespace

std::optional<PickedFile> pickSingleFile(const FilePickOptions& options) {
    const bool custom = options.type == FilePickType::custom;
    const QStringList extensions = custom ? options.allowedExtensions : QStringList();
    std::optional<PickedFile> picked =
        FileDialogSeam::instance().openFile(options.dialogTitle, extensions, options.startFolder);
    if (!picked) return std::nullopt;
    if (custom && !allowedName(picked->name, extensions)) return std::nullopt;
    return picked;
}

std::optional<QList<PickedFile>> pickFiles(const FilePickOptions& options) {
    const bool custom = options.type == FilePickType::custom;
    const QStringList extensions = custom ? options.allowedExtensions : QStringList();
    std::optional<QList<PickedFile>> picked =
        FileDialogSeam::instance().openFiles(options.dialogTitle, extensions);
    if (!picked || !custom) return picked;
    QList<PickedFile> kept;
    for (const PickedFile& f : *picked)
        if (allowedName(f.name, extensions)) kept.append(f);
    // An empty result reads like a cancelled dialog, so with custom callers never receive an empty
    // list.
    if (kept.isEmpty()) return std::nullopt;
    return kept;
}

}  // namespace davo

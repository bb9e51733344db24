/*
 * Turns the picture path written in a note into a real file, or into none. The path is judged as
 * text first, and then the file system is asked whether the file exists and where it really lies.
 */
#include "kb/note_image.h"

#include <QDir>
#include <QFileInfo>

#include "utils/platform/app_folders.h"

namespace davo {

QString noteImageMissingText(const QString& path) {
    return QStringLiteral("Resim bulunamadı: ") + path;
}

bool isAcceptableNoteImagePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return false;
    for (const QChar c : path)
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        const QString p = part.trimmed();
        // Parts are compared trimmed, so " .. " is refused like "..", and so is an empty part, as
        // in "a//b".
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return false;
    }
    return true;
}

std::optional<QString> resolveNoteImage(const QString& path, const QString& folder) {
    if (!isAcceptableNoteImagePath(path)) return std::nullopt;
    const QString base = folder.isEmpty()
                             ? QDir(AppFolders::documents()).filePath(QString::fromLatin1(kNoteImageFolder))
                             : folder;
    const QFileInfo file(QDir(base).filePath(path));
    if (!file.exists() || !file.isFile()) return std::nullopt;
    // A link inside the folder must not lead out of it.
    const QString root = QFileInfo(base).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    // Both sides are canonical, so they compare alike. The added "/" keeps a sibling such as
    // "davo_files2" from passing as the folder "davo_files".
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) return std::nullopt;
    return real;
}

}  // namespace davo

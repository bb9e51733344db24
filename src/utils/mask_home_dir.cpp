/*
 * Masks home folder paths in a text, taking the folder names from the environment on every call. A
 * variable that is unset or too short is skipped.
 */
#include "utils/mask_home_dir.h"

namespace davo {

namespace {
QString homeFolderFrom(const char* variable) {
    QString folder = qEnvironmentVariable(variable).trimmed();
    while (folder.endsWith(QChar('/')) || folder.endsWith(QChar('\\'))) folder.chop(1);
    // A drive letter with its colon ("C:") would mask far too much.
    return folder.size() >= 3 ? folder : QString();
}
}  // namespace

QString maskHomeDir(const QString& message) {
    if (message.isEmpty()) return message;
    QString result = message;
    for (const char* variable : {"HOME", "USERPROFILE"}) {
        const QString folder = homeFolderFrom(variable);
        if (folder.isEmpty()) continue;
        result.replace(folder, QStringLiteral("~"), Qt::CaseSensitive);
        // A Windows folder can also appear with forward slashes, so "C:\Users\x" is searched for
        // as "C:/Users/x" too.
        if (folder.contains(QChar('\\'))) {
            QString forward = folder;
            forward.replace(QChar('\\'), QChar('/'));
            result.replace(forward, QStringLiteral("~"), Qt::CaseSensitive);
        }
    }
    return result;
}

}  // namespace davo

#pragma once

#include <QString>
#include <QStringList>

namespace davo {

// Where open and save dialogs start: the folder last used for the same kind of file in this run,
// else the user's documents folder (never the program's own folder or the home folder).
class StartFolders {
public:
    // The kind of file a dialog offering these extensions is for; folder choices have their own.
    static QString kindOf(const QStringList& extensions);
    static QString folderKind();

    // The folder to start in: `preferred` when it is an existing folder, else the one remembered for
    // the kind, else (none, or since removed) the documents folder.
    static QString startIn(const QString& kind, const QString& preferred = QString());
    // Remembers the folder of a chosen path (a file's folder, or the folder itself).
    static void rememberFile(const QString& kind, const QString& filePath);
    static void rememberFolder(const QString& kind, const QString& folder);
};

}  // namespace davo

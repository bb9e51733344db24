#pragma once

#include <QString>

namespace davo {

// The folders the program writes to. Tests redirect all of them under one root so that
// nothing touches the real home folder.
class AppFolders {
public:
    static QString documents();
    static QString temporary();
    static QString applicationSupport();
    // Where the desktop starts programs at login ($XDG_CONFIG_HOME/autostart).
    static QString autostart();
    // Where the desktop's applications menu finds the user's own programs
    // ($XDG_DATA_HOME/applications).
    static QString applications();

    // Points documents/, tmp/, support/, autostart/ and applications/ under `root` (created on demand); an
    // empty root returns to the system folders.
    static void redirect(const QString& root);

private:
    static QString ensure(const QString& path);
};

}  // namespace davo

#pragma once

#include <QString>

namespace davo::desktop_entry {

// The program's path as a desktop entry's Exec wants it: in double quotes (it may hold spaces),
// with the backslash, quote, backtick and dollar escaped inside them and a percent sign doubled.
QString quotedProgram(const QString& program);
// Writes `text` to `path` in one step; throws `failure`, followed by the file system's reason, in
// Turkish when it cannot.
void write(const QString& path, const QString& text, const QString& failure);

// The entry that puts DAVO into the desktop's applications menu
// ($XDG_DATA_HOME/applications/davo.desktop).
QString menuEntryPath();
// Writes the menu entry for `program` with the icon at `iconPath` when there is none, and again
// when it starts another program (the build moved); an entry that starts this program is left as
// the user keeps it. Gives whether it wrote; throws as `write` does.
bool ensureMenuEntry(const QString& program, const QString& iconPath);

}  // namespace davo::desktop_entry

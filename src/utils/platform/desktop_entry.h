#pragma once

#include <QString>
#include <optional>

namespace davo::desktop_entry {

// A value as the desktop-entry format wants it: the backslash doubled, a tab, a carriage return
// and a leading blank written as their escapes. None when the value holds a line break or another
// control character, which no reader takes back as it was.
std::optional<QString> escapedValue(const QString& value);
// The program's path as one argument of an Exec value: quoted (it may hold spaces), with the
// backslash, quote, backtick and dollar escaped inside the quotes and a percent sign doubled, then
// escaped as every value is. None as for escapedValue.
std::optional<QString> quotedProgram(const QString& program);
// Writes `text` to `path` in one step; throws `failure`, followed by the file system's reason, in
// Turkish when it cannot.
void write(const QString& path, const QString& text, const QString& failure);

// The entry that puts DAVO into the desktop's applications menu
// ($XDG_DATA_HOME/applications/davo.desktop).
QString menuEntryPath();
// Writes the menu entry for `program` with the icon at `iconPath` when there is none, and again
// when it starts another program (the build moved); an entry that starts this program is left as
// the user keeps it. A path no entry can hold (a line break) writes nothing and says so in the
// log. Gives whether it wrote; throws as `write` does.
bool ensureMenuEntry(const QString& program, const QString& iconPath);

}  // namespace davo::desktop_entry

/*
 * Builds the menu entry file and the escaped values that go into it. A program path passes through
 * two layers, quoting for Exec and then the escaping every value gets, while the icon path needs
 * only the second. Both are worked out before the disk is touched, so a path that cannot be
 * written leaves an existing entry alone.
 */
#include "utils/platform/desktop_entry.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "utils/platform/app_folders.h"

namespace davo::desktop_entry {

// Tab and carriage return are matched before the control character test, which would otherwise
// refuse them; a line feed does fall through to it. Only a blank at index 0 is escaped, so " a b"
// becomes "\sa b".
std::optional<QString> escapedValue(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");  // readers drop blanks after the equals sign
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        else
            out += c;
    }
    return out;
}

std::optional<QString> quotedProgram(const QString& program) {
    QString quoted = program;
    // The backslash must come first, or the ones added for the other characters would be doubled
    // again. For /opt/a$b this step gives /opt/a\$b, and the final escaping turns it into
    // "/opt/a\\$b", quotes included.
    for (const char* ch : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(ch), QLatin1String("\\") + QLatin1String(ch));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // The value's own escapes are undone before the quotes are: a backslash of the quoting is
    // written doubled.
    return escapedValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

void write(const QString& path, const QString& text, const QString& failure) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure at
    // any of the three steps leaves the old file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error((failure + file.errorString()).toStdString());
}

QString menuEntryPath() {
    return AppFolders::applications() + QStringLiteral("/davo.desktop");
}

bool ensureMenuEntry(const QString& program, const QString& iconPath) {
    const std::optional<QString> quoted = quotedProgram(program);
    const std::optional<QString> icon = escapedValue(iconPath);
    if (!quoted || !icon) {
        // When both paths are unusable, the message names the program.
        qWarning().noquote() << QStringLiteral(
                                    "Uygulama menüsü kaydı yazılmadı: programın yolu satır sonu ya da "
                                    "denetim karakteri içeriyor, masaüstü kaydına yazılamaz: %1")
                                    .arg(quoted ? iconPath : program);
        return false;
    }
    const QString exec = QStringLiteral("Exec=") + *quoted;
    QFile existing(menuEntryPath());
    if (existing.open(QIODevice::ReadOnly)) {
        // Only the program's path is ours to keep current: a name, a hidden flag or anything else
        // the user changed through a menu editor stays.
        const QStringList lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
        // The whole line is compared, so a changed icon path alone does not cause a rewrite. An
        // entry that is absent, unreadable or starts something else is written anew in full.
        if (lines.contains(exec)) return false;
    }
    // Both values go into one arg call, which does not scan inserted text again. With chained
    // calls, a program path holding "%2", written as "%%2", would have the icon path put into it.
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=DAVO\n"
                             "Comment=Eczacılar için masaüstü asistanı\n"
                             "%1\n"
                             "Icon=%2\n"
                             "Terminal=false\n"
                             "Categories=Office;MedicalSoftware;\n")
                             .arg(exec, *icon);
    write(menuEntryPath(), text, QStringLiteral("Uygulama menüsü kaydı yazılamadı: "));
    return true;
}

}  // namespace davo::desktop_entry

#include "utils/platform/desktop_entry.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "utils/platform/app_folders.h"

namespace davo::desktop_entry {

namespace {

QString execLine(const QString& program) {
    return QStringLiteral("Exec=") + quotedProgram(program);
}

}  // namespace

QString quotedProgram(const QString& program) {
    QString quoted = program;
    for (const char* ch : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(ch), QLatin1String("\\") + QLatin1String(ch));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void write(const QString& path, const QString& text, const QString& failure) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error((failure + file.errorString()).toStdString());
}

QString menuEntryPath() {
    return AppFolders::applications() + QStringLiteral("/davo.desktop");
}

bool ensureMenuEntry(const QString& program, const QString& iconPath) {
    const QString exec = execLine(program);
    QFile existing(menuEntryPath());
    if (existing.open(QIODevice::ReadOnly)) {
        // Only the program's path is ours to keep current: a name, a hidden flag or anything else
        // the user changed through a menu editor stays.
        const QStringList lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
        if (lines.contains(exec)) return false;
    }
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=DAVO\n"
                             "Comment=Eczacılar için masaüstü asistanı\n"
                             "%1\n"
                             "Icon=%2\n"
                             "Terminal=false\n"
                             "Categories=Office;MedicalSoftware;\n")
                             .arg(exec, iconPath);
    write(menuEntryPath(), text, QStringLiteral("Uygulama menüsü kaydı yazılamadı: "));
    return true;
}

}  // namespace davo::desktop_entry

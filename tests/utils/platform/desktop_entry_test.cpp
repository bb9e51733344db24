#include "utils/platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/davo_test.h"
#include "utils/platform/app_folders.h"

using namespace davo;

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct DesktopEntry : DavoTest {};

}  // namespace

TEST_F(DesktopEntry, FirstStartWritesTheDesktopEntry) {
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    const QString path = desktop_entry::menuEntryPath();
    EXPECT_EQ(path, root.path() + "/applications/davo.desktop");

    // First start: the entry names the program, its icon and a Turkish comment.
    ASSERT_TRUE(
        desktop_entry::ensureMenuEntry("/opt/davo 1/build-run/davo", "/opt/davo 1/assets/icons/davo.svg"));
    const QString first = readAll(path);
    EXPECT_EQ(first,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=DAVO\n"
              "Comment=Eczacılar için masaüstü asistanı\n"
              "Exec=\"/opt/davo 1/build-run/davo\"\n"
              "Icon=/opt/davo 1/assets/icons/davo.svg\n"
              "Terminal=false\n"
              "Categories=Office;MedicalSoftware;\n");

    // Later starts of the same program leave the entry as the user keeps it (a menu editor hid it).
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("NoDisplay=true\n");
    edited.close();
    EXPECT_FALSE(
        desktop_entry::ensureMenuEntry("/opt/davo 1/build-run/davo", "/opt/davo 1/assets/icons/davo.svg"));
    EXPECT_TRUE(readAll(path).endsWith("NoDisplay=true\n"));

    // The build moved: the entry follows it. Characters the Exec key treats specially are escaped.
    ASSERT_TRUE(
        desktop_entry::ensureMenuEntry("/home/ayşe/%d$/davo", "/home/ayşe/%d$/assets/icons/davo.svg"));
    const QString moved = readAll(path);
    EXPECT_TRUE(moved.contains("Exec=\"/home/ayşe/%%d\\$/davo\"\n")) << moved.toStdString();
    EXPECT_FALSE(moved.contains("NoDisplay"));

    // Removed by the user: the next start puts it back, and nothing but the entry was written.
    QFile::remove(path);
    EXPECT_TRUE(desktop_entry::ensureMenuEntry("/home/ayşe/%d$/davo", "/i.svg"));
    EXPECT_EQ(QDir(root.path() + "/applications").entryList(QDir::Files), QStringList{"davo.desktop"});
}

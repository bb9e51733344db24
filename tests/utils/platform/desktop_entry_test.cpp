#include "utils/platform/desktop_entry.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/davo_test.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/notification_plan.h"

using namespace davo;

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct DesktopEntry : DavoTest {};

// GLib's own reader of desktop entries, as the desktop reads them, loaded where the system has it.
struct GLibKeyFile {
    using GError = struct {
        quint32 domain;
        int code;
        char* message;
    };
    void* lib = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F fn(const char* name) const {
        return reinterpret_cast<F>(dlsym(lib, name));
    }

    // The keys of the one group, each with its value as a string; none when GLib refuses the file.
    std::optional<QMap<QString, QString>> read(const QString& path) const {
        auto newFile = fn<void* (*)()>("g_key_file_new");
        auto load = fn<int (*)(void*, const char*, int, GError**)>("g_key_file_load_from_file");
        auto groups = fn<char** (*)(void*, std::size_t*)>("g_key_file_get_groups");
        auto keys = fn<char** (*)(void*, const char*, std::size_t*, GError**)>("g_key_file_get_keys");
        auto getString = fn<char* (*)(void*, const char*, const char*, GError**)>("g_key_file_get_string");
        auto freeFile = fn<void (*)(void*)>("g_key_file_free");
        auto freeStrings = fn<void (*)(char**)>("g_strfreev");
        auto freeOne = fn<void (*)(void*)>("g_free");
        void* file = newFile();
        std::optional<QMap<QString, QString>> out;
        GError* error = nullptr;
        if (load(file, QFile::encodeName(path).constData(), 0, &error)) {
            char** names = groups(file, nullptr);
            QMap<QString, QString> values;
            bool ok = names && names[0] && QString::fromUtf8(names[0]) == "Desktop Entry" && !names[1];
            char** keyNames = ok ? keys(file, "Desktop Entry", nullptr, nullptr) : nullptr;
            for (char** k = keyNames; ok && k && *k; ++k) {
                GError* keyError = nullptr;
                char* value = getString(file, "Desktop Entry", *k, &keyError);
                if (!value) {
                    ok = false;  // an escape GLib does not take
                    break;
                }
                values.insert(QString::fromUtf8(*k), QString::fromUtf8(value));
                freeOne(value);
            }
            if (keyNames) freeStrings(keyNames);
            if (names) freeStrings(names);
            if (ok) out = values;
        }
        freeFile(file);
        return out;
    }
    // The arguments of an Exec value: field codes first (%% is a percent sign, nothing else may
    // follow a percent sign here), then GLib's own shell-style splitting.
    std::optional<QStringList> execArguments(QString exec) const {
        QString expanded;
        for (qsizetype i = 0; i < exec.size(); ++i) {
            if (exec[i] != '%') {
                expanded += exec[i];
                continue;
            }
            if (i + 1 >= exec.size() || exec[i + 1] != '%') return std::nullopt;
            expanded += '%';
            ++i;
        }
        auto parse = fn<int (*)(const char*, int*, char***, GError**)>("g_shell_parse_argv");
        auto freeStrings = fn<void (*)(char**)>("g_strfreev");
        int argc = 0;
        char** argv = nullptr;
        GError* error = nullptr;
        if (!parse(expanded.toUtf8().constData(), &argc, &argv, &error)) return std::nullopt;
        QStringList out;
        for (int i = 0; i < argc; ++i) out << QString::fromUtf8(argv[i]);
        freeStrings(argv);
        return out;
    }
};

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
    EXPECT_TRUE(moved.contains("Exec=\"/home/ayşe/%%d\\\\$/davo\"\n")) << moved.toStdString();
    EXPECT_FALSE(moved.contains("NoDisplay"));

    // Removed by the user: the next start puts it back, and nothing but the entry was written.
    QFile::remove(path);
    EXPECT_TRUE(desktop_entry::ensureMenuEntry("/home/ayşe/%d$/davo", "/i.svg"));
    EXPECT_EQ(QDir(root.path() + "/applications").entryList(QDir::Files), QStringList{"davo.desktop"});
}

// Menu and login entries for a program in any folder read back, through GLib's key-file reader, as
// exactly the keys written with exactly the program's path; a folder no entry can hold writes none.
TEST_F(DesktopEntry, DesktopEntryParsesForAnyFolder) {
    const GLibKeyFile glib;
    ASSERT_NE(glib.lib, nullptr) << "libglib-2.0.so.0 yok";
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    const QStringList keys{"Categories", "Comment", "Exec", "Icon", "Name", "Terminal", "Type"};
    const QStringList loginKeys{
        "Comment", "Exec", "NoDisplay", "Name", "Terminal", "Type", "X-GNOME-Autostart-enabled"};
    for (const QString& folder :
         {QString("/opt/davo 1"), QString("/opt/%u 100%"), QString("/opt/\"tırnak\""),
          QString("/opt/ters\\bölü"), QString(" /baştaki boşluk/`$HOME`"), QString("/opt/sekme\tdavo\r")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString program = folder + "/davo";
        const QString icon = folder + "/assets/icons/davo.svg";
        QFile::remove(desktop_entry::menuEntryPath());
        ASSERT_TRUE(desktop_entry::ensureMenuEntry(program, icon));
        const auto menu = glib.read(desktop_entry::menuEntryPath());
        ASSERT_TRUE(menu.has_value()) << readAll(desktop_entry::menuEntryPath()).toStdString();
        EXPECT_EQ(QStringList(menu->keys()), keys);
        EXPECT_EQ(menu->value("Icon"), icon);
        EXPECT_EQ(glib.execArguments(menu->value("Exec")), QStringList{program});
        // The same program again leaves the entry as it is.
        EXPECT_FALSE(desktop_entry::ensureMenuEntry(program, icon));

        notification_plan::writeAutostart(program);
        const auto login = glib.read(notification_plan::autostartPath());
        ASSERT_TRUE(login.has_value()) << readAll(notification_plan::autostartPath()).toStdString();
        QStringList sortedLogin = loginKeys;
        sortedLogin.sort();
        QStringList got = login->keys();
        got.sort();
        EXPECT_EQ(got, sortedLogin);
        EXPECT_EQ(glib.execArguments(login->value("Exec")),
                  (QStringList{program, QString::fromLatin1(notification_plan::kHelperArgument)}));
    }

    // A line break would start key lines of its own: no entry at all, and the log says why.
    QFile::remove(desktop_entry::menuEntryPath());
    QFile::remove(notification_plan::autostartPath());
    const QString broken = "/opt/satır\nExec=/bin/sh/davo";
    EXPECT_FALSE(desktop_entry::ensureMenuEntry(broken, "/i.svg"));
    EXPECT_FALSE(desktop_entry::ensureMenuEntry("/opt/davo", "/opt/a\nb.svg"));
    EXPECT_FALSE(QFileInfo::exists(desktop_entry::menuEntryPath()));
    EXPECT_THROW(notification_plan::writeAutostart(broken), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(notification_plan::autostartPath()));
}

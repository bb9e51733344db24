/*
 * Resolves the folders the program writes to and creates the one asked for before returning its
 * path. Each accessor looks at one shared redirect root first: when it is set, the result is a
 * fixed subfolder of it, otherwise the place Qt reports for the user. Nothing is cached, so a
 * redirect counts from the next call on, while paths already handed out stay as they were.
 */
#include "utils/platform/app_folders.h"

#include <QDir>
#include <QStandardPaths>

#include "utils/test_resets.h"

namespace davo {

namespace {
QString& redirectRoot() {
    static QString root;
    return root;
}
}  // namespace

QString AppFolders::ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

QString AppFolders::documents() {
    if (!redirectRoot().isEmpty()) return ensure(redirectRoot() + "/documents");
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString AppFolders::temporary() {
    if (!redirectRoot().isEmpty()) return ensure(redirectRoot() + "/tmp");
    return ensure(QDir::tempPath());
}

QString AppFolders::applicationSupport() {
    if (!redirectRoot().isEmpty()) return ensure(redirectRoot() + "/support");
    return ensure(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppFolders::autostart() {
    if (!redirectRoot().isEmpty()) return ensure(redirectRoot() + "/autostart");
    return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart");
}

QString AppFolders::applications() {
    if (!redirectRoot().isEmpty()) return ensure(redirectRoot() + "/applications");
    return ensure(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

void AppFolders::redirect(const QString& root) {
    redirectRoot() = root;
}

namespace {
// An empty root is what the accessors read as no redirect, so this reset brings the system folders
// back.
const TestResets::On kTestReset(ResetStage::Seams, [] { AppFolders::redirect({}); });
}  // namespace

}  // namespace davo

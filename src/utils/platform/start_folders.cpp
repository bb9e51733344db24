/*
 * Remembers in memory the last folder used for each kind of file and picks a dialog's starting
 * folder from it. Kinds are plain string keys, so the same extensions must give the same key
 * whatever their order or letter case.
 */
#include "utils/platform/start_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "utils/platform/app_folders.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

QHash<QString, QString>& remembered() {
    static QHash<QString, QString> folders;
    return folders;
}

}  // namespace

// Lowercasing before sorting makes PNG, jpg and jpg, png both give "jpg,png"; an empty list gives
// "*".
QString StartFolders::kindOf(const QStringList& extensions) {
    QStringList kinds;
    for (const QString& e : extensions) kinds << e.toLower();
    std::sort(kinds.begin(), kinds.end());
    return kinds.isEmpty() ? QStringLiteral("*") : kinds.join(QLatin1Char(','));
}

QString StartFolders::folderKind() {
    return QStringLiteral("/");
}

QString StartFolders::startIn(const QString& kind, const QString& preferred) {
    if (!preferred.isEmpty() && QFileInfo(preferred).isDir()) return QDir::cleanPath(preferred);
    const QString folder = remembered().value(kind);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return AppFolders::documents();
}

void StartFolders::rememberFile(const QString& kind, const QString& filePath) {
    // An empty path leaves the remembered folder as it was; /a/b/c.pdf stores /a/b.
    if (!filePath.isEmpty()) rememberFolder(kind, QFileInfo(filePath).absolutePath());
}

void StartFolders::rememberFolder(const QString& kind, const QString& folder) {
    if (!folder.isEmpty()) remembered().insert(kind, QDir::cleanPath(folder));
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { remembered().clear(); });
}  // namespace

}  // namespace davo

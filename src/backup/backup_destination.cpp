/*
 * Turns a backup destination into a map and back, and decides from its kind or its path text
 * whether a cloud service syncs it. The names from backupDestinationKindName are what toMap writes
 * and what fromMap compares against, so changing one makes maps stored earlier read back as
 * computer.
 */
#include "backup/backup_destination.h"

#include <QRegularExpression>

#include "core/record_fields.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Yedek konumu");

// Every backslash of the pattern stands for one backslash in the path.
const QRegularExpression& cloudFolderPattern() {
    // Built on the first call and reused. The separator or text edge demanded on both sides keeps
    // matches to whole components: "/home/a/Dropbox (Work)/b" matches, "/home/a/MyDropbox/b" does
    // not.
    static const QRegularExpression pattern(
        QStringLiteral("(^|[/\\\\])(Library[/\\\\]Mobile Documents|Library[/\\\\]CloudStorage|iCloud ?Drive|"
                       "Google ?Drive[^/\\\\]*|My Drive|Drive['\u2019]ım|OneDrive[^/\\\\]*|Dropbox[^/\\\\]*|"
                       "Yandex\\.Disk[^/\\\\]*|pCloud ?Drive|Nextcloud)([/\\\\]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

QString backupDestinationKindName(BackupDestinationKind kind) {
    switch (kind) {
        case BackupDestinationKind::cloud:
            return QStringLiteral("cloud");
        case BackupDestinationKind::computer:
            return QStringLiteral("computer");
        case BackupDestinationKind::external:
            return QStringLiteral("external");
    }
    // Reached only when kind holds a value outside the three enumerators.
    return QStringLiteral("computer");
}

bool looksLikeCloudSyncPath(const QString& path) {
    // Judges the text alone: the folder need not exist, and symbolic links are not followed.
    return cloudFolderPattern().match(path).hasMatch();
}

bool BackupDestination::isCloudSynced() const {
    return kind == BackupDestinationKind::cloud || looksLikeCloudSyncPath(path);
}

QVariantMap BackupDestination::toMap() const {
    return {{"id", id},
            {"label", label},
            {"kind", backupDestinationKindName(kind)},
            {"path", path},
            {"manualEnabled", manualEnabled},
            {"autoEnabled", autoEnabled}};
}

BackupDestination BackupDestination::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    BackupDestination d;
    d.id = optionalText(map, "id", kKind).value_or(QString());
    d.label = optionalText(map, "label", kKind).value_or(QString());
    d.path = optionalText(map, "path", kKind).value_or(QString());
    const QVariant kind = map.value("kind");
    d.kind = BackupDestinationKind::computer;
    for (BackupDestinationKind k :
         {BackupDestinationKind::cloud, BackupDestinationKind::computer, BackupDestinationKind::external}) {
        // The comparison is exact, so "Cloud" stays computer; the type check keeps a value of
        // another type from being converted to text and matched.
        if (kind.typeId() == QMetaType::QString && kind.toString() == backupDestinationKindName(k))
            d.kind = k;
    }
    d.manualEnabled = optionalBool(map, "manualEnabled", true, kKind);
    d.autoEnabled = optionalBool(map, "autoEnabled", false, kKind);
    return d;
}

}  // namespace davo

#pragma once

#include <QString>
#include <QVariantMap>

namespace davo {

// Stored by name, in this order.
enum class BackupDestinationKind { cloud, computer, external };

QString backupDestinationKindName(BackupDestinationKind kind);

// True when a component of the path (or two, for the macOS ones) is a folder that a cloud
// service's desktop application keeps in sync: iCloud Drive, Google Drive, OneDrive, Dropbox,
// Yandex.Disk, pCloud Drive, Nextcloud, in any letter case.
bool looksLikeCloudSyncPath(const QString& path);

// A folder that finished backup files are copied into. Immutable: a change is a new value with the
// same id.
struct BackupDestination {
    QString id;
    QString label;
    BackupDestinationKind kind = BackupDestinationKind::computer;
    QString path;
    bool manualEnabled = true;
    bool autoEnabled = false;

    // A cloud folder is treated as one whatever kind the user chose.
    bool isCloudSynced() const;

    QVariantMap toMap() const;
    // Missing texts read as empty, an unknown kind as computer, missing switches as manual on and
    // automatic off; a value of the wrong kind throws RecordFormatError.
    static BackupDestination fromMap(const QVariantMap& map);

    bool operator==(const BackupDestination&) const = default;
};

}  // namespace davo

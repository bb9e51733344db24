#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "backup/backup_destination.h"

namespace davo {

class DataBox;

// The backup destinations and the schedule and status of automatic backups, in the plain box
// "be_auto_backup_settings". Holds nothing itself: every call reads or writes the box, so any
// number of instances may exist. Writes throw the record store's error; a stored value of another
// kind than the one a key holds (a text under "frequencyDays", a destination that is no map) makes
// the read throw RecordFormatError.
class AutoBackupSettingsRepository {
public:
    static constexpr const char* kBoxName = "be_auto_backup_settings";
    static constexpr int kDefaultFrequencyDays = 7;

    // In stored order. Without "destinations", an older single backup folder ("folderPath") becomes
    // the destination "Bilgisayar" and the list is stored (a failed store is ignored: the next read
    // migrates again).
    QList<BackupDestination> destinations() const;
    void setDestinations(const QList<BackupDestination>& list) const;
    void addDestination(const BackupDestination& destination) const;
    // Replaces every destination of that id in place; an unknown id stores the list unchanged.
    void updateDestination(const BackupDestination& destination) const;
    void removeDestination(const QString& id) const;

    int frequencyDays() const;
    void setFrequencyDays(int days) const;

    // None when missing or when the text is no date-time.
    std::optional<QDateTime> lastBackupAt() const;
    void setLastBackupAt(const QDateTime& at) const;

    std::optional<QString> lastAutoError() const;
    std::optional<QDateTime> lastAutoErrorAt() const;
    // A text is stored with the current time; none removes both keys.
    void setLastAutoError(const std::optional<QString>& error) const;

private:
    static DataBox& box();
    std::optional<QDateTime> readTime(const QString& key) const;
};

}  // namespace davo

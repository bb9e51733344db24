/*
 * Reads and writes the destinations, the schedule and the last outcome of automatic backups, one
 * box key at a time. Reads wrap the value as a one-key map and pass it to the shared record
 * readers, which check its kind. Adding, updating and removing a destination each read the whole
 * list, change it and store it whole. The first read may itself write, when it turns the older
 * single folder into a list.
 */
#include "backup/auto_backup_settings_repository.h"

#include <QUuid>

#include "core/box_store.h"
#include "core/record_fields.h"
#include "utils/clock.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Yedekleme ayarı");

// One key of the box as a record field, so the shared readers name it on a wrong kind.
QVariantMap field(const DataBox& box, const QString& key) {
    return {{key, box.get(key)}};
}

}  // namespace

DataBox& AutoBackupSettingsRepository::box() {
    return BoxStore::box(QString::fromLatin1(kBoxName));
}

QList<BackupDestination> AutoBackupSettingsRepository::destinations() const {
    DataBox& b = box();
    const QVariant stored = b.get(QStringLiteral("destinations"));
    // Only a null value leads to the migration below. An empty list is returned as it is, so
    // removing the last destination does not bring back the old folder, whose key is never removed
    // here.
    if (!stored.isNull()) {
        QList<BackupDestination> out;
        for (const QVariant& item :
             record_fields::optionalList(field(b, "destinations"), "destinations", kKind)) {
            // One wrong item fails the whole read instead of being dropped; otherwise the next
            // add, update or remove would store the list without it.
            if (item.typeId() != QMetaType::QVariantMap)
                record_fields::failField(kKind, QStringLiteral("destinations"),
                                         QStringLiteral("kayıt listesi"));
            out << BackupDestination::fromMap(item.toMap());
        }
        return out;
    }
    const std::optional<QString> folder =
        record_fields::optionalText(field(b, "folderPath"), "folderPath", kKind);
    // Without an old folder nothing is stored, so a later read looks again.
    if (!folder || folder->isEmpty()) return {};
    BackupDestination migrated;
    migrated.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Also the default label of the computer kind, so labelAfterKindChange() lets it follow a
    // change of kind.
    migrated.label = QStringLiteral("Bilgisayar");
    migrated.kind = BackupDestinationKind::computer;
    migrated.path = *folder;
    migrated.manualEnabled = true;
    // The old switch governed automatic backups only; when it is missing they stay off.
    migrated.autoEnabled = record_fields::optionalBool(field(b, "enabled"), "enabled", false, kKind);
    const QList<BackupDestination> list{migrated};
    try {
        // Stores the list directly: addDestination() would call destinations() again, find no list
        // yet and never end.
        setDestinations(list);
    } catch (const std::exception&) {
        // The next read migrates again, with a new id.
    }
    return list;
}

// Replaces the stored list as a whole, in the given order; whatever is not in it is gone.
void AutoBackupSettingsRepository::setDestinations(const QList<BackupDestination>& list) const {
    QVariantList maps;
    for (const BackupDestination& d : list) maps << d.toMap();
    box().put(QStringLiteral("destinations"), maps);
}

// Appends without comparing ids, so a destination with an id already in the list makes a second
// entry.
void AutoBackupSettingsRepository::addDestination(const BackupDestination& destination) const {
    QList<BackupDestination> list = destinations();
    list << destination;
    setDestinations(list);
}

void AutoBackupSettingsRepository::updateDestination(const BackupDestination& destination) const {
    QList<BackupDestination> list = destinations();
    // The loop does not stop at the first match, so entries sharing an id all become the same
    // destination.
    for (BackupDestination& d : list) {
        if (d.id == destination.id) d = destination;
    }
    setDestinations(list);
}

void AutoBackupSettingsRepository::removeDestination(const QString& id) const {
    QList<BackupDestination> list = destinations();
    list.removeIf([&](const BackupDestination& d) { return d.id == id; });
    setDestinations(list);
}

int AutoBackupSettingsRepository::frequencyDays() const {
    return record_fields::optionalInt(field(box(), "frequencyDays"), "frequencyDays", kDefaultFrequencyDays,
                                      kKind);
}

// Stored without a range check. With 0 a backup is due again on the same day, since 0 days passed
// is not less than 0.
void AutoBackupSettingsRepository::setFrequencyDays(int days) const {
    box().put(QStringLiteral("frequencyDays"), days);
}

// A missing key gives none, which the automatic run takes as never backed up. A value that is no
// text throws instead.
std::optional<QDateTime> AutoBackupSettingsRepository::readTime(const QString& key) const {
    const std::optional<QString> text = record_fields::optionalText(field(box(), key), key, kKind);
    if (!text) return std::nullopt;
    return record_fields::parseIso(*text);
}

std::optional<QDateTime> AutoBackupSettingsRepository::lastBackupAt() const {
    return readTime(QStringLiteral("lastBackupAt"));
}

void AutoBackupSettingsRepository::setLastBackupAt(const QDateTime& at) const {
    box().put(QStringLiteral("lastBackupAt"), record_fields::isoText(at.toLocalTime()));
}

std::optional<QString> AutoBackupSettingsRepository::lastAutoError() const {
    return record_fields::optionalText(field(box(), "lastAutoError"), "lastAutoError", kKind);
}

std::optional<QDateTime> AutoBackupSettingsRepository::lastAutoErrorAt() const {
    return readTime(QStringLiteral("lastAutoErrorAt"));
}

// Text and time are written and removed together, so lastAutoErrorAt() does not keep the time of
// an error already cleared.
void AutoBackupSettingsRepository::setLastAutoError(const std::optional<QString>& error) const {
    DataBox& b = box();
    if (error) {
        b.put(QStringLiteral("lastAutoError"), *error);
        b.put(QStringLiteral("lastAutoErrorAt"), record_fields::isoText(Clock::now().toLocalTime()));
    } else {
        b.remove(QStringLiteral("lastAutoError"));
        b.remove(QStringLiteral("lastAutoErrorAt"));
    }
}

}  // namespace davo

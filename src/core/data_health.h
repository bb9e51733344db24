#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/damaged_boxes.h"

namespace davo {

// Levels of the data-health report, from good to undetermined.
enum class HealthLevel { ok, warn, bad, unknown };

// One line of the report.
struct HealthCheck {
    QString title;
    HealthLevel level = HealthLevel::unknown;
    QString summary;
    QString detail;
};

// Up to three names joined by ", "; more read "a, b, c ve N tane daha".
QString healthBoxList(const QStringList& names);

// Each check is built from its figures alone; the schedule check also reads today's date.
HealthCheck backupScheduleCheck(int destinations, int frequencyDays,
                                const std::optional<QDateTime>& lastBackupAt,
                                const std::optional<QString>& lastAutoError,
                                const std::optional<QDateTime>& lastAutoErrorAt);
HealthCheck backupContentCheck(const QStringList& warnings, const QStringList& failedBoxes);
HealthCheck encryptionCheck(const QStringList& encrypted, const QStringList& failed, const QStringList& plain,
                            bool keyInOwnerFile = false);
HealthCheck emptyBranchCheck(int emptyCount, const QStringList& emptyTitles, int expectedCount);
HealthCheck provenanceCheck(int shortNotes, int longNotes, int missingCitations);
// Records skipped per box, and box files found damaged when they were opened.
HealthCheck corruptRecordCheck(const QMap<QString, int>& counts, const QList<BoxDamage>& damage = {});
HealthCheck storageCheck(qint64 bytes, int contentCount, int menuCount);

// Over the six checks (the storage line does not count).
HealthLevel overallLevel(const QList<HealthCheck>& checks);

// The citation figures of the knowledge base's notes (counted by kb's countProvenance).
struct ProvenanceCounts {
    int shortNotes = 0;
    int longNotes = 0;
    int missing = 0;  // long notes without their citation
};

// Bytes of every ".murv" file directly in `folder`, plus every file directly in its
// "davo_belgeler" subfolder.
qint64 recordFilesSize(const QString& folder);

// "2.0 MB" from 0.1 MB on, else whole KB ("49 KB").
QString formatSavedSize(qint64 bytes);
// The message after a compaction that saved `savedBytes`.
QString compactionMessage(qint64 savedBytes);

}  // namespace davo

#include "core/data_health_sources.h"

#include <QFileInfo>

namespace davo {

namespace {
DataHealthSources& installed() {
    static DataHealthSources sources;
    return sources;
}
}  // namespace

DataHealthSources DataHealthSources::standard() {
    return installed();
}

void DataHealthSources::installStandard(DataHealthSources sources) {
    installed() = std::move(sources);
}

namespace {
QStringList withoutDamaged(const PersonalBoxesReport& boxes) {
    QStringList failed = boxes.failed;
    for (const QString& name : boxes.damaged) failed.removeAll(name);
    return failed;
}
}  // namespace

DataHealthReport computeDataHealth(const DataHealthSources& s) {
    const PersonalBoxesReport boxes = s.personalBoxes ? s.personalBoxes() : PersonalBoxesReport();

    std::optional<QDateTime> lastBackup;
    int frequency = 7;
    int destinations = 0;
    std::optional<QString> lastError;
    std::optional<QDateTime> lastErrorAt;
    try {
        lastBackup = s.lastBackupAt();
        frequency = s.frequencyDays();
        destinations = s.destinationCount();
        lastError = s.lastAutoError();
        lastErrorAt = s.lastAutoErrorAt();
    } catch (...) {
        // The reads that did not happen keep their defaults.
    }

    MenuFillFigures fill;
    try {
        fill = s.menuFill();
    } catch (...) {
        fill = MenuFillFigures();
    }

    ProvenanceCounts provenance;
    try {
        provenance = s.provenance();
    } catch (...) {
    }

    QStringList warnings;
    try {
        warnings = s.backupWarnings();
    } catch (...) {
    }

    DataHealthReport r;
    r.lastBackupAt = lastBackup;
    r.checks << backupScheduleCheck(destinations, frequency, lastBackup, lastError, lastErrorAt)
             << backupContentCheck(warnings, boxes.failed)
             // A box whose file is damaged is no key problem: it is named under record integrity.
             << encryptionCheck(boxes.encrypted, withoutDamaged(boxes), boxes.plain,
                                boxes.keyPlace == SecretPlace::OwnerFile)
             << emptyBranchCheck(fill.empty, fill.emptyBranchTitles.mid(0, 3), fill.expected)
             << provenanceCheck(provenance.shortNotes, provenance.longNotes, provenance.missing)
             << corruptRecordCheck(s.corruptCounts ? s.corruptCounts() : QMap<QString, int>(),
                                   s.damagedBoxes ? s.damagedBoxes() : QList<BoxDamage>());
    r.overall = overallLevel(r.checks);
    return r;
}

qint64 measureRecordFiles(const DataHealthSources& s) {
    const std::optional<QString> path = s.mainBoxPath();
    if (!path) return 0;
    return recordFilesSize(QFileInfo(*path).absolutePath());
}

}  // namespace davo

/*
 * Gathers the figures behind the data-health report and turns them into checks. Each source is a
 * callable bound to a store, so nothing is read when the set is built and a report shows the state
 * at the moment it is computed. computeDataHealth() reads the backup settings, menu fill,
 * provenance and warnings in separate try blocks, so a failure in one group costs only that
 * group's figures, then derives the overall level from the finished checks.
 */
#include "core/data_health_sources.h"

#include <QFileInfo>
#include <QSet>

#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_file.h"
#include "core/app_database.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "kb/content_repository.h"
#include "kb/menu_fill.h"
#include "kb/menu_repository.h"

namespace davo {

MenuFillFigures menuFillFromRepositories() {
    const FillSummary& summary = MenuFill::summary();
    MenuFillFigures fill;
    fill.expected = summary.menuCount;
    fill.empty = summary.emptyCount;
    // All titles are copied here; computeDataHealth() does the shortening.
    for (const EmptyBranch& branch : summary.emptyBranches) fill.emptyBranchTitles << branch.node.title;
    return fill;
}

// The lambdas capture nothing, so the set can be copied and kept freely. The settings repository
// is built anew at each read.
DataHealthSources DataHealthSources::standard() {
    DataHealthSources s;
    s.personalBoxes = [] { return PersonalBoxes::last(); };
    s.lastBackupAt = [] { return AutoBackupSettingsRepository().lastBackupAt(); };
    s.frequencyDays = [] { return AutoBackupSettingsRepository().frequencyDays(); };
    s.destinationCount = [] {
        return static_cast<int>(AutoBackupSettingsRepository().destinations().size());
    };
    s.lastAutoError = [] { return AutoBackupSettingsRepository().lastAutoError(); };
    s.lastAutoErrorAt = [] { return AutoBackupSettingsRepository().lastAutoErrorAt(); };
    s.backupWarnings = [] { return BackupReport::warnings; };
    s.menuFill = [] { return menuFillFromRepositories(); };
    // The return type is deduced as a value, so the caller gets a list of its own and no reference
    // into the repository.
    s.contentItems = [] { return *ContentRepository::all(); };
    s.mainBoxPath = [] { return AppDatabase::mainBoxPath(); };
    s.menuRecordCount = [] { return MainBoxes::menu().length(); };
    s.corruptCounts = [] { return CorruptRecords::counts(); };
    s.damagedBoxes = [] { return DamagedBoxes::all(); };
    s.hasRepairNotice = [] { return DamagedBoxes::hasRepairs(); };
    s.dismissRepairNotice = [] { DamagedBoxes::dismissRepairs(); };
    s.compactMainBoxes = [] { AppDatabase::compactMainBoxes(); };
    return s;
}

namespace {
// With failed = {a, b} and damaged = {b} the result is {a}. The backup content check still
// receives the full failed list.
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
    // If frequencyDays throws, the backup time already read stays, while the interval remains 7
    // and the destinations 0. An unset entry throws std::bad_function_call and so ends up in the
    // same catch.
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
        // Reading and counting share the try block, so a failure in either leaves the counts at
        // their defaults.
        provenance = countProvenance(s.contentItems());
    } catch (...) {
    }

    QStringList warnings;
    try {
        warnings = s.backupWarnings();
    } catch (...) {
    }

    DataHealthReport r;
    r.lastBackupAt = lastBackup;
    // Titles are cut to the first three, but the number of empty menus is passed uncut. With two
    // titles mid(0, 3) simply gives both.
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
    // The folder is measured, not the one file: for "/data/menu.box" that is "/data".
    return recordFilesSize(QFileInfo(*path).absolutePath());
}

}  // namespace davo

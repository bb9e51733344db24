/*
 * Connects the figures of the data-health report to the stores that hold them.
 * standardDataHealthSources hands back a set of small functions and runs none of them itself, so
 * start-up can install the set before the boxes are opened. Each figure is fetched when its
 * function is called, not when the set is built.
 */
#include "app/standard_health_sources.h"

#include "app/app_database.h"
#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_file.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "kb/content_repository.h"
#include "kb/menu_fill.h"
#include "kb/provenance.h"

namespace davo {

MenuFillFigures menuFillFromRepositories() {
    // The summary is held by reference, so no copy of it is made; the figures the report needs are
    // copied out of it below.
    const FillSummary& summary = MenuFill::summary();
    MenuFillFigures fill;
    fill.expected = summary.menuCount;
    fill.empty = summary.emptyCount;
    // Titles are taken in the summary's own order.
    for (const EmptyBranch& branch : summary.emptyBranches) fill.emptyBranchTitles << branch.node.title;
    return fill;
}

DataHealthSources standardDataHealthSources() {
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
    s.provenance = [] { return countProvenance(*ContentRepository::all()); };
    s.contentCount = [] { return int(ContentRepository::all()->size()); };
    s.mainBoxPath = [] { return AppDatabase::mainBoxPath(); };
    s.menuRecordCount = [] { return MainBoxes::menu().length(); };
    s.corruptCounts = [] { return CorruptRecords::counts(); };
    s.damagedBoxes = [] { return DamagedBoxes::all(); };
    s.hasRepairNotice = [] { return DamagedBoxes::hasRepairs(); };
    // Unlike the entries above, this one and the next act on the stores instead of answering a
    // question, so calling them has effects.
    s.dismissRepairNotice = [] { DamagedBoxes::dismissRepairs(); };
    s.compactMainBoxes = [] { AppDatabase::compactMainBoxes(); };
    return s;
}

}  // namespace davo

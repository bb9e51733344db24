#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/box_catalogue.h"
#include "core/data_health.h"
#include "core/personal_boxes.h"

namespace davo {

// The fill summary of the menu tree as the report needs it.
struct MenuFillFigures {
    int expected = 0;  // menus expected to hold content
    int empty = 0;     // of those, the ones with nothing in their whole branch
    QStringList emptyBranchTitles;
};

// Where the report takes its figures from. Every entry may fail; the report then falls back
// as described beside it. Tests hand in their own.
struct DataHealthSources {
    std::function<PersonalBoxesReport()> personalBoxes;
    // Backup settings, read in this order; one failing read leaves it and the later ones at
    // their defaults (no time, 7 days, 0 destinations, no error, no error time).
    std::function<std::optional<QDateTime>()> lastBackupAt;
    std::function<int()> frequencyDays;
    std::function<int()> destinationCount;
    std::function<std::optional<QString>()> lastAutoError;
    std::function<std::optional<QDateTime>()> lastAutoErrorAt;
    // Warnings of the last backup built in this run.
    std::function<QStringList()> backupWarnings;
    std::function<MenuFillFigures()> menuFill;            // failure: 0, 0, no titles
    std::function<ProvenanceCounts()> provenance;         // failure: counts stay at 0
    std::function<int()> contentCount;                    // content items, for the storage line
    std::function<std::optional<QString>()> mainBoxPath;  // file of the menu box
    std::function<int()> menuRecordCount;
    std::function<QMap<QString, int>()> corruptCounts;
    std::function<QList<BoxDamage>()> damagedBoxes;
    // Repaired box files stay reported until the user dismisses them here.
    std::function<bool()> hasRepairNotice;
    std::function<void()> dismissRepairNotice;
    std::function<void()> compactMainBoxes;

    // The program's own stores, as start-up installed them; every entry is empty before.
    static DataHealthSources standard();
    static void installStandard(DataHealthSources sources);
};

struct DataHealthReport {
    // Backup schedule, backup contents, encryption, content tree, citations, record integrity.
    QList<HealthCheck> checks;
    std::optional<QDateTime> lastBackupAt;
    HealthLevel overall = HealthLevel::unknown;
};

DataHealthReport computeDataHealth(const DataHealthSources& sources);

// Bytes of the record files beside the menu box; 0 when there is no menu box. Failures pass.
qint64 measureRecordFiles(const DataHealthSources& sources);

}  // namespace davo

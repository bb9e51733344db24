#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "pharmacy/parsed_pharmacy_file.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "utils/platform/file_dialog_seam.h"

namespace davo {

// One expected export of an import source.
struct PharmacyDataNeed {
    PharmacyDataKind kind;
    QString title;   // short name shown in bold
    QString source;  // the backup file's name, or the report's name in the pharmacy program
    QString use;     // what the analyses take from it
    bool required;
};

// The ten files made from a backup, and the eight Excel reports, in the order they are listed.
const QList<PharmacyDataNeed>& backupNeeds();
const QList<PharmacyDataNeed>& excelNeeds();

// Which source the import screen opens on: the backup unless only Excel sales reports (and no
// fact kind) are stored.
bool opensOnBackup(const QList<PharmacyDataset>& stored);

// One file picked on the import screen: ready to transfer (parsed set) or unusable (error set).
struct PharmacyPick {
    QString name;
    std::optional<ParsedPharmacyFile> parsed;
    std::optional<QString> error;

    bool ready() const { return parsed.has_value(); }
};

// Reads and recognises one picked file; never throws. Touches no box, so it may run on a worker.
PharmacyPick readPharmacyPick(const PickedFile& file);

// The picks after a new choice: without a row, the new picks alone; from a row, the earlier
// ready picks of kinds the new ones do not bring, then the new ones. Of two ready picks of a kind
// whose record is replaced whole (all but purchases and invoices), the earlier becomes unusable:
// only the later would end up stored.
QList<PharmacyPick> mergePicks(const QList<PharmacyPick>& earlier, const QList<PharmacyPick>& fresh,
                               bool fromRow);

// Entries of `needs` that are required and neither stored nor picked, in list order.
QList<PharmacyDataNeed> missingRequired(const QList<PharmacyDataNeed>& needs,
                                        const QList<PharmacyDataset>& stored,
                                        const QList<PharmacyPick>& picks);

// "yüklü: 120 satır · 01.01.2024 – 31.12.2024 · 05.02.2025" for stored datasets of one kind.
QString loadedText(const QList<PharmacyDataset>& stored);

}  // namespace davo

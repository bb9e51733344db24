#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "murv/object/value.h"
#include "pharmacy/parsed_pharmacy_file.h"
#include "pharmacy/pharmacy_data.h"
#include "pharmacy/pharmacy_settings.h"

namespace davo {

// The summary of one stored dataset record, for lists; the rows stay in the box.
struct PharmacyDataset {
    QString key;
    PharmacyDataKind kind = PharmacyDataKind::Products;
    QDateTime importedAt;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    int rowCount = 0;
};

// A span of sales the analysis works on; local date-times.
struct SalesPeriod {
    QDateTime start;
    QDateTime end;
    bool operator==(const SalesPeriod&) const = default;
};

// What a load of one period reads from the box, taken on the box's thread (loadSource) and made
// into rows on any thread (decode): a large pharmacy's millions of rows are decoded on a worker,
// and the box keeps none of them in memory after.
struct PharmacyStoredData {
    std::optional<SalesPeriod> period;
    std::optional<QDateTime> stockAt;     // import time of the stock list
    std::optional<QDateTime> productsAt;  // import time of the product list
    QHash<QString, murv::Value> records;  // the dataset records the load takes, by key
};

// One save of a parsed file, in three steps: what it needs from the box, taken on the box's thread
// (prepareSave); the record made from it on any thread (encodeSave); the write on the box's thread
// (writeSave). A million-row file is converted on a worker while the window goes on.
struct PharmacySave {
    ParsedPharmacyFile file;
    QString fileName;
    QString key;  // empty: nothing to write (a purchase or invoice file without any dated row)
    QDateTime now;
    std::optional<QDateTime> periodStart, periodEnd;  // the three sales kinds
    std::optional<murv::Value> stored;                // purchases and invoices: the record they merge with
};

// Counts the completed writes of the pharmacy dataset store for the whole run; the stale-data card
// and the home panel rebuild when it changes.
class PharmacyDataChanges : public QObject {
    Q_OBJECT
public:
    int value() const { return value_; }
    void raise();

Q_SIGNALS:
    void changed(int value);

private:
    int value_ = 0;
};

// The pharmacy's imported exports in the encrypted box "be_pharmacy_data": one dataset record per
// report kind (per kind and period for the three sales reports), the analysis thresholds under
// "ayarlar", the reminder snooze under "veriHatirlatma" and the headline figures last worked out
// under "ozetRakamlar". Holds no state: every read decodes the
// box again. Writes are synchronous and throw when the box refuses them; the change counter rises
// only after a write that completed.
class PharmacyDataRepository {
public:
    static const QString kBox;
    static PharmacyDataChanges& changes();

    // Stores a parsed export (see the .cpp for what replaces and what merges). The period is needed
    // by the three sales kinds and ignored by the others.
    void save(const ParsedPharmacyFile& file, const QString& fileName,
              const std::optional<QDateTime>& periodStart = std::nullopt,
              const std::optional<QDateTime>& periodEnd = std::nullopt);
    // The save in its steps (see PharmacySave); save() runs the three in a row. prepareSave throws
    // as save() does for a sales file without a period; writeSave raises the change counter.
    PharmacySave prepareSave(const ParsedPharmacyFile& file, const QString& fileName,
                             const std::optional<QDateTime>& periodStart = std::nullopt,
                             const std::optional<QDateTime>& periodEnd = std::nullopt) const;
    // The key and the record to store, none when there is nothing to write; pure.
    static std::optional<std::pair<QString, murv::Value>> encodeSave(const PharmacySave& save);
    void writeSave(const std::optional<std::pair<QString, murv::Value>>& record);

    // Deletes whatever is stored under `key`.
    void deleteKey(const QString& key);

    // Stored datasets in kind order, newest import first within a kind.
    QList<PharmacyDataset> datasets() const;
    std::optional<QDateTime> lastImportedAt() const;

    // The periods the stored sales can answer for; the first is the default.
    QList<SalesPeriod> salesPeriods() const;
    // Everything stored, with the sales of one period (the first of salesPeriods when none).
    PharmacyData load(const std::optional<SalesPeriod>& period = std::nullopt) const;
    // load() in its two steps: the stored records it takes, read on the box's thread, and the rows
    // made of them, on any thread.
    PharmacyStoredData loadSource(const std::optional<SalesPeriod>& period = std::nullopt) const;
    static PharmacyData decode(const PharmacyStoredData& source);
    // Every stored purchase line, ascending invoice date.
    QList<PurchaseRow> purchases() const;

    PharmacySettings settings() const;
    void saveSettings(const PharmacySettings& settings);

    // Figures worked out from the data stored now for a period (the one load() took: none when
    // there are no sales), as storeFigures kept them; none when they were kept for other data
    // (an import or a deletion since), for another period, or never.
    std::optional<QVariantMap> storedFigures(const std::optional<SalesPeriod>& period) const;
    // Keeps figures worked out from the data as it is stored now; raises no change, and a box
    // that refuses the write only means they are worked out again next time.
    void storeFigures(const std::optional<SalesPeriod>& period, const QVariantMap& figures);
    // What the stored datasets are now; figures kept under another stamp count for other data.
    QString datasetsStamp() const;
    // storeFigures for figures worked out from the data as it stood under `stamp`: kept only while
    // the datasets are still the same.
    void storeFigures(const QString& stamp, const std::optional<SalesPeriod>& period,
                      const QVariantMap& figures);

    std::optional<QDateTime> reminderSnoozedUntil() const;
    void snoozeReminderUntil(const QDateTime& until);

    // "salesRx|2024-01-01|2024-12-31"
    static QString salesKey(PharmacyDataKind kind, const QDateTime& start, const QDateTime& end);
    // The row lists stored under a dataset key, elements that are not lists left out.
    QVariantList rows(const QString& key) const;
};

}  // namespace davo

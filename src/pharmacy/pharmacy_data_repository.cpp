// Box "be_pharmacy_data". A dataset record is a map, members in this order:
//   "kind"  the kind's stored name        "file"  the picked file's name
//   "at"    import time, ms since epoch   "from", "to"  the covered range in ms, or null
//   "rows"  the rows, each in its kind's stored list form
// Keys: the kind's name ("products", "stock", "purchases", "salesMonthly" ...), and for the three
// sales reports the kind, "|", the first and "|" the last day of the period ("salesRx|2024-01-01|
// 2024-12-31"), one record per period. Purchases and invoices merge with what is stored; every
// other kind replaces its record whole.
#include "pharmacy/pharmacy_data_repository.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "accounts/usage_service.h"
#include "core/box_elements.h"
#include "core/box_store.h"
#include "core/murv_values.h"
#include "core/ordered_record.h"
#include "core/stored_entries.h"
#include "core/stored_number.h"
#include "utils/clock.h"
#include "utils/parallel_ranges.h"
#include "utils/platform/allocator.h"

namespace davo {

const QString PharmacyDataRepository::kBox = QStringLiteral("be_pharmacy_data");

// The value is raised before the signal goes out, so a listener that reads it sees the same number
// it is handed.
void PharmacyDataChanges::raise() {
    ++value_;
    Q_EMIT changed(value_);
}

// Created on first use and never deleted, so it can still be reached while other static objects
// are being destroyed at exit.
PharmacyDataChanges& PharmacyDataRepository::changes() {
    static PharmacyDataChanges* counter = new PharmacyDataChanges;
    return *counter;
}

namespace {

// These entries share the box with the dataset records. datasets() passes over them as long as
// they have no "kind" member naming a report kind, so none may be given one.
const QString kSettingsKey = QStringLiteral("ayarlar");
const QString kSnoozeKey = QStringLiteral("veriHatirlatma");
const QString kFiguresKey = QStringLiteral("ozetRakamlar");
// Raised whenever the figures are worked out differently, so that none kept before count.
constexpr int kFiguresVersion = 1;

DataBox& box() {
    return BoxStore::box(PharmacyDataRepository::kBox);
}

// Null and values that are no stored integer give none.
std::optional<QDateTime> dateOfMs(const QVariant& v) {
    const std::optional<qint64> ms = storedInteger(v);
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

bool isSalesKind(PharmacyDataKind kind) {
    return kind == PharmacyDataKind::SalesAll || kind == PharmacyDataKind::SalesRx ||
           kind == PharmacyDataKind::SalesRetail;
}

// Each of the rows converted to the record store's list form, on several threads.
template <class Row>
murv::Value rowsValue(const QList<Row>& rows) {
    // The vector has its full size before the work starts, so each thread fills only its own
    // slots; no lock is needed and the order of the rows is kept.
    std::vector<murv::Value> items(std::size_t(rows.size()));
    forEachRange(0, int(rows.size()), threadsFor(rows.size(), 20000), [&](int, int from, int to) {
        for (int i = from; i < to; ++i) items[std::size_t(i)] = toMurvValue(QVariant(rows[i].toRow()));
    });
    return murv::Value::list(std::move(items));
}

// The rows of a stored dataset record, converted on several threads. A row that is no list, or
// shorter than its form, was never written by this store and is left out.
template <class Row>
QList<Row> rowsOf(const murv::Value* record) {
    static const murv::Value kRows("rows");
    // No record, a record that is no map and one without a list of rows all read as an empty list,
    // so callers can pass the result of a failed lookup.
    if (!record || !record->isMap()) return {};
    const murv::Value* list = record->asMap().find(kRows);
    if (!list || !list->isList()) return {};
    std::vector<murv::Value> converted;
    if (list->kind() != murv::ValueKind::List) {
        // A list of one kind of value holds no row lists; read it as the plain way would.
        for (const QVariant& v : fromMurvValue(*list).toList()) converted.push_back(toMurvValue(v));
    }
    const std::vector<murv::Value>& items =
        list->kind() == murv::ValueKind::List ? list->asValues() : converted;
    const qsizetype n = qsizetype(items.size());
    if (n == 0) return {};
    // Rows are default-built up front and the pointer is taken once, before the threads start.
    // Writing through operator[] of the QList inside them could make the list detach concurrently.
    QList<Row> out(n);
    // One char per row rather than vector<bool>, whose neighbouring flags share memory and could
    // not be written from several threads.
    std::vector<char> kept(std::size_t(n), 0);
    Row* slots = out.data();
    forEachRange(0, int(n), threadsFor(n, 20000), [&](int, int from, int to) {
        for (int at = from; at < to; ++at) {
            const QVariant v = fromMurvValue(items[std::size_t(at)]);
            if (v.typeId() != QMetaType::QVariantList) continue;
            try {
                slots[at] = Row::fromRow(v.toList());
                kept[std::size_t(at)] = 1;
            } catch (const std::invalid_argument&) {
            }
        }
    });
    // When nothing was left out, the list is returned as it is. Otherwise the good rows are moved
    // together in order: flags 1, 0, 1 give a list of the first and third rows.
    if (std::find(kept.begin(), kept.end(), 0) == kept.end()) return out;
    QList<Row> whole;
    whole.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (kept[std::size_t(i)]) whole.append(std::move(slots[i]));
    return whole;
}

// Takes rows that are already converted and moves them in, so a large list is not copied. The
// members are all present in every record; an unknown range is null rather than left out.
murv::Value datasetRecord(PharmacyDataKind kind, const QString& fileName, const QDateTime& now,
                          const QVariant& from, const QVariant& to, murv::Value rows) {
    murv::ValueMap r;
    r.reserve(6);
    r.set(murv::Value("kind"), toMurvValue(kindName(kind)));
    r.set(murv::Value("file"), toMurvValue(fileName));
    r.set(murv::Value("at"), toMurvValue(qint64(now.toMSecsSinceEpoch())));
    r.set(murv::Value("from"), toMurvValue(from));
    r.set(murv::Value("to"), toMurvValue(to));
    r.set(murv::Value("rows"), std::move(rows));
    return murv::Value::map(std::move(r));
}

// Purchases and invoices: the stored rows outside the file's first and last date stay, the file's
// rows come in, all sorted by date (equal dates keep stored rows first).
template <class Row>
murv::Value mergedRecord(PharmacyDataKind kind, const QList<Row>& fileRows,
                         const std::pair<QDateTime, QDateTime>& range, const QString& fileName,
                         const QDateTime& now, const murv::Value* stored) {
    // Within the file's span, both ends included, the file wins completely, even over stored rows
    // it does not contain. With stored rows of 1, 5 and 9 March and a file from 3 to 9 March, only
    // the one of 1 March stays. Importing the same file again therefore adds no duplicates.
    QList<Row> merged;
    for (const Row& r : rowsOf<Row>(stored))
        if (r.date < range.first || r.date > range.second) merged.append(r);
    merged.append(fileRows);
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Row& a, const Row& b) { return a.date < b.date; });
    // The list is sorted by now, so its first and last rows give the covered range of old and new
    // rows together. An empty list must be caught before first() and last() are called.
    const QVariant from = merged.isEmpty() ? QVariant::fromValue(nullptr) : storedDate(merged.first().date);
    const QVariant to = merged.isEmpty() ? QVariant::fromValue(nullptr) : storedDate(merged.last().date);
    return datasetRecord(kind, fileName, now, from, to, rowsValue(merged));
}

// Only the date counts, so two times on the same day give the same key.
QString dayKey(const QDateTime& date) {
    return UsageService::usageDayKey(date.date());
}

// What the stored datasets are: every import or deletion changes it.
QString stampOf(const QList<PharmacyDataset>& datasets) {
    // One line per dataset, with "-" for a missing end of the range. The text also depends on the
    // order of the list, so stamps are comparable only when both come from datasets().
    QString stamp;
    const auto ms = [](const std::optional<QDateTime>& d) {
        return d ? QString::number(d->toMSecsSinceEpoch()) : QStringLiteral("-");
    };
    for (const PharmacyDataset& d : datasets)
        stamp += d.key + u'|' + QString::number(d.importedAt.toMSecsSinceEpoch()) + u'|' + ms(d.from) + u'|' +
                 ms(d.to) + u'|' + QString::number(d.rowCount) + u'\n';
    return stamp;
}

// The identity under which figures are kept: version, state of the datasets and period. Without a
// period both ends are null. storedFigures compares every member of this map, so one added here
// becomes a condition for reuse.
QVariantMap figuresFor(const QString& stamp, const std::optional<SalesPeriod>& period) {
    const QVariant none = QVariant::fromValue(nullptr);
    return {{QStringLiteral("surum"), kFiguresVersion},
            {QStringLiteral("veri"), stamp},
            {QStringLiteral("from"), period ? storedDate(period->start) : none},
            {QStringLiteral("to"), period ? storedDate(period->end) : none}};
}

// Year first and a month of two digits make comparing the texts the same as comparing the months:
// "2024-09" sorts before "2024-10".
QString monthKeyOf(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM"));
}

}  // namespace

// Loading builds this key again from the chosen period, so a report is found only when both ends
// fall on the same days as when it was saved.
QString PharmacyDataRepository::salesKey(PharmacyDataKind kind, const QDateTime& start,
                                         const QDateTime& end) {
    return kindName(kind) + u'|' + dayKey(start) + u'|' + dayKey(end);
}

// Runs the three steps of a save in a row: prepareSave reads what is needed from the box,
// encodeSave works on that alone, and writeSave stores the result and signals the change.
void PharmacyDataRepository::save(const ParsedPharmacyFile& file, const QString& fileName,
                                  const std::optional<QDateTime>& periodStart,
                                  const std::optional<QDateTime>& periodEnd) {
    const LargeWork work;  // a large file's rows, converted for the store, go back when it is stored
    writeSave(encodeSave(prepareSave(file, fileName, periodStart, periodEnd)));
}

// Fixes the key, the import time and, for the merging kinds, the record stored so far. Nothing is
// written yet, so an exception from here leaves the box as it was.
PharmacySave PharmacyDataRepository::prepareSave(const ParsedPharmacyFile& file, const QString& fileName,
                                                 const std::optional<QDateTime>& periodStart,
                                                 const std::optional<QDateTime>& periodEnd) const {
    PharmacySave save{file,         fileName,     kindName(file.kind), Clock::now(),
                      std::nullopt, std::nullopt, std::nullopt};
    switch (file.kind) {
        case PharmacyDataKind::SalesAll:
        case PharmacyDataKind::SalesRx:
        case PharmacyDataKind::SalesRetail:
            // The period is part of the key and of the record, so a sales report cannot be stored
            // without two valid dates.
            if (!periodStart || !periodEnd || !periodStart->isValid() || !periodEnd->isValid())
                throw std::invalid_argument("Satış verisi için dönem gerekli.");
            save.key = salesKey(file.kind, *periodStart, *periodEnd);
            save.periodStart = periodStart;
            save.periodEnd = periodEnd;
            break;
        case PharmacyDataKind::Purchases:
        case PharmacyDataKind::Invoices:
            if (!file.dateRange()) {
                save.key.clear();  // nothing dated to merge; still a completed save
                break;
            }
            // The merge works on this earlier state. A second save of the same kind must be
            // prepared only after the first is written, or its record would replace the first
            // one's without containing its rows.
            save.stored = storedValuesThrough(box(), {save.key}).front();
            break;
        default:
            break;
    }
    return save;
}

// Builds the key and the record from the prepared save without touching the box. None means that
// there is nothing to store, which writeSave accepts.
std::optional<std::pair<QString, murv::Value>> PharmacyDataRepository::encodeSave(const PharmacySave& save) {
    if (save.key.isEmpty()) return std::nullopt;
    const QVariant none = QVariant::fromValue(nullptr);
    const ParsedPharmacyFile& file = save.file;
    const PharmacyDataKind kind = file.kind;
    const QDateTime& now = save.now;
    switch (kind) {
        case PharmacyDataKind::Products:
            return std::pair(save.key,
                             datasetRecord(kind, save.fileName, now, none, none, rowsValue(file.products)));
        case PharmacyDataKind::DepotMonthly:
            return std::pair(
                save.key, datasetRecord(kind, save.fileName, now, none, none, rowsValue(file.depotMonths)));
        case PharmacyDataKind::Stock: {
            // A stock list shows one moment, so the import time serves as both ends of its range.
            const QVariant at = storedDate(now);
            return std::pair(save.key,
                             datasetRecord(kind, save.fileName, now, at, at, rowsValue(file.products)));
        }
        case PharmacyDataKind::SalesAll:
        case PharmacyDataKind::SalesRx:
        case PharmacyDataKind::SalesRetail:
            return std::pair(save.key, datasetRecord(kind, save.fileName, now, storedDate(save.periodStart),
                                                     storedDate(save.periodEnd), rowsValue(file.sales)));
        case PharmacyDataKind::Purchases:
        case PharmacyDataKind::Invoices: {
            const auto range = file.dateRange();
            // Guards the dereference below; prepareSave has already cleared the key in this case.
            if (!range) return std::nullopt;
            // Null on the first import, in which case the merged record holds just the file's
            // rows.
            const murv::Value* stored = save.stored ? &*save.stored : nullptr;
            return std::pair(save.key,
                             kind == PharmacyDataKind::Purchases
                                 ? mergedRecord(kind, file.purchases, *range, save.fileName, now, stored)
                                 : mergedRecord(kind, file.invoices, *range, save.fileName, now, stored));
        }
        // The fact kinds: their record is replaced whole, and its range is that of the file, or
        // null at both ends when the file has none.
        default: {
            const auto range = file.dateRange();
            return std::pair(save.key,
                             datasetRecord(kind, save.fileName, now, range ? storedDate(range->first) : none,
                                           range ? storedDate(range->second) : none, rowsValue(file.facts)));
        }
    }
}

// The signal goes out even without a record, so listeners learn that the save is finished. When
// storing throws, it is not reached.
void PharmacyDataRepository::writeSave(const std::optional<std::pair<QString, murv::Value>>& record) {
    if (record) putStoredEntries(box(), {StoredEntry(toMurvKey(record->first), record->second)});
    changes().raise();
}

void PharmacyDataRepository::deleteKey(const QString& key) {
    box().remove(key);
    changes().raise();
}

// Asks only for the small members and for the length of "rows", so listing the datasets does not
// convert their rows.
QList<PharmacyDataset> PharmacyDataRepository::datasets() const {
    static const QStringList members{QStringLiteral("kind"), QStringLiteral("at"), QStringLiteral("from"),
                                     QStringLiteral("to")};
    static const QStringList lengths{QStringLiteral("rows")};
    DataBox& b = box();
    QList<PharmacyDataset> out;
    for (const QVariant& key : b.keys()) {
        const std::optional<QVariantMap> m = b.getMembers(key, members, lengths);
        // This and the two checks below pass over whatever is no dataset record, such as the
        // settings, which lie in the same box.
        if (!m) continue;
        const QVariant kindValue = m->value(QStringLiteral("kind"));
        if (kindValue.typeId() != QMetaType::QString) continue;
        const std::optional<PharmacyDataKind> kind = kindFromName(kindValue.toString());
        if (!kind) continue;
        PharmacyDataset d;
        d.key = key.toString();
        d.kind = *kind;
        // An unreadable import time becomes the epoch: the dataset is still listed, after the
        // others of its kind, and lastImportedAt ignores it.
        d.importedAt = dateOfMs(m->value(QStringLiteral("at"))).value_or(QDateTime::fromMSecsSinceEpoch(0));
        d.from = dateOfMs(m->value(QStringLiteral("from")));
        d.to = dateOfMs(m->value(QStringLiteral("to")));
        // Here "rows" is the number of rows, not the rows, because it was requested among the
        // lengths.
        d.rowCount = int(m->value(QStringLiteral("rows")).toLongLong());
        out.append(d);
    }
    // Sorted by the enum's order and, within a kind, by the newest import first.
    std::stable_sort(out.begin(), out.end(), [](const PharmacyDataset& a, const PharmacyDataset& b) {
        if (a.kind != b.kind) return int(a.kind) < int(b.kind);
        return a.importedAt > b.importedAt;
    });
    return out;
}

std::optional<QDateTime> PharmacyDataRepository::lastImportedAt() const {
    std::optional<QDateTime> latest;
    for (const PharmacyDataset& d : datasets()) {
        // Leaves out the epoch that datasets() puts in place of an unreadable time; it would
        // otherwise make the data look decades old.
        if (d.importedAt.toMSecsSinceEpoch() <= 0) continue;
        if (!latest || d.importedAt > *latest) latest = d.importedAt;
    }
    return latest;
}

// With a range of monthly sales facts, the periods are cut from it: calendar years, newest first,
// then the last twelve months. Otherwise they are the periods of the stored sales reports.
// loadSource takes the first entry as its default, so the order matters.
QList<SalesPeriod> PharmacyDataRepository::salesPeriods() const {
    const QStringList range{QStringLiteral("from"), QStringLiteral("to")};
    DataBox& b = box();
    QList<SalesPeriod> out;
    const std::optional<QVariantMap> monthly = b.getMembers(kindName(PharmacyDataKind::SalesMonthly), range);
    const std::optional<QDateTime> mFrom =
        monthly ? dateOfMs(monthly->value(QStringLiteral("from"))) : std::nullopt;
    const std::optional<QDateTime> mTo =
        monthly ? dateOfMs(monthly->value(QStringLiteral("to"))) : std::nullopt;
    if (mFrom && mTo) {
        const QDateTime start = *mFrom;
        QDateTime end = *mTo;
        if (const auto daily = b.getMembers(kindName(PharmacyDataKind::SalesDaily), range)) {
            const std::optional<QDateTime> dTo = dateOfMs(daily->value(QStringLiteral("to")));
            // The daily facts can only shorten the range. If the monthly ones run to 30 June and
            // the daily ones to 15 June, the periods end on 15 June.
            if (dTo && *dTo < end) end = *dTo;
        }
        // Each year is trimmed to the covered range. From 01.03.2023 to 15.06.2024 this gives
        // 01.01.2024 – 15.06.2024 and then 01.03.2023 – 31.12.2023.
        for (int year = end.date().year(); year >= start.date().year(); --year) {
            const QDateTime first = QDate(year, 1, 1).startOfDay();
            const QDateTime last = QDate(year, 12, 31).startOfDay();
            out.append({first < start ? start : first, end < last ? end : last});
        }
        // The last twelve months: from the day after end's date a year earlier (a day past the
        // month's end rolls over: 29.02.2024 gives 02.03.2023).
        const QDate e = end.date();
        const QDateTime yearBack = QDate(e.year() - 1, e.month(), 1).addDays(e.day()).startOfDay();
        // Offered only when the data reach back further than that. For an end of 15.06.2024 the
        // period starts on 16.06.2023.
        if (yearBack > start) out.append({yearBack, end});
        return out;
    }
    // The total, prescription and retail reports of one period are separate records; comparing the
    // pair of days lists their period once.
    QSet<QString> seen;
    for (const PharmacyDataset& d : datasets()) {
        if (!isSalesKind(d.kind) || !d.from || !d.to) continue;
        const QString pair = dayKey(*d.from) + u'|' + dayKey(*d.to);
        if (seen.contains(pair)) continue;
        seen.insert(pair);
        out.append({*d.from, *d.to});
    }
    // The latest end comes first; periods with the same end keep the order of datasets().
    std::stable_sort(out.begin(), out.end(),
                     [](const SalesPeriod& a, const SalesPeriod& b) { return a.end > b.end; });
    return out;
}

// Gives the rows in their stored list form without checking their length. An unknown key gives an
// empty list, and entries that are no lists are left out.
QVariantList PharmacyDataRepository::rows(const QString& key) const {
    const std::optional<QVariantMap> m = box().getMembers(key, {QStringLiteral("rows")});
    if (!m) return {};
    const QVariant v = m->value(QStringLiteral("rows"));
    if (v.typeId() != QMetaType::QVariantList) return {};
    QVariantList out;
    for (const QVariant& row : v.toList())
        if (row.typeId() == QMetaType::QVariantList) out.append(row);
    return out;
}

// Loading has two halves: loadSource does all the reading from the box, and decode then works only
// on what it was given.
PharmacyData PharmacyDataRepository::load(const std::optional<SalesPeriod>& period) const {
    return decode(loadSource(period));
}

PharmacyStoredData PharmacyDataRepository::loadSource(const std::optional<SalesPeriod>& requested) const {
    PharmacyStoredData source;
    source.period = requested;
    // Without a request the first offered period is used. If there is none, the period stays unset
    // and decode leaves the sales lists empty.
    if (!source.period) {
        const QList<SalesPeriod> periods = salesPeriods();
        if (!periods.isEmpty()) source.period = periods.first();
    }
    // The sales reports are left out of this loop because their keys also contain a period; they
    // are added below when they are needed.
    QVariantList keys;
    for (int k = 0; k < kPharmacyDataKindCount; ++k)
        if (!isSalesKind(PharmacyDataKind(k))) keys << kindName(PharmacyDataKind(k));
    // The sales reports count only where no monthly sales facts are stored.
    const std::optional<QVariantMap> monthly =
        box().getMembers(kindName(PharmacyDataKind::SalesMonthly), {}, {QStringLiteral("rows")});
    if (source.period && (!monthly || monthly->value(QStringLiteral("rows")).toLongLong() == 0))
        for (const PharmacyDataKind kind :
             {PharmacyDataKind::SalesAll, PharmacyDataKind::SalesRx, PharmacyDataKind::SalesRetail})
            keys << salesKey(kind, source.period->start, source.period->end);
    // The values are matched to the keys by position, so both lists must keep the same order.
    const std::vector<std::optional<murv::Value>> values = storedValuesThrough(box(), keys);
    // Only records that exist are put in; decode takes an absent key as an empty dataset.
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (values[std::size_t(i)]) source.records.insert(keys[i].toString(), *values[std::size_t(i)]);
    // Read separately because rowsOf returns only the rows of a record, not its import time.
    const auto importTime = [](PharmacyDataKind kind) -> std::optional<QDateTime> {
        const auto m = box().getMembers(kindName(kind), {QStringLiteral("at")});
        return m ? dateOfMs(m->value(QStringLiteral("at"))) : std::nullopt;
    };
    source.stockAt = importTime(PharmacyDataKind::Stock);
    source.productsAt = importTime(PharmacyDataKind::Products);
    return source;
}

PharmacyData PharmacyDataRepository::decode(const PharmacyStoredData& source) {
    // Returns a pointer into source.records, or null, which rowsOf reads as no rows. The pointers
    // hold only while source is unchanged.
    const auto record = [&source](const QString& key) -> const murv::Value* {
        const auto it = source.records.constFind(key);
        return it == source.records.constEnd() ? nullptr : &*it;
    };
    const auto ofKind = [&record](PharmacyDataKind kind) { return record(kindName(kind)); };
    const std::optional<SalesPeriod>& period = source.period;

    PharmacyData data;
    // Each fact kind gets an entry, even an empty one, so facts itself is never empty after this.
    for (int k = int(PharmacyDataKind::SalesMonthly); k < kPharmacyDataKindCount; ++k) {
        const auto kind = PharmacyDataKind(k);
        data.facts.insert(kind, rowsOf<FactRow>(ofKind(kind)));
    }
    // A reference into data.facts, used again further down; the map must not be changed until
    // then.
    const QList<FactRow>& monthly = data.facts[PharmacyDataKind::SalesMonthly];

    if (!monthly.isEmpty() && period) {
        // The facts are monthly, so the period is widened to whole months: 16.06.2023 – 15.06.2024
        // takes in everything from "2023-06" to "2024-06", both included.
        const QString first = monthKeyOf(period->start);
        const QString last = monthKeyOf(period->end);
        struct Group {
            bool rx;
            QString barcode;
            double units = 0, net = 0, cost = 0, transactions = 0;
        };
        std::vector<Group> groups;
        // Maps channel and barcode to a position in groups. A pointer would not do, since the
        // vector may move its elements as it grows. The vector also keeps the order of first
        // appearance, which a walk through the hash would not.
        QHash<QString, std::size_t> index;
        for (const FactRow& f : monthly) {
            if (f.text1 < first || f.text1 > last) continue;
            // The channel's full text is part of the key, so the same barcode under "R" and under
            // "Reçeteli" gives two rows, both of them prescription sales.
            const QString key = f.text2 + u'|' + f.text3;
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                it = index.insert(key, groups.size());
                groups.push_back({isPrescriptionChannel(f.text2), f.text3});
            }
            Group& g = groups[*it];
            g.units += f.num1;
            g.net += f.num2;
            g.cost += f.num3;
            g.transactions += f.num4;
        }
        for (const Group& g : groups) {
            SaleRow s;
            s.barcode = g.barcode;
            // A sales row always carries a barcode or a name.
            if (g.barcode.isEmpty()) s.name = QStringLiteral("Barkodsuz ürünler");
            s.saleCount = g.transactions;
            s.units = g.units;
            // The summed num2 serves as both gross and net. With 100 in num2 and 70 in num3 the
            // profit is 30.
            s.gross = g.net;
            s.net = g.net;
            s.cost = g.cost;
            s.profit = g.net - g.cost;
            (g.rx ? data.salesRx : data.salesRetail).append(s);
        }
    }

    data.products = rowsOf<ProductRow>(ofKind(PharmacyDataKind::Products));
    data.stock = rowsOf<ProductRow>(ofKind(PharmacyDataKind::Stock));
    data.stockDate = source.stockAt;
    // Without stock rows, the product cards stand in, each whose stock is not 0, negative ones
    // included. The date must then be that of the product import, or none when the cards give no
    // stock either.
    if (data.stock.isEmpty()) {
        for (const ProductRow& p : data.products)
            if (p.stock.value_or(0) != 0) data.stock.append(p);
        data.stockDate = data.stock.isEmpty() ? std::nullopt : source.productsAt;
    }

    // Only reached with sales reports as the source. With monthly facts data.sales stays empty and
    // the sales are found in salesRx and salesRetail alone.
    if (period && monthly.isEmpty()) {
        data.sales =
            rowsOf<SaleRow>(record(salesKey(PharmacyDataKind::SalesAll, period->start, period->end)));
        data.salesRx =
            rowsOf<SaleRow>(record(salesKey(PharmacyDataKind::SalesRx, period->start, period->end)));
        data.salesRetail =
            rowsOf<SaleRow>(record(salesKey(PharmacyDataKind::SalesRetail, period->start, period->end)));
    }
    // Set even when the period has no sales rows, so the period alone does not prove that there
    // are sales.
    if (period) {
        data.periodStart = period->start;
        data.periodEnd = period->end;
    }
    data.purchases = rowsOf<PurchaseRow>(ofKind(PharmacyDataKind::Purchases));
    data.invoices = rowsOf<InvoiceRow>(ofKind(PharmacyDataKind::Invoices));
    data.depotMonths = rowsOf<DepotMonthRow>(ofKind(PharmacyDataKind::DepotMonthly));
    return data;
}

// Reads and converts only the purchases record, without the cost of a full load.
QList<PurchaseRow> PharmacyDataRepository::purchases() const {
    const QString key = kindName(PharmacyDataKind::Purchases);
    const std::optional<murv::Value> stored = storedValuesThrough(box(), {key}).front();
    return rowsOf<PurchaseRow>(stored ? &*stored : nullptr);
}

// A missing or unusable entry goes to fromMap as none, so the caller gets settings in any case.
PharmacySettings PharmacyDataRepository::settings() const {
    const QVariant v = box().get(kSettingsKey);
    if (v.typeId() != QMetaType::QVariantMap) return PharmacySettings::fromMap(std::nullopt);
    return PharmacySettings::fromMap(v.toMap());
}

void PharmacyDataRepository::saveSettings(const PharmacySettings& settings) {
    box().put(kSettingsKey, settings.toMap());
    // Signalled only after the write, so listeners that read the settings again get the new ones.
    changes().raise();
}

QString PharmacyDataRepository::datasetsStamp() const {
    return stampOf(datasets());
}

// Returns the kept figures only if they were worked out by the same version, from the same
// datasets and for the same period; otherwise none, and the caller has to work them out.
std::optional<QVariantMap> PharmacyDataRepository::storedFigures(
    const std::optional<SalesPeriod>& period) const {
    const QVariant v = box().get(kFiguresKey);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    QVariantMap stored = v.toMap();
    // take() removes the figures from the map, leaving the members that describe what they belong
    // to.
    const QVariant figures = stored.take(QStringLiteral("rakamlar"));
    if (figures.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap expected = figuresFor(datasetsStamp(), period);
    // Texts must agree in type and content. The version and the dates are compared as integers,
    // where a null date counts as equal to another null one.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant kept = stored.value(it.key());
        const bool same =
            it.value().typeId() == QMetaType::QString
                ? kept.typeId() == QMetaType::QString && kept.toString() == it.value().toString()
                : storedInteger(kept) == storedInteger(it.value());
        if (!same) return std::nullopt;
    }
    return figures.toMap();
}

// Takes the stamp at the moment of storing, so it suits only figures worked out from the datasets
// as they are now. When an import may have come in between, use the form below with a stamp taken
// before loading.
void PharmacyDataRepository::storeFigures(const std::optional<SalesPeriod>& period,
                                          const QVariantMap& figures) {
    storeFigures(datasetsStamp(), period, figures);
}

void PharmacyDataRepository::storeFigures(const QString& stamp, const std::optional<SalesPeriod>& period,
                                          const QVariantMap& figures) {
    if (stamp != datasetsStamp()) return;  // worked out from data stored before a change
    QVariantMap record = figuresFor(stamp, period);
    record.insert(QStringLiteral("rakamlar"), figures);
    try {
        // Writes only when the kept figures differ or no longer count. No change is signalled,
        // because neither the datasets nor the settings have changed.
        if (storedFigures(period) != figures) box().put(kFiguresKey, record);
    } catch (const std::exception&) {
        // Only a shortcut: without it the figures are worked out from the rows again.
    }
}

// None when no snooze was ever stored or its time is unreadable. A time already past is still
// returned; the caller compares it with now.
std::optional<QDateTime> PharmacyDataRepository::reminderSnoozedUntil() const {
    const std::optional<QVariantMap> m = box().getMembers(kSnoozeKey, {QStringLiteral("until")});
    return m ? dateOfMs(m->value(QStringLiteral("until"))) : std::nullopt;
}

void PharmacyDataRepository::snoozeReminderUntil(const QDateTime& until) {
    // There is one entry, so a new snooze replaces the earlier one, even when it ends sooner.
    box().put(kSnoozeKey, QVariantMap{{QStringLiteral("until"), qint64(until.toMSecsSinceEpoch())}});
    changes().raise();
}

}  // namespace davo

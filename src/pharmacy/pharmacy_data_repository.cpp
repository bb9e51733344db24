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
#include "core/ordered_record.h"
#include "core/stored_number.h"
#include "utils/clock.h"
#include "utils/parallel_ranges.h"
#include "utils/platform/allocator.h"

namespace davo {

const QString PharmacyDataRepository::kBox = QStringLiteral("be_pharmacy_data");

void PharmacyDataChanges::raise() {
    ++value_;
    Q_EMIT changed(value_);
}

PharmacyDataChanges& PharmacyDataRepository::changes() {
    static PharmacyDataChanges* counter = new PharmacyDataChanges;
    return *counter;
}

namespace {

const QString kSettingsKey = QStringLiteral("ayarlar");
const QString kSnoozeKey = QStringLiteral("veriHatirlatma");
const QString kFiguresKey = QStringLiteral("ozetRakamlar");
// Raised whenever the figures are worked out differently, so that none kept before count.
constexpr int kFiguresVersion = 1;

DataBox& box() {
    return BoxStore::box(PharmacyDataRepository::kBox);
}

std::optional<QDateTime> dateOfMs(const QVariant& v) {
    const std::optional<qint64> ms = storedInteger(v);
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

bool isSalesKind(PharmacyDataKind kind) {
    return kind == PharmacyDataKind::SalesAll || kind == PharmacyDataKind::SalesRx ||
           kind == PharmacyDataKind::SalesRetail;
}

template <class Row>
QVariantList storedRows(const QList<Row>& rows) {
    QVariantList out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.append(QVariant(r.toRow()));
    return out;
}

// Rows of a stored list; one shorter than its form was never written by this store and is left out.
template <class Row>
QList<Row> decodeRows(const QVariantList& rows) {
    QList<Row> out;
    out.reserve(rows.size());
    for (const QVariant& v : rows) {
        try {
            out.append(Row::fromRow(v.toList()));
        } catch (const std::invalid_argument&) {
        }
    }
    return out;
}

// The rows stored under a dataset key, converted on several threads straight from the box: a
// large pharmacy holds millions, and a whole list of them as Qt values first would double the
// memory of the load. Left out as decodeRows leaves them out.
template <class Row>
QList<Row> decodeStoredRows(const QString& key) {
    static const QString kRows = QStringLiteral("rows");
    DataBox& b = BoxStore::box(PharmacyDataRepository::kBox);
    const std::optional<QVariantMap> lengths = b.getMembers(key, {}, {kRows});
    const qsizetype n = lengths ? lengths->value(kRows).toLongLong() : 0;
    if (n <= 0) return {};
    QList<Row> out(n);
    std::vector<char> kept(std::size_t(n), 0);
    Row* slots = out.data();
    forEachListElement(b, key, kRows, threadsFor(n, 20000), [&](qsizetype at, const QVariant& v) {
        if (at >= n || v.typeId() != QMetaType::QVariantList) return;
        try {
            slots[at] = Row::fromRow(v.toList());
            kept[std::size_t(at)] = 1;
        } catch (const std::invalid_argument&) {
        }
    });
    if (std::find(kept.begin(), kept.end(), 0) == kept.end()) return out;
    QList<Row> whole;
    whole.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (kept[std::size_t(i)]) whole.append(std::move(slots[i]));
    return whole;
}

QVariant datasetRecord(PharmacyDataKind kind, const QString& fileName, const QDateTime& now,
                       const QVariant& from, const QVariant& to, QVariantList rows) {
    OrderedRecord r;
    r.members.reserve(6);
    r.members.append({QStringLiteral("kind"), kindName(kind)});
    r.members.append({QStringLiteral("file"), fileName});
    r.members.append({QStringLiteral("at"), qint64(now.toMSecsSinceEpoch())});
    r.members.append({QStringLiteral("from"), from});
    r.members.append({QStringLiteral("to"), to});
    r.members.append({QStringLiteral("rows"), std::move(rows)});
    return QVariant::fromValue(std::move(r));
}

// Purchases and invoices: the stored rows outside the file's first and last date stay, the file's
// rows come in, all sorted by date (equal dates keep stored rows first).
template <class Row>
void saveMerged(const QString& key, PharmacyDataKind kind, const QList<Row>& fileRows,
                const std::pair<QDateTime, QDateTime>& range, const QString& fileName, const QDateTime& now,
                const QVariantList& stored) {
    QList<Row> merged;
    for (const Row& r : decodeRows<Row>(stored))
        if (r.date < range.first || r.date > range.second) merged.append(r);
    merged.append(fileRows);
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Row& a, const Row& b) { return a.date < b.date; });
    const QVariant from = merged.isEmpty() ? QVariant::fromValue(nullptr) : storedDate(merged.first().date);
    const QVariant to = merged.isEmpty() ? QVariant::fromValue(nullptr) : storedDate(merged.last().date);
    box().put(key, datasetRecord(kind, fileName, now, from, to, storedRows(merged)));
}

QString dayKey(const QDateTime& date) {
    return UsageService::usageDayKey(date.date());
}

// What the stored datasets are: every import or deletion changes it.
QString datasetsStamp(const QList<PharmacyDataset>& datasets) {
    QString stamp;
    const auto ms = [](const std::optional<QDateTime>& d) {
        return d ? QString::number(d->toMSecsSinceEpoch()) : QStringLiteral("-");
    };
    for (const PharmacyDataset& d : datasets)
        stamp += d.key + u'|' + QString::number(d.importedAt.toMSecsSinceEpoch()) + u'|' + ms(d.from) + u'|' +
                 ms(d.to) + u'|' + QString::number(d.rowCount) + u'\n';
    return stamp;
}

QVariantMap figuresFor(const QString& stamp, const std::optional<SalesPeriod>& period) {
    const QVariant none = QVariant::fromValue(nullptr);
    return {{QStringLiteral("surum"), kFiguresVersion},
            {QStringLiteral("veri"), stamp},
            {QStringLiteral("from"), period ? storedDate(period->start) : none},
            {QStringLiteral("to"), period ? storedDate(period->end) : none}};
}

QString monthKeyOf(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM"));
}

}  // namespace

QString PharmacyDataRepository::salesKey(PharmacyDataKind kind, const QDateTime& start,
                                         const QDateTime& end) {
    return kindName(kind) + u'|' + dayKey(start) + u'|' + dayKey(end);
}

void PharmacyDataRepository::save(const ParsedPharmacyFile& file, const QString& fileName,
                                  const std::optional<QDateTime>& periodStart,
                                  const std::optional<QDateTime>& periodEnd) {
    const LargeWork work;  // a large file's rows, converted twice over, go back when it is stored
    const QDateTime now = Clock::now();
    const QVariant none = QVariant::fromValue(nullptr);
    const PharmacyDataKind kind = file.kind;
    switch (kind) {
        case PharmacyDataKind::Products:
        case PharmacyDataKind::DepotMonthly: {
            const QVariantList rows =
                kind == PharmacyDataKind::Products ? storedRows(file.products) : storedRows(file.depotMonths);
            box().put(kindName(kind), datasetRecord(kind, fileName, now, none, none, rows));
            break;
        }
        case PharmacyDataKind::Stock: {
            const QVariant at = storedDate(now);
            box().put(kindName(kind), datasetRecord(kind, fileName, now, at, at, storedRows(file.products)));
            break;
        }
        case PharmacyDataKind::SalesAll:
        case PharmacyDataKind::SalesRx:
        case PharmacyDataKind::SalesRetail: {
            if (!periodStart || !periodEnd || !periodStart->isValid() || !periodEnd->isValid())
                throw std::invalid_argument("Satış verisi için dönem gerekli.");
            box().put(salesKey(kind, *periodStart, *periodEnd),
                      datasetRecord(kind, fileName, now, storedDate(*periodStart), storedDate(*periodEnd),
                                    storedRows(file.sales)));
            break;
        }
        case PharmacyDataKind::Purchases:
        case PharmacyDataKind::Invoices: {
            const auto range = file.dateRange();
            if (!range) break;  // nothing dated to merge; still a completed save
            const QString key = kindName(kind);
            if (kind == PharmacyDataKind::Purchases)
                saveMerged(key, kind, file.purchases, *range, fileName, now, rows(key));
            else
                saveMerged(key, kind, file.invoices, *range, fileName, now, rows(key));
            break;
        }
        default: {
            const auto range = file.dateRange();
            box().put(kindName(kind),
                      datasetRecord(kind, fileName, now, range ? storedDate(range->first) : none,
                                    range ? storedDate(range->second) : none, storedRows(file.facts)));
            break;
        }
    }
    changes().raise();
}

void PharmacyDataRepository::deleteKey(const QString& key) {
    box().remove(key);
    changes().raise();
}

QList<PharmacyDataset> PharmacyDataRepository::datasets() const {
    static const QStringList members{QStringLiteral("kind"), QStringLiteral("at"), QStringLiteral("from"),
                                     QStringLiteral("to")};
    static const QStringList lengths{QStringLiteral("rows")};
    DataBox& b = box();
    QList<PharmacyDataset> out;
    for (const QVariant& key : b.keys()) {
        const std::optional<QVariantMap> m = b.getMembers(key, members, lengths);
        if (!m) continue;
        const QVariant kindValue = m->value(QStringLiteral("kind"));
        if (kindValue.typeId() != QMetaType::QString) continue;
        const std::optional<PharmacyDataKind> kind = kindFromName(kindValue.toString());
        if (!kind) continue;
        PharmacyDataset d;
        d.key = key.toString();
        d.kind = *kind;
        d.importedAt = dateOfMs(m->value(QStringLiteral("at"))).value_or(QDateTime::fromMSecsSinceEpoch(0));
        d.from = dateOfMs(m->value(QStringLiteral("from")));
        d.to = dateOfMs(m->value(QStringLiteral("to")));
        d.rowCount = int(m->value(QStringLiteral("rows")).toLongLong());
        out.append(d);
    }
    std::stable_sort(out.begin(), out.end(), [](const PharmacyDataset& a, const PharmacyDataset& b) {
        if (a.kind != b.kind) return int(a.kind) < int(b.kind);
        return a.importedAt > b.importedAt;
    });
    return out;
}

std::optional<QDateTime> PharmacyDataRepository::lastImportedAt() const {
    std::optional<QDateTime> latest;
    for (const PharmacyDataset& d : datasets()) {
        if (d.importedAt.toMSecsSinceEpoch() <= 0) continue;
        if (!latest || d.importedAt > *latest) latest = d.importedAt;
    }
    return latest;
}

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
            if (dTo && *dTo < end) end = *dTo;
        }
        for (int year = end.date().year(); year >= start.date().year(); --year) {
            const QDateTime first = QDate(year, 1, 1).startOfDay();
            const QDateTime last = QDate(year, 12, 31).startOfDay();
            out.append({first < start ? start : first, end < last ? end : last});
        }
        // The last twelve months: from the day after end's date a year earlier (a day past the
        // month's end rolls over: 29.02.2024 gives 02.03.2023).
        const QDate e = end.date();
        const QDateTime yearBack = QDate(e.year() - 1, e.month(), 1).addDays(e.day()).startOfDay();
        if (yearBack > start) out.append({yearBack, end});
        return out;
    }
    QSet<QString> seen;
    for (const PharmacyDataset& d : datasets()) {
        if (!isSalesKind(d.kind) || !d.from || !d.to) continue;
        const QString pair = dayKey(*d.from) + u'|' + dayKey(*d.to);
        if (seen.contains(pair)) continue;
        seen.insert(pair);
        out.append({*d.from, *d.to});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SalesPeriod& a, const SalesPeriod& b) { return a.end > b.end; });
    return out;
}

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

PharmacyData PharmacyDataRepository::load(const std::optional<SalesPeriod>& requested) const {
    std::optional<SalesPeriod> period = requested;
    if (!period) {
        const QList<SalesPeriod> periods = salesPeriods();
        if (!periods.isEmpty()) period = periods.first();
    }
    // Large datasets are read from the box file on first use: all that this load takes, at once.
    QVariantList needed;
    for (int k = 0; k < kPharmacyDataKindCount; ++k)
        if (!isSalesKind(PharmacyDataKind(k))) needed << kindName(PharmacyDataKind(k));
    const QString monthlyKey = kindName(PharmacyDataKind::SalesMonthly);
    const std::optional<QVariantMap> monthlyRows = box().getMembers(monthlyKey, {}, {QStringLiteral("rows")});
    if (period && (!monthlyRows || monthlyRows->value(QStringLiteral("rows")).toLongLong() == 0))
        for (const PharmacyDataKind kind :
             {PharmacyDataKind::SalesAll, PharmacyDataKind::SalesRx, PharmacyDataKind::SalesRetail})
            needed << salesKey(kind, period->start, period->end);
    readValuesAhead(box(), needed);

    PharmacyData data;
    for (int k = int(PharmacyDataKind::SalesMonthly); k < kPharmacyDataKindCount; ++k) {
        const auto kind = PharmacyDataKind(k);
        data.facts.insert(kind, decodeStoredRows<FactRow>(kindName(kind)));
    }
    const QList<FactRow>& monthly = data.facts[PharmacyDataKind::SalesMonthly];

    if (!monthly.isEmpty() && period) {
        const QString first = monthKeyOf(period->start);
        const QString last = monthKeyOf(period->end);
        struct Group {
            bool rx;
            QString barcode;
            double units = 0, net = 0, cost = 0, transactions = 0;
        };
        std::vector<Group> groups;
        QHash<QString, std::size_t> index;
        for (const FactRow& f : monthly) {
            if (f.text1 < first || f.text1 > last) continue;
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
            s.gross = g.net;
            s.net = g.net;
            s.cost = g.cost;
            s.profit = g.net - g.cost;
            (g.rx ? data.salesRx : data.salesRetail).append(s);
        }
    }

    data.products = decodeStoredRows<ProductRow>(kindName(PharmacyDataKind::Products));
    data.stock = decodeStoredRows<ProductRow>(kindName(PharmacyDataKind::Stock));
    const auto importTime = [](PharmacyDataKind kind) -> std::optional<QDateTime> {
        const auto m = box().getMembers(kindName(kind), {QStringLiteral("at")});
        return m ? dateOfMs(m->value(QStringLiteral("at"))) : std::nullopt;
    };
    data.stockDate = importTime(PharmacyDataKind::Stock);
    if (data.stock.isEmpty()) {
        for (const ProductRow& p : data.products)
            if (p.stock.value_or(0) != 0) data.stock.append(p);
        data.stockDate = data.stock.isEmpty() ? std::nullopt : importTime(PharmacyDataKind::Products);
    }

    if (period && monthly.isEmpty()) {
        data.sales =
            decodeStoredRows<SaleRow>(salesKey(PharmacyDataKind::SalesAll, period->start, period->end));
        data.salesRx =
            decodeStoredRows<SaleRow>(salesKey(PharmacyDataKind::SalesRx, period->start, period->end));
        data.salesRetail =
            decodeStoredRows<SaleRow>(salesKey(PharmacyDataKind::SalesRetail, period->start, period->end));
    }
    if (period) {
        data.periodStart = period->start;
        data.periodEnd = period->end;
    }
    data.purchases = purchases();
    data.invoices = decodeStoredRows<InvoiceRow>(kindName(PharmacyDataKind::Invoices));
    data.depotMonths = decodeStoredRows<DepotMonthRow>(kindName(PharmacyDataKind::DepotMonthly));
    return data;
}

QList<PurchaseRow> PharmacyDataRepository::purchases() const {
    return decodeStoredRows<PurchaseRow>(kindName(PharmacyDataKind::Purchases));
}

PharmacySettings PharmacyDataRepository::settings() const {
    const QVariant v = box().get(kSettingsKey);
    if (v.typeId() != QMetaType::QVariantMap) return PharmacySettings::fromMap(std::nullopt);
    return PharmacySettings::fromMap(v.toMap());
}

void PharmacyDataRepository::saveSettings(const PharmacySettings& settings) {
    box().put(kSettingsKey, settings.toMap());
    changes().raise();
}

std::optional<QVariantMap> PharmacyDataRepository::storedFigures(
    const std::optional<SalesPeriod>& period) const {
    const QVariant v = box().get(kFiguresKey);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    QVariantMap stored = v.toMap();
    const QVariant figures = stored.take(QStringLiteral("rakamlar"));
    if (figures.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap expected = figuresFor(datasetsStamp(datasets()), period);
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

void PharmacyDataRepository::storeFigures(const std::optional<SalesPeriod>& period,
                                          const QVariantMap& figures) {
    QVariantMap record = figuresFor(datasetsStamp(datasets()), period);
    record.insert(QStringLiteral("rakamlar"), figures);
    try {
        if (storedFigures(period) != figures) box().put(kFiguresKey, record);
    } catch (const std::exception&) {
        // Only a shortcut: without it the figures are worked out from the rows again.
    }
}

std::optional<QDateTime> PharmacyDataRepository::reminderSnoozedUntil() const {
    const std::optional<QVariantMap> m = box().getMembers(kSnoozeKey, {QStringLiteral("until")});
    return m ? dateOfMs(m->value(QStringLiteral("until"))) : std::nullopt;
}

void PharmacyDataRepository::snoozeReminderUntil(const QDateTime& until) {
    box().put(kSnoozeKey, QVariantMap{{QStringLiteral("until"), qint64(until.toMSecsSinceEpoch())}});
    changes().raise();
}

}  // namespace davo

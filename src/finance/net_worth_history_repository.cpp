/*
 * Keeps the monthly net worth history as one list value in a box, reading and rewriting it as a
 * whole. readStored sorts the entries into decoded snapshots and raw unreadable ones; all returns
 * the first group, and record merges the current month into it and writes both groups back.
 * migrateFromSettings moves a list from the settings box, and has to run before the first record
 * call, because once the target holds its own list the older one is no longer moved.
 */
#include "finance/net_worth_history_repository.h"

#include <algorithm>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"
#include "utils/clock.h"
#include "utils/month_key.h"

namespace davo {

namespace {

QString snapshotsKey() {
    return QString::fromLatin1(settings_keys::kNetWorthSnapshots);
}

// A stored amount: a number, or nothing (0); any other value makes the entry unreadable.
std::optional<double> amountOf(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull()) return 0.0;
    if (!isStoredNumber(v)) return std::nullopt;
    return v.toDouble();
}

std::optional<NetWorthSnapshot> readEntry(const QVariant& value) {
    if (!isRecordMap(value)) return std::nullopt;
    const QVariantMap map = recordMap(value);
    const QVariant month = map.value(QStringLiteral("month"));
    // The type is checked first so that a number or other value is not converted to text and then
    // taken for a month key.
    if (month.typeId() != QMetaType::QString) return std::nullopt;
    NetWorthSnapshot s;
    try {
        // parseMonthKey signals a malformed key by throwing; catching it here limits the damage to
        // this one entry instead of the whole list.
        s.month = parseMonthKey(month.toString());
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    const std::optional<double> assets = amountOf(map, QStringLiteral("assets"));
    const std::optional<double> debts = amountOf(map, QStringLiteral("debts"));
    // One bad amount rejects the entire entry, since treating it as 0 would give a false net
    // worth. A missing amount has already been read as 0.
    if (!assets || !debts) return std::nullopt;
    s.assets = *assets;
    s.debts = *debts;
    return s;
}

// The raw entries are kept beside the decoded ones so that record can write them back unchanged.
struct StoredHistory {
    QList<NetWorthSnapshot> snapshots;
    QVariantList unreadable;
};

StoredHistory readStored() {
    StoredHistory h;
    const QVariant stored = BoxStore::box(NetWorthHistoryRepository::kBox).get(snapshotsKey());
    if (!stored.isValid() || stored.isNull()) {
        // Every outcome reports a count, including 0 for nothing stored, 1 for a value that is no
        // list, and otherwise the number of unreadable entries.
        CorruptRecords::report(NetWorthHistoryRepository::kBox, 0);
        return h;
    }
    if (stored.typeId() != QMetaType::QVariantList) {
        CorruptRecords::report(NetWorthHistoryRepository::kBox, 1);
        // Throwing, rather than returning an empty history, stops record before its write;
        // otherwise the damaged value would be replaced by a list holding just the current month.
        throw RecordFormatError(QStringLiteral("Net servet geçmişi okunamadı: kayıt biçimi bozuk."));
    }
    for (const QVariant& entry : stored.toList()) {
        if (const std::optional<NetWorthSnapshot> s = readEntry(entry))
            h.snapshots.append(*s);
        else
            h.unreadable.append(entry);
    }
    CorruptRecords::report(NetWorthHistoryRepository::kBox, int(h.unreadable.size()));
    // Callers get ascending order even if the stored list was not in it.
    std::stable_sort(h.snapshots.begin(), h.snapshots.end(),
                     [](const NetWorthSnapshot& a, const NetWorthSnapshot& b) { return a.month < b.month; });
    return h;
}

}  // namespace

QList<NetWorthSnapshot> NetWorthHistoryRepository::all() const {
    try {
        return readStored().snapshots;
    } catch (const RecordFormatError&) {
        // For display a damaged value counts as no history. Only the format error is caught, so a
        // store error still reaches the caller.
        return {};
    }
}

QList<NetWorthSnapshot> NetWorthHistoryRepository::record(double assets, double debts) const {
    // A value that is no list at all is left alone rather than overwritten.
    const StoredHistory stored = readStored();
    // The full current time is passed; upsertSnapshot reduces it to the first of the month.
    const QList<NetWorthSnapshot> list = upsertSnapshot(stored.snapshots, {Clock::now(), assets, debts});
    QVariantList out;
    for (const NetWorthSnapshot& s : list)
        out.append(QVariantMap{{QStringLiteral("month"), monthKey(s.month)},
                               {QStringLiteral("assets"), s.assets},
                               {QStringLiteral("debts"), s.debts}});
    // Unreadable entries go behind the sorted ones. Their place does not matter, as each read
    // separates them again.
    out.append(stored.unreadable);
    BoxStore::box(kBox).put(snapshotsKey(), out);
    return list;
}

void NetWorthHistoryRepository::migrateFromSettings(const QStringList& failedBoxes) {
    const QString target = kBox;
    const QString settings = QStringLiteral("be_settings");
    const QString key = snapshotsKey();
    // Both boxes must be open before either is fetched, and a stand-by target is refused because
    // the list would leave the settings for a box that failed to open.
    if (failedBoxes.contains(target) || !BoxStore::isBoxOpen(target) || !BoxStore::isBoxOpen(settings))
        return;
    DataBox& own = BoxStore::box(target);
    DataBox& old = BoxStore::box(settings);
    if (own.containsKey(key) || !old.containsKey(key)) return;
    // Written to the target before it is removed from the settings, so if put throws, the old list
    // is still there for another attempt.
    own.put(key, old.get(key));
    old.remove(key);
}

}  // namespace davo

/*
 * Keeps one process-wide tally of skipped records per box, which the header's decode functions
 * overwrite after each read, and turns both stored map kinds into the QVariantMap that decoders
 * take.
 */
#include "core/safe_decode.h"

#include "utils/test_resets.h"

namespace davo {

namespace {
// Built on first use, so start-up code in another source file can call it too. No lock guards it:
// decodeBoxInRuns sums its per-run counts and reports once.
QMap<QString, int>& tally() {
    static QMap<QString, int> counts;
    return counts;
}
}  // namespace

void CorruptRecords::report(const QString& boxName, int count) {
    if (count < 1)
        tally().remove(boxName);
    else
        tally().insert(boxName, count);
}

QMap<QString, int> CorruptRecords::counts() {
    return tally();
}

int CorruptRecords::total() {
    int sum = 0;
    for (int n : tally()) sum += n;
    return sum;
}

void CorruptRecords::reset() {
    tally().clear();
}

bool isRecordMap(const QVariant& value) {
    const int id = value.typeId();
    return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

QVariantMap recordMap(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantMap out;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it) out.insert(it.key(), it.value());
        return out;
    }
    return value.toMap();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { CorruptRecords::reset(); });
}  // namespace

}  // namespace davo

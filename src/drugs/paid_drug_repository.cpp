#include "drugs/paid_drug_repository.h"

#include <QCoro/QCoroFuture>
#include <QSet>
#include <algorithm>

#include "core/box_store.h"
#include "core/murv_values.h"
#include "core/safe_decode.h"
#include "core/stored_entries.h"
#include "drugs/barcode_codes.h"
#include "utils/parallel_ranges.h"
#include "utils/run_heavy.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const QString kDrugBox = QStringLiteral("paid_drugs");
const QString kMetaBox = QStringLiteral("paid_drug_meta");

// Lists above this size are decoded and indexed in a worker at start-up.
constexpr int kBackgroundThreshold = 2000;

// The stored products, decoded straight from the box in runs on several threads: the box's values
// are never all held as Qt values beside the products.
PaidDrugRepository::State decodedState(const DataBox& box) {
    PaidDrugRepository::State s;
    const int stored = box.length();
    s.drugs = decodeBox<PaidDrug>(box, &PaidDrug::fromMap, kDrugBox);
    s.skipped = stored - static_cast<int>(s.drugs.size());
    return s;
}

// The same from values taken out of the box: decoded in runs on several threads, the skipped ones
// counted and left for the caller to report. Touches no box and no shared state, so it may run in
// a worker.
PaidDrugRepository::State decodedValues(const std::vector<murv::Value>& values) {
    PaidDrugRepository::State s;
    const int n = static_cast<int>(values.size());
    const int count = std::clamp(threadsFor(n, kDecodedPerThread), 1, std::max(1, n));
    std::vector<QList<PaidDrug>> runs(static_cast<std::size_t>(count));
    std::vector<int> skipped(runs.size(), 0);
    const std::function<PaidDrug(const QVariantMap&)> decode = &PaidDrug::fromMap;
    forEachRange(0, n, count, [&](int run, int from, int to) {
        const auto r = static_cast<std::size_t>(run);
        runs[r].reserve(to - from);
        for (int at = from; at < to; ++at)
            detail::decodeOneInto(fromMurvValue(values[static_cast<std::size_t>(at)]), decode, runs[r],
                                  skipped[r]);
    });
    s.drugs.reserve(n);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (PaidDrug& d : runs[r]) s.drugs.append(std::move(d));
        s.skipped += skipped[r];
    }
    return s;
}

// Derives the maps and the index of decoded products. Touches no box and no shared state, so it
// may run in a worker.
PaidDrugRepository::State buildState(PaidDrugRepository::State s) {
    s.index = PaidDrugIndex(s.drugs);
    for (int i = 0; i < s.drugs.size(); ++i) {
        const PaidDrug& d = s.drugs[i];
        s.byBarcode.insert(d.barcode, i);  // a later product with the same barcode wins
        for (const QString& old : d.oldBarcodes) s.byOldBarcode.insert(old, i);
        if (d.equivalentGroup) s.byGroup[*d.equivalentGroup].append(i);
    }
    return s;
}

PaidDrugRepository*& storage() {
    static PaidDrugRepository* repo = nullptr;
    return repo;
}

}  // namespace

PaidDrugRepository& PaidDrugRepository::instance() {
    if (!storage()) storage() = new PaidDrugRepository();
    return *storage();
}

void PaidDrugRepository::resetForTests() {
    delete storage();
    storage() = nullptr;
}

DataBox& PaidDrugRepository::openBox() {
    if (BoxStore::isBoxOpen(kDrugBox)) return BoxStore::box(kDrugBox);
    return BoxStore::openBox(kDrugBox);
}

std::optional<PaidDrugMeta> PaidDrugRepository::readMeta() const {
    if (!BoxStore::isBoxOpen(kMetaBox)) return std::nullopt;
    const QVariant value = BoxStore::box(kMetaBox).get(QStringLiteral("meta"));
    if (value.isNull() || !value.isValid()) return std::nullopt;
    // The data packs always write the meta record in its one form; one of another shape is
    // counted like a damaged product and reads as none.
    const QList<PaidDrugMeta> decoded = decodeAll<PaidDrugMeta>({value}, &PaidDrugMeta::fromMap, kMetaBox);
    if (decoded.isEmpty()) return std::nullopt;
    return decoded.first();
}

void PaidDrugRepository::setAll(State state) {
    CorruptRecords::report(kDrugBox, state.skipped);
    state_ = std::move(state);
    loaded_ = true;
}

void PaidDrugRepository::load() {
    ++generation_;
    if (BoxStore::isBoxOpen(kDrugBox)) {
        released_ = false;
        State s = buildState(decodedState(BoxStore::box(kDrugBox)));
        s.meta = readMeta();
        setAll(std::move(s));
    } else if (!released_) {
        setAll(State{});
        loaded_ = false;
    }
}

void PaidDrugRepository::ensureLoaded() {
    if (!loaded_) load();
}

QCoro::Task<void> PaidDrugRepository::loadInBackground() {
    if (!BoxStore::isBoxOpen(kDrugBox)) {
        load();
        co_return;
    }
    const int generation = ++generation_;
    std::vector<murv::Value> values = storedValues(BoxStore::box(kDrugBox));
    const bool large = static_cast<qsizetype>(values.size()) > kBackgroundThreshold;
    State s =
        co_await runHeavy([](std::vector<murv::Value> taken) { return buildState(decodedValues(taken)); },
                          std::move(values), large);
    // A load that started meanwhile (a data-pack install) already holds newer products.
    if (generation != generation_) co_return;
    released_ = false;
    s.meta = readMeta();
    setAll(std::move(s));
}

void PaidDrugRepository::releaseBox() {
    if (!loaded_ || state_.drugs.isEmpty() || !BoxStore::isBoxOpen(kDrugBox)) return;
    BoxStore::box(kDrugBox).close();
    released_ = true;
}

std::optional<PaidDrug> PaidDrugRepository::lookupBarcode(const QString& input) const {
    for (const QString& candidate : barcodeCandidates(input)) {
        if (const auto it = state_.byBarcode.constFind(candidate); it != state_.byBarcode.constEnd())
            return state_.drugs[*it];
        if (const auto it = state_.byOldBarcode.constFind(candidate); it != state_.byOldBarcode.constEnd())
            return state_.drugs[*it];
    }
    return std::nullopt;
}

QList<PaidDrug> PaidDrugRepository::equivalents(const PaidDrug& drug) const {
    QList<PaidDrug> out;
    if (!drug.equivalentGroup) return out;
    for (int i : state_.byGroup.value(*drug.equivalentGroup))
        if (state_.drugs[i].barcode != drug.barcode) out << state_.drugs[i];
    std::stable_sort(out.begin(), out.end(),
                     [](const PaidDrug& a, const PaidDrug& b) { return a.name < b.name; });
    return out;
}

QStringList PaidDrugRepository::categories() const {
    QSet<QString> seen;
    for (const PaidDrug& d : state_.drugs) seen.insert(d.category);
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList PaidDrugRepository::prescriptionTypes() const {
    QSet<QString> seen;
    for (const PaidDrug& d : state_.drugs)
        if (d.prescriptionType) seen.insert(*d.prescriptionType);
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { PaidDrugRepository::resetForTests(); });
}  // namespace

}  // namespace davo

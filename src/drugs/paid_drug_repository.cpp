#include "drugs/paid_drug_repository.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QPromise>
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

// The texts that many products repeat (company, category, substance, ATC name, statuses, dates,
// groups, SGK codes) held once: each product's copy is swapped for the first one seen, and its
// own is freed. Over the shipped list most of these fields repeat.
class SharedTexts {
public:
    void take(PaidDrug& d) {
        share(d.category);
        share(d.equivalentGroup);
        share(d.trGroup);
        share(d.listedOn);
        for (QString& date : d.activationDates) share(date);
        for (QString& date : d.deactivationDates) share(date);
        share(d.pharmacistDiscount);
        share(d.activeSubstance);
        share(d.atc);
        share(d.atcName);
        share(d.company);
        share(d.prescriptionType);
        share(d.eRxStatus);
        for (SgkCode& code : d.sgkCodes) {
            share(code.code);
            share(code.name);
            share(code.nfc);
        }
    }

private:
    void share(QString& text) {
        if (text.isEmpty()) return;
        const auto it = seen_.constFind(text);
        if (it == seen_.constEnd())
            seen_.insert(text);
        else
            text = *it;
    }
    void share(std::optional<QString>& text) {
        if (text) share(*text);
    }

    QSet<QString> seen_;
};

// The stored products, decoded straight from the box in runs on several threads: the box's values
// are never all held as Qt values beside the products.
PaidDrugRepository::State decodedState(const DataBox& box) {
    PaidDrugRepository::State s;
    const int stored = box.length();
    s.drugs = decodeBox<PaidDrug>(box, &PaidDrug::fromMap, kDrugBox);
    s.skipped = stored - static_cast<int>(s.drugs.size());
    SharedTexts shared;
    for (PaidDrug& d : s.drugs) shared.take(d);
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
        SharedTexts shared;  // each product's repeated texts freed as soon as it is decoded
        for (int at = from; at < to; ++at) {
            const qsizetype before = runs[r].size();
            detail::decodeOneInto(fromMurvValue(values[static_cast<std::size_t>(at)]), decode, runs[r],
                                  skipped[r]);
            if (runs[r].size() > before) shared.take(runs[r].last());
        }
    });
    s.drugs.reserve(n);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (PaidDrug& d : runs[r]) s.drugs.append(std::move(d));
        QList<PaidDrug>().swap(runs[r]);
        s.skipped += skipped[r];
    }
    return s;
}

// Derives the maps, the index and the brand map of decoded products: all a search or a card needs
// is made here, with the load, never by the first search that asks. Touches no box and no shared
// state, so it may run in a worker.
PaidDrugRepository::State buildState(PaidDrugRepository::State s) {
    s.index = PaidDrugIndex(s.drugs);
    s.brands = std::make_shared<const BrandMap>(brandMapOf(s.drugs));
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

// Load numbers run on across stores, so a background load never lands in a store made after it.
quint64 nextGeneration() {
    static quint64 last = 0;
    return ++last;
}

QFuture<void> finishedFuture() {
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

}  // namespace

BrandMap brandMapOf(const QList<PaidDrug>& drugs) {
    QList<std::pair<QString, std::optional<QString>>> pairs;
    pairs.reserve(drugs.size());
    for (const PaidDrug& d : drugs) pairs.append({d.name, d.activeSubstance});
    return buildBrandMap(pairs);
}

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
    generation_ = nextGeneration();
    pending_.reset();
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
    co_await startBackgroundLoad();
}

std::optional<QFuture<void>> PaidDrugRepository::loadingInBackground() {
    if (pending_) return pending_;
    if (loaded_ || !BoxStore::isBoxOpen(kDrugBox)) return std::nullopt;
    QFuture<void> loading = startBackgroundLoad();
    if (loading.isFinished()) return std::nullopt;  // a short list, loaded in place
    return loading;
}

QFuture<void> PaidDrugRepository::startBackgroundLoad() {
    if (pending_) return *pending_;
    if (!BoxStore::isBoxOpen(kDrugBox) || !QCoreApplication::instance()) {
        load();
        return finishedFuture();
    }
    const quint64 generation = nextGeneration();
    generation_ = generation;
    std::vector<murv::Value> values = storedValues(BoxStore::box(kDrugBox));
    const bool large = static_cast<qsizetype>(values.size()) > kBackgroundThreshold;
    auto swapIn = [generation](State s) {
        PaidDrugRepository* repo = storage();
        // A load that started meanwhile (a data-pack install) already holds newer products.
        if (!repo || repo->generation_ != generation) return;
        repo->pending_.reset();
        repo->released_ = false;
        s.meta = repo->readMeta();
        repo->setAll(std::move(s));
    };
    auto dropped = [generation] {
        PaidDrugRepository* repo = storage();
        if (repo && repo->generation_ == generation) repo->pending_.reset();
    };
    QFuture<State> built =
        runHeavy([](std::vector<murv::Value> taken) { return buildState(decodedValues(taken)); },
                 std::move(values), large);
    if (!large) {
        // Made in place already: swapped in now, as load() would.
        try {
            swapIn(built.result());
        } catch (...) {
            dropped();
            throw;
        }
        return finishedFuture();
    }
    // A failure is passed on to whoever waits, after the store is freed for the next try.
    QFuture<void> done =
        built.then(QCoreApplication::instance(), swapIn).onFailed(QCoreApplication::instance(), [dropped] {
            dropped();
            throw;
        });
    pending_ = done;
    return done;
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

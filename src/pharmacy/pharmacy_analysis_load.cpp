/*
 * Loads a stored period and decides on which thread the heavy part runs. Records are read from the
 * box by the caller, and analysePharmacy then turns them into an analysis, headline, trends and
 * findings without touching the box. keepFiguresOfStoredData takes the same path with findings off
 * and stores only the headline. The row limit and the test hook are shared by these functions, and
 * kTestReset puts both back.
 */
#include "pharmacy/pharmacy_analysis_load.h"

#include <qcoro/qcorofuture.h>

#include <exception>

#include "core/box_store.h"
#include "pharmacy/pharmacy_findings.h"
#include "utils/clock.h"
#include "utils/platform/allocator.h"
#include "utils/run_heavy.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Below this many stored rows a period loads faster than a worker would start.
constexpr qint64 kWorkerRows = 20'000;

qint64& workerRows() {
    static qint64 rows = kWorkerRows;
    return rows;
}

std::function<void()>& loadHook() {
    static std::function<void()> hook;
    return hook;
}

const TestResets::On kTestReset(ResetStage::State, [] {
    workerRows() = kWorkerRows;
    loadHook() = nullptr;
});

// Counts the rows of all stored datasets, not just those of the period asked for, so a short
// period of a large store is also loaded on a worker.
qint64 storedRows(const PharmacyDataRepository& repo) {
    qint64 rows = 0;
    for (const PharmacyDataset& d : repo.datasets()) rows += d.rowCount;
    return rows;
}

}  // namespace

void releaseOnWorker(std::unique_ptr<PharmacyTrends> trends, std::unique_ptr<PharmacyAnalysis> analysis) {
    if (!analysis) return;
    // Putting both into one PharmacyLoaded fixes their order: members are destroyed in reverse, so
    // the trends end before the analysis they refer to.
    auto held = std::make_shared<PharmacyLoaded>();
    held->analysis = std::move(analysis);
    held->trends = std::move(trends);
    try {
        (void)runInBackground([held = std::move(held)]() mutable { held.reset(); });
    } catch (const std::exception&) {
        // No worker to take it: it goes here (when `held` does).
    }
    returnFreedMemorySoon();
}

qint64 pharmacyWorkerRows() {
    return workerRows();
}

void setPharmacyWorkerRowsForTests(qint64 rows) {
    workerRows() = rows;
}

void setPharmacyLoadHookForTests(std::function<void()> hook) {
    loadHook() = std::move(hook);
}

std::shared_ptr<PharmacyLoaded> analysePharmacy(PharmacyLoadInput input) {
    if (const std::function<void()>& hook = loadHook()) hook();
    auto loaded = std::make_shared<PharmacyLoaded>();
    PharmacyData data = PharmacyDataRepository::decode(input.source);
    // The records are rows now: what they held goes before the analysis grows.
    input.source = {};
    loaded->analysis = std::make_unique<PharmacyAnalysis>(std::move(data), input.settings);
    loaded->headline = PharmacyHeadline::of(*loaded->analysis);
    // Read through the analysis, because data was moved into it above. The reference ends with the
    // analysis, so the period has to be copied out before the reset below.
    const PharmacyData& loadedData = loaded->analysis->data();
    if (loadedData.periodStart && loadedData.periodEnd)
        loaded->period = SalesPeriod{*loadedData.periodStart, *loadedData.periodEnd};
    if (!input.findings) {
        loaded->analysis.reset();
        return loaded;
    }
    // Empty data leaves trends null and findings empty although the analysis exists, so a caller
    // has to check trends on its own.
    if (!loadedData.isEmpty()) {
        loaded->trends = std::make_unique<PharmacyTrends>(*loaded->analysis);
        loaded->findings = pharmacyFindings(*loaded->analysis, *loaded->trends, input.now);
    }
    return loaded;
}

QCoro::Task<std::shared_ptr<PharmacyLoaded>> loadPharmacyAnalysis(std::optional<SalesPeriod> period,
                                                                  PharmacySettings settings, bool findings) {
    const PharmacyDataRepository repo;
    const bool large = storedRows(repo) >= workerRows();
    PharmacyLoadInput input{repo.loadSource(period), settings, Clock::now(), findings};
    co_return co_await runHeavy(&analysePharmacy, std::move(input), large);
}

QCoro::Task<void> keepFiguresOfStoredData() {
    if (!BoxStore::isBoxOpen(PharmacyDataRepository::kBox)) co_return;
    try {
        PharmacyDataRepository repo;
        // Taken before the rows are read, so the figures are stored under the state of the data
        // they were made from.
        const QString stamp = repo.datasetsStamp();
        // A small pharmacy's screen loads at once and asks for no kept figures.
        if (storedRows(repo) < workerRows()) co_return;
        PharmacyStoredData source = repo.loadSource();
        if (source.records.isEmpty()) co_return;
        const bool large = true;
        PharmacyLoadInput input{std::move(source), repo.settings(), Clock::now(), false};
        const std::shared_ptr<PharmacyLoaded> loaded =
            co_await runHeavy(&analysePharmacy, std::move(input), large);
        // The box may have been closed while the worker ran, so it is checked again after the
        // wait.
        if (BoxStore::isBoxOpen(PharmacyDataRepository::kBox))
            PharmacyDataRepository().storeFigures(stamp, loaded->period, loaded->headline.toMap());
    } catch (const std::exception&) {
        // Only a shortcut: the screen works the figures out from the rows instead.
    }
    returnFreedMemorySoon();
}

}  // namespace davo

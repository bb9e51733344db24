#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_analysis_summary.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_settings.h"
#include "pharmacy/pharmacy_trends.h"

namespace davo {

// One period analysed: the analysis, its trends, the findings and the headline figures.
struct PharmacyLoaded {
    std::unique_ptr<PharmacyAnalysis> analysis;
    std::unique_ptr<PharmacyTrends> trends;  // refers to the analysis, so it goes first
    QStringList findings;
    PharmacyHeadline headline;
    std::optional<SalesPeriod> period;  // the loaded data's sales period, none without one
};

// What the analysis of one period is made from: the stored records (taken on the box's thread),
// the thresholds and the time the findings are told at.
struct PharmacyLoadInput {
    PharmacyStoredData source;
    PharmacySettings settings;
    QDateTime now;
    bool findings = true;  // false: the headline figures only, the analysis let go at once
};

// The rows decoded and analysed; reads no box, so it runs on a worker. Shared, as a future's
// result has to be.
std::shared_ptr<PharmacyLoaded> analysePharmacy(PharmacyLoadInput input);

// The records of a period read on this (the box's) thread, then decoded and analysed on a worker
// when there are many rows (in place otherwise); the window goes on meanwhile. A failure on the
// worker (no thread could start, memory ran out) arrives as the awaited task's exception.
QCoro::Task<std::shared_ptr<PharmacyLoaded>> loadPharmacyAnalysis(std::optional<SalesPeriod> period,
                                                                  PharmacySettings settings, bool findings);

// Works out the headline figures of the data stored now, on a worker, and keeps them beside it, so
// the first opening of the analysis after an import shows them at once. Figures of data that
// changed meanwhile are not kept; a failure only means the screen works them out itself.
QCoro::Task<void> keepFiguresOfStoredData();

// Lets go of a large analysis on a worker: freeing millions of rows takes the window's thread
// a noticeable while.
void releaseOnWorker(std::unique_ptr<PharmacyTrends> trends, std::unique_ptr<PharmacyAnalysis> analysis);

// From how many stored rows on the analysis is loaded on a worker.
qint64 pharmacyWorkerRows();
// Tests: another such count (the default again after a reset).
void setPharmacyWorkerRowsForTests(qint64 rows);
// Tests: called at the start of each analysePharmacy (none again after a reset).
void setPharmacyLoadHookForTests(std::function<void()> hook);

}  // namespace davo

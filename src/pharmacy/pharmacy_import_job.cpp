#include "pharmacy/pharmacy_import_job.h"

#include <qcoro/qcorofuture.h>

#include <exception>

#include "core/user_text.h"
#include "pharmacy/pharmacy_analysis_load.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "utils/platform/allocator.h"
#include "utils/run_heavy.h"

namespace davo {

namespace {

bool isSalesKind(PharmacyDataKind kind) {
    return kind == PharmacyDataKind::SalesAll || kind == PharmacyDataKind::SalesRx ||
           kind == PharmacyDataKind::SalesRetail;
}

}  // namespace

PharmacyImportJob& PharmacyImportJob::instance() {
    static PharmacyImportJob* job = new PharmacyImportJob;
    return *job;
}

bool PharmacyImportJob::start(QList<File> files, const std::optional<QDateTime>& periodStart,
                              const std::optional<QDateTime>& periodEnd) {
    if (running_) return false;
    running_ = true;
    saved_ = 0;
    total_ = int(files.size());
    run(std::move(files), periodStart, periodEnd);
    return true;
}

QCoro::Task<void> PharmacyImportJob::run(QList<File> files, std::optional<QDateTime> periodStart,
                                         std::optional<QDateTime> periodEnd) {
    std::optional<QString> failure;
    PharmacyDataRepository repo;
    for (qsizetype i = 0; i < files.size(); ++i) {
        try {
            const bool sales = isSalesKind(files[i].parsed.kind);
            PharmacySave save =
                repo.prepareSave(files[i].parsed, files[i].name, sales ? periodStart : std::nullopt,
                                 sales ? periodEnd : std::nullopt);
            // This transfer's own hold on the rows goes; the record is made from the save's.
            files[i] = {};
            // A small file is converted in place: a worker would take longer to start.
            const bool large = save.file.rowCount() >= pharmacyWorkerRows() || save.stored.has_value();
            auto record = co_await runHeavy(&PharmacyDataRepository::encodeSave, std::move(save), large);
            repo.writeSave(record);
            // The record now lives in the box; the converted copy of it goes back to the system.
            record.reset();
            returnFreedMemorySoon();
        } catch (const std::exception& e) {
            failure = userText(e);
        } catch (...) {
            failure = QStringLiteral("Bilinmeyen hata");
        }
        if (failure) break;
        ++saved_;
        Q_EMIT progressed(saved_, total_);
    }
    running_ = false;
    Q_EMIT finished(saved_, failure);
    if (saved_ > 0) co_await keepFiguresOfStoredData();
    Q_EMIT figuresKept();
}

}  // namespace davo

#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <memory>

#include "drugs/drug_search_source.h"
#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "kb/menu_search_controller.h"

namespace davo::testing {

// A drug product with the fields the search shows.
inline PaidDrug fakeDrug(const QString& barcode, const QString& name, const QString& substance = {},
                         bool inEk4a = true) {
    PaidDrug d;
    d.barcode = barcode;
    d.name = name;
    if (!substance.isEmpty()) d.activeSubstance = substance;
    d.inEk4a = inEk4a;
    return d;
}

// `count` products whose names start with `word`, barcodes 8690000000001 on.
inline QList<PaidDrug> fakeDrugs(int count, const QString& word) {
    QList<PaidDrug> out;
    for (int i = 1; i <= count; ++i)
        out << fakeDrug(QStringLiteral("86900000%1").arg(i, 5, 10, QLatin1Char('0')),
                        word + QStringLiteral(" %1 MG TABLET").arg(i * 10), QStringLiteral("Parasetamol"));
    return out;
}

// The program's sources with a drug repository standing in: these products, already loaded.
inline MenuSearchController::Sources sourcesWithDrugs(const QList<PaidDrug>& drugs) {
    MenuSearchController::Sources s = MenuSearchController::appSources();
    const PaidDrugIndex index(drugs);
    s.drugs = drugSearchSource([] {}, [drugs] { return drugs; }, [index] { return index; });
    return s;
}

// An index build the test finishes when it likes.
struct PendingBuild {
    std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();
    PendingBuild() { promise->start(); }
    QFuture<void> future() const { return promise->future(); }
    void finish() { promise->finish(); }
};

}  // namespace davo::testing

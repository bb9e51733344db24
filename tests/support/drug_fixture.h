#pragma once

#include <QVariantMap>

#include "core/box_store.h"
#include "drugs/paid_drug.h"
#include "drugs/paid_drug_repository.h"
#include "support/shell_fixture.h"

namespace davo::test {

// The shell's boxes and the two drug boxes; products are stored as the data packs store them and
// the drug store reads them on its next load.
struct DrugFixture : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("paid_drugs");
        BoxStore::openBox("paid_drug_meta");
        PaidDrugRepository::resetForTests();
    }
    void TearDown() override {
        PaidDrugRepository::resetForTests();
        ShellFixture::TearDown();
    }

    static QVariantMap drugMap(const QString& barcode, const QString& name, const QVariantMap& more = {}) {
        QVariantMap m{{"barcode", barcode}, {"name", name}};
        for (auto it = more.begin(); it != more.end(); ++it) m.insert(it.key(), it.value());
        return m;
    }
    // Stores the product and loads the store again; answers the product as the store reads it.
    static PaidDrug addDrug(const QString& barcode, const QString& name, const QVariantMap& more = {}) {
        BoxStore::box("paid_drugs").put(barcode, drugMap(barcode, name, more));
        PaidDrugRepository::instance().load();
        return *PaidDrugRepository::instance().lookupBarcode(barcode);
    }
    static void setMeta(const QVariantMap& meta) {
        BoxStore::box("paid_drug_meta").put("meta", meta);
        PaidDrugRepository::instance().load();
    }
};

}  // namespace davo::test

#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace davo::test {

// The drug records the converter made from the published product lists
// (tools/drug-data/drugs.ndjson.gz, tools/make_drug_data.py), as the data pack carries them.
struct DrugData {
    QList<QVariantMap> drugs;  // the "d" lines' values, in file order
    QVariantMap meta;          // the "dm" line's value
    QVariantMap counts;        // what the converter counted (drugs.counts.json)
};

// Read once per test program; throws std::runtime_error when the files are missing or damaged.
const DrugData& drugData();

// Writes every record into the open box "paid_drugs" and the meta record into "paid_drug_meta",
// as an install does, and loads the drug store.
void storeDrugData();

}  // namespace davo::test

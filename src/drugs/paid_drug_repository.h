#pragma once

namespace davo {

// The drug database, boxes "paid_drugs" and "paid_drug_meta". The drug database module brings
// the memory copy; until then there is nothing to load or release.
class PaidDrugRepository {
public:
    static void ensureLoaded() {}
    // Closes "paid_drugs" once the drugs are held in memory.
    static void releaseBox() {}
};

}  // namespace davo

#pragma once

namespace davo {

// Drug prices, box "drug_prices" with "drug_price_meta". The drug database module brings the
// shipped price file and the memory copy; until then there is nothing to load or release.
class DrugPriceRepository {
public:
    // Closes the price box once the prices are held in memory.
    static void releaseBox() {}
};

// Stores the shipped price file when it is newer than the stored prices; gives how many prices
// were stored. No price file ships yet.
inline int seedDrugPricesFromAsset() {
    return 0;
}

}  // namespace davo

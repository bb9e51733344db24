#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "kb/query_expansion.h"

namespace davo {

class DataBox;

// The brand map of a drug list: each brand word of a single-substance product -> its substance.
BrandMap brandMapOf(const QList<PaidDrug>& drugs);

// The drug database, boxes "paid_drugs" (products by barcode) and "paid_drug_meta". Every product
// is read into memory once, with maps by barcode, old barcode and equivalent group, a search index
// and the brand map the knowledge-base search reads; then the box file is closed for the rest of
// the run. Each load builds new lists, maps and index and swaps them in whole, so whoever holds an
// earlier list keeps a consistent one.
class PaidDrugRepository {
public:
    static PaidDrugRepository& instance();

    // "paid_drugs", opened when it is not open; the data-pack installer writes through it.
    static DataBox& openBox();

    // Reads the boxes into memory. With the box closed, a released store keeps what it has and
    // any other store becomes empty and not loaded, so that the next ensureLoaded tries again.
    void load();
    void ensureLoaded();
    // load() for start-up: the box's values are taken on the calling thread, which goes on at
    // once; decoding them and building the index of a large list run in a worker, and the result
    // is swapped in on the calling thread. A load() meanwhile wins over it. Joins the background
    // load already running, if one is.
    QCoro::Task<void> loadInBackground();
    // For a search that must not load on the window's thread: none when the store is loaded, has
    // no box to load from (ensureLoaded() is then quick) or holds a short list, which it loads at
    // once; otherwise the background load, started when none runs, which ends once its products
    // are swapped in (or dropped for a newer load).
    std::optional<QFuture<void>> loadingInBackground();
    // Closes "paid_drugs" once the products are in memory; a store without products keeps the
    // box open.
    void releaseBox();

    bool isLoaded() const { return loaded_; }
    bool isReleased() const { return released_; }
    QList<PaidDrug> drugs() const { return state_.drugs; }
    std::optional<PaidDrugMeta> meta() const { return state_.meta; }
    // The index of the last load; an empty one before any load.
    PaidDrugIndex index() const { return state_.index ? *state_.index : PaidDrugIndex(); }
    // Brand word -> active substance over the products of the last load; empty before any load.
    BrandMap brands() const { return state_.brands ? *state_.brands : BrandMap(); }

    // Tries the candidates of the scanner input in order, current barcodes before old ones.
    std::optional<PaidDrug> lookupBarcode(const QString& input) const;
    // The other products of the drug's equivalent group, by name in code-unit order.
    QList<PaidDrug> equivalents(const PaidDrug& drug) const;
    QStringList categories() const;
    QStringList prescriptionTypes() const;

    // Tests: back to a new store.
    static void resetForTests();

    // One whole load: products, meta record and everything derived from them.
    struct State {
        QList<PaidDrug> drugs;
        std::optional<PaidDrugMeta> meta;
        std::optional<PaidDrugIndex> index;
        QHash<QString, int> byBarcode;     // position in drugs
        QHash<QString, int> byOldBarcode;  // position in drugs
        QHash<QString, QList<int>> byGroup;
        std::shared_ptr<const BrandMap> brands;
        int skipped = 0;  // stored values that did not decode
    };

private:
    PaidDrugRepository() = default;
    void setAll(State state);
    std::optional<PaidDrugMeta> readMeta() const;
    QFuture<void> startBackgroundLoad();

    State state_;
    bool loaded_ = false;
    bool released_ = false;
    // Which load holds the store: a background load that was overtaken, or that finishes after
    // the store it was started for was replaced, is dropped. Numbered across stores.
    quint64 generation_ = 0;
    std::optional<QFuture<void>> pending_;  // the background load running, if one is
};

}  // namespace davo

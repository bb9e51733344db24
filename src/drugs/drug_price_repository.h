#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "drugs/drug_price.h"

namespace davo {

// The price store, boxes "drug_prices" (price records by barcode) and "drug_price_meta". Its one
// source is the price list shipped with the program; after start-up its box is closed and the
// prices are served from memory.
class DrugPriceRepository {
public:
    static DrugPriceRepository& instance();

    // Reads the boxes into memory. A stored record that does not decode is skipped and counted
    // for the data-health report; the other prices stay usable.
    void load();
    void ensureLoaded();
    // Trimmed barcode; none for a blank one. Reads memory only.
    std::optional<DrugPrice> forBarcode(const QString& barcode) const;
    bool isEmpty() const { return byBarcode_.isEmpty(); }
    int size() const { return static_cast<int>(byBarcode_.size()); }
    std::optional<DrugPriceMeta> meta() const { return meta_; }
    bool isLoaded() const { return loaded_; }
    bool isReleased() const { return released_; }

    // Replaces every stored price and the meta record, then closes the box again.
    void replaceAll(const QList<DrugPrice>& prices, const DrugPriceMeta& meta);
    void releaseBox();

    static void resetForTests();

private:
    DrugPriceRepository() = default;
    void set(const QList<DrugPrice>& prices, const std::optional<DrugPriceMeta>& meta);

    QHash<QString, DrugPrice> byBarcode_;
    std::optional<DrugPriceMeta> meta_;
    bool loaded_ = false;
    bool released_ = false;
};

// The shipped price list, "assets/data/davo_prices.ndjson.gz": gzip-compressed UTF-8 text of
// JSON lines {"k": kind, "v": value}; kind "p" holds a price record, kind "pm" the list's
// source, file and build date, expected among the first five lines.
extern const QString kPriceAssetPath;

// A line of the price list that cannot be read; the message is shown as it is.
class PriceListError : public std::runtime_error {
public:
    explicit PriceListError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct ParsedPriceList {
    QList<DrugPrice> prices;            // in line order
    std::optional<DrugPriceMeta> meta;  // from the last "pm" line
};
// Throws PriceListError naming the line for a line that is not a JSON object, a "p" record of
// the wrong shape or a "pm" value with a field of the wrong type.
ParsedPriceList parsePriceListText(const QString& text);
// The build date of the first usable "pm" line among the first five lines; none when there is
// none. A line there that is not a JSON object throws PriceListError.
std::optional<QDateTime> bundledBuiltAt(const QString& text);

// Takes the list over when the store is empty or the list was built later than the stored one;
// gives how many prices were stored. A damaged list changes nothing and throws.
QCoro::Task<int> loadBundledDrugPrices(QString text, DrugPriceRepository& store);
// The shipped asset: a missing or unreadable file gives 0 and changes nothing.
QCoro::Task<int> seedDrugPricesFromAsset();

// Compares a drug with its equivalents, in the caller's order (the card's drug first). The
// barcodes without a price record are left out.
QList<EquivalentPriceRow> compareEquivalents(const QList<QPair<QString, QString>>& namesByBarcode,
                                             const DrugPriceRepository& store);

}  // namespace davo

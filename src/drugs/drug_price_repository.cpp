/*
 * Keeps drug prices in a map by barcode, backed by two boxes, and fills them from the price list
 * shipped as an asset. Seeding unpacks the asset, compares its build date with the stored one,
 * parses the lines and passes the result to replaceAll, which writes the open boxes and then the
 * map. The price box is closed afterwards when the map holds prices, and released_ tells such a
 * box from one that was never opened. compareEquivalents reads the same store to rank products by
 * price.
 */
#include "drugs/drug_price_repository.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/gzip_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/run_heavy.h"
#include "utils/test_resets.h"

namespace davo {

const QString kPriceAssetPath = QStringLiteral("assets/data/davo_prices.ndjson.gz");

namespace {

const QString kPriceBox = QStringLiteral("drug_prices");
const QString kMetaBox = QStringLiteral("drug_price_meta");

// Lists of more characters than this are unpacked and read in a worker.
constexpr qsizetype kBackgroundSize = 256 * 1024;

// Returns the pointer by reference so that instance() can fill it and resetForTests() can clear
// it.
DrugPriceRepository*& storage() {
    static DrugPriceRepository* repo = nullptr;
    return repo;
}

QStringList splitLines(const QString& text) {
    // The two-character break comes first in the pattern; otherwise "\r\n" would count as two
    // breaks and the line numbers in the errors would run ahead of the file.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

QString lineError(int lineNumber, const QString& problem) {
    return QStringLiteral("Fiyat listesinin %1. satırı okunamadı: %2").arg(lineNumber).arg(problem);
}

// Throws for a line that is not a JSON object, an array or a bare value included. The line number
// counts from 1.
QJsonObject lineObject(const QString& line, int lineNumber) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw PriceListError(lineError(lineNumber, QStringLiteral("satır bir JSON nesnesi değil.")));
    return doc.object();
}

// The "pm" value's field, a text or absent; another type fails the line.
std::optional<QString> metaText(const QJsonObject& value, const QString& key, int lineNumber) {
    const QJsonValue v = value.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString())
        throw PriceListError(lineError(lineNumber, QStringLiteral("\"%1\" bir metin olmalı.").arg(key)));
    return v.toString();
}

// Text that is no date gives none, so a bad build date does not reject a whole list.
std::optional<QDateTime> lenientDate(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return record_fields::parseIso(text->trimmed());
}

}  // namespace

DrugPriceRepository& DrugPriceRepository::instance() {
    if (!storage()) storage() = new DrugPriceRepository();
    return *storage();
}

// References obtained from instance() before this call are no longer valid; the next instance()
// call builds an empty store.
void DrugPriceRepository::resetForTests() {
    delete storage();
    storage() = nullptr;
}

void DrugPriceRepository::set(const QList<DrugPrice>& prices, const std::optional<DrugPriceMeta>& meta) {
    loaded_ = true;
    meta_ = meta;
    QHash<QString, DrugPrice> map;
    map.reserve(prices.size());
    for (const DrugPrice& p : prices) map.insert(p.barcode, p);  // a later record wins
    byBarcode_ = std::move(map);
}

// An open price box is read anew. With a closed box, a released store keeps its map, while one
// whose box was never opened becomes empty and stays unloaded.
void DrugPriceRepository::load() {
    if (BoxStore::isBoxOpen(kPriceBox)) {
        released_ = false;
        const QList<DrugPrice> prices =
            decodeAll<DrugPrice>(BoxStore::box(kPriceBox), &DrugPrice::fromMap, kPriceBox);
        std::optional<DrugPriceMeta> meta;
        if (BoxStore::isBoxOpen(kMetaBox)) {
            const QVariant stored = BoxStore::box(kMetaBox).get(QStringLiteral("meta"));
            if (stored.isValid() && !stored.isNull()) {
                // The single record goes through decodeAll as a list of one, as the prices do. If
                // nothing comes back, the store simply has no meta record.
                const QList<DrugPriceMeta> decoded =
                    decodeAll<DrugPriceMeta>({stored}, &DrugPriceMeta::fromMap, kMetaBox);
                if (!decoded.isEmpty()) meta = decoded.first();
            }
        }
        set(prices, meta);
    } else if (!released_) {
        set({}, std::nullopt);
        // set() has just marked the store as loaded. Undoing that lets ensureLoaded() try again
        // once the box is open.
        loaded_ = false;
    }
}

void DrugPriceRepository::ensureLoaded() {
    if (!loaded_) load();
}

std::optional<DrugPrice> DrugPriceRepository::forBarcode(const QString& barcode) const {
    const QString key = barcode.trimmed();
    if (key.isEmpty()) return std::nullopt;
    const auto it = byBarcode_.constFind(key);
    if (it == byBarcode_.constEnd()) return std::nullopt;
    return *it;
}

void DrugPriceRepository::replaceAll(const QList<DrugPrice>& prices, const DrugPriceMeta& meta) {
    // A box closed by releaseBox() is opened again, or the new list would reach only the map and
    // the box would keep the old prices. A box that was never opened stays closed.
    if (released_ && !BoxStore::isBoxOpen(kPriceBox)) BoxStore::openBox(kPriceBox);
    if (BoxStore::isBoxOpen(kPriceBox)) {
        DataBox& box = BoxStore::box(kPriceBox);
        // Keeps one entry for each barcode, the last one given, which matches what set() does for
        // the map.
        QMap<QString, QVariant> byKey;
        for (const DrugPrice& p : prices) byKey.insert(p.barcode, p.toMap());
        QList<std::pair<QVariant, QVariant>> entries;
        entries.reserve(byKey.size());
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) entries.append({it.key(), it.value()});
        // Cleared first, so that barcodes absent from the new list do not stay behind.
        box.clear();
        box.putAll(entries);
    }
    if (BoxStore::isBoxOpen(kMetaBox)) BoxStore::box(kMetaBox).put(QStringLiteral("meta"), meta.toMap());
    set(prices, meta);
    // Comes after set(), because releaseBox() closes the box only when the map can answer in its
    // place.
    releaseBox();
}

void DrugPriceRepository::releaseBox() {
    // An empty map keeps the box open, since there is nothing in memory to serve instead.
    if (!loaded_ || byBarcode_.isEmpty() || !BoxStore::isBoxOpen(kPriceBox)) return;
    BoxStore::box(kPriceBox).close();
    released_ = true;
}

// Reads the whole list or throws: one malformed line, or one price record of the wrong shape,
// rejects it with its line number. Blank lines are skipped but still counted, so the number fits
// the file.
ParsedPriceList parsePriceListText(const QString& text) {
    ParsedPriceList out;
    const QStringList lines = splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const QJsonObject object = lineObject(line, i + 1);
        const QString kind = object.value(QStringLiteral("k")).toString();
        const QJsonValue value = object.value(QStringLiteral("v"));
        // A JSON line whose "v" is not an object is passed over without an error, as are the kinds
        // not handled below.
        if (!value.isObject()) continue;
        if (kind == QLatin1String("p")) {
            try {
                out.prices << DrugPrice::fromMap(value.toObject().toVariantMap());
            } catch (const RecordFormatError& e) {
                throw PriceListError(lineError(i + 1, e.text()));
            }
        } else if (kind == QLatin1String("pm")) {
            const QJsonObject v = value.toObject();
            // Only source, file and build date are taken from the line; the euro value and the
            // computed mark keep their defaults. A later "pm" line replaces an earlier one.
            DrugPriceMeta meta;
            meta.source = metaText(v, QStringLiteral("source"), i + 1).value_or(QString());
            meta.file = metaText(v, QStringLiteral("file"), i + 1).value_or(QString());
            meta.builtAt = lenientDate(metaText(v, QStringLiteral("builtAt"), i + 1));
            out.meta = meta;
        }
    }
    return out;
}

std::optional<QDateTime> bundledBuiltAt(const QString& text) {
    const QStringList lines = splitLines(text);
    // Only the first five lines, blank ones included, are searched, so the date check need not
    // decode every price. A "pm" line further down gives none, which keeps a filled store as it
    // is.
    for (int i = 0; i < std::min<qsizetype>(5, lines.size()); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const QJsonObject object = lineObject(line, i + 1);
        if (object.value(QStringLiteral("k")).toString() != QLatin1String("pm")) continue;
        const QJsonValue value = object.value(QStringLiteral("v"));
        if (!value.isObject()) continue;
        const QJsonValue built = value.toObject().value(QStringLiteral("builtAt"));
        if (!built.isString()) continue;
        return lenientDate(built.toString());
    }
    return std::nullopt;
}

// The text is taken by value because the coroutine may be suspended while it is still needed. The
// store is a reference and must outlive the task. Returns the number of price records read, or 0
// when nothing was replaced.
QCoro::Task<int> loadBundledDrugPrices(QString text, DrugPriceRepository& store) {
    store.ensureLoaded();
    if (!store.isEmpty()) {
        const std::optional<QDateTime> stored = store.meta() ? store.meta()->builtAt : std::nullopt;
        const std::optional<QDateTime> shipped = bundledBuiltAt(text);
        // A filled store is replaced only by a list known to be newer; equal dates or a missing
        // date on either side keep the stored prices. An empty store skips this check.
        if (!stored || !shipped || *shipped <= *stored) co_return 0;
    }
    // Measured before the text is moved away in the next statement.
    const bool large = text.size() > kBackgroundSize;
    const ParsedPriceList parsed = co_await runHeavy(&parsePriceListText, std::move(text), large);
    // A list without price lines leaves the stored prices in place.
    if (parsed.prices.isEmpty()) co_return 0;
    DrugPriceMeta meta = parsed.meta.value_or(DrugPriceMeta{});
    store.replaceAll(parsed.prices, meta);
    co_return static_cast<int>(parsed.prices.size());
}

QCoro::Task<int> seedDrugPricesFromAsset() {
    DrugPriceRepository& store = DrugPriceRepository::instance();
    store.ensureLoaded();
    QByteArray compressed;
    try {
        compressed = AssetBundle::load(kPriceAssetPath);
    } catch (const std::exception&) {
        // An asset that cannot be loaded counts as nothing to seed, not as an error.
        co_return 0;
    }
    auto unpack = [](QByteArray bytes) -> std::optional<QString> {
        const auto raw = gunzipBytes(bytes);
        if (!raw) return std::nullopt;
        return decodeUtf8Strict(*raw);
    };
    // The text's size is not known yet, so the limit is divided by eight: more than 32768
    // compressed bytes go to the worker.
    const bool large = compressed.size() > kBackgroundSize / 8;
    const std::optional<QString> text = co_await runHeavy(unpack, std::move(compressed), large);
    if (!text) co_return 0;
    co_return co_await loadBundledDrugPrices(*text, store);
}

QList<EquivalentPriceRow> compareEquivalents(const QList<QPair<QString, QString>>& namesByBarcode,
                                             const DrugPriceRepository& store) {
    QList<EquivalentPriceRow> rows;
    for (const auto& [barcode, name] : namesByBarcode) {
        if (barcode.trimmed().isEmpty()) continue;
        // Products without a price record are dropped, so the result can be shorter than the
        // input.
        if (const auto price = store.forBarcode(barcode))
            rows.append({barcode, name, *price, 0, std::nullopt});
    }
    if (rows.isEmpty()) return rows;

    // Holds pointers into rows, so rows must not grow or be sorted until both minima are found.
    QList<const EquivalentPriceRow*> compared;
    for (const EquivalentPriceRow& r : rows)
        if (r.price.market == MarketStatus::Available) compared << &r;
    // When no product is on the market, all rows are compared, so that there is still a cheapest
    // one.
    if (compared.isEmpty())
        for (const EquivalentPriceRow& r : rows) compared << &r;

    double cheapest = compared.first()->price.retail;
    for (const auto* r : compared) cheapest = std::min(cheapest, r->price.retail);
    // A cheapest unit price exists only when every compared product has a unit price.
    double cheapestUnit = 0;
    bool allUnits = true;
    for (const auto* r : compared) {
        const auto unit = r->price.unitPrice();
        if (!unit) {
            allUnits = false;
            break;
        }
        cheapestUnit = r == compared.first() ? *unit : std::min(cheapestUnit, *unit);
    }

    for (EquivalentPriceRow& r : rows) {
        // The minimum comes from the compared rows only, so an unavailable product can fall below
        // it: available boxes at 50 and 60 and an unavailable one at 40 give 0, 10 and -10.
        r.diffToCheapest = r.price.retail - cheapest;
        const auto unit = r.price.unitPrice();
        // Needs a unit price for the row itself as well, since allUnits speaks only of the
        // compared rows. A cheapest unit price of 0 is excluded as a divisor.
        if (allUnits && cheapestUnit > 0 && unit)
            r.unitDiffPercent = (*unit - cheapestUnit) / cheapestUnit * 100.0;
    }
    // Unit difference decides first, then the box price. Without a per-unit comparison the first
    // key is 0 for all rows and the box price alone orders them; full ties keep the input order.
    std::stable_sort(rows.begin(), rows.end(), [](const EquivalentPriceRow& a, const EquivalentPriceRow& b) {
        const double ua = a.unitDiffPercent.value_or(0);
        const double ub = b.unitDiffPercent.value_or(0);
        if (ua != ub) return ua < ub;
        return a.price.retail < b.price.retail;
    });
    return rows;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { DrugPriceRepository::resetForTests(); });
}  // namespace

}  // namespace davo

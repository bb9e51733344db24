#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

enum class MarketStatus { Available, Unavailable, Unknown };
QString marketStatusName(MarketStatus status);
// A missing or unknown name reads as Unknown.
MarketStatus marketStatusFromName(const QString& name);
QString marketStatusLabel(MarketStatus status);

// One price record, box "drug_prices" under its barcode and a "p" line of the price list. The
// short keys are the stored form; amounts are lira.
//
//   "b" barcode · "f" firm's, "d" wholesaler's, "e" pharmacist's price without VAT · "p" retail
//   price with VAT · "a", "s" pack-size factors (dosage units, active substance per unit) · "su"
//   unit of the active substance · "fm" form as listed · "m" market status · "g", "pc", "rt",
//   "r", "v" are carried through unchanged.
struct DrugPrice {
    QString barcode;
    double firm = 0;
    double depot = 0;
    double pharmacist = 0;
    double retail = 0;
    double unitCount = 0;     // "a"
    double unitStrength = 0;  // "s"
    QString substanceUnit;    // "su"
    QString form;             // "fm"
    MarketStatus market = MarketStatus::Unknown;
    bool carriedFlag = true;           // "g"
    QString carriedPc;                 // "pc"
    QString carriedRt;                 // "rt"
    std::optional<QString> carriedR;   // "r"
    std::optional<QDate> carriedDate;  // "v"

    // Throws RecordFormatError for a map of the wrong shape.
    static DrugPrice fromMap(const QVariantMap& map);
    QVariantMap toMap() const;

    // Tablets, capsules and dragées.
    bool isSolidOral() const;
    // Retail price per unit of active substance, for solid oral forms with both factors.
    std::optional<double> unitPrice() const;
    std::optional<double> depotMarginPercent() const;
    std::optional<double> pharmacyMarginPercent() const;

    bool operator==(const DrugPrice&) const = default;
};

// The meta record of the price list, "drug_price_meta" under "meta".
struct DrugPriceMeta {
    static constexpr double kDefaultEuroValue = 29.1164;

    QString source;
    QString file;
    std::optional<QDateTime> builtAt;
    double euroValue = kDefaultEuroValue;
    bool computed = false;

    static DrugPriceMeta fromMap(const QVariantMap& map);
    QVariantMap toMap() const;

    // Whole calendar days from the build date to today; none without a build date.
    std::optional<qint64> ageInDays() const;
    // Older than 21 days; a list without a build date is never stale.
    bool isStale() const;
};

struct EquivalentPriceRow {
    QString barcode;
    QString name;
    DrugPrice price;
    double diffToCheapest = 0;
    std::optional<double> unitDiffPercent;
};

}  // namespace davo

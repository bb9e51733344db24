/*
 * Converts price records and the price list's meta record between their stored maps and structs,
 * and derives unit prices, margins and the list's age from them. Both fromMap methods read the
 * short or named keys that the matching toMap writes, so a key changed on one side must change on
 * the other. Numbers missing from a price record become 0, and the derived methods answer none
 * where a 0 would leave them without a usable divisor.
 */
#include "drugs/drug_price.h"

#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {
const QString kPriceKind = QStringLiteral("İlaç fiyatı");
const QString kMetaKind = QStringLiteral("Fiyat listesi bilgisi");
}  // namespace

// These words are what toMap stores under "m", and marketStatusFromName compares with them
// exactly. Changing one here alone would make stored records read back as Unknown.
QString marketStatusName(MarketStatus status) {
    switch (status) {
        case MarketStatus::Available:
            return QStringLiteral("available");
        case MarketStatus::Unavailable:
            return QStringLiteral("unavailable");
        case MarketStatus::Unknown:
            break;
    }
    return QStringLiteral("unknown");
}

MarketStatus marketStatusFromName(const QString& name) {
    if (name == QLatin1String("available")) return MarketStatus::Available;
    if (name == QLatin1String("unavailable")) return MarketStatus::Unavailable;
    return MarketStatus::Unknown;
}

QString marketStatusLabel(MarketStatus status) {
    switch (status) {
        case MarketStatus::Available:
            return QStringLiteral("Piyasada var");
        case MarketStatus::Unavailable:
            return QStringLiteral("Piyasada yok");
        case MarketStatus::Unknown:
            break;
    }
    return QStringLiteral("Piyasa durumu bildirilmiyor");
}

DrugPrice DrugPrice::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    const QString& k = kPriceKind;
    DrugPrice p;
    // The barcode is the only required field, since the record is stored and looked up by it.
    p.barcode = requiredText(map, QStringLiteral("b"), k);
    p.firm = optionalNumber(map, QStringLiteral("f"), k).value_or(0);
    p.depot = optionalNumber(map, QStringLiteral("d"), k).value_or(0);
    p.pharmacist = optionalNumber(map, QStringLiteral("e"), k).value_or(0);
    p.retail = optionalNumber(map, QStringLiteral("p"), k).value_or(0);
    p.unitCount = optionalNumber(map, QStringLiteral("a"), k).value_or(0);
    p.unitStrength = optionalNumber(map, QStringLiteral("s"), k).value_or(0);
    p.substanceUnit = optionalText(map, QStringLiteral("su"), k).value_or(QString());
    p.form = optionalText(map, QStringLiteral("fm"), k).value_or(QString());
    p.market = marketStatusFromName(optionalText(map, QStringLiteral("m"), k).value_or(QString()));
    // A record without "g" reads as true, the same as the struct's default.
    p.carriedFlag = optionalBool(map, QStringLiteral("g"), true, k);
    p.carriedPc = optionalText(map, QStringLiteral("pc"), k).value_or(QString());
    p.carriedRt = optionalText(map, QStringLiteral("rt"), k).value_or(QString());
    // Kept optional, unlike "pc" and "rt", so that an absent "r" and an empty one stay different
    // when the record is written again.
    p.carriedR = optionalText(map, QStringLiteral("r"), k);
    if (const auto v = optionalText(map, QStringLiteral("v"), k)) {
        // Text that is no date fails the whole record. The line after the check dereferences the
        // result, so failField has to leave by throwing. A time of day in the text is dropped.
        const auto parsed = parseIso(*v);
        if (!parsed) failField(k, QStringLiteral("v"), QStringLiteral("tarih"));
        p.carriedDate = parsed->date();
    }
    return p;
}

QVariantMap DrugPrice::toMap() const {
    QVariantMap m{{QStringLiteral("b"), barcode},    {QStringLiteral("f"), firm},
                  {QStringLiteral("d"), depot},      {QStringLiteral("e"), pharmacist},
                  {QStringLiteral("p"), retail},     {QStringLiteral("m"), marketStatusName(market)},
                  {QStringLiteral("g"), carriedFlag}};
    // Pack factors of 0 are left out and read back as 0, so the record survives the round trip.
    // The four prices are written even when they are 0.
    if (unitCount > 0) m.insert(QStringLiteral("a"), unitCount);
    if (unitStrength > 0) m.insert(QStringLiteral("s"), unitStrength);
    if (!substanceUnit.isEmpty()) m.insert(QStringLiteral("su"), substanceUnit);
    if (!form.isEmpty()) m.insert(QStringLiteral("fm"), form);
    if (!carriedPc.isEmpty()) m.insert(QStringLiteral("pc"), carriedPc);
    if (!carriedRt.isEmpty()) m.insert(QStringLiteral("rt"), carriedRt);
    if (carriedR) m.insert(QStringLiteral("r"), *carriedR);
    if (carriedDate) m.insert(QStringLiteral("v"), carriedDate->toString(Qt::ISODate));
    return m;
}

// Looks for the word anywhere in the upper-cased form, so "Film kaplı tablet" counts. "KAPSUL"
// covers lists that write the word without the umlaut.
bool DrugPrice::isSolidOral() const {
    const QString upper = turkishUpper(form);
    for (const char* word : {"TABLET", "KAPSÜL", "KAPSUL", "DRAJE"})
        if (upper.contains(QString::fromUtf8(word))) return true;
    return false;
}

// A box at 100 lira with 20 tablets of 5 mg costs 100 / (20 × 5) = 1 lira per mg. Both factors
// must be above zero, which also keeps the divisor from being zero.
std::optional<double> DrugPrice::unitPrice() const {
    if (!isSolidOral() || unitCount <= 0 || unitStrength <= 0) return std::nullopt;
    return retail / (unitCount * unitStrength);
}

// The margin is a markup on the lower price: firm 100 and depot 109 give 9.
std::optional<double> DrugPrice::depotMarginPercent() const {
    if (firm <= 0) return std::nullopt;
    return (depot - firm) / firm * 100.0;
}

// Measured on the wholesaler's price, not the pharmacist's: depot 200 and pharmacist 250 give 25,
// not 20.
std::optional<double> DrugPrice::pharmacyMarginPercent() const {
    if (depot <= 0) return std::nullopt;
    return (pharmacist - depot) / depot * 100.0;
}

DrugPriceMeta DrugPriceMeta::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    DrugPriceMeta m;
    m.source = optionalText(map, QStringLiteral("source"), kMetaKind).value_or(QString());
    m.file = optionalText(map, QStringLiteral("file"), kMetaKind).value_or(QString());
    // An unreadable build date leaves the field empty instead of failing the record, as "v" does
    // in a price. The list then has no age.
    if (const auto built = optionalText(map, QStringLiteral("builtAt"), kMetaKind))
        m.builtAt = parseIso(*built);
    m.euroValue = optionalNumber(map, QStringLiteral("euroValue"), kMetaKind).value_or(kDefaultEuroValue);
    m.computed = optionalBool(map, QStringLiteral("computed"), false, kMetaKind);
    return m;
}

QVariantMap DrugPriceMeta::toMap() const {
    return {{QStringLiteral("source"), source},
            {QStringLiteral("file"), file},
            {QStringLiteral("builtAt"), builtAt ? QVariant(record_fields::isoText(*builtAt)) : QVariant()},
            {QStringLiteral("euroValue"), euroValue},
            {QStringLiteral("computed"), computed}};
}

std::optional<qint64> DrugPriceMeta::ageInDays() const {
    if (!builtAt) return std::nullopt;
    return daysBetween(*builtAt, Clock::now());
}

bool DrugPriceMeta::isStale() const {
    // A list of exactly 21 days is not stale, one of 22 days is. A missing age counts as 0 days.
    return ageInDays().value_or(0) > 21;
}

}  // namespace davo

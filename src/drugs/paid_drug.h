#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

namespace davo {

// How a product's SGK active-substance codes were matched; stored by its key.
enum class SgkMatch { Pharmacy, Barcode, Group, Name };

struct SgkMatchInfo {
    SgkMatch kind;
    const char* key;
    QString label;
    QString explanation;
};
const QList<SgkMatchInfo>& sgkMatchKinds();
// The first kind whose key equals the text exactly; none for an unknown text or none.
std::optional<SgkMatch> sgkMatchFromKey(const std::optional<QString>& key);
const SgkMatchInfo& sgkMatchInfo(SgkMatch kind);

struct SgkCode {
    QString code;
    QString name;
    QString nfc;

    static SgkCode fromMap(const QVariantMap& map);
    bool operator==(const SgkCode&) const = default;
};

// One product of the drug database, box "paid_drugs" under its barcode. The data packs are the
// only writers; the program reads these records and never changes them.
struct PaidDrug {
    bool inEk4a = true;
    QString publicNo;
    QString barcode;
    QString name;
    QStringList oldBarcodes;
    std::optional<QString> equivalentGroup;
    std::optional<QString> trGroup;
    QString category;
    std::optional<QString> listedOn;
    QStringList activationDates;
    QStringList deactivationDates;
    bool paymentActive = true;
    // The four institution discount tiers as fractions; a tier the list does not give is none.
    std::array<std::optional<double>, 4> discounts;
    std::optional<double> specialDiscount;
    std::optional<QString> pharmacistDiscount;
    std::optional<QString> activeSubstance;
    std::optional<QString> atc;
    std::optional<QString> atcName;
    std::optional<QString> company;
    std::optional<QString> prescriptionType;
    std::optional<QString> eRxStatus;
    QList<SgkCode> sgkCodes;
    std::optional<SgkMatch> sgkMatch;
    std::optional<QString> note;

    // Throws RecordFormatError for a record of the wrong shape.
    static PaidDrug fromMap(const QVariantMap& map);
};

// The record "meta" of the box "paid_drug_meta".
struct PaidDrugMeta {
    QString builtAt;
    QStringList discountTiers;
    QList<QPair<QString, QString>> sources;  // name and info

    static PaidDrugMeta fromMap(const QVariantMap& map);
};

}  // namespace davo

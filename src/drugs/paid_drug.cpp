/*
 * Turns stored QVariantMap records into the value types of the drug list, and stored match keys
 * into their enum value and display texts. PaidDrug::fromMap reads one field after another through
 * the record_fields helpers, passes each entry of sgkCodes to SgkCode::fromMap and resolves
 * sgkMatch through sgkMatchFromKey. PaidDrugMeta::fromMap decodes the record about the list in the
 * same way. The match table is constant and built on first use; the decoders keep no state between
 * calls.
 */
#include "drugs/paid_drug.h"

#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

namespace {
// Passed as the record kind to the field helpers and failField. SgkCode uses it too, since its
// maps are nested in a drug record.
const QString kDrugKind = QStringLiteral("İlaç");
const QString kMetaKind = QStringLiteral("İlaç listesi bilgisi");
}  // namespace

const QList<SgkMatchInfo>& sgkMatchKinds() {
    // The rows must stay in the order of the SgkMatch enumerators, because sgkMatchInfo uses the
    // enum value as the row index. The keys are the stored form: after renaming one, records that
    // hold the old key would decode with no match kind.
    static const QList<SgkMatchInfo> kinds = {
        {SgkMatch::Pharmacy, "botanik", QStringLiteral("Barkod eşleşmesi (eczane veritabanı)"),
         QStringLiteral(
             "Kesin: barkod, eczanenin Botanik veritabanında kayıtlı güncel SGK etken madde koduyla "
             "eşleşti. Veri tarihi İlaç Veritabanı künyesinde yazılıdır.")},
        {SgkMatch::Barcode, "barcode", QStringLiteral("Barkod eşleşmesi (2011 listesi)"),
         QStringLiteral(
             "Barkod SGK EK-2 listesinde (03.01.2011) birebir bulundu. Liste eskidir; kod sonradan "
             "değişmiş olabilir.")},
        {SgkMatch::Group, "group", QStringLiteral("Grup çıkarımı"),
         QStringLiteral(
             "Aynı eşdeğer grubundaki bir ilacın barkodu SGK listesinde bulundu; eşdeğer ilaçlar aynı "
             "etkin maddeyi taşır.")},
        {SgkMatch::Name, "name", QStringLiteral("Ad eşleşmesi"),
         QStringLiteral(
             "TİTCK etkin madde adı SGK etken madde adıyla eşleşti. Aynı etken madde için birden çok "
             "kod (farklı NFC/form) görünüyorsa ilacın formuna uyanı seçin.")},
    };
    return kinds;
}

std::optional<SgkMatch> sgkMatchFromKey(const std::optional<QString>& key) {
    if (!key) return std::nullopt;
    for (const SgkMatchInfo& info : sgkMatchKinds())
        if (*key == QLatin1String(info.key)) return info.kind;
    // An unknown key is not an error here: the product still decodes, with sgkMatch left empty.
    return std::nullopt;
}

const SgkMatchInfo& sgkMatchInfo(SgkMatch kind) {
    // SgkMatch::Group has the value 2 and so picks the third row. The reference stays valid
    // because the list is static.
    return sgkMatchKinds().at(static_cast<int>(kind));
}

SgkCode SgkCode::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    SgkCode c;
    c.code = requiredText(map, QStringLiteral("code"), kDrugKind);
    c.name = requiredText(map, QStringLiteral("name"), kDrugKind);
    // A missing nfc and an empty one become the same value, so operator== treats such codes as
    // equal.
    c.nfc = optionalText(map, QStringLiteral("nfc"), kDrugKind).value_or(QString());
    return c;
}

PaidDrug PaidDrug::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    const QString& k = kDrugKind;
    PaidDrug d;
    d.inEk4a = optionalBool(map, QStringLiteral("inEk4a"), true, k);
    d.publicNo = optionalText(map, QStringLiteral("publicNo"), k).value_or(QString());
    d.barcode = requiredText(map, QStringLiteral("barcode"), k);
    d.name = requiredText(map, QStringLiteral("name"), k);
    d.oldBarcodes = optionalTextList(map, QStringLiteral("oldBarcodes"), k);
    // Stays optional instead of falling back to empty text: the index sorts products without a
    // group after grouped ones, and the repository would otherwise gather them all as equivalents
    // under one empty group.
    d.equivalentGroup = optionalText(map, QStringLiteral("equivalentGroup"), k);
    d.trGroup = optionalText(map, QStringLiteral("trGroup"), k);
    d.category = optionalText(map, QStringLiteral("category"), k).value_or(QString());
    d.listedOn = optionalText(map, QStringLiteral("listedOn"), k);
    d.activationDates = optionalTextList(map, QStringLiteral("activationDates"), k);
    d.deactivationDates = optionalTextList(map, QStringLiteral("deactivationDates"), k);
    d.paymentActive = optionalBool(map, QStringLiteral("paymentActive"), true, k);

    const QVariantList rates = optionalList(map, QStringLiteral("discounts"), k);
    // The position in the list is the tier, so a null entry is skipped without moving the later
    // ones: 0.1, null, 0.2 fills tiers 0 and 2 and leaves 1 and 3 empty.
    for (qsizetype i = 0; i < rates.size(); ++i) {
        const QVariant& rate = rates[i];
        if (rate.isNull()) continue;
        if (!isNumber(rate)) failField(k, QStringLiteral("discounts"), QStringLiteral("sayı listesi"));
        // The array has four places, so further entries are dropped, though the check above still
        // rejects one that is not a number.
        if (i < 4) d.discounts[static_cast<size_t>(i)] = rate.toDouble();
    }
    d.specialDiscount = optionalNumber(map, QStringLiteral("specialDiscount"), k);
    d.pharmacistDiscount = optionalText(map, QStringLiteral("pharmacistDiscount"), k);
    d.activeSubstance = optionalText(map, QStringLiteral("activeSubstance"), k);
    d.atc = optionalText(map, QStringLiteral("atc"), k);
    d.atcName = optionalText(map, QStringLiteral("atcName"), k);
    d.company = optionalText(map, QStringLiteral("company"), k);
    d.prescriptionType = optionalText(map, QStringLiteral("prescriptionType"), k);
    d.eRxStatus = optionalText(map, QStringLiteral("eRxStatus"), k);
    for (const QVariant& code : optionalList(map, QStringLiteral("sgkCodes"), k)) {
        // One entry of the wrong shape fails the whole product; it is not left out silently.
        if (!isRecordMap(code)) failField(k, QStringLiteral("sgkCodes"), QStringLiteral("kayıt listesi"));
        d.sgkCodes << SgkCode::fromMap(recordMap(code));
    }
    d.sgkMatch = sgkMatchFromKey(optionalText(map, QStringLiteral("sgkMatch"), k));
    d.note = optionalText(map, QStringLiteral("note"), k);
    return d;
}

PaidDrugMeta PaidDrugMeta::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    PaidDrugMeta m;
    m.builtAt = optionalText(map, QStringLiteral("builtAt"), kMetaKind).value_or(QString());
    m.discountTiers = optionalTextList(map, QStringLiteral("discountTiers"), kMetaKind);
    for (const QVariant& source : optionalList(map, QStringLiteral("sources"), kMetaKind)) {
        if (!isRecordMap(source))
            failField(kMetaKind, QStringLiteral("sources"), QStringLiteral("kayıt listesi"));
        const QVariantMap s = recordMap(source);
        m.sources.append({requiredText(s, QStringLiteral("name"), kMetaKind),
                          optionalText(s, QStringLiteral("info"), kMetaKind).value_or(QString())});
    }
    return m;
}

}  // namespace davo

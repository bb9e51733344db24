/*
 * Derives what a drug card shows from a PaidDrug: colours and tones, warning flags, badges,
 * labelled rows and the Turkish sentences that go with them. drugFlagsFor does the table lookups
 * and narrows the WHO entries by the product's route. drugBadges then works from those flags, so
 * they have to be computed first and for the same drug. The row builders need only the drug
 * itself, plus tier labels for the discounts, and most of their rows disappear when the value is
 * empty.
 */
#include "drugs/drug_card_facts.h"

#include <algorithm>

#include "drugs/paid_drug_index.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// The colours of the prescription forms.
const QColor kGrey{0x61, 0x61, 0x61};
const QColor kGreen{0x2E, 0x7D, 0x32};
const QColor kRed{0xC6, 0x28, 0x28};
const QColor kPurple{0x6A, 0x1B, 0x9A};
const QColor kOrange{0xEF, 0x6C, 0x00};

// Maps none to an empty string, so a missing field and an empty one are treated alike by addRow
// and the comparisons below.
QString text(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// Skipping empty values here lets the row builders pass optional fields without testing each one.
void addRow(QList<DrugCardRow>& rows, const QString& label, const QString& value) {
    if (!value.isEmpty()) rows.append({label, value});
}

// Keeps the order of the stored dates. An empty list gives an empty string, for which addRow adds
// no row.
QString isoDates(const QStringList& dates) {
    QStringList shown;
    for (const QString& d : dates) shown << formatIsoDate(d);
    return shown.join(QStringLiteral(", "));
}

}  // namespace

// The comparison is exact, including case and Turkish letters; any other type gets grey.
QColor prescriptionTypeColor(const QString& type) {
    if (type == QStringLiteral("Yeşil")) return kGreen;
    if (type == QStringLiteral("Kırmızı")) return kRed;
    if (type == QStringLiteral("Mor")) return kPurple;
    if (type == QStringLiteral("Turuncu")) return kOrange;
    return kGrey;
}

// Any level other than 1 or 2, an unexpected one included, gets the danger tone.
StatusTone vehicleLevelTone(int level) {
    if (level == 1) return StatusTone::caution;
    if (level == 2) return StatusTone::warn;
    return StatusTone::danger;
}

// There is no default case, so a compiler can warn when a new group is not handled. Reserve leaves
// the switch and shares the final return, which also covers a value outside the enumeration.
StatusTone awareTone(AwareGroup group) {
    switch (group) {
        case AwareGroup::Access:
            return StatusTone::ok;
        case AwareGroup::Watch:
            return StatusTone::warn;
        case AwareGroup::Reserve:
            break;
    }
    return StatusTone::danger;
}

// Vehicle warnings and WHO entries are looked up by ATC code, additional monitoring by active
// substance. The WHO entries are then filtered by route before the notes on partial tables are
// decided.
DrugFlags drugFlagsFor(const PaidDrug& drug) {
    DrugFlags flags;
    flags.vehicle = vehicleWarningFor(drug.atc);
    flags.monitoring = additionalMonitoringFor(drug.activeSubstance);
    flags.who = whoEmlEntriesFor(drug.atc);
    // The substance name is only a fallback for when the ATC code finds nothing, and it adds at
    // most one entry.
    if (flags.who.isEmpty())
        if (const auto byName = whoEmlByName(drug.activeSubstance)) flags.who << *byName;
    // The product's route matters only if at least one entry is limited to a route.
    const bool routed = std::any_of(flags.who.begin(), flags.who.end(),
                                    [](const WhoEmlEntry& e) { return !e.route.isEmpty(); });
    if (routed) {
        if (const std::optional<QString> route = productRoute(drug.name)) {
            // Entries without a route apply to the product either way and stay. The filter can
            // remove the last entry: a tablet whose only entry is parenteral ends up with none.
            flags.who.removeIf([&](const WhoEmlEntry& e) { return !e.route.isEmpty() && e.route != *route; });
        } else {
            // With the route unknown, all entries stay and this flag makes drugBadges name the
            // route on each badge that has one.
            flags.whoByRoute = true;
        }
    }
    // A table's note is kept only when the lookup found nothing, because only then could an
    // incomplete table be mistaken for the absence of a warning. Tables without a note add
    // nothing.
    const auto addPartial = [&flags](bool found, const char* table, const std::optional<QString>& note,
                                     bool who) {
        if (!found && note) flags.partialTables.append({QString::fromUtf8(table), *note, who});
    };
    addPartial(flags.vehicle.has_value(), "TİTCK araç uyarı listesi", vehicleTablePartialNote(), false);
    addPartial(flags.monitoring.has_value(), "TİTCK ek izleme listesi", monitoringTablePartialNote(), false);
    // Has to follow the route filter, so that a product whose entries were all filtered out still
    // gets the note.
    addPartial(!flags.who.isEmpty(), "DSÖ Temel İlaçlar Listesi", whoEmlPartialNote(), true);
    return flags;
}

// Tells the route from the dosage form words in the product name. Words are compared whole, so
// "tab" does not match inside a longer word, and new list entries must be spelled the way
// foldSearch returns them.
std::optional<QString> productRoute(const QString& name) {
    static const QStringList parenteral{"flakon",      "flk",     "ampul",      "amp",           "infuzyon",
                                        "infuzyonluk", "infuzon", "enjeksiyon", "enjeksiyonluk", "enjektabl",
                                        "enj",         "iv",      "perf"};
    static const QStringList oral{"tablet",    "tb",    "tab",    "ftb",  "kapsul", "kaps",  "sase",
                                  "efervesan", "surup", "granul", "oral", "draje",  "pastil"};
    bool byInjection = false, byMouth = false;
    for (const QString& word : foldSearch(name).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        byInjection = byInjection || parenteral.contains(word);
        byMouth = byMouth || oral.contains(word);
    }
    // Equal flags mean that either no form word was found or words of both kinds were, as in a
    // name with "tablet" and "flakon". Neither case settles the route, so the result is none.
    if (byInjection == byMouth) return std::nullopt;
    return byInjection ? QStringLiteral("parenteral") : QStringLiteral("oral");
}

// Only "oral" has a Turkish label; other routes, such as "parenteral", are shown as they are.
QString routeLabel(const QString& route) {
    return route == QLatin1String("oral") ? QStringLiteral("ağızdan") : route;
}

QString partialTableLine(const PartialTable& table) {
    return table.table +
           QStringLiteral(": bu tablo kısmi; burada yer almaması uyarı olmadığı anlamına gelmez.");
}

// Badges come out in the order they are appended here, the product's own state first and the table
// lookups after it.
QList<DrugBadge> drugBadges(const PaidDrug& drug, const DrugFlags& flags) {
    QList<DrugBadge> badges;
    // A chip without text says nothing; a product without a category shows none.
    if (!drug.category.isEmpty()) badges.append({drug.category, QColor(), QString()});
    if (drug.prescriptionType)
        badges.append({*drug.prescriptionType + QStringLiteral(" reçete"),
                       prescriptionTypeColor(*drug.prescriptionType), QString()});
    if (!drug.inEk4a)
        badges.append({QStringLiteral("EK-4/A dışı"), QColor(), QString(), StatusTone::neutral});
    // Excludes the badge above: payment is judged only for products that are in EK-4/A.
    if (drug.inEk4a && !drug.paymentActive)
        badges.append({QStringLiteral("ÖDENMİYOR (pasif)"), QColor(), QString(), StatusTone::danger});
    // Independent of the payment badges, so it can stand next to either of them.
    if (drug.eRxStatus == QStringLiteral("Pasif"))
        badges.append({QStringLiteral("e-reçetede pasif"), QColor(), QString(), StatusTone::warn});
    if (flags.monitoring)
        badges.append(
            {QStringLiteral("▼ EK İZLEME"), QColor(0x67, 0x3A, 0xB7), QStringLiteral("rozet-ek-izleme")});
    if (flags.vehicle) {
        const int level = flags.vehicle->maxLevel();
        badges.append({QStringLiteral("ARAÇ UYARISI %1. SEVİYE").arg(level), QColor(),
                       QStringLiteral("rozet-arac-uyari"), vehicleLevelTone(level)});
    }
    // Takes the text by value and returns the extended copy. With the route unknown, an oral entry
    // reads "DSÖ TEMEL İLAÇ · ağızdan".
    const auto withRoute = [&flags](QString text, const WhoEmlEntry& e) {
        if (flags.whoByRoute && !e.route.isEmpty()) text += QStringLiteral(" · ") + routeLabel(e.route);
        return text;
    };
    // One badge is enough however many entries are listed, so the loop stops at the first. Entries
    // that are not listed can still give an AWaRe badge below.
    for (const WhoEmlEntry& e : flags.who)
        if (e.listed()) {
            badges.append({withRoute(QStringLiteral("DSÖ TEMEL İLAÇ"), e), QColor(0x00, 0x69, 0x5C),
                           QStringLiteral("rozet-who-eml")});
            break;
        }
    int aware = 0;
    // Unlike the badge above, every entry with a group gets its own, since the group may differ by
    // route. The counter gives the first one the plain name "rozet-aware" and later ones the route
    // as a suffix, for example "rozet-aware-parenteral".
    for (const WhoEmlEntry& e : flags.who) {
        if (!e.aware) continue;
        badges.append({withRoute(QStringLiteral("AWaRe: ") + awareLabel(*e.aware), e), QColor(),
                       aware++ ? QStringLiteral("rozet-aware-") + e.route : QStringLiteral("rozet-aware"),
                       awareTone(*e.aware)});
    }
    return badges;
}

QString vehicleWarningTitle(const VehicleWarning& warning) {
    return QStringLiteral("Araç ve makine kullanımı — %1. seviye").arg(warning.maxLevel());
}

QString vehicleWarningBody(const VehicleWarning& warning) {
    // Without a detail text the body cannot say what the level means, so it refers the reader to
    // the triangle on the package and the patient leaflet.
    const QString detail = warning.detail();
    if (!detail.isEmpty())
        return warning.atc + QStringLiteral(" ") + warning.name + QStringLiteral(" — ") + detail +
               QStringLiteral(". Seviye yükseldikçe araç ve makine kullanımına etkisi artar.");
    return QStringLiteral("Bu ATC kodu (") + warning.atc + QStringLiteral(" ") + warning.name +
           QStringLiteral(
               ") TİTCK araç uyarı üçgenleri listesinde. Seviye yükseldikçe araç ve makine kullanımına "
               "etkisi "
               "artar; karşılığı için ambalajdaki uyarı üçgenine ve kullanma talimatına bakın.");
}

QString vehicleWarningSource() {
    return QStringLiteral("Kaynak: TİTCK Araç Uyarı Üçgenleri ATC Kodları Seviye Listesi · ") +
           QString::fromLatin1(kVehicleTableDate);
}

QString monitoringBody(const AdditionalMonitoring& entry) {
    QString body = entry.name;
    // The date is appended as stored and left out when empty.
    if (!entry.addedOn.isEmpty()) body += QStringLiteral(" · listeye giriş ") + entry.addedOn;
    return body + QStringLiteral(". Bu ilaçlarda advers etkilerin TÜFAM'a bildirilmesi ayrıca önemlidir.");
}

QString monitoringSource() {
    return QStringLiteral("Kaynak: TİTCK Ek İzlemeye Tabi İlaçlar Listesi · ") +
           QString::fromLatin1(kMonitoringTableDate);
}

QString whoEmlBody(const WhoEmlEntry& entry, bool byRoute) {
    // An entry that is not listed carries only its AWaRe class, so the section and route are left
    // out.
    if (!entry.listed())
        return entry.substance + QStringLiteral(" · listede yok; yalnız DSÖ AWaRe 2023 sınıflamasında");
    QString body = entry.substance + QStringLiteral(" · ") + entry.section;
    if (byRoute && !entry.route.isEmpty())
        body += QStringLiteral(" · listede yalnız ") + routeLabel(entry.route) + QStringLiteral(" kullanımı");
    return body;
}

QString awareSource() {
    return QStringLiteral(
               "WHO AWaRe (Access, Watch, Reserve) classification of antibiotics, 2023. Geneva: World Health "
               "Organization. Licence: ") +
           QString::fromLatin1(kWhoEmlLicence) + QStringLiteral(". · Alındığı tarih: ") +
           QString::fromLatin1(kWhoEmlRetrievedDate);
}

QString whoEmlSource() {
    // The licence is that of the list the shipped table was taken from.
    return QStringLiteral(
               "WHO Model List of Essential Medicines. Geneva: World Health Organization. Licence: ") +
           QString::fromLatin1(kWhoEmlLicence) + QStringLiteral(". · Alındığı tarih: ") +
           QString::fromLatin1(kWhoEmlRetrievedDate);
}

QList<DrugCardRow> productRows(const PaidDrug& drug) {
    QList<DrugCardRow> rows;
    addRow(rows, QStringLiteral("Barkod"), drug.barcode);
    addRow(rows, QStringLiteral("Eski barkodlar"), drug.oldBarcodes.join(QStringLiteral(", ")));
    addRow(rows, QStringLiteral("Kamu No"), drug.publicNo);
    addRow(rows, QStringLiteral("Etkin madde"), text(drug.activeSubstance));
    QString atc = text(drug.atc);
    // The name only supplements the code: a name without a code adds no row.
    if (!atc.isEmpty() && !text(drug.atcName).isEmpty()) atc += QStringLiteral(" — ") + *drug.atcName;
    addRow(rows, QStringLiteral("ATC"), atc);
    addRow(rows, QStringLiteral("Firma"), text(drug.company));
    addRow(rows, QStringLiteral("Reçete türü"), text(drug.prescriptionType));
    addRow(rows, QStringLiteral("E-reçete durumu"), text(drug.eRxStatus));
    return rows;
}

QList<DrugCardRow> paymentRows(const PaidDrug& drug) {
    QList<DrugCardRow> rows;
    addRow(rows, QStringLiteral("Eşdeğer grubu"), text(drug.equivalentGroup));
    addRow(rows, QStringLiteral("Terapötik referans grubu"), text(drug.trGroup));
    // Both texts are non-empty, so this row is always present, unlike its neighbours.
    addRow(rows, QStringLiteral("Ödeme durumu"),
           drug.paymentActive ? QStringLiteral("Ödenir") : QStringLiteral("Pasif (şu an ödenmiyor)"));
    addRow(rows, QStringLiteral("Listeye giriş"), drug.listedOn ? formatIsoDate(*drug.listedOn) : QString());
    addRow(rows, QStringLiteral("Aktiflenme"), isoDates(drug.activationDates));
    addRow(rows, QStringLiteral("Pasiflenme"), isoDates(drug.deactivationDates));
    return rows;
}

// None means there is nothing to explain: the product is in EK-4/A and not passive for
// e-prescriptions. A suspended payment is not covered here; paymentRows and drugBadges show it.
std::optional<QString> paymentStateText(const PaidDrug& drug) {
    const QString state = text(drug.eRxStatus);
    if (drug.inEk4a) {
        if (state != QStringLiteral("Pasif")) return std::nullopt;
        return QStringLiteral(
            "Bu ürün SGK EK-4/A (bedeli ödenecek ilaçlar) listesinde yer alıyor; TİTCK SKRS e-reçete "
            "listesinde ise pasif durumda.");
    }
    const QString lead =
        QStringLiteral("Bu ürün SGK EK-4/A (bedeli ödenecek ilaçlar) listesinde bulunmuyor; ");
    const QString tail = QStringLiteral(" Kamu no, eşdeğer grubu ve iskonto bilgisi yoktur.");
    if (state == QStringLiteral("Aktif"))
        return lead + QStringLiteral("yalnızca TİTCK SKRS e-reçete listesinde aktif olarak yer alıyor.") +
               tail;
    if (state == QStringLiteral("Pasif"))
        return lead + QStringLiteral("TİTCK SKRS e-reçete listesinde de pasif durumda.") + tail;
    // Reached for any status other than "Aktif" or "Pasif", a missing one included, which is taken
    // to mean that the product is not on the e-prescription list.
    return lead +
           QStringLiteral(
               "TİTCK SKRS e-reçete listesinde de yer almıyor, yalnızca TİTCK ruhsatlı ürünler "
               "listesinde kayıtlı.") +
           tail;
}

bool hasDiscountTiers(const PaidDrug& drug) {
    return std::any_of(drug.discounts.begin(), drug.discounts.end(),
                       [](const auto& rate) { return rate.has_value(); });
}

QList<DrugCardRow> discountRows(const PaidDrug& drug, const QStringList& tierLabels) {
    QList<DrugCardRow> rows;
    // The tiers are shown all or not at all. If only the first and third have a rate, four rows
    // still appear, because append is used instead of addRow and each tier keeps its place.
    for (int tier = 0; tier < 4 && hasDiscountTiers(drug); ++tier) {
        // A label list that is too short is filled up with numbers: with two labels the third row
        // reads "3. basamak".
        const QString label =
            tier < tierLabels.size() ? tierLabels[tier] : QStringLiteral("%1. basamak").arg(tier + 1);
        rows.append({label, formatRate(drug.discounts[static_cast<size_t>(tier)])});
    }
    if (drug.specialDiscount) addRow(rows, QStringLiteral("Özel iskonto"), formatRate(drug.specialDiscount));
    const QString pharmacist = text(drug.pharmacistDiscount);
    // This exact text holds no rate, so it gives no row; an empty value is dropped by addRow.
    if (pharmacist != QStringLiteral("--- %"))
        addRow(rows, QStringLiteral("Eczacı iskonto oranı"), pharmacist);
    return rows;
}

}  // namespace davo

#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/status_tone.h"
#include "drugs/paid_drug.h"
#include "drugs/regulatory_flags.h"
#include "drugs/who_eml.h"

namespace davo {

// What the drug card and the drug list show about a product, apart from the drawing.

// The colour of a prescription type, the colour of its form ("Yeşil", "Kırmızı", "Mor",
// "Turuncu"; grey for any other).
QColor prescriptionTypeColor(const QString& type);
// The vehicle-warning badge's tone for its highest level.
StatusTone vehicleLevelTone(int level);
StatusTone awareTone(AwareGroup group);

// A partial reference table silent about a drug: its name on the card and its own "Kısmi tablo"
// line.
struct PartialTable {
    QString table;
    QString note;
    bool who = false;  // the WHO list, whose line stands under its own section
};

// The flags the card looks up for a product: the agency's two lists by ATC code and substance,
// and the WHO entry by ATC code or else by substance name.
struct DrugFlags {
    std::optional<VehicleWarning> vehicle;
    std::optional<AdditionalMonitoring> monitoring;
    // The WHO entries that hold for the product: one, or, where the lists give its code different
    // entries by route, those of its route; every route when its name does not tell the form.
    QList<WhoEmlEntry> who;
    // The entries differ by route and the product's form is not known: each is shown with its route.
    bool whoByRoute = false;
    // The partial tables that hold nothing for the drug, in the order vehicle, monitoring, WHO:
    // their silence is no all-clear.
    QList<PartialTable> partialTables;
};
DrugFlags drugFlagsFor(const PaidDrug& drug);
// The route a product's name tells by its form words ("parenteral": flakon, ampul, infüzyon,
// enjeksiyon …; "oral": tablet, kapsül, saşe, efervesan, şurup …); none when it tells neither
// or both.
std::optional<QString> productRoute(const QString& name);
// "parenteral" and "ağızdan", as the card writes a route.
QString routeLabel(const QString& route);
// The card's line for a partial table that says nothing about the drug, naming the table.
QString partialTableLine(const PartialTable& table);

// One chip of the card's header: a status tone, or else a colour of its own; the category badge
// has neither (the theme's primary colour is used).
struct DrugBadge {
    QString text;
    QColor color;  // invalid for the theme's primary colour
    QString key;   // empty for badges without a key
    std::optional<StatusTone> tone = std::nullopt;
};
QList<DrugBadge> drugBadges(const PaidDrug& drug, const DrugFlags& flags);

// The panel texts of the agency's flags and of the WHO entry.
QString vehicleWarningTitle(const VehicleWarning& warning);
QString vehicleWarningBody(const VehicleWarning& warning);
QString vehicleWarningSource();
QString monitoringBody(const AdditionalMonitoring& entry);
QString monitoringSource();
// The panel's line of one entry; with `byRoute`, the entry's route is said.
QString whoEmlBody(const WhoEmlEntry& entry, bool byRoute = false);
QString whoEmlSource();
QString awareSource();

// A label and a value of the card; rows whose value is empty are left out by the makers below.
using DrugCardRow = QPair<QString, QString>;
// "Ürün": barcode, old barcodes, public number, substance, ATC, company, prescription type and
// e-prescription status.
QList<DrugCardRow> productRows(const PaidDrug& drug);
// "Grup ve Ödeme Durumu".
QList<DrugCardRow> paymentRows(const PaidDrug& drug);
// What the card says of a product's place on the lists beside its payment rows: for a product
// outside EK-4/A the whole "Ödeme Durumu" text, by its state on the e-prescription list (active,
// passive, or not on it: only licensed); for one on EK-4/A but passive on the e-prescription
// list, the line that says both. None for any other product.
std::optional<QString> paymentStateText(const PaidDrug& drug);
// Whether the product carries a rate for any of the four discount tiers; the published lists the
// drug data is built from carry none.
bool hasDiscountTiers(const PaidDrug& drug);
// "Kurum İskontosu": the four tiers when the product has a rate for one of them (labels from the
// meta record, else "N. basamak"; "—" for a tier without a rate), then the special and the
// pharmacist discount when given.
QList<DrugCardRow> discountRows(const PaidDrug& drug, const QStringList& tierLabels);
// The muted line that stands for the tiers when no installed list carries them.
inline constexpr const char* kNoDiscountTiersText =
    "Kurum iskonto oranları yüklü ilaç listelerinde yer almıyor.";

}  // namespace davo

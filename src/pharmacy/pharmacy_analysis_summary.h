#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_profit.h"
#include "pharmacy/pharmacy_settings.h"

namespace davo {

// What the analysis screen says about one loaded period beside its tables: the headline cards,
// the note on missing reports, the period names and the thresholds as the dialog edits them.

struct SummaryCard {
    QString label;
    QString value;
    QString caption;  // empty for none

    bool operator==(const SummaryCard&) const = default;
};

// The numbers the headline cards are made of. A large pharmacy keeps them beside its datasets, so
// its cards show before its rows are loaded.
struct PharmacyHeadline {
    bool sales = false;
    double netSales = 0, soldUnits = 0, grossProfit = 0, margin = 0;
    bool channels = false;
    double rxNet = 0, rxProfit = 0, retailNet = 0, retailProfit = 0;
    bool purchases = false;
    double passThroughValue = 0, purchaseTotal = 0, purchaseUnits = 0, purchaseMfUnits = 0;
    bool stock = false;
    double stockValue = 0, stockLabelValue = 0;

    static PharmacyHeadline of(const PharmacyAnalysis& analysis);
    // The stored form and back; none for a map that lacks a member or holds one of another type.
    QVariantMap toMap() const;
    static std::optional<PharmacyHeadline> fromMap(const QVariantMap& map);
    bool operator==(const PharmacyHeadline&) const = default;
};

// The headline figures, each only when its data is there.
QList<SummaryCard> pharmacySummaryCards(const PharmacyAnalysis& analysis);
QList<SummaryCard> pharmacySummaryCards(const PharmacyHeadline& headline);

// Stock date, products valued at their label price and the reports not loaded yet; may be empty.
QString pharmacyMissingHint(const PharmacyAnalysis& analysis);

// "2024  (01.01.2024 – 31.12.2024)", "01.03.2024 – 31.05.2024" or "Son 12 ay  (…)".
QString salesPeriodLabel(const SalesPeriod& period);

// The thresholds in the order the dialog shows them, by their stored keys.
QStringList pharmacyThresholdKeys();
// The text a threshold's field starts from: whole numbers, and the due factor with a decimal comma
// and at least one decimal ("1,5", "2,0").
QString pharmacyThresholdText(const PharmacySettings& settings, const QString& key);
// The thresholds from the dialog's texts: trimmed, "," read as ".", anything that is no number
// (or is out of range) giving the default.
PharmacySettings pharmacySettingsFromTexts(const QMap<QString, QString>& texts);

// The expense register as the net profit takes it: nothing while "be_expenses" is closed; the
// category's current name when its box is open and holds it, else the name saved with the expense.
QList<PharmacyExpense> pharmacyExpenses();
// What the SGK still owes for the invoices awaiting payment; none while a SGK box is closed, without
// invoices, or when reading them fails.
std::optional<double> pharmacySgkReceivable();

}  // namespace davo

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "pharmacy/pharmacy_analysis.h"

namespace davo {

// The one accumulator of every series; which fields a series fills is told at the series.
struct Bucket {
    QString key;
    double rx = 0;
    double retail = 0;
    double cost = 0;
    double units = 0;
    double count = 0;
    double cash = 0;
    double card = 0;
    double taken = 0;
    double given = 0;
    bool passThrough = false;
};

// One line of the stock reconciliation; outflows are negative.
struct ReconcileLine {
    QString label;
    double amount = 0;
    QString note;
};

// The inventory count that opens the sales period.
struct OpeningInventory {
    QDate date;
    int lines = 0;
    QString name;
    double value = 0;
};

// A product whose boxes expire by a given month.
struct ExpiringProduct {
    QString key;
    QString month;  // earliest expiry month
    double units = 0;
    double value = 0;
};

// Units of one product per month key, in the order the months first appear.
struct ProductMonthUnits {
    QString key;
    QList<std::pair<QString, double>> months;
};

struct MomentumRecord {
    double after = 0;   // units of the last three months
    double before = 0;  // units of the three months before
    double change = 0;
    QString key;
};

struct SeasonalRecord {
    QString key;
    double share = 0;
    double units = 0;
    QString window;  // "Haz–Ağu"
};

struct RareSeller {
    int activeMonths = 0;
    QString key;
    double units = 0;
};

// Time series and product classes over one analysis and the fact rows of its data. Never writes;
// the series that others build on are computed once on first use, everything else per call.
// Month keys are "YYYY-MM" and dates "YYYY-MM-DD"; fact texts of any other form are skipped where
// a month or a date is read.
class PharmacyTrends {
public:
    // Keeps a reference: the analysis must outlive the trends.
    explicit PharmacyTrends(const PharmacyAnalysis& analysis);
    explicit PharmacyTrends(PharmacyAnalysis&&) = delete;

    const PharmacyAnalysis& analysis() const { return analysis_; }

    // Sales, weekdays, hours, cash and credit.
    const QList<Bucket>& months() const;
    std::optional<Bucket> previousYear(const QString& monthKey) const;
    int lastFullMonth() const;
    QList<Bucket> years(bool sameSpan = false) const;
    QList<Bucket> weekdayAverages() const;
    QList<Bucket> hours() const;
    const QList<Bucket>& cashMonths() const;
    QList<Bucket> cashYears() const;
    const QList<Bucket>& creditMonths() const;
    QList<Bucket> creditYears() const;
    bool hasDaily() const;
    bool hasMonthly() const;
    bool hasCredit() const;
    // The month key n months after (before, for negative n) the given one.
    static QString ymAdd(const QString& monthKey, int n);

    // Stock flows.
    std::optional<OpeningInventory> openingInventory() const;
    QList<ReconcileLine> reconciliation() const;
    bool hasExpiry() const;
    QList<Bucket> expiryMonths() const;
    QList<ExpiringProduct> expiringBy(const QString& monthKey) const;
    const QList<Bucket>& transferMonths() const;
    QList<Bucket> transferYears() const;
    QList<Bucket> transferProducts() const;
    double periodTransferTaken() const;
    double periodTransferGiven() const;
    QList<Bucket> outInvoiceParties() const;
    QList<Bucket> outInvoiceProducts(bool passThrough = false) const;
    double periodOutInvoices() const;
    double periodPassThrough() const;
    double periodOutInvoicesAtCost() const;
    bool hasTransfers() const;

    // Product classes.
    const QList<ProductMonthUnits>& productMonths() const;
    std::optional<QString> trendEnd() const;
    QList<MomentumRecord> momentum() const;
    QList<SeasonalRecord> seasonal() const;
    QList<RareSeller> rareSellers() const;
    // Class letter per product key, largest net sales first.
    const QList<std::pair<QString, QString>>& abc() const;
    QList<Bucket> abcSummary() const;

private:
    bool inPeriod(const QString& monthKey) const;
    const QList<FactRow>& facts(PharmacyDataKind kind) const;
    // Cost price of a product by key; 0 when the analysis does not know it.
    double priceOf(const QString& key) const;

    const PharmacyAnalysis& analysis_;
    std::optional<QString> from_;
    std::optional<QString> to_;
    mutable std::optional<QList<Bucket>> months_;
    mutable std::optional<QList<Bucket>> cashMonths_;
    mutable std::optional<QList<Bucket>> transferMonths_;
    mutable std::optional<QList<Bucket>> creditMonths_;
    mutable std::optional<QList<ProductMonthUnits>> productMonths_;
    mutable std::optional<QList<std::pair<QString, QString>>> abc_;
};

// "YYYY-MM" with a month 01..12, and "YYYY-MM-DD" naming a real day.
bool isMonthKeyText(const QString& text);
bool isDateText(const QString& text);

}  // namespace davo

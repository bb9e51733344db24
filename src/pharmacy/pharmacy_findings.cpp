/*
 * Turns a finished analysis and its trends into short Turkish sentences about what deserves
 * attention. Independent checks run one after another, and each reads figures computed elsewhere,
 * compares them with a limit and appends to one shared list, so the order of the checks is the
 * order the reader sees. Upcoming dues can add a sentence per month; the other checks add at most
 * one. When nothing passes, the list comes back empty. The current time is a parameter, so the
 * date-based checks do not read the clock.
 */
#include "pharmacy/pharmacy_findings.h"

#include <cmath>

#include "pharmacy/pharmacy_format.h"
#include "utils/money_format.h"

namespace davo {

QStringList pharmacyFindings(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                             const QDateTime& now) {
    const PharmacySettings& settings = analysis.settings();
    const PharmacyData& data = analysis.data();
    QStringList out;

    // Stock reconciliation gap, while the period is recent enough for the count to matter.
    const QList<ReconcileLine> reconciliation = trends.reconciliation();
    // The emptiness test must come first because last() needs an element, and periodEnd is tested
    // before it is dereferenced. The gap line is recognised by its label, so rewording "Fark"
    // where the lines are built would silence this finding. A period that ended 44 days ago still
    // counts, 45 does not; an end date after now gives negative days and passes.
    if (!reconciliation.isEmpty() && reconciliation.last().label.startsWith(QLatin1String("Fark")) &&
        data.periodEnd && data.periodEnd->date().daysTo(now.date()) < 45) {
        const double gap = reconciliation.last().amount;
        // The tolerance is a percentage of the stock value and works in both directions: at 2
        // percent of 100,000, a gap of 2,000 stays silent and -2,001 is reported.
        if (std::abs(gap) > analysis.stockValue() * settings.reconcileGapPct / 100) {
            const bool more = gap >= 0;
            out << QStringLiteral("Stok mutabakatında ") + tl(std::abs(gap)) + QLatin1Char(' ') +
                       (more ? QStringLiteral("fazla") : QStringLiteral("eksik")) +
                       QStringLiteral(
                           " var: eldeki stok, dönem başı sayımı ve kayıtlı hareketlerden beklenenden ") +
                       (more ? QStringLiteral("çok") : QStringLiteral("az")) +
                       QStringLiteral(". Ayrıntı \"Stok mutabakatı\"nda; nedeni araştırılmalı.");
        }
    }

    if (trends.hasExpiry()) {
        // The limit is a month, not a day. The sentence below also speaks of products already
        // expired, so it relies on expiringBy not leaving out past months.
        const QString limit = PharmacyTrends::ymAdd(monthKey(now.date()), settings.expiryMonths);
        const QList<ExpiringProduct> expiring = trends.expiringBy(limit);
        if (!expiring.isEmpty()) {
            double units = 0;
            double value = 0;
            for (const ExpiringProduct& p : expiring) {
                units += p.units;
                value += p.value;
            }
            out << QString::number(expiring.size()) + QStringLiteral(" ürünün miadı ") +
                       QString::number(settings.expiryMonths) +
                       QStringLiteral(" ay içinde doluyor ya da dolmuş (") + formatUnits(units) +
                       QStringLiteral(" kutu, ") + tl(value) + QStringLiteral(").");
        }
    }

    const double salesCost = analysis.salesCost();
    // Runs only when there is no reconciliation at all; one with a small gap also suppresses it.
    // With a sales cost of 100,000, purchases must exceed 105,000. The amount shown comes from
    // stockBuildUp(), so keep that in step with this test.
    if (reconciliation.isEmpty() && analysis.hasSales() && analysis.hasPurchases() &&
        analysis.purchaseTotal() - salesCost > salesCost * 0.05)
        out << QStringLiteral("Dönemde alım, satılan malın maliyetinden ") + tl(analysis.stockBuildUp()) +
                   QStringLiteral(
                       " fazla. Fark stok artışından, depoya iade ve takaslardan ya da eksik maliyet "
                       "kaydından gelebilir.");

    if (analysis.hasPurchases()) {
        const double average = analysis.averageMonthlyPurchase();
        for (const GroupTotal& due : analysis.upcomingDues(now)) {
            // The average > 0 test also protects the division below. With an average of 40,000 and
            // a factor of 2, a month needs more than 80,000 due.
            if (!(average > 0 && due.value > settings.dueSpikeFactor * average)) continue;
            // One decimal with a Turkish decimal comma: 100,000 against 40,000 reads "2,5".
            const QString times =
                formatFixed(due.value / average, 1).replace(QLatin1Char('.'), QLatin1Char(','));
            out << monthLabel(due.label) + QStringLiteral(" ayında vadesi gelen alım ") + tl(due.value) +
                       QStringLiteral("; aylık ortalama alımın ") + times + QStringLiteral(" katı.");
        }
    }

    const QList<ProductStat> dead = analysis.deadStock();
    if (!dead.isEmpty()) {
        double value = 0;
        for (const ProductStat& p : dead) value += p.stockValue();
        out << QString::number(dead.size()) +
                   QStringLiteral(" ürün stokta duruyor ama dönemde hiç satılmamış (") + tl(value) +
                   QStringLiteral(").");
    }

    const QList<ProductStat> over = analysis.overStock();
    if (!over.isEmpty()) {
        double value = 0;
        // Adds up only the excess part of each product, not its whole stock value, to match the
        // wording "fazlası".
        for (const ProductStat& p : over) value += analysis.excessValue(p);
        out << QString::number(over.size()) + QStringLiteral(" üründe stok ") +
                   formatFixed(settings.overStockMonths, 0) +
                   QStringLiteral(" aylık satıştan fazla; fazlası ") + tl(value) + QStringLiteral(".");
    }

    const QList<ProductStat> negative = analysis.negativeStock();
    if (!negative.isEmpty())
        out << QString::number(negative.size()) +
                   QStringLiteral(" üründe stok eksi görünüyor; giriş faturası işlenmemiş olabilir.");

    const QList<ProductStat> losses = analysis.lossMakers();
    if (!losses.isEmpty()) {
        double sum = 0;
        // Profit keeps its sign here, unlike the reconciliation gap, which is printed as an
        // absolute amount.
        for (const ProductStat& p : losses) sum += p.profit;
        out << QString::number(losses.size()) + QStringLiteral(" ürün dönemde zararına satılmış (toplam ") +
                   tl(sum) + QStringLiteral(").");
    }

    const QList<ProductStat> zeroCost = analysis.zeroCostSales();
    if (!zeroCost.isEmpty())
        out << QString::number(zeroCost.size()) +
                   QStringLiteral(" satılan ürünün maliyeti sıfır kayıtlı; kâr rakamı bu kadar şişkin.");

    return out;
}

}  // namespace davo

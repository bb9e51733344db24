// The goods that enter and leave besides sales and purchases: opening count, reconciliation,
// expiry, transfers between pharmacies and outgoing invoices.
#include <QHash>
#include <algorithm>

#include "pharmacy/bucket_map.h"
#include "pharmacy/pharmacy_trends.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// An outgoing invoice row whose num3 equals this value counts as pass-through; any other value
// makes it an ordinary row.
constexpr double kPassThroughMark = 1;

// Amounts inside reconciliation notes: whole lira, plain digits.
QString plainAmount(double amount) {
    // A NaN or infinite amount prints as 0.
    return QString::number(std::isfinite(amount) ? roundScaledHalfAway(amount, 1) : 0);
}

// Cuts by position and skips the separators unread, so the caller has to check the text with
// isDateText first.
QDate dateOfText(const QString& text) {
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8).toInt());
}

// Works on its own copy; the stable sort leaves buckets with equal amounts in the order they came
// in.
QList<Bucket> byGivenDescending(QList<Bucket> buckets) {
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const Bucket& a, const Bucket& b) { return a.given > b.given; });
    return buckets;
}

}  // namespace

// Accepts counts from 45 days before the period start to 10 days after it, both ends included. A
// period starting on 1 January 2024 takes counts dated 17 November 2023 to 11 January 2024.
// Without a start date or a count in that window there is no result.
std::optional<OpeningInventory> PharmacyTrends::openingInventory() const {
    const std::optional<QDateTime>& start = analysis_.data().periodStart;
    if (!start) return std::nullopt;
    const QDate first = start->date().addDays(-45);
    const QDate last = start->date().addDays(10);

    struct Count {
        QDate date;
        int lines = 0;
        double value = 0;
    };
    QHash<QString, Count> counts;
    for (const FactRow& f : facts(PharmacyDataKind::Inventory)) {
        if (!isDateText(f.text1)) continue;
        const QDate d = dateOfText(f.text1);
        if (d < first || d > last) continue;
        // One count is spread over many rows, so rows sharing both date and name are added up
        // under a joint key. Two differently named counts on one day stay apart.
        Count& c = counts[f.text1 + QLatin1Char('|') + f.text2];
        c.date = d;
        c.lines += 1;
        c.value += f.num1 * f.num2;
    }
    // The latest count wins; of counts on one date, the greatest key.
    const QString* chosenKey = nullptr;
    const Count* chosen = nullptr;
    // QHash iterates in no fixed order, so the tie on the date has to be settled by key for the
    // same data to give the same count each time. The pointers stay valid because the hash is not
    // changed after this point.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (!chosen || it->date > chosen->date || (it->date == chosen->date && it.key() > *chosenKey)) {
            chosen = &it.value();
            chosenKey = &it.key();
        }
    }
    if (!chosen) return std::nullopt;
    // Cuts at the first bar only, so a name containing a bar stays whole.
    return OpeningInventory{chosen->date, chosen->lines,
                            chosenKey->mid(chosenKey->indexOf(QLatin1Char('|')) + 1), chosen->value};
}

// Rolls the opening stock forward to an expected closing stock. With opening 100, purchases 500,
// taken 20, given 30, outgoing invoices 40 and sales cost 450, the expected stock is 100. The list
// is empty without an opening count or sales, or when purchases are below half the sales cost.
QList<ReconcileLine> PharmacyTrends::reconciliation() const {
    const std::optional<OpeningInventory> opening = openingInventory();
    if (!opening || !analysis_.data().hasSales()) return {};
    const double purchases = analysis_.purchaseTotal();
    const double salesCost = analysis_.salesCost();
    // Purchases this incomplete cannot roll the stock forward.
    if (purchases < salesCost / 2) return {};

    const double passThroughValue = analysis_.passThroughValue();
    const double taken = periodTransferTaken();
    const double given = periodTransferGiven();
    // Outgoing invoices are deducted at cost, like the goods sold; their invoiced amount appears
    // only in the note.
    const double outAtCost = periodOutInvoicesAtCost();
    const double passThrough = periodPassThrough();
    const double expected = opening->value + purchases + taken - given - outAtCost - salesCost;

    QString outNote = QStringLiteral("maliyet değeriyle; fatura tutarı ") + plainAmount(periodOutInvoices()) +
                      QStringLiteral(" TL");
    if (passThrough > 0)
        outNote += QStringLiteral(". Geçiş (takas) çıkışları ") + plainAmount(passThrough) +
                   QStringLiteral(" TL hesaba katılmadı");

    // Outflows are negated so that the first six lines add up to the expected stock in the
    // seventh.
    QList<ReconcileLine> lines = {
        {QStringLiteral("Dönem başı stok"), opening->value,
         opening->name + QStringLiteral(" sayımı, ") + QString::number(opening->lines) +
             QStringLiteral(" kalem")},
        {QStringLiteral("+ Alımlar"), purchases,
         passThroughValue > 0 ? QStringLiteral("geçiş (takas) malları için ") +
                                    plainAmount(passThroughValue) + QStringLiteral(" TL alım düşüldü")
                              : QStringLiteral("silinmemiş giriş faturaları")},
        {QStringLiteral("+ Alınan takas"), taken, QString()},
        {QStringLiteral("\u2212 Verilen takas"), -given, QString()},
        {QStringLiteral("\u2212 Çıkış faturaları"), -outAtCost, outNote},
        {QStringLiteral("\u2212 Satılan malın maliyeti"), -salesCost, QString()},
        {QStringLiteral("= Beklenen dönem sonu stok"), expected, QString()},
    };
    // Without stock data the list ends at the expected stock. A negative difference means less is
    // on hand than expected.
    if (analysis_.hasStock()) {
        const double onHand = analysis_.stockValue();
        lines.append({QStringLiteral("Eldeki stok"), onHand, QStringLiteral("son alış fiyatıyla")});
        lines.append({QStringLiteral("Fark (eldeki \u2212 beklenen)"), onHand - expected, QString()});
    }
    return lines;
}

bool PharmacyTrends::hasExpiry() const {
    return !analysis_.data().facts.value(PharmacyDataKind::Expiry).isEmpty();
}

// Covers all valid months, not just the analysed period. The count is the number of rows, while
// units adds up their quantities.
QList<Bucket> PharmacyTrends::expiryMonths() const {
    BucketMap map;
    for (const FactRow& f : facts(PharmacyDataKind::Expiry)) {
        if (!isMonthKeyText(f.text1)) continue;
        Bucket& b = map.at(f.text1);
        b.units += f.num1;
        b.cost += f.num1 * priceOf(f.text3);
        b.count += 1;
    }
    return map.byKey();
}

// Merges rows by product up to and including the given month, comparing month keys as text. A
// product with 5 units expiring in May and 3 in March becomes one entry for March with 8 units.
QList<ExpiringProduct> PharmacyTrends::expiringBy(const QString& month) const {
    QHash<QString, qsizetype> index;
    QList<ExpiringProduct> out;
    for (const FactRow& f : facts(PharmacyDataKind::Expiry)) {
        if (!isMonthKeyText(f.text1) || f.text1 > month) continue;
        const auto it = index.constFind(f.text3);
        if (it == index.constEnd()) {
            // The size before the append is the position of the new entry. Positions are kept
            // rather than pointers because the list may move as it grows.
            index.insert(f.text3, out.size());
            out.append({f.text3, f.text1, f.num1, 0});
            continue;
        }
        ExpiringProduct& p = out[*it];
        if (f.text1 < p.month) p.month = f.text1;
        p.units += f.num1;
    }
    // Values are set only once the units are complete, and the sort below depends on them.
    for (ExpiringProduct& p : out) p.value = p.units * priceOf(p.key);
    std::stable_sort(out.begin(), out.end(),
                     [](const ExpiringProduct& a, const ExpiringProduct& b) { return a.value > b.value; });
    return out;
}

// Built on the first call and then kept, so later calls do not read the rows again. It holds
// months outside the period too, and callers filter with inPeriod where they need to. Any
// direction other than "A" counts as given.
const QList<Bucket>& PharmacyTrends::transferMonths() const {
    if (!transferMonths_) {
        BucketMap map;
        for (const FactRow& f : facts(PharmacyDataKind::Transfers)) {
            if (!isMonthKeyText(f.text1)) continue;
            Bucket& b = map.at(f.text1);
            (f.text2 == QLatin1String("A") ? b.taken : b.given) += f.num2;
        }
        transferMonths_ = map.byKey();
    }
    return *transferMonths_;
}

QList<Bucket> PharmacyTrends::transferYears() const {
    BucketMap years;
    for (const Bucket& m : transferMonths()) {
        Bucket& y = years.at(m.key.left(4));
        y.taken += m.taken;
        y.given += m.given;
    }
    return years.byKey();
}

// Here units holds the quantity taken and count the quantity given, not a number of rows: taking
// 10 and giving 4 leaves units 10 and count 4.
QList<Bucket> PharmacyTrends::transferProducts() const {
    BucketMap map;
    for (const FactRow& f : facts(PharmacyDataKind::Transfers)) {
        if (!isMonthKeyText(f.text1) || !inPeriod(f.text1)) continue;
        Bucket& b = map.at(f.text3);
        if (f.text2 == QLatin1String("A")) {
            b.taken += f.num2;
            b.units += f.num1;
        } else {
            b.given += f.num2;
            b.count += f.num1;
        }
    }
    return map.inOrder();
}

double PharmacyTrends::periodTransferTaken() const {
    double sum = 0;
    for (const Bucket& b : transferMonths())
        if (inPeriod(b.key)) sum += b.taken;
    return sum;
}

double PharmacyTrends::periodTransferGiven() const {
    double sum = 0;
    for (const Bucket& b : transferMonths())
        if (inPeriod(b.key)) sum += b.given;
    return sum;
}

QList<Bucket> PharmacyTrends::outInvoiceParties() const {
    // A party with pass-through and ordinary rows gives two buckets.
    BucketMap map;
    for (const FactRow& f : facts(PharmacyDataKind::OutInvoices)) {
        if (!isMonthKeyText(f.text1) || !inPeriod(f.text1)) continue;
        const bool passThrough = f.num3 == kPassThroughMark;
        // The leading digit keeps the two kinds of row apart in the map. It is removed once the
        // buckets are read out, so two results can share a key and differ only in passThrough.
        Bucket& b = map.at(QLatin1Char(passThrough ? '1' : '0') + f.text2);
        b.passThrough = passThrough;
        b.given += f.num2;
        b.units += f.num1;
        b.count += 1;
    }
    QList<Bucket> parties = map.inOrder();
    for (Bucket& b : parties) b.key.remove(0, 1);
    return byGivenDescending(parties);
}

// Applies the same row filter as outInvoiceParties, so the amounts of both views add up to the
// same totals for each kind.
QList<Bucket> PharmacyTrends::outInvoiceProducts(bool passThrough) const {
    BucketMap map;
    for (const FactRow& f : facts(PharmacyDataKind::OutInvoices)) {
        if (!isMonthKeyText(f.text1) || !inPeriod(f.text1) || (f.num3 == kPassThroughMark) != passThrough)
            continue;
        Bucket& b = map.at(f.text3);
        b.given += f.num2;
        b.units += f.num1;
    }
    return map.inOrder();
}

double PharmacyTrends::periodOutInvoices() const {
    double sum = 0;
    for (const Bucket& b : outInvoiceParties())
        if (!b.passThrough) sum += b.given;
    return sum;
}

double PharmacyTrends::periodPassThrough() const {
    double sum = 0;
    for (const Bucket& b : outInvoiceParties())
        if (b.passThrough) sum += b.given;
    return sum;
}

double PharmacyTrends::periodOutInvoicesAtCost() const {
    double sum = 0;
    for (const Bucket& b : outInvoiceProducts(false)) {
        const ProductStat* s = analysis_.stat(b.key);
        // Ten units invoiced at 150 with a unit cost of 12 count as 120. A product without
        // statistics or a unit cost counts at its invoiced 150.
        sum += s && s->unitCost ? b.units * *s->unitCost : b.given;
    }
    return sum;
}

// Rows of either kind are enough, whatever their month, so this can be true while the period
// totals are zero.
bool PharmacyTrends::hasTransfers() const {
    const auto& facts = analysis_.data().facts;
    return !facts.value(PharmacyDataKind::Transfers).isEmpty() ||
           !facts.value(PharmacyDataKind::OutInvoices).isEmpty();
}

}  // namespace davo

/*
 * Turns a finished analysis into the texts and figures a pharmacy summary shows.
 * PharmacyHeadline::of copies the totals out, toMap and fromMap carry them to and from their
 * stored form, and the cards need nothing but the headline, so they can be drawn from kept figures
 * without an analysis. The threshold functions translate settings to and from editable text. The
 * last two functions read expenses and the SGK receivable from their boxes and return an empty
 * answer when a box they depend on is not open.
 */
#include "pharmacy/pharmacy_analysis_summary.h"

#include <QLocale>
#include <cmath>
#include <exception>
#include <vector>

#include "business/expense.h"
#include "business/expense_category_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "pharmacy/pharmacy_format.h"
#include "sgk/sgk_invoice_rows.h"
#include "sgk/sgk_reconciliation.h"
#include "sgk/sgk_repository.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// Without sales there is no rate to tell, so the caption is empty instead of the result of a
// division by zero.
QString marginCaption(double profit, double sales) {
    return sales != 0 ? QStringLiteral("Kâr oranı ") + pct(profit / sales) : QString();
}

// Rounds to the nearest whole number, halves away from zero: 79.5 becomes "80".
QString whole(double value) {
    return QString::number(qint64(std::round(value)));
}

}  // namespace

// Each flag tells whether its group of figures was filled. Figures of a group without data keep
// their defaults, so a reader has to look at the flag first, as pharmacySummaryCards does.
PharmacyHeadline PharmacyHeadline::of(const PharmacyAnalysis& a) {
    const PharmacyData& data = a.data();
    PharmacyHeadline h;
    h.sales = data.hasSales();
    if (h.sales) {
        h.netSales = a.netSales();
        h.soldUnits = a.soldUnits();
        h.grossProfit = a.grossProfit();
        h.margin = a.margin();
    }
    h.channels = a.hasChannels();
    if (h.channels) {
        h.rxNet = a.rxNet();
        h.rxProfit = a.rxProfit();
        h.retailNet = a.retailNet();
        h.retailProfit = a.retailProfit();
    }
    h.purchases = !data.purchases.isEmpty();
    if (h.purchases) {
        h.passThroughValue = a.passThroughValue();
        h.purchaseTotal = a.purchaseTotal();
        h.purchaseUnits = a.purchaseUnits();
        h.purchaseMfUnits = a.purchaseMfUnits();
    }
    h.stock = !data.stock.isEmpty();
    if (h.stock) {
        h.stockValue = a.stockValue();
        h.stockLabelValue = a.stockLabelValue();
    }
    return h;
}

namespace {

// The members of the stored form, in one list for writing and reading.
struct HeadlineFields {
    // The names are the keys of the stored map, so renaming one makes fromMap refuse maps written
    // before. A figure missing from these lists is lost between toMap and fromMap.
    std::vector<std::pair<const char*, bool PharmacyHeadline::*>> flags;
    std::vector<std::pair<const char*, double PharmacyHeadline::*>> numbers;
};

const HeadlineFields& headlineFields() {
    using H = PharmacyHeadline;
    static const HeadlineFields fields{{{"sales", &H::sales},
                                        {"channels", &H::channels},
                                        {"purchases", &H::purchases},
                                        {"stock", &H::stock}},
                                       {{"netSales", &H::netSales},
                                        {"soldUnits", &H::soldUnits},
                                        {"grossProfit", &H::grossProfit},
                                        {"margin", &H::margin},
                                        {"rxNet", &H::rxNet},
                                        {"rxProfit", &H::rxProfit},
                                        {"retailNet", &H::retailNet},
                                        {"retailProfit", &H::retailProfit},
                                        {"passThroughValue", &H::passThroughValue},
                                        {"purchaseTotal", &H::purchaseTotal},
                                        {"purchaseUnits", &H::purchaseUnits},
                                        {"purchaseMfUnits", &H::purchaseMfUnits},
                                        {"stockValue", &H::stockValue},
                                        {"stockLabelValue", &H::stockLabelValue}}};
    return fields;
}

}  // namespace

QVariantMap PharmacyHeadline::toMap() const {
    QVariantMap map;
    for (const auto& [name, field] : headlineFields().flags) map.insert(QLatin1String(name), this->*field);
    for (const auto& [name, field] : headlineFields().numbers) map.insert(QLatin1String(name), this->*field);
    return map;
}

// All or nothing: a single missing or wrongly typed entry refuses the whole map, so a half-filled
// headline is not returned.
std::optional<PharmacyHeadline> PharmacyHeadline::fromMap(const QVariantMap& map) {
    PharmacyHeadline h;
    for (const auto& [name, field] : headlineFields().flags) {
        const QVariant v = map.value(QLatin1String(name));
        // A missing key gives an invalid QVariant, whose type is not Bool, so this test catches
        // absence as well as a wrong type.
        if (v.typeId() != QMetaType::Bool) return std::nullopt;
        h.*field = v.toBool();
    }
    for (const auto& [name, field] : headlineFields().numbers) {
        // Stored doubles come back as doubles; a whole number may come back as an integer.
        const QVariant v = map.value(QLatin1String(name));
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong &&
            v.typeId() != QMetaType::Int)
            return std::nullopt;
        h.*field = v.toDouble();
    }
    return h;
}

QList<SummaryCard> pharmacySummaryCards(const PharmacyAnalysis& analysis) {
    return pharmacySummaryCards(PharmacyHeadline::of(analysis));
}

QList<SummaryCard> pharmacySummaryCards(const PharmacyHeadline& a) {
    QList<SummaryCard> cards;
    if (a.sales) {
        cards << SummaryCard{QStringLiteral("Net satış"), tl(a.netSales),
                             formatUnits(a.soldUnits) + QStringLiteral(" kutu")};
        // Needs no check for zero sales as marginCaption does, since margin() already gives 0
        // then.
        cards << SummaryCard{QStringLiteral("Brüt kâr"), tl(a.grossProfit),
                             QStringLiteral("Kâr oranı ") + pct(a.margin)};
    }
    if (a.channels) {
        cards << SummaryCard{QStringLiteral("Reçeteli satış"), tl(a.rxNet),
                             marginCaption(a.rxProfit, a.rxNet)};
        cards << SummaryCard{QStringLiteral("Perakende satış"), tl(a.retailNet),
                             marginCaption(a.retailProfit, a.retailNet)};
    }
    if (a.purchases) {
        const double passThrough = a.passThroughValue;
        // purchaseTotal already leaves the pass-through goods out, so the caption names the amount
        // taken off. Only when there was none does it tell the boxes and the free goods instead.
        cards << SummaryCard{
            QStringLiteral("Alım"), tl(a.purchaseTotal),
            passThrough > 0 ? QStringLiteral("takas/geçiş malı ") + tl(passThrough) + QStringLiteral(" hariç")
                            : formatUnits(a.purchaseUnits) + QStringLiteral(" kutu, ") +
                                  formatUnits(a.purchaseMfUnits) + QStringLiteral(" mal fazlası")};
    }
    if (a.stock) {
        // A cost price can come only from purchases or sales. With the stock list alone the value
        // itself is at label price, and the caption says just that instead of giving the same
        // amount twice.
        cards << SummaryCard{QStringLiteral("Stok değeri"), tl(a.stockValue),
                             a.purchases || a.sales
                                 ? QStringLiteral("Etiket fiyatıyla ") + tl(a.stockLabelValue)
                                 : QStringLiteral("Etiket fiyatıyla")};
    }
    return cards;
}

// Builds up to three parts: the date of the stock list, the number of products valued at label
// price, and the reports not loaded. It is empty when none of them applies.
QString pharmacyMissingHint(const PharmacyAnalysis& a) {
    const PharmacyData& data = a.data();
    QString hint;
    if (data.stockDate)
        hint += QStringLiteral("Stok ") + formatDateShort(*data.stockDate) + QStringLiteral(" tarihli. ");
    if (!data.stock.isEmpty()) {
        const int withoutCost = a.stockWithoutCost();
        if (withoutCost > 0)
            hint += QStringLiteral("Stoktaki ") + QString::number(withoutCost) +
                    QStringLiteral(
                        " ürünün alış fiyatı bilinmediği için bu ürünler etiket fiyatıyla değerlendi. ");
    }
    QStringList missing;
    if (data.stock.isEmpty()) missing << QStringLiteral("stok listesi");
    if (!data.hasSales()) missing << QStringLiteral("satış toplamları");
    if (data.purchases.isEmpty()) missing << QStringLiteral("giriş faturası ürün ayrıntıları");
    if (!missing.isEmpty())
        hint += QStringLiteral("Yüklenmemiş raporlar: ") + missing.join(QStringLiteral(", ")) +
                QStringLiteral("; ilgili tablolar bunlar gelince açılır.");
    return hint;
}

// A period from 15 March 2023 to 14 March 2024 crosses a year end and reads "Son 12 ay" with the
// dates in brackets. One from 1 January to 30 June 2024 reads "2024" with the dates, and one from
// 1 March to 30 June 2024 has the dates alone.
QString salesPeriodLabel(const SalesPeriod& period) {
    const QString dates =
        formatDateShort(period.start) + QStringLiteral(" \u2013 ") + formatDateShort(period.end);
    const QDate start = period.start.date();
    const QDate end = period.end.date();
    if (start.year() != end.year()) return QStringLiteral("Son 12 ay  (") + dates + QLatin1Char(')');
    if (start.month() == 1 && start.day() == 1)
        return QStringLiteral("%1  (%2)").arg(start.year(), 4, 10, QLatin1Char('0')).arg(dates);
    return dates;
}

// pharmacySettingsFromTexts passes on only these keys and pharmacyThresholdText needs a branch for
// each, so a new threshold has to be added in both places.
QStringList pharmacyThresholdKeys() {
    return {
        QStringLiteral("overStockMonths"), QStringLiteral("expiryMonths"), QStringLiteral("reconcileGapPct"),
        QStringLiteral("dueSpikeFactor"),  QStringLiteral("abcA"),         QStringLiteral("abcB"),
        QStringLiteral("dataReminderDays")};
}

QString pharmacyThresholdText(const PharmacySettings& s, const QString& key) {
    if (key == QLatin1String("overStockMonths")) return whole(s.overStockMonths);
    if (key == QLatin1String("expiryMonths")) return QString::number(s.expiryMonths);
    if (key == QLatin1String("reconcileGapPct")) return whole(s.reconcileGapPct);
    if (key == QLatin1String("dueSpikeFactor")) {
        // The shortest form that reads back as the same number is used, and a whole number gets a
        // decimal: 1.5 becomes "1,5" and 2 becomes "2,0". A text with an exponent is left without
        // the added decimal, as ".0" after it would not be a number.
        QString text = QString::number(s.dueSpikeFactor, 'g', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (key == QLatin1String("abcA")) return whole(s.abcA);
    if (key == QLatin1String("abcB")) return whole(s.abcB);
    if (key == QLatin1String("dataReminderDays")) return QString::number(s.dataReminderDays);
    // An unknown key gives an empty text, not an error.
    return QString();
}

PharmacySettings pharmacySettingsFromTexts(const QMap<QString, QString>& texts) {
    QVariantMap map;
    for (const QString& key : pharmacyThresholdKeys()) {
        // A text that cannot be read as a number goes into the map as an invalid value under its
        // key, and PharmacySettings::fromMap settles what that threshold becomes.
        const std::optional<double> value = readPlainDecimal(texts.value(key));
        map.insert(key, value ? QVariant(*value) : QVariant());
    }
    return PharmacySettings::fromMap(map);
}

// A closed expense box gives the same empty list as a box without expenses, so a caller cannot
// tell the two apart from the result.
QList<PharmacyExpense> pharmacyExpenses() {
    QList<PharmacyExpense> out;
    if (!BoxStore::isBoxOpen(ExpenseRepository::kBox)) return out;
    const bool categories = BoxStore::isBoxOpen(ExpenseCategoryRepository::kBox);
    for (const Expense& e : ExpenseRepository().all()) {
        // Starts from the name saved with the expense and replaces it with the category's present
        // name when that can be read. A renamed category thus shows its new name, while one whose
        // record is gone keeps the saved one.
        QString category = e.categoryNameFallback;
        if (categories && e.categoryId) {
            const QVariant stored = BoxStore::box(ExpenseCategoryRepository::kBox).get(*e.categoryId);
            if (isRecordMap(stored)) {
                try {
                    category = ExpenseCategory::fromMap(recordMap(stored)).name;
                } catch (const std::exception&) {
                    // An unreadable category keeps the name saved with the expense.
                }
            }
        }
        out << PharmacyExpense{e.amount, category, e.date};
    }
    return out;
}

// None means the amount is not known, which is different from 0, where invoices exist and nothing
// is pending. The invoices are matched with details and payments, so all three boxes have to be
// open.
std::optional<double> pharmacySgkReceivable() {
    if (!BoxStore::isBoxOpen(SgkRepository::kInvoicesBox) ||
        !BoxStore::isBoxOpen(SgkRepository::kPaymentsBox) || !BoxStore::isBoxOpen(SgkRepository::kMedulaBox))
        return std::nullopt;
    try {
        const SgkRepository repo;
        const QList<SgkInvoice> invoices = repo.invoices();
        if (invoices.isEmpty()) return std::nullopt;
        const QList<PeriodReconciliation> periods =
            reconcileSgk(invoices, repo.medulaDetails(), repo.payments());
        return SgkInvoiceTotals::of(buildSgkInvoiceRows(periods)).pendingAmount;
    } catch (const std::exception&) {
        // An unreadable record makes the whole amount unknown, since a sum over the rest would
        // look complete.
        return std::nullopt;
    }
}

}  // namespace davo

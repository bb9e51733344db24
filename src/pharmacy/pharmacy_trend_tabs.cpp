/*
 * Turns pharmacy figures into tabs ready for display: each public function reads series of buckets
 * or records, works out changes, shares and bar lengths, and returns tabs made of named row lists
 * with finished Turkish text. The helpers at the top supply the shared arithmetic, so turnover,
 * margin and bar scaling mean the same thing wherever they are used. Series that should show the
 * newest entry first are reversed before the rows are built, which relies on the trends delivering
 * them oldest first. Nothing is kept between calls. productClassTabs alone builds its parts
 * through forEachRange, and for that it first has the trends prepare the series those parts share.
 */
#include "pharmacy/pharmacy_trend_tabs.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "pharmacy/pharmacy_format.h"
#include "utils/money_format.h"
#include "utils/parallel_ranges.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The largest magnitude of a series; 0 for none.
template <typename T, typename F>
double maxOf(const QList<T>& items, F measure) {
    // Magnitudes are compared so that a negative entry cannot stretch past the scale: for −300 and
    // 200 the top is 300, which keeps the bars within −1 and 1. The cast lets integer measures
    // through the same code.
    double top = 0;
    for (const T& item : items) top = std::max(top, std::abs(double(measure(item))));
    return top;
}

// The bar is a fraction of the scale, so 50 against 200 gives 0.25. A scale of 0 comes from an
// empty or all-zero series, and then there is no bar instead of a division by zero.
std::optional<double> barOf(double measure, double scale) {
    if (scale == 0) return std::nullopt;
    return measure / scale;
}

// "+1.250 TL" or "−80 TL" (minus sign U+2212).
QString signedAmount(double difference) {
    // The sign is added by hand, so the amount is passed on without its own; otherwise a negative
    // one could show two. Zero takes the plus.
    return (difference >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + tl(std::abs(difference));
}

QString boxes(double units) {
    return formatUnits(units) + QStringLiteral(" kutu");
}

// A product that the analysis does not know, or knows without a name, is shown by its key, so a
// row never has an empty title unless the key itself is empty.
QString productName(const PharmacyAnalysis& analysis, const QString& key) {
    const ProductStat* s = analysis.stat(key);
    return s && !s->name.isEmpty() ? s->name : key;
}

// A product unknown to the analysis counts as having no stock.
double stockOf(const PharmacyAnalysis& analysis, const QString& key) {
    const ProductStat* s = analysis.stat(key);
    return s ? s->stock : 0;
}

// The list is taken by value, so the reversal works on a copy and the caller's series keeps its
// order.
template <typename T>
QList<T> reversed(QList<T> list) {
    std::reverse(list.begin(), list.end());
    return list;
}

// The one definition of turnover used for values, bars and percentages here; changing it shifts
// the profit and margin helpers as well.
double turnover(const Bucket& b) {
    return b.rx + b.retail;
}

double grossProfit(const Bucket& b) {
    return turnover(b) - b.cost;
}

// With rx 600, retail 400 and cost 750 the turnover is 1000, the gross profit 250 and the margin
// 0.25. Without turnover the margin is 0, since there is nothing to divide by.
double marginOf(const Bucket& b) {
    return turnover(b) == 0 ? 0 : grossProfit(b) / turnover(b);
}

// One decimal with a decimal comma: "4,0".
QString oneDecimal(double value) {
    // Infinity and NaN are shown as 0,0 so that a failed division does not reach the screen as
    // text.
    return formatFixed(std::isfinite(value) ? value : 0.0, 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

QList<AnalysisTab> salesTrendTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends) {
    // The span starts in January and ends with the last full month, for example "Ocak–Mart", and
    // serves both as the list's name and inside the tab's note.
    const QString span = QStringLiteral("Ocak\u2013") + trMonthName(trends.lastFullMonth());
    QList<AnalysisTab> tabs;

    // "Yıllar": the same span of every year against the year before, and the full years.
    const QList<Bucket> sameSpan = reversed(trends.years(true));
    const double sameScale = maxOf(sameSpan, turnover);
    QList<AnalysisRow> spanRows;
    for (qsizetype i = 0; i < sameSpan.size(); ++i) {
        const Bucket& y = sameSpan[i];
        // After the reversal the year before sits at the next index. The oldest year has no
        // neighbour and is compared with an empty bucket, whose figures are all taken as the base.
        const Bucket older = i + 1 < sameSpan.size() ? sameSpan[i + 1] : Bucket{};
        AnalysisRow row;
        row.title = y.key + QStringLiteral("  ") + change(turnover(y), turnover(older));
        row.subtitle = QStringLiteral("reçeteli ") + tl(y.rx) + QLatin1Char(' ') + change(y.rx, older.rx) +
                       QStringLiteral(" · perakende ") + tl(y.retail) + QLatin1Char(' ') +
                       change(y.retail, older.retail) + QLatin1Char('\n') + boxes(y.units) +
                       QLatin1Char(' ') + change(y.units, older.units) + QStringLiteral(" · ") +
                       formatUnits(y.count) + QStringLiteral(" işlem ") + change(y.count, older.count) +
                       QStringLiteral(" · brüt kâr ") + tl(grossProfit(y)) + QStringLiteral(" (") +
                       pct(marginOf(y)) + QLatin1Char(')');
        row.value = tl(turnover(y));
        row.bar = barOf(turnover(y), sameScale);
        spanRows << row;
    }
    const QList<Bucket> fullYears = reversed(trends.years(false));
    // The full years get a scale of their own, so that their bars are not measured against the
    // shorter span of the first list.
    const double fullScale = maxOf(fullYears, turnover);
    QList<AnalysisRow> fullRows;
    for (const Bucket& y : fullYears) {
        AnalysisRow row;
        row.title = y.key;
        row.subtitle = QStringLiteral("reçeteli ") + tl(y.rx) + QStringLiteral(" · perakende ") +
                       tl(y.retail) + QStringLiteral(" · ") + boxes(y.units) +
                       QStringLiteral(" · brüt kâr ") + tl(grossProfit(y));
        row.value = tl(turnover(y));
        row.bar = barOf(turnover(y), fullScale);
        fullRows << row;
    }
    tabs << AnalysisTab{
        QStringLiteral("Yıllar"),
        QStringLiteral("Yıllar aynı aralıkla karşılaştırılır (") + span +
            QStringLiteral("); son yıl bitmediği için tam yıl toplamı yanıltır. Tutarlar TL "
                           "olduğundan artışın içinde fiyat artışı da vardır; gerçek büyüme için kutu "
                           "ve işlem sayısına bakın."),
        {{span, spanRows}, {QStringLiteral("Tam yıl"), fullRows}}};

    // "Aylar": each month against the same month a year earlier.
    const QList<Bucket> months = reversed(trends.months());
    const double turnoverScale = maxOf(months, turnover);
    const double unitScale = maxOf(months, [](const Bucket& b) { return b.units; });
    QList<AnalysisRow> byTurnover;
    QList<AnalysisRow> byUnits;
    for (const Bucket& m : months) {
        // The same month of the year before is looked up by key and not by position, so gaps in
        // the series cannot pair the wrong months. When there is none, an empty bucket is the
        // base.
        const Bucket earlier = trends.previousYear(m.key).value_or(Bucket{});
        AnalysisRow t;
        t.title = monthLabel(m.key) + QStringLiteral("  ") + change(turnover(m), turnover(earlier));
        t.subtitle = QStringLiteral("reçeteli ") + tl(m.rx) + QStringLiteral(" · perakende ") + tl(m.retail) +
                     QStringLiteral(" · ") + boxes(m.units) + QStringLiteral(" · kâr ") + tl(grossProfit(m)) +
                     QStringLiteral(" (") + pct(marginOf(m)) + QLatin1Char(')');
        t.value = tl(turnover(m));
        t.bar = barOf(turnover(m), turnoverScale);
        byTurnover << t;
        // The same month is shown a second time, measured in boxes. Title, value and bar all
        // follow the units here, so a month whose turnover rose through prices alone can still
        // show a fall. Both lists stay in month order; switching between them changes the figure
        // and not the sequence.
        AnalysisRow k;
        k.title = monthLabel(m.key) + QStringLiteral("  ") + change(m.units, earlier.units);
        k.subtitle = formatUnits(m.count) + QStringLiteral(" işlem · ciro ") + tl(turnover(m));
        k.value = boxes(m.units);
        k.bar = barOf(m.units, unitScale);
        byUnits << k;
    }
    tabs << AnalysisTab{
        QStringLiteral("Aylar"),
        QStringLiteral("En yeni ay üstte. Yüzde, bir önceki yılın aynı ayına göre değişimdir."),
        {{QStringLiteral("Ciro"), byTurnover}, {QStringLiteral("Kutu"), byUnits}}};

    const QList<Bucket> days = trends.weekdayAverages();
    // The test looks at the turnover and not at the length of the list, so a list of weekdays that
    // all stand at 0 yields no tab.
    if (std::any_of(days.begin(), days.end(), [](const Bucket& d) { return turnover(d) > 0; })) {
        const double scale = maxOf(days, turnover);
        QList<AnalysisRow> rows;
        for (const Bucket& d : days) {
            AnalysisRow row;
            row.title = d.key;
            row.subtitle = QStringLiteral("reçeteli ") + tl(d.rx) + QStringLiteral(" · perakende ") +
                           tl(d.retail) + QStringLiteral(" · ") + countText(d.count) +
                           QStringLiteral(" işlem");
            row.value = tl(turnover(d));
            row.bar = barOf(turnover(d), scale);
            rows << row;
        }
        tabs << AnalysisTab{QStringLiteral("Haftanın günü"),
                            QStringLiteral("Seçili dönemde o güne düşen ORTALAMA günlük ciro ve işlem."),
                            {{QStringLiteral("Gün"), rows}}};
    }

    const QList<Bucket> hours = trends.hours();
    if (!hours.isEmpty()) {
        // The bars follow the number of transactions, the same figure as the row's value; the
        // turnover appears only in the subtitle.
        const double scale = maxOf(hours, [](const Bucket& b) { return b.count; });
        QList<AnalysisRow> rows;
        for (const Bucket& h : hours) {
            AnalysisRow row;
            row.title = h.key;
            row.subtitle = QStringLiteral("ciro ") + tl(turnover(h));
            row.value = formatUnits(h.count) + QStringLiteral(" işlem");
            row.bar = barOf(h.count, scale);
            rows << row;
        }
        const std::optional<QDateTime>& end = analysis.data().periodEnd;
        // The year in the note comes from the end of the period, and stays empty when the period
        // has no end.
        const QString year = end ? QString::number(end->date().year()) : QString();
        tabs << AnalysisTab{
            QStringLiteral("Saat"),
            year + QStringLiteral(" yılında saat dilimine göre toplam işlem (reçete + perakende fişi)."),
            {{QStringLiteral("Saat"), rows}}};
    }
    return tabs;
}

QList<AnalysisTab> reconciliationTabs(const PharmacyTrends& trends) {
    QList<AnalysisRow> rows;
    for (const ReconcileLine& line : trends.reconciliation()) {
        AnalysisRow row;
        row.title = line.label;
        row.subtitle = line.note;
        row.value = tl(line.amount);
        // Only the difference lines can warn, and they are recognised by the start of their label,
        // so rewording that label in the reconciliation would switch the warning off. Up to 1
        // either way passes as rounding: −0.40 stays quiet, −1.50 and 250 are marked.
        row.warn = line.label.startsWith(QStringLiteral("Fark")) && std::abs(line.amount) > 1;
        rows << row;
    }
    return {AnalysisTab{
        QStringLiteral("Mutabakat"),
        QStringLiteral(
            "Dönem başı sayımından bugüne stok hareketi, maliyet değeriyle. \"Fark\" sıfıra yakın olmalı; "
            "büyük eksi fark kayda girmemiş çıkışı (miad imhası, fire, sayım eksiği), büyük artı fark "
            "kayda girmemiş girişi ya da maliyeti eksik yazılmış satışı gösterir. Eldeki stok bugünkü "
            "stoktur; geçmiş bir yıl seçiliyken son iki satır anlamlı değildir."),
        {{QStringLiteral("Hareket"), rows}}}};
}

QList<AnalysisTab> expiryTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                              const QDateTime& now) {
    // The current day is derived from the argument and not from the system clock, so the same
    // inputs give the same tabs.
    const QDate today = now.date();
    const QString current = monthKey(today);
    // Counting starts from the first of the month, so the day plays no part: on any day of
    // November 2025, plus(3) gives the key of February 2026.
    const auto plus = [&](int n) { return monthKey(QDate(today.year(), today.month(), 1).addMonths(n)); };
    const auto products = [&](const QString& limit) {
        QList<AnalysisRow> rows;
        for (const ExpiringProduct& p : trends.expiringBy(limit)) {
            // Month keys are compared as text, which holds only while their text order is also
            // their time order. The current month is not yet past: in May a product expiring in
            // May is unmarked and one from April is marked.
            const bool past = p.month < current;
            AnalysisRow row;
            row.title = productName(analysis, p.key);
            row.subtitle = boxes(p.units) + QStringLiteral(" · en yakın miad ") + monthLabel(p.month) +
                           (past ? QStringLiteral(" (GEÇMİŞ)") : QString());
            row.value = tl(p.value);
            row.warn = past;
            rows << row;
        }
        return rows;
    };
    const QList<Bucket> months = trends.expiryMonths();
    // The scale uses cost because that is the amount shown as the row's value; boxes and product
    // counts do not affect the bar.
    const double scale = maxOf(months, [](const Bucket& b) { return b.cost; });
    QList<AnalysisRow> monthRows;
    for (const Bucket& m : months) {
        AnalysisRow row;
        row.title = monthLabel(m.key);
        row.subtitle = boxes(m.units) + QStringLiteral(" · ") + countText(m.count) + QStringLiteral(" ürün");
        row.value = tl(m.cost);
        row.bar = barOf(m.cost, scale);
        row.warn = m.key < current;
        monthRows << row;
    }
    return {
        AnalysisTab{QStringLiteral("Ürünler"),
                    QStringLiteral(
                        "Karekodu stokta görünen kutulardan. Karekodsuz ürünler (itriyat, takviye, medikal) "
                        "bu listede yoktur. Değer son alış fiyatıyladır."),
                    {{QStringLiteral("3 ay içinde"), products(plus(3))},
                     {QStringLiteral("6 ay içinde"), products(plus(6))},
                     {QStringLiteral("12 ay içinde"), products(plus(12))}}},
        AnalysisTab{QStringLiteral("Aylara göre"), std::nullopt, {{QStringLiteral("Miad ayı"), monthRows}}},
    };
}

QList<AnalysisTab> transferTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends) {
    // The value is the net and the bar is the volume. With 300 taken and 500 given the row shows
    // −200 while the bar stands for 800, so a month of large but balanced exchange still has a
    // long bar beside a net of 0.
    const auto flow = [](const Bucket& b, const QString& title, double scale) {
        AnalysisRow row;
        row.title = title;
        row.subtitle = QStringLiteral("alınan ") + tl(b.taken) + QStringLiteral(" · verilen ") + tl(b.given);
        row.value = signedAmount(b.taken - b.given);
        row.bar = barOf(b.taken + b.given, scale);
        return row;
    };
    // This must stay the same sum that flow passes to barOf, or the bars would no longer be
    // fractions of the longest one.
    const auto volume = [](const Bucket& b) { return b.taken + b.given; };
    QList<AnalysisTab> tabs;

    const QList<Bucket> months = reversed(trends.transferMonths());
    // The months decide about both transfer tabs, and the yearly series is only asked for when
    // there is at least one month.
    if (!months.isEmpty()) {
        const QList<Bucket> years = reversed(trends.transferYears());
        const double yearScale = maxOf(years, volume);
        QList<AnalysisRow> yearRows;
        for (const Bucket& y : years) yearRows << flow(y, y.key, yearScale);
        tabs << AnalysisTab{
            QStringLiteral("Takas (yıllar)"),
            QStringLiteral("Sağdaki tutar net durumdur: artı, verdiğinizden fazla aldınız; eksi, "
                           "aldığınızdan fazla verdiniz."),
            {{QStringLiteral("Yıl"), yearRows}}};
        const double monthScale = maxOf(months, volume);
        QList<AnalysisRow> monthRows;
        for (const Bucket& m : months) monthRows << flow(m, monthLabel(m.key), monthScale);
        tabs << AnalysisTab{
            QStringLiteral("Takas (aylar)"), std::nullopt, {{QStringLiteral("Ay"), monthRows}}};
    }

    // Products of the period, by the value given and by the value taken; a bucket holds the boxes
    // taken in `units` and the boxes given in `count`.
    const QList<Bucket> products = trends.transferProducts();
    // One member pointer selects the field for the filter, the order, the shown amount and the
    // bar, so these cannot drift apart. Products with 0 or less in that field are left out, and a
    // product that was both given and taken appears in both lists.
    const auto ranked = [&](double Bucket::*by, const std::function<QString(const Bucket&)>& subtitle) {
        QList<Bucket> chosen;
        for (const Bucket& b : products)
            if (b.*by > 0) chosen << b;
        std::stable_sort(chosen.begin(), chosen.end(),
                         [by](const Bucket& a, const Bucket& b) { return a.*by > b.*by; });
        QList<AnalysisRow> rows;
        // The list is sorted by now, so its first entry is the largest. Amounts of 400 and 100
        // give bars of 1 and 0.25.
        const double top = chosen.isEmpty() ? 0 : chosen.first().*by;
        for (const Bucket& b : chosen)
            rows << AnalysisRow{productName(analysis, b.key), subtitle(b), tl(b.*by), barOf(b.*by, top),
                                false};
        return rows;
    };
    // Each list names its own direction first in the subtitle and the opposite one after it, so
    // over-stocking and under-stocking can be judged from a single row.
    const QList<AnalysisRow> given = ranked(&Bucket::given, [](const Bucket& b) {
        return boxes(b.count) + QStringLiteral(" verildi · ") + boxes(b.units) + QStringLiteral(" alındı");
    });
    const QList<AnalysisRow> taken = ranked(&Bucket::taken, [](const Bucket& b) {
        return boxes(b.units) + QStringLiteral(" alındı · ") + boxes(b.count) + QStringLiteral(" verildi");
    });
    // One filled list is enough for the tab; the other is then shown empty beside it.
    if (!given.isEmpty() || !taken.isEmpty())
        tabs << AnalysisTab{
            QStringLiteral("Takas ürünleri"),
            QStringLiteral("Seçili dönemde. Çok verdiğiniz ürün stokta fazla tutuluyor, çok aldığınız "
                           "ürün eksik tutuluyor olabilir."),
            {{QStringLiteral("En çok verilen"), given}, {QStringLiteral("En çok alınan"), taken}}};

    const QList<Bucket> parties = trends.outInvoiceParties();
    if (!parties.isEmpty()) {
        // Largest first; a first amount of 0 or less gives no scale to draw bars against.
        const double partyTop = parties.first().given;
        QList<AnalysisRow> partyRows;
        for (const Bucket& p : parties) {
            AnalysisRow row;
            row.title = p.key;
            // Parties marked as pass-through carry the remark at the front of the subtitle,
            // because their goods are kept out of profit and trade figures.
            row.subtitle = (p.passThrough ? QStringLiteral("Takas/geçiş: kârlılık ve alım–satım dışında · ")
                                          : QString()) +
                           boxes(p.units) + QStringLiteral(" · ") + countText(p.count) +
                           QStringLiteral(" ürün-ay satırı");
            row.value = tl(p.given);
            if (partyTop > 0) row.bar = p.given / partyTop;
            partyRows << row;
        }
        // The products are sorted here, on a copy, so nothing depends on the order in which the
        // trends deliver them.
        const auto productRows = [&](bool passThrough) {
            QList<Bucket> items = trends.outInvoiceProducts(passThrough);
            std::stable_sort(items.begin(), items.end(),
                             [](const Bucket& a, const Bucket& b) { return a.given > b.given; });
            const double top = items.isEmpty() ? 0 : items.first().given;
            QList<AnalysisRow> rows;
            for (const Bucket& b : items)
                rows << AnalysisRow{productName(analysis, b.key), boxes(b.units), tl(b.given),
                                    barOf(b.given, top), false};
            return rows;
        };
        QList<AnalysisSort> sorts{{QStringLiteral("Muhatap"), partyRows}};
        const QList<AnalysisRow> passThroughRows = productRows(true);
        // The pass-through list is added only when it has rows, while the list of other products
        // is added even when empty. The position of a list in the tab therefore varies, and code
        // that needs a certain one should go by its title.
        if (!passThroughRows.isEmpty())
            sorts << AnalysisSort{QStringLiteral("Takas/geçiş ürünleri"), passThroughRows};
        sorts << AnalysisSort{QStringLiteral("Diğer ürünler"), productRows(false)};
        tabs << AnalysisTab{
            QStringLiteral("Çıkış faturaları"),
            QStringLiteral("Seçili dönemde depo ve firmalara kestiğiniz faturalar. \"Takas/geçiş\" yazan "
                           "muhataba çıkan mallar eczanenin alım–satımı sayılmaz: kârlılığa girmez, o "
                           "malların alım faturaları da alım toplamından düşülür. Depo dışındaki "
                           "muhataplar \"Diğer\" altında toplanır."),
            sorts};
    }
    return tabs;
}

QList<AnalysisTab> cashTabs(const PharmacyTrends& trends) {
    const auto row = [](const Bucket& b, const QString& title, double scale) {
        // The remainder is whatever cash and card leave open. For retail 1000, cash 300 and card
        // 650 it is 50, and the card share is 650 / 950, about 0.68, because the share is taken of
        // what was paid and not of the whole turnover.
        const double other = b.retail - b.cash - b.card;
        const double paid = b.cash + b.card;
        AnalysisRow r;
        r.title = title;
        // When nothing was paid by cash or card the share is 0, which avoids dividing by zero.
        r.subtitle = QStringLiteral("nakit ") + tl(b.cash) + QStringLiteral(" · kart ") + tl(b.card) +
                     QStringLiteral(" (kart payı ") + pct(paid == 0 ? 0 : b.card / paid) + QLatin1Char(')');
        // A remainder below 1 in either direction is treated as rounding and not mentioned. A
        // larger negative one is shown too.
        if (std::abs(other) >= 1) r.subtitle += QStringLiteral(" · diğer ") + tl(other);
        r.subtitle += QStringLiteral(" · ") + formatUnits(b.count) + QStringLiteral(" fiş");
        r.value = tl(b.retail);
        r.bar = barOf(b.retail, scale);
        return r;
    };
    const auto retail = [](const Bucket& b) { return b.retail; };
    // Neither series is checked for being empty, so both tabs are returned in any case and may
    // hold lists without rows.
    const QList<Bucket> months = reversed(trends.cashMonths());
    const QList<Bucket> years = reversed(trends.cashYears());
    const double monthScale = maxOf(months, retail);
    const double yearScale = maxOf(years, retail);
    QList<AnalysisRow> monthRows;
    for (const Bucket& m : months) monthRows << row(m, monthLabel(m.key), monthScale);
    QList<AnalysisRow> yearRows;
    for (const Bucket& y : years) yearRows << row(y, y.key, yearScale);
    return {
        AnalysisTab{QStringLiteral("Aylar"),
                    QStringLiteral(
                        "Perakende (elden) satış tahsilatı. \"Diğer\", nakit ve kart dışında kalan tutardır "
                        "(veresiye, havale, yuvarlama). Reçeteli satışta hastanın ödediği pay bu tabloya "
                        "dahil değildir."),
                    {{QStringLiteral("Ay"), monthRows}}},
        AnalysisTab{QStringLiteral("Yıllar"), std::nullopt, {{QStringLiteral("Yıl"), yearRows}}},
    };
}

QList<AnalysisTab> creditTabs(const PharmacyTrends& trends) {
    // given: credit given, taken: collected, units: receipts of credit, count: collection receipts.
    const auto row = [](const Bucket& b, const QString& title, double scale) {
        AnalysisRow r;
        r.title = title;
        r.subtitle = QStringLiteral("verilen ") + tl(b.given) + QStringLiteral(" (") + formatUnits(b.units) +
                     QStringLiteral(" fiş) · tahsil edilen ") + tl(b.taken) + QStringLiteral(" (") +
                     formatUnits(b.count) + QStringLiteral(" fiş)");
        // Plus means that the open account grew. With 500 given and 700 collected the row shows
        // −200 and no warning; the other way round it shows +200 and is marked. Equal amounts are
        // not marked.
        r.value = signedAmount(b.given - b.taken);
        r.bar = barOf(std::max(b.given, b.taken), scale);
        r.warn = b.given > b.taken;
        return r;
    };
    // The scale has to use the same larger-of-two measure as the bar inside the row. Scaling by
    // the credit given alone would let a month with high collections run past the full length.
    const auto larger = [](const Bucket& b) { return std::max(b.given, b.taken); };
    const QList<Bucket> months = reversed(trends.creditMonths());
    const QList<Bucket> years = reversed(trends.creditYears());
    const double monthScale = maxOf(months, larger);
    const double yearScale = maxOf(years, larger);
    QList<AnalysisRow> monthRows;
    for (const Bucket& m : months) monthRows << row(m, monthLabel(m.key), monthScale);
    QList<AnalysisRow> yearRows;
    for (const Bucket& y : years) yearRows << row(y, y.key, yearScale);
    // Both tabs carry the same note, since the meaning of the sign and of the red mark is the same
    // for months and years.
    const QString note = QStringLiteral(
        "Verilen: satışta hastanın ödemesi gereken tutardan nakit ve kartla ödenmeyen kısım (reçeteli + "
        "perakende). "
        "Tahsil edilen: sonradan kesilen tahsilat fişleri. Sağdaki tutar o dönemde açık hesabın ne kadar "
        "arttığı (+, "
        "kırmızı) ya da azaldığıdır (−). Dönem öncesinden gelen bakiye bu tabloda yoktur; kişi bilgisi "
        "alınmaz.");
    return {
        AnalysisTab{QStringLiteral("Veresiye (aylar)"), note, {{QStringLiteral("Ay"), monthRows}}},
        AnalysisTab{QStringLiteral("Veresiye (yıllar)"), note, {{QStringLiteral("Yıl"), yearRows}}},
    };
}

QList<AnalysisTab> productClassTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends) {
    // The series the parts below share are made here, once; after that the parts only read the
    // trends and are built side by side.
    trends.productMonths();
    // The lists for classes A, B and C loop over this same series from different parts, which is
    // why it has to exist before they start. The results of these three calls are dropped on
    // purpose; the calls matter for what they prepare.
    trends.abc();
    trends.months();

    const auto summaryRowsOf = [&] {
        // Class buckets: rx holds the turnover, cost the stock value, units the boxes sold, count the
        // products.
        const QList<Bucket> summary = trends.abcSummary();
        // The totals need a pass of their own, because the shares in each row can only be worked
        // out once every class has been added up.
        double totalTurnover = 0;
        double totalStock = 0;
        for (const Bucket& b : summary) {
            totalTurnover += b.rx;
            totalStock += b.cost;
        }
        QList<AnalysisRow> summaryRows;
        for (const Bucket& b : summary) {
            AnalysisRow row;
            row.title = b.key + QStringLiteral(" sınıfı · ") + countText(b.count) + QStringLiteral(" ürün");
            row.subtitle = QStringLiteral("ciro payı ") + pct(totalTurnover == 0 ? 0 : b.rx / totalTurnover) +
                           QStringLiteral(" · ") + boxes(b.units) + QStringLiteral(" · stok değeri ") +
                           tl(b.cost) + QStringLiteral(" (stoğun ") +
                           pct(totalStock == 0 ? 0 : b.cost / totalStock) + QStringLiteral("'i)");
            row.value = tl(b.rx);
            // The bar is measured against the total and not against the largest class, so it
            // equals the turnover share: 800 out of 1000 gives 0.8.
            row.bar = barOf(b.rx, totalTurnover);
            summaryRows << row;
        }
        return summaryRows;
    };
    // Fetched once, before the parts start, and then only read by the three class lists.
    const std::optional<double> months = analysis.periodMonths();
    const auto classRows = [&](const QString& letter) {
        // The list borrows pointers into the analysis and owns nothing, so it must not outlive
        // that object. A key in the class without a product entry is skipped, which can make the
        // list shorter than the count in the summary.
        QList<const ProductStat*> members;
        for (const auto& [key, cls] : trends.abc())
            if (cls == letter)
                if (const ProductStat* s = analysis.stat(key)) members << s;
        // The highest net sales come first, and the line after this takes its scale from the first
        // element. Equal sales keep the order of abc().
        std::stable_sort(members.begin(), members.end(), [](const ProductStat* a, const ProductStat* b) {
            return a->netSales > b->netSales;
        });
        const double top = members.isEmpty() ? 0 : members.first()->netSales;
        QList<AnalysisRow> rows;
        for (const ProductStat* s : members) {
            AnalysisRow row;
            row.title = s->name;
            row.subtitle = (s->firm.isEmpty() ? QString() : s->firm + QStringLiteral(" · ")) + s->type +
                           QStringLiteral(" · ") + boxes(s->soldUnits) + QStringLiteral(" · stok ") +
                           formatUnits(s->stock);
            // The stock is expressed in months of sales: 120 in stock with 90 sold over 3 months
            // is 120 / 30, shown as "4,0 aylık". Without a known period, sales or stock the figure
            // has no meaning and is left out.
            if (months && s->soldUnits > 0 && s->stock > 0)
                row.subtitle += QStringLiteral(" (") + oneDecimal(s->stock / (s->soldUnits / *months)) +
                                QStringLiteral(" aylık)");
            row.value = tl(s->netSales);
            row.bar = barOf(s->netSales, top);
            rows << row;
        }
        return rows;
    };
    const auto momentumTab = [&]() -> std::optional<AnalysisTab> {
        // An empty result means no tab at all, which the loop at the end recognises by the missing
        // optional.
        const QList<MomentumRecord> momentum = trends.momentum();
        if (momentum.isEmpty()) return std::nullopt;
        // The end month fixes the recent window named in the note: ymAdd with −2 gives its first
        // month, so an end in May reads as March to May.
        const std::optional<QString> end = trends.trendEnd();
        // The sign of m.change sets the warning, while the visible text is worked out again from
        // the two box counts. No bar is given, as growth rates have no common full length.
        const auto momRow = [&](const MomentumRecord& m) {
            return AnalysisRow{productName(analysis, m.key),
                               QStringLiteral("önceki üç ay ") + boxes(m.before) +
                                   QStringLiteral(" \u2192 son üç ay ") + boxes(m.after) +
                                   QStringLiteral(" · stok ") + formatUnits(stockOf(analysis, m.key)),
                               change(m.after, m.before), std::nullopt, m.change < 0};
        };
        QList<MomentumRecord> rising;
        QList<MomentumRecord> falling;
        // A product with a change of exactly 0 belongs to neither list.
        for (const MomentumRecord& m : momentum) {
            if (m.change > 0) rising << m;
            if (m.change < 0) falling << m;
        }
        // The strongest rise comes first here, and below the strongest fall, so the two
        // comparisons point in opposite directions: 8 before 2, but −8 before −2.
        std::stable_sort(rising.begin(), rising.end(), [](const MomentumRecord& a, const MomentumRecord& b) {
            return a.change > b.change;
        });
        std::stable_sort(
            falling.begin(), falling.end(),
            [](const MomentumRecord& a, const MomentumRecord& b) { return a.change < b.change; });
        QList<AnalysisRow> risingRows;
        for (const MomentumRecord& m : rising) risingRows << momRow(m);
        QList<AnalysisRow> fallingRows;
        for (const MomentumRecord& m : falling) fallingRows << momRow(m);
        return AnalysisTab{
            QStringLiteral("Yükselen ve düşen"),
            QStringLiteral("Kutu satışı: ") +
                (end ? monthLabel(PharmacyTrends::ymAdd(*end, -2)) : QString()) + QStringLiteral(" \u2013 ") +
                (end ? monthLabel(*end) : QString()) +
                QStringLiteral(" arası, ondan önceki üç ayla karşılaştırılır. İki dönemde toplam 12 "
                               "kutudan az satan ürünler alınmaz."),
            {{QStringLiteral("Yükselenler"), risingRows}, {QStringLiteral("Düşenler"), fallingRows}}};
    };

    const auto seasonalTab = [&]() -> std::optional<AnalysisTab> {
        const QList<SeasonalRecord> seasonal = trends.seasonal();
        if (seasonal.isEmpty()) return std::nullopt;
        QList<AnalysisRow> rows;
        // The share is already a fraction of 1 and serves directly as the bar, with no scaling by
        // the largest entry; 0.6 fills 60% of the length. The rows keep the order in which
        // seasonal() delivers them.
        for (const SeasonalRecord& s : seasonal)
            rows << AnalysisRow{productName(analysis, s.key),
                                QStringLiteral("sezon ") + s.window + QStringLiteral(" · iki yılda ") +
                                    boxes(s.units) + QStringLiteral(" · stok ") +
                                    formatUnits(stockOf(analysis, s.key)),
                                pct(s.share), s.share, false};
        return AnalysisTab{
            QStringLiteral("Mevsimlik"),
            QStringLiteral("Son iki yılda satışının yarıdan fazlası aynı üç aya düşen ürünler. Sezon "
                           "öncesi alım, sezon sonrası stok eritme için."),
            {{QStringLiteral("Kutu"), rows}}};
    };

    const auto rareTab = [&]() -> std::optional<AnalysisTab> {
        // Nothing is sorted here, so the order by stock value that the note promises has to come
        // from rareSellers() itself.
        const QList<RareSeller> rare = trends.rareSellers();
        if (rare.isEmpty()) return std::nullopt;
        QList<AnalysisRow> rows;
        for (const RareSeller& r : rare) {
            // Looked up once for both the stock and its value; a product without an entry shows 0
            // for each.
            const ProductStat* s = analysis.stat(r.key);
            rows << AnalysisRow{productName(analysis, r.key),
                                QStringLiteral("12 ayda ") + QString::number(r.activeMonths) +
                                    QStringLiteral(" ay satıldı, ") + boxes(r.units) +
                                    QStringLiteral(" · stok ") + formatUnits(s ? s->stock : 0),
                                tl(s ? s->stockValue() : 0), std::nullopt, false};
        }
        return AnalysisTab{
            QStringLiteral("Nadir satan"),
            QStringLiteral("Stokta duran ve son 12 ayın en çok üçünde satılmış ürünler; stok değeri "
                           "büyükten küçüğe."),
            {{QStringLiteral("Stok değeri"), rows}}};
    };

    // Each part writes to its own variable and to no other, so the results need no lock. They are
    // declared outside because they are read once the parts are finished.
    QList<AnalysisRow> summaryRows, aRows, bRows, cRows;
    std::optional<AnalysisTab> parts[3];
    // Seven items in seven parts means that the part number alone picks the job, and the range
    // bounds passed to the callback go unused. The code below reads the results straight away, so
    // forEachRange must not return before the last part is done. A further job needs a new case,
    // both counts raised and its own result variable.
    forEachRange(0, 7, 7, [&](int part, int, int) {
        switch (part) {
            case 0:
                summaryRows = summaryRowsOf();
                break;
            case 1:
                aRows = classRows(QStringLiteral("A"));
                break;
            case 2:
                bRows = classRows(QStringLiteral("B"));
                break;
            case 3:
                cRows = classRows(QStringLiteral("C"));
                break;
            case 4:
                parts[0] = momentumTab();
                break;
            case 5:
                parts[1] = seasonalTab();
                break;
            // Part 6, the last one, ends up here.
            default:
                parts[2] = rareTab();
                break;
        }
    });
    // The limits in the note come from the settings, so the text follows them: with abcA 80 and
    // abcB 95 it says that the first 80% of turnover is A and what follows up to 95% is B.
    const PharmacySettings& settings = analysis.settings();
    QList<AnalysisTab> tabs{AnalysisTab{
        QStringLiteral("ABC sınıfları"),
        QStringLiteral("Ürünler dönem cirosuna göre dizilir: cironun ilk %") + countText(settings.abcA) +
            QStringLiteral("'ini getirenler A, %") + countText(settings.abcB) +
            QStringLiteral("'e kadar olanlar B, kalanı C. A sınıfı yok satılmamalı; C sınıfında stok "
                           "tutmak para bağlar."),
        {{QStringLiteral("Özet"), summaryRows},
         {QStringLiteral("A ürünleri"), aRows},
         {QStringLiteral("B ürünleri"), bRows},
         {QStringLiteral("C ürünleri"), cRows}}}};

    // The order of the tabs follows the array and not the order in which the parts finished:
    // rising and falling, then seasonal, then rare sellers. Moving is fine because the array is
    // not used again.
    for (std::optional<AnalysisTab>& tab : parts)
        if (tab) tabs << std::move(*tab);
    return tabs;
}

QList<AnalysisTab> profitTabs(const NetProfit& profit) {
    const double sales = profit.netSales;
    const double gross = profit.grossProfit;
    const double expenses = profit.expenses;
    const double months = profit.months;
    // A period of 0 months gives an average of 0 instead of a division by zero.
    const double average = months == 0 ? 0 : sales / months;
    // Shares are taken of net sales, so a gross profit of 250 on sales of 1000 gives 0.25. Without
    // sales the share is 0.
    const auto share = [sales](double amount) { return sales == 0 ? 0 : amount / sales; };

    QList<AnalysisRow> rows;
    rows << AnalysisRow{QStringLiteral("Net satış"), QString(), tl(sales), std::nullopt, false};
    rows << AnalysisRow{QStringLiteral("Brüt kâr"), QStringLiteral("kâr oranı ") + pct(share(gross)),
                        tl(gross), std::nullopt, false};
    // Net profit, break-even and safety margin mean nothing while no expenses are recorded, so
    // those rows appear only here. The condition also protects the division by expenses in the
    // category rows.
    if (expenses > 0) {
        rows << AnalysisRow{QStringLiteral("\u2212 Giderler"),
                            QStringLiteral("ayda ortalama ") + tl(months == 0 ? 0 : expenses / months),
                            tl(expenses), std::nullopt, false};
        // A category's bar is its part of the expenses and not of the sales: 300 out of 1200 gives
        // 0.25. The leading spaces in the title indent it under the expense row.
        for (const auto& [name, amount] : profit.categories)
            rows << AnalysisRow{QStringLiteral("    ") + name, QString(), tl(amount), amount / expenses,
                                false};
        // With a gross profit of 250, expenses of 300 and sales of 1000 the net is −50 and its
        // ratio −0.05, and the row is marked as a warning.
        const double net = gross - expenses;
        rows << AnalysisRow{QStringLiteral("= Net kâr"), QStringLiteral("net kâr oranı ") + pct(share(net)),
                            tl(net), std::nullopt, net < 0};
        rows << AnalysisRow{QStringLiteral("Aylık ortalama ciro"), QString(), tl(average), std::nullopt,
                            false};
        // The row is dropped when no break-even can be given. Otherwise it warns if average
        // monthly turnover lies below it, so both figures must be per month.
        if (const std::optional<double> breakEven = profit.breakEvenMonthlySales())
            rows << AnalysisRow{QStringLiteral("Başabaş aylık ciro"),
                                QStringLiteral("giderleri karşılamak için gereken ciro"), tl(*breakEven),
                                std::nullopt, average < *breakEven};
        // A margin of exactly 0 still counts as covering the costs; only a negative one changes
        // the text and sets the warning.
        if (const std::optional<double> margin = profit.safetyMargin())
            rows << AnalysisRow{QStringLiteral("Güvenlik payı"),
                                *margin >= 0 ? QStringLiteral("ciro bu kadar düşse de zarar edilmez")
                                             : QStringLiteral("ciro başabaşın altında"),
                                pct(*margin), std::nullopt, *margin < 0};
    }
    // This stands outside the expense block, so the receivable shows even without recorded
    // expenses. Only its presence is tested, so an amount of 0 still gets a row, and it enters
    // none of the sums above.
    if (profit.sgkReceivable)
        rows << AnalysisRow{QStringLiteral("SGK'dan bekleyen alacak"),
                            QStringLiteral("SGK Alacaklarım'dan; kâra girmez, nakit için bilgi"),
                            tl(*profit.sgkReceivable), std::nullopt, false};
    // The choice of note uses the same condition as the expense rows and has to change together
    // with it, or the text would speak of rows that are not there.
    const QString note =
        expenses > 0
            ? QStringLiteral(
                  "Brüt kâr satış verisinden, giderler Masraf İşlemleri'nden. Yalnız seçili dönemin "
                  "giderleri "
                  "alınır; takas/geçiş malları hesap dışıdır. Vergi öncesi rakamdır.")
            : QStringLiteral(
                  "Bu dönem için Masraf İşlemleri'nde gider kaydı yok; net kâr ve başabaş hesaplanamıyor. "
                  "Kira, personel, vergi, fatura ve diğer giderleri Vazed Orivuzu \u2192 Masraf "
                  "İşlemleri'ne girin.");
    return {AnalysisTab{QStringLiteral("Net kâr"), note, {{QStringLiteral("Hesap"), rows}}}};
}

}  // namespace davo

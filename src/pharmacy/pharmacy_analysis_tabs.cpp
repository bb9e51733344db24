/*
 * Turns a computed PharmacyAnalysis into the tabs of the analysis screen, as ready display text.
 * Each tab builder asks the analysis for its product or group lists and hands them to one of two
 * row makers: rankRows sorts products by a number, groupRows keeps groups in the order given.
 * Their rows are wrapped by sortOf into a named ordering and by tabOf into a titled tab with an
 * optional note. Nothing here keeps state or changes the analysis, so the builders can be called
 * in any order.
 */
#include "pharmacy/pharmacy_analysis_tabs.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pharmacy/pharmacy_format.h"
#include "utils/parallel_ranges.h"

namespace davo {

namespace {

QString boxes(double units) {
    return formatUnits(units) + QStringLiteral(" kutu");
}

// The rows are taken by value and moved on, so a freshly made list passes through without a copy
// of its elements.
AnalysisSort sortOf(const QString& label, QList<AnalysisRow> rows) {
    return AnalysisSort{label, std::move(rows)};
}

// A note of nullopt means the tab has none, which is distinct from a note holding empty text.
AnalysisTab tabOf(const QString& title, std::optional<QString> note, QList<AnalysisSort> sorts) {
    return AnalysisTab{title, std::move(note), std::move(sorts)};
}

// Only reverses and does not sort, so the list must come in oldest first for the name to hold. The
// parameter is a copy, which leaves the caller's list as it was.
QList<GroupTotal> newestFirst(QList<GroupTotal> groups) {
    std::reverse(groups.begin(), groups.end());
    return groups;
}

// The kept products stay in their original order. That order still shows later, because the stable
// sort in rankRows falls back on it for equal keys.
QList<ProductStat> where(const QList<ProductStat>& products,
                         const std::function<bool(const ProductStat&)>& keep) {
    QList<ProductStat> out;
    for (const ProductStat& p : products)
        if (keep(p)) out << p;
    return out;
}

}  // namespace

// Sorts by key, largest first unless options.ascending is set, then builds one row per product
// with a bar relative to the first row. Descending keys 200 and 50 give bars 1 and 0.25. The key
// runs only on the calling thread, while valueText and options.extra may run on several at once
// for a long list, so those two must not write to anything shared. An empty list gives an empty
// result.
QList<AnalysisRow> rankRows(const QList<ProductStat>& products, const ProductNumber& key,
                            const ProductText& valueText, const RankOptions& options) {
    // Keys are read once each; the sort is stable so equal keys keep the list's order.
    std::vector<std::pair<double, qsizetype>> order;
    order.reserve(size_t(products.size()));
    // Only the key and the product's index go through the sort, so no ProductStat is moved or
    // copied; the index leads back to the product when its row is filled.
    for (qsizetype i = 0; i < products.size(); ++i) order.emplace_back(key(products[i]), i);
    if (options.ascending)
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });

    // The first key after sorting sets the bar scale. It is taken absolute because an ascending
    // list of shortfalls starts with its most negative key: -8 and -2 then give bars 1 and 0.25.
    const double top = order.empty() ? 0 : std::abs(order.front().first);
    const int n = int(order.size());
    // The list gets its full length up front so that every row already has its slot. The threads
    // then fill separate slots without appending, which would need a lock.
    QList<AnalysisRow> rows(n);
    // The pointer is fetched once, before the threads start, because non-const access to a QList
    // may detach it. Inside the loop only this pointer is used for writing.
    AnalysisRow* out = rows.data();
    // Formatting the texts is most of a tap's work, and every row's are its own: a long list is
    // cut into runs that are formatted side by side.
    forEachRange(0, n, threadsFor(n, 2000), [&](int, int from, int to) {
        for (int j = from; j < to; ++j) {
            // j is the place in the sorted order and i the place in the products list; mixing them
            // up would put one product's texts on another's row.
            const auto& [k, i] = order[size_t(j)];
            const ProductStat& p = products[i];
            AnalysisRow& row = out[j];
            row.title = p.name;
            // An empty std::function throws when it is called, so a missing extra is tested for
            // first and becomes an empty string, which productSubtitle leaves out.
            row.subtitle = productSubtitle(p, options.extra ? options.extra(p) : QString());
            row.value = valueText(p);
            // With a first key of zero there is nothing to scale by, and the bar keeps its default
            // instead of being divided by zero.
            if (top != 0) row.bar = std::abs(k) / top;
            // The warning mark belongs to the whole ranking, not to single products: either all
            // rows of a list carry it or none.
            row.warn = options.warn;
        }
    });
    return rows;
}

// Joins firm, type, barcode and extra with a middle dot, leaving out an empty firm, barcode or
// extra together with its separator. A product without a barcode and with the extra "5 kutu" reads
// "firm · type · 5 kutu".
QString productSubtitle(const ProductStat& product, const QString& extra) {
    // B7 is the middle dot in Latin-1, which is how QLatin1String reads the byte; a UTF-8 reading
    // of the same literal would be invalid.
    const QLatin1String separator(" \xB7 ");
    QString text;
    // The 9 is room for three separators of three characters each, so the text grows without a
    // second allocation.
    text.reserve(product.firm.size() + product.type.size() + product.barcode.size() + extra.size() + 9);
    if (!product.firm.isEmpty()) text += product.firm + separator;
    // The type is the fixed middle of the line: the firm brings its separator after itself, the
    // barcode and the extra bring theirs in front.
    text += product.type;
    if (!product.barcode.isEmpty()) text += separator + product.barcode;
    if (!extra.isEmpty()) text += separator + extra;
    return text;
}

// Makes one row per group without sorting, so callers must pass the order they want shown. Two
// groups of 300 and 100 get shares of 0.75 and 0.25 and bars of 1 and about 0.33. With monthTitles
// the label is a stored month that monthLabel turns into the title; the caption function still
// receives the group with its raw label.
QList<AnalysisRow> groupRows(const QList<GroupTotal>& groups,
                             const std::function<QString(const GroupTotal&)>& caption, bool monthTitles) {
    // Share and bar need the sum and the largest value of all groups, hence a first pass before
    // any row is made.
    double sum = 0;
    double largest = 0;
    for (const GroupTotal& g : groups) {
        sum += g.value;
        largest = std::max(largest, g.value);
    }
    QList<AnalysisRow> rows;
    rows.reserve(groups.size());
    for (const GroupTotal& g : groups) {
        AnalysisRow row;
        row.title = monthTitles ? monthLabel(g.label) : g.label;
        row.subtitle = caption(g);
        // A sum of zero has no shares, so the caption then stands alone instead of showing a
        // division by zero.
        if (sum != 0) row.subtitle += QStringLiteral(" · pay ") + pct(g.value / sum);
        row.value = tl(g.value);
        // The largest value starts from 0, so when no group has a positive value it stays there
        // and the bars keep their default.
        if (largest != 0) row.bar = g.value / largest;
        rows << std::move(row);
    }
    return rows;
}

QList<AnalysisTab> stockTabs(const PharmacyAnalysis& analysis) {
    // Fetched once and ranked twice; both orderings of the products tab therefore show the same
    // products.
    const QList<ProductStat> inStock = analysis.inStock();
    const auto value = [](const ProductStat& p) { return p.stockValue(); };
    const auto units = [](const ProductStat& p) { return p.stock; };
    return {
        tabOf(QStringLiteral("Türe göre"),
              QStringLiteral(
                  "Stok değeri son alış fiyatıyla; alışı bilinmeyen ürünlerde etiket fiyatıyla hesaplanır."),
              {sortOf(QStringLiteral("Değer"), groupRows(analysis.stockByType(),
                                                         [](const GroupTotal& g) {
                                                             return QString::number(g.count) +
                                                                    QStringLiteral(" ürün, ") +
                                                                    boxes(g.units);
                                                         }))}),
        tabOf(QStringLiteral("Ürünler"), std::nullopt,
              {sortOf(QStringLiteral("Değere göre"),
                      rankRows(inStock, value, [](const ProductStat& p) { return tl(p.stockValue()); },
                               {.extra =
                                    [](const ProductStat& p) {
                                        // The suffix marks a product without a unitCost, whose
                                        // value rests on the label price as the first tab's note
                                        // explains.
                                        return boxes(p.stock) +
                                               (p.unitCost ? QString() : QStringLiteral(" · etiketle"));
                                    }})),
               sortOf(QStringLiteral("Adede göre"),
                      rankRows(inStock, units, [](const ProductStat& p) { return boxes(p.stock); },
                               {.extra = [](const ProductStat& p) { return tl(p.stockValue()); }}))}),
    };
}

// The total tab and the tab by type are always returned, while the prescription and retail tabs
// appear only when their own report has rows. The number of tabs and their positions therefore
// vary, and a caller should not rely on a fixed index.
QList<AnalysisTab> salesTabs(const PharmacyAnalysis& analysis) {
    // The three sorts of one channel, over its revenue, units and profit.
    const auto sorts = [](const QList<ProductStat>& products, double ProductStat::*revenue,
                          double ProductStat::*units, double ProductStat::*profit) -> QList<AnalysisSort> {
        // The members are passed as pointers, so the same three rankings serve the total,
        // prescription and retail figures. All three pointers must belong to the same channel as
        // the product list, or a row would mix one channel's revenue with another's profit.
        return {
            sortOf(QStringLiteral("Ciroya göre"),
                   rankRows(
                       products, [=](const ProductStat& p) { return p.*revenue; },
                       [=](const ProductStat& p) { return tl(p.*revenue); },
                       {.extra =
                            [=](const ProductStat& p) {
                                return boxes(p.*units) + QStringLiteral(" · kâr ") + tl(p.*profit);
                            }})),
            sortOf(QStringLiteral("Adede göre"),
                   rankRows(
                       products, [=](const ProductStat& p) { return p.*units; },
                       [=](const ProductStat& p) { return boxes(p.*units); },
                       {.extra = [=](const ProductStat& p) { return tl(p.*revenue); }})),
            sortOf(QStringLiteral("Kâra göre"),
                   rankRows(
                       products, [=](const ProductStat& p) { return p.*profit; },
                       [=](const ProductStat& p) { return tl(p.*profit); },
                       {.extra =
                            [=](const ProductStat& p) {
                                QString text = QStringLiteral("ciro ") + tl(p.*revenue);
                                // The margin is profit over revenue, so 50 on 200 is passed to pct
                                // as 0.25. Without revenue there is no margin and the caption ends
                                // after the amount.
                                if (p.*revenue != 0)
                                    text += QStringLiteral(" · ") + pct(p.*profit / p.*revenue);
                                return text;
                            }})),
        };
    };
    QList<AnalysisTab> tabs;
    tabs << tabOf(
        QStringLiteral("Tümü"), std::nullopt,
        sorts(analysis.sold(), &ProductStat::netSales, &ProductStat::soldUnits, &ProductStat::profit));
    // The test is on the loaded report rather than on the filtered products: a report with rows
    // but no matching sales still gets its tab, with an empty list.
    if (!analysis.data().salesRx.isEmpty())
        tabs << tabOf(
            QStringLiteral("Reçeteli"), std::nullopt,
            sorts(analysis.soldRx(), &ProductStat::rxNet, &ProductStat::rxUnits, &ProductStat::rxProfit));
    if (!analysis.data().salesRetail.isEmpty())
        tabs << tabOf(QStringLiteral("Perakende"), std::nullopt,
                      sorts(analysis.soldRetail(), &ProductStat::retailNet, &ProductStat::retailUnits,
                            &ProductStat::retailProfit));
    tabs << tabOf(QStringLiteral("Türe göre"), std::nullopt,
                  {sortOf(QStringLiteral("Ciro"), groupRows(analysis.salesByType(), [](const GroupTotal& g) {
                              QString text = QString::number(g.count) + QStringLiteral(" ürün, ") +
                                             boxes(g.units) + QStringLiteral(" · kâr ") + tl(g.profit);
                              // The same guard as in the product captions: a type whose sales add
                              // up to zero shows its profit without a margin.
                              if (g.value != 0)
                                  text += QStringLiteral(" (") + pct(g.profit / g.value) + QLatin1Char(')');
                              return text;
                          }))});
    return tabs;
}

// Returns a single tab with three orderings, even when nothing was bought. The note appears only
// with a known period start, since it speaks of purchases within the sales period.
QList<AnalysisTab> purchaseTabs(const PharmacyAnalysis& analysis) {
    std::optional<QString> note;
    if (analysis.data().periodStart) {
        note = QStringLiteral(
            "Satış dönemi içindeki alımlar. Tutar = (adet + mal fazlası) × kutu başına alış, KDV dahil.");
        // This sentence is added only when some purchase value was taken out as pass-through
        // goods. It sits inside the period check because it appends to the note, which must hold
        // text before it is dereferenced.
        if (analysis.passThroughValue() > 0)
            *note += QStringLiteral(" Takas/geçiş niteliğinde çıkan ") +
                     formatUnits(std::round(analysis.passThroughUnits())) +
                     QStringLiteral(" kutunun alımı (") + tl(analysis.passThroughValue()) +
                     QStringLiteral(") düşülmüştür.");
    }
    const QList<ProductStat> bought = analysis.bought();
    // The free goods ordering leaves out products that got none, so it can be shorter than the
    // other two, which list everything bought.
    const QList<ProductStat> withFree = where(bought, [](const ProductStat& p) { return p.freeUnits > 0; });
    return {tabOf(
        QStringLiteral("Ürünler"), note,
        {sortOf(QStringLiteral("Tutara göre"),
                rankRows(
                    bought, [](const ProductStat& p) { return p.boughtValue; },
                    [](const ProductStat& p) { return tl(p.boughtValue); },
                    {.extra = [](const ProductStat& p) { return boxes(p.boughtUnits); }})),
         sortOf(QStringLiteral("Adede göre"),
                rankRows(
                    bought, [](const ProductStat& p) { return p.boughtUnits; },
                    [](const ProductStat& p) { return boxes(p.boughtUnits); },
                    {.extra = [](const ProductStat& p) { return tl(p.boughtValue); }})),
         sortOf(QStringLiteral("Mal fazlasına göre"),
                rankRows(
                    withFree, [](const ProductStat& p) { return p.freeUnits; },
                    [](const ProductStat& p) { return formatUnits(p.freeUnits) + QStringLiteral(" MF"); },
                    {.extra = [](const ProductStat& p) {
                        return formatUnits(p.boughtUnits) + QStringLiteral(" kutunun içinde");
                    }}))})};
}

// Up to four tabs, each present only if its data is, so the result can be empty. The current time
// is used solely to pick the upcoming due months.
QList<AnalysisTab> depotTabs(const PharmacyAnalysis& analysis, const QDateTime& now) {
    QList<AnalysisTab> tabs;
    if (analysis.hasPurchases()) {
        tabs << tabOf(QStringLiteral("Depo payları"), std::nullopt,
                      {sortOf(QStringLiteral("Tutar"), groupRows(analysis.depots(), [](const GroupTotal& g) {
                                  return QString::number(g.count) + QStringLiteral(" satır, ") +
                                         boxes(g.units);
                              }))});
        // groupRows does not sort, so the months are turned round beforehand to put the newest on
        // top. The final true makes the titles readable months.
        tabs << tabOf(
            QStringLiteral("Aylık alım"), std::nullopt,
            {sortOf(QStringLiteral("Ay"), groupRows(
                                              newestFirst(analysis.monthlyPurchases()),
                                              [](const GroupTotal& g) { return boxes(g.units); }, true))});
    }
    // These months keep the order the analysis gives them, unlike the purchase months and the
    // yearly history, which are reversed.
    const QList<GroupTotal> dues = analysis.upcomingDues(now);
    if (!dues.isEmpty())
        tabs << tabOf(
            QStringLiteral("Yaklaşan ödemeler"),
            QStringLiteral(
                "Alım satırlarındaki vade tarihlerinden; bu ay ve sonrası. Ödeme kaydı olmadığı için erken "
                "ödenmiş faturalar düşülmemiştir. Takas/geçiş niteliğinde çıkan malların alımı burada da "
                "hesap dışıdır."),
            {sortOf(QStringLiteral("Ay"), groupRows(
                                              dues,
                                              [&](const GroupTotal& g) {
                                                  QStringList depots;
                                                  // The lookup needs the raw month label, which the
                                                  // caption still gets because groupRows formats only
                                                  // the title. At most the first three depots are
                                                  // named; mid returns what there is when a month has
                                                  // fewer. The row's value still covers the whole
                                                  // month.
                                                  for (const GroupTotal& d :
                                                       analysis.duesOfMonth(g.label).mid(0, 3))
                                                      depots << d.label + QLatin1Char(' ') + tl(d.value);
                                                  return depots.join(QStringLiteral(", "));
                                              },
                                              true))});
    const QList<GroupTotal> history = analysis.monthlyHistory();
    // Tested apart from hasPurchases because this tab draws on the depot and month table, so it
    // can appear when the purchase tabs above do not.
    if (!history.isEmpty())
        tabs << tabOf(QStringLiteral("Yıllara göre alım"),
                      QStringLiteral("Botanik depo–ay tablosundan; en yeni ay üstte."),
                      {sortOf(QStringLiteral("Ay"), groupRows(
                                                        newestFirst(history),
                                                        [](const GroupTotal& g) {
                                                            return QString::number(g.count) +
                                                                   QStringLiteral(" depo");
                                                        },
                                                        true))});
    return tabs;
}

// Splits the traded products by the sign of their unit balance. A product whose balance is exactly
// zero appears in neither tab, and both tabs are returned even when their lists are empty.
QList<AnalysisTab> balanceTabs(const PharmacyAnalysis& analysis) {
    const QList<ProductStat> traded = analysis.traded();
    const QList<ProductStat> over =
        where(traded, [](const ProductStat& p) { return PharmacyAnalysis::balanceUnits(p) > 0; });
    const QList<ProductStat> under =
        where(traded, [](const ProductStat& p) { return PharmacyAnalysis::balanceUnits(p) < 0; });
    // One caption serves all the rankings here. It shows bought, sold and stock side by side, so
    // the reader can follow where the balance comes from.
    const RankOptions extra{.extra = [](const ProductStat& p) {
        return QStringLiteral("alınan ") + formatUnits(p.boughtUnits) + QStringLiteral(" · satılan ") +
               formatUnits(p.soldUnits) + QStringLiteral(" · stok ") + formatUnits(p.stock);
    }};
    // The shortfall list differs only in direction. Its balances are negative, so ascending order
    // puts the largest shortfall first: -300 comes before -100, with bars 1 and about 0.33.
    RankOptions shortfallFirst = extra;
    shortfallFirst.ascending = true;
    const auto value = [](const ProductStat& p) { return PharmacyAnalysis::balanceValue(p); };
    const auto valueText = [](const ProductStat& p) { return tl(PharmacyAnalysis::balanceValue(p)); };
    return {
        tabOf(QStringLiteral("Satıştan fazla alınan"),
              QStringLiteral("Dönemde alınan kutu satılandan fazla. Toplam alım ") +
                  tl(analysis.purchaseTotal()) + QStringLiteral(", satılan malın maliyeti ") +
                  tl(analysis.salesCost()) + QLatin1Char('.'),
              {sortOf(QStringLiteral("Tutara göre"), rankRows(over, value, valueText, extra)),
               sortOf(QStringLiteral("Adede göre"),
                      rankRows(
                          over, [](const ProductStat& p) { return PharmacyAnalysis::balanceUnits(p); },
                          [](const ProductStat& p) {
                              // The plus sign is added by hand and fits because this list holds
                              // only positive balances.
                              return QLatin1Char('+') + boxes(PharmacyAnalysis::balanceUnits(p));
                          },
                          extra))}),
        tabOf(QStringLiteral("Stoktan eriyen"),
              QStringLiteral("Dönemde satılan kutu alınandan fazla; fark dönem başı stoğundan karşılanmış."),
              {sortOf(QStringLiteral("Tutara göre"), rankRows(under, value, valueText, shortfallFirst))}),
    };
}

// The first tab ranks stock that did not sell, the second stock that outlasts the configured
// number of months. The lambdas refer to locals of this function by reference, which works because
// rankRows has finished with them when it returns its rows; storing them for later use would leave
// them dangling.
QList<AnalysisTab> idleTabs(const PharmacyAnalysis& analysis) {
    // The limit is put into the note from the settings, so the text follows a changed threshold.
    const QString months = countText(analysis.settings().overStockMonths);
    // An unknown period length becomes 0, which cover below treats as having no sales rate.
    const double periodMonths = analysis.periodMonths().value_or(0);
    // Months the stock lasts at the period's sales rate.
    const auto cover = [periodMonths](const ProductStat& p) {
        // With 60 boxes in stock and 30 sold over 3 months the rate is 10 a month and the cover 6
        // months. Both zero cases are caught before the divisions: without a period length there
        // is no rate, and without sales the rate would be 0. The 0.0 then stands for "not
        // computable", not for stock that is about to run out.
        return p.soldUnits == 0 || periodMonths == 0 ? 0.0 : p.stock / (p.soldUnits / periodMonths);
    };
    const QList<ProductStat> overStock = analysis.overStock();
    // Used both as the sort key and in the texts, so the amount shown is the one the ranking went
    // by. As text callbacks may run in parallel, excessValue has to stay a pure read of the
    // analysis.
    const auto excess = [&analysis](const ProductStat& p) { return analysis.excessValue(p); };
    return {
        tabOf(QStringLiteral("Hareketsiz"),
              QStringLiteral(
                  "Stokta var, satış döneminde hiç satılmamış. \"Dönemde alındı\" yazanlar yeni girmiş "
                  "olabilir."),
              {sortOf(QStringLiteral("Değere göre"),
                      rankRows(
                          analysis.deadStock(), [](const ProductStat& p) { return p.stockValue(); },
                          [](const ProductStat& p) { return tl(p.stockValue()); },
                          {.extra =
                               [](const ProductStat& p) {
                                   // A purchase within the period qualifies the missing sales: the
                                   // product may simply be new, as the tab's note says.
                                   return boxes(p.stock) + (p.boughtUnits > 0
                                                                ? QStringLiteral(" · dönemde alındı")
                                                                : QString());
                               }}))}),
        tabOf(QStringLiteral("Fazla stok"),
              QStringLiteral("Eldeki stok, dönemdeki satış hızıyla ") + months +
                  QStringLiteral(" aydan fazlasına yetiyor. Tutar yalnız ") + months +
                  QStringLiteral(" ayı aşan kısmın değeridir."),
              {sortOf(QStringLiteral("Fazla tutara göre"),
                      rankRows(overStock, excess, [&](const ProductStat& p) { return tl(excess(p)); },
                               {.extra =
                                    [&](const ProductStat& p) {
                                        return QStringLiteral("stok ") + formatUnits(p.stock) +
                                               QStringLiteral(" · dönem satışı ") + formatUnits(p.soldUnits) +
                                               QStringLiteral(" · ") + countText(cover(p)) +
                                               QStringLiteral(" aylık");
                                    }})),
               sortOf(
                   QStringLiteral("Yetme süresine göre"),
                   rankRows(overStock, cover,
                            [&](const ProductStat& p) { return countText(cover(p)) + QStringLiteral(" ay"); },
                            {.extra =
                                 [&](const ProductStat& p) {
                                     return QStringLiteral("stok ") + formatUnits(p.stock) +
                                            QStringLiteral(" · fazlası ") + tl(excess(p));
                                 }}))}),
    };
}

// Each tab appears only when it has products to show, so an analysis with none of these findings
// gives an empty list.
QList<AnalysisTab> issueTabs(const PharmacyAnalysis& analysis) {
    QList<AnalysisTab> tabs;
    // Ranked ascending so that the most negative stock leads. The empty extra leaves just firm,
    // type and barcode in the subtitle. Designated initializers must follow the order in which
    // RankOptions declares its members, so these cannot be rearranged freely.
    const QList<ProductStat> negative = analysis.negativeStock();
    if (!negative.isEmpty())
        tabs << tabOf(
            QStringLiteral("Negatif stok"),
            QStringLiteral("Stok eksi görünüyor: giriş faturası işlenmeden satış yapılmış ya da sayım farkı "
                           "var."),
            {sortOf(QStringLiteral("Adet"), rankRows(
                                                negative, [](const ProductStat& p) { return p.stock; },
                                                [](const ProductStat& p) { return boxes(p.stock); },
                                                {.ascending = true, .extra = {}, .warn = true}))});
    // Here too ascending order brings the worst case to the top, since the profits are negative:
    // -500 stands above -20.
    const QList<ProductStat> losses = analysis.lossMakers();
    if (!losses.isEmpty())
        tabs << tabOf(
            QStringLiteral("Zararına satış"),
            QStringLiteral("Dönem toplamında maliyetin altında satılmış ürünler."),
            {sortOf(QStringLiteral("Zarar"), rankRows(
                                                 losses, [](const ProductStat& p) { return p.profit; },
                                                 [](const ProductStat& p) { return tl(p.profit); },
                                                 {.ascending = true,
                                                  .extra =
                                                      [](const ProductStat& p) {
                                                          return boxes(p.soldUnits) +
                                                                 QStringLiteral(" · ciro ") + tl(p.netSales) +
                                                                 QStringLiteral(" · maliyet ") +
                                                                 tl(p.salesCost);
                                                      },
                                                  .warn = true}))});
    // Ranked by revenue, largest first, because with a cost of zero the whole revenue counts as
    // profit; the top rows distort the profit most. These rows carry no warning mark, unlike the
    // two tabs before.
    const QList<ProductStat> zeroCost = analysis.zeroCostSales();
    if (!zeroCost.isEmpty())
        tabs << tabOf(
            QStringLiteral("Maliyeti sıfır"),
            QStringLiteral("Satılmış ama maliyeti sıfır kayıtlı; bu ürünlerde cironun tamamı kâr sayılıyor."),
            {sortOf(QStringLiteral("Ciro"),
                    rankRows(
                        zeroCost, [](const ProductStat& p) { return p.netSales; },
                        [](const ProductStat& p) { return tl(p.netSales); },
                        {.extra = [](const ProductStat& p) { return boxes(p.soldUnits); }}))});
    return tabs;
}

}  // namespace davo

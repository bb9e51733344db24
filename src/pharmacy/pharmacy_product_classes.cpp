// Product momentum, seasons, rare sellers and ABC classes.
#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <vector>

#include "pharmacy/bucket_map.h"
#include "pharmacy/pharmacy_format.h"
#include "pharmacy/pharmacy_trends.h"
#include "utils/parallel_ranges.h"
#include "utils/text_index.h"

namespace davo {

namespace {

// Units of the months from `first` to `last`, both included.
double unitsBetween(const ProductMonthUnits& p, const QString& first, const QString& last) {
    double sum = 0;
    for (const auto& [month, units] : p.months)
        if (month >= first && month <= last) sum += units;
    return sum;
}

}  // namespace

const QList<ProductMonthUnits>& PharmacyTrends::productMonths() const {
    if (!productMonths_) {
        const QList<FactRow>& rows = facts(PharmacyDataKind::SalesMonthly);
        // The products are split by their key's hash between threads, each of which keeps its own
        // share in a table a fraction of the whole's size; the shares are then put back in the
        // order each product first appears. The rows are first dealt out to the shares, each
        // run of rows on a thread of its own, so that every row is hashed once.
        struct Share {
            QList<ProductMonthUnits> products;
            QList<qsizetype> firstRow;
        };
        const int parts = threadsFor(rows.size(), 100000);
        const int n = int(rows.size());
        // dealt[run][part]: the rows of `run` that belong to `part`, ascending.
        using Dealt = std::vector<std::vector<int>>;
        std::vector<Dealt> dealt(static_cast<size_t>(parts), Dealt(static_cast<size_t>(parts)));
        if (parts > 1)
            forEachRange(0, n, parts, [&](int run, int from, int to) {
                Dealt& out = dealt[size_t(run)];
                for (std::vector<int>& part : out) part.reserve(size_t(to - from) / size_t(parts) + 16);
                for (int r = from; r < to; ++r) out[qHash(rows[r].text3, 0) % size_t(parts)].push_back(r);
            });
        std::vector<Share> shares(size_t(parts), Share{});
        forEachRange(0, parts, parts, [&](int part, int, int) {
            Share& share = shares[size_t(part)];
            TextIndex productIndex;
            // Each month key gets a small number, and each product the numbers of its months
            // beside its list: a product has a few dozen months at most, searched from the latest.
            TextIndex monthIds;
            std::vector<std::vector<int>> productMonthIds;
            // The export lists a month's rows together, so the month of a row is mostly the last.
            const QString* lastText = nullptr;
            int lastId = -1;
            const auto add = [&](int r) {
                const FactRow& f = rows[r];
                if (!lastText || f.text1 != *lastText) {
                    lastText = &f.text1;
                    lastId = isMonthKeyText(f.text1) ? int(monthIds.insert(f.text1)) : -1;
                }
                if (lastId < 0) return;
                bool added = false;
                const qsizetype p = productIndex.insert(f.text3, &added);
                if (added) {
                    share.products.append(ProductMonthUnits{f.text3, {}});
                    share.firstRow.append(r);
                    productMonthIds.emplace_back();
                }
                ProductMonthUnits& product = share.products[p];
                std::vector<int>& ids = productMonthIds[size_t(p)];
                const auto at = std::find(ids.rbegin(), ids.rend(), lastId);
                if (at == ids.rend()) {
                    ids.push_back(lastId);
                    product.months.append({f.text1, f.num1});
                } else {
                    product.months[qsizetype(ids.rend() - at) - 1].second += f.num1;
                }
            };
            if (parts == 1) {
                for (int r = 0; r < n; ++r) add(r);
                return;
            }
            for (const Dealt& run : dealt)
                for (int r : run[size_t(part)]) add(r);
        });
        std::vector<std::pair<qsizetype, ProductMonthUnits*>> order;
        for (Share& share : shares)
            for (qsizetype i = 0; i < share.products.size(); ++i)
                order.emplace_back(share.firstRow[i], &share.products[i]);
        std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        QList<ProductMonthUnits> products;
        products.reserve(qsizetype(order.size()));
        for (const auto& entry : order) products.append(std::move(*entry.second));
        productMonths_ = std::move(products);
    }
    return *productMonths_;
}

std::optional<QString> PharmacyTrends::trendEnd() const {
    const std::optional<QDateTime>& end = analysis_.data().periodEnd;
    if (!end || months().isEmpty()) return std::nullopt;
    const QString endMonth = monthKey(end->date());
    // A period ending in a month not yet complete looks at the month before.
    if (months().last().key == endMonth && end->date().month() != lastFullMonth()) return ymAdd(endMonth, -1);
    return endMonth;
}

QList<MomentumRecord> PharmacyTrends::momentum() const {
    const std::optional<QString> end = trendEnd();
    if (!end) return {};
    const QString afterFrom = ymAdd(*end, -2);
    const QString beforeFrom = ymAdd(*end, -5);
    const QString beforeTo = ymAdd(*end, -3);
    QList<MomentumRecord> out;
    for (const ProductMonthUnits& p : productMonths()) {
        const double after = unitsBetween(p, afterFrom, *end);
        const double before = unitsBetween(p, beforeFrom, beforeTo);
        if (after + before >= 12 && before > 0) out.append({after, before, (after - before) / before, p.key});
    }
    return out;
}

QList<SeasonalRecord> PharmacyTrends::seasonal() const {
    static const char* const kShort[12] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz",
                                           "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
    const std::optional<QString> end = trendEnd();
    if (!end) return {};
    const QString start = ymAdd(*end, -23);
    // Two whole years of monthly data are needed.
    if (months().isEmpty() || months().first().key > start) return {};
    const QString recentFrom = ymAdd(*end, -11);

    QList<SeasonalRecord> out;
    for (const ProductMonthUnits& p : productMonths()) {
        std::array<double, 12> older{};
        std::array<double, 12> recent{};
        for (const auto& [month, units] : p.months) {
            if (month < start || month > *end) continue;
            (month >= recentFrom ? recent : older)[month.mid(5).toInt() - 1] += units;
        }
        double t1 = 0;
        double t2 = 0;
        for (int m = 0; m < 12; ++m) {
            t1 += older[m];
            t2 += recent[m];
        }
        if (t1 < 6 || t2 < 6 || t1 + t2 < 24) continue;

        int best = 0;
        double bestSum = -1;
        for (int m = 0; m < 12; ++m) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += older[(m + k) % 12] + recent[(m + k) % 12];
            if (sum > bestSum) {
                bestSum = sum;
                best = m;
            }
        }
        double olderPart = 0;
        double recentPart = 0;
        for (int k = 0; k < 3; ++k) {
            olderPart += older[(best + k) % 12];
            recentPart += recent[(best + k) % 12];
        }
        const double share = bestSum / (t1 + t2);
        // The season has to show in each of the two years.
        if (share < 0.55 || olderPart / t1 < 0.45 || recentPart / t2 < 0.45) continue;
        out.append({p.key, share, t1 + t2,
                    QString::fromUtf8(kShort[best]) + QStringLiteral("\u2013") +
                        QString::fromUtf8(kShort[(best + 2) % 12])});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SeasonalRecord& a, const SeasonalRecord& b) { return a.units > b.units; });
    return out;
}

QList<RareSeller> PharmacyTrends::rareSellers() const {
    const std::optional<QString> end = trendEnd();
    if (!end) return {};
    const QString start = ymAdd(*end, -11);
    const QList<ProductMonthUnits>& products = productMonths();
    TextIndex byKey;  // numbered as `products`, whose keys are distinct
    byKey.reserve(products.size());
    for (const ProductMonthUnits& p : products) byKey.insert(p.key);

    QList<std::pair<double, RareSeller>> found;
    for (const ProductStat& s : analysis_.products()) {
        if (s.stock <= 0) continue;
        RareSeller r;
        r.key = s.key;
        if (const qsizetype at = byKey.find(s.key); at >= 0)
            for (const auto& [month, units] : products[at].months)
                if (month >= start && month <= *end && units > 0) {
                    r.activeMonths += 1;
                    r.units += units;
                }
        if (r.activeMonths >= 1 && r.activeMonths <= 3) found.append({s.stockValue(), r});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<RareSeller> out;
    out.reserve(found.size());
    for (const auto& f : found) out << f.second;
    return out;
}

const QList<std::pair<QString, QString>>& PharmacyTrends::abc() const {
    if (!abc_) {
        QList<const ProductStat*> selling;
        double total = 0;
        for (const ProductStat& s : analysis_.products())
            if ((s.soldUnits != 0 || s.netSales != 0) && s.netSales > 0) {
                selling << &s;
                total += s.netSales;
            }
        std::stable_sort(selling.begin(), selling.end(), [](const ProductStat* a, const ProductStat* b) {
            return a->netSales > b->netSales;
        });
        const PharmacySettings& settings = analysis_.settings();
        QList<std::pair<QString, QString>> classes;
        classes.reserve(selling.size());
        // A product's class is decided by the share sold before it, so the product that crosses
        // the A limit is still A.
        double before = 0;
        for (const ProductStat* s : selling) {
            const double share = total == 0 ? 0 : before / total * 100;
            const char* cls = share < settings.abcA ? "A" : share < settings.abcB ? "B" : "C";
            classes.append({s->key, QString::fromLatin1(cls)});
            before += s->netSales;
        }
        abc_ = std::move(classes);
    }
    return *abc_;
}

QList<Bucket> PharmacyTrends::abcSummary() const {
    QList<Bucket> summary(3);
    summary[0].key = QStringLiteral("A");
    summary[1].key = QStringLiteral("B");
    summary[2].key = QStringLiteral("C");
    for (const auto& [key, cls] : abc()) {
        const ProductStat* s = analysis_.stat(key);
        if (!s) continue;
        Bucket& b = summary[cls.at(0).unicode() - 'A'];
        b.count += 1;
        b.rx += s->netSales;
        b.cost += s->stockValue();
        b.units += s->soldUnits;
    }
    return summary;
}

}  // namespace davo

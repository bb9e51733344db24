// Drug list search and barcode lookup over 20,000 generated products: 1,000 queries of 1-3 words
// (names, substances, barcodes, Turkish letters) and 10,000 barcode lookups (EAN-13, old
// barcodes, GS1 DataMatrix texts). Each is run five times; the program prints the median of the
// runs' p50 and p99 with the runs' spread, and the same queries answered by the obvious scan
// (QString::contains over the same prepared, folded search texts) as the peer, with the ratio.
// Target: search p99 at most 5 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/box_store.h"
#include "drugs/paid_drug_repository.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

const QStringList kSyllables = {"pa",  "ra", "se", "ta", "mol", "ib", "up", "ro",  "fen", "ço", "cuk", "şu",
                                "rup", "ğa", "lı", "ö",  "ne",  "mi", "ka", "zol", "sin", "in", "ül",  "dı"};
const QStringList kForms = {"TABLET", "FİLM TABLET", "ŞURUP", "KAPSÜL", "AMPUL", "DAMLA", "KREM", "JEL"};
const QStringList kCompanies = {"ÖRNEK İLAÇ", "DENEME SAĞLIK", "ÇALIŞMA FARMA", "ŞİFA İLAÇ", "GÜNEŞ KİMYA"};

QString word(QRandomGenerator& rng, int syllables) {
    QString w;
    for (int i = 0; i < syllables; ++i) w += kSyllables[rng.bounded(kSyllables.size())];
    return w;
}

QString barcodeOf(int i) {
    return QStringLiteral("869%1").arg(i * 7919 % 10000000000LL, 10, 10, QLatin1Char('0'));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Figures {
    std::vector<double> p50, p99;
    void add(const std::vector<double>& samples) {
        p50.push_back(percentile(samples, 0.5));
        p99.push_back(percentile(samples, 0.99));
    }
    static double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }
    void print(const char* what) const {
        const auto [lo50, hi50] = std::minmax_element(p50.begin(), p50.end());
        const auto [lo99, hi99] = std::minmax_element(p99.begin(), p99.end());
        std::printf("%-26s p50 %8.4f ms (%.4f-%.4f)   p99 %8.4f ms (%.4f-%.4f)\n", what, median(p50), *lo50,
                    *hi50, median(p99), *lo99, *hi99);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    BoxStore::init(home.path());
    QRandomGenerator rng(20261214);

    QList<std::pair<QVariant, QVariant>> records;
    QStringList substances;
    for (int i = 0; i < 400; ++i) substances << word(rng, 3 + static_cast<int>(rng.bounded(2)));
    for (int i = 0; i < 20000; ++i) {
        const QString substance = substances[rng.bounded(substances.size())];
        QVariantMap m{
            {"barcode", barcodeOf(i)},
            {"name", turkishUpper(word(rng, 2 + static_cast<int>(rng.bounded(3))) + " " +
                                  QString::number(5 * (1 + rng.bounded(200))) + " MG " +
                                  QString::number(10 * (1 + rng.bounded(10))) + " " +
                                  kForms[rng.bounded(kForms.size())])},
            {"activeSubstance", turkishUpper(substance)},
            {"atc",
             QStringLiteral("N0%1AA%2").arg(rng.bounded(10)).arg(rng.bounded(100), 2, 10, QLatin1Char('0'))},
            {"company", kCompanies[rng.bounded(kCompanies.size())]},
            {"publicNo", QString::number(100000 + i)},
            {"equivalentGroup", QStringLiteral("E%1").arg(rng.bounded(3000))},
            {"category", QStringLiteral("Kategori %1").arg(rng.bounded(6))}};
        if (i % 5 == 0) m.insert("oldBarcodes", QStringList{barcodeOf(i + 20000)});
        if (i % 3 == 0)
            m.insert("sgkCodes", QVariantList{QVariantMap{{"code", QStringLiteral("SGKF%1").arg(i % 900)},
                                                          {"name", turkishUpper(substance)}}});
        records.append({m.value("barcode"), m});
    }
    BoxStore::openBox("paid_drugs").putAll(records);

    QElapsedTimer timer;
    timer.start();
    {
        QList<PaidDrug> decoded;
        for (const auto& [key, value] : records) decoded << PaidDrug::fromMap(value.toMap());
        const double decodeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const PaidDrugIndex built(decoded);
        std::printf("decode %.1f ms, index build %.1f ms\n", decodeMs,
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    timer.restart();
    PaidDrugRepository& repo = PaidDrugRepository::instance();
    repo.load();
    std::printf("load and index of %lld products: %.1f ms\n", static_cast<long long>(repo.drugs().size()),
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    const PaidDrugIndex index = repo.index();

    QStringList queries;
    const QStringList turkish = {"ç", "ş", "ğ", "ı", "ö", "ü", "İ"};
    for (int q = 0; q < 1000; ++q) {
        const int n = 1 + static_cast<int>(rng.bounded(3));
        QStringList parts;
        for (int k = 0; k < n; ++k) {
            switch (rng.bounded(5)) {
                case 0:
                    parts << barcodeOf(static_cast<int>(rng.bounded(20000)));
                    break;
                case 1:
                    parts << substances[rng.bounded(substances.size())].left(
                        3 + static_cast<int>(rng.bounded(4)));
                    break;
                case 2:
                    parts << turkish[rng.bounded(turkish.size())] +
                                 kSyllables[rng.bounded(kSyllables.size())];
                    break;
                case 3:
                    parts << kForms[rng.bounded(kForms.size())].toLower();
                    break;
                default:
                    parts << turkishUpper(word(rng, 1 + static_cast<int>(rng.bounded(2))));
            }
        }
        queries << parts.join(' ');
    }
    QStringList scans;
    for (int i = 0; i < 10000; ++i) {
        const int n = static_cast<int>(rng.bounded(25000));
        const QString code = barcodeOf(n);
        switch (i % 3) {
            case 0:
                scans << code;
                break;
            case 1:
                scans << QStringLiteral("]C101") + QLatin1Char('0') + code + QStringLiteral("17270331") +
                             QChar(29) + QStringLiteral("21SN%1").arg(i);
                break;
            default:
                scans << QStringLiteral("(01)0") + code + QStringLiteral("(17)270331(10)LOT%1").arg(i);
        }
    }

    // The peer: the same folded texts, tested with QString::contains and sorted by name.
    std::vector<QString> texts;
    std::vector<QString> folded;
    for (int i = 0; i < index.size(); ++i) texts.push_back(index.searchTextAt(i));
    for (const PaidDrug& d : repo.drugs()) folded.push_back(foldSearch(d.name));

    Figures search, peer, lookup;
    long long hits = 0, found = 0;
    for (int run = 0; run < 5; ++run) {
        std::vector<double> s, p, l;
        for (const QString& q : queries) {
            timer.restart();
            hits += index.search(q).size();
            s.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        for (const QString& q : queries) {
            timer.restart();
            const QStringList tokens = foldSearch(q).split(' ', Qt::SkipEmptyParts);
            std::vector<int> matched;
            for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
                bool all = true;
                for (const QString& t : tokens)
                    if (!texts[static_cast<size_t>(i)].contains(t)) {
                        all = false;
                        break;
                    }
                if (all) matched.push_back(i);
            }
            std::sort(matched.begin(), matched.end(), [&](int a, int b) {
                return folded[static_cast<size_t>(a)] < folded[static_cast<size_t>(b)];
            });
            p.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        for (const QString& code : scans) {
            timer.restart();
            found += repo.lookupBarcode(code).has_value();
            l.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        search.add(s);
        peer.add(p);
        lookup.add(l);
    }
    std::printf("5 runs each; median of the runs (min-max of the runs)\n");
    search.print("search (1000 queries)");
    peer.print("peer: QString scan");
    lookup.print("barcode lookup (10000)");
    std::printf("peer/search ratio at p50: %.2f, at p99: %.2f\n",
                Figures::median(peer.p50) / Figures::median(search.p50),
                Figures::median(peer.p99) / Figures::median(search.p99));
    std::printf("search p99 target 5 ms: %s\n", Figures::median(search.p99) <= 5.0 ? "met" : "MISSED");
    std::printf("(%lld hits, %lld of %lld scans found)\n", hits / 5, found / 5,
                static_cast<long long>(scans.size()));
    BoxStore::closeAll();
    return 0;
}

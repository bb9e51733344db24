// Drug list search and barcode lookup over the real drug data (tools/drug-data, ~28,000 products
// of the agency's and SGK's lists): 1,000 queries of 1-3 words taken from the real names,
// substances, companies and barcodes (word beginnings as typed, Turkish capitals), and 10,000
// barcode lookups (EAN-13, UPC-A, GS1 DataMatrix texts). Each is run five times; the program
// prints "drug search p99: X ms" (the median of the runs' p99) with the runs' spread and p50, and
// the same queries answered by the obvious scan (QString::contains over the same prepared, folded
// search texts, then a sort by the search's documented ranking) as the peer, with the ratio. Every
// query's products (their barcodes, in order) must be the same from both; the number of queries
// compared and differing is printed. Target: search p99 at most 5 ms.
//
// Interaction check: a prescription of 12 products of the shipped list screened as the
// prescription check screens it, with checkInteractions against 5,000 generated rules (sides
// drawn from real substance names, class words, foods and made-up names) and with
// mechanismFindings, seven runs each with cold text memos (emptied before the run) and
// with warm ones. Printed as "12-drug check cold: median X ms" (both, cold memos) with the runs'
// spread. The hits are checked once against the plain walk that asks identityMatchesSide for
// every pair, rule and orientation. Target: at most 30 ms. Beside it the interaction checker's
// own check, cold, over the first of those products it accepts (at most kMaxEntries).
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "clinical/drug_identity.h"
#include "clinical/mechanism_screening.h"
#include "clinical/ui/interaction_checker_screen.h"
#include "core/box_store.h"
#include "datapacks/pack_stream.h"
#include "drugs/paid_drug_repository.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

const QStringList kSyllables = {"pa",  "ra", "se", "ta", "mol", "ib", "up", "ro",  "fen", "ço", "cuk", "şu",
                                "rup", "ğa", "lı", "ö",  "ne",  "mi", "ka", "zol", "sin", "in", "ül",  "dı"};

QString word(QRandomGenerator& rng, int syllables) {
    QString w;
    for (int i = 0; i < syllables; ++i) w += kSyllables[rng.bounded(kSyllables.size())];
    return w;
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

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void printRuns(const char* what, std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    std::printf("%-40s median %8.3f ms (%.3f-%.3f)\n", what, runs[runs.size() / 2], runs.front(),
                runs.back());
}

// The hits of checkInteractions asked the plain way: every pair, rule and orientation through
// identityMatchesSide, one hit per pair and rule id, most severe first, then by title.
QList<InteractionHit> referenceCheck(const QList<DrugIdentity>& list, const QList<InteractionRule>& rules) {
    QList<InteractionHit> hits;
    for (qsizetype i = 0; i < list.size(); ++i)
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            QSet<QString> seen;
            for (const InteractionRule& r : rules)
                if (((identityMatchesSide(list[i], r.sideA) && identityMatchesSide(list[j], r.sideB)) ||
                     (identityMatchesSide(list[j], r.sideA) && identityMatchesSide(list[i], r.sideB))) &&
                    !seen.contains(r.id)) {
                    seen.insert(r.id);
                    hits.append({list[i], list[j], r});
                }
        }
    std::stable_sort(hits.begin(), hits.end(), [](const InteractionHit& a, const InteractionHit& b) {
        if (a.rule.severity != b.rule.severity)
            return severityPosition(a.rule.severity) < severityPosition(b.rule.severity);
        return a.rule.title < b.rule.title;
    });
    return hits;
}

// One line per hit: the pair's names and the rule.
QStringList hitLines(const QList<InteractionHit>& hits) {
    QStringList out;
    for (const InteractionHit& h : hits) out << h.first.name + u'|' + h.second.name + u'|' + h.rule.id;
    return out;
}

// The first product of the shipped list whose substance begins with `substance`.
std::optional<PaidDrug> productWith(const QList<PaidDrug>& drugs, const QString& substance) {
    const QString wanted = foldSearch(substance);
    for (const PaidDrug& d : drugs)
        if (d.activeSubstance && foldSearch(*d.activeSubstance).startsWith(wanted)) return d;
    return std::nullopt;
}

void interactionBench(QRandomGenerator& rng, const QList<PaidDrug>& drugs) {
    // Twelve products of the shipped list, one for each of these substances, as a pharmacist puts
    // a prescription together: the prescription check takes them all, the interaction checker
    // at most as many as it accepts.
    QList<DrugIdentity> prescription, checker;
    QStringList products;
    for (const char* substance :
         {"VARFARİN", "SİMVASTATİN", "KLARİTROMİSİN", "AMLODİPİN", "METOPROLOL", "İBUPROFEN", "LİTYUM",
          "PAROKSETİN", "OMEPRAZOL", "KLOPİDOGREL", "METFORMİN", "LEVOTİROKSİN"}) {
        const std::optional<PaidDrug> drug = productWith(drugs, QString::fromUtf8(substance));
        if (!drug) {
            std::printf("!! no product of %s in the shipped list\n", substance);
            continue;
        }
        products << drug->name;
        prescription << identityOf(*drug);
        if (checker.size() < InteractionCheckerScreen::kMaxEntries)
            checker << InteractionCheckerScreen::identityOfDrug(*drug);
    }
    // Sides as notes write them: substances in either spelling, class words, foods, several names.
    QStringList pool;
    for (const auto& rule : interaction_tables::pairRules()) pool << rule.sideA << rule.sideB;
    for (const auto& role : interaction_tables::enzymeRoles()) pool << role.substrates << role.inhibitors;
    pool.removeDuplicates();
    const QStringList classes{"NSAİİ'ler",
                              "non-dihidropiridin kalsiyum kanal blokerleri",
                              "Statinler",
                              "SSRI'lar",
                              "MAO inhibitörleri",
                              "ACE inhibitörleri",
                              "Beta blokerler",
                              "Kardiyoselektif beta bloker",
                              "Kinolonlar",
                              "Makrolid antibiyotikler",
                              "Warfarin",
                              "Colchicine",
                              "Clopidogrel",
                              "Greyfurt suyu",
                              "K vitamini",
                              "Alkol",
                              "Süt ürünleri",
                              "Kalsiyum takviyesi",
                              "Potasyum klorür",
                              "Sodyum valproat",
                              "Proton pompa inhibitörleri",
                              "Oral antidiyabetikler"};
    auto side = [&]() -> QString {
        switch (rng.bounded(4)) {
            case 0:
                return classes[rng.bounded(classes.size())];
            case 1:
                return pool[rng.bounded(pool.size())] + ", " + pool[rng.bounded(pool.size())];
            case 2:
                return word(rng, 3 + static_cast<int>(rng.bounded(2)));
            default:
                return pool[rng.bounded(pool.size())];
        }
    };
    QList<InteractionRule> rules;
    for (int i = 0; i < 5000; ++i) {
        InteractionRule r;
        r.id = QStringLiteral("kural-%1").arg(i);
        r.title = QStringLiteral("Kural %1").arg(i);
        r.severity = static_cast<InteractionSeverity>(rng.bounded(6));
        r.sideA = foldSearch(side());
        r.sideB = foldSearch(side());
        r.source = QStringLiteral("örnek veri");
        rules << r;
    }

    std::vector<double> coldCheck, warmCheck, coldMechanism, warmMechanism, coldBoth, warmBoth, coldChecker;
    qsizetype hits = 0, findings = 0, checkerHits = 0;
    QStringList checked;
    QElapsedTimer timer;
    for (int run = 0; run < 7; ++run) {
        clearDrugWordMemos();
        timer.start();
        const QList<InteractionHit> found = checkInteractions(prescription, rules);
        coldCheck.push_back(msSince(timer));
        hits = found.size();
        if (run == 0) checked = hitLines(found);
        timer.restart();
        findings = mechanismFindings(prescription, true, dietaryTriggers()).size();
        coldMechanism.push_back(msSince(timer));
        coldBoth.push_back(coldCheck.back() + coldMechanism.back());
        timer.restart();
        checkInteractions(prescription, rules);
        warmCheck.push_back(msSince(timer));
        timer.restart();
        mechanismFindings(prescription, true, dietaryTriggers());
        warmMechanism.push_back(msSince(timer));
        warmBoth.push_back(warmCheck.back() + warmMechanism.back());
        clearDrugWordMemos();
        timer.restart();
        checkerHits = checkInteractions(checker, rules).size();
        coldChecker.push_back(msSince(timer));
    }
    const QStringList reference = hitLines(referenceCheck(prescription, rules));
    std::printf(
        "\ninteraction check: %lld products of the shipped list, %lld rules; 7 runs, median (min-max)\n",
        static_cast<long long>(prescription.size()), static_cast<long long>(rules.size()));
    std::printf("  %s\n", qPrintable(products.join(QStringLiteral(", "))));
    printRuns("checkInteractions, cold memos", coldCheck);
    printRuns("mechanismFindings, cold memos", coldMechanism);
    printRuns("both, cold memos", coldBoth);
    printRuns("checkInteractions, warm memos", warmCheck);
    printRuns("mechanismFindings, warm memos", warmMechanism);
    printRuns("both, warm memos", warmBoth);
    std::sort(coldChecker.begin(), coldChecker.end());
    std::printf("interaction checker, its %lld drugs at most, cold: median %.1f ms (%.1f-%.1f), %lld hits\n",
                static_cast<long long>(checker.size()), coldChecker[coldChecker.size() / 2],
                coldChecker.front(), coldChecker.back(), static_cast<long long>(checkerHits));
    std::sort(coldBoth.begin(), coldBoth.end());
    std::printf("%lld-drug check cold: median %.1f ms\n", static_cast<long long>(prescription.size()),
                coldBoth[coldBoth.size() / 2]);
    std::printf(
        "  7 runs, min %.1f, max %.1f ms (checkInteractions and mechanismFindings, memos emptied); "
        "target <= 30 ms: %s\n",
        coldBoth.front(), coldBoth.back(), coldBoth[coldBoth.size() / 2] <= 30.0 ? "met" : "MISSED");
    std::printf("(%lld hits, %lld findings); hits against the pair-by-pair reference: %s\n",
                static_cast<long long>(hits), static_cast<long long>(findings),
                checked == reference ? "the same" : "MISMATCH");
    // Fixed rules and drugs give fixed results: a change that keeps them prints the same digest.
    QStringList all = checked;
    for (const MechanismFinding& f : mechanismFindings(prescription, true, dietaryTriggers()))
        all << f.id + u'|' + f.title + u'|' + f.why;
    std::printf("results digest: %s\n",
                QCryptographicHash::hash(all.join(u'\n').toUtf8(), QCryptographicHash::Sha256)
                    .toHex()
                    .left(16)
                    .constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    BoxStore::init(home.path());
    QRandomGenerator rng(20261214);

    // The real products, as the shipped pack stores them.
    QList<std::pair<QVariant, QVariant>> records;
    {
        QByteArray text;
        ByteChunkSource chunks = gunzip(fileChunks(QStringLiteral(DAVO_DRUG_DATA)));
        while (const std::optional<QByteArray> c = chunks()) text += *c;
        for (const QByteArray& line : text.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("k") != QLatin1String("d")) continue;
            const QVariantMap m = o.value("v").toObject().toVariantMap();
            records.append({m.value("barcode"), m});
        }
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
    const QList<PaidDrug> drugs = repo.drugs();
    auto anyDrug = [&]() -> const PaidDrug& { return drugs[rng.bounded(static_cast<int>(drugs.size()))]; };
    auto wordOf = [&](const QString& text) {
        const QStringList words = text.split(' ', Qt::SkipEmptyParts);
        return words.isEmpty() ? QString() : words[rng.bounded(static_cast<int>(words.size()))];
    };

    QStringList queries;
    for (int q = 0; q < 1000; ++q) {
        const int n = 1 + static_cast<int>(rng.bounded(3));
        const PaidDrug& d = anyDrug();
        QStringList parts;
        for (int k = 0; k < n; ++k) {
            switch (rng.bounded(5)) {
                case 0:  // the barcode, whole
                    parts << d.barcode;
                    break;
                case 1:  // the beginning of a substance word, in Turkish capitals
                    parts << turkishUpper(wordOf(d.activeSubstance.value_or(d.name)))
                                 .left(3 + static_cast<int>(rng.bounded(4)));
                    break;
                case 2:  // the company's first word
                    parts << wordOf(d.company.value_or(d.name)).toLower();
                    break;
                default:  // the beginning of a word of the name, as typed
                    parts << wordOf(d.name).left(3 + static_cast<int>(rng.bounded(5))).toLower();
            }
        }
        queries << parts.join(' ');
    }
    QStringList scans;
    for (int i = 0; i < 10000; ++i) {
        const QString code = anyDrug().barcode;
        switch (i % 3) {
            case 0:
                scans << (code.startsWith('0') ? code.mid(1) : code);  // UPC-A as scanned
                break;
            case 1:
                scans << QStringLiteral("]C101") + QLatin1Char('0') + code + QStringLiteral("17270331") +
                             QChar(29) + QStringLiteral("21SN%1").arg(i);
                break;
            default:
                scans << QStringLiteral("(01)0") + code + QStringLiteral("(17)270331(10)LOT%1").arg(i);
        }
    }

    // The peer: the same folded texts, tested with QString::contains, then ranked as the search
    // promises: the barcode itself, then names that begin with the first word, then names that hold
    // every word; equal scores by standing (paid on EK-4/A, then active on e-prescription, then the
    // rest), products with an equivalent group first in group order, folded name, list position.
    std::vector<QString> texts;
    std::vector<QString> folded;
    for (int i = 0; i < index.size(); ++i) texts.push_back(index.searchTextAt(i));
    for (const PaidDrug& d : drugs) folded.push_back(foldSearch(d.name));
    auto standing = [](const PaidDrug& p) {
        if (p.inEk4a && p.paymentActive) return 0;
        if (p.eRxStatus && *p.eRxStatus != QLatin1String("Pasif")) return 1;
        return 2;
    };
    auto peerSearch = [&](const QString& q) {
        const QStringList tokens = foldSearch(q).split(' ', Qt::SkipEmptyParts);
        std::vector<std::pair<int, int>> matched;  // score, position
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            bool all = true;
            for (const QString& t : tokens)
                if (!texts[static_cast<size_t>(i)].contains(t)) {
                    all = false;
                    break;
                }
            if (!all) continue;
            int score = 0;
            if (!tokens.isEmpty()) {
                const PaidDrug& d = drugs[i];
                if (tokens.size() == 1 &&
                    (d.barcode == tokens.first() || d.oldBarcodes.contains(tokens.first())))
                    score += 1000;
                const QString& name = folded[static_cast<size_t>(i)];
                if (name.startsWith(tokens.first())) score += 50;
                if (std::all_of(tokens.begin(), tokens.end(),
                                [&](const QString& t) { return name.contains(t); }))
                    score += 10;
            }
            matched.emplace_back(score, i);
        }
        std::sort(matched.begin(), matched.end(), [&](const auto& x, const auto& y) {
            if (x.first != y.first) return x.first > y.first;
            const PaidDrug& a = drugs[x.second];
            const PaidDrug& b = drugs[y.second];
            if (!tokens.isEmpty()) {
                if (standing(a) != standing(b)) return standing(a) < standing(b);
                if (a.equivalentGroup.has_value() != b.equivalentGroup.has_value())
                    return a.equivalentGroup.has_value();
                if (a.equivalentGroup && *a.equivalentGroup != *b.equivalentGroup)
                    return *a.equivalentGroup < *b.equivalentGroup;
            }
            const QString& na = folded[static_cast<size_t>(x.second)];
            const QString& nb = folded[static_cast<size_t>(y.second)];
            if (na != nb) return na < nb;
            return x.second < y.second;
        });
        return matched;
    };

    Figures search, peer, lookup;
    long long hits = 0, peerHits = 0, found = 0;
    std::vector<QStringList> programResults, peerResults;
    for (int run = 0; run < 5; ++run) {
        std::vector<double> s, p, l;
        for (const QString& q : queries) {
            timer.restart();
            const PaidDrugHits result = index.search(q);
            s.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            hits += result.size();
            if (run == 0) {
                QStringList barcodes;
                for (int k = 0; k < result.size(); ++k) barcodes << result[k].barcode;
                programResults.push_back(barcodes);
            }
        }
        for (const QString& q : queries) {
            timer.restart();
            const auto matched = peerSearch(q);
            p.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            peerHits += static_cast<long long>(matched.size());
            if (run == 0) {
                QStringList barcodes;
                for (const auto& [score, i] : matched) barcodes << drugs[i].barcode;
                peerResults.push_back(barcodes);
            }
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
    int differing = 0;
    for (size_t q = 0; q < programResults.size(); ++q) {
        if (programResults[q] == peerResults[q]) continue;
        if (++differing <= 3)
            std::printf("DIFFERENT results for \"%s\": %lld products, peer %lld\n",
                        qPrintable(queries[int(q)]), static_cast<long long>(programResults[q].size()),
                        static_cast<long long>(peerResults[q].size()));
    }
    std::printf("drug search p99: %.3f ms\n", Figures::median(search.p99));
    std::printf("5 runs each; median of the runs (min-max of the runs)\n");
    search.print("search (1000 queries)");
    peer.print("peer: QString scan");
    lookup.print("barcode lookup (10000)");
    std::printf("peer/search ratio at p50: %.2f, at p99: %.2f\n",
                Figures::median(peer.p50) / Figures::median(search.p50),
                Figures::median(peer.p99) / Figures::median(search.p99));
    std::printf("search p99 target 5 ms: %s\n", Figures::median(search.p99) <= 5.0 ? "met" : "MISSED");
    std::printf("(%lld hits, peer %lld; %lld of %lld scans found)\n", hits / 5, peerHits / 5, found / 5,
                static_cast<long long>(scans.size()));
    std::printf("search results compared with the peer (barcodes in order): %zu queries, %d differing\n",
                programResults.size(), differing);
    interactionBench(rng, drugs);
    BoxStore::closeAll();
    return 0;
}

// Knowledge search over a synthetic knowledge base: 20,000 notes of 1-5 KB under 2,000 menus and
// 1,000 queries of 1-3 tokens (typos and Turkish letters included). Prints the index build time
// and p50/p99 query latency (median and spread over several runs), the process's peak memory
// once the index is built and searched, the same queries answered by two peers that fold every
// note once (a UTF-16 scan and a UTF-8 byte search), the ratios, and whether the index finds
// exactly the notes the scans find. SEARCH_BENCH_RUNS sets the runs, SEARCH_BENCH_NO_PEERS leaves
// the peers out, SEARCH_BENCH_SLOWEST prints the 15 slowest queries with what they read, and
// SEARCH_BENCH_DUMP=<file> writes every query's shown results there, to compare two builds.
//
//   search_bench [--notes N]     (default 20000)
//
// Prints "search at N notes: build X ms, p99 Y ms, peak Z MB" (medians; peak resident memory of
// the whole process, the notes themselves included) and a spread line.
// Then the search box's own path: the controller behind the header's search field, typing
// 6-letter words one key at a time (each keystroke's search, the 250 ms pause excluded) over the
// same notes, 12,000 drug products and the tool table; p50 and p99 per keystroke against one
// frame (16 ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drugs/drug_search_source.h"
#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "kb/knowledge_search.h"
#include "kb/menu_search_controller.h"
#include "kb/note_plain_text.h"
#include "kb/search_warmup.h"
#include "pharmacy_words.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

const QStringList& kWords = kPharmacyWords;

// A Turkish-like vocabulary: the common words above plus pseudo-words made of syllables, drawn
// with a skew so that a few words are frequent and most are rare, as in real notes.
QStringList makeVocabulary(QRandomGenerator& rng, int size) {
    static const QStringList syllables = {"ka", "la",  "ma",  "ni",  "si",  "tı",  "rü",  "ğe", "şe",
                                          "çı", "lar", "ler", "dan", "den", "lık", "lik", "sı", "ge",
                                          "be", "ye",  "ö",   "ü",   "ı",   "in",  "an",  "ok", "ul",
                                          "ar", "et",  "iş",  "mi",  "ya",  "ku",  "ta",  "de", "ze"};
    QStringList out = kWords;
    while (out.size() < size) {
        QString w;
        const int n = 2 + static_cast<int>(rng.bounded(3));
        for (int i = 0; i < n; ++i) w += syllables[rng.bounded(syllables.size())];
        out << w;
    }
    return out;
}

const QString& skewedWord(QRandomGenerator& rng, const QStringList& vocabulary) {
    const double u = rng.generateDouble();
    return vocabulary[static_cast<int>(std::pow(u, 3.0) * (vocabulary.size() - 1))];
}

QString randomText(QRandomGenerator& rng, const QStringList& vocabulary, int minChars, int maxChars) {
    const int target = minChars + static_cast<int>(rng.bounded(maxChars - minChars + 1));
    QString s;
    s.reserve(target + 16);
    while (s.size() < target) {
        s += skewedWord(rng, vocabulary);
        if (rng.bounded(7) == 0) s += QStringLiteral(" %1 mg").arg(rng.bounded(1000));
        s += rng.bounded(12) == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return s;
}

QString typo(QRandomGenerator& rng, QString w) {
    if (w.size() > 4 && rng.bounded(4) == 0) w.remove(1 + rng.bounded(w.size() - 2), 1);
    return w;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const { return percentile(v, 0.5); }
    double lo() const { return *std::min_element(v.begin(), v.end()); }
    double hi() const { return *std::max_element(v.begin(), v.end()); }
};

void line(const char* what, const Series& s, const char* unit) {
    std::printf("  %-44s median %9.3f %s   spread %9.3f .. %9.3f\n", what, s.median(), unit, s.lo(), s.hi());
}

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A memory figure of this process from /proc/self/status ("VmHWM:" the peak resident memory so
// far, "VmRSS:" the resident memory now), in MB.
double statusMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith(field)) return l.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

int noteCountFrom(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--notes"));
    if (at < 0 || at + 1 >= args.size()) return 20000;
    bool ok = false;
    const int n = args[at + 1].toInt(&ok);
    return ok && n > 0 ? n : 20000;
}

struct KeystrokeFigures {
    Series p50, p99, max;
    int keystrokes = 0;
};

// Every keystroke of `words`, typed into the controller and searched at once, `passes` times
// after one pass that builds every index and cache.
KeystrokeFigures typeIntoController(const QList<MenuNode>& menus, const QList<ContentItem>& items,
                                    const QList<PaidDrug>& drugs, const QStringList& words, int passes) {
    const auto menuList = std::make_shared<const QList<MenuNode>>(menus);
    const auto itemList = std::make_shared<const QList<ContentItem>>(items);
    const PaidDrugIndex drugIndex(drugs);
    MenuSearchController::Sources sources;
    sources.menus = [menuList] { return menuList; };
    sources.contents = [itemList] { return itemList; };
    sources.documentTexts = [] { return QHash<QString, QString>(); };
    sources.loadDocumentTexts = [] { return QHash<QString, QString>(); };
    sources.drugs = drugSearchSource([] {}, [drugs] { return drugs; }, [drugIndex] { return drugIndex; });
    sources.drugs.prepare = nullptr;  // the brand map too, by the first pass
    sources.loggedIn = [] { return true; };
    // The indexes are built by the untimed first pass, inline.
    sources.prepareIndexes = [](const auto&, const auto&, const auto&) {
        return std::optional<QFuture<void>>();
    };
    MenuSearchController controller(sources, nullptr);

    KeystrokeFigures f;
    QElapsedTimer timer;
    for (int pass = 0; pass <= passes; ++pass) {
        std::vector<double> times;
        for (const QString& word : words) {
            for (int k = 1; k <= word.size(); ++k) {
                timer.restart();
                controller.setText(word.left(k));
                controller.run();  // completes at once: nothing to wait for
                times.push_back(msSince(timer));
            }
            controller.setText(QString());
            controller.run();
        }
        if (pass == 0) continue;
        f.keystrokes = static_cast<int>(times.size());
        f.p50.add(percentile(times, 0.50));
        f.p99.add(percentile(times, 0.99));
        f.max.add(*std::max_element(times.begin(), times.end()));
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int noteCount = noteCountFrom(QCoreApplication::arguments());
    QRandomGenerator rng(20261214);
    const QStringList vocabulary = makeVocabulary(rng, 30000);

    QList<MenuNode> menus;
    for (int i = 0; i < 2000; ++i) {
        MenuNode n;
        n.id = QStringLiteral("m%1").arg(i);
        n.title = kWords[rng.bounded(kWords.size())] + " " + kWords[rng.bounded(kWords.size())];
        if (i >= 20) n.parentId = QStringLiteral("m%1").arg(rng.bounded(i));
        menus << n;
    }
    QList<ContentItem> items;
    for (int i = 0; i < noteCount; ++i) {
        ContentItem c;
        c.id = QStringLiteral("i%1").arg(i);
        c.menuNodeId = QStringLiteral("m%1").arg(rng.bounded(2000));
        c.title = kWords[rng.bounded(kWords.size())] + " " + kWords[rng.bounded(kWords.size())];
        c.type = ContentType::note;
        c.noteText = randomText(rng, vocabulary, 1000, 5000);
        items << c;
    }
    QStringList queries;
    for (int q = 0; q < 1000; ++q) {
        const int n = 1 + static_cast<int>(rng.bounded(3));
        QStringList parts;
        for (int k = 0; k < n; ++k) parts << typo(rng, skewedWord(rng, vocabulary).left(3 + rng.bounded(6)));
        queries << parts.join(' ');
    }

    const int passes = std::max(5, qEnvironmentVariableIntValue("SEARCH_BENCH_RUNS"));
    QElapsedTimer timer;
    const double dataMegabytes = statusMegabytes("VmRSS:");

    // Every index (menu titles, item titles, note bodies) from nothing, as after a start.
    Series build;
    for (int run = 0; run < passes; ++run) {
        resetSearchCaches();
        timer.start();
        searchAll(items, false, menus, "ilaç");
        build.add(msSince(timer));
    }

    // The index, through the whole search the program runs (titles, bodies, ranking, cuts).
    Series p50, p99;
    int hits = 0;
    for (int run = 0; run < passes; ++run) {
        std::vector<double> indexed;
        hits = 0;
        for (const QString& q : queries) {
            timer.restart();
            const auto r = searchAll(items, false, menus, q);
            indexed.push_back(msSince(timer));
            hits += static_cast<int>(r.noteHits.size());
        }
        p50.add(percentile(indexed, 0.50));
        p99.add(percentile(indexed, 0.99));
    }
    // Before the search box and the peers add their own copies of the notes.
    const double peak = statusMegabytes("VmHWM:");
    std::printf("search at %d notes: build %.0f ms, p99 %.3f ms, peak %.0f MB\n", noteCount, build.median(),
                p99.median(), peak);
    std::printf(
        "  spread over %d runs: build %.0f-%.0f ms, p99 %.3f-%.3f ms; %.0f MB resident with the notes "
        "alone\n",
        passes, build.lo(), build.hi(), p99.lo(), p99.hi(), dataMegabytes);
    {
        const SubstringIndex& body = NoteSearchIndex::shared().bodyIndex();
        std::printf(
            "body index: %lld distinct words, %lld code units, %lld postings, %d short tokens counted "
            "ahead\n",
            (long long)body.wordStarts().size() - 1, (long long)body.chars().size(),
            (long long)body.postingCount(), body.hotTokenCount());
    }

    // SEARCH_BENCH_DUMP=file: every query's shown results, to compare two builds.
    if (qEnvironmentVariableIsSet("SEARCH_BENCH_DUMP")) {
        QFile out(qEnvironmentVariable("SEARCH_BENCH_DUMP"));
        if (out.open(QIODevice::WriteOnly)) {
            for (const QString& q : queries + QStringList{"a", "il", "ilaç", "la ma", "e a", "ka la ni"}) {
                const auto r = searchAll(items, false, menus, q);
                QStringList l{q, QString::number(r.moreTitles), QString::number(r.moreNotes)};
                for (const auto& m : r.menus) l << m.id;
                l << "|";
                for (const auto& i : r.items) l << i.id;
                l << "|";
                for (const auto& h : r.noteHits) l << h.item.id + ":" + QString::number(h.score, 'g', 17);
                out.write(l.join(' ').toUtf8() + "\n");
            }
        }
    }
    // SEARCH_BENCH_SLOWEST: the 15 slowest queries (median over the runs) and what they read.
    if (qEnvironmentVariableIsSet("SEARCH_BENCH_SLOWEST")) {
        std::vector<std::vector<double>> each(static_cast<size_t>(queries.size()));
        for (int run = 0; run < passes; ++run)
            for (qsizetype q = 0; q < queries.size(); ++q) {
                timer.restart();
                searchAll(items, false, menus, queries[q]);
                each[static_cast<size_t>(q)].push_back(msSince(timer));
            }
        std::vector<std::pair<double, qsizetype>> slow;
        for (qsizetype q = 0; q < queries.size(); ++q)
            slow.emplace_back(percentile(each[static_cast<size_t>(q)], 0.5), q);
        std::sort(slow.begin(), slow.end(), std::greater<>());
        const SubstringIndex& body = NoteSearchIndex::shared().bodyIndex();
        const QStringView all(body.chars().constData(), body.chars().size());
        for (size_t i = 0; i < 15 && i < slow.size(); ++i) {
            const QString& q = queries[slow[i].second];
            const QStringList tokens = searchTokens(q);
            int total = 0;
            NoteSearchIndex::shared().searchCurrent(
                tokens, {}, [](const ContentItem&, int) { return true; }, 60, &total);
            QString kinds;
            for (const QString& t : tokens) {
                long long words = 0, postings = 0;
                for (qsizetype w = 0; w + 1 < body.wordStarts().size(); ++w) {
                    const QStringView word =
                        all.mid(body.wordStarts()[w], body.wordStarts()[w + 1] - body.wordStarts()[w] - 1);
                    if (word.contains(t)) {
                        ++words;
                        postings += body.postingCount(static_cast<qint32>(w));
                    }
                }
                kinds += QStringLiteral(" [%1: len %2, %3 words, %4 postings]")
                             .arg(t)
                             .arg(t.size())
                             .arg(words)
                             .arg(postings);
            }
            std::printf("  slow %6.3f ms  %-28s matches %6d%s\n", slow[i].first, qPrintable(q), total,
                        qPrintable(kinds));
        }
    }
    // The search box: 200 words of six letters, typed key by key.
    QStringList words;
    for (const QString& w : vocabulary)
        if (w.size() >= 6 && words.size() < 200 && rng.bounded(3) == 0) words << w.left(6);
    QList<PaidDrug> drugs;
    for (int i = 0; i < 12000; ++i) {
        PaidDrug d;
        d.barcode = QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'));
        d.name = skewedWord(rng, vocabulary).toUpper() +
                 QStringLiteral(" %1 MG TABLET").arg(5 * (1 + rng.bounded(200)));
        d.activeSubstance = kWords[rng.bounded(kWords.size())];
        drugs << d;
    }
    const KeystrokeFigures typing = typeIntoController(menus, items, drugs, words, passes);

    if (qEnvironmentVariableIsSet("SEARCH_BENCH_NO_PEERS")) {
        std::printf("index build median %.1f ms, p50 %.3f ms, p99 %.3f ms\n", build.median(), p50.median(),
                    p99.median());
        std::printf("search box per keystroke: p50 %.3f ms, p99 %.3f ms (target <= 16 ms)\n",
                    typing.p50.median(), typing.p99.median());
        return 0;
    }
    // The peers fold every note once, as the index does, and then look at every note for every
    // query: once as UTF-16 text, once as UTF-8 bytes. They only find the notes holding every
    // token; the index also ranks them.
    timer.restart();
    QStringList folded;
    std::vector<std::string> foldedBytes;
    for (const auto& c : items) {
        folded << searchLower(plainNoteText(*c.noteText));
        foldedBytes.push_back(folded.last().toStdString());
    }
    const double foldMs = msSince(timer);
    std::vector<double> scan, bytes;
    int mismatches = 0;
    long long scanHits = 0;
    const NoteSearchIndex& noteIndex = NoteSearchIndex::shared();
    for (const QString& q : queries) {
        const QStringList tokens = searchTokens(q);
        std::vector<std::string> tokenBytes;
        for (const QString& t : tokens) tokenBytes.push_back(t.toStdString());
        QSet<QString> scanIds;
        timer.restart();
        for (int k = 0; k < folded.size(); ++k) {
            bool all = !tokens.isEmpty();
            for (const QString& t : tokens)
                if (!folded[k].contains(t)) {
                    all = false;
                    break;
                }
            if (all) scanIds.insert(items[k].id);
        }
        scan.push_back(msSince(timer));
        int byteMatches = 0;
        timer.restart();
        for (const std::string& text : foldedBytes) {
            bool all = !tokenBytes.empty();
            for (const std::string& t : tokenBytes)
                if (!::memmem(text.data(), text.size(), t.data(), t.size())) {
                    all = false;
                    break;
                }
            byteMatches += all ? 1 : 0;
        }
        bytes.push_back(msSince(timer));
        // The index must find exactly the notes the scans find.
        QSet<QString> indexIds;
        for (const auto& h :
             noteIndex.searchCurrent(tokens, {}, [](const ContentItem&, int) { return true; }))
            indexIds.insert(h.item.id);
        if (indexIds != scanIds || byteMatches != scanIds.size()) ++mismatches;
        scanHits += scanIds.size();
    }

    std::printf("search_bench: %d notes, 2000 menus, %lld queries, %d runs (median and lowest .. highest)\n",
                noteCount, (long long)queries.size(), passes);
    line("index build (menus, items, bodies)", build, "ms");
    std::printf("    target <= 1000 ms\n");
    line("indexed search p50", p50, "ms");
    line("indexed search p99", p99, "ms");
    std::printf("    target p99 <= 2 ms; %d body hits shown per pass\n", hits);
    std::printf("  fold once: %.0f ms for every note (not in the peers' figures)\n", foldMs);
    std::printf("  %-44s p50 %9.3f ms   p99 %9.3f ms\n", "fold-once scan (UTF-16), 1 pass",
                percentile(scan, 0.5), percentile(scan, 0.99));
    std::printf("  %-44s p50 %9.3f ms   p99 %9.3f ms\n", "byte search (UTF-8 memmem), 1 pass",
                percentile(bytes, 0.5), percentile(bytes, 0.99));
    std::printf("  ratio fold-once scan / index: p50 %.1fx, p99 %.1fx (target p99 >= 50x)\n",
                percentile(scan, 0.5) / p50.median(), percentile(scan, 0.99) / p99.median());
    std::printf("  ratio byte search / index:    p50 %.1fx, p99 %.1fx\n",
                percentile(bytes, 0.5) / p50.median(), percentile(bytes, 0.99) / p99.median());
    std::printf("search box: %d keystrokes per pass (200 words of 6 letters), 12000 drug products, tools\n",
                typing.keystrokes);
    line("keystroke p50 (tools, drugs, knowledge)", typing.p50, "ms");
    line("keystroke p99", typing.p99, "ms");
    line("keystroke slowest", typing.max, "ms");
    std::printf("    target p99 <= 16 ms (one frame): %s\n", typing.p99.median() <= 16.0 ? "met" : "MISSED");
    std::printf("  results: index and scans %s on all %lld queries (%lld matches); %d differ\n",
                mismatches == 0 ? "agree" : "DISAGREE", (long long)queries.size(), scanHits, mismatches);
    return mismatches == 0 ? 0 : 1;
}

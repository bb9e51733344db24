// Knowledge search over a synthetic knowledge base: 20,000 notes of 1-5 KB under 2,000 menus and
// 1,000 queries of 1-3 tokens (typos and Turkish letters included). Prints the index build time,
// p50/p99 query latency, and the same queries answered by a naive scan that folds every note
// for every query, with the ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kb/knowledge_search.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

const QStringList kWords = {
    "ilaç",     "etkileşim",   "böbrek",    "karaciğer", "doz",         "gebelik",  "emzirme",
    "tansiyon", "şeker",       "reçete",    "eczane",    "yönetmelik",  "tebliğ",   "kırmızı",
    "yeşil",    "mor",         "turuncu",   "rapor",     "hasta",       "hekim",    "ağrı",
    "kesici",   "antibiyotik", "vitamin",   "çocuk",     "yaşlı",       "uyarı",    "kullanım",
    "süre",     "günlük",      "haftalık",  "aylık",     "parasetamol", "varfarin", "metformin",
    "insülin",  "aspirin",     "ibuprofen", "omeprazol", "amoksisilin", "sgk",      "medula",
    "fatura",   "iade",        "stok",      "miad",      "kontrol",     "denetim"};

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    for (int i = 0; i < 20000; ++i) {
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

    QElapsedTimer timer;
    timer.start();
    searchAll(items, false, menus, "ilaç");  // builds every index
    const double buildMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    {
        QStringList texts;
        for (const auto& c : items) texts << searchLower(*c.noteText);
        const auto probe = SubstringIndex::build(texts.size(), [&](int k) { return texts[k]; });
        std::printf("body index: %lld distinct words, %lld code units, %lld postings\n",
                    (long long)probe.wordStarts().size() - 1, (long long)probe.chars().size(),
                    (long long)probe.postings().size());
    }

    std::vector<double> indexed;
    int hits = 0;
    for (const QString& q : queries) {
        timer.restart();
        const auto r = searchAll(items, false, menus, q);
        indexed.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        hits += static_cast<int>(r.noteHits.size());
    }

    // The naive way: fold every note for every query and look for every token.
    std::vector<double> naive;
    const int naiveQueries = qEnvironmentVariableIsSet("NO_NAIVE") ? 1 : 50;
    int naiveHits = 0;
    for (int i = 0; i < naiveQueries; ++i) {
        const QStringList tokens = searchTokens(queries[i]);
        timer.restart();
        for (const ContentItem& c : items) {
            const QString text = searchLower(*c.noteText);
            bool all = !tokens.isEmpty();
            for (const QString& t : tokens)
                if (!text.contains(t)) {
                    all = false;
                    break;
                }
            naiveHits += all ? 1 : 0;
        }
        naive.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    const double p50 = percentile(indexed, 0.50), p99 = percentile(indexed, 0.99);
    const double naiveP50 = percentile(naive, 0.50);
    std::printf("index build: %.1f ms (20000 notes, 2000 menus)\n", buildMs);
    std::printf("indexed query: p50 %.3f ms, p99 %.3f ms over %zu queries (%d body hits)\n", p50, p99,
                indexed.size(), hits);
    std::printf("naive scan:    p50 %.3f ms over %d queries (%d matches)\n", naiveP50, naiveQueries,
                naiveHits);
    std::printf("ratio naive/indexed (p50): %.1fx\n", naiveP50 / p50);
    return 0;
}

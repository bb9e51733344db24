// The note difference engine on synthetic Turkish notes of up to 20,000 characters.
//
// Edited pairs: notes of 1,000 to 20,000 characters with 1 to 30 % of their characters changed
// by word edits (replaced, inserted and removed words, some whole lines). Hard pairs: two
// unrelated notes, a note rewritten line by line, a note with its paragraphs shuffled and edited.
// Every output is checked to turn the old text into the new one; the edited pairs' outputs are
// also compared with python3-diff-match-patch's diff_main (line pass on) followed by
// diff_cleanupSemantic, the reference the engine follows. The reference gets a limit of 600 s: it
// needs longer than the engine's 5 s for the largest edited pairs and would then give its coarse
// fallback, while the engine finishes them well inside its limit. (A limit of 0 would also switch
// off its half-match shortcut, which the engine keeps.)
//
// The whole set is diffed once untimed, then DIFF_BENCH_RUNS times (default 7). Each run gives
// the 99th percentile of the edited pairs and the slowest pair of all; the printed figures are
// their medians with the spread over the runs. Goals: edited pairs p99 <= 50 ms, any pair
// <= 300 ms.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kb/text_diff.h"

using namespace davo;

namespace {

const QStringList kWords = {"ilaç",   "reçete",   "eczane",   "hasta",      "doz",    "günlük",    "tablet",
                            "şurup",  "SGK",      "ödeme",    "madde",      "fıkra",  "uygulama",  "süre",
                            "rapor",  "hekim",    "kullanım", "etkileşim",  "böbrek", "karaciğer", "gebelik",
                            "sağlık", "bakanlık", "tebliğ",   "yönetmelik", "fatura", "iade",      "stok"};

const QString& word(QRandomGenerator& rng) {
    return kWords[int(rng.bounded(quint32(kWords.size())))];
}

// A note of `length` characters: lines of 60-120 characters, a blank line every 4-8 lines.
QString makeNote(QRandomGenerator& rng, int length) {
    QString s;
    s.reserve(length + 200);
    int line = 0, linesInParagraph = 0, paragraphLength = 4 + int(rng.bounded(5));
    int lineTarget = 60 + int(rng.bounded(61));
    while (s.size() < length) {
        const QString& w = word(rng);
        s += w;
        line += int(w.size()) + 1;
        if (line >= lineTarget) {
            s += ".\n";
            line = 0;
            lineTarget = 60 + int(rng.bounded(61));
            if (++linesInParagraph == paragraphLength) {
                s += '\n';
                linesInParagraph = 0;
                paragraphLength = 4 + int(rng.bounded(5));
            }
        } else {
            s += ' ';
        }
    }
    s.truncate(length);
    return s;
}

// Word edits at random places until `share` of the characters changed: a word replaced, a word
// inserted, a word removed, now and then a new line of words.
QString editNote(QRandomGenerator& rng, QString text, double share) {
    const qsizetype budget = std::max<qsizetype>(1, qsizetype(double(text.size()) * share));
    qsizetype changed = 0;
    while (changed < budget) {
        qsizetype at = qsizetype(rng.bounded(quint32(text.size())));
        while (at < text.size() && text[at].isLetter()) ++at;
        qsizetype start = at;
        while (start > 0 && text[start - 1].isLetter()) --start;
        switch (rng.bounded(8)) {
            case 0:
            case 1:
            case 2: {
                if (start == at) continue;
                const QString replacement = word(rng).toUpper();
                changed += std::max(at - start, replacement.size());
                text.replace(start, at - start, replacement);
                break;
            }
            case 3:
            case 4: {
                const QString inserted = word(rng) + QLatin1Char(' ');
                changed += inserted.size();
                text.insert(start, inserted);
                break;
            }
            case 5:
            case 6: {
                if (start == at) continue;
                const qsizetype end = std::min(text.size(), at + 1);
                changed += end - start;
                text.remove(start, end - start);
                break;
            }
            default: {
                QString line;
                while (line.size() < 50) line += word(rng) + QLatin1Char(' ');
                line += QStringLiteral("eklendi.\n");
                const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
                changed += line.size();
                text.insert(lineStart, line);
            }
        }
    }
    return text;
}

// Every line replaced by a line of other words of about the same length.
QString rewriteLines(QRandomGenerator& rng, const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        QString fresh;
        while (fresh.size() < l.size()) fresh += word(rng) + QLatin1Char(' ');
        fresh.truncate(l.size());
        l = fresh;
    }
    return lines.join(QLatin1Char('\n'));
}

QString shuffleParagraphs(QRandomGenerator& rng, const QString& text) {
    QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    for (qsizetype i = paragraphs.size() - 1; i > 0; --i)
        paragraphs.swapItemsAt(i, qsizetype(rng.bounded(quint32(i + 1))));
    return paragraphs.join(QStringLiteral("\n\n"));
}

struct Pair {
    QString name, before, after;
    bool edited;
};

std::vector<Pair> makePairs() {
    QRandomGenerator rng(2026);
    std::vector<Pair> pairs;
    for (int length : {1000, 5000, 10000, 20000})
        for (double share : {0.01, 0.03, 0.05, 0.10, 0.20, 0.30})
            for (int copy = 0; copy < 2; ++copy) {
                const QString note = makeNote(rng, length);
                pairs.push_back({QStringLiteral("%1 chars, %2 % edits").arg(length).arg(share * 100), note,
                                 editNote(rng, note, share), true});
            }
    for (int length : {10000, 20000}) {
        pairs.push_back({QStringLiteral("%1 chars, unrelated").arg(length), makeNote(rng, length),
                         makeNote(rng, length), false});
        const QString note = makeNote(rng, length);
        pairs.push_back({QStringLiteral("%1 chars, every line rewritten").arg(length), note,
                         rewriteLines(rng, note), false});
        const QString other = makeNote(rng, length);
        pairs.push_back({QStringLiteral("%1 chars, shuffled and 30 % edited").arg(length), other,
                         editNote(rng, shuffleParagraphs(rng, other), 0.3), false});
    }
    return pairs;
}

bool applies(const Pair& p, const QList<DiffChunk>& chunks) {
    QString before, after;
    for (const DiffChunk& c : chunks) {
        if (c.kind <= 0) before += c.text;
        if (c.kind >= 0) after += c.text;
    }
    return before == p.before && after == p.after;
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(q * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

struct Spread {
    double median, min, max;
};

Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

const char* kPeerScript = R"(
import json, sys, time
from diff_match_patch import diff_match_patch
d = diff_match_patch()
d.Diff_Timeout = 600.0
out = []
for i in range(int(sys.argv[2])):
    a = open('%s/%d.a' % (sys.argv[1], i), encoding='utf-8').read()
    b = open('%s/%d.b' % (sys.argv[1], i), encoding='utf-8').read()
    t = time.perf_counter()
    diffs = d.diff_main(a, b, True)
    d.diff_cleanupSemantic(diffs)
    ms = (time.perf_counter() - t) * 1000.0
    out.append({'ms': ms, 'diffs': [[k, s] for k, s in diffs]})
print(json.dumps(out))
)";

// The reference's outputs and times for the edited pairs, or an empty array when it is missing.
QJsonArray peer(const std::vector<Pair>& pairs) {
    QTemporaryDir dir;
    int n = 0;
    for (const Pair& p : pairs) {
        if (!p.edited) continue;
        for (const auto& [suffix, text] : {std::pair{".a", p.before}, std::pair{".b", p.after}}) {
            QFile f(dir.filePath(QString::number(n) + QLatin1String(suffix)));
            if (!f.open(QIODevice::WriteOnly)) return {};
            f.write(text.toUtf8());
        }
        ++n;
    }
    QProcess proc;
    proc.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromLatin1(kPeerScript), dir.path(), QString::number(n)});
    if (!proc.waitForFinished(600000) || proc.exitCode() != 0) return {};
    return QJsonDocument::fromJson(proc.readAllStandardOutput()).array();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("DIFF_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("DIFF_BENCH_RUNS")
                         : 7;
    const std::vector<Pair> pairs = makePairs();
    qsizetype editedCount = 0;
    for (const Pair& p : pairs) editedCount += p.edited ? 1 : 0;
    std::printf("diff_bench: %zu pairs (%lld edited), %d runs\n", pairs.size(),
                static_cast<long long>(editedCount), runs);

    std::vector<QList<DiffChunk>> outputs(pairs.size());
    std::vector<std::vector<double>> times(pairs.size());
    std::vector<double> p99s, worsts;
    int checked = 0, wrong = 0;
    // One pass before the timed runs, not counted: the first diff in a process also pays for
    // starting the helper threads and for the first touch of their buffers.
    for (const Pair& p : pairs) diffTexts(p.before, p.after);
    for (int run = 0; run < runs; ++run) {
        std::vector<double> edited, all;
        for (size_t i = 0; i < pairs.size(); ++i) {
            QElapsedTimer t;
            t.start();
            outputs[i] = diffTexts(pairs[i].before, pairs[i].after);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            times[i].push_back(ms);
            all.push_back(ms);
            if (pairs[i].edited) edited.push_back(ms);
            ++checked;
            if (!applies(pairs[i], outputs[i])) ++wrong;
        }
        p99s.push_back(percentile(edited, 0.99));
        worsts.push_back(*std::max_element(all.begin(), all.end()));
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Spread s = spreadOf(times[i]);
        std::printf("  %-40s %8.2f ms median (%.2f-%.2f)%s\n", pairs[i].name.toUtf8().constData(), s.median,
                    s.min, s.max, pairs[i].edited ? "" : "  [hard]");
    }
    if (wrong) std::printf("!! %d outputs do not turn the old text into the new\n", wrong);

    // The reference's outputs for the edited pairs.
    const QJsonArray reference = peer(pairs);
    if (reference.isEmpty()) {
        std::printf("reference (python3-diff-match-patch) not available: install python3-diff-match-patch\n");
    } else {
        int same = 0, compared = 0;
        std::vector<double> peerMs;
        size_t k = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (!pairs[i].edited) continue;
            const QJsonObject r = reference.at(qsizetype(k++)).toObject();
            peerMs.push_back(r.value("ms").toDouble());
            // The reference can leave an empty chunk where an overlap swallowed a whole edit; the
            // engine drops those and joins the neighbours they separated, which changes no text.
            QList<DiffChunk> theirs;
            for (const QJsonValue& d : r.value("diffs").toArray()) {
                const DiffChunk c{d.toArray().at(0).toInt(), d.toArray().at(1).toString()};
                if (c.text.isEmpty()) continue;
                if (!theirs.isEmpty() && theirs.back().kind == c.kind)
                    theirs.back().text += c.text;
                else
                    theirs.append(c);
            }
            ++compared;
            if (theirs == outputs[i])
                ++same;
            else
                std::printf("!! %s differs from the reference\n", pairs[i].name.toUtf8().constData());
        }
        std::printf(
            "reference (python3-diff-match-patch): %d of %d edited pairs give the same chunks; its p99 %.1f "
            "ms\n",
            same, compared, percentile(peerMs, 0.99));
    }
    const Spread p99 = spreadOf(p99s), worst = spreadOf(worsts);
    std::printf(
        "spread over %d runs: p99 edited %.1f-%.1f ms, worst pair %.1f-%.1f ms (goals <= 50, <= 300)\n", runs,
        p99.min, p99.max, worst.min, worst.max);
    std::printf("diff p99 edited pairs: %.1f ms, worst pair: %.1f ms, outputs checked: %d\n", p99.median,
                worst.median, checked);
    return wrong ? 1 : 0;
}

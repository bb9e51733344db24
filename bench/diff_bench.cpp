// The note difference engine on synthetic Turkish notes: 20,000 characters with 2 % of the
// characters changed in scattered word edits, 20,000 characters with one paragraph moved, and the
// same two at 200,000 characters. Prints the median and the spread (min–max) of several runs of
// the whole diff with its semantic clean-up, against the 50 ms target and the 5 s time limit,
// and the same pairs through the reference Python implementation of the algorithm
// (python3-diff-match-patch, 5 s timeout, line pass on, semantic clean-up) as the peer, with the
// ratio. DIFF_BENCH_RUNS sets the runs (default 9).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "kb/text_diff.h"

using namespace davo;

namespace {

const QStringList kWords = {"ilaç",   "reçete",   "eczane",   "hasta",      "doz",    "günlük",    "tablet",
                            "şurup",  "SGK",      "ödeme",    "madde",      "fıkra",  "uygulama",  "süre",
                            "rapor",  "hekim",    "kullanım", "etkileşim",  "böbrek", "karaciğer", "gebelik",
                            "sağlık", "bakanlık", "tebliğ",   "yönetmelik", "fatura", "iade",      "stok"};

// A note of `length` characters: lines of 60-120 characters, a blank line every 4-8 lines.
QString makeNote(QRandomGenerator& rng, int length) {
    QString s;
    s.reserve(length + 200);
    int line = 0, linesInParagraph = 0, paragraphLength = 4 + int(rng.bounded(5));
    const int lineTarget = 60 + int(rng.bounded(61));
    while (s.size() < length) {
        const QString& w = kWords[int(rng.bounded(quint32(kWords.size())))];
        s += w;
        line += int(w.size()) + 1;
        if (line >= lineTarget) {
            s += ".\n";
            line = 0;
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

// Replaces whole words at random places until 2 % of the characters changed.
QString scatterEdits(QRandomGenerator& rng, QString text) {
    const qsizetype budget = text.size() / 50;
    qsizetype changed = 0;
    while (changed < budget) {
        qsizetype at = qsizetype(rng.bounded(quint32(text.size())));
        while (at < text.size() && text[at].isLetter()) ++at;  // the end of a word
        qsizetype start = at;
        while (start > 0 && text[start - 1].isLetter()) --start;
        if (start == at) continue;
        const QString replacement = kWords[int(rng.bounded(quint32(kWords.size())))].toUpper();
        changed += std::max(at - start, replacement.size());
        text.replace(start, at - start, replacement);
    }
    return text;
}

// Moves the second paragraph to just before the last one.
QString moveParagraph(const QString& text) {
    QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    if (paragraphs.size() < 4) return text;
    paragraphs.move(1, paragraphs.size() - 2);
    return paragraphs.join(QStringLiteral("\n\n"));
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

Figures summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

Figures ours(const QString& before, const QString& after, int runs, bool& failed) {
    std::vector<double> ms;
    failed = false;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        try {
            const QList<DiffChunk> chunks = diffTexts(before, after);
            Q_UNUSED(chunks);
        } catch (const DiffDeadlineExceeded&) {
            failed = true;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return summarise(ms);
}

const char* kPeerScript = R"(
import sys, time
from diff_match_patch import diff_match_patch
a = open(sys.argv[1], encoding='utf-8').read()
b = open(sys.argv[2], encoding='utf-8').read()
d = diff_match_patch()
d.Diff_Timeout = 5.0
for _ in range(int(sys.argv[3])):
    t = time.perf_counter()
    diffs = d.diff_main(a, b, True)
    d.diff_cleanupSemantic(diffs)
    print((time.perf_counter() - t) * 1000.0)
)";

// The peer's times, or none when the reference implementation is not installed.
std::optional<Figures> peer(const QString& before, const QString& after, int runs) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(text.toUtf8());
        return true;
    };
    if (!write("a.txt", before) || !write("b.txt", after)) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(kPeerScript), dir.filePath("a.txt"),
             dir.filePath("b.txt"), QString::number(runs)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return std::nullopt;
    std::vector<double> ms;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) ms.push_back(line.trimmed().toDouble());
    if (ms.empty()) return std::nullopt;
    return summarise(ms);
}

void report(const char* name, const QString& before, const QString& after, int runs, double targetMs) {
    bool failed = false;
    const Figures f = ours(before, after, runs, failed);
    std::printf("%-34s %8.2f ms median (%.2f–%.2f) %s target %.0f ms%s\n", name, f.median, f.min, f.max,
                f.median < targetMs ? "below" : "ABOVE", targetMs, failed ? "  [time limit reached]" : "");
    if (const auto p = peer(before, after, runs))
        std::printf("%-34s %8.2f ms median (%.2f–%.2f)  peer / ours = %.1f\n", "  reference (Python)",
                    p->median, p->min, p->max, p->median / std::max(f.median, 1e-6));
    else
        std::printf("  reference (Python) not available: install python3-diff-match-patch\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("DIFF_BENCH_RUNS") > 0
                                     ? qEnvironmentVariableIntValue("DIFF_BENCH_RUNS")
                                     : 9);
    QRandomGenerator rng(2026);
    std::printf("diff_bench: %d runs each\n", runs);
    for (int length : {20000, 200000}) {
        const QString note = makeNote(rng, length);
        const double target = length == 20000 ? 50 : double(kDiffTimeLimit.count());
        const QByteArray scattered = QStringLiteral("%1 chars, 2 % scattered edits").arg(length).toUtf8();
        const QByteArray moved = QStringLiteral("%1 chars, moved paragraph").arg(length).toUtf8();
        report(scattered.constData(), note, scatterEdits(rng, note), runs, target);
        report(moved.constData(), note, moveParagraph(note), runs, target);
    }
    return 0;
}

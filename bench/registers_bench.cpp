// Attaching a 25 MB file: AttachmentStore::putFile (size check, read, SHA-256, one encrypted put of
// the document record) against the store's own encrypted put of the same bytes, the least any
// attaching can cost. Reports, as median and spread over several runs, both times and their ratio
// (put ÷ putFile).
//
//   registers_bench [runs=7]
//
// Target: ratio >= 0.5, putFile <= 1000 ms.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "business/attachment_store.h"
#include "core/box_store.h"

using namespace davo;

namespace {

struct Spread {
    double median, low, high;
};

Spread spreadOf(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.first(), v.last()};
}

QByteArray randomBytes(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator gen(58);
    gen.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    const QByteArray key = BoxStore::generateSecureKey();
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = key;
    const QByteArray bytes = randomBytes(AttachmentStore::kMaxBytes);
    const QString file = QDir(dir.path()).filePath("tarama.pdf");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    QList<double> ours, plain, ratio;
    for (int run = 0; run < runs; ++run) {
        // Fresh boxes each run, so every put appends to a file of the same size.
        BoxStore::openBox(AttachmentStore::kBox, encrypted);
        BoxStore::openBox("bench_plain_put", encrypted);
        QElapsedTimer t;
        t.start();
        AttachmentStore::putFile(file, "tarama.pdf");
        const double oursMs = t.nsecsElapsed() / 1e6;
        t.restart();
        BoxStore::box("bench_plain_put").put(QStringLiteral("bir"), bytes);
        const double plainMs = t.nsecsElapsed() / 1e6;
        BoxStore::deleteBoxFromDisk(AttachmentStore::kBox);
        BoxStore::deleteBoxFromDisk("bench_plain_put");
        ours << oursMs;
        plain << plainMs;
        ratio << plainMs / oursMs;
    }
    const Spread so = spreadOf(ours), sp = spreadOf(plain), sr = spreadOf(ratio);
    std::printf("runs                 %d, file %lld bytes\n", runs, static_cast<long long>(bytes.size()));
    std::printf("putFile ms           median %.0f (min %.0f, max %.0f)   target <= 1000\n", so.median, so.low,
                so.high);
    std::printf("encrypted put ms     median %.0f (min %.0f, max %.0f)\n", sp.median, sp.low, sp.high);
    std::printf("ratio put/putFile    median %.2f (min %.2f, max %.2f)   target >= 0.5\n", sr.median, sr.low,
                sr.high);
    return 0;
}

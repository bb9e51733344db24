// The agenda's two readers of outside text on generated 4 MiB inputs: an RSS 2.0 feed (items
// with CDATA titles, entities, dc:date and mail dates) through parseFeed, and an announcements
// page (cards with badges, comments and entities) through parseAnnouncements. Prints the median
// and spread (min–max) of several runs against the 150 ms target, and for the feed the ratio of
// a bare QXmlStreamReader walk over the same text (namespaces off, every token read) to
// parseFeed: the share of the reader's own speed that the parser keeps (target ≥ 0.5).
// AGENDA_BENCH_RUNS sets the runs (default 9).
#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "agenda/feed_parser.h"
#include "agenda/titck_feed.h"
#include "utils/safe_links.h"

using namespace davo;

namespace {

constexpr qsizetype kSize = 4 * 1024 * 1024;

QString makeFeed() {
    QString s = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel><title>Eczacılık</title>\n");
    for (int i = 0; s.size() < kSize - 1000; ++i) {
        s += QStringLiteral(
                 "<item><title><![CDATA[<b>Eczacı</b> haberi %1 &amp; ilaç fiyatları]]></title>"
                 "<link>https://haber.example.org/eczacilik/%1?kaynak=rss&amp;s=2</link>"
                 "<description>Reçete &lt;b&gt;düzenlemesi&lt;/b&gt; hakkında uzun bir özet metni, "
                 "SGK ve TİTCK açıklamaları &#8217;ile&#8217;.</description>"
                 "<source url=\"https://haber.example.org\">Haber Kaynağı</source>")
                 .arg(i);
        s += i % 2 ? QStringLiteral("<pubDate>Mon, 02 Sep 2024 14:05:00 +0300</pubDate>")
                   : QStringLiteral("<dc:date>2024-09-02T14:05:00Z</dc:date>");
        s += QStringLiteral("</item>\n");
    }
    return s + QStringLiteral("</channel></rss>\n");
}

QString makePage() {
    QString s = QStringLiteral("<html><head><title>Duyurular</title></head><body><div class=\"list\">\n");
    for (int i = 0; s.size() < kSize - 1000; ++i) {
        s += QStringLiteral(
                 "<!-- kart %1 --><a data-id=\"%1\" href=\"/duyuru/%1-ilac-geri-cekme?x=1&amp;y=2\" "
                 "class=\"announcement-v2-card\"><div class=\"announcement-v2-head\">"
                 "<h2 class=\"announcement-v2-title\">Ürün &quot;%1&quot; geri çekme &amp; blokaj</h2></div>"
                 "<span class=\"anno-badge anno-badge-date\">Yayın: 05.03.2024</span>"
                 "<span class=\"anno-badge anno-badge-unit\">Denetim Dairesi</span>"
                 "<span class=\"anno-badge anno-badge-tag\">GERİ ÇEKME</span>"
                 "<span class=\"anno-badge anno-badge-tag\">Beşeri&nbsp;İlaç</span>"
                 "<div class=\"announcement-v2-desc\">Seri numaralı ürünlerin piyasadan toplatılmasına "
                 "karar verilmiştir.</div></a>\n")
                 .arg(i);
    }
    return s + QStringLiteral("</div></body></html>\n");
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

Figures measure(int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    work();  // warm-up: regular expressions compiled, caches filled
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void print(const char* name, const Figures& f) {
    std::printf("%-30s %8.2f ms median (%.2f–%.2f) %s target 150 ms\n", name, f.median, f.min, f.max,
                f.median <= 150 ? "within" : "ABOVE");
}

}  // namespace

int main() {
    const int runs = std::max(1, qEnvironmentVariableIntValue("AGENDA_BENCH_RUNS") ?: 9);
    const QString feed = makeFeed();
    const QString page = makePage();
    std::printf("agenda_bench: %d runs each, feed %.1f MiB, page %.1f MiB\n", runs,
                double(feed.toUtf8().size()) / (1 << 20), double(page.toUtf8().size()) / (1 << 20));

    qsizetype entries = 0;
    const Figures parsed = measure(runs, [&] { entries = parseFeed(feed).size(); });
    qsizetype tokens = 0;
    const Figures bare = measure(runs, [&] {
        QXmlStreamReader r(feed);
        r.setNamespaceProcessing(false);
        tokens = 0;
        while (!r.atEnd()) {
            r.readNext();
            ++tokens;
        }
    });
    qsizetype cards = 0;
    const Figures announcements = measure(runs, [&] {
        cards = parseAnnouncements(page, QStringLiteral("https://www.titck.gov.tr/duyuru")).size();
    });

    print("parseFeed", parsed);
    std::printf("%-30s %8.2f ms median (%.2f–%.2f), %lld tokens\n", "  bare QXmlStreamReader walk",
                bare.median, bare.min, bare.max, static_cast<long long>(tokens));
    std::printf("  %lld entries; walk / parseFeed = %.2f (target ≥ 0.5)\n", static_cast<long long>(entries),
                bare.median / std::max(parsed.median, 1e-6));
    // Where parseFeed's time goes: the per-entry steps alone, over the same number of entries.
    const Figures links = measure(runs, [&] {
        for (qsizetype i = 0; i < entries; ++i)
            safeHttpLink(QStringLiteral("https://haber.example.org/eczacilik/%1?kaynak=rss&s=2").arg(i));
    });
    const Figures dates = measure(runs, [&] {
        for (qsizetype i = 0; i < entries; ++i)
            parseFeedDate(i % 2 ? QStringLiteral("Mon, 02 Sep 2024 14:05:00 +0300")
                                : QStringLiteral("2024-09-02T14:05:00Z"));
    });
    const Figures texts = measure(runs, [&] {
        for (qsizetype i = 0; i < entries; ++i) {
            cleanFeedText(QStringLiteral("<b>Eczacı</b> haberi 1 &amp; ilaç fiyatları"));
            cleanFeedText(QStringLiteral("Haber Kaynağı"));
        }
    });
    std::printf("  of which: links %.2f ms, dates %.2f ms, title and source cleaning %.2f ms\n", links.median,
                dates.median, texts.median);
    print("parseAnnouncements", announcements);
    std::printf("  %lld cards\n", static_cast<long long>(cards));
    return 0;
}

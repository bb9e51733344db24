/*
 * Tests the reader that turns RSS 2, RSS 1 and Atom text into entries with a title, a link, a
 * source and a date. parseFeed() gets whole documents, while parseFeedDate() and cleanFeedText()
 * get single values. An entry without a title or without a usable http or https link is left out
 * and the others are kept, whereas text that is not well-formed XML throws for the feed as a
 * whole.
 */
#include "agenda/feed_parser.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace davo {
namespace {

// QDateTime compares moments, so these values match a result kept in another time zone.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

TEST(FeedParserTest, ReadsRss2Rss1AndAtom) {
    // The atom prefix is not declared and &nbsp; is not an entity XML knows, yet the document has
    // to be read, as real feeds contain both.
    const QString rss2 = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/"><channel><title>Kanal</title>
<item><title>Birinci &amp; haber - Eczacı Dergisi</title><link> https://Example.org/a?x=1 </link>
  <source url="https://example.org">Eczacı Dergisi</source><pubDate>Mon, 02 Sep 2024 14:05:00 +0300</pubDate></item>
<item><title><![CDATA[<b>İkinci</b> &amp; &amp;lt; &amp;amp;amp; haber]]></title><link>https://example.org/b</link>
  <dc:date>2024-09-02T10:00:00Z</dc:date></item>
<item><title>Ftp</title><link>ftp://example.org/c</link></item>
<item><title>Göreli</title><link>/d</link></item>
<item><title>   </title><link>https://example.org/e</link></item>
<item><title>Kendi bağlantısı</title><atom:link href="https://example.org/self" rel="self"/><link>https://example.org/f</link></item>
<item><title>x &nbsp; y&#8217;s</title><link>https://example.org/g</link><source>Başka</source></item>
</channel></rss>)";
    const QList<FeedEntry> r2 = parseFeed(rss2);
    // Seven items go in. The ftp link, the relative link and the blank title are dropped, and so
    // is the item whose atom:link stands before its own link.
    ASSERT_EQ(r2.size(), 3);
    EXPECT_EQ(r2[0].title, "Birinci & haber");  // " - source" cut
    // The link is trimmed and its host put in lower case.
    EXPECT_EQ(r2[0].link, "https://example.org/a?x=1");
    EXPECT_EQ(r2[0].source, "Eczacı Dergisi");
    // 14:05 at +0300 is 11:05 in UTC.
    EXPECT_EQ(r2[0].date, utc(2024, 9, 2, 11, 5));
    // CDATA reaches the cleaning step undecoded: the tags go first, then &amp; is decoded once,
    // and the &lt; this leaves is decoded after it. That is why "&amp;lt;" ends as "<" while
    // "&amp;amp;amp;" loses just one level.
    EXPECT_EQ(r2[1].title, "İkinci & < &amp;amp; haber");
    EXPECT_EQ(r2[1].date, utc(2024, 9, 2, 10, 0));  // from dc:date
    EXPECT_EQ(r2[2].title, QString("x y") + QChar(0x2019) + "s");
    EXPECT_FALSE(r2[2].date);

    const QString rss1 =
        R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/">
<channel><items><rdf:Seq><rdf:li resource="https://example.org/1"/></rdf:Seq></items></channel>
<item rdf:about="https://example.org/1"><title>RSS 1</title><link>https://example.org/1</link></item></rdf:RDF>)";
    const QList<FeedEntry> r1 = parseFeed(rss1);
    // In RSS 1 the items stand beside the channel and not inside it.
    ASSERT_EQ(r1.size(), 1);
    EXPECT_EQ(r1[0].title, "RSS 1");

    const QString atom = R"(<feed xmlns="http://www.w3.org/2005/Atom">
<entry><title type="html">Atom &lt;i&gt;bir&lt;/i&gt;</title><link rel="self" href="https://example.org/self"/>
  <link href="https://example.org/alt"/><updated></updated><published>2024-09-02</published></entry>
<entry><title>Yalnız ek</title><link rel="enclosure" href="https://example.org/a.mp3"/></entry>
<entry><title>Alternatif</title><link rel="alternate" href="ftp://x/y"/><link rel="alternate" href="http://example.org/z"/></entry>
</feed>)";
    const QList<FeedEntry> a = parseFeed(atom);
    // The entry that has only an enclosure is dropped, as that is no page to open.
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].title, "Atom bir");  // mark-up escaped once is mark-up: removed
    // A link without rel counts as the alternate one; the self link before it is passed over.
    EXPECT_EQ(a[0].link, "https://example.org/alt");
    // The empty updated element is skipped and published is used.
    EXPECT_EQ(a[0].date, QDateTime(QDate(2024, 9, 2), QTime(0, 0)).toUTC());  // local midnight
    // An alternate link with another scheme does not end the search; the next one is taken.
    EXPECT_EQ(a[1].link, "http://example.org/z");

    // Well-formed text without items is an empty feed, not an error.
    EXPECT_TRUE(parseFeed("<rss><channel><title>Boş</title></channel></rss>").isEmpty());
}

TEST(FeedParserTest, MalformedTextIsAFormatError) {
    // Nothing at all, plain text, tags closed in the wrong order, and a character reference that
    // XML forbids.
    for (const char* bad : {"", "düz metin", "<rss><channel></rss>", "<rss>&#0;</rss>"}) {
        try {
            parseFeed(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const FeedFormatError& e) {
            EXPECT_EQ(e.message(), "Akış geçerli XML değil.");
        }
    }
}

TEST(FeedParserTest, DoctypeEntitiesAreNeverExpanded) {
    // Expanded, &b; would become fifty letters and &ext; the content of a local file. Both have to
    // stay in the title as written.
    const QString feed = R"(<?xml version="1.0"?>
<!DOCTYPE rss [ <!ENTITY a "AAAAAAAAAA"> <!ENTITY b "&a;&a;&a;&a;&a;"> <!ENTITY ext SYSTEM "file:///etc/passwd"> ]>
<rss><channel><item><title>x &b; &ext; y</title><link>https://example.org/1</link></item></channel></rss>)";
    const QList<FeedEntry> entries = parseFeed(feed);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, "x &b; &ext; y");
}

TEST(FeedParserTest, Dates) {
    struct Case {
        const char* text;
        std::optional<QDateTime> want;
    };
    // The expected moment for 14:05 without a zone or with one that is not recognised, such as
    // EST: the time is then read as UTC.
    const QDateTime d = utc(2024, 9, 2, 14, 5);
    // Values past their range roll over: 31 April is 1 May, and 25:00 moves that on to 01:00 on 2
    // May.
    const Case cases[] = {
        {"Mon, 02 Sep 2024 14:05:00 +0300", utc(2024, 9, 2, 11, 5)},
        {"Mon, 02 Sep 2024 14:05:00 -0500", utc(2024, 9, 2, 19, 5)},
        {"Mon, 02 Sep 2024 14:05:00 GMT", d},
        {"Mon, 02 Sep 2024 14:05:00 EST", d},
        {"Mon, 02 Sep 2024 14:05:00", d},
        {"2 Sep 2024 14:05 +03:00", d},  // the colon form is no zone here
        {"2 September 2024 14:05", d},
        {"2 SEP 2024 14:05", d},
        {"2 SEPTEMBER 2024 14:05", std::nullopt},
        {"2 Sept 2024 14:05", d},
        {"2 Foo 2024 14:05", std::nullopt},
        {"31 Apr 2024 25:00", utc(2024, 5, 2, 1, 0)},
        {"2024-09-02T14:05:00Z", d},
        {"2024-09-02T17:05:00+03:00", d},
        {"20240902T140500z", d},
        {"2024-09-02T14:05:00.250Z", d.addMSecs(250)},
        {"2024-09-02", QDateTime(QDate(2024, 9, 2), QTime(0, 0)).toUTC()},
        {"  ", std::nullopt},
        {"dün", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFeedDate(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(FeedParserTest, CleanText) {
    struct Case {
        const char* in;
        QString want;
    };
    // Only decimal references are decoded, so &#x41; stays. Numbers that are no character become
    // U+FFFD: 0, the surrogate 55296 (0xD800), 1114112 (0x110000, one past the last code point)
    // and one too long for an integer. Tags are removed before decoding, so the "<b>" that appears
    // in the second case is kept as text.
    const Case cases[] = {
        {"<p>a</p><br/>b", "a b"},
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"&amp;amp;", "&amp;"},
        {"x&#65;&#39;&apos;y", "xA''y"},
        {"&#x41;", "&#x41;"},
        {"a&#0;b", QString("a") + QChar(0xFFFD) + "b"},
        {"a&#55296;b", QString("a") + QChar(0xFFFD) + "b"},
        {"a&#1114112;b", QString("a") + QChar(0xFFFD) + "b"},
        {"a&#99999999999999999999999;b", QString("a") + QChar(0xFFFD) + "b"},
        {"&#128138;", QString::fromUcs4(U"\U0001F48A", 1)},
        {" a \n\t b\u00a0 c ", "a b c"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanFeedText(QString::fromUtf8(c.in)), c.want) << c.in;
}

}  // namespace
}  // namespace davo

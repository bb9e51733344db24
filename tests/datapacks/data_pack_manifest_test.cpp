/*
 * Feeds hand-written JSON to DataPackManifest::parse and checks what it keeps, what it drops and
 * what it refuses. A shared helper supplies the required keys, so a test writes out just the
 * members it is about. Outcomes fall into three groups: an unusable document throws one of two
 * exception types, an unusable list entry is skipped while its neighbours load, and an unusable
 * optional value is left null. The last test then asks parsed manifests which delta suits an
 * installed version. No state is shared between the tests.
 */
#include "datapacks/data_pack_manifest.h"

#include <gtest/gtest.h>

#include "datapacks/data_pack_errors.h"

namespace davo {
namespace {

// Splices extra members in after the required keys, adding the comma only when there are some, so
// extra must hold complete JSON members without the outer braces. The digest is upper case here,
// which lets a caller check that parsing lowers it.
QString manifest(const QString& extra) {
    return QStringLiteral(
               R"({"format":"davo-data-pack-manifest","version":"2026.10","file":"davo.ndjson.gz",)"
               R"("sha256":"ABCDEF")") +
           (extra.isEmpty() ? QString() : "," + extra) + "}";
}

TEST(ManifestTest, ReadsEveryKnownKey) {
    const DataPackManifest m = DataPackManifest::parse(manifest(R"(
        "bytes": 1000.7, "createdAt": "2026-10-01", "counts": {"menus": 3, "files": 1},
        "announcements": [{"id":"a","title":"T","text":"X"}],
        "events": [{"id":"e1","title":"Kongre","start":"2026-10-06"}, {"id":"e1","title":"Tekrar","start":"2026-10-07"}, {"title":"kimliksiz"}],
        "extras": [{"id":"ek","file":"ek.gz","sha256":"FF","root":"r","version":"1",
                    "lazyFiles": {"count": 2, "bytes": 300}, "parent": 5, "contentSha256": "AB"}],
        "appVersion": "1.52.0+3", "minAppVersion": "bozuk", "appUrl": "https://davo.example/indir",
        "filesBaseUrl": "https://dosya.example/belgeler", "contentSha256": "x", "unknown": true)"));
    EXPECT_EQ(m.version, "2026.10");
    // The fraction is cut off, not rounded: 1000.7 would otherwise become 1001.
    EXPECT_EQ(m.bytes, 1000);
    EXPECT_EQ(m.sha256, "abcdef");
    EXPECT_EQ(m.announcements.size(), 1);
    // Three events go in and one comes out. The second repeats the id e1 and loses to the first,
    // and the third has no id.
    ASSERT_EQ(m.events.size(), 1);
    EXPECT_EQ(m.events[0].toMap().value("title").toString(), "Kongre");
    ASSERT_EQ(m.extras.size(), 1);
    const DataPackExtra& e = m.extras[0];
    EXPECT_EQ(e.title, "ek");  // defaults to the id
    EXPECT_TRUE(e.bundled);    // shipped unless told otherwise
    EXPECT_EQ(e.sha256, "ff");
    EXPECT_EQ(e.contentSha256, QString("ab"));
    EXPECT_EQ(e.lazyFileCount, 2);
    EXPECT_EQ(e.lazyFileBytes, 300);
    // A parent of the wrong type is dropped and the extra survives, unlike a numeric title, which
    // the next test expects to throw.
    EXPECT_FALSE(e.parent);
    EXPECT_EQ(m.appVersion, QString("1.52.0+3"));
    // Text that is no version number becomes null instead of failing the manifest.
    EXPECT_FALSE(m.minAppVersion);
    // The input has no closing slash; one is added so that relative file names can be appended.
    EXPECT_EQ(m.filesBaseUrl, QString("https://dosya.example/belgeler/"));
}

TEST(ManifestTest, FormatErrorsAndTypeErrorsAreApart) {
    struct Case {
        QString text;
        QString message;  // empty: a type error
    };
    // The cases run from broken JSON through a wrong top-level shape, a wrong format and a missing
    // required key to wrong value types. The last three hold numbers too large for 64 bits: 1e19
    // already exceeds the maximum of about 9.22e18. A bad count gets a message of its own,
    // different from that for a bad size.
    const QList<Case> cases = {
        {"{nope", "Manifest geçerli JSON değil."},
        {"[1]", "Bu bir veri paketi manifesti değil."},
        {R"({"format":"baska","version":"1","file":"f","sha256":"s"})",
         "Bu bir veri paketi manifesti değil."},
        {R"({"format":"davo-data-pack-manifest","version":"1","file":"f"})",
         "Manifest eksik: version, file, sha256 gerekli."},
        {manifest(R"("bytes": "1000")"), {}},
        {manifest(R"("counts": {"menus": "3"})"), {}},
        {manifest(R"("createdAt": 5, "counts": {})"), {}},
        {manifest(R"("extras": {"id": "x"})"), {}},
        {manifest(R"("extras": [{"id":"ek","file":"f","sha256":"s","root":"r","version":"1","title":7}])"),
         {}},
        {manifest(
             R"("extras": [{"id":"ek","file":"f","sha256":"s","root":"r","version":"1","bundled":"evet"}])"),
         {}},
        {manifest(R"("bytes": 1e300)"), "Manifest bozuk: sayı değeri geçersiz."},
        {manifest(R"("deltas": [{"from":"1","file":"d","sha256":"s","bytes":-1e300}])"),
         "Manifest bozuk: sayı değeri geçersiz."},
        {manifest(R"("counts": {"drugs": 1e19})"), "Veri paketi bozuk: başlıktaki kayıt sayısı geçersiz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.message.isEmpty()) {
            EXPECT_THROW(DataPackManifest::parse(c.text), DataPackTypeError);
            continue;
        }
        try {
            DataPackManifest::parse(c.text);
            // Reached only when parse returns normally; without it a wrongly accepted manifest
            // would pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const DataPackFormatError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ManifestTest, BadEntriesAreSkippedAndTheRestLoads) {
    // The first extra lacks root and the second is not an object. Of the deltas, the first has a
    // size of zero and the second has no digest. Only the last entry of each list is usable.
    const DataPackManifest m = DataPackManifest::parse(manifest(R"(
        "extras": [{"id":"ek","file":"f","sha256":"s","version":"1"}, 3,
                   {"id":"ok","file":"f","sha256":"s","root":"r","version":"1","bundled":false,"title":"Başlık"}],
        "deltas": [{"from":"1","file":"d","sha256":"s","bytes":0}, {"from":"1","file":"d","bytes":10},
                   {"from":"1","file":"d","sha256":"S","bytes":10.9}],
        "filesBaseUrl": "http://dosya.example/")"));
    ASSERT_EQ(m.extras.size(), 1);
    EXPECT_EQ(m.extras[0].title, "Başlık");
    EXPECT_FALSE(m.extras[0].bundled);
    ASSERT_EQ(m.deltas.size(), 1);
    EXPECT_EQ(m.deltas[0].bytes, 10);
    EXPECT_EQ(m.deltas[0].sha256, "s");
    // Plain http to an ordinary host is turned down, while the loopback addresses below may use
    // it.
    EXPECT_FALSE(m.filesBaseUrl);
    // An object in place of the deltas list counts as no deltas; the same mistake in extras is a
    // type error.
    EXPECT_TRUE(DataPackManifest::parse(manifest(R"("deltas": {"from": "1"})")).deltas.isEmpty());
    EXPECT_EQ(baseUrlOrNull(QString("http://127.0.0.1:8080/b")), QString("http://127.0.0.1:8080/b/"));
    EXPECT_EQ(baseUrlOrNull(QString("http://localhost/")), QString("http://localhost/"));
    EXPECT_FALSE(baseUrlOrNull(QString("ftp://dosya.example/")));
    // The third slash leaves the host part empty, so https alone is not enough.
    EXPECT_FALSE(baseUrlOrNull(QString("https:///yol")));
}

TEST(ManifestTest, DeltaForPicksTheFirstSmallEnoughDelta) {
    // The full size is passed as text so that an empty string can leave the key out altogether and
    // large integers reach the parser digit for digit.
    auto withDeltas = [](const QString& bytes, const QString& deltas) {
        return DataPackManifest::parse(manifest((bytes.isEmpty() ? QString() : "\"bytes\": " + bytes + ",") +
                                                "\"deltas\": [" + deltas + "]"));
    };
    const QString d499 = R"({"from":"v1","file":"a","sha256":"1","bytes":499})";
    const QString d500 = R"({"from":"v1","file":"b","sha256":"2","bytes":500})";
    const QString d100 = R"({"from":"v1","file":"c","sha256":"3","bytes":100})";
    // A delta must be smaller than half the full pack: 499 * 2 = 998 is below 1000, whereas 500 *
    // 2 = 1000 is not.
    EXPECT_EQ(withDeltas("1000", d499).deltaFor(QString("v1"))->file, "a");
    EXPECT_FALSE(withDeltas("1000", d500).deltaFor(QString("v1")));
    // List order decides among those that qualify. The 500-byte delta is passed over, then the
    // 499-byte one wins although a 100-byte one follows.
    EXPECT_EQ(withDeltas("1000", d500 + "," + d499 + "," + d100).deltaFor(QString("v1"))->file, "a");
    EXPECT_FALSE(withDeltas("", d100).deltaFor(QString("v1")));  // full size unknown
    EXPECT_FALSE(withDeltas("1000", d100).deltaFor(QString("v0")));
    EXPECT_FALSE(withDeltas("1000", d100).deltaFor(std::nullopt));
    // The largest 64-bit size with a delta just under half of it: twice 4611686018427387903 is one
    // less than the full size. As doubles the two would round to 2^62 and 2^63, exactly half, and
    // the delta would be refused, so the sizes have to stay exact integers from the parser to the
    // comparison.
    EXPECT_EQ(withDeltas("9223372036854775807",
                         R"({"from":"v1","file":"h","sha256":"4","bytes":4611686018427387903})")
                  .deltaFor(QString("v1"))
                  ->file,
              "h");
}

}  // namespace
}  // namespace davo

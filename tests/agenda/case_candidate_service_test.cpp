/*
 * Checks the search for court decisions against a loopback server: the request sent for each term,
 * the reading of its rows, the merging of the terms into one scan, and the cache and seen list
 * kept in the settings box. A term that fails is reported in the scan's errors while the others
 * still deliver. The service is one shared instance, but its stored state lies in the settings box
 * that the fixture opens, and the clock is fixed so that the default period and the scan time are
 * known.
 */
#include "agenda/case_candidate_service.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "agenda_fixture.h"
#include "core/net/http_fetch.h"
#include "support/run_task.h"
#include "utils/clock.h"

namespace davo {
namespace {

using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Builds a reply body in the service's nested form. Passing an undefined value leaves "metadata"
// out entirely, which is a different case from passing an empty object.
QByteArray rows(const QJsonArray& data, const QJsonValue& metadata = QJsonObject{{"FMTY", "SUCCESS"}}) {
    QJsonObject root{{"data", QJsonObject{{"data", data}}}};
    if (!metadata.isUndefined()) root.insert("metadata", metadata);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QJsonObject row(const QJsonValue& id, const QString& date, const QString& chamber = "10. Daire") {
    QJsonObject o{{"id", id}, {"esasNo", "2023/1"}, {"kararNo", "2024/2"}, {"kararTarihi", date}};
    if (!chamber.isEmpty()) o.insert("daireKurul", chamber);
    return o;
}

struct CaseCandidateServiceTest : AgendaFixture {
    const QDateTime now{QDate(2026, 10, 1), QTime(12, 0)};
    CaseCandidateService& service = CaseCandidateService::instance();
    void SetUp() override {
        AgendaFixture::SetUp();
        // Must follow the base SetUp, which opens the settings box and starts the server whose
        // address is stored here.
        settings().put(QString("outside_probe_host:danistay"), server->base());
        Clock::setNow(now);
    }
    // Answers each term (the only "andKelimeler" entry of the body) with its own reply.
    void answer(const QHash<QString, Reply>& byTerm) {
        // The replies are captured by value, because the handler runs on later requests, when the
        // argument of answer() is gone.
        server->on("/aramalist", [byTerm](const LoopbackHttpServer::Request& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            const QString term = body["data"].toObject()["andKelimeler"].toArray().at(0).toString();
            return byTerm.value(term, Reply::text("yok", 404));
        });
    }
    CaseScan scan(const QStringList& keywords = CaseCandidateService::kDefaultKeywords,
                  std::optional<QDateTime> since = std::nullopt) {
        return testing::runTask(service.scan(keywords, since));
    }
    // Covers the requests since the server started, so a test that scans more than once has to
    // skip the earlier ones.
    QStringList searchedTerms() const {
        QStringList out;
        for (const auto& r : server->requests())
            out << QJsonDocument::fromJson(r.body)["data"]["andKelimeler"][0].toString();
        return out;
    }
};

TEST_F(CaseCandidateServiceTest, SearchSendsThePayloadAndHeadersAndReadsRows) {
    // Of these five rows the bare string and the one with a null id are dropped; the other three
    // are kept even where date, chamber or numbers are missing.
    answer({{"eczacı",
             Reply::text(rows({row(1234567890123.0, "5.3.2026"), "x", QJsonObject{{"id", QJsonValue()}},
                               row("abc", "null", ""), QJsonObject{{"id", 7}}}))}});
    const QList<CaseCandidate> found = testing::runTask(service.search("  eczacı "));
    ASSERT_EQ(server->requests().size(), 1);
    const LoopbackHttpServer::Request& r = server->requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(r.header("Referer"), (server->base() + "/").toUtf8());
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), CaseCandidateService::payload("eczacı"));
    const QJsonObject data = CaseCandidateService::payload(" eczacı ")["data"].toObject();
    EXPECT_EQ(data.size(), 20);
    EXPECT_EQ(data["andKelimeler"].toArray(), QJsonArray{"eczacı"});
    EXPECT_EQ(data["siralama"], "3");
    EXPECT_EQ(data["siralamaDirection"], "desc");
    EXPECT_EQ(data["pageSize"], 30);
    EXPECT_EQ(data["pageNumber"], 1);
    EXPECT_EQ(data["madde"], "");

    ASSERT_EQ(found.size(), 3);
    // JSON numbers are doubles, so a long id has to be written out in full and not as 1.23457e+12.
    EXPECT_EQ(found[0].id, "1234567890123");
    EXPECT_EQ(found[0].key(), "danistay:1234567890123");
    EXPECT_EQ(found[0].court, "Danıştay 10. Daire");
    EXPECT_EQ(found[0].date, QDate(2026, 3, 5));
    EXPECT_EQ(found[0].keyword, "eczacı");
    EXPECT_EQ(found[0].citation(), "Danıştay 10. Daire, E. 2023/1, K. 2024/2");
    // Without a chamber the court is the bare name, with no trailing space.
    EXPECT_EQ(found[1].court, "Danıştay");
    EXPECT_FALSE(found[1].date);
    EXPECT_EQ(found[2].caseNo, "");
    CaseCandidate odd = found[1];
    odd.id = "1&x=2";
    odd.keyword = "eczane şube";
    // The id's "&" and "=" are escaped so that they cannot split the query; the space becomes "+"
    // and "ş" its two UTF-8 bytes.
    EXPECT_EQ(odd.url(), server->base() + "/getDokuman?id=1%26x%3D2&arananKelime=eczane+%C5%9Fube");
}

TEST_F(CaseCandidateServiceTest, MalformedRepliesFailOnlyTheirTerm) {
    const QString unexpected = "Karar arama hizmeti beklenmeyen yanıt verdi.";
    const QString refused = "Karar arama hizmeti hata verdi (istek biçimi değişmiş olabilir).";
    const QString unreadable = "Karar arama yanıtı okunamadı (biçim değişmiş olabilir).";
    // A metadata object has to say SUCCESS, so an empty one is refused just like an error; a
    // "data" of the wrong shape gives the third message.
    const QList<QPair<QByteArray, QString>> cases{
        {"[1,2]", unexpected},
        {rows({}, QJsonObject{{"FMTY", "ERROR"}}), refused},
        {rows({}, QJsonObject{}), refused},
        {R"({"data":[1]})", unreadable},
        {R"({"data":{"data":{}}})", unreadable},
        {"{}", unreadable},
    };
    // The second term gets a good reply each time, which shows that the broken first one neither
    // stops the scan nor spoils its result.
    for (const auto& [body, message] : cases) {
        answer({{"eczacı", Reply::text(body)}, {"eczane", Reply::text(rows({row("9", "1.9.2026")}))}});
        const CaseScan result = scan();
        ASSERT_EQ(result.errors.size(), 1) << body.toStdString();
        EXPECT_EQ(result.errors[0], qMakePair(QString("eczacı"), message)) << body.toStdString();
        ASSERT_EQ(result.items.size(), 1);
        EXPECT_EQ(result.items[0].keyword, "eczane");
    }
    // No "metadata" at all is accepted.
    answer({{"eczacı", Reply::text(rows({row("9", "1.9.2026")}, QJsonValue::Undefined))}});
    EXPECT_EQ(testing::runTask(service.search("eczacı")).size(), 1);
}

TEST_F(CaseCandidateServiceTest, ScanMergesSortsAndFiltersBySince) {
    // Rows "4", "5" and "6" have no usable date: the text "null", a date without a year, and a 31
    // February.
    answer({{"eczacı", Reply::text(rows({row("1", "1.10.2025"), row("2", "30.9.2025"), row("3", "12.5.2026"),
                                         row("4", "null"), row("5", "1.2")}))},
            {"eczane",
             Reply::text(rows({row("3", "12.5.2026"), row("6", "31.02.2026"), row("7", "2.8.2026")}))}});
    const CaseScan result = scan();
    QStringList ids;
    for (const CaseCandidate& c : result.items) ids << c.id;
    // Since defaults to 1 October 2025: that day stays, the day before goes; undated last.
    ASSERT_EQ(ids.mid(0, 3), QStringList({"7", "3", "1"}));
    // Compared as a set because the order among undated rows is not fixed here.
    EXPECT_EQ(QSet<QString>(ids.begin() + 3, ids.end()), QSet<QString>({"4", "5", "6"}));
    EXPECT_EQ(result.items[1].keyword, "eczacı");  // the first term to find it keeps it
    EXPECT_EQ(result.at, now);
    EXPECT_TRUE(result.errors.isEmpty());

    // The cache keeps the merged, sorted result, dates included, so it can be shown again without
    // a request.
    const QList<CaseCandidate> cached = service.cached();
    ASSERT_EQ(cached.size(), 6);
    EXPECT_EQ(cached[0].id, "7");
    EXPECT_EQ(cached[0].date, QDate(2026, 8, 2));
    EXPECT_EQ(CaseCandidateService::lastScan(), now);
    EXPECT_EQ(service.newCount(), 6);

    // The limit is inclusive: "3", dated on that very day, stays while "1" and "2" are too old.
    // Undated rows pass, since nothing shows that they are older.
    const CaseScan narrow = scan({"eczacı"}, QDateTime(QDate(2026, 5, 12), QTime(0, 0)));
    QStringList kept;
    for (const CaseCandidate& c : narrow.items) kept << c.id;
    EXPECT_EQ(kept, QStringList({"3", "4", "5"}));
}

TEST_F(CaseCandidateServiceTest, FailingTermsAndTermLimits) {
    answer({{"eczacı", Reply::text(rows({row("1", "1.9.2026")}))},
            {"eczane", Reply::dropped(Reply::Drop::BeforeHead)}});
    const CaseScan half = scan();
    ASSERT_EQ(half.errors.size(), 1);
    EXPECT_EQ(half.errors[0].first, "eczane");
    EXPECT_FALSE(half.errors[0].second.isEmpty());
    // One answering term is enough for the scan to be stored.
    EXPECT_EQ(service.cached().size(), 1);

    const QVariant cacheBefore = settings().get("cases:cache");
    Clock::setNow(now.addDays(1));
    answer({{"eczacı", Reply::text("bakım", 503)}, {"eczane", Reply::text("bakım", 503)}});
    const CaseScan none = scan();
    EXPECT_EQ(none.errors.size(), 2);
    EXPECT_EQ(none.errors[0].second, "Sunucu 503 döndürdü.");
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_EQ(none.at, now.addDays(1));
    // When every term fails, the returned scan carries the new time but nothing is stored, so the
    // earlier cache and its time remain.
    EXPECT_EQ(settings().get("cases:cache"), cacheBefore);
    EXPECT_EQ(CaseCandidateService::lastScan(), now);

    server->on("/aramalist", Reply::text(rows({})));
    const int before = int(server->requests().size());
    scan({" a ", "", "b", "c", "d", "e"});
    // Terms are trimmed and blank ones dropped before the limit of four is applied, so "" takes no
    // place and "e" is the one left out. mid(before) skips the requests of the scans above.
    EXPECT_EQ(searchedTerms().mid(before), QStringList({"a", "b", "c", "d"}));

    const int blankStart = int(server->requests().size());
    const CaseScan blank = scan({" ", ""});
    EXPECT_EQ(server->requests().size(), blankStart);
    EXPECT_TRUE(blank.items.isEmpty());
    // With no usable term nothing could fail, so this counts as a successful scan: it empties the
    // cache and moves the scan time, unlike the scan in which both terms failed.
    EXPECT_EQ(settings().get("cases:cache").toString(), "[]");
    EXPECT_EQ(CaseCandidateService::lastScan(), now.addDays(1));
}

TEST_F(CaseCandidateServiceTest, SeenKeysAreCappedAndCacheReadsLeniently) {
    // Entries without an id and the bare string are dropped. A missing or null "s" falls back to
    // "danistay", a numeric id becomes text, and an unreadable date is left empty.
    settings().put(QString("cases:cache"),
                   QString(R"([{"id":"1","c":"Danıştay","d":"2026-01-02T00:00:00.000"},{"s":"x","id":2},)"
                           R"({"c":"kimliksiz"},{"id":null},"metin",{"id":"3","s":null,"d":"dün"}])"));
    const QList<CaseCandidate> cached = service.cached();
    ASSERT_EQ(cached.size(), 3);
    EXPECT_EQ(cached[0].key(), "danistay:1");
    EXPECT_EQ(cached[0].date, QDate(2026, 1, 2));
    EXPECT_EQ(cached[1].key(), "x:2");
    EXPECT_EQ(cached[2].key(), "danistay:3");
    EXPECT_FALSE(cached[2].date);
    EXPECT_EQ(service.newCount(), 3);

    QStringList keys;
    for (int i = 0; i < 2000; ++i) keys << QString("danistay:k%1").arg(i);
    // Puts a cached key in the oldest place of a list that is exactly at the cap, so the next new
    // key pushes it out.
    keys[0] = "danistay:1";
    service.markSeen(keys);
    // "danistay:1" is seen now, which leaves "x:2" and "danistay:3" as new.
    EXPECT_EQ(service.newCount(), 2);
    // "danistay:3" would be entry 2001, so the oldest goes. Naming "danistay:1" again does not
    // move it to the end, and so it is the one that is lost.
    service.markSeen({"danistay:1", "danistay:3"});  // present keys keep their place
    EXPECT_EQ(service.seen().size(), 2000);
    EXPECT_EQ(service.seen().first(), "danistay:k1");
    // "danistay:3" is no longer new but "danistay:1" is, together with "x:2", so the number stays
    // 2.
    EXPECT_EQ(service.newCount(), 2);  // the oldest, "danistay:1", dropped out: new again
    EXPECT_EQ(service.seen().last(), "danistay:3");

    settings().put(QString("cases:cache"), QString("{bozuk"));
    EXPECT_TRUE(service.cached().isEmpty());
}

TEST(CaseCandidateDatesTest, MonthsBackRollsAcrossYearsAndMonthEnds) {
    // Six months before 31 August is 31 February, which rolls over instead of stopping at the
    // month's end: with 28 days in February it becomes 3 March, and in the leap year below 2
    // March.
    EXPECT_EQ(CaseCandidateService::monthsBack(QDate(2026, 8, 31), 6).date(), QDate(2026, 3, 3));
    EXPECT_EQ(CaseCandidateService::monthsBack(QDate(2024, 8, 31), 6).date(), QDate(2024, 3, 2));
    // March minus six months passes the start of the year and lands in September of the year
    // before.
    EXPECT_EQ(CaseCandidateService::monthsBack(QDate(2026, 3, 15), 6).date(), QDate(2025, 9, 15));
    EXPECT_EQ(CaseCandidateService::monthsBack(QDate(2026, 1, 10), 24).date(), QDate(2024, 1, 10));
    EXPECT_EQ(CaseCandidateService::monthsBack(QDate(2026, 5, 1), 12).time(), QTime(0, 0));
    // A day that does not exist is refused here and does not roll over as it does in monthsBack.
    EXPECT_EQ(CaseCandidateService::parseDate("31.02.2026"), std::nullopt);
    EXPECT_EQ(CaseCandidateService::parseDate("1.2"), std::nullopt);
    EXPECT_EQ(CaseCandidateService::parseDate("01/02/2026"), std::nullopt);
    EXPECT_EQ(CaseCandidateService::parseDate("1.2.2026"), QDate(2026, 2, 1));
}

}  // namespace
}  // namespace davo

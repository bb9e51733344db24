/*
 * Runs HTTP calls against a loopback server and checks three things together: the text or JSON
 * returned, the message and status of a failure, and the entry left in the network log. Addresses
 * are parsed first, then the request runs, its outcome is logged, and JSON is parsed last. That
 * order decides what a log entry can hold. The parser tests need no server, while the
 * HttpFetchTest fixture supplies one along with an open log box.
 */
#include "core/net/http_fetch.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>

#include "core/box_store.h"
#include "core/net/http_client.h"
#include "core/net/net_log.h"
#include "core/user_text.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using Reply = LoopbackHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

struct HttpFetchTest : TempDocumentsTest {
    LoopbackHttpServer server;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // A closed net_log box keeps nothing, so without this step the checks on log entries would
        // find none.
        BoxStore::openBox("net_log");
    }

    // The failure a call ends with; fails the test when it succeeds.
    template <typename T>
    HttpFetchException failureOf(QCoro::Task<T> task) {
        // Another exception type is not caught here and fails the test as an unexpected throw.
        try {
            runTask(std::move(task));
        } catch (const HttpFetchException& e) {
            return e;
        }
        // ADD_FAILURE does not end the function, so a placeholder still has to be returned.
        ADD_FAILURE() << "the request succeeded";
        return HttpFetchException(QString());
    }
    // Drives the request to its end before returning. A failure comes out as an exception, so
    // tests that expect one use failureOf instead.
    QString get(const QString& path, HttpGetOptions options = {}) {
        return runTask(httpGetText(server.url(path), options));
    }
    HttpGetOptions withTimeout(std::chrono::milliseconds timeout) {
        HttpGetOptions o;
        o.timeout = timeout;
        return o;
    }
    // Calling last() on an empty list is not allowed, so an empty log yields a default entry.
    NetLogEntry lastEntry() {
        const QList<NetLogEntry> all = NetLog::instance().all();
        return all.isEmpty() ? NetLogEntry{} : all.last();
    }
};

}  // namespace

TEST(ParseHttpUri, AcceptsOnlyHttpAddressesWithAHost) {
    // Spaces and line ends around the address are trimmed before it is parsed.
    EXPECT_EQ(parseHttpUri("  https://www.tcmb.gov.tr/kurlar/today.xml \n").toString(),
              "https://www.tcmb.gov.tr/kurlar/today.xml");
    // Without the https-only flag, plain http to a local network address is accepted.
    EXPECT_EQ(parseHttpUri("http://192.168.1.20/a").host(), "192.168.1.20");
    for (const char* bad :
         {"ftp://ornek.org/dosya", "www.ornek.org/x", "https://", "https:///yol", "http://a b/"}) {
        // EXPECT_THROW alone could not look at the message, so the exception is caught by hand and
        // a call that returns is reported as a failure.
        try {
            parseHttpUri(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const HttpFetchException& e) {
            EXPECT_EQ(e.message(), "Adres geçerli bir http(s) adresi olmalı.") << bad;
            // No server was asked, so there is no status to carry.
            EXPECT_FALSE(e.statusCode());
        }
    }
}

TEST(ParseHttpUri, AnAddressWithoutItsHostSaysTheServiceIsNotConfigured) {
    // What a feature builds from an empty host setting: nothing, or only the path.
    for (const char* unset : {"", "  ", "/manifest.json", "/feed"}) {
        try {
            parseHttpUri(QString::fromUtf8(unset));
            ADD_FAILURE() << unset;
        } catch (const HttpFetchException& e) {
            EXPECT_EQ(e.message(), kServiceNotConfigured) << unset;
        }
    }
}

TEST(ParseHttpUri, HttpsOnlyLetsPlainHttpThroughOnlyOnLoopback) {
    // The second argument turns on the https-only rule. The exception covers the name localhost
    // and both loopback IP forms, with or without a port, and ignores letter case.
    for (const char* ok : {"https://veri.ornek.org/m.json", "http://localhost:8080/m.json",
                           "http://127.0.0.1/m.json", "http://[::1]:9000/m.json", "HTTP://LOCALHOST/m.json"})
        EXPECT_NO_THROW(parseHttpUri(QString::fromUtf8(ok), true)) << ok;
    // Private network ranges do not count as loopback, so they are refused like a public host.
    for (const char* refused :
         {"http://192.168.1.20/m.json", "http://10.0.0.1/m.json", "http://veri.ornek.org/m.json"}) {
        try {
            parseHttpUri(QString::fromUtf8(refused), true);
            ADD_FAILURE() << refused;
        } catch (const HttpsOnlyException& e) {
            EXPECT_EQ(e.message(), "Veri paketi adresi https olmalı.") << refused;
        }
    }
    // An address that is no web address at all is refused as such, not as plain http.
    try {
        // Handlers are tried in order, so the HttpsOnlyException one stands first to report the
        // wrong kind of refusal before the other can accept it.
        parseHttpUri(QStringLiteral("ftp://veri.ornek.org/m.json"), true);
        ADD_FAILURE();
    } catch (const HttpsOnlyException&) {
        ADD_FAILURE() << "an ftp address taken for plain http";
    } catch (const HttpFetchException& e) {
        EXPECT_EQ(e.message(), "Adres geçerli bir http(s) adresi olmalı.");
    }
}

TEST_F(HttpFetchTest, Status200GivesTheBodyAndOneLogEntry) {
    server.on("/kurlar/today.xml", Reply::text("<Currency/>"));
    // The query goes out with the request but must not show up in the logged path checked below.
    EXPECT_EQ(get("/kurlar/today.xml?gun=bugun"), "<Currency/>");
    const QList<NetLogEntry> all = NetLog::instance().all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].job, "dış kaynak");
    EXPECT_EQ(all[0].host, "127.0.0.1");
    EXPECT_EQ(all[0].path, "/kurlar/today.xml");
    EXPECT_EQ(all[0].status, 200);
    // The length of "<Currency/>" in bytes.
    EXPECT_EQ(all[0].bytes, 11);
    EXPECT_FALSE(all[0].error);
}

TEST_F(HttpFetchTest, AnyStatusOtherThan200FailsWithItsNumber) {
    // 204 and 304 are not errors in HTTP terms, but here 200 is the one status that counts as
    // success.
    for (int status : {204, 304, 404, 503}) {
        server.on("/durum", Reply::text(status == 404 ? "bulunamadı" : "", status));
        const HttpFetchException e = failureOf(httpGetText(server.url("/durum")));
        const QString message = QStringLiteral("Sunucu %1 döndürdü.").arg(status);
        EXPECT_EQ(e.message(), message);
        EXPECT_EQ(e.statusCode(), status);
        const NetLogEntry entry = lastEntry();
        EXPECT_EQ(entry.status, status);
        EXPECT_EQ(entry.error, message);
        // Holds for the 404 round as well, although that reply has a body.
        EXPECT_EQ(entry.bytes, 0);
    }
}

TEST_F(HttpFetchTest, BodyCapIsInclusive) {
    // One body sits exactly on the limit and the other a single byte above it, so an off-by-one in
    // the comparison would fail one of the two checks.
    server.on("/tam", Reply::text(QByteArray(kDefaultMaxBytes, 'a')));
    server.on("/fazla", Reply::text(QByteArray(kDefaultMaxBytes + 1, 'a')));
    EXPECT_EQ(get("/tam").size(), kDefaultMaxBytes);
    EXPECT_EQ(failureOf(httpGetText(server.url("/fazla"))).message(), "Yanıt beklenenden büyük.");
    // The head had already delivered its status when the body grew too large, so the entry pairs
    // status 200 with a failure.
    EXPECT_EQ(lastEntry().status, 200);
    EXPECT_EQ(lastEntry().bytes, 0);  // a failed request logs no bytes

    // A smaller cap of the caller applies as well, chunk by chunk.
    server.on("/parca", Reply::paced(QByteArray(100, 'b'), 3, 10));
    HttpGetOptions small;
    // Three chunks of 100 bytes arrive: 200 still fits under 250, and the third chunk brings the
    // sum to 300.
    small.maxBytes = 250;
    EXPECT_EQ(failureOf(httpGetText(server.url("/parca"), small)).message(), "Yanıt beklenenden büyük.");
}

TEST_F(HttpFetchTest, TimeOutCountsPerWaitNotForTheWholeTransfer) {
    // Twelve gaps of 100 ms: far longer in all than the time-out, yet every wait is short.
    server.on("/yavas", Reply::paced("xy", 13, 100));
    // 13 chunks of 2 bytes make 26. The gaps add up to about 1200 ms against a time-out of 700 ms,
    // so a limit on the whole transfer would fail here.
    EXPECT_EQ(get("/yavas", withTimeout(700ms)).size(), 26);

    // The head comes at once; the time-out leaves it room on a busy machine.
    server.on("/duraklayan", Reply::paced("xy", 2, 4000));
    // The 4000 ms pause between the two chunks is longer than the 1500 ms allowed for one wait.
    EXPECT_EQ(failureOf(httpGetText(server.url("/duraklayan"), withTimeout(1500ms))).message(),
              "Sunucu zamanında yanıt vermedi.");
    // The status was known before the body stalled, so it stays in the entry.
    EXPECT_EQ(lastEntry().status, 200);

    Reply late = Reply::text("geç");
    // Now the head itself is late: 1500 ms against a time-out of 400 ms. No status is known when
    // the wait ends, so the entry has none.
    late.headDelayMs = 1500;
    server.on("/gec", late);
    EXPECT_EQ(failureOf(httpGetText(server.url("/gec"), withTimeout(400ms))).message(),
              "Sunucu zamanında yanıt vermedi.");
    EXPECT_FALSE(lastEntry().status);
}

TEST_F(HttpFetchTest, ADrippingServerStopsAtTheTotalTimeLimit) {
    // A byte every 100 ms keeps every wait short, but the whole transfer would take four seconds.
    server.on("/damla", Reply::paced("x", 40, 100));
    HttpGetOptions options = withTimeout(700ms);
    // At one byte per 100 ms the 700 ms wait limit does not run out, so this 800 ms limit has to
    // stop the transfer, long before the 40 bytes are through.
    options.totalTimeout = 800ms;
    EXPECT_EQ(failureOf(httpGetText(server.url("/damla"), options)).message(),
              "Sunucu zamanında yanıt vermedi.");
    EXPECT_EQ(lastEntry().status, 200);

    // The limit counts the wait for the head too.
    Reply late = Reply::text("geç");
    late.headDelayMs = 1500;
    server.on("/gec", late);
    // Raised above the head delay of 1500 ms, so that the total limit of 800 ms is what ends this
    // request.
    options.timeout = 5s;
    EXPECT_EQ(failureOf(httpGetText(server.url("/gec"), options)).message(),
              "Sunucu zamanında yanıt vermedi.");

    // With both limits at five seconds, five bytes spaced 50 ms apart finish easily, which shows
    // that a total limit does not disturb a short transfer.
    options.totalTimeout = 5s;
    server.on("/kisa", Reply::paced("x", 5, 50));
    EXPECT_EQ(get("/kisa", options), "xxxxx");
}

TEST_F(HttpFetchTest, InvalidUtf8IsReplacedNotRefused) {
    // The body is decoded as UTF-8 whatever charset the reply declares. Read as iso-8859-9, the
    // two bytes would be letters. As UTF-8 they are invalid, and each becomes one U+FFFD.
    server.on("/bozuk", Reply::text(QByteArray("ok \xff\xfe son"), 200, "text/plain; charset=iso-8859-9"));
    EXPECT_EQ(get("/bozuk"), QStringLiteral("ok \uFFFD\uFFFD son"));
}

TEST_F(HttpFetchTest, HeadersFixedUserAgentCallersOverAndJsonBody) {
    server.on("/a", Reply::text("x"));
    get("/a");
    HttpGetOptions own;
    // The lower-case name is deliberate: header names ignore case, so this must replace the
    // built-in User-Agent and not travel beside it.
    own.headers = {{"user-agent", "Baska/2.0"}, {"X-Ek", "1"}};
    get("/a", own);
    server.on("/post", Reply::text(R"({"tamam":true})", 200, "application/json"));
    const QJsonValue reply = runTask(httpPostJson(server.url("/post"), QJsonObject{{"ad", "Ayşe"}},
                                                  {{"Content-Type", "text/plain"}, {"Accept", "text/html"}},
                                                  "DAVO merkezî hizmet"));
    EXPECT_TRUE(reply.toObject().value("tamam").toBool());

    const QList<LoopbackHttpServer::Request> seen = server.requests();
    // Guards the indexing below; the requests are in the order they were sent.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].header("User-Agent"), "DAVO/1.0 (eczacilik bilgi uygulamasi)");
    EXPECT_EQ(seen[1].header("User-Agent"), "Baska/2.0");
    EXPECT_EQ(seen[1].headerCount("User-Agent"), 1);
    EXPECT_EQ(seen[1].header("X-Ek"), "1");
    EXPECT_EQ(seen[2].method, "POST");
    // The caller asked for text/plain, but the body is always JSON here, so this header is not
    // open to override, unlike Accept.
    EXPECT_EQ(seen[2].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(seen[2].header("Accept"), "text/html");  // a caller's value wins
    EXPECT_EQ(QString::fromUtf8(seen[2].body), QStringLiteral(R"({"ad":"Ayşe"})"));
    EXPECT_EQ(lastEntry().job, "DAVO merkezî hizmet");
}

TEST_F(HttpFetchTest, JsonOfHtmlIsLoggedAsSuccessThenRefused) {
    server.on("/sayfa", Reply::text("<html><body>Bakım</body></html>", 200, "text/html"));
    // The transfer is logged before the text is parsed. The entry therefore shows a success with
    // its bytes, although the caller receives an exception.
    EXPECT_EQ(failureOf(httpGetJson(server.url("/sayfa"))).message(), "Sunucu geçerli JSON döndürmedi.");
    const NetLogEntry entry = lastEntry();
    EXPECT_EQ(entry.status, 200);
    EXPECT_FALSE(entry.error);
    EXPECT_GT(entry.bytes, 0);
    EXPECT_EQ(server.requests().last().header("Accept"), "application/json");

    server.on("/sayi", Reply::text(" 42 ", 200, "application/json"));
    // A bare number with blanks around it counts as a complete JSON document.
    EXPECT_EQ(runTask(httpGetJson(server.url("/sayi"))).toInt(), 42);
}

TEST(ParseJsonText, ScalarsObjectsAndRefusals) {
    // The parsed value is wrapped, so a valid JSON null stays distinct from text that could not be
    // parsed.
    EXPECT_TRUE(parseJsonText("null")->isNull());
    EXPECT_EQ(parseJsonText("\"metin\"")->toString(), "metin");
    EXPECT_TRUE(parseJsonText("true")->toBool());
    EXPECT_EQ(parseJsonText("[1,2]")->toArray().size(), 2);
    EXPECT_EQ(parseJsonText(R"({"a":1})")->toObject().value("a").toInt(), 1);
    // "1,2" guards against parsing scalars by putting brackets around the text, which would turn
    // it into the valid array [1,2].
    for (const char* bad : {"", "1,2", "1] , [2", "{a:1}", "<html>", "[1"})
        EXPECT_FALSE(parseJsonText(bad)) << bad;
}

TEST_F(HttpFetchTest, FailureBeforeAnyResponseLogsNoStatusAndNoBytes) {
    server.on("/kopan", Reply::dropped(Reply::Drop::BeforeHead));
    EXPECT_EQ(failureOf(httpGetText(server.url("/kopan"))).message(),
              "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    NetLogEntry entry = lastEntry();
    EXPECT_FALSE(entry.status);
    EXPECT_EQ(entry.bytes, 0);
    EXPECT_EQ(entry.error, "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");

    // Nobody listens on a port that was just given up.
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the listener again leaves an address
    // where the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const HttpFetchException refused =
        failureOf(httpGetText(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_EQ(refused.message(), "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    EXPECT_FALSE(lastEntry().status);

    // Cut off in the middle of the body: the head had arrived.
    server.on("/yarim", Reply::dropped(Reply::Drop::AfterHead));
    EXPECT_EQ(failureOf(httpGetText(server.url("/yarim"))).message(),
              "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    // The message is the same as for a connection that never opened, so the logged status is what
    // tells the two apart.
    EXPECT_EQ(lastEntry().status, 200);
}

TEST_F(HttpFetchTest, AnInvalidAddressFailsBeforeAnyRequestAndIsNotLogged) {
    // The refusal must come out of the task, not out of the call: httpGetText is evaluated before
    // failureOf enters its try block.
    EXPECT_EQ(failureOf(httpGetText("ftp://ornek.org/")).message(),
              "Adres geçerli bir http(s) adresi olmalı.");
    EXPECT_TRUE(NetLog::instance().all().isEmpty());
}

TEST_F(HttpFetchTest, RedirectsAreFollowedAtMostFiveTimes) {
    // Builds a chain from /r1 to /r7. Starting at /r2 takes five hops to the text, and starting at
    // /r1 takes six, one more than allowed.
    for (int i = 1; i <= 6; ++i)
        server.on(QByteArray("/r") + QByteArray::number(i),
                  Reply::redirect(QByteArray("/r") + QByteArray::number(i + 1)));
    server.on("/r7", Reply::text("vardık"));
    EXPECT_EQ(get("/r2"), "vardık");  // five redirects
    // The entry names the path that was asked for, not the one where the redirects ended.
    EXPECT_EQ(lastEntry().path, "/r2");
    const HttpFetchException tooMany = failureOf(httpGetText(server.url("/r1")));
    EXPECT_EQ(tooMany.message().toStdString(), "Bağlantı hatası: Too many redirects");
    // Redirect replies did arrive, but giving up on them is a connection error and carries no
    // status.
    EXPECT_FALSE(tooMany.statusCode());

    // The one factory every download uses never steps down from https to http.
    const QNetworkRequest request = newHttpRequest(QUrl("https://ornek.org/"));
    EXPECT_EQ(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(request.maximumRedirectsAllowed(), 5);
    EXPECT_EQ(newHttpClient()->redirectPolicy(), QNetworkRequest::NoLessSafeRedirectPolicy);
}

TEST(HttpFetchMessages, ConnectionErrorTextNeverNamesTheHomeFolder) {
    // qgetenv returns an empty array for both an unset and an empty HOME, so this flag is needed
    // to restore the right state.
    const bool had = qEnvironmentVariableIsSet("HOME");
    const QByteArray old = qgetenv("HOME");
    qputenv("HOME", "/home/ayse");
    EXPECT_EQ(http_messages::connectionErrorMessage("Cannot open /home/ayse/.cache/davo"),
              "Bağlantı hatası: Cannot open ~/.cache/davo");
    if (had)
        qputenv("HOME", old);
    else
        qunsetenv("HOME");
}

TEST_F(HttpFetchTest, TwoRequestsEndingTogetherKeepBothEntries) {
    server.on("/bir", Reply::paced("1", 3, 30));
    server.on("/iki", Reply::paced("2", 3, 30));
    // The lambda object holds the captured references and must outlive the coroutine, which the
    // named variable ensures.
    auto both = [&]() -> QCoro::Task<QStringList> {
        // A QCoro task starts running when it is called, so both requests are under way before the
        // first co_await. Awaiting them in turn fixes the order of the texts, not of the
        // transfers.
        auto first = httpGetText(server.url("/bir"));
        auto second = httpGetText(server.url("/iki"));
        QStringList texts;
        texts << co_await std::move(first);
        texts << co_await std::move(second);
        co_return texts;
    };
    EXPECT_EQ(runTask(both()), QStringList({"111", "222"}));
    QStringList paths;
    for (const NetLogEntry& e : NetLog::instance().all()) paths << e.path;
    // Which request is logged first is not fixed, so the paths are sorted before the comparison. A
    // log write that overwrote the other's entry would leave one path missing.
    paths.sort();
    EXPECT_EQ(paths, QStringList({"/bir", "/iki"}));
}

TEST_F(HttpFetchTest, AFailingLogWriteNeverFailsTheRequest) {
    // Reopens the log box read-only, so that writing an entry is refused while requests go on.
    BoxStore::box("net_log").close();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("salt okunur");
    BoxStore::openBox("net_log", readOnly);
    server.on("/a", Reply::text("x"));
    EXPECT_EQ(get("/a"), "x");
    server.on("/b", Reply::text("", 404));
    // The caller must see the failure of the request itself, not the box's read-only message.
    EXPECT_EQ(failureOf(httpGetText(server.url("/b"))).message(), "Sunucu 404 döndürdü.");
}

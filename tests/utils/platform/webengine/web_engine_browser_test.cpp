// The real browser against the loopback server, with 127.0.0.1 as the allowed domain: the host
// "localhost" reaches the same server but lies outside the domain.
#include "utils/platform/webengine/web_engine_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "sgk/medula_portal.h"
#include "support/loopback_http_server.h"

using davo::testing::LoopbackHttpServer;

namespace {

// An upper limit in milliseconds, not a delay: the waits that use it end as soon as their
// condition holds.
constexpr int kWaitMs = 60000;

// Members are destroyed in reverse order, so the screen, and with it the browser, goes before the
// server it talks to.
struct WebEngineBrowserTest : ::testing::Test {
    LoopbackHttpServer server;
    std::unique_ptr<QWidget> screen;
    // Not owned here: the screen is its Qt parent and deletes it, so the pointer is valid only
    // while the screen lives.
    davo::WebEngineBrowser* browser = nullptr;

    void SetUp() override {
        if (QApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "No X display for the embedded browser; run under xvfb-run -a.";
        server.on("/eczane/login.jsp",
                  LoopbackHttpServer::Reply::text(startPage(), 200, "text/html; charset=utf-8"));
        server.on("/eczane/liste.jsp",
                  LoopbackHttpServer::Reply::text("<html><body><p id='liste'>Liste</p></body></html>", 200,
                                                  "text/html; charset=utf-8"));
        server.on("/disari", LoopbackHttpServer::Reply::text("<html><body>disari</body></html>", 200,
                                                             "text/html; charset=utf-8"));
        // The attachment header is what turns following this link into a download instead of a
        // page to display.
        auto csv = LoopbackHttpServer::Reply::text("Fatura No;Tutar\n1;10,00\n", 200, "text/csv");
        csv.headers.append(
            qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"liste.csv\"")));
        server.on("/liste.csv", csv);
    }

    QByteArray startPage() const {
        // Built at run time because the port is known only then. The link leads back to this same
        // server under another host name, so a request that slipped through would be recorded and
        // counted.
        const QByteArray outside = "http://localhost:" + QByteArray::number(server.port());
        return "<html><head><meta charset='utf-8'></head><body>"
               "<table><tr><th>Fatura No</th><th>Tutar</th></tr><tr><td>A1</td><td>1.234,50</td></tr></table>"
               "<a id='disari' href='" +
               outside + "/disari'>dışarı</a> <a id='indir' href='/liste.csv'>indir</a></body></html>";
    }

    void open() {
        screen = std::make_unique<QWidget>();
        davo::EmbeddedBrowserOptions options;
        options.startUrl = QUrl(server.url("/eczane/login.jsp"));
        options.allowNavigation = [](const QUrl& url) {
            return davo::sgkAdresi(url, QStringLiteral("127.0.0.1"));
        };
        browser = new davo::WebEngineBrowser(options, screen.get());
        browser->view()->resize(800, 600);
        screen->resize(800, 600);
        screen->show();
        // The spies are connected before the event loop runs again, so signals that follow
        // construction are not missed. Both are local, so each test makes its own for what comes
        // later.
        QSignalSpy created(browser, &davo::EmbeddedBrowser::created);
        QSignalSpy finished(browser, &davo::EmbeddedBrowser::pageFinished);
        ASSERT_TRUE(finished.wait(kWaitMs));
        EXPECT_EQ(created.count(), 1);
        ASSERT_EQ(finished.first().first().toUrl(), QUrl(server.url("/eczane/login.jsp")));
    }

    QVariant run(const QString& script) {
        QVariant result;
        bool done = false;
        // The coroutine works through the lambda's references, so the lambda, `result` and `done`
        // must all stay alive until it has finished. That is why the lambda has a name and is not
        // called as a temporary.
        auto task = [&]() -> QCoro::Task<void> {
            auto running = browser->runJavaScript(script);
            result = co_await running;
            done = true;
        };
        auto t = task();
        // Waits in steps of 50 ms, at most 1200 of them, and runs the event loop meanwhile so that
        // the page's answer can arrive.
        for (int i = 0; i < kWaitMs / 50 && !done; ++i) QTest::qWait(50);
        EXPECT_TRUE(done) << script.toStdString();
        return result;
    }

    int requestsFor(const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.path == path ? 1 : 0;
        return n;
    }
};

TEST_F(WebEngineBrowserTest, OpensTheStartPageAndReadsItsHtml) {
    open();
    const QVariant html = run(QStringLiteral("document.documentElement.outerHTML"));
    ASSERT_EQ(html.typeId(), QMetaType::QString);
    EXPECT_TRUE(html.toString().contains(QStringLiteral("<th>Fatura No</th>")));
    // Other results come as the page gives them; the screen takes only text.
    EXPECT_NE(run(QStringLiteral("1 + 1")).typeId(), QMetaType::QString);
}

TEST_F(WebEngineBrowserTest, KeepsLinksAndPopUpsInsideTheDomain) {
    open();
    QSignalSpy refused(browser, &davo::EmbeddedBrowser::navigationRefused);
    QSignalSpy finished(browser, &davo::EmbeddedBrowser::pageFinished);

    run(QStringLiteral("document.getElementById('disari').click(); true"));
    // The refusal may already have come while run() was processing events, so the count is read
    // first; waiting alone would then miss it.
    ASSERT_TRUE(refused.count() > 0 || refused.wait(kWaitMs));
    EXPECT_EQ(refused.last().first().toUrl().host(), QStringLiteral("localhost"));

    const QString outside = QStringLiteral("http://localhost:%1/disari").arg(server.port());
    run(QStringLiteral("window.open('%1'); true").arg(outside));
    // The link has already caused one refusal, so the pop-up must add another.
    ASSERT_TRUE(refused.count() > 1 || refused.wait(kWaitMs));
    EXPECT_EQ(refused.last().first().toUrl(), QUrl(outside));
    // A request that should not happen gives no signal to wait for, so it gets 300 ms to arrive
    // before the count is taken.
    QTest::qWait(300);
    EXPECT_EQ(requestsFor("/disari"), 0);
    EXPECT_EQ(run(QStringLiteral("location.pathname")).toString(), QStringLiteral("/eczane/login.jsp"));

    // A pop-up inside the domain opens in the same view. The page may finish while the script's
    // answer is still awaited, so the spy is read before waiting on it.
    const QUrl list(server.url("/eczane/liste.jsp"));
    // Looks through all the recorded pages, since the one wanted need not be the first or the last
    // to finish.
    const auto listFinished = [&] {
        for (const auto& args : finished)
            if (args.first().toUrl() == list) return true;
        return false;
    };
    run(QStringLiteral("window.open('/eczane/liste.jsp'); true"));
    for (int i = 0; i < kWaitMs / 50 && !listFinished(); ++i) QTest::qWait(50);
    EXPECT_TRUE(listFinished());
}

TEST_F(WebEngineBrowserTest, RefusesDownloads) {
    open();
    QSignalSpy refused(browser, &davo::WebEngineBrowser::downloadRefused);
    run(QStringLiteral("document.getElementById('indir').click(); true"));
    ASSERT_TRUE(refused.count() > 0 || refused.wait(kWaitMs));
    EXPECT_EQ(refused.first().first().toUrl(), QUrl(server.url("/liste.csv")));
    // The path is still that of the start page, so the refused download did not take the view away
    // from it.
    EXPECT_EQ(run(QStringLiteral("location.pathname")).toString(), QStringLiteral("/eczane/login.jsp"));
}

TEST_F(WebEngineBrowserTest, AnswersScriptsStillRunningWhenItGoesAway) {
    open();
    // Starts as a string so that the last check means something: it passes only if the coroutine
    // resumed and stored a value that is not text.
    QVariant result = QStringLiteral("unset");
    bool done = false;
    auto task = [&]() -> QCoro::Task<void> {
        auto running = browser->runJavaScript(QStringLiteral("document.title"));
        result = co_await running;
        done = true;
    };
    auto t = task();
    // Deletes the browser as a child of the screen while the script's answer is pending. From here
    // on the `browser` pointer must not be used.
    screen.reset();
    // Allows up to 100 steps of 20 ms, two seconds in all, for the waiting coroutine to be
    // resumed.
    for (int i = 0; i < 100 && !done; ++i) QTest::qWait(20);
    EXPECT_TRUE(done);
    EXPECT_NE(result.typeId(), QMetaType::QString);
}

}  // namespace

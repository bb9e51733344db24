/*
 * Checks the agenda screen: which tabs an account sees, the announcement list with its stored copy
 * for offline use, and the news tab with its sources. The fixture replaces the page and feed
 * getters with coroutines that answer from fixed text or throw, so loading, failure and fallback
 * run without a network. A test sets access, clock and pageFails first, opens the screen, waits
 * until loading ends and then reads labels by object name. Opening again builds a new screen,
 * while settings and the stored copy carry over within the test.
 */
#include "agenda/ui/gundem_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>
#include <QTimeZone>
#include <ctime>

#include "agenda/announcement_service.h"
#include "agenda/news_service.h"
#include "agenda/recall_watcher.h"
#include "agenda/ui/agenda_widgets.h"
#include "agenda/ui/announcements_screen.h"
#include "agenda/ui/news_screen.h"
#include "core/net/http_fetch.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"
#include "utils/tr_date.h"

namespace davo {
namespace {

using test::click;
using test::findByKey;
using test::ScreenHarness;
using test::waitFor;

// The first card is complete; the second has no date and no description, which covers the optional
// parts. The links are relative and need the configured host in front before they can be opened.
const char kCards[] = R"(
<a href="/duyuru/1" class="announcement-v2-card"><h2 class="announcement-v2-title">Parti geri çekme</h2>
  <span class="anno-badge-date">05.03.2024</span><span class="anno-badge-tag">GERİ ÇEKME</span>
  <div class="announcement-v2-desc">Özet metni</div></a>
<a href="/duyuru/2" class="announcement-v2-card"><h2 class="announcement-v2-title">Tarihsiz blokaj</h2>
  <span class="anno-badge-tag">Blokaj</span></a>)";

struct GundemScreenTest : test::ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    // Read by the page getter on each call, so a test can switch between a working and a failing
    // site before it opens the screen again.
    bool pageFails = true;
    QString page = QString::fromUtf8(kCards);

    void SetUp() override {
        ShellFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        LinkOpener::setInstance(opener);
        // The host named in the list's source line, and the one put before a card's relative link.
        settings().put(QString("outside_probe_host:titck"), QString("https://www.titck.gov.tr"));
        // The magazine's site is set (a deployment's setting), so its feed is asked for.
        settings().put(QString("outside_probe_host:eczaci-dergisi"), QString("https://dergi.example"));
        // The body is a coroutine because it contains co_return, so the exception is kept in the
        // task and reaches the code that awaits it, as a real network failure would. The capture
        // of this ties the getter to the fixture's lifetime.
        AnnouncementService::setPageGetterForTests([this](QString) -> QCoro::Task<QString> {
            if (pageFails) throw HttpFetchException(http_messages::kNoConnection);
            co_return page;
        });
        NewsService::setFeedGetterForTests([](QString url) -> QCoro::Task<QString> {
            // The search feed fails while other feeds succeed, which gives the news test one
            // failed source beside a working one. The items below are in oldest-first order, so
            // finding "İkinci" on top proves that the tab sorts by date.
            if (url.contains("/rss/search")) throw HttpFetchException("Sunucu 503 döndürdü.", 503);
            co_return QString(R"(<rss><channel>
<item><title>Birinci</title><link>https://a.example/1</link><pubDate>Mon, 04 Mar 2024 22:30:00 GMT</pubDate></item>
<item><title>İkinci</title><link>https://a.example/2</link><pubDate>Tue, 05 Mar 2024 08:00:00 GMT</pubDate></item>
</channel></rss>)");
        });
    }
    void TearDown() override {
        harness.reset();
        ShellFixture::TearDown();
    }
    // Replaces the harness, so pointers taken from an earlier screen are invalid after this call.
    GundemScreen* open(GundemTab tab = GundemTab::duyurular) {
        harness = std::make_unique<ScreenHarness>();
        return harness->push(new GundemScreen(tab));
    }
    // Takes effect for screens opened afterwards; the tests write access first and then call
    // open().
    void moduleOff(AppFeature f) { BoxStore::box("be_access").put(UserAccess::featureKey(f), false); }
    static QString text(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString("<none>");
    }
    static QStringList tabTexts(GundemScreen* s) {
        QStringList out;
        // The screen has no tab widget when its sections are all closed to the account.
        if (!s->tabs()) return out;
        for (int i = 0; i < s->tabs()->count(); ++i) out << s->tabs()->tabText(i);
        return out;
    }
    // Opening the screen starts the load. This waits until the list is idle, whether the load
    // worked or failed, so that its labels can be compared.
    AnnouncementList* recallList(GundemScreen* s) {
        auto* list = findByKey<AnnouncementList>(s, "duyuru-liste-recall");
        EXPECT_TRUE(list);
        waitFor([list] { return !list->isLoading(); });
        return list;
    }
};

TEST_F(GundemScreenTest, TabsFollowTheModulesAndTheUser) {
    for (AppFeature f : {AppFeature::announcements, AppFeature::chambers, AppFeature::news}) moduleOff(f);
    GundemScreen* closed = open();
    EXPECT_EQ(closed->findChild<AppBar*>()->title(), "Gündem");
    EXPECT_EQ(text(closed, "gundem-kapali"), "Gündem bölümleri bu hesaba kapalı.");
    EXPECT_FALSE(closed->tabs());

    BoxStore::box("be_access").put(UserAccess::featureKey(AppFeature::news), true);
    // The requested tab is closed to this account, so the screen falls back to the one that is
    // left.
    GundemScreen* news = open(GundemTab::duyurular);
    EXPECT_EQ(tabTexts(news), QStringList({"Eczacılık haberleri"}));
    EXPECT_EQ(news->tabs()->currentWidget()->objectName(), "gundem-tab-haberler");

    // Nothing here turns the two closed modules back on, yet the signed-in user gets all three
    // tabs.
    addUser("eczaci");
    login("eczaci");
    GundemScreen* all = open(GundemTab::haberler);
    EXPECT_EQ(tabTexts(all), QStringList({"Duyurular", "Oda haberleri", "Eczacılık haberleri"}));
    EXPECT_EQ(all->tabs()->currentWidget()->objectName(), "gundem-tab-haberler");
    EXPECT_TRUE(findByKey(all, "gundem-tab-oda"));
}

TEST_F(GundemScreenTest, FirstOpeningWithoutNetworkOrCopy) {
    settings().put(QString("recall:unread"), 4);
    GundemScreen* s = open();
    AnnouncementList* list = recallList(s);
    EXPECT_EQ(RecallWatcher::instance().unreadCount(), 0);  // cleared although the load failed
    EXPECT_EQ(text(list, "duyuru-hata-text"),
              "Duyurular alınamadı: İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    // A failed load without a stored copy shows the error alone. The "empty" message would wrongly
    // say that there are no announcements.
    EXPECT_FALSE(findByKey(list, "duyuru-kaynak"));
    EXPECT_FALSE(findByKey(list, "duyuru-bos"));
    const QStringList labels = {"Geri Çekme", "Önemli", "Tümü"};
    auto* inner = findByKey<QTabWidget>(s, "duyuru-sekmeleri");
    ASSERT_TRUE(inner);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inner->tabText(i), labels[i]);
}

TEST_F(GundemScreenTest, LoadedListThenStoredCopyWithItsDate) {
    pageFails = false;
    GundemScreen* s = open();
    AnnouncementList* list = recallList(s);
    EXPECT_FALSE(findByKey(list, "duyuru-hata"));
    EXPECT_EQ(text(list, "duyuru-kaynak"), "Kaynak: www.titck.gov.tr · 2 duyuru");
    QWidget* first = findByKey(list, "duyuru-kart-0");
    ASSERT_TRUE(first);
    EXPECT_EQ(text(first, "duyuru-tarih"), "05.03.2024");
    // The mark covers recalls and blocks alike, so the second card, tagged "Blokaj", carries it
    // too.
    EXPECT_EQ(text(first, "duyuru-geri-cekme"), "GERİ ÇEKME / BLOKAJ");
    EXPECT_EQ(text(first, "duyuru-etiket"), "GERİ ÇEKME");
    QWidget* second = findByKey(list, "duyuru-kart-1");
    EXPECT_EQ(text(second, "duyuru-tarih"), "");
    EXPECT_EQ(text(second, "duyuru-geri-cekme"), "GERİ ÇEKME / BLOKAJ");
    click(list, "duyuru-kart-0");
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0].toString(), "https://www.titck.gov.tr/duyuru/1");
    // With the opener refusing, the click has to end in a message to the user.
    opener->accept = false;
    click(list, "duyuru-kart-1");
    EXPECT_TRUE(harness->snackTexts().contains("Bağlantı açılamadı."));

    // A day later without network: the copy with its date, under the error card.
    Clock::setNow(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    pageFails = true;
    // The earlier list went away with its harness, so the pointer is taken again. The message
    // carries the date of the stored copy, 5 March, not the current day, 6 March.
    list = recallList(open());
    EXPECT_EQ(text(list, "duyuru-hata-text"),
              "İnternete bağlanılamadı; 05.03.2024 tarihli kayıt gösteriliyor.");
    EXPECT_TRUE(findByKey(list, "duyuru-kart-1"));
    EXPECT_FALSE(findByKey(list, "duyuru-kaynak"));
}

TEST_F(GundemScreenTest, NewsTabRefreshesWhenStaleAndFiltersBySource) {
    addUser("eczaci");
    login("eczaci");
    GundemScreen* s = open(GundemTab::haberler);
    auto* news = findByKey<NewsScreen>(s, "haberler");
    ASSERT_TRUE(news);
    // No button is pressed: with nothing fetched yet, opening the tab starts the refresh by
    // itself.
    ASSERT_TRUE(waitFor([news] { return !news->isBusy(); }));
    EXPECT_EQ(text(news, "news-error-Google Haberler (eczacılık)-text"),
              "Google Haberler (eczacılık) alınamadı: Sunucu 503 döndürdü.");
    EXPECT_EQ(text(news, "news-updated"), "Son güncelleme: şimdi");
    EXPECT_TRUE(findByKey(news, "news-src-all"));
    EXPECT_TRUE(findByKey(news, "news-src-eczacidergisi"));
    // The source that failed still has its filter button; choosing it below leaves no headline to
    // show.
    EXPECT_TRUE(findByKey(news, "news-src-gnews-eczaci"));
    QWidget* first = findByKey(news, "news-item-0");
    ASSERT_TRUE(first);
    EXPECT_EQ(findByKey<QLabel>(first, "news-title")->text(), "İkinci");
    EXPECT_TRUE(text(first, "news-meta").startsWith("Eczacı Dergisi · "));

    click(news, "news-src-gnews-eczaci");
    EXPECT_EQ(text(news, "news-empty"), "Gösterilecek haber yok. Yenilemeyi deneyin.");
    click(news, "news-src-gnews-eczaci");  // chosen again: every headline
    EXPECT_TRUE(findByKey(news, "news-item-1"));
    EXPECT_TRUE(text(news, "news-note").startsWith("Haberler ilgili yayın organlarına aittir"));
}

TEST(NewsDayTest, AnOldHeadlineShowsItsLocalDay) {
    // 4 March 21:30 UTC is 5 March after midnight in Istanbul; the card names the local day.
    qputenv("TZ", "Europe/Istanbul");
    // The C library rereads TZ here; without the call a zone used earlier in the process could
    // still apply. The same pair at the end keeps Istanbul from leaking into later tests.
    tzset();
    ScopedClock clock(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
    NewsItem item;
    item.date = QDateTime(QDate(2024, 3, 4), QTime(21, 30), QTimeZone::utc());
    EXPECT_EQ(forumAgo(item.when().toLocalTime()), "05.03.2024");
    qunsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace davo

namespace davo {
namespace {

// Developer aid: the announcements (loaded, then offline with the copy) and the news tab.
TEST_F(GundemScreenTest, PicturesOfTheAgenda) {
    SKIP_UNLESS_PICTURES();
    addUser("eczaci");
    login("eczaci");
    pageFails = false;
    // Three copies of the two cards give a list of six.
    page = QString::fromUtf8(kCards).repeated(3);
    GundemScreen* s = open();
    recallList(s);
    test::saveScreenshots(harness->window(), "gundem-duyurular");
    // The page loaded above was stored, so the second opening shows that copy under the error
    // card.
    pageFails = true;
    recallList(open());
    test::saveScreenshots(harness->window(), "gundem-duyurular-cevrimdisi");
    GundemScreen* n = open(GundemTab::haberler);
    auto* news = findByKey<NewsScreen>(n, "haberler");
    waitFor([news] { return !news->isBusy(); });
    test::saveScreenshots(harness->window(), "gundem-haberler");
}

}  // namespace
}  // namespace davo

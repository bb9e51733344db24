/*
 * Drives the chamber directory, the agenda's chamber tab and the home panel as real widgets, with
 * the network, the clock and link opening replaced. A test usually chooses the chamber table,
 * signs in a member whose province decides the own chamber, and only then opens a screen and looks
 * up widgets by key. The getter answers Ankara's feed alone and records every address in one list,
 * which is how tests tell a stored copy from a new request. News stored by one screen is seen by
 * the others, so the order in which they are opened matters.
 */
#include "agenda/ui/chambers_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>

#include "agenda/chamber_news_service.h"
#include "agenda/ui/chamber_news_card.h"
#include "agenda/ui/gundem_screen.h"
#include "agenda/ui/home_agenda_panels.h"
#include "core/net/http_fetch.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

namespace davo {
namespace {

using test::click;
using test::findByKey;
using test::ScreenHarness;
using test::waitFor;

// Entry 2 has no date and all the others share one, so only their place in the feed tells the
// dated ones apart.
QString feed(int count) {
    QString out = "<rss version=\"2.0\"><channel>";
    for (int i = 1; i <= count; ++i)
        out += QString("<item><title>Oda duyurusu %1</title><link>https://oda.example/h/%1</link>%2</item>")
                   .arg(i)
                   .arg(i == 2 ? QString() : QString("<pubDate>Wed, 30 Sep 2026 10:00:00 GMT</pubDate>"));
    return out + "</channel></rss>";
}

// A small directory with contact columns, in the shipped table's layout.
const char kTable[] =
    "Ankara Eczacı Odası|Ankara,Kırıkkale|(0312) 418-10 "
    "12|oda@ankara.example|https://ankara.example/|Kızılay "
    "Cad. 5|\n"
    "Erzurum Eczacı Odası|Erzurum,Bayburt|+90 (442) 233 44 55||https://erzurum.example||\n"
    "İzmir Eczacı Odası|İzmir|12|izmir@oda.example||Alsancak|Ayşe Yılmaz";

struct ChambersScreenTest : test::ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    QStringList asked;

    void SetUp() override {
        ShellFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(12, 0)));
        LinkOpener::setInstance(opener);
        // Every address is recorded before the answer is chosen, so failed attempts count in asked
        // too.
        ChamberNewsService::setTextGetterForTests([this](QString url) -> QCoro::Task<QString> {
            asked << url;
            if (url.startsWith("https://ankara.example/feed/")) co_return feed(50);
            throw HttpFetchException("Sunucu 404 döndürdü.", 404);
        });
    }
    void TearDown() override {
        // The harness holds the open screens, so it goes first, while the things set up by the
        // base fixture still exist.
        harness.reset();
        ShellFixture::TearDown();
    }
    void signIn(const QString& province) {
        MemberProfile profile;
        profile.firstName = "Elif";
        profile.province = province;
        addUser("eczaci", profile);
        login("eczaci");
    }
    // Each call replaces the harness, and the earlier window goes with it. Widget pointers taken
    // from a previously opened screen must not be used afterwards.
    template <typename T>
    T* open(T* screen) {
        harness = std::make_unique<ScreenHarness>();
        return harness->push(screen);
    }
    static QString text(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        // The marker keeps a missing label apart from one that is there but empty.
        return label ? label->text() : QString("<none>");
    }
    // Searching hides cards, so only those visible within the root are counted. The own chamber's
    // card has a different key and is not included.
    static int cardCount(const QWidget* root) {
        int n = 0;
        for (const QWidget* w : root->findChildren<QWidget*>())
            if (w->objectName().startsWith("oda-kart-") && w->isVisibleTo(root)) ++n;
        return n;
    }
    static void search(ChambersScreen* s, const QString& query) {
        findByKey<QLineEdit>(s, "oda-ara")->setText(query);
        ScreenHarness::settle();
    }
};

TEST_F(ChambersScreenTest, ShippedDirectoryWithOwnChamberAndSearch) {
    // Kırıkkale has no chamber under its own name; it belongs to Ankara's, so the match must go
    // through the list of provinces.
    signIn("Kırıkkale");
    ChambersScreen* s = open(new ChambersScreen);
    QWidget* own = findByKey(s, "oda-kendi");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isVisibleTo(s));
    EXPECT_EQ(text(own, "oda-ad"), "Ankara Eczacı Odası");
    EXPECT_EQ(text(own, "oda-iller"), "Ankara, Kırıkkale");
    // The shipped table has no contact details, and a missing detail leaves its button out
    // altogether.
    EXPECT_FALSE(findByKey(own, "oda-tel") || findByKey(own, "oda-eposta") || findByKey(own, "oda-web"));
    // No website shipped: the news card asks nothing and says so.
    auto* news = findByKey<ChamberNewsCard>(s, "oda-haber-Ankara Eczacı Odası");
    ASSERT_TRUE(news);
    EXPECT_FALSE(news->isLoading());
    EXPECT_EQ(text(news, "oda-haber-yok"), "Odanın web adresi bu sürümde yok.");
    EXPECT_FALSE(findByKey(news, "oda-sitesi-ac"));
    EXPECT_TRUE(asked.isEmpty());
    // The own chamber stays in the list as well: 60 chambers give 60 list cards, with the own card
    // in addition.
    EXPECT_EQ(cardCount(s), 60);
    EXPECT_EQ(text(s, "oda-iletisim-yok"), "İletişim bilgileri bu sürümde yer almıyor.");
    EXPECT_TRUE(
        text(s, "oda-kaynak")
            .startsWith(
                "Kaynak: Türk Eczacıları Birliği — Bölge Eczacı Odaları · 25.09.2026\n60 oda, 81 il."));

    // A query of blanks counts as no search, so the own card stays and nothing is filtered.
    search(s, "   ");
    EXPECT_TRUE(own->isVisibleTo(s));
    EXPECT_EQ(cardCount(s), 60);
    // Bayburt occurs only among the provinces of Erzurum's chamber, so the search must look beyond
    // names. A real query also hides the own card.
    search(s, "Bayburt");
    EXPECT_FALSE(own->isVisibleTo(s));
    EXPECT_EQ(cardCount(s), 1);
    // Card keys have hyphens in place of the blanks in the name, while the keys of the news cards
    // keep the blanks.
    EXPECT_TRUE(findByKey(s, "oda-kart-Erzurum-Eczacı-Odası"));
    EXPECT_FALSE(findByKey(s, "oda-bos"));
    search(s, "Atlantis");
    EXPECT_EQ(text(s, "oda-bos"), "Eşleşen oda yok.");
    EXPECT_EQ(cardCount(s), 0);
}

// The cards, the own one and one whose name has letters a style-sheet selector cannot take, are
// painted in the theme's colours and follow a change of theme without being built again.
TEST_F(ChambersScreenTest, CardsFollowTheThemeWithoutBeingBuiltAgain) {
    signIn("Kırıkkale");
    ChambersScreen* s = open(new ChambersScreen);
    QWidget* own = findByKey(s, "oda-kendi");
    QWidget* corum = findByKey(s, "oda-kart-Çorum-Eczacı-Odası");
    ASSERT_TRUE(own && corum);
    // Going to dark and then to light guarantees at least one real change, whichever theme was
    // active before.
    for (Brightness b : {Brightness::Dark, Brightness::Light}) {
        applyAppTheme(b);
        ScreenHarness::settle();
        // Finding the same pointers after the change shows that the cards were repainted in place.
        EXPECT_EQ(findByKey(s, "oda-kendi"), own);
        EXPECT_EQ(findByKey(s, "oda-kart-Çorum-Eczacı-Odası"), corum);
        const ColorScheme& c = currentTheme().scheme;
        // Inside the rim, below the text.
        const QPoint inside(corum->width() - 30, corum->height() - 4);
        EXPECT_EQ(corum->grab().toImage().pixelColor(inside), c.surfaceContainerLow);
        // The two cards may differ in height, so the sampling point is measured from the bottom of
        // this one.
        EXPECT_EQ(own->grab().toImage().pixelColor(inside.x(), own->height() - 4), c.primaryContainer);
        EXPECT_EQ(text(own, "oda-ad"), "Ankara Eczacı Odası");
        EXPECT_EQ(findByKey<QLabel>(own, "oda-ad")->palette().color(QPalette::WindowText),
                  c.onPrimaryContainer);
        EXPECT_EQ(findByKey<QLabel>(corum, "oda-ad")->palette().color(QPalette::WindowText), c.onSurface);
    }
}

TEST_F(ChambersScreenTest, ContactChipsAndCopy) {
    // The table is replaced before the screen is built. Its rows leave out different columns:
    // Erzurum has no e-mail, address or chair, and İzmir has no website.
    setChamberTableForTests(QString::fromUtf8(kTable));
    ChambersScreen* s = open(new ChambersScreen);
    EXPECT_FALSE(findByKey(s, "oda-kendi"));  // nobody signed in
    QWidget* ankara = findByKey(s, "oda-kart-Ankara-Eczacı-Odası");
    QWidget* erzurum = findByKey(s, "oda-kart-Erzurum-Eczacı-Odası");
    QWidget* izmir = findByKey(s, "oda-kart-İzmir-Eczacı-Odası");
    ASSERT_TRUE(ankara && erzurum && izmir);
    EXPECT_FALSE(findByKey(erzurum, "oda-eposta"));
    EXPECT_FALSE(findByKey(izmir, "oda-web"));
    EXPECT_EQ(text(izmir, "oda-baskan"), "Ayşe Yılmaz");

    click(ankara, "oda-tel");
    click(erzurum, "oda-tel");
    click(ankara, "oda-eposta");
    click(ankara, "oda-web");
    ASSERT_EQ(opener->openedUrls.size(), 4);
    // Brackets, blanks and hyphens are stripped for dialling, so "(0312) 418-10 12" becomes
    // 03124181012. The next number shows that a leading plus is kept.
    EXPECT_EQ(opener->openedUrls[0].toString(), "tel:03124181012");
    EXPECT_EQ(opener->openedUrls[1].toString(), "tel:+904422334455");
    EXPECT_EQ(opener->openedUrls[2].toString(), "mailto:oda@ankara.example");
    EXPECT_EQ(opener->openedUrls[3].toString(), "https://ankara.example/");
    click(izmir, "oda-tel");  // "tel:12" fails the telephone check
    // The count stays at four because the rejected number never reaches the opener; the user gets
    // a message instead.
    EXPECT_EQ(opener->openedUrls.size(), 4);
    EXPECT_EQ(harness->snackBars()->currentText(), "Bağlantı açılamadı.");

    click(erzurum, "oda-kopyala");
    // Empty columns leave no blank line, and the telephone number is copied as written, not in its
    // dialling form.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Erzurum Eczacı Odası\n+90 (442) 233 44 55\nhttps://erzurum.example");
    EXPECT_EQ(harness->snackBars()->currentText(), "Oda bilgileri kopyalandı");  // the earlier one taken away
    click(izmir, "oda-kopyala");
    // The chair comes right after the name here, although it is the last column of the table.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "İzmir Eczacı Odası\nAyşe Yılmaz\n12\nizmir@oda.example\nAlsancak");
}

TEST_F(ChambersScreenTest, AgendaTabLoadsTwentyTheDirectoryFiveAndHomeOnlyReads) {
    setChamberTableForTests(QString::fromUtf8(kTable));
    signIn("Ankara");
    auto* home = new HomeChamberPanel;
    // The panel is never placed in a window, so this holder owns it and keeps it alive across both
    // harnesses below.
    std::unique_ptr<QWidget> homeHolder(home);
    home->show();
    EXPECT_FALSE(home->isVisible());  // nothing stored yet, and it never asks
    EXPECT_TRUE(asked.isEmpty());

    GundemScreen* g = open(new GundemScreen(GundemTab::oda));
    auto* card = findByKey<ChamberNewsCard>(g, "oda-haber-Ankara Eczacı Odası");
    ASSERT_TRUE(card);
    // Loading runs asynchronously, so the card's rows can be checked only after it reports that it
    // is done.
    ASSERT_TRUE(waitFor([card] { return !card->isLoading(); }));
    // The first address tried already gives a feed, so the search for one stops there.
    EXPECT_EQ(asked, QStringList({"https://ankara.example/feed/"}));
    // The feed has 50 entries; the tab shows 20 of them, so entry 20 is present and entry 21 is
    // not.
    EXPECT_TRUE(findByKey(card, "oda-haber-https://oda.example/h/20"));
    EXPECT_FALSE(findByKey(card, "oda-haber-https://oda.example/h/21"));
    QWidget* second = findByKey(card, "oda-haber-https://oda.example/h/2");
    ASSERT_TRUE(second);
    EXPECT_FALSE(findByKey(second, "oda-haber-tarih"));  // undated entry
    // The feed gives 10:00 GMT and the card shows local time. Computing the expected text the same
    // way keeps the test independent of the machine's time zone.
    const QDateTime local = QDateTime(QDate(2026, 9, 30), QTime(10, 0), QTimeZone::utc()).toLocalTime();
    EXPECT_EQ(text(findByKey(card, "oda-haber-https://oda.example/h/1"), "oda-haber-tarih"),
              local.toString("dd.MM.yyyy HH:mm"));
    click(card, "oda-haber-https://oda.example/h/3");
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0].toString(), "https://oda.example/h/3");

    // The panel was built before the news arrived and has made no request of its own; it appears
    // once the tab's load has stored something.
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(text(home, "home-chamber-name"), "Ankara Eczacı Odası");
    EXPECT_EQ(text(home, "home-chamber-title"), "Oda duyurusu 1");

    ChambersScreen* s = open(new ChambersScreen);
    auto* small = findByKey<ChamberNewsCard>(s, "oda-haber-Ankara Eczacı Odası");
    ASSERT_TRUE(small);
    ASSERT_TRUE(waitFor([small] { return !small->isLoading(); }));
    EXPECT_EQ(asked.size(), 1);  // fresh copy, no request
    // The directory draws on the same news but shows only five entries.
    EXPECT_TRUE(findByKey(small, "oda-haber-https://oda.example/h/5"));
    EXPECT_FALSE(findByKey(small, "oda-haber-https://oda.example/h/6"));
    click(small, "oda-sitesi-ac");
    EXPECT_EQ(opener->openedUrls.last().toString(), "https://ankara.example/");
}

TEST_F(ChambersScreenTest, CardWithoutFeedAndWithAFailingStore) {
    setChamberTableForTests(QString::fromUtf8(kTable));
    signIn("Bayburt");
    GundemScreen* g = open(new GundemScreen(GundemTab::oda));
    auto* card = findByKey<ChamberNewsCard>(g, "oda-haber-Erzurum Eczacı Odası");
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitFor([card] { return !card->isLoading(); }));
    // Each address tried for Erzurum's site answers 404, so all five candidates are used up before
    // the card gives up.
    EXPECT_EQ(asked.size(), 5);
    EXPECT_EQ(text(card, "oda-haber-yok"), "Bu odanın sitesinde standart bir haber akışı bulunamadı.");
    EXPECT_TRUE(findByKey(card, "oda-sitesi-ac"));

    // A plain runtime_error is not a fetch failure, yet it must still end the loading state and be
    // shown with its text.
    ChamberNewsService::setTextGetterForTests([](QString) -> QCoro::Task<QString> {
        throw std::runtime_error("Kayıt yazılamadı.");
        co_return QString();
    });
    click(card, "oda-haber-yenile");
    ASSERT_TRUE(waitFor([card] { return !card->isLoading(); }));
    EXPECT_FALSE(findByKey(card, "oda-haber-yukleniyor"));
    EXPECT_EQ(text(card, "oda-haber-hata"), "Oda haberleri okunamadı: Kayıt yazılamadı.");
}

TEST_F(ChambersScreenTest, WithoutProfileProvince) {
    // An empty province matches no chamber: the tab explains what is missing and offers the
    // directory, which then has no own card.
    signIn("");
    GundemScreen* g = open(new GundemScreen(GundemTab::oda));
    EXPECT_EQ(text(g, "gundem-oda-il-yok"),
              "Odanızın haberlerini görmek için üyelik profilinizde ilinizin kayıtlı olması gerekir.");
    click(g, "gundem-oda-rehber");
    ScreenHarness::settle();
    // The click pushes a new screen, and the cast gives null if anything other than the directory
    // is on top.
    auto* s = qobject_cast<ChambersScreen*>(harness->navigator()->top());
    ASSERT_TRUE(s);
    EXPECT_FALSE(findByKey(s, "oda-kendi"));
    HomeChamberPanel home;
    home.show();
    EXPECT_FALSE(home.isVisible());
}

// Developer aid: the directory with the own chamber, and the agenda's chamber tab.
TEST_F(ChambersScreenTest, PicturesOfTheChambers) {
    SKIP_UNLESS_PICTURES();
    signIn("İzmir");
    open(new ChambersScreen);
    test::saveScreenshots(harness->window(), "odalar");
    setChamberTableForTests(QString::fromUtf8(kTable));
    open(new ChambersScreen);
    test::saveScreenshots(harness->window(), "odalar-iletisim");
    // signIn() always adds the same user name, so a member from another province starts from a
    // fresh fixture. The table is then set again for it.
    ChambersScreenTest::TearDown();
    ChambersScreenTest::SetUp();
    setChamberTableForTests(QString::fromUtf8(kTable));
    signIn("Ankara");
    GundemScreen* g = open(new GundemScreen(GundemTab::oda));
    auto* card = findByKey<ChamberNewsCard>(g, "oda-haber-Ankara Eczacı Odası");
    // The result of the wait is not checked, as the test only produces pictures.
    waitFor([card] { return !card->isLoading(); });
    test::saveScreenshots(harness->window(), "gundem-oda");
}

}  // namespace
}  // namespace davo

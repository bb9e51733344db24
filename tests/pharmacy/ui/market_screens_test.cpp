/*
 * Drives the marketplace hub, product search and offer screens through a harness navigator and
 * checks what the user sees, what is searched, opened and recorded. Tests choose the data through
 * the process-wide MarketRegistry: with no instance set, the screens show built-in sample
 * products, and installFake() swaps in a provider whose answers, delays and links the test
 * controls. A fake therefore has to be installed before the screen is opened. Time is pinned in
 * SetUp and moved by hand, so pauses and late answers are tested without real waiting. Widgets are
 * found by object name, and most texts are compared exactly.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/auth_controller.h"
#include "accounts/record_mac.h"
#include "accounts/usage_service.h"
#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "pharmacy/market_fakes.h"
#include "pharmacy/sample_market_provider.h"
#include "pharmacy/ui/market_sample_marks.h"
#include "pharmacy/ui/pazar_hub_screen.h"
#include "pharmacy/ui/pazaryeri_screen.h"
#include "pharmacy/ui/pazaryeri_urun_screen.h"
#include "pharmacy/ui/pharmacy_ui.h"
#include "support/davo_test.h"
#include "support/pinned_clock.h"
#include "support/signed_in_user.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/module_screens.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using namespace davo::test;
using davo::testing::FakeMarketProvider;
using davo::testing::fakeOffer;
using davo::testing::fakeProduct;

namespace {

// Shared set-up for the market tests. GoogleTest builds a new fixture for each test, so the box
// directory and the harness are never carried from one test to the next, while the registries and
// the clock are process-wide and have to be set explicitly.
struct MarketScreensTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;

    // The store, the clock and the registry are put in place before the harness exists, so no
    // screen can be built against leftovers of an earlier test. The date chosen here reappears in
    // expectations: the usage test reads the day record "d:2026-03-01".
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        MarketRegistry::setInstance(nullptr);
        harness = std::make_unique<ScreenHarness>(QSize(900, 1400));
    }
    // The harness goes first, so its screens are gone before the registry is replaced under them.
    // registerAreas() then puts the application's registrations back, because some tests empty
    // ToolScreens or replace its entries.
    void TearDown() override {
        harness.reset();
        MarketRegistry::setInstance(nullptr);
        registerAreas();
        DavoTest::TearDown();
    }

    // A registry of one fake provider, installed as the process-wide one.
    std::shared_ptr<FakeMarketProvider> installFake(bool sample = false) {
        // The test and the registry share ownership of the fake, so a test can change its
        // products, offers or delay after a screen is already open. With sample left false, the
        // screens are expected to show neither the sample banner nor the sample tags.
        auto fake = std::make_shared<FakeMarketProvider>(QStringLiteral("firma"), sample);
        MarketRegistry::setInstance(
            std::make_shared<MarketRegistry>(QList<std::shared_ptr<MarketProvider>>{fake}));
        return fake;
    }

    QWidget* top() const { return harness->navigator()->top(); }
    // A missing label gives an empty string, just as a label with no text does, so use findByKey
    // when absence itself is being tested.
    QString text(const QWidget* root, const QString& key) const {
        auto* l = findByKey<QLabel>(root, key);
        return l ? l->text() : QString();
    }
    // The product tiles in screen order.
    QStringList tileIds(const QWidget* screen) const {
        // findChildren() walks the object tree, so the result matches the order on screen only as
        // long as tiles are parented in the order they are laid out. isVisibleTo() leaves out
        // hidden tiles without requiring the window itself to be shown.
        QStringList ids;
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith("market-product-") && b->isVisibleTo(screen))
                ids << b->objectName().mid(QStringLiteral("market-product-").size());
        return ids;
    }
    // Opening the screen starts the first search, and this returns once that search has been
    // answered. A test that needs to act while the search is still pending has to push the screen
    // itself. A timeout is reported as a failure, but the screen is still returned.
    PazaryeriScreen* openMarket() {
        auto* screen = harness->push(new PazaryeriScreen);
        EXPECT_TRUE(waitFor([&] { return !screen->isLoading(); }));
        ScreenHarness::settle();
        return screen;
    }
    // offers() is an optional that stays unset until the answer arrives. An empty list also sets
    // it, so this works for a product nobody sells. The registry is handed to the screen here, so
    // it is the one installed at the time of the call.
    PazaryeriUrunScreen* openOffers(const MarketProduct& product) {
        auto* screen = harness->push(new PazaryeriUrunScreen(product, MarketRegistry::instance()));
        EXPECT_TRUE(waitFor([&] { return screen->offers().has_value(); }));
        ScreenHarness::settle();
        return screen;
    }
    // Offer cards are keyed by provider and seller together: seller "Depo Bir" of provider "firma"
    // becomes "market-offer-firma-Depo Bir". The default provider is the one behind the sample
    // data.
    static QString offerKey(const QString& seller, const QString& provider = QStringLiteral("ornek")) {
        return QStringLiteral("market-offer-") + provider + QLatin1Char('-') + seller;
    }
};

// Fetches a sample product by using its id as the search text and taking the first hit. If nothing
// matches, value(0) gives a default-constructed product instead of failing, so a wrong row shows
// up later as wrong texts.
MarketProduct sampleProduct(int row) {
    SampleMarketProvider provider;
    return provider.searchNow(std::nullopt, 0, 20, SampleMarketProvider::productId(row)).products.value(0);
}

}  // namespace

TEST_F(MarketScreensTest, HubShowsThePurchasesEntryOnlyWhereThePersonalModuleIs) {
    // The entries are asked for anew on each call, so the same lambda shows the list before and
    // after signing in.
    auto titles = [] {
        QStringList out;
        for (const AracMaddesi& m : PazarHubScreen::maddeler()) out << m.title;
        return out;
    };
    // Logged out, with the personal module off (its default): two entries.
    EXPECT_EQ(titles(), QStringList({"Pazaryeri", "Net Maliyet Hesaplayıcı"}));
    auto* hub = harness->push(new PazarHubScreen);
    EXPECT_NE(findByKey(hub, "pazar-entry-0"), nullptr);
    EXPECT_NE(findByKey(hub, "pazar-entry-1"), nullptr);
    EXPECT_EQ(findByKey(hub, "pazar-entry-2"), nullptr);

    // Logged in: three, decided again at the next build.
    BoxStore::openBox("app_users");
    // The record key is set before the user is signed in. Both are process-wide, so the end of the
    // test resets them; otherwise later tests that count on two hub entries would run with a
    // signed-in user.
    RecordMac::init(QByteArray(32, 'k'));
    davo::testing::signInTestUser("eczaci");
    EXPECT_EQ(titles(), QStringList({"Pazaryeri", "Net Maliyet Hesaplayıcı", "Alışlarımda En Ucuz"}));
    // A second hub is pushed because the one already open was built while logged out; the new one
    // is built from the longer list.
    auto* again = harness->push(new PazarHubScreen);
    ASSERT_NE(findByKey(again, "pazar-entry-2"), nullptr);
    EXPECT_EQ(findByKey<QPushButton>(again, "pazar-entry-2")->accessibleName(), "Alışlarımda En Ucuz");
    EXPECT_EQ(text(again, "pazar-entry-subtitle"), "İlaç dışı ürünlerde firma tekliflerini karşılaştırın");
    AuthController::instance().resetForTests();
    RecordMac::reset();
}

TEST_F(MarketScreensTest, HubEntryRecordsTheVisitAndPushesItsScreen) {
    BoxStore::openBox("usage_stats");
    UsageService::instance().resetForTests();
    // A fixed user id stands in for a login, so the visits can be counted without an account.
    UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("u1"); });
    auto* hub = harness->push(new PazarHubScreen);
    click(hub, "pazar-entry-0");
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<PazaryeriScreen*>(top()));
    harness->navigator()->pop();
    ScreenHarness::settle();

    // The net cost calculator is handed in by its own registration under its tool-search title;
    // without it nothing opens.
    ToolScreens::clear();
    // Comparing the top widget before and after the click shows that nothing was pushed: with
    // ToolScreens emptied, the hub has no screen to open for this title.
    QWidget* before = top();
    click(hub, "pazar-entry-1");
    ScreenHarness::settle();
    EXPECT_EQ(top(), before);
    // The hub looks the title up when the entry is clicked, so a screen registered after the hub
    // was built is still found. The factory returns a new widget without a parent.
    ToolScreens::setTitleScreen(QStringLiteral("Net Maliyet Hesaplayıcı"), [] {
        auto* w = new QWidget;
        w->setObjectName("registered-net-cost");
        return w;
    });
    click(hub, "pazar-entry-1");
    ScreenHarness::settle();
    EXPECT_EQ(top()->objectName(), "registered-net-cost");

    // A visit counts when the entry is clicked, whether or not a screen opens. The calculator was
    // clicked twice, once without a registration and once with one, so its count is 2, while the
    // marketplace was opened once and has 1.
    const QVariantMap day = BoxStore::box("usage_stats").get("d:2026-03-01").toMap();
    EXPECT_EQ(day.value("m").toMap().value("arac:pazar/Pazaryeri").toLongLong(), 1);
    EXPECT_EQ(day.value("m").toMap().value("arac:pazar/Net Maliyet Hesaplayıcı").toLongLong(), 2);
    UsageService::instance().resetForTests();
}

// Starts from an empty ToolScreens, so the screens found can only come from registerPharmacyUi().
// The factories return widgets without a parent, hence the unique_ptr around each. The tool lists
// two entries because nobody is signed in.
TEST_F(MarketScreensTest, RegistrationOpensTheRealScreens) {
    ToolScreens::clear();
    registerPharmacyUi();
    const AracTanimi* pazar = findArac(QStringLiteral("PAZAR"));
    ASSERT_NE(pazar, nullptr);
    std::unique_ptr<QWidget> hub(pazar->ekran());
    EXPECT_TRUE(qobject_cast<PazarHubScreen*>(hub.get()));
    EXPECT_EQ(pazar->maddeler().size(), 2);
    std::unique_ptr<QWidget> market(ToolScreens::titleScreen(QStringLiteral("Eczacı Pazaryeri"))());
    EXPECT_TRUE(qobject_cast<PazaryeriScreen*>(market.get()));
    std::unique_ptr<QWidget> viaSearch(ToolScreens::titleScreen(QStringLiteral("Pazar"))());
    EXPECT_TRUE(qobject_cast<PazarHubScreen*>(viaSearch.get()));
}

// Follows the number of searches the fake receives: one on opening, a second after the typing
// pause, a third on Return.
TEST_F(MarketScreensTest, TypingWaitsForAPauseAndSubmittingSearchesAtOnce) {
    auto fake = installFake();
    auto* screen = openMarket();
    ASSERT_EQ(fake->calls.size(), 1);  // the first search, as it opens
    EXPECT_EQ(fake->calls.first().query, "");

    typeInto(screen, "market-search", "kre");
    EXPECT_EQ(fake->calls.size(), 1);
    EXPECT_TRUE(screen->searchTimer()->isActive());
    EXPECT_EQ(screen->searchTimer()->interval(), 350);
    // The boundary is checked from both sides: at 349 ms nothing has been sent, and one more
    // millisecond completes the 350 ms pause and sends "kre".
    test::passTime(349);
    EXPECT_EQ(fake->calls.size(), 1);
    test::passTime(1);
    ASSERT_TRUE(waitFor([&] { return fake->calls.size() == 2; }));
    EXPECT_EQ(fake->calls.last().query, "kre");
    // The timer must fire once for each pause; a repeating one would send "kre" again within this
    // second.
    test::passTime(1000);
    EXPECT_EQ(fake->calls.size(), 2);

    auto* field = findByKey<QLineEdit>(screen, "market-search");
    field->setText("krem");
    QTest::keyClick(field, Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_EQ(fake->calls.size(), 3);
    EXPECT_EQ(fake->calls.last().query, "krem");
    // Submitting must leave no timer running, or the same text would be searched a second time
    // when the pause ran out.
    EXPECT_FALSE(screen->searchTimer()->isActive());
}

// Uses the 25 sample products with pages of 20: the first page fills up and offers more, the
// second adds the last 5 and the button disappears. A category with 5 products fits on one page
// and so has no button at all.
TEST_F(MarketScreensTest, SampleDataPagesAndFiltersByCategory) {
    auto* screen = openMarket();
    EXPECT_NE(findByKey(screen, "market-sample-banner"), nullptr);
    EXPECT_TRUE(findByKey<QPushButton>(screen, "market-cat-all")->isChecked());
    QStringList ids = tileIds(screen);
    ASSERT_EQ(ids.size(), 20);
    EXPECT_EQ(ids.first(), SampleMarketProvider::productId(18));  // "Bebek Bezi 4 Numara"
    auto* more = findByKey<QPushButton>(screen, "market-more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), "Daha fazla göster");
    click(screen, "market-more");
    ASSERT_TRUE(waitFor([&] { return tileIds(screen).size() == 25; }));
    ids = tileIds(screen);
    // Index 20 is the first tile of the second page. Finding it there shows that the new page was
    // appended below the old tiles and did not replace them.
    EXPECT_EQ(ids.value(20), SampleMarketProvider::productId(23));  // page 1 begins "Ağız Bakım Suyu"
    EXPECT_EQ(findByKey(screen, "market-more"), nullptr);

    click(screen, "market-cat-medicalSupply");
    // Waits for the tile count as well as the loading flag, so the check cannot pass on the 25
    // tiles of the previous list.
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading() && tileIds(screen).size() == 5; }));
    EXPECT_EQ(findByKey<QPushButton>(screen, "market-cat-medicalSupply")->text(), "Medikal malzeme");
    EXPECT_TRUE(findByKey<QPushButton>(screen, "market-cat-medicalSupply")->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(screen, "market-cat-all")->isChecked());
    EXPECT_EQ(findByKey(screen, "market-more"), nullptr);
    // Tapping the chosen chip again keeps it chosen.
    click(screen, "market-cat-medicalSupply");
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ScreenHarness::settle();
    EXPECT_TRUE(findByKey<QPushButton>(screen, "market-cat-medicalSupply")->isChecked());
    EXPECT_EQ(tileIds(screen).size(), 5);

    auto* tile = findByKey<QPushButton>(screen, "market-product-" + SampleMarketProvider::productId(13));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(text(tile, "market-product-details"), "Örnek Marka G · 1 adet · Medikal malzeme");
    // The starting price on the tile equals the lowest offer for the same product, 1.845,00 TL
    // from seller C, which the offers test below checks.
    EXPECT_EQ(text(tile, "market-product-price"), "1.845,00 TL'den başlayan");
    EXPECT_NE(findByKey<MarketSampleTag>(tile, "market-sample-tag"), nullptr);

    auto* field = findByKey<QLineEdit>(screen, "market-search");
    field->setText("hiçbiri");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ScreenHarness::settle();
    EXPECT_EQ(text(screen, "market-empty"), "Bu aramaya uyan ürün bulunamadı.");
    EXPECT_TRUE(tileIds(screen).isEmpty());
}

TEST_F(MarketScreensTest, AnOvertakenAnswerIsDroppedAndALateOneAfterClosingToo) {
    auto fake = installFake();
    fake->delayMs = 300;
    fake->products = {fakeProduct("1", "Eski cevap", 5.0)};
    // Pushed directly, since openMarket() would wait for the very answer that has to stay pending
    // here.
    auto* screen = harness->push(new PazaryeriScreen);
    EXPECT_TRUE(screen->isLoading());
    EXPECT_NE(findByKey(screen, "market-loading"), nullptr);

    // The second search answers at once while the first still has 300 ms to go, so the answers
    // arrive in the reverse order of the questions. Only the latest question may fill the list.
    fake->delayMs = 0;
    fake->products = {fakeProduct("2", "Yeni cevap", 6.0)};
    auto* field = findByKey<QLineEdit>(screen, "market-search");
    field->setText("yeni");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ScreenHarness::settle();
    EXPECT_EQ(tileIds(screen), QStringList{"2"});
    EXPECT_EQ(findByKey(screen, "market-sample-banner"), nullptr);  // a firm that is not sample data
    test::passTime(300);  // the first answer comes now, and is dropped
    ScreenHarness::settle();
    EXPECT_EQ(tileIds(screen), QStringList{"2"});
    EXPECT_FALSE(screen->isLoading());

    // An answer arriving after the screen closed changes nothing.
    fake->delayMs = 200;
    field->setText("kapat");
    QTest::keyClick(field, Qt::Key_Return);
    // The screen is popped with its search still under way. From here on neither screen nor field
    // may be touched; the test only lets the delay run out and checks that three searches were
    // made: opening, "yeni" and "kapat".
    harness->navigator()->pop();
    ScreenHarness::settle();
    test::passTime(200);
    ScreenHarness::settle();
    EXPECT_EQ(fake->calls.size(), 3);
}

// Seller C is cheapest at 1.845,00 TL, A costs 45,00 TL more, and D is out of stock. The three
// cards cover the cheapest mark, the price difference and the muted look of an offer that cannot
// be bought now.
TEST_F(MarketScreensTest, OffersOfTheBloodPressureMonitor) {
    auto* screen = openOffers(sampleProduct(13));
    EXPECT_EQ(text(screen, "market-product-title"), "Dijital Tansiyon Aleti (koldan)");
    EXPECT_EQ(text(screen, "market-product-barcode"), "Barkod: 2990000000013");
    EXPECT_NE(findByKey(screen, "market-sample-banner"), nullptr);
    EXPECT_EQ(text(screen, "market-offer-count"), "3 teklif · birim fiyata göre sıralı");

    auto* c = findByKey(screen, offerKey("Örnek Satıcı C"));
    auto* a = findByKey(screen, offerKey("Örnek Satıcı A"));
    auto* d = findByKey(screen, offerKey("Örnek Satıcı D"));
    ASSERT_TRUE(c && a && d);
    // Positions are read after openOffers() has let the layout settle; before that the y values
    // would mean nothing.
    EXPECT_LT(c->y(), a->y());
    EXPECT_LT(a->y(), d->y());

    EXPECT_EQ(text(c, "market-cheapest"), "EN UCUZ");
    EXPECT_EQ(text(c, "market-offer-price"), "1.845,00 TL");
    EXPECT_EQ(findByKey(c, "market-offer-diff"), nullptr);
    EXPECT_EQ(text(c, "market-offer-details"), "Sınırlı stok · Aynı gün kargo (14.00'e kadar)");

    EXPECT_EQ(findByKey(a, "market-cheapest"), nullptr);
    EXPECT_EQ(text(a, "market-offer-diff"), "En ucuzdan 45,00 TL pahalı");
    EXPECT_EQ(text(a, "market-offer-details"), "Stokta · Ertesi iş günü kargo");  // no "En az" for 1

    EXPECT_EQ(findByKey(d, "market-cheapest"), nullptr);
    // An offer out of stock gets no price difference either, since it is not a choice to weigh
    // against the cheapest.
    EXPECT_EQ(findByKey(d, "market-offer-diff"), nullptr);
    EXPECT_EQ(findByKey(d, "market-offer-price")->property("role").toString(), "muted");
    EXPECT_EQ(findByKey(d, "market-offer-details")->property("role").toString(), "errorText");
    EXPECT_EQ(text(d, "market-offer-details"), "Stokta yok · En az 2 adet · 3–5 iş günü");
    for (QWidget* card : {c, a, d}) EXPECT_NE(findByKey<MarketSampleTag>(card, "market-sample-tag"), nullptr);
}

// Both offers are out of stock, so even the lower price of 8 earns no mark and no difference is
// shown. The minimum quantity appears only above 1: 12 gives "En az 12 adet", while 1 adds
// nothing.
TEST_F(MarketScreensTest, WithTheFirstOfferOutOfStockNoCardIsCheapest) {
    auto fake = installFake();
    fake->offerList = {fakeOffer("Depo Bir", 10, MarketAvailability::outOfStock, 12),
                       fakeOffer("Depo İki", 8, MarketAvailability::outOfStock, 1)};
    auto* screen = openOffers(fakeProduct("86900", "Sabun", std::nullopt));
    EXPECT_EQ(findByKey(screen, "market-sample-banner"), nullptr);
    EXPECT_EQ(findByKey(screen, "market-cheapest"), nullptr);
    EXPECT_EQ(findByKey(screen, "market-offer-diff"), nullptr);
    EXPECT_EQ(findByKey(screen, "market-sample-tag"), nullptr);
    EXPECT_EQ(text(findByKey(screen, offerKey("Depo İki", "firma")), "market-offer-details"), "Stokta yok");
    EXPECT_EQ(text(findByKey(screen, offerKey("Depo Bir", "firma")), "market-offer-details"),
              "Stokta yok · En az 12 adet");

    fake->offerList.clear();
    auto* none = openOffers(fakeProduct("86901", "Yok", std::nullopt));
    EXPECT_EQ(text(none, "market-no-offers"), "Bu ürün için şu an teklif yok.");
}

TEST_F(MarketScreensTest, ASampleOfferExplainsItselfAndRecordsNoClick) {
    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::setInstance(opener);
    auto* screen = openOffers(sampleProduct(13));
    // The answer to the dialog is queued before the click, because the dialog opens and is
    // answered during it. The lambda writes into title and message, so both have to outlive the
    // script's use.
    DialogScript script;
    QString title;
    QString message;
    script.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        message = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(findByKey(screen, offerKey("Örnek Satıcı A")), "market-go");
    EXPECT_EQ(script.answered(), 1);
    EXPECT_EQ(title, "Örnek teklif");
    EXPECT_EQ(
        message,
        "Bu teklif örnek veridir; gidilecek gerçek bir firma sayfası yok. Anlaşmalı firma bağlandığında bu "
        "düğme ürünün firmadaki sayfasını tarayıcıda açacak; sipariş ve ödeme firmanın sitesinde yapılacak.");
    // A sample offer leads to no firm, so it must neither count as a click nor reach the link
    // opener.
    EXPECT_TRUE(MarketRegistry::instance()->clickLog().all().isEmpty());
    EXPECT_TRUE(opener->openedUrls.isEmpty());
}

// Clicks the same offer three times: the link opens, the opener refuses, the opener fails with an
// error. The last two show the same message to the user, and all three are logged.
TEST_F(MarketScreensTest, ALinkedOfferOpensTheFirmAndSaysWhenItCannot) {
    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::setInstance(opener);
    auto fake = installFake();
    fake->offerList = {fakeOffer("Depo Bir", 10)};
    fake->links = {{"Depo Bir", "https://depo.example/urun/86900"}};
    auto* screen = openOffers(fakeProduct("86900", "Sabun", 10.0));
    QWidget* card = findByKey(screen, offerKey("Depo Bir", "firma"));
    ASSERT_NE(card, nullptr);

    click(card, "market-go");
    ScreenHarness::settle();
    EXPECT_EQ(opener->openedUrls, QList<QUrl>{QUrl("https://depo.example/urun/86900")});
    EXPECT_TRUE(harness->snackTexts().isEmpty());

    opener->accept = false;
    click(card, "market-go");
    ScreenHarness::settle();
    EXPECT_EQ(harness->snackTexts(), QStringList{"Firma sayfası açılamadı."});

    opener->accept = true;
    opener->failWith = "launcher broken";
    click(card, "market-go");
    ScreenHarness::settle();
    // Messages accumulate in the harness, so 2 means that this failure added one to the message
    // from the refused link.
    EXPECT_EQ(harness->snackTexts().size(), 2);

    const QList<MarketClick> clicks = MarketRegistry::instance()->clickLog().all();
    ASSERT_EQ(clicks.size(), 3);  // recorded before each attempt to open
    EXPECT_EQ(clicks.first().barcode, "86900");
    EXPECT_EQ(clicks.first().providerId, "firma");
    // Exact equality is possible because the clock is pinned in SetUp.
    EXPECT_EQ(clicks.first().at, Clock::now());
}

// Renders the three screens with the sample data, since no fake is installed. It runs only when
// pictures are asked for.
TEST_F(MarketScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    harness->push(new PazarHubScreen);
    saveScreenshots(harness->window(), "pazar_hub", 520);
    openMarket();
    saveScreenshots(harness->window(), "pazaryeri", 900);
    openOffers(sampleProduct(13));
    saveScreenshots(harness->window(), "pazaryeri_urun", 900);
}

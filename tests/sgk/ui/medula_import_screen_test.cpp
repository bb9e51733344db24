/*
 * Drives the Medula import screen with a fake browser in place of the embedded one. On a press of
 * the button the screen runs one script that returns the page's HTML, parses the invoices out of
 * it and hands them to a preview screen. The value the preview is popped with decides what
 * follows: true closes the portal, no value leaves it open for another page. The fixture swaps the
 * preview for a recorder, and the shared log steers the fake browser and records what the screen
 * asked of it. The last tests cover the address settings and the pictures.
 */
#include "sgk/ui/medula_import_screen.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "sgk/ui/medula_settings_row.h"
#include "sgk/ui/sgk_import_screen.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "sgk/ui/sgk_screen_fixture.h"
#include "support/ui_fake_embedded_browser.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/module_screens.h"

using namespace davo;
using namespace davo::test;
using davo::testing::FakeEmbeddedBrowser;

namespace {

// The same message serves every way a press can end without invoices, from a browser that is not
// ready to a page without a table.
const QString kNoTable = QStringLiteral(
    "Bu sayfada fatura tablosu bulunamadı. Medula'da fatura listesi ekranını açıp yeniden deneyin.");

// Amounts use the Turkish format, a dot for thousands and a comma for decimals, so 750,25 has to
// arrive in the preview as 750.25.
const QString kInvoicePage = QStringLiteral(
    "<html><body><table><tr><th>Fatura No</th><th>Dönem</th><th>Toplam Tutar</th></tr>"
    "<tr><td>SGK501</td><td>2025/04</td><td>2.500,00</td></tr>"
    "<tr><td>SGK502</td><td>2025/04</td><td>750,25</td></tr></table></body></html>");

// With log->hold set, a script stays unanswered until the test calls answer(), which makes the
// busy state visible. Otherwise the fake replies with log->result, so that has to be set before
// the press.
struct MedulaImportScreenTest : SgkScreenTest {
    std::shared_ptr<FakeEmbeddedBrowser::Log> log;
    // What reached the import preview.
    QList<QList<ParsedInvoice>> previewed;
    QStringList labels;
    // Taken while the fixture is constructed, before SetUp puts the recorder in place. Read any
    // later, it would hold the recorder and the original could not be restored.
    MedulaImportScreen::PreviewScreen installed = MedulaImportScreen::previewScreen();

    void SetUp() override {
        SgkScreenTest::SetUp();
        BoxStore::openBox(QStringLiteral("be_settings"));
        log = FakeEmbeddedBrowser::install();
        // The preview factory is shared by all screens. This one captures the fixture, so it must
        // not outlive the test; TearDown puts the earlier one back.
        MedulaImportScreen::setPreviewScreen(
            [this](const QList<ParsedInvoice>& invoices, const QString& label) {
                previewed << invoices;
                labels << label;
                auto* preview = new QWidget;
                preview->setObjectName("onizleme");
                return preview;
            });
    }
    void TearDown() override {
        MedulaImportScreen::setPreviewScreen(installed);
        SgkScreenTest::TearDown();
    }
    bool previewShown() const { return top() && top()->objectName() == QLatin1String("onizleme"); }
    // The spaces around the address are deliberate: the browser is expected to get it trimmed.
    void configure() {
        storeSetting(settings_keys::kMedulaStartAddress,
                     QStringLiteral(" https://medula.sgk.test/eczane/login.jsp "));
        storeSetting(settings_keys::kMedulaAllowedDomain, QStringLiteral("medula.sgk.test"));
    }
    // Shows the screen and takes the browser through its start: first ready, then a finished page.
    // Without a configured address no browser is created, so last can be null.
    MedulaImportScreen* open() {
        MedulaImportScreen* screen = show(new MedulaImportScreen);
        if (log->last) {
            log->last->ready();
            log->last->finish(QUrl(QStringLiteral("https://medula.sgk.test/eczane/login.jsp")));
        }
        return screen;
    }
    QToolButton* takeButton(const QWidget* screen) const {
        return findByKey<QToolButton>(screen, "medula-al");
    }
    void take(MedulaImportScreen* screen) {
        click(screen, "medula-al");
        ScreenHarness::settle();
    }
};

}  // namespace

// The domain alone is not enough. Without a start address the screen shows a hint, creates no
// browser and hides the button.
TEST_F(MedulaImportScreenTest, WithoutTheAddressOpensNoBrowser) {
    storeSetting(settings_keys::kMedulaAllowedDomain, QStringLiteral("medula.sgk.test"));
    MedulaImportScreen* screen = show(new MedulaImportScreen);
    EXPECT_EQ(text(screen, "medula-ayar-yok"),
              "Medula adresi ayarlanmamış. Ayarlar › SGK bölümünden giriş adresini girin.");
    EXPECT_TRUE(log->opened.isEmpty());
    EXPECT_FALSE(takeButton(screen)->isVisibleTo(screen));
}

TEST_F(MedulaImportScreenTest, OpensThePortalAndShowsTheAddressOfEachFinishedPage) {
    configure();
    MedulaImportScreen* screen = show(new MedulaImportScreen);
    ASSERT_EQ(log->opened.size(), 1);
    const EmbeddedBrowserOptions& options = log->opened.first();
    EXPECT_EQ(options.startUrl, QUrl("https://medula.sgk.test/eczane/login.jsp"));
    // Subdomains of the allowed domain pass. The next host merely begins with the same text, so
    // the comparison has to look at the end of the host name.
    EXPECT_TRUE(options.allowNavigation(QUrl("https://eczane.medula.sgk.test/fatura")));
    EXPECT_FALSE(options.allowNavigation(QUrl("https://medula.sgk.test.example.com/")));
    EXPECT_NE(findByKey(screen, "fake-browser-view"), nullptr);
    EXPECT_EQ(text(screen, "app-bar-title"), "Medula'dan Al");
    EXPECT_EQ(text(screen, "medula-adres"), "yükleniyor…");
    EXPECT_EQ(text(screen, "medula-not"),
              "Medula'ya kendi kullanıcı adınızla girin ve fatura listesi ekranını açın. Şifreniz uygulamada "
              "saklanmaz, sizin yerinize hiçbir sayfaya gidilmez; \"Bu sayfadaki faturaları al\" dediğinizde "
              "yalnızca o an açık olan sayfa okunur.");
    log->last->ready();
    log->last->finish(QUrl("https://medula.sgk.test/eczane/faturalar.jsp?donem=2025-04"));
    EXPECT_EQ(text(screen, "medula-adres"), "https://medula.sgk.test/eczane/faturalar.jsp?donem=2025-04");
    // An empty address means there is no finished page to name, so the label returns to its
    // loading text.
    log->last->finish(QUrl());
    EXPECT_EQ(text(screen, "medula-adres"), "yükleniyor…");
    EXPECT_EQ(takeButton(screen)->text(), "Bu sayfadaki faturaları al");
}

TEST_F(MedulaImportScreenTest, APageWithoutInvoicesGivesTheMessage) {
    configure();
    struct Case {
        const char* name;
        bool ready;
        QVariant result;
    };
    // The first and fourth rows contain a good invoice page on purpose: it must not be used while
    // the browser is not ready, nor be dug out of a result that is not text.
    const Case cases[] = {
        {"browser not ready", false, kInvoicePage},
        {"a page without a table", true, QStringLiteral("<html><body><p>Giriş</p></body></html>")},
        {"an empty page", true, QString()},
        {"a result that is not text", true, QVariantMap{{"html", kInvoicePage}}},
        {"no result", true, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->result = c.result;
        MedulaImportScreen* screen = show(new MedulaImportScreen);
        if (c.ready) log->last->ready();
        // Created before the press so that the signal cannot be missed, and anew for each case so
        // that its count starts at 0.
        QSignalSpy shown(harness->snackBars(), &SnackBarHost::shown);
        take(screen);
        ASSERT_TRUE(waitFor([&] { return shown.count() > 0; }));
        EXPECT_EQ(shown.first().at(0).toString(), kNoTable);
        EXPECT_EQ(shown.first().at(1).toInt(), 4000);
        // After a failed read the screen has to be usable again: not busy, button enabled and
        // still on top, so that the user can open another page and retry.
        EXPECT_FALSE(screen->isBusy());
        EXPECT_TRUE(takeButton(screen)->isEnabled());
        EXPECT_EQ(top(), screen);
    }
}

TEST_F(MedulaImportScreenTest, ReadsOncePerPressAndHandsTheInvoicesToThePreview) {
    configure();
    log->hold = true;
    MedulaImportScreen* screen = open();
    take(screen);
    EXPECT_TRUE(screen->isBusy());
    EXPECT_EQ(takeButton(screen)->text(), "Okunuyor…");
    EXPECT_FALSE(takeButton(screen)->isEnabled());
    // Called directly because the disabled button would swallow a click. This way the guard inside
    // the method is tested, and the single script in the log proves that it held.
    screen->sayfadanAl();  // a second press while busy does nothing
    EXPECT_EQ(log->scripts, QStringList{"document.documentElement.outerHTML"});

    log->last->answer(kInvoicePage);
    ASSERT_TRUE(waitFor([&] { return previewShown(); }));
    // The label carries the number of parsed invoices, here the two rows of kInvoicePage.
    EXPECT_EQ(labels, QStringList{"Medula sayfası (2 fatura)"});
    ASSERT_EQ(previewed.size(), 1);
    ASSERT_EQ(previewed[0].size(), 2);
    EXPECT_EQ(previewed[0][1].invoiceNo, QStringLiteral("SGK502"));
    EXPECT_DOUBLE_EQ(previewed[0][1].totalPayable, 750.25);

    // Back without importing: the portal stays, ready for another page.
    harness->navigator()->pop();
    ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(takeButton(screen)->text(), "Bu sayfadaki faturaları al");
    // Cookies go when the portal closes, not after each read, so the user stays logged in for the
    // next page.
    EXPECT_EQ(log->cookieDeletions, 0);
}

TEST_F(MedulaImportScreenTest, AnAppliedImportClosesThePortalWithTrueAndDeletesItsCookies) {
    configure();
    log->result = kInvoicePage;
    // Starts from the receivables screen, so that the portal has an opener to return to once it
    // closes.
    auto* receivables = show(new SgkReceivablesScreen);
    click(receivables, "sgk-medula");
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MedulaImportScreen*>(top()) != nullptr; }));
    auto* screen = qobject_cast<MedulaImportScreen*>(top());
    log->last->ready();
    take(screen);
    ASSERT_TRUE(waitFor([&] { return previewShown(); }));
    // Turns null when the screen is destroyed, which lets the test wait for the closing without
    // touching a deleted object.
    QPointer<MedulaImportScreen> alive(screen);
    // The value true is what tells the portal that the import was applied. The plain pop() in the
    // test before leaves the portal open.
    harness->navigator()->pop(true);  // the preview stored the invoices
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(top(), receivables);
    EXPECT_EQ(log->cookieDeletions, 1);
}

TEST_F(MedulaImportScreenTest, TheProgramConfirmsThePageInTheImportScreen) {
    configure();
    // Undoes the recorder from SetUp, so the press goes through the preview the program itself
    // installs and has to end in a real SgkImportScreen holding both invoices.
    MedulaImportScreen::setPreviewScreen(installed);
    log->result = kInvoicePage;
    MedulaImportScreen* screen = open();
    take(screen);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<SgkImportScreen*>(top()) != nullptr; }));
    auto* preview = qobject_cast<SgkImportScreen*>(top());
    EXPECT_EQ(preview->sourceText(), QStringLiteral("Medula sayfası (2 fatura)"));
    ASSERT_TRUE(preview->preview());
    EXPECT_EQ(preview->preview()->invoiceRows.size(), 2);
}

TEST_F(MedulaImportScreenTest, WithoutThePreviewInstalledTheImportPageOpens) {
    configure();
    MedulaImportScreen::setPreviewScreen({});
    ModuleScreens::registerScreen("sgk-import", [] {
        auto* w = new QWidget;
        w->setObjectName("registered-sgk-import");
        return w;
    });
    log->result = kInvoicePage;
    MedulaImportScreen* screen = open();
    take(screen);
    ASSERT_TRUE(waitFor([&] { return top() != screen; }));
    EXPECT_EQ(top()->objectName(), "registered-sgk-import");
    ModuleScreens::clear();
}

// Closes the screen while its script is still unanswered. The browser has to go with it, the
// cookies are deleted although nothing was imported, and neither a preview nor a message may
// follow.
TEST_F(MedulaImportScreenTest, ClosedWhileReadingDoesNothingMore) {
    configure();
    log->hold = true;
    MedulaImportScreen* screen = open();
    // A guarded pointer of its own, so the test can see that closing the screen destroyed the
    // browser.
    QPointer<FakeEmbeddedBrowser> browser = log->last;
    take(screen);
    ASSERT_TRUE(browser->waiting());
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(log->cookieDeletions, 1);
    EXPECT_TRUE(browser.isNull());
    // Gives any leftover queued work a chance to run before the checks that nothing more appeared.
    ScreenHarness::settle();
    EXPECT_EQ(harness->navigator()->depth(), 1);
    EXPECT_TRUE(harness->snackTexts().isEmpty());
}

// Each call of editMedulaAddresses asks for the address and then the domain, so the four scripted
// answers serve two calls. The first pair is refused because eczane.kurum.test does not lie within
// baska.test; the second passes because it does lie within kurum.test.
TEST_F(MedulaImportScreenTest, TheSettingsRowStoresAnAddressPairThatFits) {
    auto* host = show(new QWidget);
    QString proposedDomain;
    DialogScript answers;
    auto answer = [](const QString& text) {
        // Takes the text by value, because the dialogs open only later, when the reference passed
        // to answer may no longer be valid.
        return [text](QDialog& d) {
            DialogScript::fill(d, "dialog-field", text);
            DialogScript::pressButton(d, "dialog-confirm");
        };
    };
    answers.then(answer(" https://eczane.kurum.test/eczane/login.jsp "))
        .then([&](QDialog& d) {
            // Read before the field is overwritten: the domain dialog should propose the host of
            // the address just entered.
            proposedDomain = d.findChild<QLineEdit*>("dialog-field")->text();
            DialogScript::fill(d, "dialog-field", "baska.test");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .then(answer("https://eczane.kurum.test/eczane/login.jsp"))
        .then(answer("kurum.test"));
    EXPECT_FALSE(editMedulaAddresses(host));
    EXPECT_EQ(proposedDomain, "eczane.kurum.test");
    // A refused pair must leave nothing behind, not even the address that was fine by itself.
    EXPECT_FALSE(MedulaPortal::fromSettings().isConfigured());
    EXPECT_TRUE(editMedulaAddresses(host));
    const MedulaPortal portal = MedulaPortal::fromSettings();
    EXPECT_EQ(portal.startAddress, QUrl("https://eczane.kurum.test/eczane/login.jsp"));
    EXPECT_EQ(portal.allowedDomain, "kurum.test");
    EXPECT_EQ(harness->snackTexts(),
              (QStringList{"Giriş adresi bu alan adının içinde olmalı.", "Medula adresi kaydedildi."}));
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST_F(MedulaImportScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // This picture has to come before configure(), since it shows the screen without an address.
    MedulaImportScreen* missing = show(new MedulaImportScreen);
    saveScreenshots(harness->window(), "medula_ayarsiz");
    (void)missing;
    configure();
    // Holding the answer keeps the screen in its reading state long enough to be pictured. The
    // empty answer further down then brings up the message about the missing table.
    log->hold = true;
    MedulaImportScreen* screen = open();
    saveScreenshots(harness->window(), "medula");
    take(screen);
    saveScreenshots(harness->window(), "medula_okunuyor");
    log->last->answer(QString());
    ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }));
    saveScreenshots(harness->window(), "medula_tablo_yok");
}

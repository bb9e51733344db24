/*
 * Tests the search results from the typed query to the screen a hit opens. Some tests type into
 * the shell's header field, others drive a MenuSearchController with a panel of their own, and the
 * rest build a GlobalSearchResultsList straight from hand-made content. A query takes effect only
 * after the controller's pause, so tests either pass that time or call runPending before looking
 * at rows. The last tests compare whole lists, row by row and pixel by pixel, to hold the lazy
 * building and refilling of cards to a fixed outcome.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTest>

#include "accounts/ui/login_screen.h"
#include "accounts/usage_service.h"
#include "app/ui/shell/kabuk.h"
#include "core/document_store.h"
#include "kb/menu_search_controller.h"
#include "kb/search_warmup.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/pinned_clock.h"
#include "support/search_fixture.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "utils/clock.h"
#include "utils/turkish_text.h"

using namespace davo;
using namespace davo::test;
using davo::testing::fakeDrug;
using davo::testing::fakeDrugs;
using davo::testing::PendingBuild;
using davo::testing::sourcesWithDrugs;

namespace {

// The sample knowledge base, a logged-in user whose module uses are counted, and a clock that
// stands still so the day of the count is known.
struct SearchResultsTest : ShellFixture {
    // Created by each test that needs a window, at the size it wants; panelFor replaces the one
    // before.
    std::unique_ptr<ScreenHarness> harness;
    std::unique_ptr<ScopedClock> clock;
    QStringList opened;  // what the drug screens were asked for

    // The base fixture goes first, since the boxes and the files folder below rely on what it
    // prepares, such as its temporary directory. The two usage boxes are opened here because
    // moduleUses reads one of them directly.
    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        BoxStore::openBox("usage_stats");
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        resetSearchCaches();
        KbScreens::resetForTests();
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // The usage counter sees "u1" whether or not anyone logs in through the shell. A count
        // that stays absent in a guest test therefore comes from the tool not being opened, not
        // from a missing user.
        UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("u1"); });
        // The drug screens are replaced by labels that log the request in `opened`, as "kart
        // <barcode>" or "liste <query>". Both lambdas hold this fixture, so TearDown must reset
        // them before it is destroyed.
        SearchDrugScreens::card() = [this](const SearchDrug& d) {
            opened << "kart " + d.barcode;
            return new QLabel(d.name);
        };
        SearchDrugScreens::list() = [this](const QString& q) {
            opened << "liste " + q;
            return new QLabel(q);
        };
    }
    // Widgets go first, then the hooks and caches they use, and the base fixture last, mirroring
    // SetUp. Resetting the clock pointer ends the pinned time.
    void TearDown() override {
        harness.reset();
        SearchDrugScreens::resetForTests();
        KbScreens::resetForTests();
        resetSearchCaches();
        clock.reset();
        DocumentStore::reset();
        ShellFixture::TearDown();
    }
    // The shell, nobody logged in, and a tool of a module closed to guests ("Eczane Analizi").
    Kabuk* showWithAClosedTool() {
        // Creates the account without logging it in; LoginFromASearchHitOpensTheTool later logs in
        // with this name.
        addUser("eczaci");
        ToolScreens::setTitleScreen("Eczane Analizi", [] {
            auto* s = new QLabel("analiz");
            s->setObjectName("analiz-ekrani");
            return s;
        });
        harness = std::make_unique<ScreenHarness>(QSize(1200, 760));
        return harness->push(new Kabuk);
    }
    // The day key matches the date pinned in SetUp, and "m" holds the counts per module. A missing
    // day or module yields an empty map or 0, so callers can ask before anything was counted.
    QVariantMap moduleUses() {
        return BoxStore::box("usage_stats").get("d:2026-12-14").toMap().value("m").toMap();
    }
    // Returns void because ASSERT_NE needs it. A null widget fails the test but only leaves this
    // helper; the caller goes on. The click lands near the top left corner, not in the middle.
    static void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
        ScreenHarness::settle();
    }
    // A card without a subtitle label and one with an empty label both give an empty string, so a
    // comparison with "" accepts either.
    static QString subtitleOf(QWidget* card) {
        auto* sub = findByKey<ElidedLabel>(card, "list-card-subtitle");
        return sub ? sub->text() : QString();
    }
    static QString headerText(QWidget* root, const QString& key) {
        auto* h = findByKey<QLabel>(root, key);
        return h ? h->text() : QString();
    }
    // A panel over a controller of its own, shown on the harness's navigator.
    AramaSonucPaneli* panelFor(MenuSearchController* c, QStringList* taps = nullptr) {
        harness = std::make_unique<ScreenHarness>(QSize(900, 700));
        auto* panel = new AramaSonucPaneli(
            c,
            [taps](const MenuNode& n) {
                if (taps) *taps << "menu " + n.id;
            },
            [taps](const ContentItem& i, const QStringList& terms) {
                if (taps) *taps << "icerik " + i.id + " [" + terms.join(',') + "]";
            });
        harness->push(panel);
        return panel;
    }
};

}  // namespace

TEST_F(SearchResultsTest, TheHeaderSearchShowsToolsAfterThePauseAndOpensThemAboveTheResults) {
    // A label with a known object name takes the place of the tool's screen, so the test can tell
    // by name what was opened.
    ToolScreens::setTitleScreen("Kredi Hesaplama", [] {
        auto* s = new QLabel("kredi ekranı");
        s->setObjectName("kredi-ekrani");
        return s;
    });
    harness = std::make_unique<ScreenHarness>(QSize(1200, 760));
    Kabuk* shell = harness->push(new Kabuk);
    // The inner screens and the search panel share one stacked layout, reached through the inner
    // navigator's parent. Its current widget tells which of the two the user sees.
    auto* stack = static_cast<QStackedLayout*>(shell->innerNavigator()->parentWidget()->layout());

    typeInto(shell, "home-search", "kredi");
    // Not before the pause.
    EXPECT_EQ(findByKey(shell, "arac-sonuc-Kredi Hesaplama"), nullptr);
    EXPECT_EQ(stack->currentWidget(), shell->innerNavigator());
    // Passing exactly the controller's delay makes the search run; the checks just above prove
    // that typing alone changes nothing.
    test::passTime(MenuSearchController::kDelayMs);
    EXPECT_EQ(stack->currentWidget()->objectName(), "kabuk-arama-paneli");
    EXPECT_EQ(headerText(shell, "arama-baslik-araclar"), "ARAÇLAR");
    QWidget* card = findByKey(shell, "arac-sonuc-Kredi Hesaplama");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(subtitleOf(card), "Araç");

    // The tool goes above the whole shell; back shows the same results.
    tap(card);
    EXPECT_EQ(harness->navigator()->top()->objectName(), "kredi-ekrani");
    // Uses opened from search are counted under "arac:arama/" followed by the tool's title.
    EXPECT_EQ(moduleUses().value("arac:arama/Kredi Hesaplama").toInt(), 1);
    // The tool was pushed on the outer navigator, so popping it uncovers the shell with its field
    // and results untouched.
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QLineEdit>(shell, "home-search")->text(), "kredi");
    EXPECT_NE(findByKey(shell, "arac-sonuc-Kredi Hesaplama"), nullptr);

    // An empty query clears: the inner screens come back.
    click(shell, "home-search-clear");
    // Clearing is checked after the same pause as typing. Both the visible page and the
    // controller's own hits must be back to empty.
    test::passTime(MenuSearchController::kDelayMs);
    EXPECT_EQ(stack->currentWidget(), shell->innerNavigator());
    EXPECT_TRUE(shell->searchController()->toolHits().isEmpty());
    EXPECT_TRUE(shell->searchController()->result().isEmpty());
}

// Logged out, a tool of a module closed to guests is still found: muted, saying a login is
// needed, and a click or Enter opens the login.
TEST_F(SearchResultsTest, HiddenToolSaysLoginNeeded) {
    Kabuk* shell = showWithAClosedTool();
    Navigator* nav = harness->navigator();
    // The shell stays on the navigator beneath the login, so this pointer remains good through
    // both visits.
    auto* field = findByKey<QLineEdit>(shell, "home-search");

    typeInto(shell, "home-search", "eczane analizi");
    test::passTime(MenuSearchController::kDelayMs);
    ScreenHarness::settle();
    // A tool that needs a login counts as a hit, so the empty text must not appear beside it.
    EXPECT_EQ(findByKey(shell, "arama-bos"), nullptr);
    auto* card = findByKey<ListCard>(shell, "arac-sonuc-Eczane Analizi");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(subtitleOf(card), "Giriş gerekli");
    auto* title = findByKey<QLabel>(card, "list-card-title");
    // The muted look is read from the title's palette, the same place
    // LoginFromASearchHitOpensTheTool checks that it is gone.
    EXPECT_EQ(title->palette().color(QPalette::WindowText), currentTheme().mutedText);

    // A click opens the login, not the tool, and counts no use of it.
    tap(card);
    EXPECT_NE(qobject_cast<LoginScreen*>(nav->top()), nullptr);
    EXPECT_FALSE(moduleUses().contains("arac:arama/Eczane Analizi"));
    nav->pop();
    ScreenHarness::settle();

    // Enter in the search field opens it too; leaving the login without logging in shows the
    // results as they were.
    QTest::keyClick(field, Qt::Key_Return);
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<LoginScreen*>(nav->top()), nullptr);
    nav->pop();
    ScreenHarness::settle();
    EXPECT_EQ(nav->top(), shell);
    EXPECT_EQ(subtitleOf(findByKey<ListCard>(shell, "arac-sonuc-Eczane Analizi")), "Giriş gerekli");
    EXPECT_FALSE(moduleUses().contains("arac:arama/Eczane Analizi"));
}

// A login opened from a "Giriş gerekli" hit ends in the tool that was clicked; going back shows
// the same words finding it open.
TEST_F(SearchResultsTest, LoginFromASearchHitOpensTheTool) {
    Kabuk* shell = showWithAClosedTool();
    Navigator* nav = harness->navigator();
    typeInto(shell, "home-search", "eczane analizi");
    test::passTime(MenuSearchController::kDelayMs);
    ScreenHarness::settle();
    // Looked up anew at each use, because the list may refill or replace its cards once the login
    // changes what is open.
    const auto card = [&] { return findByKey<ListCard>(shell, "arac-sonuc-Eczane Analizi"); };
    ASSERT_NE(card(), nullptr);
    tap(card());
    // A QPointer turns null when the login screen is deleted, which the wait below uses to know
    // that it is really gone.
    QPointer<LoginScreen> login = qobject_cast<LoginScreen*>(nav->top());
    ASSERT_NE(login, nullptr);

    // The script must exist before Enter is pressed, since it answers the dialog that follows the
    // login. The check of unexpected() then confirms that no other dialog came up.
    DialogScript script;
    script.press("dialog-cancel");  // no recovery code now
    typeInto(login, "f-username", "eczaci");
    typeInto(login, "f-password", kPassword);
    QTest::keyClick(findByKey<QLineEdit>(login, "f-password"), Qt::Key_Return);
    // Both conditions are needed: the login has to be destroyed and the tool has to be on top, so
    // the login is not left lying underneath.
    ASSERT_TRUE(waitFor([&] { return !login && nav->top()->objectName() == "analiz-ekrani"; }));
    // The use is counted once, for the opening after the login; the click that only led to the
    // login adds nothing.
    EXPECT_EQ(moduleUses().value("arac:arama/Eczane Analizi").toInt(), 1);
    EXPECT_EQ(script.unexpected(), 0);

    nav->pop();
    ScreenHarness::settle();
    EXPECT_EQ(nav->top(), shell);
    EXPECT_EQ(findByKey<QLineEdit>(shell, "home-search")->text(), "eczane analizi");
    // The subtitle may change a little after the pop, so it is waited for. The card is
    // null-checked inside the wait because the list may be between two states.
    ASSERT_TRUE(waitFor([&] { return card() && subtitleOf(card()) == "Araç"; }));
    EXPECT_NE(findByKey<QLabel>(card(), "list-card-title")->palette().color(QPalette::WindowText),
              currentTheme().mutedText);
}

TEST_F(SearchResultsTest, HitsOfTheKnowledgeBaseOpenThroughTheShellWithTheirHighlights) {
    harness = std::make_unique<ScreenHarness>(QSize(1200, 760));
    Kabuk* shell = harness->push(new Kabuk);
    typeInto(shell, "home-search", "majistral");
    test::passTime(MenuSearchController::kDelayMs);
    // A menu below a root shows its path; the note body hits show an excerpt with the word.
    QWidget* menuHit = findByKey(shell, "menu-sonuc-smp-majistral");
    ASSERT_NE(menuHit, nullptr);
    EXPECT_EQ(subtitleOf(menuHit), "REÇETE VE DAĞITIM");
    // The first hit's id is read from the controller, so the test does not depend on which sample
    // note ranks first.
    const auto& hits = shell->searchController()->result().noteHits;
    ASSERT_FALSE(hits.isEmpty());
    QWidget* noteHit = findByKey(shell, "not-sonuc-" + hits.first().item.id);
    ASSERT_NE(noteHit, nullptr);
    auto* snippet = findByKey<SearchSnippet>(noteHit, "arama-ozet");
    ASSERT_NE(snippet, nullptr);
    // Lowered with the Turkish-aware helper first, so a capital in the note's text does not
    // matter.
    EXPECT_TRUE(searchLower(snippet->text()).contains("majistral"));

    tap(menuHit);
    // A menu opens inside the shell, on the inner navigator above its root "/", unlike a tool,
    // which covers the shell. Opening it also empties the search field.
    EXPECT_EQ(shell->innerNavigator()->routeNames(), QStringList({"/", "menu:smp-majistral"}));
    EXPECT_EQ(findByKey<QLineEdit>(shell, "home-search")->text(), "");
}

TEST_F(SearchResultsTest, WhileTheIndexesAreBuiltOnlyTheProgressNoticeShows) {
    PendingBuild build;
    MenuSearchController::Sources s = sourcesWithDrugs({});
    // Lets one controller go through both states: without a future the search runs at once, with
    // one it waits for the build.
    bool pending = false;
    s.prepareIndexes = [&](const auto&, const auto&, const auto&) -> std::optional<QFuture<void>> {
        if (!pending) return std::nullopt;
        return build.future();
    };
    MenuSearchController c(s, nullptr);
    AramaSonucPaneli* panel = panelFor(&c);
    // A first search with ready indexes fills the panel, so the next step proves that old results
    // give way to the notice instead of staying beside it.
    c.setText("kredi");
    test::passTime(MenuSearchController::kDelayMs);
    ASSERT_NE(findByKey(panel, "arac-sonuc-Kredi Hesaplama"), nullptr);

    pending = true;
    c.setText("örnek");
    test::passTime(MenuSearchController::kDelayMs);
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QLabel>(panel, "arama-hazirlaniyor-metni")->text(), "Arama hazırlanıyor…");
    EXPECT_EQ(findByKey(panel, "arama-sonuclari"), nullptr);
    // Switched off before the build finishes, so a controller that asks again is told that nothing
    // is left to prepare.
    pending = false;
    build.finish();
    ASSERT_TRUE(waitFor([&] { return findByKey(panel, "arama-sonuclari") != nullptr; }));
    EXPECT_EQ(findByKey(panel, "arama-hazirlaniyor"), nullptr);
    // The query typed during the build is searched without being typed again: its notes section
    // appears once the build is done.
    EXPECT_NE(findByKey(panel, "arama-baslik-notlar"), nullptr);
}

TEST_F(SearchResultsTest, DrugSectionOffersTheWholeListOnlyWhenMoreMatched) {
    struct Case {
        int products;
        QString header;
        bool wholeList;
    };
    // With 30 matches the header carries the count, 8 cards show and a row offers the whole list.
    // With exactly 8 everything fits, so both the count and that row are left out.
    for (const Case& k : {Case{30, "İlaç Veritabanı (30 ilaç)", true}, Case{8, "İlaç Veritabanı", false}}) {
        SCOPED_TRACE(k.products);
        opened.clear();
        // Every product matches "major", so the number of products made is also the number of
        // matches.
        MenuSearchController c(sourcesWithDrugs(fakeDrugs(k.products, "MAJOR")), nullptr);
        AramaSonucPaneli* panel = panelFor(&c);
        c.setText(" major ");
        test::passTime(MenuSearchController::kDelayMs);
        ScreenHarness::settle();
        EXPECT_EQ(headerText(panel, "arama-baslik-ilac"), turkishUpper(k.header));
        // The digit in the pattern keeps the row "ilac-sonuc-tumu" out of the count, leaving only
        // product cards, whose keys end in a barcode.
        EXPECT_EQ(panel->findChildren<ListCard*>(QRegularExpression("^ilac-sonuc-\\d")).size(), 8);
        auto* all = findByKey<ListCard>(panel, "ilac-sonuc-tumu");
        EXPECT_EQ(all != nullptr, k.wholeList);
        // The remaining steps click the whole-list row, which the case with 8 products does not
        // have.
        if (!all) continue;
        EXPECT_EQ(all->titleText(), "Tümünü İlaç Veritabanı'nda gör (30)");
        tap(all);
        harness->navigator()->pop();
        ScreenHarness::settle();
        tap(findByKey(panel, "ilac-sonuc-8690000000001"));
        // The trimmed query starts the list; a product opens its card and counts as a drug use.
        EXPECT_EQ(opened, QStringList({"liste major", "kart 8690000000001"}));
        // One, although two screens were opened: going to the whole list adds nothing under this
        // key.
        EXPECT_EQ(moduleUses().value("arac:arama/ilac").toInt(), 1);
    }
}

TEST_F(SearchResultsTest, DrugSubtitlesNameSubstanceBarcodeAndOutsideTheList) {
    GlobalSearchResultsList::Content c;
    // The three products cover a missing substance, which leaves the barcode alone; a false last
    // argument, which adds "EK-4/A dışı"; and a plain product with neither.
    for (const PaidDrug& d : {fakeDrug("111", "A", {}, true), fakeDrug("222", "B", "Parasetamol", false),
                              fakeDrug("333", "C", "Parasetamol", true)})
        c.drugs << toSearchDrug(d);
    // The total equals the number of products given, so no whole-list row appears even though its
    // callback is set.
    c.drugTotal = 3;
    c.onShowAllDrugs = [] {};
    GlobalSearchResultsList list(c);
    EXPECT_EQ(subtitleOf(findByKey(&list, "ilac-sonuc-111")), "111");
    EXPECT_EQ(subtitleOf(findByKey(&list, "ilac-sonuc-222")), "Parasetamol · 222 · EK-4/A dışı");
    EXPECT_EQ(subtitleOf(findByKey(&list, "ilac-sonuc-333")), "Parasetamol · 333");
    EXPECT_EQ(findByKey(&list, "ilac-sonuc-tumu"), nullptr);
}

TEST_F(SearchResultsTest, NoticesHeadersAndWhatEachHitOpens) {
    MenuNode root;
    root.id = "kok";
    root.title = "KÖK";
    MenuNode child;
    child.id = "alt";
    child.title = "ALT";
    child.parentId = "kok";
    ContentItem note;
    note.id = "not-1";
    // The word is in the title and in the body, and the note is put in both result lists below, so
    // it gets two cards with different keys.
    note.title = "Kalp yetmezliği";
    note.menuNodeId = "alt";
    note.noteText = "Kronik kalp yetmezliğinde doz ayarı yapılır.";

    GlobalSearchResult r;
    r.tokens = {"kalp"};
    r.menus = {root, child};
    r.items = {note};
    r.noteHits = {NoteSearchHit{note, 1.0}};
    // Paths in the subtitles are built from this map: the note lies in "alt", whose parent is
    // "kok", giving "KÖK › ALT".
    r.menuById = {{"kok", root}, {"alt", child}};
    r.hint = "Ayrıca arandı: kardiyak";
    QStringList taps;
    // Copies the result before setting the two overflow flags, so both blocks below start from the
    // same hits. Taps are logged with their terms in brackets, which shows whether highlights were
    // passed on.
    auto contentWith = [&](bool moreTitles, bool moreNotes) {
        GlobalSearchResult copy = r;
        copy.moreTitles = moreTitles;
        copy.moreNotes = moreNotes;
        GlobalSearchResultsList::Content c;
        c.result = copy;
        c.onOpenMenu = [&](const MenuNode& n) { taps << "menu " + n.id; };
        c.onOpenItem = [&](const ContentItem& i, const QStringList& t) {
            taps << i.id + " [" + t.join(',') + "]";
        };
        c.emptyText = "yok";
        return c;
    };
    {
        GlobalSearchResultsList list(contentWith(true, true));
        // The list has no harness around it, so it is sized, shown and settled here to be laid out
        // before it is clicked.
        list.resize(600, 1000);
        list.show();
        ScreenHarness::settle();
        EXPECT_EQ(findByKey<QLabel>(&list, "arama-cok-sonuc")->text(),
                  GlobalSearchResultsList::kOverflowText);
        EXPECT_EQ(findByKey<QLabel>(&list, "arama-ipucu-metni")->text(), "Ayrıca arandı: kardiyak");
        // The header names the cap only when more notes matched; the second block, with both flags
        // off, expects the bare title.
        EXPECT_EQ(headerText(&list, "arama-baslik-notlar"),
                  turkishUpper("Not içeriğinde (en çok eşleşen 60)"));
        EXPECT_EQ(findByKey(&list, "arama-baslik-araclar"), nullptr);
        // A root menu has no path; a menu below it shows its parents.
        EXPECT_EQ(subtitleOf(findByKey(&list, "menu-sonuc-kok")), "");
        EXPECT_EQ(subtitleOf(findByKey(&list, "menu-sonuc-alt")), "KÖK");
        EXPECT_EQ(subtitleOf(findByKey(&list, "icerik-sonuc-not-1")), "KÖK › ALT");
        // The item opens without highlights, the same note from its body with the tokens.
        tap(findByKey(&list, "icerik-sonuc-not-1"));
        tap(findByKey(&list, "not-sonuc-not-1"));
        tap(findByKey(&list, "menu-sonuc-alt"));
        EXPECT_EQ(taps, QStringList({"not-1 []", "not-1 [kalp]", "menu alt"}));
        auto* snippet = findByKey<SearchSnippet>(findByKey(&list, "not-sonuc-not-1"), "arama-ozet");
        ASSERT_NE(snippet, nullptr);
        // A body this short is shown whole as its own excerpt.
        EXPECT_EQ(snippet->text(), "Kronik kalp yetmezliğinde doz ayarı yapılır.");
    }
    {
        GlobalSearchResultsList list(contentWith(false, false));
        EXPECT_EQ(findByKey(&list, "arama-cok-sonuc"), nullptr);
        EXPECT_EQ(headerText(&list, "arama-baslik-notlar"), turkishUpper("Not içeriğinde"));
    }
    // Only tools: their section alone. Nothing at all: the empty text.
    GlobalSearchResultsList::Content tools;
    tools.tools = searchTools("kredi", true);
    GlobalSearchResultsList toolList(tools);
    EXPECT_NE(findByKey(&toolList, "arama-baslik-araclar"), nullptr);
    // Section headers share this key prefix, so a count of one proves that no empty section left
    // its header behind.
    EXPECT_EQ(toolList.findChildren<QLabel*>(QRegularExpression("^arama-baslik-")).size(), 1);
    GlobalSearchResultsList::Content none;
    none.emptyText = AramaSonucPaneli::kEmptyText;
    GlobalSearchResultsList empty(none);
    EXPECT_EQ(findByKey<QLabel>(&empty, "arama-bos")->text(), "Arama sonucu bulunamadı.");
}

TEST_F(SearchResultsTest, ALongSnippetStopsAtThreeLinesWithAnEllipsis) {
    // One round is 47 characters, so 12 rounds make 564, far more than three lines can hold at a
    // width of 220.
    const QString text = QString("kalp yetmezliği tedavisinde dikkat edilecekler ").repeated(12);
    SearchSnippet snippet(text, {"kalp"});
    snippet.resize(220, 200);
    const QString shown = snippet.shownText();
    EXPECT_TRUE(shown.endsWith("…"));
    EXPECT_LT(shown.size(), text.size());
    // The height a layout would reserve is bounded as well: three line spacings plus at most 6
    // pixels.
    EXPECT_LE(snippet.heightForWidth(220), 3 * snippet.fontMetrics().lineSpacing() + 6);
    // A text that fits is shown unchanged, with no ellipsis.
    SearchSnippet small("kısa kalp", {"kalp"});
    small.resize(220, 40);
    EXPECT_EQ(small.shownText(), "kısa kalp");
}

namespace {

// A knowledge base larger than one screen of results: 45 menus, 90 notes (more than the item
// and note-hit caps) and 12 drug products, all with the word "kalp".
MenuSearchController::Sources manyHitSources() {
    MenuSearchController::Sources s = sourcesWithDrugs(fakeDrugs(12, "KALP"));
    // Held by shared pointers that the lambdas below capture, so the lists live on after this
    // function returns and each call hands out the same data.
    auto menus = std::make_shared<QList<MenuNode>>();
    MenuNode root;
    root.id = "kardiyo";
    root.title = "KARDİYOLOJİ";
    root.colorHex = "C62828";
    *menus << root;
    for (int i = 1; i <= 45; ++i) {
        MenuNode m;
        m.id = QStringLiteral("m%1").arg(i);
        m.title = QStringLiteral("Kalp menüsü %1").arg(i);
        // Numbers divisible by 3 get no parent: 15 of the 45 stand at the top level without a
        // path, the other 30 lie under "kardiyo" and show one.
        m.parentId = i % 3 ? std::optional<QString>("kardiyo") : std::nullopt;
        m.sortOrder = i;
        *menus << m;
    }
    auto contents = std::make_shared<QList<ContentItem>>();
    for (int i = 1; i <= 90; ++i) {
        ContentItem c;
        // Padded to three digits, as in n001 and n090, so ordering the ids as text agrees with
        // their numbers.
        c.id = QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
        // Spreads the notes evenly, two to a menu: note 1 goes to m2, note 44 to m45, and notes 45
        // and 90 both to m1.
        c.menuNodeId = QStringLiteral("m%1").arg(i % 45 + 1);
        // Each ninth title begins with a numbered code, such as "1.2.9 Kalp kodu", so the rows
        // include titles of both shapes.
        c.title = i % 9 ? QStringLiteral("Kalp notu %1").arg(i) : QStringLiteral("1.2.%1 Kalp kodu").arg(i);
        // Each seventh item is a link, 12 of the 90, so the list mixes item types.
        c.type = i % 7 ? ContentType::note : ContentType::link;
        c.sortOrder = i;
        // The sentence comes 1 to 6 times, once for note 6 and six times for note 5, giving bodies
        // of quite different lengths. The number in the first sentence keeps the texts distinct.
        c.noteText = QStringLiteral("Giriş %1. ").arg(i) +
                     QStringLiteral("Kronik kalp yetmezliğinde doz ayarı yapılır ve böbrek izlenir. ")
                         .repeated(i % 6 + 1);
        *contents << c;
    }
    s.menus = [menus] { return std::shared_ptr<const QList<MenuNode>>(menus); };
    s.contents = [contents] { return std::shared_ptr<const QList<ContentItem>>(contents); };
    s.documentTexts = [] { return QHash<QString, QString>(); };
    s.loadDocumentTexts = [] { return QHash<QString, QString>(); };
    s.loggedIn = [] { return true; };
    return s;
}

// Every row of a results list in order, after scrolling to its end until nothing more comes:
// cards with their code, title, subtitle and excerpt (whole and as shown), other rows with
// their texts.
QStringList describeResults(QWidget* root) {
    // Without a list there is either the empty text, returned as a single row, or nothing at all,
    // which gets a row of its own so that the two cannot be confused.
    auto* scroll = findByKey<QScrollArea>(root, "arama-listesi");
    if (!scroll) {
        auto* empty = findByKey<QLabel>(root, "arama-bos");
        return {empty ? "arama-bos | " + empty->text() : QString("(nothing)")};
    }
    // Scrolling to the end makes the list add more cards. The loop stops when a round brought
    // none; starting from -1 guarantees one scroll even with no cards, and 100 rounds bound it.
    // The list is left scrolled down, which callers have to allow for.
    for (int round = 0, before = -1; round < 100; ++round) {
        const int now = int(scroll->widget()->findChildren<ListCard*>().size());
        if (now == before) break;
        before = now;
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ScreenHarness::settle();
    }
    QStringList out;
    QLayout* col = scroll->widget()->layout();
    for (int i = 0; i < col->count(); ++i) {
        QWidget* w = col->itemAt(i)->widget();
        // Layout items such as spacers have no widget and give no row.
        if (!w) continue;
        QString line = w->objectName();
        if (auto* card = qobject_cast<ListCard*>(w)) {
            auto* sub = findByKey<ElidedLabel>(card, "list-card-subtitle");
            line += " | " + card->codeText() + " | " + card->titleText() + " | " + (sub ? sub->text() : "");
            // Both the whole excerpt and the part shown are recorded, so a change in where the
            // text is cut shows up too.
            if (auto* snippet = findByKey<SearchSnippet>(card, "arama-ozet"))
                line += " | " + snippet->text() + " | " + snippet->shownText();
        } else {
            QList<QLabel*> labels = w->findChildren<QLabel*>();
            // findChildren does not include the widget itself, so a row that is a plain label is
            // added by hand.
            if (auto* self = qobject_cast<QLabel*>(w)) labels.prepend(self);
            for (QLabel* l : labels)
                if (!l->text().isEmpty()) line += " | " + l->text();
        }
        out << line;
    }
    return out;
}

}  // namespace

// The rows the results list showed for these queries before it built its cards lazily, kept in
// tests/kb/ui/fixtures/search_cards.txt; the lazily built list must come out the same.
TEST_F(SearchResultsTest, TheResultsListShowsTheSameRowsAsBeforeForLargeAndSmallResults) {
    QFile file(QStringLiteral(DAVO_SOURCE_DIR "/tests/kb/ui/fixtures/search_cards.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n');
    QStringList got;
    MenuSearchController c(manyHitSources(), nullptr);
    AramaSonucPaneli* panel = panelFor(&c);
    // One controller and panel serve all queries in turn, from many hits of several kinds to
    // "zzqq".
    for (const QString query : {"kalp", "kalp yetmezliği", "kredi", "kalp menüsü 4", "zzqq"}) {
        c.setText(query);
        c.runPending();  // no pause: the rows are what is compared, not the timing
        // The query is compared too: an idle controller alone could still be holding the results
        // of the query before.
        ASSERT_TRUE(waitFor([&] { return !c.isWaiting() && !c.busy() && c.query() == query; }));
        ScreenHarness::settle();
        got << "== " + query;
        got << describeResults(panel);
    }
    // The file ends in a line break, so splitting it leaves an empty last entry, matched here.
    got << QString();
    // Must stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "row " << i;
}

// At each keystroke the list refills the cards it has: a card that showed a note with its excerpt
// may next show a menu with a chevron, a header another section. Whatever it showed before, the
// list must look exactly as one built anew for the same results.
TEST_F(SearchResultsTest, ARefilledListLooksExactlyAsOneBuiltAnew) {
    // The order matters: large results shrink to few, change to tools, vanish and grow again.
    // "kalp" comes twice, first on a new panel and later right after "zzqq", so the list must also
    // recover from showing nothing.
    const QStringList queries = {"kalp", "kalp menüsü 4", "kredi",      "kalp yetmezliği",
                                 "zzqq", "kalp",          "kalp notu 1"};
    auto show = [](MenuSearchController& c, const QString& query) {
        c.setText(query);
        c.runPending();
        ASSERT_TRUE(waitFor([&] { return !c.isWaiting() && !c.busy() && c.query() == query; }));
        ScreenHarness::settle();
    };
    // Where every visible piece of the list sits, to the pixel.
    auto geometry = [](QWidget* panel) {
        QStringList out;
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (w->isVisibleTo(panel)) {
                const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
                out << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(w->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height());
            }
        // Children are found in the order they were attached, which differs between a refilled
        // list and a new one; sorting leaves only what is on screen to compare.
        out.sort();
        return out;
    };
    // Kept as images and strings, because the panel they come from is replaced before the
    // comparison.
    QList<QImage> refilled;
    QList<QStringList> refilledRows, refilledGeometry;
    {
        MenuSearchController c(manyHitSources(), nullptr);
        AramaSonucPaneli* panel = panelFor(&c);
        for (const QString& query : queries) {
            show(c, query);
            // The picture and the geometry must be taken before describeResults, which scrolls to
            // the end and makes further cards. That also means each next query begins from a
            // scrolled, fully grown list.
            refilled << panel->grab().toImage();
            refilledGeometry << geometry(panel);
            refilledRows << describeResults(panel);
        }
    }
    for (int i = 0; i < queries.size(); ++i) {
        // A new controller and panel for each query, so no card has shown anything before.
        // panelFor uses the same window size as in the first pass, without which the pictures
        // could not match.
        MenuSearchController c(manyHitSources(), nullptr);
        AramaSonucPaneli* panel = panelFor(&c);
        show(c, queries[i]);
        EXPECT_TRUE(panel->grab().toImage() == refilled[i]) << qPrintable(queries[i]);
        EXPECT_EQ(geometry(panel), refilledGeometry[i]) << qPrintable(queries[i]);
        // Compared last, in the same order as the first pass, since it moves the scroll position.
        EXPECT_EQ(describeResults(panel), refilledRows[i]) << qPrintable(queries[i]);
    }
}

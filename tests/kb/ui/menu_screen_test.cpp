/*
 * Walks through the knowledge base screens as a user would: menus, breadcrumb, two-pane notes, the
 * code list tree, favourites, links, documents, editing and search. Most tests prepare data or
 * settings first, then call show(), which puts the shell into a window, and move on with
 * openMenu() or tap(). What happened is read from the navigator's route names, the visit history,
 * the snack bars and the recording link opener. Data changed after a screen was built is generally
 * checked on a screen opened afterwards.
 */
#include "kb/ui/menu_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "accounts/badge_service.h"
#include "accounts/record_mac.h"
#include "accounts/user_repository.h"
#include "app/ui/shell/kabuk.h"
#include "core/app_settings.h"
#include "core/document_store.h"
#include "core/settings_keys.h"
#include "datapacks/data_pack_errors.h"
#include "kb/deep_link.h"
#include "kb/editing_mode.h"
#include "kb/menu_opening.h"
#include "kb/menu_search_controller.h"
#include "kb/nav_history.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "kb/ui/menu_actions.h"
#include "kb/ui/menu_breadcrumb.h"
#include "kb/ui/quick_access.h"
#include "kb/ui/tree_menu_screen.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/pinned_clock.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_panels_registry.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using namespace davo::test;

namespace {

// Ids from the sample pack. The second is a child of the first, which the breadcrumb tests rely
// on; the third is the branch that opens as a tree.
const QString kRecete = "smp-recete-dagitim";
const QString kMajistral = "smp-majistral";
const QString kKodlar = "smp-kod-listeleri";

// The sample knowledge base in the shell, with links and files handed to a recording opener.
struct MenuScreenTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    Kabuk* shell = nullptr;
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        // Installed before a window exists, so a tapped link or document is recorded instead of
        // being handed to the system.
        LinkOpener::setInstance(opener);
        KbScreens::resetForTests();
    }
    void TearDown() override {
        // The screens are destroyed before the hooks in KbScreens are reset and before the stores
        // below them close.
        harness.reset();
        KbScreens::resetForTests();
        ShellFixture::TearDown();
    }
    Kabuk* show(QSize size = QSize(1000, 720)) {
        harness = std::make_unique<ScreenHarness>(size);
        shell = harness->push(new Kabuk);
        ScreenHarness::settle();
        return shell;
    }
    Navigator* nav() const { return shell->innerNavigator(); }
    // Null when the top screen is of another class, such as the tree or a note on its own screen.
    // The home is a MenuScreen too and differs only by its object name, "home-screen".
    MenuScreen* top() const { return qobject_cast<MenuScreen*>(nav()->top()); }
    // The id must exist, because the lookup result is dereferenced unchecked. For a node that
    // opens as a tree the screen is pushed but the result is null, so such tests call
    // openMenuNode() themselves.
    MenuScreen* openMenu(const QString& id) {
        openMenuNode(nav(), *MenuRepository::findById(id));
        ScreenHarness::settle();
        return top();
    }
    static void tap(QWidget* w) {
        // A failed ASSERT leaves only this helper, not the calling test; the test is still marked
        // as failed and goes on with its next line.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
        ScreenHarness::settle();
    }
    // Measures from the top of the current screen, so widgets with different parents can be
    // compared. A missing widget gives -1.
    int yOf(const QString& key) const {
        QWidget* w = findByKey(top(), key);
        return w ? w->mapTo(top(), QPoint(0, 0)).y() : -1;
    }
    QString snackNow() const { return harness->snackBars()->currentText(); }
};

}  // namespace

TEST_F(MenuScreenTest, HomeThenARootWithItsBreadcrumbItemsBeforeMenus) {
    show();
    EXPECT_EQ(nav()->routeNames(), QStringList({"/"}));
    EXPECT_EQ(nav()->top()->objectName(), "home-screen");
    click(nav()->top(), "home-root-" + kRecete);
    ScreenHarness::settle();
    EXPECT_EQ(nav()->routeNames(), QStringList({"/", "menu:" + kRecete}));
    // The newest visit comes first. References carry a prefix for their kind: "m:" for a menu,
    // "i:" for an item.
    EXPECT_EQ(appNavHistory().recents().value(0), "m:" + kRecete);
    MenuScreen* screen = top();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(findByKey<QLabel>(screen, "breadcrumb-current")->text(), "REÇETE VE DAĞITIM");
    EXPECT_NE(findByKey(screen, "breadcrumb-home"), nullptr);
    // The node's note comes before its child menu.
    ASSERT_GT(yOf("icerik-smp-recete-hakkinda"), 0);
    EXPECT_LT(yOf("icerik-smp-recete-hakkinda"), yOf("menu-" + kMajistral));
    // Browsing only: no add button and no tile menus.
    EXPECT_EQ(findByKey(screen, "menu-ekle"), nullptr);
    EXPECT_TRUE(screen->findChildren<QToolButton*>(QRegularExpression("^(menu|icerik)-eylem-")).isEmpty());

    tap(findByKey(screen, "menu-" + kMajistral));
    EXPECT_EQ(nav()->routeNames(), QStringList({"/", "menu:" + kRecete, "menu:" + kMajistral}));
    EXPECT_EQ(findByKey<QLabel>(top(), "breadcrumb-current")->text(), "MAJİSTRAL");
    // The parent is covered by its child but still on the stack, and that is what counts as open.
    EXPECT_TRUE(isMenuScreenOpen(kRecete));
    // An ancestor that is open is gone back to, not opened again.
    findByKey<QToolButton>(top(), "breadcrumb-" + kRecete)->click();
    ScreenHarness::settle();
    EXPECT_EQ(nav()->routeNames(), QStringList({"/", "menu:" + kRecete}));
    EXPECT_FALSE(isMenuScreenOpen(kMajistral));
    findByKey<QToolButton>(top(), "breadcrumb-home")->click();
    ScreenHarness::settle();
    EXPECT_EQ(nav()->routeNames(), QStringList({"/"}));
    // The home is still showing here, so it is not among the counted menu screens, and both closed
    // menus have taken themselves out.
    EXPECT_TRUE(OpenMenuScreens::counts().isEmpty());
}

TEST_F(MenuScreenTest, BreadcrumbOpensAnAncestorThatIsNotOpen) {
    show();
    openMenu(kMajistral);  // straight from elsewhere, its parent is not open
    findByKey<QToolButton>(top(), "breadcrumb-" + kRecete)->click();
    ScreenHarness::settle();
    // With no open parent to go back to, the breadcrumb pushes it on top. Going back from there
    // would lead to the child the user came from.
    EXPECT_EQ(nav()->routeNames(), QStringList({"/", "menu:" + kMajistral, "menu:" + kRecete}));
}

TEST_F(MenuScreenTest, TwoPanesFromTheWidthAndNotesOpenInThePane) {
    show(QSize(1252, 760));  // 1252 less the docked side menu's 252 is exactly 1000
    MenuScreen* screen = openMenu(kMajistral);
    ASSERT_TRUE(screen->isTwoPane());
    EXPECT_NE(findByKey(screen, "pane-bos"), nullptr);
    tap(findByKey(screen, "icerik-smp-majistral-not"));
    // Depth 2 is the home and the menu, so the note went into the pane of the same screen.
    EXPECT_EQ(nav()->depth(), 2);  // nothing pushed
    EXPECT_NE(findByKey(screen, "pane-smp-majistral-not"), nullptr);
    EXPECT_NE(findByKey(screen, "note-view-screen"), nullptr);
    // A note opened in the pane is recorded as a visit just like one opened on its own screen.
    EXPECT_EQ(appNavHistory().recents().value(0), "i:smp-majistral-not");
    // A link still goes to the system.
    tap(findByKey(screen, "icerik-smp-majistral-link"));
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls.first().toString(), "https://www.titck.gov.tr/");

    // One pixel less leaves 1251 - 252 = 999 for the content, just under the 1000 needed for two
    // panes.
    harness->window()->resize(1251, 760);
    ScreenHarness::settle();
    EXPECT_FALSE(top()->isTwoPane());
    tap(findByKey(top(), "icerik-smp-majistral-not"));
    EXPECT_EQ(nav()->depth(), 3);  // a narrow window opens the note on its own screen
    EXPECT_EQ(nav()->top()->objectName(), "note-view-screen");
}

TEST_F(MenuScreenTest, AnEmptyBranchSaysSo) {
    const MenuNode empty = addMenu("Boş dal", kRecete);
    const MenuNode hidden = addMenu("Taslak", empty.id);
    // The branch does have a child, but an unpublished one, so the screen must treat it as empty.
    MenuRepository::setPublished(hidden.id, false);
    show();
    MenuScreen* screen = openMenu(empty.id);
    auto* text = findByKey<QLabel>(screen, "menu-bos");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Henüz bir şey yok.");
    EXPECT_EQ(findByKey(screen, "menu-listesi"), nullptr);
    // A node that is gone shows the same, without a path.
    nav()->push(new MenuScreen(QString("silinmis"), "Silinmiş"), menuRouteName("silinmis"));
    ScreenHarness::settle();
    EXPECT_NE(findByKey(top(), "menu-bos"), nullptr);
    EXPECT_TRUE(findByKey<MenuBreadcrumb>(top(), "menu-breadcrumb")->isEmpty());
}

TEST_F(MenuScreenTest, CodeListsOpenAsATreeWithChildrenBeforeItems) {
    const MenuNode atc = addMenu("ATC", kKodlar);
    // Same title as the node above but without a parent, so the title alone must not be what turns
    // a menu into a tree.
    const MenuNode rootAtc = addMenu("ATC");
    show();
    openMenuNode(nav(), atc);
    ScreenHarness::settle();
    EXPECT_EQ(nav()->top()->objectName(), "tree-menu-screen");
    EXPECT_EQ(nav()->currentRouteName(), "menu:" + atc.id);
    EXPECT_NE(findByKey<QLabel>(nav()->top(), "tree-empty"), nullptr);
    EXPECT_TRUE(findByKey<QLabel>(nav()->top(), "tree-empty")->isVisible());
    nav()->pop();
    openMenuNode(nav(), rootAtc);  // a top-level "ATC" is an ordinary menu
    ScreenHarness::settle();
    EXPECT_EQ(nav()->top()->objectName(), "menu-screen");
    nav()->pop();

    auto* tree = new TreeMenuScreen(kKodlar, "KOD LİSTELERİ");
    nav()->push(tree, menuRouteName(kKodlar));
    ScreenHarness::settle();
    // Writes each visible row as one dot per level followed by its id, so "..smp-sgk-kod-not" is a
    // row two levels down. A row holds either a node or an item.
    const auto titles = [tree] {
        QStringList out;
        for (const MenuTreeRow& r : tree->rows())
            out << QString(r.depth, '.') + (r.node ? r.node->id : r.item->id);
        return out;
    };
    const QString sgk = "b5a4e422-f6a1-4da3-9888-b295805d65b6";
    // Seven rows at the start. The added menu follows the sample's own ones but still comes before
    // "smp-kod-hakkinda", which closes the list.
    EXPECT_EQ(titles(), QStringList({"smp-kod-atc-icd", sgk, "8800421f-5a17-4217-bd12-7cde5abea72f",
                                     "smp-sgk-etken-madde", "smp-usp", atc.id, "smp-kod-hakkinda"}));
    // Row numbers count the rows visible at that moment: opening row 1 puts its child at row 2,
    // which the next tap then opens.
    tree->tapRow(1);
    tree->tapRow(2);  // the child menu under it
    EXPECT_EQ(titles().mid(1, 3), QStringList({sgk, ".smp-sgk-kod-a", "..smp-sgk-kod-not"}));
    tree->tapRow(1);  // collapsing hides the subtree, expanding brings back what was open
    EXPECT_EQ(titles().size(), 7);
    tree->tapRow(1);
    EXPECT_EQ(titles().mid(1, 3), QStringList({sgk, ".smp-sgk-kod-a", "..smp-sgk-kod-not"}));
    // Opens the first row while two rows are still open under the second branch: 7 + 2 + 3 = 12.
    tree->tapRow(0);
    EXPECT_EQ(tree->list()->count(), 7 + 2 + 3);  // "ATC", "ICD-10" and the source note
    // Row 1 is now "ATC" itself, no longer the branch tapped before. Its 14 groups start at row 2,
    // which is why the checks below read that row.
    tree->tapRow(1);
    EXPECT_EQ(tree->list()->count(), 7 + 2 + 3 + 14);  // the 14 main groups
    // Code and description sit in separate roles, so a row gives "A" and its text apart from each
    // other.
    EXPECT_EQ(tree->list()->item(2)->data(TreeMenuScreen::CodeRole).toString(), "A");
    EXPECT_EQ(tree->list()->item(2)->data(TreeMenuScreen::RestRole).toString(),
              "Sindirim sistemi ve metabolizma");
}

TEST_F(MenuScreenTest, StarTogglesWithItsConfirmationAndSurvivesARestart) {
    show();
    MenuScreen* screen = openMenu(kRecete);
    auto* star = findByKey<FavoriteButton>(screen, "favori-dugmesi");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->toolTip(), "Favorilere ekle");
    star->click();
    EXPECT_EQ(snackNow(), "Favorilere eklendi");
    EXPECT_EQ(star->toolTip(), "Favorilerden çıkar");

    BoxStore::box("be_settings").close();  // as if the program had been closed
    BoxStore::openBox("be_settings");
    // The box was closed and opened again, so this list has to come from what was stored.
    EXPECT_EQ(appNavHistory().favorites(), QStringList({"m:" + kRecete}));
    nav()->pop();
    screen = openMenu(kRecete);
    // The earlier button went with its popped screen, so it is looked up again on the new one.
    star = findByKey<FavoriteButton>(screen, "favori-dugmesi");
    EXPECT_TRUE(star->isFavorite());
    star->click();
    EXPECT_EQ(snackNow(), "Favorilerden çıkarıldı");  // the first one was hidden, not queued
    EXPECT_EQ(harness->snackBars()->queuedCount(), 0);
    EXPECT_TRUE(appNavHistory().favorites().isEmpty());
}

TEST_F(MenuScreenTest, TheSampleBranchesOfCasesAndCodeListsShowContent) {
    show();
    // The case branch lies under HUKUK, and its category holds a case.
    for (const QString& id : {QString("smp-hukuk"), QString("smp-eczaci-davalari"), QString("smp-dava-idari"),
                              QString("smp-usp")}) {
        MenuScreen* screen = openMenu(id);
        ASSERT_NE(screen, nullptr) << id.toStdString();
        EXPECT_EQ(findByKey(screen, "menu-bos"), nullptr) << id.toStdString();
        nav()->pop();
    }
    // This branch opens as a tree, for which openMenu() would return null, so the node is opened
    // directly and the top screen is cast to the tree class.
    openMenuNode(nav(), *MenuRepository::findById("smp-sgk-etken-madde"));
    ScreenHarness::settle();
    auto* tree = qobject_cast<TreeMenuScreen*>(nav()->top());
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->rows().isEmpty());
}

TEST_F(MenuScreenTest, CopyingTheLinkTwiceLeavesOneConfirmation) {
    show();
    // Without a web edition host no link is offered at all.
    EXPECT_EQ(findByKey(openMenu(kRecete), "baglanti-kopyala"), nullptr);
    nav()->pop();
    // The host is stored before the menu is opened again, so the copy button is looked for on a
    // screen built with the setting in place.
    storeSetting(settings_keys::kKbWebEditionHost, "https://bilgi.ornek.org");
    MenuScreen* screen = openMenu(kRecete);
    click(screen, "baglanti-kopyala");
    click(screen, "baglanti-kopyala");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), DeepLink::shareUrl("m:" + kRecete));
    EXPECT_EQ(snackNow(), "Bağlantı kopyalandı");
    EXPECT_EQ(harness->snackBars()->queuedCount(), 0);
    // The texts list keeps each message that was shown, so both copies are in it, while the queue
    // is empty and only one message stands on screen.
    EXPECT_EQ(harness->snackTexts(), QStringList({"Bağlantı kopyalandı", "Bağlantı kopyalandı"}));
}

TEST_F(MenuScreenTest, ABadLinkIsRefusedForFourSeconds) {
    // The repository takes the address as it is; the refusal is expected on opening, where only
    // http and https pass.
    ContentRepository::addLink(kRecete, "Kötü bağlantı", "javascript:alert(1)");
    show();
    MenuScreen* screen = openMenu(kRecete);
    QList<std::pair<QString, int>> shown;
    QObject::connect(harness->snackBars(), &SnackBarHost::shown, harness->snackBars(),
                     [&](const QString& text, int ms) {
                         shown.append({text, ms});
                     });
    // The new link comes last in its menu. The title check after this line guards against tapping
    // a sample item by mistake.
    const ContentItem bad = ContentRepository::itemsOf(kRecete).last();
    ASSERT_EQ(bad.title, "Kötü bağlantı");
    tap(findByKey(screen, "icerik-" + bad.id));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), std::make_pair(QString("Bağlantı geçerli bir http(s) adresi değil."), 4000));
    EXPECT_TRUE(opener->openedUrls.isEmpty());
}

TEST_F(MenuScreenTest, OpeningAnItemCountsTheBadgeThenTheVisit) {
    addUser("ayse");
    login("ayse");
    QStringList log;
    // Lives only as long as this test. When it is destroyed the connection ends, so a later badge
    // change cannot write to the local log.
    QObject guard;
    QObject::connect(&BadgeService::instance(), &BadgeService::changed, &guard, [&] { log << "badge"; });
    NavHistory::onVisit() = [&](const QString& ref) { log << "visit " + ref; };
    show();
    log.clear();  // visits of the start
    MenuScreen* screen = openMenu("smp-kutuphane");
    // Opening the menu counts as a visit of its own; clearing again leaves only what the tapped
    // document causes.
    log.clear();
    tap(findByKey(screen, "icerik-smp-belge"));
    // The order matters here: the badge is updated before the visit is reported.
    EXPECT_EQ(log, QStringList({"badge", "visit i:smp-belge"}));
    ASSERT_EQ(opener->openedFiles.size(), 1);
    EXPECT_TRUE(opener->openedFiles.first().contains("/davo_open/smp-belge-ornek/"))
        << opener->openedFiles.first().toStdString();
}

TEST_F(MenuScreenTest, DocumentsOpenOnlyWhenStoredAndOfAnAllowedType) {
    show();
    QWidget* ctx = nav()->top();
    // Made by hand and not saved in the repository, so each step can point the same item at
    // another file id.
    ContentItem doc;
    doc.id = "d1";
    doc.menuNodeId = kRecete;
    doc.type = ContentType::document;
    doc.fileId = "yok";
    openContentItem(ctx, doc);
    ScreenHarness::settle();
    EXPECT_EQ(snackNow(), "Belge veritabanında bulunamadı.");
    // Cleared after each step, so a message left from the step before cannot pass for the next
    // one. The wait further down depends on it, as it ends at the first text that is not empty.
    harness->snackBars()->clear();

    // This file is in the store, so the refusal can only come from its type, not from a missing
    // file.
    doc.fileId = DocumentStore::put("MZ...", "kurulum.exe");
    doc.fileName = "kurulum.exe";
    openContentItem(ctx, doc);
    ScreenHarness::settle();
    EXPECT_EQ(snackNow(), open_messages::kDocumentType);
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    harness->snackBars()->clear();

    // Announced by the data packs but not downloaded: the data-pack service's download runs and
    // refuses a record without a digest.
    DocumentStore::blobs().writeRemoteMeta("uzak", {{"name", "uzak.pdf"}, {"url", "b/uzak.pdf"}});
    doc.fileId = "uzak";
    doc.fileName = "uzak.pdf";
    openContentItem(ctx, doc);
    ASSERT_TRUE(waitFor([&] { return !snackNow().isEmpty(); }));
    EXPECT_EQ(snackNow(), "Belge veritabanında bulunamadı.");
    harness->snackBars()->clear();

    // With a downloader the dialog shows while it runs and closes after it.
    bool dialogSeen = false;
    KbScreens::documentDownload() = [&](const QString&, KbScreens::Progress progress) -> QCoro::Task<void> {
        // Reporting progress from inside the download is the moment at which the dialog must be
        // up, so its presence is noted here and checked later.
        progress(0.5);
        dialogSeen = qApp->activeModalWidget() &&
                     qApp->activeModalWidget()->objectName() == "document-download-dialog";
        throw DocumentDownloadException("Belge indirilemedi: sunucu 404 döndürdü.");
        // Not reached, but its presence makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of travelling through the returned task.
        co_return;
    };
    openContentItem(ctx, doc);
    ScreenHarness::settle();
    EXPECT_TRUE(dialogSeen);
    // The download failed, and the dialog must be closed all the same, with the exception's own
    // text left as the message.
    EXPECT_EQ(qApp->activeModalWidget(), nullptr);
    EXPECT_EQ(snackNow(), "Belge indirilemedi: sunucu 404 döndürdü.");
    EXPECT_TRUE(opener->openedFiles.isEmpty());
}

TEST_F(MenuScreenTest, QuickAccessShowsFavouritesAndRecentsWithoutRepeats) {
    NavHistory history = appNavHistory();
    // Visits go in from oldest to newest and recents list them the other way round. The newest,
    // kRecete, is also a favourite and is therefore left out, which leaves kMajistral and then the
    // question.
    history.recordVisit("i:smp-sss-1");
    history.recordVisit("m:" + kMajistral);
    history.recordVisit("m:" + kRecete);
    history.toggleFavorite("m:" + kRecete);
    history.toggleFavorite("m:silinmis");
    EXPECT_TRUE(QuickAccessCard::hasContent());
    show();
    QuickAccessCard card({}, false);
    ASSERT_EQ(card.favorites().size(), 1);  // the deleted menu is left out
    QStringList recents;
    for (const QuickEntry& e : card.recents()) recents << e.ref;
    EXPECT_EQ(recents, QStringList({"m:" + kMajistral, "i:smp-sss-1"}));

    auto* screen = harness->push(new QuickAccessScreen({}));
    ASSERT_NE(findByKey(screen, "quick-access-clear"), nullptr);
    click(screen, "quick-access-clear");
    ScreenHarness::settle();
    EXPECT_EQ(findByKey(screen, "quick-access-clear"), nullptr);
    // Clearing removes the recents only; the starred menu stays.
    EXPECT_NE(findByKey(screen, "quick-fav-m:" + kRecete), nullptr);
    click(screen, "quick-unstar-m:" + kRecete);
    ScreenHarness::settle();
    // The favourite pointing to a deleted menu was not unstarred by the test, yet the page calls
    // itself empty, so entries that cannot be shown do not count.
    EXPECT_EQ(findByKey<QLabel>(screen, "quick-access-empty")->text(), kQuickAccessEmpty);
}

TEST_F(MenuScreenTest, EditingModeOffHidesTheControlsAndTheActionsWorkBehindIt) {
    EXPECT_FALSE(KbEditing::isOn());
    show();
    MenuScreen* screen = openMenu("smp-eczaci-davalari");
    EXPECT_EQ(findByKey(screen, "menu-ekle"), nullptr);

    DialogScript script;
    script.then([](QDialog& d) { DialogScript::pressButton(d, "add-legal-case"); });
    // The actions are called directly because no button leads to them while editing is off; the
    // dialogs behind them work all the same.
    screen->actions()->showAddOptions();
    ScreenHarness::settle();
    EXPECT_EQ(nav()->top()->objectName(), "legal-case-form");
    nav()->pop();

    const int before = int(MenuRepository::childrenOf(QString("smp-eczaci-davalari")).size());
    script.then([](QDialog& d) {
        DialogScript::fill(d, "dialog-field", "   ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    // Three spaces count as no title, so nothing is added. The size check below expects one new
    // child from both calls together.
    screen->actions()->add("menu");  // blank: nothing
    script.then([](QDialog& d) {
        DialogScript::fill(d, "dialog-field", "  2026 Kararları ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    screen->actions()->add("menu");
    const QList<MenuNode> children = MenuRepository::childrenOf(QString("smp-eczaci-davalari"));
    ASSERT_EQ(children.size(), before + 1);
    // The blanks around the typed title are gone from the stored one.
    EXPECT_EQ(children.last().title, "2026 Kararları");
    EXPECT_NE(findByKey(screen, "menu-" + children.last().id), nullptr);  // reloaded

    script.then([](QDialog& d) {
        DialogScript::fill(d, "dialog-field", "Başlık");
        // The title is filled in but the second field is blank, so the link is not added and the
        // item count stays the same.
        DialogScript::fill(d, "dialog-field-2", " ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    const int items = int(ContentRepository::itemsOf("smp-eczaci-davalari").size());
    screen->actions()->add("link");
    EXPECT_EQ(ContentRepository::itemsOf("smp-eczaci-davalari").size(), items);
    // No dialog came up beyond the ones the script had an answer for.
    EXPECT_EQ(script.unexpected(), 0);

    // A file the document store refuses is told as it is.
    const MenuActions::FilePicker picker = MenuActions::filePicker();
    MenuActions::filePicker() = [this](QWidget*) -> std::optional<QString> {
        QFile f(dir.path() + "/bos.pdf");
        // Opening for writing creates a file of zero bytes, which is what the store refuses.
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    screen->actions()->add("document");
    EXPECT_EQ(snackNow(), "Dosya boş.");
    MenuActions::filePicker() = picker;
}

// Pictures of the menu and tree screens in both themes, narrow and wide; written to the folder
// named by DAVO_SCREENSHOTS when it is set (for looking at them under xvfb-run).
TEST_F(MenuScreenTest, ThemeSwitchBuildsAgainOnlyTheHomePanelsThatBakeColours) {
    // Puts the registered panels back in its destructor, so they return even when an ASSERT leaves
    // the test early. The copy is taken on construction and so has to come before the clear()
    // below.
    struct RestorePanels {
        QList<HomePanel> saved = HomePanels::all();
        ~RestorePanels() {
            HomePanels::clear();
            for (const HomePanel& p : saved) HomePanels::add(p);
        }
    } restore;
    HomePanels::clear();
    int follows = 0, bakes = 0;
    const auto label = [](QWidget* parent, const QString& key) {
        auto* l = new QLabel(key, parent);
        l->setObjectName(key);
        return l;
    };
    // The final true marks a panel that follows the theme by itself, so it must be built once and
    // kept when the theme changes.
    HomePanels::add({"test-follows", 1,
                     [&](QWidget* p) {
                         ++follows;
                         return label(p, "test-follows");
                     },
                     0, true});
    // Registered without that flag. The colour is written into the style sheet when the panel is
    // built, so only building it again can bring in the new theme's colour.
    HomePanels::add({"test-bakes", 2, [&](QWidget* p) {
                         ++bakes;
                         QLabel* l = label(p, "test-bakes");
                         l->setStyleSheet("color: " + currentTheme().scheme.primary.name() + ";");
                         return l;
                     }});
    // This panel hides itself. A rebuild must not make it visible again.
    HomePanels::add({"test-empty", 3, [&](QWidget* p) {
                         QLabel* l = label(p, "test-empty");
                         l->hide();
                         return l;
                     }});
    show();
    ASSERT_EQ(top()->objectName(), "home-screen");
    ASSERT_EQ(follows, 1);
    ASSERT_EQ(bakes, 1);

    applyAppTheme(Brightness::Dark);
    ScreenHarness::settle();
    EXPECT_EQ(follows, 1);
    EXPECT_EQ(bakes, 2);
    auto* baked = findByKey<QLabel>(top(), "test-bakes");
    ASSERT_NE(baked, nullptr);
    EXPECT_TRUE(baked->isVisible());
    EXPECT_TRUE(baked->styleSheet().contains(currentTheme().scheme.primary.name()));
    EXPECT_TRUE(findByKey<QWidget>(top(), "test-follows")->isVisible());
    EXPECT_FALSE(findByKey<QWidget>(top(), "test-empty")->isVisible());
    // The panels keep their order in the column.
    EXPECT_LT(findByKey<QWidget>(top(), "test-follows")->y(), baked->y());
    // The theme is shared by the whole program, so it is set back for the tests that follow.
    applyAppTheme(Brightness::Light);
}

TEST_F(MenuScreenTest, MenuAndTreeScreensDrawInBothThemes) {
    const QString folder = pictureFolder();
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(brightness);
        for (const QSize size : {QSize(760, 640), QSize(1400, 800)}) {
            show(size);
            openMenu(kRecete);
            openMenu(kMajistral);
            // Only the wide window shows the note in a pane. At 760 the tap would push a note
            // screen over the menu, and the picture would show that instead.
            if (size.width() > 1000) tap(findByKey(top(), "icerik-smp-majistral-not"));
            const QString name =
                QString("%1-%2").arg(brightness == Brightness::Dark ? "dark" : "light").arg(size.width());
            const QImage menu = harness->window()->grab().toImage();
            EXPECT_FALSE(menu.isNull());
            auto* tree = new TreeMenuScreen(kKodlar, "KOD LİSTELERİ");
            nav()->push(tree, menuRouteName(kKodlar));
            ScreenHarness::settle();
            // The first row is opened last, because its children would push the other rows down
            // and change the numbers 1 and 2.
            tree->tapRow(1);
            tree->tapRow(2);
            tree->tapRow(0);
            ScreenHarness::settle();  // the list lays its rows out on the next turn
            const QImage treeImage = harness->window()->grab().toImage();
            // The screens are drawn on each run; files such as "menu-dark-1400.png" are written
            // only when a folder is set.
            if (!folder.isEmpty()) {
                menu.save(folder + "/menu-" + name + ".png");
                treeImage.save(folder + "/tree-" + name + ".png");
            }
            // Closes the window before the next pass. The assignment in show() builds the new
            // harness before it drops the old one, so without this two would exist for a moment.
            harness.reset();
        }
    }
    applyAppTheme(Brightness::Light);
}

TEST_F(MenuScreenTest, AContentEditingBuildGivesAnAdministratorTheAddButtonAndTileMenus) {
    // The switch alone is not enough: the first login below is an ordinary user and still sees no
    // add button.
    KbEditing::setBuildSwitchForTests(true);
    addUser("eczaci");
    login("eczaci");
    show();
    EXPECT_EQ(findByKey(openMenu(kRecete), "menu-ekle"), nullptr);  // not an administrator
    nav()->pop();
    AuthController::instance().logout();

    AppUser admin = addUser("yonetici");
    admin.role = UserRole::admin;
    // The changed role is sealed together with the rest of the record before it is stored, and the
    // repository is then reset so that the login works from the new record.
    BoxStore::box("app_users").put(admin.id, RecordMac::seal(admin.id, admin.toMap()));
    UserRepository::resetForTests();
    login("yonetici");
    ASSERT_TRUE(KbEditing::isOn());
    MenuScreen* screen = openMenu(kRecete);
    EXPECT_NE(findByKey(screen, "menu-ekle"), nullptr);
    auto* tileMenu = findByKey<QToolButton>(screen, "menu-eylem-" + kMajistral);
    ASSERT_NE(tileMenu, nullptr);
    QStringList labels;
    for (QAction* a : tileMenu->menu()->actions()) labels << a->text();
    // The order is checked too, with deleting at the end.
    EXPECT_EQ(labels, QStringList({"Yeniden Adlandır", "Rengi Değiştir", "Yayından Kaldır", "Sil"}));
    EXPECT_NE(findByKey(screen, "icerik-eylem-smp-recete-hakkinda"), nullptr);

    const MenuNode empty = addMenu("Boş dal", kRecete);
    // With editing on, the empty text also tells how to add something; readers get only its first
    // sentence.
    EXPECT_EQ(findByKey<QLabel>(openMenu(empty.id), "menu-bos")->text(),
              "Henüz bir şey yok. Eklemek için + düğmesine dokunun.");
}

TEST_F(MenuScreenTest, OutsideTheShellTheScreenSearchesOnItsOwnFromTwoCharacters) {
    // Pinned before the screen is built, so the search delay passes only when passTime() moves the
    // clock.
    test::pinClock();
    harness = std::make_unique<ScreenHarness>(QSize(1100, 700));  // no side menu: 1100 is wide
    auto* screen = harness->push(new MenuScreen(kMajistral, "MAJİSTRAL"), menuRouteName(kMajistral));
    auto* field = findByKey<QLineEdit>(screen, "menu-arama");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(screen->isTwoPane());
    // Without its blanks this is a single character, one short of what starts a search.
    field->setText(" a ");
    test::passTime(MenuSearchController::kDelayMs);
    EXPECT_NE(findByKey(screen, "menu-listesi"), nullptr);  // one character leaves the lists
    field->setText("ma");
    test::passTime(MenuSearchController::kDelayMs);
    // The delay is over, but the results may still take a moment, so the panel is waited for.
    EXPECT_TRUE(waitFor([&] { return findByKey(screen, "arama-sonuc-paneli") != nullptr; }));
    // The results replace the two panes, although the window is still wide enough for them.
    EXPECT_FALSE(screen->isTwoPane());
}

/*
 * Drives the program's shell as a user would: it sizes the window, clicks and types, then reads
 * routes, texts, sizes and pixels. The shell is a screen on the harness's outer navigator and has
 * an inner navigator of its own, on which menus, tools and the settings open; the backup tools
 * open on the outer one. A stacked layout shows either the inner navigator or the search results.
 * Time is pinned, so the search pause and the clock advance only when a test moves them. Layout
 * and opening of screens are read after settle(), and a test calls show() before it uses the
 * shell.
 */
#include "app/ui/shell/kabuk.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/shell/davo_app.h"
#include "app/ui/shell/disclaimer_screen.h"
#include "app/ui/shell/home_header.h"
#include "app/ui/shell/settings_screen.h"
#include "app/ui/shell/yan_menu.h"
#include "backup/ui/backup_restore_screen.h"
#include "backup/ui/backup_settings_screen.h"
#include "catalogue/tool_search.h"
#include "kb/menu_search_controller.h"
#include "kb/ui/menu_screen.h"
#include "support/pinned_clock.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/header_icon_box.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// The harness owns the window with the shell in it; the shell pointer is a plain reference that is
// good only as long as that harness lives.
struct KabukTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    Kabuk* shell = nullptr;

    // The header clock, the search pause and the snack bars wait for the test to move the clock.
    void SetUp() override {
        // The clock is pinned after the base fixture is ready and before a test can build a shell,
        // so the shell's timers meet the pinned clock from the start.
        ShellFixture::SetUp();
        test::pinClock();
    }

    // Calling it again in one test replaces the harness, and with it the window and the shell.
    // Pointers taken from the earlier shell, its navigator or its fields must not be used
    // afterwards.
    Kabuk* show(QSize size = QSize(1200, 760)) {
        harness = std::make_unique<ScreenHarness>(size);
        shell = harness->push(new Kabuk);
        ScreenHarness::settle();
        return shell;
    }
    // The window goes first, so the shell's widgets are destroyed while the fixture's services
    // still exist.
    void TearDown() override {
        harness.reset();
        ShellFixture::TearDown();
    }
    // Only the width matters to the tests that call this; the height becomes 700 whatever show()
    // was given. The settling lets the layout finish before sizes are read.
    void resizeTo(int width) {
        harness->window()->resize(width, 700);
        ScreenHarness::settle();
    }
    // The navigator inside the shell, not the harness's own on which the shell lies.
    Navigator* nav() const { return shell->innerNavigator(); }
    QStringList routes() const { return nav()->routeNames(); }
    // Two screens below the calculators, as their area registers them.
    static void registerCalculators() {
        // The first entry can build a screen, the second has an empty factory and stands for an
        // entry that leads nowhere.
        ToolScreens::setSubEntries("HESAPLAMALAR", [] {
            return QList<AracMaddesi>{{"Ödeme Tablosu", [] { return new QLabel("Ödeme Tablosu"); }},
                                      {"VKİ/BMI Hesabı", {}}};
        });
    }
    // Needs registerCalculators() first and an index of 0 or 1; neither the tool lookup nor the
    // index is checked.
    static AracMaddesi calculator(int i) { return findArac("HESAPLAMALAR")->maddeler()[i]; }
};

}  // namespace

TEST_F(KabukTest, SideMenuDocksFrom800Pixels) {
    show();
    // 800 and 799 are the two sides of the limit. The last width is wide again, so the way back
    // from the narrow form is covered as well.
    const QList<std::pair<int, bool>> widths{{800, true}, {799, false}, {500, false}, {1180, true}};
    for (const auto& [width, wide] : widths) {
        resizeTo(width);
        EXPECT_EQ(shell->width(), width);
        EXPECT_EQ(shell->isWide(), wide) << width;
        auto* button = findByKey<QToolButton>(shell, "kabuk-menu-dugmesi");
        // The button and the docked side menu exclude each other: the button is offered exactly
        // when the menu is not docked.
        EXPECT_EQ(button->isVisible(), !wide) << width;
        EXPECT_EQ(findByKey<QWidget>(shell, "kabuk-yan-menu")->isVisible(), wide) << width;
        // A widget inside the shell must get the same answer when it asks for the shell's
        // information, here the navigator.
        EXPECT_EQ(KabukBilgisi::maybeOf(nav())->wide(), wide);
    }
    // Narrow: the button opens the drawer with the side menu; a choice closes it.
    resizeTo(700);
    click(shell, "kabuk-menu-dugmesi");
    ASSERT_TRUE(shell->isDrawerOpen());
    EXPECT_TRUE(shell->sideMenu()->isVisible());
    EXPECT_EQ(findByKey<QWidget>(shell, "kabuk-cekmece")->width(), Kabuk::kDrawerWidth);
    click(shell, "yan-ana-sayfa");
    EXPECT_FALSE(shell->isDrawerOpen());
}

TEST_F(KabukTest, SearchPanelCoversTheContentFromTwoCharacters) {
    show();
    const MenuNode root = addMenu("Mevzuat");
    shell->menuyeGit(root);
    QWidget* open = nav()->top();
    // The cast is unchecked: it relies on the navigator's parent being laid out as a stack, in
    // which the current widget tells whether results or screens are shown.
    auto* stack = static_cast<QStackedLayout*>(nav()->parentWidget()->layout());
    // The search starts only after a pause in typing, so the pinned clock is moved by exactly that
    // pause.
    auto typeAndWait = [&](const QString& text) {
        typeInto(shell, "home-search", text);
        test::passTime(MenuSearchController::kDelayMs);
    };
    // Spaces around the text don't count: the second sample has five characters but only one after
    // trimming, and so opens no panel.
    for (const QString& text : {QString("a"), QString("  a  ")}) {
        typeAndWait(text);
        EXPECT_EQ(stack->currentWidget(), nav()) << text.toStdString();
    }
    typeAndWait("ab");
    EXPECT_EQ(stack->currentWidget()->objectName(), "kabuk-arama-paneli");
    EXPECT_FALSE(nav()->isVisible());
    EXPECT_TRUE(findByKey<QWidget>(shell, "home-search-clear")->isVisible());
    // The screens below keep their state.
    EXPECT_EQ(nav()->top(), open);
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + root.id}));

    click(shell, "home-search-clear");
    // The pause is passed once more, so a search still waiting would have had its chance to bring
    // the panel back.
    test::passTime(MenuSearchController::kDelayMs);
    EXPECT_EQ(stack->currentWidget(), nav());
    EXPECT_EQ(findByKey<QLineEdit>(shell, "home-search")->text(), "");
}

TEST_F(KabukTest, RouteNamesOfMenusAndTools) {
    show();
    const MenuNode root = addMenu("Mevzuat");
    const MenuNode child = addMenu("Yönetmelikler", root.id);
    EXPECT_EQ(shell->ekranAdi(), "Ana Sayfa");  // not "Ekran: Ekran" on the strip

    // With two arguments the first menu is opened and the second above it, so going back from the
    // child leads to its root.
    shell->menuyeGit(root, child);
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + root.id, "menu:" + child.id}));
    EXPECT_EQ(shell->routeObserver()->currentName(), "menu:" + child.id);
    EXPECT_EQ(shell->sideMenu()->selectedMenuId(), child.id);
    EXPECT_EQ(shell->ekranAdi(), "Mevzuat › Yönetmelikler");

    // A menu hit of the search goes above the open screen.
    shell->aramadanMenu(root);
    // Three routes were open and the hit adds a fourth, although the same root already lies
    // further down.
    EXPECT_EQ(routes().size(), 4);

    registerCalculators();
    const AracTanimi& hesap = *findArac("HESAPLAMALAR");
    // Going to a tool's entry starts again from home: the four routes of the menus are gone, and
    // the tool itself lies below its entry.
    shell->aracAltinaGit(hesap, calculator(0));
    EXPECT_EQ(routes(), QStringList({"/", "arac:HESAPLAMALAR", "arac:HESAPLAMALAR/Ödeme Tablosu"}));
    EXPECT_EQ(shell->sideMenu()->selectedTool(), "HESAPLAMALAR/Ödeme Tablosu");
    EXPECT_EQ(shell->ekranAdi(), "Hesaplamalar › Ödeme Tablosu");
    nav()->pop();
    // The observer follows a step back too; without that the strip would still name the closed
    // entry.
    EXPECT_EQ(shell->routeObserver()->currentName(), "arac:HESAPLAMALAR");
    // A sub-entry and a tool that give no screen open nothing.
    shell->aracAltinaGit(hesap, calculator(1));
    EXPECT_EQ(routes(), QStringList({"/", "arac:HESAPLAMALAR"}));
    EXPECT_EQ(shell->ekranAdi(), "Hesaplamalar");
    shell->aracaGit(*findArac("VAZED ORIVUZU"));
    EXPECT_EQ(nav()->top()->objectName(), "vazed-orivuzu");
    EXPECT_EQ(shell->ekranAdi(), "Vazed Orivuzu");
    // This factory exists but returns null, unlike the entry above, which has no factory at all.
    ToolScreens::setScreen("PAZAR", [] { return nullptr; });
    shell->aracaGit(*findArac("PAZAR"));
    // The screen of the tool before is closed although the new tool shows nothing, so home alone
    // remains.
    EXPECT_EQ(routes(), QStringList({"/"}));

    shell->anaSayfa();
    EXPECT_EQ(routes(), QStringList({"/"}));
    EXPECT_EQ(shell->routeObserver()->currentName(), "/");
    EXPECT_FALSE(shell->sideMenu()->selectedMenuId());

    // A screen opened from the header has no name.
    click(shell, "header-settings");
    EXPECT_NE(qobject_cast<SettingsScreen*>(nav()->top()), nullptr);
    // The current name is empty for such a screen, and the title then falls back to that of home.
    EXPECT_FALSE(shell->routeObserver()->currentName());
    EXPECT_EQ(shell->ekranAdi(), "Ana Sayfa");
}

TEST_F(KabukTest, SideMenuRowsNavigate) {
    const MenuNode root = addMenu("Mevzuat");
    // This root stays unpublished; the count of root rows below would be two if the side menu
    // listed it.
    MenuRepository::setPublished(addMenu("Gizli").id, false);
    registerCalculators();
    show();
    EXPECT_EQ(findByKey<QWidget>(shell, "yan-kok-" + root.id)->isVisible(), true);
    EXPECT_EQ(shell->sideMenu()->findChildren<YanMenuRow*>(QRegularExpression("^yan-kok-")).size(), 1);
    click(shell, "yan-kok-" + root.id);
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + root.id}));
    // The calculators' entries show once the tool is unfolded.
    click(shell, "yan-arac-ok-HESAPLAMALAR");
    click(shell, "yan-arac-alt-HESAPLAMALAR/Ödeme Tablosu");
    // Clicking the entry opened its tool below it, and the menu opened a moment ago was replaced.
    EXPECT_EQ(routes(), QStringList({"/", "arac:HESAPLAMALAR", "arac:HESAPLAMALAR/Ödeme Tablosu"}));
    EXPECT_TRUE(findByKey<YanMenuRow>(shell, "yan-arac-alt-HESAPLAMALAR/Ödeme Tablosu")->isHighlighted());
    click(shell, "yan-ana-sayfa");
    EXPECT_EQ(routes(), QStringList({"/"}));
}

TEST_F(KabukTest, RefreshRaisesTheCounterAndSaysSo) {
    show();
    // The counter is static and keeps its value from one shell to the next, so the test compares
    // with the value before the click and not with a fixed number.
    const int before = Kabuk::yenileme().value();
    click(shell, "header-refresh");
    EXPECT_EQ(Kabuk::yenileme().value(), before + 1);
    EXPECT_EQ(harness->snackTexts().last(), "Veriler yenilendi.");
}

TEST_F(KabukTest, HelpOpensThePublishedQuestionsRootElseTheTerms) {
    show();
    // The menu is added after the shell is shown, so the help button has to look it up when it is
    // clicked.
    const MenuNode faq = addMenu("Sık Sorulan Sorular");
    click(shell, "header-help");
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + faq.id}));

    MenuRepository::setPublished(faq.id, false);
    shell->anaSayfa();
    click(shell, "header-help");
    ASSERT_EQ(routes().size(), 2);
    auto* terms = qobject_cast<DisclaimerScreen*>(nav()->top());
    ASSERT_NE(terms, nullptr);
    // Opened from help, the terms are there to be read: the button for accepting them is missing.
    EXPECT_EQ(findByKey<QWidget>(terms, "disclaimer-accept"), nullptr);
}

TEST_F(KabukTest, HeaderIconsFollowTheLogin) {
    const MemberProfile profile = MemberProfile::fromMap({{"firstName", "Ayşe"}, {"lastName", "Yılmaz"}});
    addUser("ayse@example.com", profile);
    addUser("eczaci");
    show();
    HomeHeaderActions* actions = shell->header()->actions();
    // The lists are compared whole, so the order of the icons counts as well as their presence.
    // Without a login there are six; a login adds password, backup and logout.
    EXPECT_EQ(actions->iconKeys(), QStringList({"header-search", "header-refresh", "theme-toggle-box",
                                                "header-settings", "header-feedback", "header-help"}));
    EXPECT_FALSE(findByKey<QLabel>(shell, "home-username")->isVisible());

    login("ayse@example.com");
    ScreenHarness::settle();
    EXPECT_EQ(actions->iconKeys(), QStringList({"header-search", "header-refresh", "theme-toggle-box",
                                                "header-settings", "header-password", "header-feedback",
                                                "header-help", "header-backup", "header-logout"}));
    EXPECT_EQ(findByKey<QLabel>(shell, "home-username")->text(), "Ayşe Yılmaz");
    AuthController::instance().logout();
    login("eczaci");
    ScreenHarness::settle();
    // This user has no member profile, so the login name stands where the other one had first and
    // last name.
    EXPECT_EQ(findByKey<QLabel>(shell, "home-username")->text(), "eczaci");
    // text() is the full name and shownText() what is painted; they are equal as long as nothing
    // had to be cut.
    EXPECT_EQ(findByKey<ElidedLabel>(shell, "home-username")->shownText(), "eczaci");
    EXPECT_EQ(findByKey<QWidget>(shell, "header-logout")->toolTip(), "Programdan çıkış (oturumu kapat)");

    // "Vazgeç" keeps the user logged in, "Evet, çık" logs out.
    {
        // Each script covers one dialog and ends with its block, so the answer of the first can't
        // be taken for the second.
        DialogScript script;
        script.press("dialog-cancel");
        click(shell, "header-logout");
    }
    EXPECT_TRUE(AuthController::instance().currentUser());
    {
        DialogScript script;
        script.press("dialog-confirm");
        click(shell, "header-logout");
        EXPECT_EQ(script.seen(), QStringList({"logout-dialog"}));
    }
    EXPECT_FALSE(AuthController::instance().currentUser());
}

TEST_F(KabukTest, ALongNameIsCutWithAnEllipsis) {
    const QString name = "Ayşe Gülizar Karaosmanoğlu Yıldırımoğulları";
    addUser("ayse@example.com", MemberProfile::fromMap({{"firstName", "Ayşe Gülizar"},
                                                        {"lastName", "Karaosmanoğlu Yıldırımoğulları"}}));
    login("ayse@example.com");
    show(QSize(1200, 700));
    auto* label = findByKey<ElidedLabel>(shell, "home-username");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), name);
    // The label has an upper limit of 230 pixels even in a window of 1200, so the name can't push
    // the icons aside.
    EXPECT_LE(label->width(), 230);
    EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("…")));
    // Without its last character, the ellipsis, the shown text must be the beginning of the name:
    // the cut is made at the end and not in the middle.
    EXPECT_TRUE(name.startsWith(label->shownText().chopped(1)));
    // The footer keeps its pill and cuts the subtitle in a narrow window.
    resizeTo(300);
    auto* subtitle = findByKey<ElidedLabel>(shell, "version-footer-subtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(findByKey<QWidget>(shell, "version-footer-pill")->isVisible());
    // geometry() counts from the parent, so this comparison of edges holds for two widgets in the
    // same one.
    EXPECT_LE(subtitle->geometry().right(),
              findByKey<QWidget>(shell, "version-footer-pill")->geometry().left());
}

// Header, side menu and screen share one window, so without a limit Tab on the last field would
// wander off into the shell's own controls.
TEST_F(KabukTest, TabStaysInsideTheScreenOnTop) {
    show();
    auto* screen = new QWidget;
    auto* first = new QLineEdit(screen);
    auto* second = new QLineEdit(screen);
    auto* col = new QVBoxLayout(screen);
    col->addWidget(first);
    col->addWidget(second);
    nav()->push(screen);
    ScreenHarness::settle();
    // A widget receives keyboard focus only in an active window; the assertion below stops the
    // test at once if that did not work.
    harness->window()->activateWindow();
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);  // the last one: focus stays
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Backtab);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Backtab);  // the first one: focus stays
    EXPECT_TRUE(first->hasFocus());
}

namespace {
// A screen that may or may not be left, like an editor holding unsaved text.
struct GuardedScreen : QWidget, LeaveGuard {
    // Leaving is refused until the test says otherwise, so the first back key meets a screen that
    // holds on.
    bool allow = false;
    bool mayLeave() override { return allow; }
};
}  // namespace

TEST_F(KabukTest, BackKeyAsksTheScreenOnTopFirst) {
    show();
    auto* screen = new GuardedScreen;
    nav()->push(screen);
    ScreenHarness::settle();
    const int depth = nav()->depth();
    // sendEvent delivers at once and leaves the event to its owner, so the depth can be read
    // directly afterwards and the same object on the stack is sent twice.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(shell, &back);
    EXPECT_EQ(nav()->depth(), depth);  // refused: the text stays
    screen->allow = true;
    QCoreApplication::sendEvent(shell, &back);
    EXPECT_EQ(nav()->depth(), depth - 1);
}

TEST_F(KabukTest, SearchIconFocusesTheSearchField) {
    show();
    click(shell, "header-search");
    EXPECT_TRUE(findByKey<QLineEdit>(shell, "home-search")->hasFocus());
    EXPECT_EQ(findByKey<QLineEdit>(shell, "home-search")->placeholderText(), "Ara... (tüm uygulamada)");
}

TEST_F(KabukTest, HeaderArrangementByWidthAndTextScale) {
    using A = HomeHeader::Arrangement;
    // The row shrinks to 85 % of its 1180 pixels at most; a narrower band takes three lines.
    EXPECT_EQ(HomeHeader::arrangementFor(599), A::threeLines);
    EXPECT_EQ(HomeHeader::arrangementFor(1002), A::threeLines);
    // 85 % of 1180 is exactly 1003: this width still gets the row, one pixel less gets three
    // lines.
    EXPECT_EQ(HomeHeader::arrangementFor(1003), A::scaledRow);
    EXPECT_EQ(HomeHeader::arrangementFor(1179), A::scaledRow);
    EXPECT_EQ(HomeHeader::arrangementFor(1180), A::naturalRow);
    // A larger text needs a wider row.
    EXPECT_EQ(HomeHeader::arrangementFor(1280, 1.25), A::scaledRow);
    // The natural width grows with the text, 1180 × 1.25 = 1475, and from there on nothing is
    // shrunk.
    EXPECT_EQ(HomeHeader::arrangementFor(1475, 1.25), A::naturalRow);

    show(QSize(590, 700));
    EXPECT_EQ(shell->header()->arrangement(), A::threeLines);
    EXPECT_DOUBLE_EQ(shell->header()->scale(), 1.0);
    resizeTo(1100);
    EXPECT_EQ(shell->header()->arrangement(), A::scaledRow);
    // The scale is the width divided by the natural width, here about 0.932; an icon of 30 pixels
    // then becomes 27.97, rounded to 28.
    EXPECT_NEAR(shell->header()->scale(), 1100.0 / 1180, 1e-9);
    EXPECT_EQ(findByKey<QWidget>(shell, "header-settings")->width(), qRound(30 * 1100.0 / 1180));
    EXPECT_EQ(findByKey<QWidget>(shell, "home-welcome-mark")->width(), qRound(30 * 1100.0 / 1180));
    // At 700 pixels the text keeps its size on three lines instead of shrinking to a third.
    resizeTo(700);
    EXPECT_EQ(shell->header()->arrangement(), A::threeLines);
    EXPECT_DOUBLE_EQ(shell->header()->scale(), 1.0);
    // Wider than needed, the row stays at scale 1 and does not grow with the window.
    resizeTo(1300);
    EXPECT_EQ(shell->header()->arrangement(), A::naturalRow);
    EXPECT_DOUBLE_EQ(shell->header()->scale(), 1.0);
    EXPECT_EQ(findByKey<QWidget>(shell, "header-settings")->width(), 30);
    EXPECT_EQ(findByKey<QWidget>(shell, "home-welcome-mark")->width(), 30);

    // With the text at 120 % the same band holds the row shrunk to fit, and no text is cut.
    AppSettings::instance().setTextScale(1.2);
    ScreenHarness::settle();
    EXPECT_EQ(shell->header()->arrangement(), A::scaledRow);
    // Text at 1.2 makes the natural row 1416 pixels wide, so a window of 1300 that just held it in
    // full now shrinks it to about 0.918.
    EXPECT_NEAR(shell->header()->scale(), 1300.0 / (1180 * 1.2), 1e-9);
    // The icons grow with the text before the row shrinks them.
    EXPECT_EQ(findByKey<QWidget>(shell, "header-settings")->width(), qRound(36 * 1300.0 / (1180 * 1.2)));
    // A label narrower than its size hint would cut its text, so each must be at least that wide.
    for (const char* key : {"clock-date", "home-brand-name"}) {
        auto* label = findByKey<QLabel>(shell, key);
        EXPECT_GE(label->width(), label->sizeHint().width()) << key;
    }
    for (auto* label : findByKey<QWidget>(shell, "home-welcome")->findChildren<QLabel*>()) {
        if (label->text() == "Hoşgeldiniz") {
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
    }
}

TEST_F(KabukTest, OnThreeLinesTheIconsShrinkOnlyWhenTheyWouldNotFit) {
    addUser("eczaci");
    show(QSize(300, 700));
    EXPECT_EQ(shell->header()->arrangement(), HomeHeader::Arrangement::threeLines);
    // Six icons of 30 with five gaps of 6 and the same margins of 24 as below need 234 pixels,
    // fewer than the 300 at hand.
    EXPECT_DOUBLE_EQ(shell->header()->scale(), 1.0);  // six icons fit
    login("eczaci");
    ScreenHarness::settle();
    // Nine icons of 30 with gaps of 6 and the margins need 342 pixels.
    EXPECT_NEAR(shell->header()->scale(), 300.0 / 342, 1e-9);
    auto* logout = findByKey<QWidget>(shell, "header-logout");
    // 9 × 30 + 8 × 6 + 24 gives the 342, so the scale is about 0.877 and an icon becomes 26 pixels
    // wide.
    EXPECT_EQ(logout->width(), qRound(30 * 300.0 / 342));
    // The right edge of the last icon is converted to the shell's coordinates, since its own
    // position counts from its parent.
    EXPECT_LE(logout->mapTo(shell, QPoint(logout->width(), 0)).x(), shell->width());
    AuthController::instance().logout();
    ScreenHarness::settle();
    EXPECT_DOUBLE_EQ(shell->header()->scale(), 1.0);
}

TEST_F(KabukTest, ClockShowsSecondsApartAndTheTurkishDate) {
    // The time is set before the shell is built, on a full second, so the steps of 999 and 1
    // milliseconds below meet the change exactly.
    ScopedClock clock(QDateTime(QDate(2026, 10, 8), QTime(9, 5, 7)));
    show();
    EXPECT_EQ(findByKey<QLabel>(shell, "clock-hm")->text(), "09:05");
    EXPECT_EQ(findByKey<QLabel>(shell, "clock-s")->text(), ":07");
    EXPECT_EQ(findByKey<QLabel>(shell, "clock-date")->text(), "8 Ekim 2026 · Perşembe");
    // One millisecond short of the next second the display must not have moved yet.
    test::passTime(999);
    EXPECT_EQ(findByKey<QLabel>(shell, "clock-s")->text(), ":07");
    test::passTime(1);
    EXPECT_EQ(findByKey<QLabel>(shell, "clock-s")->text(), ":08");
}

TEST_F(KabukTest, ScreenshotOfHeaderAndContentAtMost1600Wide) {
    show(QSize(1000, 700));
    // With two device pixels per pixel, a window 1000 wide would give a picture of 2000, which is
    // above the limit and has to be reduced to 1600.
    shell->setDevicePixelRatioForTests(2.0);
    const auto png = shell->goruntuAl();
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.width(), 1600);
    // Footer and strip are outside the picture.
    EXPECT_LT(image.height(), qRound(shell->height() * 1.6));
}

// Developer aid: writes pictures of the shell to the folder in DAVO_SCREENSHOTS.
TEST_F(KabukTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    addMenu("Mevzuat");
    addMenu("Sık Sorulan Sorular");
    const MemberProfile profile = MemberProfile::fromMap({{"firstName", "Ayşe"},
                                                          {"lastName", "Yılmaz"},
                                                          {"birthDate", "1990-01-01"},
                                                          {"graduationDate", "2013-06-15"}});
    addUser("ayse@example.com", profile);
    login("ayse@example.com");
    show(QSize(1280, 800));
    harness->window()->grab().save(folder + "/shell-wide.png");
    resizeTo(700);
    harness->window()->grab().save(folder + "/shell-narrow.png");
    resizeTo(1280);
    typeInto(shell, "home-search", "mev");
    // Runs the waiting search at once, so the clock need not be moved.
    shell->searchController()->runPending();
    ScreenHarness::settle();
    harness->window()->grab().save(folder + "/shell-search.png");
    findByKey<QLineEdit>(shell, "home-search")->clear();
    ScreenHarness::settle();
    test::saveScreenshots(harness->window(), "shell-home", 800, true);
    // A new shell replaces the one used for the search pictures, so the settings are opened from a
    // fresh home.
    show(QSize(1280, 800));
    click(shell, "header-settings");
    harness->window()->grab().save(folder + "/shell-settings.png");
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    ScreenHarness::settle();
    harness->window()->grab().save(folder + "/shell-settings-dark.png");
    resizeTo(700);
    harness->window()->grab().save(folder + "/shell-settings-dark-narrow.png");
}

// A theme switch reaches the side menu at once: its rows and the space below them take the new
// theme's colours without a restart.
TEST_F(KabukTest, SideMenuFollowsAThemeSwitchAtOnce) {
    addMenu("Mevzuat");
    show(QSize(1280, 800));
    auto* side = findByKey(shell, "yan-menu");
    ASSERT_TRUE(side);
    // Takes a new picture on each call, so the same closure serves before and after each switch;
    // 0.5 is the middle of the lightness range and divides light from dark.
    auto lightness = [&] {
        const QImage image = side->grab().toImage();
        // The empty stretch under the last row, away from the scroll bar.
        return image.pixelColor(20, image.height() - 6).lightnessF();
    };
    EXPECT_GT(lightness(), 0.5);
    applyAppTheme(Brightness::Dark);
    ScreenHarness::settle();
    EXPECT_LT(lightness(), 0.5);
    // The pixel shows only light or dark; the palette is compared as well to make sure of the
    // theme's exact colour.
    EXPECT_EQ(side->palette().color(QPalette::Window), currentTheme().palette.color(QPalette::Window));
    applyAppTheme(Brightness::Light);
    ScreenHarness::settle();
    EXPECT_GT(lightness(), 0.5);
}

// At 150 % text on a 1280-pixel window the header stays one row and the side menu widens so that
// its titles are not cut.
TEST_F(KabukTest, LargeTextKeepsTheHeaderOnOneRowAndTheMenuTitlesWhole) {
    addMenu("REÇETE VE DAĞITIM");
    addMenu("DİLEKÇE VE FORM ŞABLONLARI");
    AppSettings::instance().setTextScale(1.5);
    show(QSize(1280, 900));
    // The natural row would be 1180 × 1.5 = 1770 pixels wide, so 1280 holds it at about 72 %. That
    // is less than the 85 % reached with normal text, so the width at which three lines begin does
    // not grow in step with the text.
    EXPECT_EQ(shell->header()->arrangement(), HomeHeader::Arrangement::scaledRow);
    EXPECT_LT(shell->header()->height(), 130);
    for (auto* label : findByKey(shell, "yan-menu")->findChildren<ElidedLabel*>()) {
        if (label->text().startsWith("REÇETE") || label->text().startsWith("DİLEKÇE")) {
            EXPECT_EQ(label->shownText(), label->text());
        }
    }
    // The extra width belongs to the large text: back at 100 % the menu returns to its normal
    // width.
    AppSettings::instance().setTextScale(1.0);
    ScreenHarness::settle();
    EXPECT_EQ(findByKey(shell, "kabuk-yan-menu")->width(), Kabuk::kSideMenuWidth);
}

// Enter in the header search opens the first result; the arrows choose another.
TEST_F(KabukTest, EnterInTheHeaderSearchOpensTheFirstResult) {
    show();
    const MenuNode first = addMenu("Zeytinlik");
    addMenu("Zeytinlik Arşivi", first.id);
    addMenu("Zeytinlik Notları", first.id);
    auto* field = findByKey<QLineEdit>(shell, "home-search");
    auto* stack = static_cast<QStackedLayout*>(nav()->parentWidget()->layout());

    // Typed and entered at once: the search runs without waiting for the pause and opens its
    // first hit; the search clears.
    typeInto(shell, "home-search", "zeytin");
    // Proves that the pause has not run out, so that the search below is started by Enter and not
    // by the clock.
    ASSERT_TRUE(shell->searchController()->isWaiting());
    QTest::keyClick(field, Qt::Key_Return);
    // The hits arrive some time after the key, so the test waits for the second route instead of
    // reading it at once.
    ASSERT_TRUE(waitFor([&] { return routes().size() == 2; }));
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + first.id}));
    EXPECT_EQ(field->text(), "");

    // The arrows move through the cards and stop at the last; Enter opens the selected one.
    nav()->pop();
    typeInto(shell, "home-search", "zeytin");
    test::passTime(MenuSearchController::kDelayMs);
    // When the pause is over the search has started but need not be finished; the result is read
    // only once the controller is no longer busy.
    ASSERT_TRUE(waitFor([&] { return !shell->searchController()->busy(); }));
    ASSERT_EQ(stack->currentWidget(), shell->findChild<QWidget*>("kabuk-arama-paneli"));
    const QList<MenuNode> menus = shell->searchController()->result().menus;
    ASSERT_EQ(menus.size(), 3);
    // Down, down, up and three more downs end on index 2 of the three cards, whether the selection
    // starts on the first card or on none; at least one step then goes beyond the end and must
    // stay there.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(field, k);
    EXPECT_TRUE(field->hasFocus());
    // Key_Enter is the key of the number pad and Key_Return, used above, the main one; both must
    // open a result.
    QTest::keyClick(field, Qt::Key_Enter);
    ScreenHarness::settle();
    EXPECT_EQ(routes(), QStringList({"/", "menu:" + menus[2].id}));

    // Under two characters nothing opens.
    nav()->pop();
    typeInto(shell, "home-search", "z");
    QTest::keyClick(field, Qt::Key_Return);
    // The pause is passed after the key, so a search that was merely late would show up here.
    test::passTime(MenuSearchController::kDelayMs);
    ScreenHarness::settle();
    EXPECT_EQ(routes(), QStringList({"/"}));
}

TEST_F(KabukTest, HeaderIconsActWhileResultsShown) {
    show();
    auto* stack = static_cast<QStackedLayout*>(nav()->parentWidget()->layout());
    // The results must really cover the screens before an icon is tried. The assertion leaves only
    // the lambda, which is why it must return nothing.
    const auto showResults = [&] {
        typeInto(shell, "home-search", "hasta takip");
        shell->searchController()->runPending();
        ASSERT_EQ(stack->currentWidget()->objectName(), "kabuk-arama-paneli");
    };
    // Each icon closes the results and its screen is seen at once.
    showResults();
    click(shell->header(), "header-settings");
    ScreenHarness::settle();
    EXPECT_EQ(stack->currentWidget(), nav());
    EXPECT_NE(qobject_cast<SettingsScreen*>(nav()->top()), nullptr);
    EXPECT_TRUE(nav()->top()->isVisible());
    EXPECT_EQ(shell->header()->searchField()->text(), "");

    // The settings are closed first, so the terms found below were opened by the help icon from
    // home.
    nav()->pop();
    showResults();
    // No menu with the questions exists in this test, so help leads to the terms.
    click(shell->header(), "header-help");
    ScreenHarness::settle();
    EXPECT_EQ(stack->currentWidget(), nav());
    EXPECT_NE(qobject_cast<DisclaimerScreen*>(nav()->top()), nullptr);
}

// "yedek", "yedekleme" and "geri yükle" in the header search find the backup's screens among the
// tools; Enter opens the first and a click the other.
TEST_F(KabukTest, BackupIsFoundByTheToolSearch) {
    BoxStore::openBox("be_auto_backup_settings");
    addUser("eczaci");
    login("eczaci");
    show(QSize(1280, 800));
    auto* field = findByKey<QLineEdit>(shell, "home-search");
    // Types the query, runs it without the pause and returns the titles of the tool hits in their
    // order, which decides what Enter opens.
    const auto tools = [&](const QString& query) {
        typeInto(shell, "home-search", query);
        shell->searchController()->runPending();
        ScreenHarness::settle();
        QStringList titles;
        for (const ToolSearchEntry& e : shell->searchController()->toolHits()) titles << e.title;
        return titles;
    };
    const QString settings = "Yedekleme";
    const QString restore = "Yedekten Geri Yükle (Eski Versiyona Dön)";
    EXPECT_EQ(tools("yedek"), QStringList({settings, restore}));
    EXPECT_EQ(tools("yedekleme"), QStringList({settings}));
    // The first title does not contain these words, so the search looks at more than titles; the
    // order stays the same as for the shorter query.
    EXPECT_EQ(tools("geri yükle"), QStringList({settings, restore}));
    // Capitals must match with the Turkish dotted İ, which a plain lower-casing would not turn
    // into a simple i.
    EXPECT_EQ(tools("GERİ YÜKLE"), QStringList({settings, restore}));
    EXPECT_NE(findByKey<QWidget>(shell, "arama-baslik-araclar"), nullptr);

    // Narrows the hits to one, so Enter can only open the backup settings.
    tools("yedekleme");
    // A tool opens above the shell, so going back shows the same results.
    Navigator* outer = Navigator::of(shell);
    ASSERT_NE(outer, nullptr);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<BackupSettingsScreen*>(outer->top()) != nullptr; }));
    outer->pop();
    ScreenHarness::settle();

    // Both tools match again; the card is found by its title and clicked, which reaches the second
    // hit without the arrows.
    tools("geri yükle");
    auto* card = findByKey<QWidget>(shell, "arac-sonuc-" + restore);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<BackupRestoreScreen*>(outer->top()) != nullptr; }));
}

// Moving the text-size slider resizes the header's icons at once, glyphs drawn at the new size,
// and the icons made again when the settings close keep it.
TEST_F(KabukTest, HeaderIconsFollowALiveTextSize) {
    addUser("eczaci");
    login("eczaci");
    show(QSize(1600, 800));
    // Expected sizes are rounded twice, first for the text and then for the row, in that order. At
    // 1.5 in 1600 pixels the row's scale is 1600 / 1770, about 0.904, so a box goes from 45 to 41
    // and a glyph from 27 to 24.
    const auto expectIconsAt = [&](double text, const char* when) {
        const double row = shell->header()->scale();
        const int box = qRound(qRound(30 * text) * row);
        const int glyph = qRound(qRound(18 * text) * row);
        int seen = 0;
        for (HeaderIconBox* b : shell->header()->findChildren<HeaderIconBox*>()) {
            // Boxes that are hidden in the present arrangement are left out, as their size says
            // nothing about what is seen.
            if (!b->isVisibleTo(shell)) continue;
            ++seen;
            EXPECT_EQ(b->size(), QSize(box, box)) << when << " " << b->objectName().toStdString();
            EXPECT_EQ(b->iconSize(), QSize(glyph, glyph)) << when << " " << b->objectName().toStdString();
            // Drawn at that size: an icon is never shown larger than its pixmaps.
            EXPECT_EQ(b->icon().actualSize(b->iconSize()), QSize(glyph, glyph)) << when;
        }
        // Without this count the loop would also pass when it found no icons.
        EXPECT_GE(seen, 8) << when;
    };
    expectIconsAt(1.0, "100 %");
    EXPECT_EQ(findByKey<QWidget>(shell, "header-settings")->width(), 30);

    click(shell->header(), "header-settings");
    ScreenHarness::settle();
    QTest::mouseClick(findByKey<QWidget>(nav()->top(), "settings-appearance"), Qt::LeftButton);
    ScreenHarness::settle();
    auto* slider = findByKey<QSlider>(nav()->top(), "text-scale-slider");
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    // Ten steps take the scale from 1.0 to 1.5, so one key press is worth 0.05.
    for (int i = 0; i < 10; ++i) QTest::keyClick(slider, Qt::Key_Right);
    ScreenHarness::settle();
    ASSERT_DOUBLE_EQ(AppSettings::instance().textScale(), 1.5);
    expectIconsAt(1.5, "while the slider is moved");
    EXPECT_GT(findByKey<QWidget>(shell, "header-settings")->width(), 30);

    // Home again: the header's row of icons is made anew, at the size of the text.
    nav()->pop();
    ScreenHarness::settle();
    // The second step back closes the settings themselves; the first only left their appearance
    // page.
    nav()->pop();
    ScreenHarness::settle();
    expectIconsAt(1.5, "after the settings closed");
    EXPECT_GT(findByKey<QWidget>(shell, "header-settings")->width(), 30);
}

// Pictures of the header after the text size was moved on the live window, light and dark, at
// 100 % and 150 %.
TEST_F(KabukTest, HeaderPicturesAfterALiveTextSize) {
    SKIP_UNLESS_PICTURES();
    DavoApp fonts;  // the program's font follows the text size as in the running program
    addUser("eczaci");
    login("eczaci");
    for (const int steps : {0, 10}) {
        for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
            // The slider of an earlier round may have left the scale at 1.5, so each round starts
            // again from 100 %, sets its theme and builds a new shell.
            AppSettings::instance().setTextScale(1.0);
            applyAppTheme(b);
            show(QSize(1280, 800));
            click(shell->header(), "header-settings");
            ScreenHarness::settle();
            QTest::mouseClick(findByKey<QWidget>(nav()->top(), "settings-appearance"), Qt::LeftButton);
            ScreenHarness::settle();
            auto* slider = findByKey<QSlider>(nav()->top(), "text-scale-slider");
            // With no steps the slider stays where it is and the picture shows 100 %; ten steps
            // give 150 %.
            for (int i = 0; i < steps; ++i) QTest::keyClick(slider, Qt::Key_Right);
            nav()->popToFirst();
            ScreenHarness::settle();
            const QString tag =
                QString("%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(steps ? 150 : 100);
            // Only the header and 40 pixels below it are taken, at whatever height the header has
            // in this round.
            harness->window()
                ->grab(QRect(0, 0, 1280, shell->header()->height() + 40))
                .save(pictureFolder() + "/header-live_" + tag + ".png");
        }
    }
    // Scale and theme outlast the window, so both are put back after the last round.
    AppSettings::instance().setTextScale(1.0);
    applyAppTheme(Brightness::Light);
}

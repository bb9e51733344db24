#include "app/ui/shell/yan_menu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "accounts/user_access.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// The side menu on its own, its taps written down instead of navigating.
struct YanMenuTest : ShellFixture {
    QStringList calls;
    std::unique_ptr<YanMenu> menu;
    MenuNode mevzuat, yonetmelik, ek, ilaclar;

    void SetUp() override {
        ShellFixture::SetUp();
        mevzuat = addMenu("Mevzuat");
        yonetmelik = addMenu("Yönetmelikler", mevzuat.id);
        ek = addMenu("Ekler", yonetmelik.id);
        MenuRepository::setPublished(addMenu("Taslaklar", mevzuat.id).id, false);
        ilaclar = addMenu("İlaçlar");
        MenuRepository::setPublished(addMenu("Gizli").id, false);
        ToolScreens::setSubEntries("HESAPLAMALAR", [] {
            return QList<AracMaddesi>{{"Kredi", {}}, {"VKİ/BMI Hesabı", {}}};
        });
    }
    void TearDown() override {
        menu.reset();
        ShellFixture::TearDown();
    }
    YanMenu* make() {
        YanMenu::Actions a;
        a.goToMenu = [this](const MenuNode& root, const std::optional<MenuNode>& child) {
            calls << "menu " + root.title + (child ? " > " + child->title : QString());
        };
        a.goToTool = [this](const AracTanimi& t) { calls << "arac " + t.kod; };
        a.goToToolSub = [this](const AracTanimi& t, const AracMaddesi& s) {
            calls << "alt " + t.kod + "/" + s.title;
        };
        a.goHome = [this] { calls << "home"; };
        menu = std::make_unique<YanMenu>(a);
        menu->resize(252, 1400);
        menu->show();
        ScreenHarness::settle();
        return menu.get();
    }
    YanMenuRow* row(const QString& key) const { return findByKey<YanMenuRow>(menu.get(), key); }
    void select(std::optional<QString> menuId, std::optional<QString> tool = std::nullopt) {
        menu->setSelection(menuId, tool);
        ScreenHarness::settle();
    }
    // Keys of the highlighted rows.
    QStringList highlighted() const {
        QStringList out;
        for (YanMenuRow* r : menu->findChildren<YanMenuRow*>())
            if (r->isHighlighted()) out << r->objectName();
        return out;
    }
    QStringList rowKeys(const QString& prefix) const {
        QStringList out;
        for (YanMenuRow* r : menu->findChildren<YanMenuRow*>())
            if (r->objectName().startsWith(prefix)) out << r->objectName();
        return out;
    }
    QStringList headings() const {
        QStringList out;
        for (QLabel* l : menu->findChildren<QLabel*>())
            if (!qobject_cast<YanMenuRow*>(l->parentWidget()) && !l->text().isEmpty()) out << l->text();
        return out;
    }
    QColor homeTint() const {
        return findByKey<QLabel>(menu.get(), "yan-ana-sayfa-ikon")->property("tint").value<QColor>();
    }
};

}  // namespace

TEST_F(YanMenuTest, PublishedRootsThenToolGroupsWithNothingHighlightedAtHome) {
    make();
    EXPECT_EQ(homeTint(), currentTheme().scheme.primary);
    EXPECT_TRUE(highlighted().isEmpty());
    // Unpublished roots and children never show outside editing mode.
    EXPECT_EQ(rowKeys("yan-kok-"), QStringList({"yan-kok-" + mevzuat.id, "yan-kok-" + ilaclar.id}));
    EXPECT_EQ(headings(), QStringList({"BİLGİ BANKASI", "ARAÇLAR", "GÜNDEM VE REHBER", "ECZANEM"}));
    EXPECT_NE(row("yan-arac-ÖNERİLER VE İSTEKLER"), nullptr);     // support: no heading
    EXPECT_EQ(row("yan-arac-VAZED ORIVUZU / HAYATIM"), nullptr);  // a home tile only

    click(menu.get(), "yan-ana-sayfa");
    click(menu.get(), "yan-kok-" + mevzuat.id);
    click(menu.get(), "yan-arac-İLAÇ VERİTABANI");
    EXPECT_EQ(calls, QStringList({"home", "menu Mevzuat", "arac İLAÇ VERİTABANI"}));
}

TEST_F(YanMenuTest, TheCurrentMenuUnfoldsItsRootAndHighlightsTheSecondLevel) {
    make();
    // A root's own menu: the root is highlighted and unfolded.
    select(mevzuat.id);
    EXPECT_EQ(highlighted(), QStringList({"yan-kok-" + mevzuat.id}));
    EXPECT_NE(homeTint(), currentTheme().scheme.primary);
    EXPECT_EQ(rowKeys("yan-alt-"), QStringList({"yan-alt-" + yonetmelik.id}));
    EXPECT_EQ(findByKey<QToolButton>(menu.get(), "yan-ok-" + mevzuat.id)->toolTip(), "Alt menüleri gizle");
    EXPECT_EQ(findByKey<QToolButton>(menu.get(), "yan-ok-" + ilaclar.id)->toolTip(), "Alt menüleri göster");

    // Second and third level: the child stays highlighted, the root does not.
    for (const MenuNode& n : {yonetmelik, ek}) {
        select(n.id);
        EXPECT_EQ(highlighted(), QStringList({"yan-alt-" + yonetmelik.id})) << n.title.toStdString();
    }
    click(menu.get(), "yan-alt-" + yonetmelik.id);
    EXPECT_EQ(calls.last(), "menu Mevzuat > Yönetmelikler");

    // Folded by hand, the root stays folded on the same screen; a new current menu unfolds again.
    click(menu.get(), "yan-ok-" + mevzuat.id);
    EXPECT_EQ(menu->openRoot(), std::nullopt);
    EXPECT_TRUE(rowKeys("yan-alt-").isEmpty());
    menu->reload();
    EXPECT_TRUE(rowKeys("yan-alt-").isEmpty());
    select(yonetmelik.id);
    EXPECT_EQ(menu->openRoot(), mevzuat.id);

    // A root without published children unfolds to nothing; at most one root is unfolded.
    click(menu.get(), "yan-ok-" + ilaclar.id);
    EXPECT_EQ(menu->openRoot(), ilaclar.id);
    EXPECT_TRUE(rowKeys("yan-alt-").isEmpty());

    // A menu that no longer exists: nothing highlighted, the unfolded root kept.
    select(QString("silinmis"));
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(menu->openRoot(), ilaclar.id);
}

TEST_F(YanMenuTest, ToolsUnfoldTheirEntriesAndHighlightExactly) {
    make();
    EXPECT_TRUE(rowKeys("yan-arac-alt-").isEmpty());
    // Opening the calculators (from the grid or the search) unfolds their entries.
    select(std::nullopt, QString("HESAPLAMALAR"));
    EXPECT_EQ(rowKeys("yan-arac-alt-"),
              QStringList({"yan-arac-alt-HESAPLAMALAR/Kredi", "yan-arac-alt-HESAPLAMALAR/VKİ/BMI Hesabı"}));
    EXPECT_EQ(highlighted(), QStringList({"yan-arac-HESAPLAMALAR"}));
    // One calculator: its entry is highlighted, the tool row is not.
    select(std::nullopt, QString("HESAPLAMALAR/Kredi"));
    EXPECT_EQ(highlighted(), QStringList({"yan-arac-alt-HESAPLAMALAR/Kredi"}));

    auto* unfold = findByKey<QToolButton>(menu.get(), "yan-arac-ok-HESAPLAMALAR");
    EXPECT_EQ(unfold->toolTip(), "Alt maddeleri gizle");
    click(menu.get(), "yan-arac-ok-HESAPLAMALAR");
    EXPECT_TRUE(rowKeys("yan-arac-alt-").isEmpty());
    EXPECT_EQ(findByKey<QToolButton>(menu.get(), "yan-arac-ok-HESAPLAMALAR")->toolTip(),
              "Alt maddeleri göster");
    // A tap on the tool row unfolds it and opens the tool.
    click(menu.get(), "yan-arac-HESAPLAMALAR");
    EXPECT_EQ(menu->openTool(), "HESAPLAMALAR");
    menu->reload();
    click(menu.get(), "yan-arac-alt-HESAPLAMALAR/VKİ/BMI Hesabı");
    EXPECT_EQ(calls, QStringList({"arac HESAPLAMALAR", "alt HESAPLAMALAR/VKİ/BMI Hesabı"}));
}

TEST_F(YanMenuTest, BadgesShowTheirCountAndAreReadOncePerBuild) {
    int reads = 0;
    ToolScreens::setCount("HASTA TAKİP ASİSTANI", [&reads] {
        ++reads;
        return 3;
    });
    // The patient module is off by default; a logged-in user sees every module.
    addUser("eczaci");
    login("eczaci");
    make();
    EXPECT_EQ(reads, 1);
    auto* pill = findByKey<QLabel>(menu.get(), "yan-rozet-HASTA TAKİP ASİSTANI");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), "3");
    EXPECT_EQ(pill->toolTip(), "3 TAKİP GELDİ");
    menu->reload();
    EXPECT_EQ(reads, 2);
}

TEST_F(YanMenuTest, AGroupWithEveryToolSwitchedOffHasNoHeading) {
    auto& access = BoxStore::box("be_access");
    for (AppFeature f : {AppFeature::announcements, AppFeature::chambers, AppFeature::news,
                         AppFeature::dutyPharmacy, AppFeature::events})
        access.put(UserAccess::featureKey(f), false);
    make();
    EXPECT_FALSE(headings().contains("GÜNDEM VE REHBER"));
    EXPECT_EQ(row("yan-arac-GÜNDEM"), nullptr);
    // Somebody logged in sees every module.
    addUser("eczaci");
    login("eczaci");
    ScreenHarness::settle();
    EXPECT_TRUE(headings().contains("GÜNDEM VE REHBER"));
}

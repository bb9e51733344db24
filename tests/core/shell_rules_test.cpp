/*
 * Exercises the rules behind the program's main window and home page: screen names, screenshot
 * size, the help menu's root, the date line, release notes, the accepted terms, notification
 * switches and update notices. Tests of pure rules pass their input directly and compare the
 * returned value or Turkish text. Tests of stored choices run on SettingsBoxTest, which opens a
 * real settings box in a temporary folder, so they can write odd values under a key and see how
 * the reader takes them.
 */
#include "core/shell_rules.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "agenda/recall_watcher.h"
#include "core/app_settings.h"
#include "core/app_version.h"
#include "core/box_store.h"
#include "core/disclaimer.h"
#include "core/release_notes.h"
#include "datapacks/home_notices.h"
#include "kb/menu_seed_service.h"
#include "kb/shell_menu_rules.h"
#include "reminders/notification_service.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

// Builds a menu node with an id, a title and perhaps a parent; without a parent the node stands as
// a root.
MenuNode node(const QString& id, const QString& title, std::optional<QString> parent = std::nullopt) {
    MenuNode n;
    n.id = id;
    n.title = title;
    n.parentId = std::move(parent);
    return n;
}

// Gives each test its own folder and an open be_settings box. The box store has to be initialised
// with the folder before a box is opened in it.
struct SettingsBoxTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
    }
    // The preparer is put back to an empty one because it is set through a static call and would
    // outlive the test. The boxes are closed before the base class tears down, and the folder goes
    // last, with the fixture.
    void TearDown() override {
        NotificationService::setPreparerForTests({});
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    DataBox& settings() { return BoxStore::box("be_settings"); }
};

}  // namespace

TEST(ShellRules, ScreenNames) {
    // Node "c" hangs under "r", so its name is the path of titles from the root down: "Mevzuat ›
    // Yönetmelikler".
    MenuNodeMap nodes{{"r", node("r", "Mevzuat")}, {"c", node("c", "Yönetmelikler", "r")}};
    const ToolTitleLookup tools = [](const QString& key) -> std::optional<QString> {
        if (key == "kredi") return QStringLiteral("Kredi Hesabı");
        return std::nullopt;
    };
    // An empty route and "/" both mean the home page, and the title passed in does not override
    // that.
    EXPECT_EQ(shellScreenName(QString(), nodes, tools, "Ayarlar"), "Ana Sayfa");
    EXPECT_EQ(shellScreenName("/", nodes, tools, std::nullopt), "Ana Sayfa");
    EXPECT_EQ(shellScreenName("/", nodes, tools, "Bir Başlık"), "Ana Sayfa");
    // With neither a menu node nor a tool behind the route, the passed title is the name, and
    // "Ekran" stands in when there is none.
    EXPECT_EQ(shellScreenName("ayarlar", nodes, tools, std::nullopt), "Ekran");
    EXPECT_EQ(shellScreenName("ayarlar", nodes, tools, "Bir Başlık"), "Bir Başlık");
    EXPECT_EQ(shellScreenName("menu:c", nodes, tools, std::nullopt), "Mevzuat › Yönetmelikler");
    // A node that no longer exists: named like any other screen.
    EXPECT_EQ(shellScreenName("menu:x", nodes, tools, "Başlık"), "Başlık");
    EXPECT_EQ(shellScreenName("arac:kredi", nodes, tools, std::nullopt), "Kredi Hesabı");
    // The part after the slash is appended to the tool's title as it is, while the key before the
    // slash, "kredi", is looked up.
    EXPECT_EQ(shellScreenName("arac:kredi/Ödeme Tablosu", nodes, tools, std::nullopt),
              "Kredi Hesabı › Ödeme Tablosu");
    // A tool key that the lookup does not know is shown itself, without its "arac:" prefix.
    EXPECT_EQ(shellScreenName("arac:bilinmez", nodes, tools, std::nullopt), "bilinmez");
}

TEST(ShellRules, ScreenshotRatioNeverExceeds1600Pixels) {
    // At ratio 2.0 a width of 1000 would give 2000 pixels, so the ratio drops to 1600 / 1000 =
    // 1.6. The next case gives 1250 pixels, below the cap, and keeps its ratio.
    EXPECT_DOUBLE_EQ(*screenshotPixelRatio(2.0, 1000), 1.6);
    EXPECT_DOUBLE_EQ(*screenshotPixelRatio(1.25, 1000), 1.25);
    EXPECT_DOUBLE_EQ(*screenshotPixelRatio(0.5, 1000), 1.0);  // never coarser than one pixel per point
    EXPECT_DOUBLE_EQ(*screenshotPixelRatio(2.0, 2000), 0.8);  // where the bounds cross, the cap wins
    // A width of zero yields no ratio at all, which callers must check before dereferencing the
    // result.
    EXPECT_FALSE(screenshotPixelRatio(2.0, 0));
}

TEST(ShellRules, HelpRootByTitle) {
    // "SSSK" starts with the letters SSS but is another word, so it does not count as a help
    // title, whereas "SSS Eczane" below does.
    EXPECT_FALSE(findHelpRoot({node("a", "Mevzuat"), node("b", "SSSK Kararları")}));
    EXPECT_EQ(findHelpRoot({node("a", "Mevzuat"), node("b", "Sık Sorulan Sorular")})->id, "b");
    // Letter case does not matter, and where two titles match, the earlier node "a" is returned.
    EXPECT_EQ(findHelpRoot({node("a", "sss"), node("b", "Sık Sorulan Sorular")})->id, "a");
    EXPECT_EQ(findHelpRoot({node("a", "SSS Eczane")})->id, "a");
    EXPECT_EQ(findHelpRoot({node("a", "Sıkça Sorulan Sorular")})->id, "a");
}

TEST(ShellRules, HeaderDateLine) {
    // The time of day is left out of the line; the date alone gives the day, month and weekday
    // names.
    EXPECT_EQ(headerDateText(QDateTime(QDate(2026, 10, 8), QTime(9, 5, 7))), "8 Ekim 2026 · Perşembe");
}

TEST(ReleaseNotes, CountVersionAndHeadlines) {
    const QStringList& notes = surumNotlari();
    EXPECT_EQ(notes.size(), 253);
    EXPECT_EQ(appVersion(), "1.51.0");
    // Works on a copy because removeDuplicates() changes the list it is called on; it returns how
    // many entries it removed, so 0 means that no note is repeated.
    EXPECT_EQ(QStringList(notes).removeDuplicates(), 0);
    // The first notes open with a headline in capitals.
    EXPECT_TRUE(notes.first().startsWith("YENİ KABUK: "));
    // The shipped file reads back word for word: Turkish letters, quotes and the last line.
    EXPECT_EQ(notes.first(),
              "YENİ KABUK: Ana pencere artık tek bir çerçevede açılıyor: üstte arama alanı, saat ve eylem "
              "simgeleriyle başlık bandı, solda yan menü, ortada içerik alanı, altta sürüm bandı.");
    EXPECT_EQ(notes.at(64),
              "\"Beni hatırla\" seçeneği hesabı 30 gün hatırlıyor; başka bir hesap aynı anda "
              "hatırlanmıyor.");
    EXPECT_EQ(notes.at(87), "Tarihler Türkçe ay ve gün adlarıyla yazılıyor: \"8 Ekim 2026 · Perşembe\".");
    EXPECT_EQ(notes.last(),
              "Kısa bildirimler sıraya giriyor; yeni bildirim öncekinin kaybolmasını bekliyor.");
}

TEST_F(SettingsBoxTest, TermsAcceptedOnlyForAStoredIntegerOfAtLeastOne) {
    EXPECT_FALSE(disclaimerAccepted());
    // Both type and value count. The text "1", the fraction 1.5 and the boolean true are refused,
    // although a plain conversion to int would turn "1" and true into 1. The double 1.0 is
    // accepted because it holds a whole number.
    const QList<std::pair<QVariant, bool>> cases{
        {0, false}, {QString("1"), false}, {1.5, false}, {true, false}, {1, true}, {2, true}, {1.0, true}};
    for (const auto& [value, accepted] : cases) {
        settings().put("disclaimer_accepted_version", value);
        EXPECT_EQ(disclaimerAccepted(), accepted) << value.toString().toStdString();
    }
    // Clears the last case's 1.0, so that the acceptance checked next comes from
    // markDisclaimerAccepted() itself.
    settings().remove("disclaimer_accepted_version");
    markDisclaimerAccepted();
    EXPECT_TRUE(disclaimerAccepted());
    BoxStore::closeAll();
    EXPECT_TRUE(disclaimerAccepted());  // without the settings box the step is skipped
    EXPECT_NO_THROW(markDisclaimerAccepted());
}

TEST_F(SettingsBoxTest, NotificationSwitches) {
    // With nothing stored the recall watcher counts as on, while the notification setting below
    // counts as off.
    EXPECT_TRUE(RecallWatcher::instance().isEnabled());
    RecallWatcher::instance().setEnabled(false);
    EXPECT_FALSE(RecallWatcher::instance().isEnabled());
    EXPECT_EQ(settings().get("recall:enabled"), QVariant(false));

    NotificationSettingsRepository repo;
    EXPECT_FALSE(repo.isEnabled());
    EXPECT_TRUE(NotificationService::setEnabled(true));
    EXPECT_TRUE(repo.isEnabled());
    // Without permission nothing is stored.
    NotificationService::setEnabled(false);
    NotificationService::setPreparerForTests([] { return false; });
    EXPECT_FALSE(NotificationService::setEnabled(true));
    EXPECT_FALSE(repo.isEnabled());
    // Switching off succeeds even while the preparer still refuses; the refusal blocks switching
    // on.
    EXPECT_TRUE(NotificationService::setEnabled(false));
}

TEST_F(SettingsBoxTest, MenuSeedResult) {
    EXPECT_FALSE(MenuSeedService::lastResult());
    // A stored value that is not a map is read as no result, the same as a missing key.
    settings().put("menu_seed_last_result_20260919", QString("yok"));
    EXPECT_FALSE(MenuSeedService::lastResult());
    // The count is read from a double, 7.0, as 7, and the number 3 among the root names is dropped
    // while the texts around it are kept.
    settings().put("menu_seed_last_result_20260919",
                   QVariantMap{{"createdCount", 7.0}, {"missingRoots", QVariantList{"Mevzuat", 3, "SGK"}}});
    const auto result = MenuSeedService::lastResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->createdCount, 7);
    EXPECT_EQ(result->missingRoots, QStringList({"Mevzuat", "SGK"}));
    // An empty map is still a result, with its count at 0, unlike the text stored earlier.
    settings().put("menu_seed_last_result_20260919", QVariantMap{});
    EXPECT_EQ(MenuSeedService::lastResult()->createdCount, 0);
}

TEST(HomeNotices, DataPackCardAndTexts) {
    const PendingDataPackUpdate pending{1048576, "2026.10"};
    // The first argument decides whether there is a card at all. After that a running job wins
    // over a pending download, a pending download asks first, and with neither the plain update
    // card is shown.
    EXPECT_EQ(dataPackCardFor(std::nullopt, false, std::nullopt), DataPackCard::none);
    EXPECT_EQ(dataPackCardFor(std::nullopt, true, pending), DataPackCard::none);  // nothing newer
    EXPECT_EQ(dataPackCardFor("2026.10", true, pending), DataPackCard::busy);
    EXPECT_EQ(dataPackCardFor("2026.10", false, pending), DataPackCard::ask);
    EXPECT_EQ(dataPackCardFor("2026.10", false, std::nullopt), DataPackCard::update);

    EXPECT_EQ(downloadMegabytes(1048576), "1,0");
    // 5767168 / 1048576 = 5.5, written with one decimal and the Turkish comma.
    EXPECT_EQ(downloadMegabytes(5767168), "5,5");

    // The second field chooses the text: true says that the running version is no longer supported
    // and does not name the new one, false announces the new version beside the installed one.
    EXPECT_EQ(appUpdateText({"1.60.0", true, std::nullopt}),
              "Bu sürüm (1.51.0) artık desteklenmiyor. Veriler ve düzeltmeler için uygulamayı güncelleyin.");
    EXPECT_EQ(appUpdateText({"1.60.0", false, std::nullopt}),
              "Yeni sürüm yayında: 1.60.0. Sizdeki sürüm 1.51.0.");
}

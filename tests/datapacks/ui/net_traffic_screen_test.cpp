/*
 * Checks the traffic screen against log entries that the tests write themselves. The fixture opens
 * the net_log box and freezes the clock at kNow, record() writes entries with a past time through
 * NetLog, and a screen pushed into a ScreenHarness then shows them. Entries have to be written
 * before the screen is pushed or be followed by a refresh, because an open screen does not pick up
 * new ones. Dialogs are answered by a DialogScript that is prepared before the click that opens
 * them.
 */
#include "datapacks/ui/net_traffic_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/box_store.h"
#include "datapacks/ui/service_health_screen.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/module_screens.h"
#include "utils/clock.h"

using namespace davo;
using davo::test::click;
using davo::test::DialogScript;
using davo::test::findByKey;
using davo::test::ScreenHarness;

namespace {

// Ages given to record() count back from this moment, so the period totals do not depend on the
// day the tests run.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 7));

struct NetTrafficScreenTest : TempDocumentsTest {
    // Optional so that it can start in SetUp after the base fixture and end in TearDown before the
    // base cleans up.
    std::optional<ScopedClock> clock;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("net_log");
        clock.emplace(kNow);
    }
    void TearDown() override {
        clock.reset();
        TempDocumentsTest::TearDown();
    }
    // One entry written `ago` seconds before now.
    void record(qint64 ago, const QString& job, std::optional<int> status, qint64 bytes,
                const std::optional<QString>& error = std::nullopt) {
        // record() on the log is given no time, so the clock itself is moved for the write: with
        // kNow at 09:07, an age of 900 puts the entry at 08:52.
        Clock::setNow(kNow.addSecs(-ago));
        NetLog::instance().record(job, 85, status, QUrl("https://www.tcmb.gov.tr/kurlar/today.xml"), bytes,
                                  error);
        // Without the return to kNow, a screen opened afterwards would count its period back from
        // the entry's own time.
        Clock::setNow(kNow);
    }
};

// A missing label gives a marker text instead of a null dereference, so a failed comparison shows
// that the label was absent and not merely empty.
QString textOf(QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<yok>");
}

// The name has to match in full, so the labels inside a row, "trafik-satir-baslik" and
// "trafik-satir-alt", are not counted as rows.
int rowCount(QWidget* screen) {
    return int(screen->findChildren<QWidget*>("trafik-satir").size());
}

}  // namespace

TEST_F(NetTrafficScreenTest, EmptyLogShowsZerosAndTheEmptyText) {
    ScreenHarness harness;
    auto* screen = harness.push(new NetTrafficScreen);
    EXPECT_EQ(screen->period(), 7);
    EXPECT_EQ(textOf(screen, "trafik-istek"), "0");
    EXPECT_EQ(textOf(screen, "trafik-indirilen"), "0 B");
    EXPECT_EQ(textOf(screen, "trafik-basarisiz"), "0");
    // Blocks with nothing to show are expected to be absent, not present and empty.
    EXPECT_FALSE(findByKey(screen, "trafik-son-hata"));
    EXPECT_FALSE(findByKey(screen, "trafik-kaynaklar"));
    EXPECT_FALSE(findByKey(screen, "trafik-son-istekler"));
    EXPECT_EQ(textOf(screen, "trafik-bos"),
              "Henüz kayıt yok. Uygulama internete her çıktığında buraya bir satır eklenir.");
    EXPECT_EQ(textOf(screen, "trafik-dipnot"), "Bu sayfa yalnız BU cihazın isteklerini gösterir.");
}

TEST_F(NetTrafficScreenTest, PeriodSummarisesWhileTheNewestListDoesNotFollowIt) {
    // Ages of three and two days lie inside the seven-day period and outside the one-day period,
    // so the switch further down drops both entries from the totals.
    record(3 * 86400, "duyuru", 200, 1536);
    record(2 * 86400, "dış kaynak", 404, 0, QStringLiteral("Sunucu 404 döndürdü."));
    ScreenHarness harness;
    auto* screen = harness.push(new NetTrafficScreen);
    EXPECT_EQ(textOf(screen, "trafik-istek"), "2");
    // 1536 / 1024 = 1.5, shown with a decimal comma; the failed entry adds 0 bytes.
    EXPECT_EQ(textOf(screen, "trafik-indirilen"), "1,5 KB");
    EXPECT_EQ(textOf(screen, "trafik-basarisiz"), "1");
    EXPECT_EQ(textOf(screen, "trafik-son-hata-metin"), "Sunucu 404 döndürdü.");
    ASSERT_TRUE(findByKey(screen, "trafik-kaynaklar"));
    // The failed row shows its error, not its byte count; rows are newest first.
    const auto subtitles = screen->findChildren<QLabel*>("trafik-satir-alt");
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(subtitles.size(), 2);
    EXPECT_EQ(subtitles[0]->text(), "www.tcmb.gov.tr · Sunucu 404 döndürdü.");
    EXPECT_EQ(subtitles[1]->text(), "www.tcmb.gov.tr · 1,5 KB · 85 ms");

    click(screen, "trafik-donem-1");
    // Pending events run first, since the checks below include widgets that must have disappeared.
    ScreenHarness::settle();
    EXPECT_EQ(screen->period(), 1);
    EXPECT_EQ(textOf(screen, "trafik-istek"), "0");
    EXPECT_EQ(textOf(screen, "trafik-indirilen"), "0 B");
    EXPECT_EQ(textOf(screen, "trafik-basarisiz"), "0");
    EXPECT_FALSE(findByKey(screen, "trafik-son-hata"));
    EXPECT_FALSE(findByKey(screen, "trafik-kaynaklar"));
    EXPECT_EQ(rowCount(screen), 2);  // the older entries are still listed
}

TEST_F(NetTrafficScreenTest, ListsTheNewest80AndRefreshesOnRequest) {
    // Entry 0 is 85 seconds old and entry 84 is 1 second old, so the loop writes from oldest to
    // newest. With 80 rows shown, entries 0 to 4 fall off the end of the list.
    for (int i = 0; i < 85; ++i) record(85 - i, QStringLiteral("iş %1").arg(i), 200, 10);
    ScreenHarness harness;
    auto* screen = harness.push(new NetTrafficScreen);
    EXPECT_EQ(rowCount(screen), 80);
    // The first title is the last one written, which shows that the row limit drops the old end
    // and not the new one.
    EXPECT_EQ(screen->findChildren<QLabel*>("trafik-satir-baslik").first()->text(), "iş 84");

    // This entry is written behind the open screen. The request total still reads 85, not 80,
    // because the row limit applies to the list and not to the totals.
    record(0, "yeni", 200, 10);
    EXPECT_EQ(textOf(screen, "trafik-istek"), "85");  // read only on opening and on request
    click(screen, "trafik-yenile");
    EXPECT_EQ(textOf(screen, "trafik-istek"), "86");
}

TEST_F(NetTrafficScreenTest, ClearingAsksFirst) {
    record(10, "duyuru", 200, 10);
    ScreenHarness harness;
    auto* screen = harness.push(new NetTrafficScreen);

    // The script is set up before the click, because the checks straight after the click already
    // rely on the dialog having been answered.
    DialogScript keep;
    keep.then([](QDialog& d) {
        EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Trafik kaydı silinsin mi?");
        EXPECT_EQ(DialogScript::textOf(d, "dialog-message"),
                  "Yalnızca tanı kaydı silinir; ayarlar ve veriler etkilenmez.");
        DialogScript::pressButton(d, "dialog-cancel");
    });
    click(screen, "trafik-temizle");
    // Cancelling must leave both the stored log and the rows on screen as they were.
    EXPECT_EQ(NetLog::instance().all().size(), 1);
    EXPECT_EQ(rowCount(screen), 1);

    DialogScript wipe;
    wipe.press("dialog-confirm");
    click(screen, "trafik-temizle");
    EXPECT_TRUE(NetLog::instance().all().isEmpty());
    // No refresh is pressed here, so clearing has to update the open screen by itself.
    EXPECT_EQ(rowCount(screen), 0);
    EXPECT_TRUE(findByKey(screen, "trafik-bos"));
}

TEST_F(NetTrafficScreenTest, AFailedClearKeepsTheEntriesAndSaysSo) {
    record(10, "duyuru", 200, 10);
    // The entry is written while the box still takes writes. The box is then closed and opened
    // again as read-only, which makes the clear fail with the message given here.
    BoxStore::box("net_log").close();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("salt okunur");
    BoxStore::openBox("net_log", readOnly);
    ScreenHarness harness;
    auto* screen = harness.push(new NetTrafficScreen);
    DialogScript wipe;
    wipe.press("dialog-confirm");
    click(screen, "trafik-temizle");
    EXPECT_EQ(rowCount(screen), 1);
    ASSERT_FALSE(harness.snackTexts().isEmpty());
    // The reason after the colon is the box's own read-only message, passed through to the user.
    EXPECT_EQ(harness.snackTexts().last(), "Kayıtlar silinemedi: salt okunur");
}

TEST_F(NetTrafficScreenTest, SettingsTilesAndTheServiceRowOpenTheRealScreens) {
    ScreenHarness harness;
    QWidget* traffic = harness.push(ModuleScreens::make("net-traffic"));
    // The factory hands back a plain widget, so the cast is what proves which screen class belongs
    // to the key.
    ASSERT_TRUE(qobject_cast<NetTrafficScreen*>(traffic));
    EXPECT_TRUE(qobject_cast<ServiceHealthScreen*>(ModuleScreens::make("service-health")));
    QWidget* row = findByKey(traffic, "trafik-servis-durumu");
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    // The navigator's top screen is read only after the events caused by the click have run.
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<ServiceHealthScreen*>(harness.navigator()->top()));
}

// Developer aid: pictures of the screen in both themes, narrow and wide, into DAVO_SCREENSHOTS.
TEST_F(NetTrafficScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const QString dir = test::pictureFolder();
    // Nine days old, so it belongs in the list of newest entries but lies outside the seven-day
    // totals.
    record(9 * 86400, "dış kaynak", 200, 1200);
    record(7200, "veri paketi manifesti", 200, 2311);
    // A request without any status stands for one that got no answer from a server; the error text
    // carries the reason.
    record(3600, "DAVO merkezî hizmet", std::nullopt, 0,
           QStringLiteral("İnternet bağlantısı yok ya da sunucuya ulaşılamıyor."));
    record(900, "oda haberleri", 503, 0, QStringLiteral("Sunucu 503 döndürdü."));
    record(400, "duyuru", 200, 48213);
    record(50, "dış kaynak", 200, 4194304);
    test::forEachPictureLook([&](const QString& tag, QSize size) {
        // A new harness for each look gives the screen its own window size; the window is shown
        // and settled before it is grabbed.
        ScreenHarness h(size);
        h.window()->show();
        h.push(new NetTrafficScreen);
        ScreenHarness::settle();
        h.window()->grab().save(dir + "/net-traffic-" + tag + ".png");
    });
    // The log is emptied after the filled pictures are taken, so that the last picture shows the
    // empty state.
    NetLog::instance().clear();
    ScreenHarness h(QSize(380, 900));
    h.window()->show();
    h.push(new NetTrafficScreen);
    ScreenHarness::settle();
    h.window()->grab().save(dir + "/net-traffic-empty.png");
}

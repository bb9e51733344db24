/*
 * Checks the stored log of network calls: records go into one list in the net_log box, are read
 * back as entries, and are condensed into a summary by time window and job. Stored data may have
 * any shape, so reading has to tolerate what recording would not write. Tests that depend on the
 * current time pin it with ScopedClock, and the box must be open for anything to be kept.
 */
#include "core/net/net_log.h"

#include <gtest/gtest.h>

#include "core/box_store.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;

namespace {

// Carries a query and a fragment so that a test can show neither reaches the log.
const QUrl kUrl(QStringLiteral("https://ornek.gov.tr/kurlar/today.xml?x=1#y"));

struct NetLogTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("net_log");
    }
    // Bypasses record() to plant data that it would not produce itself.
    void store(const QVariant& entries) { BoxStore::box("net_log").put("entries", entries); }
};

NetLogEntry entryAt(const QDateTime& at, const QString& job = "dış kaynak",
                    std::optional<QString> error = {}) {
    // The status stays unset. Summaries count failures by the error alone, so an entry without
    // either is not a failed one.
    NetLogEntry e;
    e.at = at;
    e.job = job;
    e.error = error;
    return e;
}

// Puts HOME back after a test changed it.
struct HomeFolder {
    explicit HomeFolder(const QByteArray& home)
        : had_(qEnvironmentVariableIsSet("HOME")), old_(qgetenv("HOME")) {
        // Runs after the member initialisers, so the old value is already saved when HOME is
        // overwritten.
        qputenv("HOME", home);
    }
    ~HomeFolder() {
        if (had_)
            qputenv("HOME", old_);
        else
            qunsetenv("HOME");
    }
    // Tells an unset HOME from an empty one, which old_ alone cannot do.
    bool had_;
    QByteArray old_;
};

}  // namespace

TEST_F(NetLogTest, RecordKeepsHostPathAndOutcomeAndReadsBack) {
    // Pins the clock, so the recorded time can be compared down to the millisecond.
    ScopedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3, 250)));
    NetLog::instance().record("duyuru", 120, 200, kUrl, 5120);
    NetLog::instance().record("dış kaynak", 40, std::nullopt, kUrl, 0,
                              QStringLiteral("Sunucu zamanında yanıt vermedi."));
    const QList<NetLogEntry> all = NetLog::instance().all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].at, QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3, 250)));
    EXPECT_EQ(all[0].host, "ornek.gov.tr");
    EXPECT_EQ(all[0].path, "/kurlar/today.xml");  // no query, no fragment
    EXPECT_EQ(all[0].status, 200);
    EXPECT_FALSE(all[0].error);
    EXPECT_EQ(all[0].bytes, 5120);
    EXPECT_EQ(all[0].ms, 120);
    EXPECT_FALSE(all[1].status);
    EXPECT_EQ(all[1].error, "Sunucu zamanında yanıt vermedi.");
    // Absent values are left out of the stored map, not stored empty.
    const QVariantMap stored = BoxStore::box("net_log").get("entries").toList()[1].toMap();
    EXPECT_FALSE(stored.contains("status"));
    // Local time with milliseconds and no zone suffix.
    EXPECT_EQ(stored.value("at").toString(), "2026-03-05T09:07:03.250");
}

TEST_F(NetLogTest, The401stRecordDropsTheOldest) {
    // The duration doubles as a serial number: after 401 records the first kept entry has ms 2, so
    // exactly the oldest one was dropped.
    for (int i = 1; i <= 401; ++i) NetLog::instance().record("dış kaynak", i, 200, kUrl);
    const QList<NetLogEntry> all = NetLog::instance().all();
    ASSERT_EQ(all.size(), 400);
    EXPECT_EQ(all.first().ms, 2);
    EXPECT_EQ(all.last().ms, 401);
}

TEST_F(NetLogTest, StoredDataOfWrongShapesReadsWithoutFailing) {
    // A stored value that is not a list reads as an empty log.
    store(QStringLiteral("bozuk"));
    EXPECT_TRUE(NetLog::instance().all().isEmpty());

    store(QVariantList{
        QStringLiteral("liste öğesi harita değil"),
        QVariantMap{},
        QVariantMap{{"at", "dün"}, {"job", 7}, {"status", "404"}, {"bytes", 1.5}, {"ms", "12"}, {"error", 3}},
        QVariantMap{{"at", "2026-01-02T03:04:05"}, {"status", 404.0}, {"bytes", 2048}, {"ms", 30}},
    });
    const QList<NetLogEntry> all = NetLog::instance().all();
    // The plain string is skipped, while the three maps survive, even the empty one, with defaults
    // for what they lack.
    ASSERT_EQ(all.size(), 3);
    // A missing or unreadable time becomes the epoch, which keeps the entry but places it before
    // real ones.
    EXPECT_EQ(all[0].at, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(all[0].job, "");
    EXPECT_FALSE(all[0].error);
    EXPECT_EQ(all[1].at, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(all[1].job, "7");
    // Numbers are read strictly: the texts "404" and "12" and the fraction 1.5 are not converted.
    // Text fields are lenient, so job 7 and error 3 become strings.
    EXPECT_FALSE(all[1].status);
    EXPECT_EQ(all[1].bytes, 0);
    EXPECT_EQ(all[1].ms, 0);
    EXPECT_EQ(all[1].error, "3");
    EXPECT_EQ(all[2].at, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // A whole double such as 404.0 is accepted as an integer.
    EXPECT_EQ(all[2].status, 404);
    EXPECT_EQ(all[2].bytes, 2048);

    // The next record writes the readable entries back and adds its own.
    NetLog::instance().record("dış kaynak", 1, 200, kUrl);
    // Three readable entries plus the new one; the string that was skipped is not written back.
    EXPECT_EQ(NetLog::instance().all().size(), 4);
}

TEST_F(NetLogTest, ClosedBoxKeepsNothingAndFailsNothing) {
    BoxStore::box("net_log").close();
    NetLog::instance().record("dış kaynak", 1, 200, kUrl);
    NetLog::instance().clear();
    EXPECT_TRUE(NetLog::instance().all().isEmpty());
}

TEST_F(NetLogTest, ClearRemovesEveryEntry) {
    NetLog::instance().record("dış kaynak", 1, 200, kUrl);
    NetLog::instance().clear();
    EXPECT_TRUE(NetLog::instance().all().isEmpty());
    // Clearing removes the key itself instead of storing an empty list.
    EXPECT_FALSE(BoxStore::box("net_log").containsKey("entries"));
}

TEST_F(NetLogTest, RecordMasksTheHomeFolderInTheError) {
    // The masking follows the current HOME, so the test sets one that matches the path in the
    // message.
    HomeFolder home("/home/ayse");
    NetLog::instance().record("dış kaynak", 1, std::nullopt, kUrl, 0,
                              QStringLiteral("Bağlantı hatası: /home/ayse/.cache/x okunamadı"));
    EXPECT_EQ(NetLog::instance().all().first().error, "Bağlantı hatası: ~/.cache/x okunamadı");
}

TEST_F(NetLogTest, SummaryWindowEdgesAndCounts) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    ScopedClock clock(now);
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0);
    const QList<NetLogEntry> entries{
        entryAt(now.addDays(-7)),                       // exactly 7 × 24 h ago: outside a week
        entryAt(now.addDays(-7).addSecs(1), "duyuru"),  // a second later: inside
        entryAt(epoch, "duyuru", QStringLiteral("eski")),
        entryAt(now.addSecs(-60), "oda haberleri", QStringLiteral("yeni")),
        entryAt(now.addSecs(-30), "duyuru"),
    };
    // The window is open at its far edge, so the first entry is out and the one a second later is
    // in. The epoch entry drops out too, and its error with it, leaving three entries and one
    // failure.
    const NetLogSummary week = NetLog::summary(7, entries);
    EXPECT_EQ(week.count, 3);
    EXPECT_EQ(week.failed, 1);
    EXPECT_EQ(week.lastError->error, "yeni");
    const QList<QPair<QString, int>> weekJobs{{"duyuru", 2}, {"oda haberleri", 1}};
    EXPECT_EQ(week.byJob, weekJobs);

    // The epoch entry is outside a day, inside "all", and never later than a real one.
    EXPECT_EQ(NetLog::summary(1, entries).count, 2);
    // Zero days means no time limit.
    const NetLogSummary all = NetLog::summary(0, entries);
    EXPECT_EQ(all.count, 5);
    EXPECT_EQ(all.failed, 2);
    // The latest time decides the last error, so the epoch entry cannot displace the recent one.
    EXPECT_EQ(all.lastError->error, "yeni");
    const QList<QPair<QString, int>> allJobs{{"duyuru", 3}, {"dış kaynak", 1}, {"oda haberleri", 1}};
    EXPECT_EQ(all.byJob, allJobs);
}

TEST_F(NetLogTest, LastErrorTieGoesToTheFirstMet) {
    const QDateTime at(QDate(2026, 3, 10), QTime(12, 0));
    ScopedClock clock(at.addSecs(10));
    const NetLogSummary s = NetLog::summary(
        0, {entryAt(at, "a", QStringLiteral("ilk")), entryAt(at, "b", QStringLiteral("ikinci"))});
    // Equal times do not replace an error already found, so the first in the list stays.
    EXPECT_EQ(s.lastError->error, "ilk");
    EXPECT_FALSE(NetLog::summary(0, {}).lastError);
}

TEST(FormatBytes, ShortTurkishText) {
    // The decimal is dropped from 100 units up, judged before rounding: 102399 / 1024 is 99.999,
    // so it still prints one decimal and shows 100,0. GB is the largest unit, hence 2048 GB.
    const QList<QPair<qint64, QString>> cases{
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1,0 KB"},
        {1536, "1,5 KB"},
        {102399, "100,0 KB"},  // just under 100 KB, one decimal rounds up to 100
        {102400, "100 KB"},
        {4194304, "4,0 MB"},
        {1073741824, "1,0 GB"},
        {2199023255552, "2048 GB"},  // stays in GB
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatBytes(bytes), text) << bytes;
}

TEST_F(NetLogTest, WithNetLogRecordsTheManifestFetchAndPassesItsOutcomeOn) {
    const QUrl url(QStringLiteral("https://veri.ornek.org/manifest.json"));
    // The wrapped coroutine reports through the probe, whose status and bytes go into the entry
    // once it ends. Its return value passes through untouched.
    const int value = davo::testing::runTask(withNetLog<int>(url, [](NetLogProbe& probe) -> QCoro::Task<int> {
        probe.status = 200;
        probe.bytes = 321;
        co_return 7;
    }));
    EXPECT_EQ(value, 7);
    EXPECT_THROW(davo::testing::runTask(withNetLog<int>(url,
                                                        [](NetLogProbe& probe) -> QCoro::Task<int> {
                                                            // Set before the throw, so the failed entry still
                                                            // carries the status.
                                                            probe.status = 503;
                                                            throw std::runtime_error("manifest okunamadı");
                                                            // Not reached, but a co_return makes the lambda a
                                                            // coroutine. The throw is then held in its task
                                                            // instead of leaving the call directly.
                                                            co_return 0;
                                                        })),
                 std::runtime_error);
    const QList<NetLogEntry> all = NetLog::instance().all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].job, "veri paketi manifesti");
    EXPECT_EQ(all[0].status, 200);
    EXPECT_EQ(all[0].bytes, 321);
    EXPECT_FALSE(all[0].error);
    EXPECT_EQ(all[1].status, 503);
    // The text of the exception becomes the logged error, and the caller still receives the
    // exception itself.
    EXPECT_EQ(all[1].error, "manifest okunamadı");
}

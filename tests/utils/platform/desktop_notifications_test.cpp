/*
 * Drives scheduled notifications from both ends, against a test session bus and a temporary data
 * folder. A notifier shows notices at once or writes a plan file, and a helper reads that file,
 * shows what is due on the bus and takes it out of the plan. The two meet only through the plan on
 * disk, so many tests write the plan directly and run the helper inside the test process. Results
 * are read back from the calls the notification server recorded, from the plan as it now stands
 * and from captured log lines. The window notices are shared by the whole process, so they are
 * cleared before and after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "support/davo_test.h"
#include "support/session_bus.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/notification_helper.h"
#include "utils/platform/notification_plan.h"
#include "utils/platform/system_notifier.h"
#include "utils/platform/window_notices.h"

using namespace davo;

namespace {

// Qt's message handler is a plain function pointer that cannot capture anything, so the lines live
// in a function-local static. They carry over from test to test, and whoever installs the handler
// clears them first.
QStringList& logLines() {
    static QStringList lines;
    return lines;
}

// Takes messages of every type and does not pass them on to the previous handler, so nothing
// logged while it is installed reaches the usual output.
void recordLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    logLines() << text;
}

struct NotificationsTest : DavoTest {
    QTemporaryDir root;
    SessionBus bus;
    // Counts the calls to launchHelper, which stands in for starting a second process; tests that
    // need a helper build one themselves.
    int launches = 0;

    void SetUp() override {
        DavoTest::SetUp();
        // Has to come before a test body touches the plan, so that the plan and its neighbours
        // land in the temporary directory.
        AppFolders::redirect(root.path());
        WindowNotices::instance().clear();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bus.
        ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    }
    void TearDown() override {
        WindowNotices::instance().clear();
        DavoTest::TearDown();
    }
    std::unique_ptr<SystemDesktopNotifier> notifier() {
        SystemDesktopNotifier::Options o;
        o.busAddress = bus.address();
        // The lambda holds the fixture's this pointer, so a notifier must not outlive the test
        // that made it.
        o.launchHelper = [this] { ++launches; };
        // The space in the path is deliberate: the autostart test checks that the program is
        // quoted.
        o.program = QStringLiteral("/opt/davo dir/davo");
        return std::make_unique<SystemDesktopNotifier>(o);
    }
    // The body is derived from the title, so "Randevu" gets "Randevu gövdesi" and a test can tell
    // whether summary and body were swapped.
    static ScheduledNotice notice(int id, const QString& title, const QDateTime& at) {
        return {id, title, title + QStringLiteral(" gövdesi"), at};
    }
    static QDateTime now() { return QDateTime::currentDateTime(); }
};

// Runs a helper until it says it is done (or the wait runs out).
bool runsToTheEnd(NotificationHelper& helper, int waitMs) {
    // The spy sees only signals emitted after it is made. This relies on finished() arriving
    // through the event loop once start() has returned, and wait() is what runs that loop.
    QSignalSpy finished(&helper, &NotificationHelper::finished);
    return !finished.isEmpty() || finished.wait(waitMs);
}

}  // namespace

TEST_F(NotificationsTest, EachIdIsItsOwnDesktopNotificationAndTheSameIdReplacesIt) {
    ASSERT_TRUE(bus.startNotificationServer());
    auto n = notifier();
    EXPECT_EQ(n->route(), NotificationRoute::Desktop);
    n->show(11, "Geri çekme 1", "a");
    n->show(12, "Geri çekme 2", "b");
    n->show(13, "Geri çekme 3", "c");
    const QList<QJsonObject> calls = bus.notifyCalls(3);
    ASSERT_EQ(calls.size(), 3);
    // Three distinct server ids, together with a replaces_id of 0 on each call, show that the
    // server treated the notices as separate notifications.
    QSet<qint64> serverIds;
    for (const QJsonObject& c : calls) {
        EXPECT_EQ(c["app_name"].toString(), "DAVO");
        EXPECT_EQ(c["replaces_id"].toInteger(), 0);  // none hides another
        EXPECT_TRUE(c["app_icon"].toString().endsWith("icons/davo.svg"))
            << c["app_icon"].toString().toStdString();
        serverIds.insert(c["id"].toInteger());
    }
    EXPECT_EQ(serverIds.size(), 3);
    EXPECT_EQ(calls[1]["summary"].toString(), "Geri çekme 2");
    EXPECT_EQ(calls[1]["body"].toString(), "b");

    n->show(12, "Geri çekme 2", "yeni");
    const QList<QJsonObject> again = bus.notifyCalls(4);
    ASSERT_EQ(again.size(), 4);
    // The value to replace is the id the server handed out for the second call, not the program's
    // own 12, so the notifier has to remember which server id belongs to which notice.
    EXPECT_EQ(again[3]["replaces_id"].toInteger(), calls[1]["id"].toInteger());
    EXPECT_TRUE(WindowNotices::instance().all().isEmpty());
}

TEST_F(NotificationsTest, WithoutServiceOrTrayNoticesStayInTheWindowAndThePlanRunsInProcess) {
    auto n = notifier();
    // The bus is running here but no notification server was started on it, and that is enough to
    // choose the window.
    EXPECT_EQ(n->route(), NotificationRoute::InWindow);
    n->show(1, "Bir", "1");
    n->show(2, "İki", "2");
    // Showing id 1 again replaces its text and moves it to the front: three calls leave two
    // notices, "yine" first and "İki" second.
    n->show(1, "Bir", "yine");
    const QList<WindowNotices::Notice> notices = WindowNotices::instance().all();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].body, "yine");  // newest first, the same id replaced
    EXPECT_EQ(notices[1].title, "İki");

    // No helper could show anything here: the running program fires the plan itself.
    n->replacePlan({notice(5, "Planlı", now().addSecs(-1))});
    EXPECT_EQ(launches, 0);
    // The planned notice is a second overdue but is delivered through the event loop. The loop
    // gives it up to 50 rounds of at most 20 ms and stops as soon as a third notice is there.
    for (int i = 0; i < 50 && WindowNotices::instance().all().size() < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(WindowNotices::instance().all().first().title, "Planlı");
}

TEST_F(NotificationsTest, ThePlanIsOwnerOnlyHoldsOnlyWhatIsShownAndSwitchingOffRemovesIt) {
    ASSERT_TRUE(bus.startNotificationServer());
    auto n = notifier();
    n->replacePlan({notice(7, "Çek", QDateTime(QDate(2031, 3, 10), QTime(9, 0))),
                    notice(8, "Sigorta", QDateTime(QDate(2031, 3, 11), QTime(9, 0)))});
    // Two notices in one plan start one helper, not one each.
    EXPECT_EQ(launches, 1);
    QFile plan(notification_plan::planPath());
    ASSERT_TRUE(plan.exists());
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(notification_plan::planPath()).constData(), &info), 0);
    // The mask drops the file type bits that stat() also returns, leaving the permissions: read
    // and write for the owner, nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(plan.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(plan.readAll()).object()["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    // keys() comes back sorted, so comparing the whole list also fails when an entry gains a field
    // that is never shown.
    EXPECT_EQ(entries[0].toObject().keys(), (QStringList{"id", "text", "time", "title"}));
    // The time is stored as local wall-clock time without an offset, which is what lets 09:00 stay
    // 09:00 after a zone change.
    EXPECT_EQ(entries[0].toObject()["time"].toString(), "2031-03-10T09:00:00");

    QFile login(notification_plan::autostartPath());
    ASSERT_TRUE(login.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(login.readAll());
    // The quotes enclose only the path, so its space does not split it and --bildirimler remains a
    // separate argument. The line break shows that nothing follows.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/davo dir/davo\" --bildirimler\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("Type=Application"));

    n->cancelAll();
    EXPECT_FALSE(QFile::exists(notification_plan::planPath()));
    EXPECT_FALSE(QFile::exists(notification_plan::autostartPath()));
}

TEST_F(NotificationsTest, HelperShowsAnEntryDueInTwoSecondsThenStops) {
    ASSERT_TRUE(bus.startNotificationServer());
    notification_plan::write({notice(21, "Randevu", now().addSecs(2))});
    NotificationHelper helper(bus.address());
    ASSERT_TRUE(helper.start());
    EXPECT_TRUE(bus.notifyCalls().isEmpty());  // not yet due
    // Showing the only entry empties the plan, and the helper then ends by itself; 15 seconds is
    // just the upper limit for an entry due after two.
    EXPECT_TRUE(runsToTheEnd(helper, 15000));
    const QList<QJsonObject> calls = bus.notifyCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]["summary"].toString(), "Randevu");
    EXPECT_EQ(calls[0]["body"].toString(), "Randevu gövdesi");
    EXPECT_TRUE(notification_plan::read().entries.isEmpty());
}

TEST_F(NotificationsTest, HelperFiresOverdueOnceAtStartAndOnlyOneHelperRuns) {
    ASSERT_TRUE(bus.startNotificationServer());
    const QDateTime later = now().addSecs(3600);
    notification_plan::write({notice(31, "Geciken", now().addDays(-2)), notice(32, "Sonra", later)});
    {
        // The inner scope decides how long the first helper lives: it must still be alive when the
        // second one tries to start, and gone before the third does.
        NotificationHelper helper(bus.address());
        ASSERT_TRUE(helper.start());
        ASSERT_EQ(bus.notifyCalls(1).size(), 1);
        // Compared in whole seconds because the plan's time text has no milliseconds, while
        // `later` was taken from the clock with them.
        EXPECT_EQ(helper.nextDue().toSecsSinceEpoch(), later.toSecsSinceEpoch());
        const notification_plan::ReadResult left = notification_plan::read();
        ASSERT_EQ(left.entries.size(), 1);
        EXPECT_EQ(left.entries[0].id, 32);

        NotificationHelper second(bus.address());
        // A helper that finds another one running refuses to start but still emits finished(), so
        // a program waiting on that signal can end.
        EXPECT_FALSE(second.start());
        EXPECT_TRUE(runsToTheEnd(second, 2000));
    }
    NotificationHelper again(bus.address());
    ASSERT_TRUE(again.start());
    // Two calls are asked for although one is expected, so that a repeated notification would show
    // up in the count.
    EXPECT_EQ(bus.notifyCalls(2, 300).size(), 1);  // the overdue one is not shown twice

    // Switched off: the plan goes and the helper stops.
    notification_plan::remove();
    // The entry "Sonra" is still about an hour away, so ending within five seconds means the
    // helper noticed that the plan was removed.
    EXPECT_TRUE(runsToTheEnd(again, 5000));
    EXPECT_EQ(bus.notifyCalls().size(), 1);
}

TEST_F(NotificationsTest, AResyncWhileTheHelperSleepsReplacesItsPlan) {
    ASSERT_TRUE(bus.startNotificationServer());
    auto n = notifier();
    n->replacePlan({notice(41, "Eski plan", now().addSecs(30))});
    NotificationHelper helper(bus.address());
    ASSERT_TRUE(helper.start());
    n->replacePlan({notice(42, "Yeni plan", now().addSecs(1))});
    // The old entry was due only after 30 seconds, so finishing within 15 requires the helper to
    // have dropped it for the new one.
    EXPECT_TRUE(runsToTheEnd(helper, 15000));
    const QList<QJsonObject> calls = bus.notifyCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]["summary"].toString(), "Yeni plan");
}

TEST_F(NotificationsTest, ADamagedOrForeignPlanIsIgnoredWithALogLineAndRewrittenAtTheNextResync) {
    ASSERT_TRUE(bus.startNotificationServer());
    // The first sample is not valid JSON; the second parses and has a version, but names another
    // program's format. Both must be refused in the same way.
    const QByteArray bad[] = {
        "{bozuk",
        R"({"format":"baska-program","version":1,"entries":[]})",
    };
    for (const QByteArray& content : bad) {
        QFile f(notification_plan::planPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        logLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordLog);
        NotificationHelper helper(bus.address());
        helper.start();
        // The outcome is kept in a variable so that the previous handler is back in place before
        // anything is checked.
        const bool ended = runsToTheEnd(helper, 5000);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(ended) << content.constData();
        EXPECT_EQ(logLines().filter("yok sayıldı").size(), 1) << content.constData();
        // The helper leaves the refused file as it is. Only the replacePlan() after the loop
        // overwrites it, and reading then gives Ok.
        EXPECT_EQ(notification_plan::read().status, notification_plan::ReadResult::Damaged);
    }
    EXPECT_TRUE(bus.notifyCalls(0, 0).isEmpty());
    notifier()->replacePlan({notice(51, "Yeni", now().addDays(1))});
    EXPECT_EQ(notification_plan::read().status, notification_plan::ReadResult::Ok);
}

TEST_F(NotificationsTest, NineOClockStaysNineLocalAfterAZoneChange) {
    const QByteArray oldTz = qgetenv("TZ");
    // qgetenv() returns an empty array both for an unset and for an empty variable, so this flag
    // is needed to put back exactly what was there.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Istanbul");
    tzset();
    const QDate day(2031, 3, 10);
    notification_plan::write({notice(61, "Vergi", QDateTime(day, QTime(9, 0)))});
    qputenv("TZ", "America/New_York");
    tzset();
    const notification_plan::ReadResult plan = notification_plan::read();
    NotificationHelper helper(bus.address());
    helper.start();
    // Both times are turned into milliseconds since the epoch while New York is still in force, so
    // the comparisons below no longer depend on the zone.
    const qint64 planned = plan.entries.isEmpty() ? 0 : plan.entries[0].at.toMSecsSinceEpoch();
    const qint64 wake = helper.nextDue().toMSecsSinceEpoch();
    // On that day New York is on summer time, four hours behind UTC, so nine o'clock is 13:00 UTC.
    // Nine in Istanbul would be 06:00 UTC, so a plan that had kept the instant would be seven
    // hours early.
    const qint64 nineInNewYork =
        QDateTime(day, QTime(9, 0), QTimeZone("America/New_York")).toMSecsSinceEpoch();
    // The zone is restored before the first fatal assertion, as leaving the test early would
    // otherwise hand New York time to the tests that follow.
    if (hadTz)
        qputenv("TZ", oldTz);
    else
        qunsetenv("TZ");
    tzset();
    ASSERT_EQ(plan.entries.size(), 1);
    EXPECT_EQ(planned, nineInNewYork);
    EXPECT_EQ(wake, nineInNewYork);
}

namespace {

// Runs a helper over the plan as it stands and returns the log lines it wrote until it stopped
// (or `waitMs` ran out; `ended` says which).
QStringList helperLog(SessionBus& bus, int waitMs, bool* ended) {
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);
    NotificationHelper helper(bus.address());
    // The result of start() is not checked because callers also use this with plans the helper
    // refuses; what counts is whether it ends and what it logs.
    helper.start();
    *ended = runsToTheEnd(helper, waitMs);
    qInstallMessageHandler(previous);
    return logLines();
}

// Returns void because ASSERT_TRUE needs that. A failure here leaves only this function, and the
// calling test carries on.
void writePlanBytes(const QByteArray& bytes) {
    QFile f(notification_plan::planPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Set explicitly so that the umask has no say. A plan others may write to is refused, so the
    // tests that want that widen the mode afterwards.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

}  // namespace

TEST_F(NotificationsTest, APlanThatIsNotAPrivateFileIsRefusedAtOnceWithoutReadingIt) {
    ASSERT_TRUE(bus.startNotificationServer());
    const QString path = notification_plan::planPath();
    const QByteArray path8 = QFile::encodeName(path);
    // A well-formed plan with an entry overdue since 2020: if the helper accepted it, a
    // notification would appear, and the check at the end of the test finds none.
    const QByteArray duePlan =
        QStringLiteral(R"({"format":"davo-bildirim-plani","version":1,"entries":[)"
                       R"({"id":1,"title":"t","text":"x","time":"2020-01-01T09:00:00"}]})")
            .toUtf8();
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Reading /dev/zero would never reach an end, and opening a FIFO for reading normally blocks
    // until someone writes to it. The next two cases give others write access, and the last is one
    // byte over 4 MiB.
    const std::vector<Case> cases = {
        {"bağlantı /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", path8.constData()), 0); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path8.constData(), 0600), 0); }},
        {"herkes yazabilir",
         [&] {
             writePlanBytes(duePlan);
             ASSERT_EQ(chmod(path8.constData(), 0666), 0);
         }},
        {"grup yazabilir",
         [&] {
             writePlanBytes(duePlan);
             ASSERT_EQ(chmod(path8.constData(), 0620), 0);
         }},
        {"fazla büyük", [&] { writePlanBytes(QByteArray(4 * 1024 * 1024 + 1, ' ')); }},
    };
    for (const Case& c : cases) {
        // Clears the previous case, since symlink() and mkfifo() fail when the path exists. For
        // the link this removes the link itself, not /dev/zero.
        QFile::remove(path);
        c.make();
        bool ended = false;
        const QStringList lines = helperLog(bus, 1000, &ended);
        EXPECT_TRUE(ended) << c.name;
        EXPECT_EQ(lines.filter("yok sayıldı").size(), 1) << c.name;
        EXPECT_EQ(notification_plan::read().status, notification_plan::ReadResult::Damaged) << c.name;
    }
    if (geteuid() == 0) {  // only root can hand a file to another user
        QFile::remove(path);
        writePlanBytes(duePlan);
        // The mode stays 0600 and root can read the file anyway, so only the check of the owner
        // can refuse it.
        ASSERT_EQ(chown(path8.constData(), 65534, 65534), 0);
        bool ended = false;
        EXPECT_EQ(helperLog(bus, 1000, &ended).filter("başka bir kullanıcının").size(), 1);
        EXPECT_TRUE(ended);
    }
    QFile::remove(path);
    EXPECT_TRUE(bus.notifyCalls(0, 0).isEmpty());
}

TEST_F(NotificationsTest, AnUnreadableEntryIsSkippedAndTheRestStillFires) {
    ASSERT_TRUE(bus.startNotificationServer());
    // The first entry has no time and is counted as unreadable; the second is overdue and must
    // still be shown. Nothing then remains, so the helper ends.
    writePlanBytes(R"({"format":"davo-bildirim-plani","version":1,"entries":[)"
                   R"({"id":1,"title":"t","text":"x"},)"
                   R"({"id":2,"title":"Geciken","text":"gövde","time":"2020-01-01T09:00:00"}]})");
    bool ended = false;
    const QStringList lines = helperLog(bus, 5000, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(lines.filter("1 girdi okunamadı").size(), 1);
    const QList<QJsonObject> calls = bus.notifyCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]["summary"].toString(), "Geciken");
}

TEST_F(NotificationsTest, APlanThatCannotBeRewrittenStillShowsEachDueEntryOnce) {
    ASSERT_TRUE(bus.startNotificationServer());
    notification_plan::write(
        {notice(71, "Geciken", now().addDays(-1)), notice(72, "Sonra", now().addSecs(3600))});
    // A process-wide switch, so it is turned off again before the test ends. The plan above is
    // written first, while writing still works.
    notification_plan::failWritesForTests(true);
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);
    {
        NotificationHelper helper(bus.address());
        ASSERT_TRUE(helper.start());
        // Lock files and other files coming and going beside the plan do not wake it for nothing.
        for (int i = 0; i < 20; ++i) {
            QFile other(AppFolders::applicationSupport() + QStringLiteral("/baska-%1").arg(i));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.close();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(bus.notifyCalls(2, 1000).size(), 1);
        // Entry 71 is still in the file and overdue, yet the next wake is that of 72: the helper
        // itself remembers what it has shown.
        EXPECT_EQ(helper.nextDue().toSecsSinceEpoch(),
                  notification_plan::read().entries.last().at.toSecsSinceEpoch());
    }
    qInstallMessageHandler(previous);
    notification_plan::failWritesForTests(false);
    EXPECT_EQ(logLines().filter("yazılamadı").size(), 1);
    EXPECT_EQ(notification_plan::read().entries.size(), 2);  // the plan kept what it could not lose
}

// A data folder the helper cannot write into holds no lock file: the log says so, not that another
// helper runs, and what is due is shown all the same.
TEST_F(NotificationsTest, AFolderThatCannotBeWrittenStillShowsWhatIsDue) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    ASSERT_TRUE(bus.startNotificationServer());
    notification_plan::write({notice(91, "Geciken", now().addDays(-1))});
    const QString folder = AppFolders::applicationSupport();
    // Without write permission on the folder no file can be created or replaced in it, neither the
    // lock nor a new plan, while the existing plan stays readable.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);
    {
        NotificationHelper helper(bus.address());
        EXPECT_TRUE(helper.start());
        EXPECT_EQ(bus.notifyCalls(1).size(), 1);
    }
    qInstallMessageHandler(previous);
    // Write permission has to come back, or the temporary directory could not be emptied and
    // deleted.
    chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(logLines().filter("veri klasörüne yazılamıyor").size(), 1)
        << logLines().join("\n").toStdString();
    EXPECT_TRUE(logLines().filter("başka bir yardımcı").isEmpty());
}

TEST_F(NotificationsTest, AnEntryTheServiceRefusedIsKeptAndShownAtTheNextWake) {
    // The argument makes the server turn down the first notification, so the helper's attempt at
    // start leaves no recorded call and both entries in the plan.
    ASSERT_TRUE(bus.startNotificationServer(1));
    notification_plan::write(
        {notice(81, "Geciken", now().addDays(-1)), notice(82, "Sonra", now().addSecs(3600))});
    NotificationHelper helper(bus.address());
    ASSERT_TRUE(helper.start());
    EXPECT_TRUE(bus.notifyCalls(1, 300).isEmpty());
    EXPECT_EQ(notification_plan::read().entries.size(), 2);
    // The next wake: here a resync that rewrites the plan.
    notification_plan::write(
        {notice(81, "Geciken", now().addDays(-1)), notice(83, "Yeni", now().addSecs(7200))});
    const QList<QJsonObject> calls = bus.notifyCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]["summary"].toString(), "Geciken");
    // Entry 81 was shown this time and left the plan; 83, due in two hours, remains.
    EXPECT_EQ(notification_plan::read().entries.size(), 1);
}

TEST_F(NotificationsTest, ManyDueEntriesShowAFewAndOneSummaryForTheRest) {
    ASSERT_TRUE(bus.startNotificationServer());
    QList<ScheduledNotice> plan;
    for (int i = 0; i < 2000; ++i)
        plan << notice(1000 + i, QStringLiteral("Geciken %1").arg(i), now().addDays(-1));
    notification_plan::write(plan);
    NotificationHelper helper(bus.address());
    ASSERT_TRUE(helper.start());
    EXPECT_TRUE(runsToTheEnd(helper, 5000));
    // Asks for one call more than expected, so that a second summary or one notice too many would
    // be caught.
    const QList<QJsonObject> calls = bus.notifyCalls(NotificationHelper::kShownAtOnce + 2, 500);
    ASSERT_EQ(calls.size(), NotificationHelper::kShownAtOnce + 1);
    EXPECT_EQ(calls.last()["body"].toString(),
              QStringLiteral("%1 hatırlatma daha var; DAVO'yu açarak görebilirsiniz.")
                  .arg(2000 - NotificationHelper::kShownAtOnce));
    // The entries covered only by the summary leave the plan as well, so they do not come back at
    // the next start.
    EXPECT_TRUE(notification_plan::read().entries.isEmpty());
}

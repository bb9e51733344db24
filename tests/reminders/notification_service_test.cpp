/*
 * Follows a reminder on its way to a desktop notification. Pure functions first turn an entry into
 * dated notices, a fire time and an id. The resync tests then fill the boxes, let the service
 * gather entries from them, and look at the plan it hands to the current notifier, which is either
 * a recorder or the system one that writes a plan file. Further tests start the follower, which
 * plans again some time after a box is written, and the last one runs the in-process timers.
 * Boxes, clock, notifier and folders are shared state, so they are set before the service is
 * called.
 */
#include "reminders/notification_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "reminders/appointment_repository.h"
#include "reminders/notification_follower.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/reminder_service.h"
#include "reminders/special_day_repository.h"
#include "support/davo_test.h"
#include "support/pinned_clock.h"
#include "support/session_bus.h"
#include "utils/clock.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/desktop_notifier.h"
#include "utils/platform/notification_plan.h"
#include "utils/platform/system_notifier.h"

using namespace davo;

namespace {

// Leaving out the time gives midnight, the form in which plain due dates appear below.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// The subtitle opens the short lead and due texts, while the message is the whole body of a notice
// given at once. The id feeds the notification id.
ReminderEntry entryOn(const QDateTime& date) {
    ReminderEntry e;
    e.id = "yangin_e1";
    e.title = "Yangın Tüpü Geçerlilik Takibi";
    e.subtitle = "Depo";
    e.message = "Depo bölümündeki yangın tüpünün bakım zamanı geldi.";
    e.date = date;
    return e;
}

// Puts kind, day and body into one string per notice, so a whole plan can be compared in one
// expectation.
QStringList texts(const QList<PlannedNotification>& planned) {
    QStringList out;
    for (const PlannedNotification& p : planned) out << p.toString();
    return out;
}

}  // namespace

TEST(NotificationPlan, LeadAndDueBeyondThreeDaysOneNoticeWithin) {
    const QDateTime now = at(2025, 6, 23, 8, 30);
    struct Case {
        QDateTime date;
        QStringList planned;
    };
    // Days are counted by calendar date. 27 June at midnight is under four full days from 23 June
    // 08:30 but four dates away, so it gets a lead on the 24th and a due notice. 26 June is three
    // dates away and gets one notice with the full message, as do later today and a date long
    // past.
    const Case cases[] = {
        {at(2025, 7, 3, 14), {"lead3@2025-06-30: Depo: 3 gün kaldı.", "due@2025-07-03: Depo: bugün."}},
        {at(2025, 6, 27), {"lead3@2025-06-24: Depo: 3 gün kaldı.", "due@2025-06-27: Depo: bugün."}},
        {at(2025, 6, 26), {"now@2025-06-26: Depo bölümündeki yangın tüpünün bakım zamanı geldi."}},
        {at(2025, 6, 23, 23), {"now@2025-06-23: Depo bölümündeki yangın tüpünün bakım zamanı geldi."}},
        {at(2025, 5, 1), {"now@2025-05-01: Depo bölümündeki yangın tüpünün bakım zamanı geldi."}},
    };
    for (const Case& c : cases) {
        const QList<PlannedNotification> planned = planReminderNotifications(entryOn(c.date), now);
        EXPECT_EQ(texts(planned), c.planned) << c.date.toString().toStdString();
        for (const PlannedNotification& p : planned) {
            EXPECT_EQ(p.title, "Yangın Tüpü Geçerlilik Takibi");
            // The hour of the entry is dropped, as with 3 July 14:00; the time of day is chosen
            // later by notificationFireTime.
            EXPECT_EQ(p.day.time(), QTime(0, 0));
        }
    }
}

TEST(NotificationPlan, FireTimeIsNineOrFiveSecondsAfterNow) {
    const QDateTime today = at(2025, 6, 23);
    // Nine o'clock on the planned day holds while it is still ahead. Otherwise the notice goes out
    // five seconds from now, which covers a day already past as well.
    EXPECT_EQ(notificationFireTime(today, at(2025, 6, 23, 8, 30)), at(2025, 6, 23, 9, 0));
    EXPECT_EQ(notificationFireTime(today, at(2025, 6, 23, 10, 0)), at(2025, 6, 23, 10, 0, 5));
    // Nine exactly no longer counts as ahead, so the result is 09:00:05.
    EXPECT_EQ(notificationFireTime(today, at(2025, 6, 23, 9, 0)), at(2025, 6, 23, 9, 0, 5));
    EXPECT_EQ(notificationFireTime(at(2025, 6, 30), at(2025, 6, 23, 10, 0)), at(2025, 6, 30, 9, 0));
    EXPECT_EQ(notificationFireTime(at(2025, 5, 1), at(2025, 6, 23, 10, 0)), at(2025, 6, 23, 10, 0, 5));
}

TEST(NotificationPlan, IdsAreAFixedThirtyOneBitHash) {
    // The same text gives the same id in every run of the program.
    EXPECT_EQ(reminderNotificationId("sigorta_s1", "now"), 915079366);
    EXPECT_EQ(reminderNotificationId("yangin_e1", "lead3"), 35561014);
    // The kind is part of the hash: the lead and due notices of one entry get different ids and
    // can stand in the same plan.
    EXPECT_EQ(reminderNotificationId("yangin_e1", "due"), 457270299);
    // The result must not be negative, for text outside ASCII either.
    for (const char* id : {"a", "kira_x_bitis", "eczane_veri", "ğüşiöç"})
        EXPECT_GE(reminderNotificationId(id, "due"), 0);
}

namespace {

// The recorder stands in for the desktop. The fixture keeps its own pointer to it, so tests can
// read what was handed over and make it fail.
struct ResyncTest : DavoTest {
    QTemporaryDir dir;
    std::shared_ptr<RecordingDesktopNotifier> notifier = std::make_shared<RecordingDesktopNotifier>();
    // Past nine on purpose of the checks: a notice for today falls at 10:00:05, one for a later
    // day at nine.
    const QDateTime now = at(2025, 6, 23, 10, 0);

    void SetUp() override {
        DavoTest::SetUp();
        // The store gets its folder first, then the boxes are opened, and only then can records be
        // put in them.
        BoxStore::init(dir.path());
        // Every register's box, so that each reminder source finds its own.
        for (const QString& box : personalBoxNames()) BoxStore::openBox(box);
        DesktopNotifier::setInstance(notifier);
        Clock::setNow(now);
        // Overdue insurance (one notice now) and an extinguisher ten days ahead (lead and due).
        BoxStore::box("be_insurance_records")
            .put("s1", QVariantMap{{"id", "s1"},
                                   {"companyName", "Anadolu"},
                                   {"dueDate", record_fields::isoText(at(2025, 6, 1))},
                                   {"isPaid", false}});
        // Ten days ahead is beyond the three-day limit, so this record gives two notices. With the
        // overdue insurance that makes the 3 that later tests count.
        BoxStore::box("be_fire_extinguishers")
            .put("e1", QVariantMap{{"id", "e1"},
                                   {"location", "Depo"},
                                   {"expiryDate", record_fields::isoText(at(2025, 7, 3))}});
        // Hidden from the home panel, still notified.
        BoxStore::box("be_dashboard_hidden_reminders").put("yangin_e1", true);
    }
    // Writes the setting directly, without setEnabled(), so nothing is planned until the test
    // calls resync() itself.
    void switchOn() { BoxStore::box("be_settings").put("push_notifications_enabled", true); }
};

}  // namespace

TEST_F(ResyncTest, SwitchedOffPlansAndCancelsNothing) {
    // A marker from an earlier plan. Its survival shows that a resync with the switch off neither
    // replaces nor clears.
    notifier->planned.append({1, "eski", "eski", now});
    NotificationService::resync();
    EXPECT_EQ(notifier->replaceCount, 0);
    EXPECT_EQ(notifier->cancelCount, 0);
    ASSERT_EQ(notifier->planned.size(), 1);  // what was planned stays
}

TEST_F(ResyncTest, PlansEveryEntryAtNineLocalTimeInOneStep) {
    switchOn();
    // Supplies the text of the stock summary. It adds the fourth notice to the insurance one and
    // the extinguisher's two.
    NotificationService::setExpiryBodyForTests(
        [](const QDateTime&) { return std::optional<QString>("2 kayıtta SKT dolmuş"); });
    NotificationService::resync();
    EXPECT_EQ(notifier->replaceCount, 1);
    ASSERT_EQ(notifier->planned.size(), 4);
    const auto& p = notifier->planned;
    EXPECT_EQ(p[0].id, reminderNotificationId("sigorta_s1", "now"));
    EXPECT_EQ(p[0].title, "Sigorta İşlemleri");
    EXPECT_EQ(p[0].body, "Anadolu (Eczane Sigortası) vadesi geçti.");
    // Milliseconds since the epoch compare the moment alone; the local time form is checked
    // separately below.
    EXPECT_EQ(p[0].at.toMSecsSinceEpoch(), now.addSecs(5).toMSecsSinceEpoch());
    EXPECT_EQ(p[1].id, reminderNotificationId("yangin_e1", "lead3"));
    EXPECT_EQ(p[1].body, "Depo: 3 gün kaldı.");
    EXPECT_EQ(p[1].at.toMSecsSinceEpoch(), at(2025, 6, 30, 9).toMSecsSinceEpoch());
    EXPECT_EQ(p[2].id, reminderNotificationId("yangin_e1", "due"));
    EXPECT_EQ(p[2].body, "Depo: bugün.");
    EXPECT_EQ(p[3].id, NotificationService::kExpirySummaryId);
    // The literal pins the id, so changing the constant is noticed here.
    EXPECT_EQ(p[3].id, 5458772);
    EXPECT_EQ(p[3].title, "SKT / Stok Takibi");
    EXPECT_EQ(p[3].body, "2 kayıtta SKT dolmuş");
    // Nine has passed today, so the summary waits for tomorrow morning, where an overdue reminder
    // goes out after five seconds.
    EXPECT_EQ(p[3].at.toMSecsSinceEpoch(), at(2025, 6, 24, 9).toMSecsSinceEpoch());
    for (const auto& planned : p) EXPECT_EQ(planned.at.timeSpec(), Qt::LocalTime);

    // Again: the same ids replace the old plan rather than adding to it.
    const QList<RecordingDesktopNotifier::Planned> first = notifier->planned;
    NotificationService::resync();
    EXPECT_EQ(notifier->replaceCount, 2);
    ASSERT_EQ(notifier->planned.size(), first.size());
    // Ids are compared by position, so the order of the plan must be stable too.
    for (qsizetype i = 0; i < first.size(); ++i) EXPECT_EQ(notifier->planned[i].id, first[i].id);
}

TEST_F(ResyncTest, NoExpirySummaryWithoutExpiringStock) {
    switchOn();
    NotificationService::resync();
    // No summary text was supplied here, and the plan holds just the three reminder notices.
    for (const auto& p : notifier->planned) EXPECT_NE(p.id, NotificationService::kExpirySummaryId);
    EXPECT_EQ(notifier->planned.size(), 3);
}

TEST_F(ResyncTest, AFailedHandOverKeepsTheOldPlan) {
    switchOn();
    notifier->planned.append({1, "eski", "eski", now});
    // Makes the hand-over itself fail. The resync must not throw, and the old plan may only give
    // way to one that was accepted.
    notifier->failPlanWith = "platform";
    EXPECT_NO_THROW(NotificationService::resync());
    ASSERT_EQ(notifier->planned.size(), 1);
    EXPECT_EQ(notifier->planned[0].title, "eski");
}

TEST_F(ResyncTest, SwitchingOffRemovesThePlanFileAndTheLoginEntry) {
    // Redirected before the system notifier is used, so the plan file and the login entry land in
    // the test's own folder.
    AppFolders::redirect(dir.path() + "/folders");
    SystemDesktopNotifier::Options o;
    o.busAddress = "unix:path=/nonexistent/davo-test-bus";  // no desktop service: nothing launched
    DesktopNotifier::setInstance(std::make_shared<SystemDesktopNotifier>(o));
    ASSERT_TRUE(NotificationService::setEnabled(true));
    // Read back from the file: one notice for the insurance and two for the extinguisher.
    // Switching on succeeds even though the bus address leads nowhere.
    EXPECT_EQ(notification_plan::read().entries.size(), 3);
    EXPECT_TRUE(QFile::exists(notification_plan::autostartPath()));
    ASSERT_TRUE(NotificationService::setEnabled(false));
    // Both files have to go: the plan, and the entry that would start something at the next login.
    EXPECT_FALSE(QFile::exists(notification_plan::planPath()));
    EXPECT_FALSE(QFile::exists(notification_plan::autostartPath()));
}

TEST_F(ResyncTest, SwitchingOnPlansAtOnceAndOffClearsThePlan) {
    EXPECT_TRUE(NotificationService::setEnabled(true));
    EXPECT_TRUE(NotificationService::isEnabled());
    // No resync() is called here; setEnabled(true) plans within the call.
    EXPECT_EQ(notifier->planned.size(), 3);
    EXPECT_TRUE(NotificationService::setEnabled(false));
    EXPECT_FALSE(NotificationService::isEnabled());
    EXPECT_TRUE(notifier->planned.isEmpty());

    // A preparer that answers false refuses the switch: setEnabled() reports failure, the setting
    // stays off and no plan is made.
    NotificationService::setPreparerForTests([] { return false; });
    EXPECT_FALSE(NotificationService::setEnabled(true));
    EXPECT_FALSE(NotificationService::isEnabled());
    EXPECT_TRUE(notifier->planned.isEmpty());
}

TEST_F(ResyncTest, ShowNowIgnoresTheSwitchAndSwallowsFailures) {
    // The switch was never turned on in this test, yet the notice is shown.
    NotificationService::showNow("gövde", 7, "başlık");
    ASSERT_EQ(notifier->shown.size(), 1);
    EXPECT_EQ(notifier->shown[0].id, 7);
    EXPECT_EQ(notifier->shown[0].title, "başlık");
    notifier->failWith = "platform";
    // A failing desktop must not reach the caller, who may be in the middle of other work.
    EXPECT_NO_THROW(NotificationService::showNow("gövde", 8, "başlık"));
}

TEST_F(ResyncTest, NotificationPlanFollowsANewRecord) {
    // Morning: the program started at 08:00 and planned what there was; the switch is on.
    Clock::setNow(at(2025, 6, 23, 8, 0));
    AppFolders::redirect(dir.path() + "/folders");
    SystemDesktopNotifier::Options o;
    o.busAddress = "unix:path=/nonexistent/davo-test-bus";
    DesktopNotifier::setInstance(std::make_shared<SystemDesktopNotifier>(o));
    ASSERT_TRUE(NotificationService::setEnabled(true));
    NotificationFollower::start();
    // Reads the plan file on every call, so it sees what was written and not what the program has
    // in memory.
    const auto planned = [](int id) {
        for (const ScheduledNotice& n : notification_plan::read().entries)
            if (n.id == id) return std::optional<ScheduledNotice>(n);
        return std::optional<ScheduledNotice>();
    };

    // A cheque due today is entered while the program stays open.
    const FinancialDocumentRepository cheques;
    const FinancialDocument cheque = cheques.add(cheques.newDraft(
        FinancialDocType::cek, std::nullopt, "Depo A", at(2025, 6, 1), at(2025, 6, 23), 1500.0, {}));
    // Due today lies within three days, so the notice is of the "now" kind and its id is built
    // with that word.
    const int id = reminderNotificationId(cheque.reminderId(), "now");
    EXPECT_FALSE(planned(id));  // gathered, not planned on every keystroke of a save
    test::passTime(NotificationFollower::kGatherMsecs);
    const std::optional<ScheduledNotice> due = planned(id);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->title, "Çek/Senet Takibi");
    EXPECT_EQ(due->body, "Depo A firmasına ait çekin ödeme tarihi bugündür.");
    // It is still before nine on this day, so the notice waits for 09:00 and does not go out five
    // seconds later.
    EXPECT_EQ(due->at, at(2025, 6, 23, 9, 0));

    // Paid: gone at the next resync. A write that moves no reminder leaves the plan file alone.
    FinancialDocument paid = cheque;
    cheques.markPaid(paid);
    test::passTime(NotificationFollower::kGatherMsecs);
    EXPECT_FALSE(planned(id));
    // Deleting the file by hand makes a probe: had the unrelated write led to a new plan, the file
    // would be back after the wait.
    QFile::remove(notification_plan::planPath());
    BoxStore::box("be_settings").put("unrelated", 1);
    test::passTime(NotificationFollower::kGatherMsecs);
    EXPECT_FALSE(QFile::exists(notification_plan::planPath()));

    // Switched off, nothing is planned again.
    ASSERT_TRUE(NotificationService::setEnabled(false));
    cheques.add(cheques.newDraft(FinancialDocType::cek, std::nullopt, "Depo B", at(2025, 6, 1),
                                 at(2025, 6, 23), 10.0, {}));
    // The wait matters. Planning is delayed, so checking at once would find no file even if the
    // follower ignored the switch. The new cheque is due today and would otherwise be planned.
    test::passTime(NotificationFollower::kGatherMsecs);
    EXPECT_FALSE(QFile::exists(notification_plan::planPath()));
}

// With a desktop notification service the helper shows the plan and takes out what it showed; a
// later write plans only what it changed, so the shown notice does not come back, and one not yet
// shown keeps its moment.
TEST_F(ResyncTest, AWriteLeavesOutWhatTheHelperShowed) {
    SessionBus bus;
    ASSERT_TRUE(bus.startNotificationServer()) << bus.error().toStdString();
    AppFolders::redirect(dir.path() + "/folders");
    SystemDesktopNotifier::Options o;
    o.busAddress = bus.address();
    // Starts no helper process; the test takes the helper's part by calling dropShown() itself.
    o.launchHelper = [] {};
    DesktopNotifier::setInstance(std::make_shared<SystemDesktopNotifier>(o));
    ASSERT_TRUE(NotificationService::setEnabled(true));
    NotificationFollower::start();
    const int overdue = reminderNotificationId("sigorta_s1", "now");
    const auto plannedIds = [] {
        QList<int> ids;
        for (const ScheduledNotice& n : notification_plan::read().entries) ids << n.id;
        return ids;
    };
    // The later checks for its absence mean something only if the overdue notice was planned to
    // begin with.
    ASSERT_TRUE(plannedIds().contains(overdue));

    // A write before the helper woke: the overdue notice waits on, at its first moment.
    BoxStore::box("be_settings").put("unrelated", 1);
    // Puts the record straight into the box, since a write to a box is what the follower reacts
    // to.
    const auto addExtinguisher = [](const QString& id, const QDateTime& expiry) {
        BoxStore::box("be_fire_extinguishers")
            .put(id, QVariantMap{
                         {"id", id}, {"location", "Kasa"}, {"expiryDate", record_fields::isoText(expiry)}});
    };
    addExtinguisher("e2", at(2025, 7, 3));
    test::passTime(NotificationFollower::kGatherMsecs);
    QList<ScheduledNotice> plan = notification_plan::read().entries;
    // The three notices from the start plus a lead and a due one for "e2", ten days ahead.
    ASSERT_EQ(plan.size(), 5);
    EXPECT_EQ(plan[0].id, overdue);
    // Time has moved on by the gathering wait, yet the moment is still 10:00:05. Working it out
    // afresh would push the notice back at every write, and it might never fall due.
    EXPECT_EQ(plan[0].at, now.addSecs(5));

    // The helper showed it when it fell due; the next write does not put it back.
    test::passTime(4000);
    // Takes the shown notice out of the plan file, after its moment has passed on the test clock.
    notification_plan::dropShown({plan[0]});
    addExtinguisher("e3", at(2025, 7, 5));
    test::passTime(NotificationFollower::kGatherMsecs);
    EXPECT_FALSE(plannedIds().contains(overdue));
    // 5 planned, less the one shown, plus the lead and due notices of "e3" on 2 and 5 July.
    EXPECT_EQ(plannedIds().size(), 6);

    // A start-up plans it again, as every start does.
    NotificationService::resync();
    // A full resync plans from the records alone. The insurance is still unpaid, so its notice
    // returns.
    EXPECT_TRUE(plannedIds().contains(overdue));
}

TEST(NotificationSchedule, InProcessPlanFiresDueNotificationsAndForgetsOnCancel) {
    // Overrides show() and nothing else, so the planning and cancelling under test are the base
    // class's own.
    struct Counting : DesktopNotifier {
        QList<int> shown;
        void show(int id, const QString&, const QString&) override { shown << id; }
    } n;
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    ScopedClock clock(now);
    // 40 days are 3,456,000,000 ms, more than a 32-bit int can hold, so the second notice cannot
    // be covered by a single interval of that type.
    n.replacePlan(
        {{1, "t", "b", now.addSecs(-1)}, {2, "t", "b", now.addDays(40)}});  // 40 days: beyond one timer
    n.replacePlan(
        {{1, "t", "yeni", now.addMSecs(-500)}, {2, "t", "b", now.addDays(40)}});  // replaces the plan
    // Runs what is due without moving the time. Notice 1 was in both plans but shows once, because
    // the second plan took the place of the first.
    Clock::advance(0);
    EXPECT_EQ(n.shown, QList<int>{1});
    // The far one is caught up with, however many hourly waits it takes.
    Clock::advance(qint64(40) * 24 * 3600 * 1000 - 1);
    EXPECT_EQ(n.shown, QList<int>{1});
    Clock::advance(1);
    EXPECT_EQ(n.shown, QList<int>({1, 2}));
    n.cancelAll();
    n.replacePlan({{3, "t", "b", now.addSecs(-1)}});
    // Notice 3 is overdue, but planning it does not show it on the spot. Cancelling before the
    // clock runs again is enough to keep it from appearing.
    n.cancelAll();
    Clock::advance(0);
    EXPECT_EQ(n.shown, QList<int>({1, 2}));
}

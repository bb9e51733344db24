/*
 * Checks on which days a pharmacy task is due, how tasks are labelled, ordered and decoded, and
 * how the repository keeps them and their daily ticks. The first tests need no store: they build
 * tasks or raw maps with the helpers in the anonymous namespace. The later ones run on a fixture
 * that opens two boxes in its own temporary directory, where a test can plant malformed values
 * beside those the repository writes.
 */
#include "pharmacy/pharmacy_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "pharmacy/pharmacy_task_repository.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

PharmacyTask task(TaskRepeat repeat, int weekday = 1, int monthDay = 1,
                  std::optional<QDate> on = std::nullopt) {
    PharmacyTask t;
    t.id = QStringLiteral("t");
    t.title = QStringLiteral("İş");
    t.repeat = repeat;
    t.weekday = weekday;
    t.monthDay = monthDay;
    t.onDate = on;
    t.createdAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
    return t;
}

// insert replaces the value under an existing key, so extra can override the three base fields as
// well as add to them. A test can then spoil one field and know that the exception comes from it.
QVariantMap stored(QVariantMap extra = {}) {
    QVariantMap m{{"id", "a"}, {"title", "Kasa"}, {"createdAt", "2025-03-01T10:00:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
    return m;
}

}  // namespace

TEST(PharmacyTask, DueOnFollowsTheRule) {
    struct Case {
        PharmacyTask task;
        QDate day;
        bool due;
    };
    const QDate sat(2025, 3, 8), sun(2025, 3, 9);
    PharmacyTask inactive = task(TaskRepeat::daily);
    inactive.active = false;
    // A monthly day beyond the month's end moves to its last day: 31 is due on 28 February 2025
    // and on 30 April, yet in leap year 2024 on the 29th and not the 28th. Weekdays run as in
    // QDate, Monday 1 to Sunday 7, and workdays include Saturday 8 March but not Sunday the 9th. A
    // one-off task needs its full date to match, year included.
    const QList<Case> cases = {
        {task(TaskRepeat::monthly, 1, 31), QDate(2025, 1, 31), true},
        {task(TaskRepeat::monthly, 1, 31), QDate(2025, 1, 30), false},
        {task(TaskRepeat::monthly, 1, 31), QDate(2025, 2, 28), true},
        {task(TaskRepeat::monthly, 1, 31), QDate(2024, 2, 29), true},
        {task(TaskRepeat::monthly, 1, 31), QDate(2024, 2, 28), false},
        {task(TaskRepeat::monthly, 1, 31), QDate(2025, 4, 30), true},
        {task(TaskRepeat::monthly, 1, 30), QDate(2025, 2, 28), true},
        {task(TaskRepeat::workdays), sat, true},
        {task(TaskRepeat::workdays), sun, false},
        {task(TaskRepeat::weekly, 7), sun, true},
        {task(TaskRepeat::weekly, 7), sat, false},
        {task(TaskRepeat::once), sun, false},
        {task(TaskRepeat::once, 1, 1, QDate(2025, 3, 5)), QDate(2025, 3, 5), true},
        {task(TaskRepeat::once, 1, 1, QDate(2025, 3, 5)), QDate(2026, 3, 5), false},
        {task(TaskRepeat::daily), sun, true},
        {inactive, sun, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taskDueOn(c.task, c.day), c.due) << taskRepeatName(c.task.repeat).toStdString() << " "
                                                   << c.day.toString(Qt::ISODate).toStdString();
}

TEST(PharmacyTask, RepeatLabels) {
    EXPECT_EQ(task(TaskRepeat::weekly, 7).repeatLabel(), "Her Pazar");
    EXPECT_EQ(task(TaskRepeat::weekly, 3).repeatLabel(), "Her Çarşamba");
    EXPECT_EQ(task(TaskRepeat::monthly, 1, 5).repeatLabel(), "Her ayın 5'i");
    EXPECT_EQ(task(TaskRepeat::once, 1, 1, QDate(2025, 3, 5)).repeatLabel(), "Yalnız 5.3.2025");
    EXPECT_EQ(task(TaskRepeat::once).repeatLabel(), "Tek seferlik");
    EXPECT_EQ(task(TaskRepeat::workdays).repeatLabel(), "Haftanın 6 günü (Pazar hariç)");
}

TEST(PharmacyTask, DayOrderIsPartThenPlainLowerCaseTitle) {
    auto named = [](const char* title, TaskTime time) {
        PharmacyTask t = task(TaskRepeat::daily);
        t.title = QString::fromUtf8(title);
        t.time = time;
        return t;
    };
    // By character code "Zincir" would precede "ambalaj", as capitals sort before small letters;
    // lower-casing reverses that. "kasa" comes last in spite of its first letter because the part
    // of the day is compared first.
    const QList<PharmacyTask> list =
        tasksForDay({named("kasa", TaskTime::evening), named("Zincir", TaskTime::morning),
                     named("ambalaj", TaskTime::morning)},
                    QDate(2025, 3, 5));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].title, "ambalaj");
    EXPECT_EQ(list[1].title, "Zincir");
    EXPECT_EQ(list[2].title, "kasa");
}

TEST(PharmacyTask, StoredRecordsReadWithDefaultsOrNotAtAll) {
    // Weekday 4 and month day 17 do not matter to a one-off task, but they differ from the default
    // of 1, so a field dropped by toMap would break the equality.
    PharmacyTask t = task(TaskRepeat::once, 4, 17, QDate(2025, 3, 5));
    t.note = QStringLiteral("not");
    t.time = TaskTime::evening;
    t.active = false;
    EXPECT_EQ(PharmacyTask::fromMap(t.toMap()), t);
    EXPECT_TRUE(t.toMap().contains("onDate"));
    EXPECT_TRUE(task(TaskRepeat::daily).toMap().value("onDate").isNull());

    const PharmacyTask d = PharmacyTask::fromMap(stored({{"repeat", "yearly"}}));
    EXPECT_EQ(d.repeat, TaskRepeat::daily);
    EXPECT_EQ(d.time, TaskTime::day);
    EXPECT_EQ(d.weekday, 1);
    EXPECT_EQ(d.monthDay, 1);
    EXPECT_TRUE(d.active);
    EXPECT_FALSE(d.onDate);

    // A field that is present with the wrong type or an unreadable date throws instead of taking
    // its default. The last two maps lack required keys.
    const QList<QVariantMap> broken = {
        stored({{"onDate", "5 Mart"}}),
        stored({{"createdAt", "dün"}}),
        stored({{"title", 5}}),
        stored({{"weekday", "Pazartesi"}}),
        QVariantMap{{"title", "x"}, {"createdAt", "2025-03-01T10:00:00"}},
        QVariantMap{{"id", "a"}},
    };
    for (const QVariantMap& m : broken) EXPECT_THROW(PharmacyTask::fromMap(m), RecordFormatError);
}

struct PharmacyTaskStore : DavoTest {
    QTemporaryDir dir;
    // Constructed with the fixture, before SetUp opens the boxes, so creating a repository must
    // not need an open box.
    PharmacyTaskRepository repo;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyTaskRepository::kTasksBox);
        BoxStore::openBox(PharmacyTaskRepository::kDoneBox);
    }
    DataBox& tasks() { return BoxStore::box(PharmacyTaskRepository::kTasksBox); }
    DataBox& done() { return BoxStore::box(PharmacyTaskRepository::kDoneBox); }
};

TEST_F(PharmacyTaskStore, SeedingAddsSixteenOnceAndSkipsTitlesInUse) {
    EXPECT_EQ(repo.seedSuggested(), 16);
    EXPECT_EQ(repo.seedSuggested(), 0);
    const QList<PharmacyTask> all = repo.all();
    ASSERT_EQ(all.size(), 16);
    for (const PharmacyTask& t : all) {
        EXPECT_TRUE(t.active);
        EXPECT_FALSE(t.onDate);
        EXPECT_EQ(t.id.size(), 36);
    }
    tasks().clear();

    // The plain lower-case mapping: a lower-case title matches, the capitals do not.
    repo.add(QStringLiteral("soğuk zincir ısı kaydı"), {}, TaskRepeat::daily, TaskTime::day, 1, 1);
    EXPECT_EQ(repo.seedSuggested(), 15);
    tasks().clear();
    repo.add(QStringLiteral("SOĞUK ZİNCİR ISI KAYDI"), {}, TaskRepeat::daily, TaskTime::day, 1, 1);
    EXPECT_EQ(repo.seedSuggested(), 16);
    tasks().clear();

    // A switched-off task still holds its title.
    PharmacyTask off =
        repo.add(QStringLiteral("  Kasa açılış sayımı "), {}, TaskRepeat::daily, TaskTime::day, 1, 1);
    EXPECT_EQ(off.title, "Kasa açılış sayımı");
    off.active = false;
    repo.save(off);
    EXPECT_EQ(repo.seedSuggested(), 15);
}

TEST_F(PharmacyTaskStore, TicksBelongToTheirDay) {
    const QDate day(2025, 3, 5);
    EXPECT_EQ(repo.toggle("a", day), QList<QString>{"a"});
    EXPECT_EQ(repo.toggle("b", day), (QList<QString>{"a", "b"}));
    EXPECT_TRUE(repo.doneOn(day.addDays(1)).isEmpty());
    EXPECT_EQ(repo.toggle("a", day), QList<QString>{"b"});
    EXPECT_EQ(repo.toggle("b", day), QList<QString>{});
    EXPECT_TRUE(done().containsKey("2025-03-05"));  // an emptied day keeps its list
    // A stored value that is no list, or a list with one entry that is no string, reads as a day
    // without ticks: the good "a" beside the 3 is lost too.
    done().put("2025-03-06", "a");
    done().put("2025-03-07", QVariantList{"a", 3});
    EXPECT_TRUE(repo.doneOn(QDate(2025, 3, 6)).isEmpty());
    EXPECT_TRUE(repo.doneOn(QDate(2025, 3, 7)).isEmpty());
}

TEST_F(PharmacyTaskStore, DeleteClearsThePastTicks) {
    const PharmacyTask t = repo.add(QStringLiteral("Kasa"), {}, TaskRepeat::daily, TaskTime::day, 1, 1);
    for (int i = 0; i < 3; ++i) {
        const QDate day = QDate(2025, 3, 1).addDays(i);
        // The task is ticked between two others, so the check after the delete shows that the
        // neighbours stay and keep their order.
        repo.toggle("x", day);
        repo.toggle(t.id, day);
        repo.toggle("y", day);
    }
    // A day that cannot be read as a list must neither stop the delete nor be overwritten by it.
    done().put("2025-03-09", "bozuk");
    repo.deleteTask(t.id);
    EXPECT_TRUE(repo.all().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(repo.doneOn(QDate(2025, 3, 1).addDays(i)), (QList<QString>{"x", "y"}));
    EXPECT_EQ(done().get("2025-03-09").toString(), "bozuk");
}

TEST_F(PharmacyTaskStore, UndecodableRecordsAreSkippedAndCounted) {
    repo.add(QStringLiteral("Kasa"), {}, TaskRepeat::daily, TaskTime::day, 1, 1);
    // One value is a map with an impossible date, the other no map at all. Both are left out of
    // the list and counted under the box name, while the readable task still comes through.
    tasks().put("bad", stored({{"id", "bad"}, {"createdAt", "2025-13-45"}}));
    tasks().put("text", "no map");
    EXPECT_EQ(repo.all().size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value(PharmacyTaskRepository::kTasksBox), 2);
}

TEST_F(PharmacyTaskStore, WritesToAClosedBoxThrow) {
    BoxStore::closeAll();
    EXPECT_ANY_THROW(repo.add(QStringLiteral("Kasa"), {}, TaskRepeat::daily, TaskTime::day, 1, 1));
    EXPECT_ANY_THROW(repo.toggle("a", QDate(2025, 3, 5)));
}

/*
 * Checks how version stamps are joined with the notes and the menu tree into a list of recent
 * changes, and how that list is limited and grouped by day. A stamp carries only a note id, the
 * length before the change and a time; title and path have to be looked up, and stamps whose note
 * is gone drop out. The clock is pinned because the period is measured back from the current time.
 * The file name made from a note's title is covered at the end.
 */
#include "kb/recent_changes.h"

#include <gtest/gtest.h>

#include "kb/note_pdf.h"
#include "utils/clock.h"

using namespace davo;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

ContentItem item(const QString& id, const QString& menu, int length) {
    ContentItem c;
    c.id = id;
    c.menuNodeId = menu;
    c.title = "Not " + id;
    // A length of 0 leaves the text unset rather than empty; in the delta it counts as 0, so the
    // stamp of "c" with 210 gives -210.
    if (length > 0) c.noteText = QString(length, 'x');
    return c;
}

MenuNodeMap tree() {
    MenuNodeMap nodes;
    nodes.insert("root", {"root", "Mevzuat", std::nullopt, 0, std::nullopt, true});
    nodes.insert("sut", {"sut", "SUT", QString("root"), 0, std::nullopt, true});
    nodes.insert("gizli", {"gizli", "Taslaklar", QString("root"), 1, std::nullopt, false});
    // This node is itself visible, but its parent "gizli" is not, so a note filed here counts as
    // hidden.
    nodes.insert("alt", {"alt", "Alt", QString("gizli"), 0, std::nullopt, true});
    return nodes;
}

VersionStamp stamp(const QString& id, int previous, const QDateTime& at) {
    return {id, previous, at};
}

}  // namespace

TEST(RecentChanges, EntriesNewestFirstWithPathAndDelta) {
    ScopedClock clock(kNow);
    const QList<ContentItem> items = {item("a", "sut", 250), item("b", "alt", 300), item("c", "yok", 0)};
    const QList<VersionStamp> stamps = {
        stamp("a", 300, kNow.addSecs(-3600)),      // shrank
        stamp("a", 250, kNow.addSecs(-600)),       // same length
        stamp("b", 200, kNow.addSecs(-100)),       // hidden branch
        stamp("c", 210, kNow.addDays(-1)),         // menu node missing
        stamp("silindi", 400, kNow.addSecs(-50)),  // deleted item
    };
    const QList<NoteChange> changes = buildRecentChanges(items, false, tree(), stamps, 7);
    // Of five stamps, the one in the hidden branch and the one of the deleted item drop out. A
    // note whose menu node is missing stays, with an empty path.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].at, kNow.addSecs(-600));
    EXPECT_EQ(changes[0].delta(), 0);
    EXPECT_EQ(changes[0].path, "Mevzuat › SUT");
    // The text shrank from 300 to 250, so the delta is negative.
    EXPECT_EQ(changes[1].delta(), -50);
    EXPECT_EQ(changes[2].item.id, "c");
    EXPECT_EQ(changes[2].path, "");
    EXPECT_EQ(changes[2].delta(), -210);
    EXPECT_EQ(changeKey(changes[0]),
              QStringLiteral("change-a-%1").arg(kNow.addSecs(-600).toMSecsSinceEpoch()));

    // Hidden branches are admitted on request.
    EXPECT_EQ(buildRecentChanges(items, true, tree(), stamps, 7).size(), 4);
}

TEST(RecentChanges, PeriodAndCap) {
    ScopedClock clock(kNow);
    const QList<ContentItem> items = {item("a", "sut", 250)};
    const QList<VersionStamp> old = {stamp("a", 1, kNow.addDays(-7).addSecs(-60)),
                                     stamp("a", 2, kNow.addDays(-7))};
    // The stamp exactly seven days old lies on the limit and is still let in.
    EXPECT_EQ(buildRecentChanges(items, false, tree(), old, 7).size(), 1);  // 7 days and a minute ago: out
    // Zero and negative periods both mean no time limit.
    EXPECT_EQ(buildRecentChanges(items, false, tree(), old, 0).size(), 2);
    EXPECT_EQ(buildRecentChanges(items, false, tree(), old, -1).size(), 2);

    QList<VersionStamp> many;
    // 500 stamps a minute apart span little more than eight hours, so the period removes none and
    // only the cap can. The previous length doubles as a serial number: 0 is the newest, and 299
    // is the last one kept.
    for (int i = 0; i < 500; ++i) many << stamp("a", i, kNow.addSecs(-i * 60));
    const QList<NoteChange> capped = buildRecentChanges(items, false, tree(), many, 7);
    ASSERT_EQ(capped.size(), 300);
    EXPECT_EQ(capped.first().previousLength, 0);
    EXPECT_EQ(capped.last().previousLength, 299);
}

TEST(RecentChanges, GroupedByLocalDayNewestFirst) {
    ScopedClock clock(kNow);
    const QList<ContentItem> items = {item("a", "sut", 250), item("b", "sut", 250)};
    const QList<VersionStamp> stamps = {stamp("a", 1, QDateTime(QDate(2026, 3, 8), QTime(9, 0))),
                                        stamp("b", 2, QDateTime(QDate(2026, 3, 10), QTime(8, 0))),
                                        stamp("a", 3, QDateTime(QDate(2026, 3, 10), QTime(11, 0))),
                                        stamp("b", 4, QDateTime(QDate(2026, 3, 8), QTime(23, 59)))};
    const QList<ChangeDay> days = groupChangesByDay(buildRecentChanges(items, false, tree(), stamps, 0));
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].day, QDate(2026, 3, 10));
    ASSERT_EQ(days[0].changes.size(), 2);
    EXPECT_EQ(days[0].changes[0].previousLength, 3);  // the later change of the day first
    EXPECT_EQ(days[1].day, QDate(2026, 3, 8));
    // Within a day the time decides, not the order of the stamps: 23:59 comes before 9:00 although
    // both belong to March 8.
    EXPECT_EQ(days[1].changes[0].previousLength, 4);
    EXPECT_TRUE(groupChangesByDay({}).isEmpty());
}

TEST(NotePdfFileName, Sanitised) {
    EXPECT_EQ(notePdfFileName("Nöbet muafiyeti"), "Nöbet muafiyeti.pdf");
    // Each ".." and each slash becomes one underscore, four in a row before "etc", so no path
    // survives in the name.
    EXPECT_EQ(notePdfFileName("../../etc/passwd"), "____etc_passwd.pdf");
    EXPECT_EQ(notePdfFileName("a/b\\c:d\x01"), "a_b_c_d_.pdf");
    EXPECT_EQ(notePdfFileName("..."), "_.pdf");
    // A title of blanks leaves nothing to use, so a fixed name steps in.
    EXPECT_EQ(notePdfFileName("  "), "belge.pdf");
    // The name is cut to 100 characters and ".pdf" adds 4. The count is in UTF-16 units; ş takes
    // two bytes in UTF-8.
    EXPECT_EQ(notePdfFileName(QString(300, QChar(0x015F))).size(), 104);
    EXPECT_FALSE(notePdfFileName("x").contains(".."));
}

/*
 * Checks how feedback messages are stored, read back and listed, and how the canned replies are
 * seeded. Messages go in through the repository or the channel, and the assertions look either at
 * the raw map in the box or at the item rebuilt from it. BoxStore is shared state, so the fixture
 * points it at a temporary directory and then opens both boxes before a test touches a repository.
 * Time comes from Clock, which tests pin or advance to make timestamps and ordering predictable.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "feedback/canned_reply_repository.h"
#include "feedback/feedback_channel.h"
#include "feedback/feedback_repository.h"
#include "support/davo_test.h"
#include "support/run_task.h"
#include "utils/clock.h"

using namespace davo;
using davo::testing::runTask;

namespace {

// Each test gets its own directory, so records left by one test cannot disturb the length checks
// of another.
struct FeedbackRecordsTest : DavoTest {
    QTemporaryDir dir;
    FeedbackRepository repo;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("feedback_items");
        BoxStore::openBox("canned_replies");
    }
};

}  // namespace

TEST_F(FeedbackRecordsTest, MapHoldsNullReplyFieldsAndDeliveredAtOnlyWhenSet) {
    // The 345 ms are deliberate: the stored createdAt has to keep them. With the clock frozen,
    // repliedAt can later be compared with Clock::now() for equality.
    ScopedClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 11, 12, 345)));
    const FeedbackItem item = repo.add(FeedbackCategory::suggestion, "", "Koyu tema", "u1", "eczaci");
    QVariantMap map = BoxStore::box("feedback_items").get(item.id).toMap();
    EXPECT_EQ(map.value("category"), "suggestion");
    EXPECT_EQ(map.value("createdAt"), "2026-05-04T10:11:12.345");
    // contains() has to be asked first, because value() gives an invalid, and so null, QVariant
    // for a missing key as well. isNull() alone would pass even if the fields were left out.
    for (const char* key : {"reply", "repliedBy", "repliedAt"}) {
        ASSERT_TRUE(map.contains(key)) << key;
        EXPECT_TRUE(map.value(key).isNull()) << key;
    }
    EXPECT_FALSE(map.contains("deliveredAt"));
    // A text that is not a UUID parses to a null QUuid, whose version is not Random, so this
    // covers the format of the id too.
    EXPECT_TRUE(QUuid::fromString(item.id).version() == QUuid::Random);

    // The time passed in differs from the pinned clock, which proves that deliveredAt comes from
    // the argument. The reply has no such argument and takes its time from the clock.
    repo.markDelivered(item.id, QDateTime(QDate(2026, 5, 4), QTime(10, 12)));
    repo.reply(item.id, "Teşekkürler", "DAVO");
    map = BoxStore::box("feedback_items").get(item.id).toMap();
    EXPECT_EQ(map.value("deliveredAt"), "2026-05-04T10:12:00.000");
    const FeedbackItem back = FeedbackItem::fromMap(map);
    EXPECT_EQ(back.reply, "Teşekkürler");
    EXPECT_EQ(back.repliedBy, "DAVO");
    EXPECT_EQ(back.repliedAt, Clock::now());
    EXPECT_TRUE(back.isAnswered());
    // Unknown ids change nothing.
    repo.markDelivered("yok", Clock::now());
    // The length check below would catch an update that created a record under the missing id.
    repo.reply("yok", "x", "y");
    EXPECT_EQ(BoxStore::box("feedback_items").length(), 1);
}

TEST_F(FeedbackRecordsTest, ReadingFillsDefaultsAndRefusesValuesOfTheWrongKind) {
    ScopedClock clock(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    // An unreadable date falls back to the current time and an unknown category to content. Bad
    // text is tolerated in these fields; a value of the wrong type, as in the id and message cases
    // below, throws.
    const FeedbackItem f = FeedbackItem::fromMap({{"id", "a"}, {"createdAt", "dün"}, {"category", "başka"}});
    EXPECT_EQ(f.createdAt, Clock::now());
    EXPECT_EQ(f.category, FeedbackCategory::content);
    EXPECT_EQ(f.userId, "");
    EXPECT_FALSE(f.reply);
    EXPECT_FALSE(f.isAnswered());
    // A reply made of blanks does not count as an answer, although the field is set.
    EXPECT_FALSE(FeedbackItem::fromMap({{"id", "b"}, {"reply", "   "}}).isAnswered());
    EXPECT_THROW(FeedbackItem::fromMap({{"id", 5}}), RecordFormatError);
    EXPECT_THROW(FeedbackItem::fromMap({{"id", "c"}, {"message", 3}}), RecordFormatError);

    // all() fails on a value that is not a map.
    BoxStore::box("feedback_items").put("bozuk", "metin");
    EXPECT_THROW(repo.all(), RecordFormatError);
}

TEST_F(FeedbackRecordsTest, ListsNewestFirstAndForUserComparesIdsExactly) {
    Clock::setNow(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    const FeedbackItem older = repo.add(FeedbackCategory::suggestion, "", "eski", "u1", "a");
    // The step is in milliseconds, so the later records are stamped 09:01 against 09:00 for the
    // first one, which gives the sort a clear order.
    Clock::advance(60000);
    const FeedbackItem newer = repo.add(FeedbackCategory::content, "Not", "yeni", "u1", "a");
    repo.add(FeedbackCategory::suggestion, "", "başkası", "U1", "b");
    repo.add(FeedbackCategory::suggestion, "", "boşluklu", " u1", "c");
    QStringList ids;
    for (const FeedbackItem& f : repo.forUser("u1")) ids << f.id;
    EXPECT_EQ(ids, QStringList({newer.id, older.id}));

    // The channel filters by category on top of the user: u1 has two messages, but the newer one
    // is content, so one suggestion is left.
    const QList<FeedbackItem> mine = FeedbackChannel::instance().mine("u1", FeedbackCategory::suggestion);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].message, "eski");
}

TEST_F(FeedbackRecordsTest, TheLocalChannelOnlyStores) {
    // The channel is a shared instance that can be replaced, so the test stops here if it is not
    // the local one.
    ASSERT_TRUE(FeedbackChannel::instance().isLocal());
    const FeedbackItem stored = runTask(FeedbackChannel::instance().send(FeedbackCategory::question, "Kanun",
                                                                         "Soru", "misafir-1234abcd", "Ali"));
    EXPECT_FALSE(stored.deliveredAt);
    EXPECT_EQ(repo.all().size(), 1);
    EXPECT_EQ(repo.all()[0].username, "Ali");
}

TEST_F(FeedbackRecordsTest, CannedRepliesAreSeededOnlyIntoAnEmptyBox) {
    DataBox& box = BoxStore::box("canned_replies");
    CannedReplyRepository::seedDefaultsIfEmpty();
    ASSERT_EQ(box.length(), 6);
    // The list is a copy taken before the box changes. It is needed again after the clear, to show
    // that the second seeding made new ids.
    const QVariantList keys = box.keys();
    for (const QVariant& k : keys) EXPECT_EQ(QUuid::fromString(k.toString()).version(), QUuid::Random);

    // One edited template is enough to leave the box alone.
    box.removeAll(keys.mid(1));
    box.put(keys[0], "Düzenlendi");
    CannedReplyRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(box.length(), 1);

    box.clear();
    CannedReplyRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(box.length(), 6);
    EXPECT_FALSE(box.containsKey(keys[0]));
    EXPECT_TRUE(box.values().contains("Daha fazla detay verebilir misiniz?"));
}

/*
 * Checks how app versions, pack versions and announcements are read and compared. App versions are
 * parsed into three numbers and ordered numerically, while pack versions are ordered as plain
 * text. Announcements go through one lenient reader that drops bad entries and trims fields, and
 * their cached map form must pass through that same reader again.
 */
#include "datapacks/data_pack_version.h"

#include <gtest/gtest.h>

#include "core/net/pack_json.h"

namespace davo {
namespace {

// The parse result is dereferenced unchecked, so the text given here must be valid JSON.
QVariant json(const char* text) {
    return *parsePackJson(QString::fromUtf8(text));
}

TEST(AppVersionTest, ParseAndCompareAgainstTheRunningVersion) {
    EXPECT_EQ(parseAppVersion("1.52.0+7"), (std::array<int, 3>{1, 52, 0}));
    EXPECT_EQ(parseAppVersion(" 2.0.1 "), (std::array<int, 3>{2, 0, 1}));
    for (const char* bad : {"1.52", "1.2.3.4", "v1.2.3", "", "1..2"})
        EXPECT_FALSE(parseAppVersion(bad)) << bad;

    // The comparisons below depend on this running version. The sign describes the running app
    // against the argument: 1.51.1 gives a negative result because the argument is newer.
    EXPECT_EQ(appVersion(), "1.51.0");
    EXPECT_EQ(compareAppVersions("1.51.0"), 0);
    EXPECT_LT(compareAppVersions("1.51.1"), 0);
    EXPECT_LT(compareAppVersions("2.0.0"), 0);
    EXPECT_GT(compareAppVersions("1.50.9"), 0);
    EXPECT_GT(compareAppVersions("1.52"), 0);  // unreadable: never newer
}

TEST(AppVersionTest, PackVersionsAreComparedAsTexts) {
    EXPECT_TRUE(isNewerDataPackVersion("1", std::nullopt));
    EXPECT_TRUE(isNewerDataPackVersion("", QString()));
    EXPECT_FALSE(isNewerDataPackVersion("2026.10", QString("2026.10")));
    // Character order decides: "2" beats "10" because '2' sorts after '1'. Date-like versions
    // therefore need zero-padded months and days to sort correctly.
    EXPECT_TRUE(isNewerDataPackVersion("2", QString("10")));
    EXPECT_FALSE(isNewerDataPackVersion("10", QString("2")));
    EXPECT_TRUE(isNewerDataPackVersion("2026.10.02", QString("2026.10.01")));
}

TEST(AnnouncementsTest, LenientReadingKeepsTheFirstTwentyValidOnes) {
    QVariantList many;
    for (int i = 0; i < 25; ++i)
        many << QVariantMap{{"id", QString("n%1").arg(i)}, {"title", "Başlık"}, {"text", "Metin"}};
    const QList<DataPackAnnouncement> twenty = parseAnnouncementsLenient(many);
    ASSERT_EQ(twenty.size(), 20);
    EXPECT_EQ(twenty.last().id, "n19");

    // The number, the missing title and the blank title are dropped. The fourth entry's id is
    // trimmed to "a", so the fifth is a duplicate and the first one wins.
    const QList<DataPackAnnouncement> mixed = parseAnnouncementsLenient(json(R"([
        5, {"id":"a","text":"t"}, {"id":"b","title":"   ","text":"t"},
        {"id":" a ","title":"İlk","text":"t","level":"Warning"},
        {"id":"a","title":"İkinci","text":"t","level":"warning"}])"));
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed[0].id, "a");
    EXPECT_EQ(mixed[0].title, "İlk");
    EXPECT_EQ(mixed[0].level, "info");  // only "warning" exactly warns
    EXPECT_TRUE(parseAnnouncementsLenient(json(R"({"id":"a"})")).isEmpty());

    const QList<DataPackAnnouncement> cut = parseAnnouncementsLenient(QVariantList{QVariantMap{
        {"id", "c"}, {"title", QString(150, 'x')}, {"text", QString(1200, 'y')}, {"level", "warning"}}});
    EXPECT_EQ(cut[0].title.size(), 120);
    EXPECT_EQ(cut[0].text.size(), 1000);
    EXPECT_EQ(cut[0].level, "warning");
}

TEST(AnnouncementsTest, CachedFormKeepsTheLocalDayOnly) {
    // An unreadable end date is dropped without losing the announcement. The 15:30 time disappears
    // in the cached form, so reading it back gives local midnight.
    const QList<DataPackAnnouncement> read = parseAnnouncementsLenient(
        json(R"([{"id":"a","title":"T","text":"X","date":"2026-03-05T15:30:00","until":"bozuk"}])"));
    ASSERT_EQ(read.size(), 1);
    ASSERT_TRUE(read[0].date);
    EXPECT_FALSE(read[0].until);
    const QVariantMap cached = read[0].toMap();
    EXPECT_EQ(cached.value("date").toString(), "2026-03-05");
    EXPECT_FALSE(cached.contains("until"));
    const QList<DataPackAnnouncement> back = parseAnnouncementsLenient(QVariantList{cached});
    EXPECT_EQ(*back[0].date, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
}

}  // namespace
}  // namespace davo

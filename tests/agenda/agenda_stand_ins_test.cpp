#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "agenda/case_candidate_service.h"
#include "agenda/legal_case.h"
#include "agenda/news_service.h"
#include "agenda/pharma_event.h"
#include "agenda/recall_watcher.h"
#include "core/box_store.h"
#include "datapacks/pack_json.h"

namespace davo {
namespace {

TEST(AgendaStandInsTest, EventsAreReadLenientlyFirstIdWins) {
    QVariantList list;
    for (int i = 0; i < 310; ++i) list << QVariantMap{{"id", QString("e%1").arg(i)}};
    EXPECT_EQ(parseEventsLenient(list).size(), 300);
    const QList<PharmaEvent> events = parseEventsLenient(*parsePackJson(
        uR"([{"id":"a","title":"İlk"},{"id":"a","title":"İkinci"},{"id":3},"x",{"id":""},{"id":"b"}])"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toMap().value("title").toString(), "İlk");
    EXPECT_TRUE(parseEventsLenient(QVariantMap{{"id", "a"}}).isEmpty());
}

TEST(AgendaStandInsTest, StoredEventsAndTimesReadAsNoneWhenAbsent) {
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    EXPECT_TRUE(EventsService::remote().isEmpty());  // box closed
    EXPECT_FALSE(RecallWatcher::lastCheck());
    DataBox& meta = BoxStore::openBox("data_pack_meta");
    meta.put("noticeEvents", R"([{"id":"k1","title":"Kongre"}])");
    ASSERT_EQ(EventsService::remote().size(), 1);
    meta.put("noticeEvents", "{bozuk");
    EXPECT_TRUE(EventsService::remote().isEmpty());

    DataBox& settings = BoxStore::openBox("be_settings");
    settings.put("recall:at", "2026-10-01T08:30:00");
    settings.put("news:at", "dün");
    EXPECT_EQ(RecallWatcher::lastCheck(), QDateTime(QDate(2026, 10, 1), QTime(8, 30)));
    EXPECT_FALSE(NewsService::lastRefresh());
    EXPECT_FALSE(CaseCandidateService::lastScan());
    BoxStore::closeAll();
}

TEST(AgendaStandInsTest, LegalCaseNeedsBothTellingFields) {
    EXPECT_TRUE(LegalCase::tryParse("§§LAB§§\nDava Türü|İptal\nMahkeme / Yargı Mercii|Danıştay"));
    EXPECT_FALSE(LegalCase::tryParse("§§LAB§§\nDava Türü|İptal"));
    EXPECT_FALSE(LegalCase::tryParse("Dava Türü|İptal\nMahkeme / Yargı Mercii|Danıştay"));
}

}  // namespace
}  // namespace davo

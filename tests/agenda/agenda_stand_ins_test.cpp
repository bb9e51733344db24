/*
 * Checks that stored check times read as none when they are absent or unreadable, and that a legal
 * case is recognised only with its marker line and both telling fields.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "agenda/case_candidate_service.h"
#include "agenda/legal_case.h"
#include "agenda/news_service.h"
#include "agenda/pharma_event.h"  // the case scan time
#include "agenda/recall_watcher.h"
#include "core/box_store.h"

namespace davo {
namespace {

TEST(AgendaStandInsTest, StoredTimesReadAsNoneWhenAbsent) {
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    // Asked before the settings box is opened, so a closed box must also read as none.
    EXPECT_FALSE(RecallWatcher::lastCheck());

    DataBox& settings = BoxStore::openBox("be_settings");
    settings.put("recall:at", "2026-10-01T08:30:00");
    settings.put("news:at", "dün");
    EXPECT_EQ(RecallWatcher::lastCheck(), QDateTime(QDate(2026, 10, 1), QTime(8, 30)));
    // "dün" is no date and reads as none, like the scan time, which was not stored.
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

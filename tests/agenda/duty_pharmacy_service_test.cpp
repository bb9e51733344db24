/*
 * Drives the duty-pharmacy service for İzmir against a loopback HTTP server, with the clock set by
 * hand. A load that cannot use the stored list asks the server, and the answer is kept as JSON in
 * the settings under duty:izmir, where cached() and later loads find it. The number of requests
 * the server has seen tells whether a load was answered from that copy. Set the clock before
 * loading, because freshness depends both on the day of the list and on its age.
 */
#include "agenda/duty_pharmacy_service.h"

#include <gtest/gtest.h>

#include "agenda_fixture.h"
#include "core/net/http_fetch.h"
#include "support/run_task.h"
#include "utils/clock.h"

namespace davo {
namespace {

using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Builds an İzmir answer with count pharmacies, all dated day at midnight. The day must be in ISO
// form, as the service takes the date of the list from it.
QByteArray izmirList(const QString& day, int count = 2) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        out +=
            QString(R"({"Adi":"Eczane %1","Bolge":"Konak","Tarih":"%2T00:00:00"})").arg(i).arg(day).toUtf8();
    }
    return out + "]";
}

struct DutyPharmacyServiceTest : AgendaFixture {
    // Dereferenced at once, so the fixture relies on İzmir having a provider.
    const DutyProvider& izmir = *dutyProviderFor(QString("İzmir"));
    const QByteArray path = "/api/ibb/nobetcieczaneler";
    void SetUp() override {
        AgendaFixture::SetUp();
        // Sends the İzmir requests to the loopback server. It has to be in place before the first
        // load.
        settings().put(QString("outside_probe_host:izmir"), server->base());
        server->on(path, Reply::text(izmirList("2026-10-01"), 200, "application/json"));
    }
    // Runs the coroutine to its end, so tests read as plain calls and a failure of the load is
    // thrown from here.
    DutyLoad load(bool force = false) {
        return testing::runTask(DutyPharmacyService::instance().load(izmir, force));
    }
    int requests() const { return int(server->requests().size()); }
};

TEST_F(DutyPharmacyServiceTest, LateEveningListIsNotFreshAfterMidnight) {
    Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(22, 30)));
    const DutyLoad first = load();
    EXPECT_FALSE(first.warning);
    EXPECT_EQ(first.list.items.size(), 2);
    EXPECT_EQ(first.list.date, QDate(2026, 10, 1));
    EXPECT_EQ(first.list.fetchedAt, Clock::now());
    EXPECT_EQ(first.list.province, "İzmir");
    EXPECT_EQ(server->requests()[0].header("Accept"), "application/json");
    ASSERT_TRUE(DutyPharmacyService::instance().cached(izmir));
    EXPECT_TRUE(settings().get(QString("duty:izmir")).toString().contains(R"("date":"2026-10-01T00:00:00")"));

    // Only 1 hour 40 minutes after the first fetch, well inside the three hours, but the list
    // belongs to the day before and must be asked for again.
    Clock::setNow(QDateTime(QDate(2026, 10, 2), QTime(0, 10)));
    load();
    EXPECT_EQ(requests(), 2);
}

TEST_F(DutyPharmacyServiceTest, TodaysListServedUntilThreeHoursOld) {
    const QDateTime at(QDate(2026, 10, 1), QTime(8, 0));
    Clock::setNow(at);
    load();
    // At 2 hours 59 minutes the copy is still served with its old fetch time; at exactly three
    // hours it is too old.
    Clock::setNow(at.addSecs(2 * 3600 + 59 * 60));
    EXPECT_EQ(load().list.fetchedAt, at);
    EXPECT_EQ(requests(), 1);
    Clock::setNow(at.addSecs(3 * 3600));
    EXPECT_EQ(load().list.fetchedAt, Clock::now());
    EXPECT_EQ(requests(), 2);
}

TEST_F(DutyPharmacyServiceTest, ForcedFetchThatFailsFallsBackWithTheMessage) {
    Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(9, 0)));
    load();
    server->on(path, Reply::text("bakımda", 503));
    // The copy is fresh at this moment, so only the force flag explains the second request. The
    // failure becomes a warning beside the stored list.
    DutyLoad forced = load(true);
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(forced.warning, "Sunucu 503 döndürdü.");
    EXPECT_EQ(forced.list.items.size(), 2);

    // A time-out behaves the same way; without a stored list the failure is passed on.
    DutyPharmacyService::setJsonGetterForTests([](QString) -> QCoro::Task<QJsonValue> {
        throw HttpFetchException(http_messages::kTimeout);
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // at the call instead of when the task is awaited.
        co_return QJsonValue();
    });
    EXPECT_EQ(load(true).warning, http_messages::kTimeout);
    // Takes the fallback away, so the next load has nothing to return and must throw.
    settings().remove(QString("duty:izmir"));
    try {
        load();
        ADD_FAILURE() << "expected a failure";
    } catch (const HttpFetchException& e) {
        EXPECT_EQ(e.message(), http_messages::kTimeout);
    }
}

TEST_F(DutyPharmacyServiceTest, AnswerThatIsNotAList) {
    Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(9, 0)));
    server->on(path, Reply::text(R"({"hata":"yok"})", 200, "application/json"));
    try {
        load();
        ADD_FAILURE() << "expected a failure";
    } catch (const HttpFetchException& e) {
        EXPECT_EQ(e.message(), "Kaynağın yanıt biçimi beklenenden farklı; liste okunamadı.");
    }
    // An answer that could not be read is not stored.
    EXPECT_FALSE(DutyPharmacyService::instance().cached(izmir));

    // A list for 30 September is accepted and stored on 1 October, but it is not fresh, so the
    // unforced load below goes to the server again.
    server->on(path, Reply::text(izmirList("2026-09-30"), 200, "application/json"));
    load();
    server->on(path, Reply::text(R"({"hata":"yok"})", 200, "application/json"));
    const DutyLoad fallback = load();  // yesterday's list is not fresh
    // The wording differs from the message above because here a stored list is shown along with
    // it.
    EXPECT_EQ(fallback.warning, "Kaynağın yanıt biçimi değişmiş olabilir.");
    EXPECT_EQ(fallback.list.date, QDate(2026, 9, 30));

    // An empty list is a list like any other.
    server->on(path, Reply::text("[]", 200, "application/json"));
    const DutyLoad empty = load();
    EXPECT_FALSE(empty.warning);
    EXPECT_TRUE(empty.list.items.isEmpty());
    EXPECT_FALSE(empty.list.date);
    EXPECT_FALSE(DutyPharmacyService::instance().isFresh(empty.list));  // no day: never fresh
}

TEST_F(DutyPharmacyServiceTest, UnreadableStoredCopiesCountAsNone) {
    // Broken JSON, a value that is not text, an unreadable fetch time, and items that are not a
    // list: each makes the whole copy unusable.
    for (const QVariant& bad :
         {QVariant("{bozuk"), QVariant(7), QVariant(R"({"fetchedAt":"dün","items":[]})"),
          QVariant(R"({"fetchedAt":"2026-10-01T09:00:00","items":{}})")}) {
        settings().put(QString("duty:izmir"), bad);
        EXPECT_FALSE(DutyPharmacyService::instance().cached(izmir)) << bad.toString().toStdString();
    }
    // Smaller damage is tolerated. The unreadable day is left unset and the entry 5, not being an
    // object, is dropped, which leaves one pharmacy.
    settings().put(QString("duty:izmir"),
                   QString(R"({"providerId":"izmir","province":"İzmir","date":"ertesi gün",)"
                           R"("fetchedAt":"2026-10-01T09:00:00","items":[{"name":"A"},5]})"));
    const std::optional<DutyList> kept = DutyPharmacyService::instance().cached(izmir);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->date);
    EXPECT_EQ(kept->items.size(), 1);
}

// The blank district is left out and "Konak " merges with "Konak". "Çiğli" comes after "Urla"
// because Ç (U+00C7) has a higher code unit than U (U+0055).
TEST(DutyListTest, DistrictsAreDistinctTrimmedInCodeUnitOrder) {
    DutyList list;
    for (const char* d : {"Konak", "Bornova", " ", "Konak ", "Çiğli", "Urla"}) {
        DutyPharmacy p;
        p.name = "x";
        p.district = QString::fromUtf8(d);
        list.items << p;
    }
    EXPECT_EQ(list.districts(), QStringList({"Bornova", "Konak", "Urla", "Çiğli"}));
    list.date = QDate(2026, 10, 1);
    EXPECT_TRUE(list.isForDay(QDate(2026, 10, 1)));
    EXPECT_FALSE(list.isForDay(QDate(2026, 10, 2)));
}

}  // namespace
}  // namespace davo

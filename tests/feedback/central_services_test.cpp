/*
 * Runs the central services client against a local HTTP server and checks both the requests it
 * makes and what it leaves in the stored boxes. Feedback goes out newest first, and then one query
 * asks for replies to messages that are delivered but unanswered. Library submissions wait in an
 * outbox that is sent from the front. In both queues a 400 answer lets the run go on to the next
 * entry, while another failure stops it. SetUp opens the boxes and fixes the clock before a test
 * stores anything, and services() must run before sync(), which uses the started instance.
 */
#include "feedback/central_services.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/box_store.h"
#include "feedback/feedback_repository.h"
#include "support/davo_test.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "utils/clock.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using Reply = LoopbackHttpServer::Reply;
using Request = LoopbackHttpServer::Request;

namespace {

// A body that is not a JSON object gives an empty object, so a comparison fails instead of
// crashing.
QJsonObject bodyOf(const Request& r) {
    return QJsonDocument::fromJson(r.body).object();
}

// Takes objects and arrays only; another kind of value would be sent as an empty array.
Reply json(const QJsonValue& v) {
    const QByteArray text =
        v.isObject() ? QJsonDocument(v.toObject()).toJson() : QJsonDocument(v.toArray()).toJson();
    return Reply::text(text, 200, "application/json");
}

struct CentralServicesTest : DavoTest {
    QTemporaryDir dir;
    LoopbackHttpServer server;
    FeedbackRepository repo;
    const QDateTime start{QDate(2026, 7, 1), QTime(12, 0)};

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const char* box : {"feedback_items", "net_log", "davo_central"}) BoxStore::openBox(box);
        // With the clock fixed, creation times and the sentAt values can be compared exactly.
        Clock::setNow(start);
    }

    CentralServices& services() { return CentralServices::start(server.url("/davoApi")); }
    // The path must match in full, so asking for the feedback path does not count requests to its
    // replies path.
    QList<Request> requestsTo(const QByteArray& path) const {
        QList<Request> out;
        for (const Request& r : server.requests())
            if (r.path == path) out << r;
        return out;
    }
    // A waiting message created at the clock's time plus `minutes`.
    FeedbackItem waiting(const QString& message, int minutes) {
        // The shifted clock sets the creation time, which decides the sending order: a larger
        // number of minutes makes a newer message. The message is only stored here, not sent.
        ScopedClock at(start.addSecs(minutes * 60));
        return repo.add(FeedbackCategory::suggestion, "", message, "u1", "eczaci");
    }
    // Reads the item back from the box, so a test sees what was saved and not just the copy
    // returned to it.
    FeedbackItem stored(const QString& id) {
        return FeedbackItem::fromMap(BoxStore::box("feedback_items").get(id).toMap());
    }
    void sync() {
        auto task = CentralServices::instance()->syncAll();
        runTask(std::move(task));
    }
};

}  // namespace

TEST_F(CentralServicesTest, SendingDeliversTheMessageWithTheListedBodyAndHeaders) {
    server.on("/davoApi/feedback", json(QJsonObject{{"ok", true}}));
    // Seventy milliseconds show that the fraction is padded to three digits: the time must end in
    // .070Z, not .70Z.
    ScopedClock at(QDateTime(QDate(2026, 7, 1), QTime(12, 30, 5, 70)));
    const FeedbackItem item = runTask(services().feedback()->send(FeedbackCategory::content, "Aspirin notu",
                                                                  "Doz yanlış", "id-1", "Ayşe Eczacı"));
    ASSERT_TRUE(item.deliveredAt);
    EXPECT_TRUE(stored(item.id).deliveredAt);

    const QList<Request> sent = requestsTo("/davoApi/feedback");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(sent[0].header("User-Agent"), "DAVO/1.0 (eczacilik bilgi uygulamasi)");
    EXPECT_EQ(sent[0].header("Authorization"), "");
    // The sender is the display name. Whole objects are compared, so an extra key, such as one
    // holding the user id "id-1", would fail the test.
    const QJsonObject expected{
        {"id", item.id},
        {"category", "content"},
        {"context", "Aspirin notu"},
        {"message", "Doz yanlış"},
        {"sender", "Ayşe Eczacı"},
        {"app", "1.51.0"},
        {"sentAt", item.createdAt.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z"},
    };
    EXPECT_EQ(bodyOf(sent[0]), expected);
    EXPECT_TRUE(bodyOf(sent[0]).value("sentAt").toString().endsWith(".070Z"));
}

TEST_F(CentralServicesTest, AFailedDeliveryKeepsTheMessageWaiting) {
    // A 200 answer with an empty or non-JSON body is a failure like a 500.
    for (const Reply& answer : {Reply::text("", 200), Reply::text("<html>", 200), Reply::text("{}", 500)}) {
        server.on("/davoApi/feedback", answer);
        CentralServices& s = services();
        // A failed delivery does not throw: send() still returns the item, which stays stored
        // without a delivery time.
        const FeedbackItem item =
            runTask(s.feedback()->send(FeedbackCategory::suggestion, "", "m", "u", "n"));
        EXPECT_FALSE(item.deliveredAt);
        EXPECT_FALSE(stored(item.id).deliveredAt);
    }
}

TEST_F(CentralServicesTest, AFailingNewerMessageStopsTheRunBeforeTheOlderAndTheReplies) {
    const FeedbackItem older = waiting("eski", 0);
    const FeedbackItem newer = waiting("yeni", 5);
    // The older message would be accepted if it were sent, so its missing delivery time shows that
    // the run never reached it.
    server.on("/davoApi/feedback", [&](const Request& r) {
        return bodyOf(r).value("id") == newer.id ? Reply::text("{}", 503) : json(QJsonObject{});
    });
    server.on("/davoApi/feedback/replies", json(QJsonObject{{"replies", QJsonArray()}}));
    services();
    sync();
    const QList<Request> sent = requestsTo("/davoApi/feedback");
    // The single request carries the newer message, which shows that the newest goes first.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent[0]).value("id"), newer.id);
    EXPECT_FALSE(stored(older.id).deliveredAt);
    EXPECT_TRUE(requestsTo("/davoApi/feedback/replies").isEmpty());
}

TEST_F(CentralServicesTest, AMessageRefusedWith400WaitsWithoutBlockingTheOthers) {
    const FeedbackItem older = waiting("eski", 0);
    const FeedbackItem refused = waiting("reddedilen", 5);
    // The refused message is the newer one and is tried first, so the older one is delivered only
    // if the run continues past the 400.
    server.on("/davoApi/feedback", [&](const Request& r) {
        return bodyOf(r).value("id") == refused.id ? Reply::text("{}", 400) : json(QJsonObject{});
    });
    server.on("/davoApi/feedback/replies", json(QJsonObject{{"replies", QJsonArray()}}));
    services();
    sync();
    EXPECT_FALSE(stored(refused.id).deliveredAt);
    EXPECT_TRUE(stored(older.id).deliveredAt);
    const QList<Request> asked = requestsTo("/davoApi/feedback/replies");
    ASSERT_EQ(asked.size(), 1);
    // Only delivered messages are asked about, so the refused id is absent from the query.
    EXPECT_EQ(bodyOf(asked[0]), QJsonObject({{"ids", QJsonArray{older.id}}}));
}

TEST_F(CentralServicesTest, RepliesAreStoredForTheIdsAskedAbout) {
    const FeedbackItem a = waiting("a", 0);
    const FeedbackItem b = waiting("b", 1);
    const FeedbackItem c = waiting("c", 2);
    // Marking the messages delivered by hand leaves sync() nothing to send, so it goes straight to
    // the reply query.
    repo.markDelivered(a.id, start);
    repo.markDelivered(b.id, start);
    repo.markDelivered(c.id, start);
    // Five entries, two of them usable. The reply to a names no replier and gets "DAVO"; b keeps
    // "Ekip". An id that was not asked about, a reply that is a number and an entry that is not an
    // object are each skipped without ending the run.
    server.on("/davoApi/feedback/replies",
              json(QJsonObject{
                  {"replies", QJsonArray{
                                  QJsonObject{{"id", a.id}, {"reply", "Ekledik"}},
                                  QJsonObject{{"id", b.id}, {"reply", "Bakacağız"}, {"repliedBy", "Ekip"}},
                                  QJsonObject{{"id", "sorulmayan"}, {"reply", "x"}},
                                  QJsonObject{{"id", c.id}, {"reply", 5}},
                                  "nesne değil",
                              }}}));
    services();
    sync();
    EXPECT_EQ(stored(a.id).reply, "Ekledik");
    EXPECT_EQ(stored(a.id).repliedBy, "DAVO");
    EXPECT_EQ(stored(b.id).repliedBy, "Ekip");
    EXPECT_FALSE(stored(c.id).reply);
    EXPECT_FALSE(BoxStore::box("feedback_items").containsKey("sorulmayan"));
    const QList<Request> asked = requestsTo("/davoApi/feedback/replies");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(bodyOf(asked[0]).value("ids").toArray().size(), 3);
    EXPECT_TRUE(requestsTo("/davoApi/feedback").isEmpty());

    // Only c is still unanswered; a second run asks only for it.
    sync();
    const QList<Request> again = requestsTo("/davoApi/feedback/replies");
    // The server keeps the requests of both runs, so the second query is at index 1.
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(bodyOf(again[1]), QJsonObject({{"ids", QJsonArray{c.id}}}));
}

TEST_F(CentralServicesTest, NoReplyQueryWithoutUnansweredMessagesAndOddAnswersChangeNothing) {
    services();
    sync();  // nothing at all
    // Delivered and already answered, this message needs neither sending nor asking about, so the
    // run makes no request at all.
    const FeedbackItem answered = waiting("a", 0);
    repo.markDelivered(answered.id, start);
    repo.reply(answered.id, "Tamam", "DAVO");
    sync();
    EXPECT_TRUE(server.requests().isEmpty());

    const FeedbackItem open = waiting("b", 1);
    repo.markDelivered(open.id, start);
    // Three answers of the wrong shape: the list under another key, a string where the list should
    // be, and an array in place of the object.
    for (const QJsonValue& answer : {QJsonValue(QJsonObject{{"yanitlar", QJsonArray()}}),
                                     QJsonValue(QJsonObject{{"replies", "yok"}}), QJsonValue(QJsonArray())}) {
        server.on("/davoApi/feedback/replies", json(answer));
        sync();
        EXPECT_FALSE(stored(open.id).reply);
    }
}

TEST_F(CentralServicesTest, AReplierOfTheWrongKindEndsTheRunAndKeepsEarlierReplies) {
    const FeedbackItem a = waiting("a", 0);
    const FeedbackItem b = waiting("b", 1);
    const FeedbackItem c = waiting("c", 2);
    for (const auto& f : {a, b, c}) repo.markDelivered(f.id, start);
    // A null replier counts as missing and becomes "DAVO", but the number 7 ends the run. The
    // reply to b is not stored although its text is valid, and c, which comes after it, is not
    // reached. A reply of the wrong kind, by contrast, skips only its own entry.
    server.on("/davoApi/feedback/replies",
              json(QJsonObject{
                  {"replies", QJsonArray{
                                  QJsonObject{{"id", a.id}, {"reply", "ilk"}, {"repliedBy", QJsonValue()}},
                                  QJsonObject{{"id", b.id}, {"reply", "ikinci"}, {"repliedBy", 7}},
                                  QJsonObject{{"id", c.id}, {"reply", "üçüncü"}},
                              }}}));
    services();
    ::testing::internal::CaptureStderr();
    sync();
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stored(a.id).reply, "ilk");
    EXPECT_EQ(stored(a.id).repliedBy, "DAVO");
    EXPECT_FALSE(stored(b.id).reply);
    EXPECT_FALSE(stored(c.id).reply);
    // The failure does not reach the caller of sync(); it is only written to stderr, which is why
    // the output is captured around the run.
    EXPECT_NE(console.find("Geri bildirim yanıtları alınamadı: "), std::string::npos) << console;
}

TEST_F(CentralServicesTest, TheOutboxReplacesAQueuedIdAndSendsTheListedBody) {
    // A 500 keeps entries queued, so the outbox can be inspected after each submission.
    server.on("/davoApi/library/submit", Reply::text("{}", 500));
    LibraryChannel& library = services().library();
    LibraryResource r;
    r.title = "Klinik Eczacılık";
    r.type = "Kitap";
    r.authors = "A. Yazar";
    r.submittedBy = "eczaci";
    r.rights = LibraryResource::rightsStatement();
    r.durum = LibrarySubmissionStatus::pending;
    // The status and the review note are set so that the key list below can show that neither is
    // sent.
    r.reviewNote = "gönderilmez";
    runTask(library.submitted("item-1", r));
    runTask(library.submitted("item-2", r));
    r.year = "2024";
    // Submitting item-1 again drops its old entry and adds the new one at the end, so the order
    // changes from item-1, item-2 to item-2, item-1.
    runTask(library.submitted("item-1", r));

    const QList<QVariantMap> outbox = library.outbox();
    ASSERT_EQ(outbox.size(), 2);
    EXPECT_EQ(outbox[0].value("id"), "item-2");
    EXPECT_EQ(outbox[1].value("id"), "item-1");
    EXPECT_EQ(outbox[1].value("year"), "2024");
    // Each flush stopped at its first failure.
    const QList<Request> sent = requestsTo("/davoApi/library/submit");
    // Each of the three submissions starts a flush that tries only the front entry: item-1, item-1
    // again, then item-2 once item-1 has moved back. That is why the third body belongs to item-2.
    ASSERT_EQ(sent.size(), 3);
    const QJsonObject body = bodyOf(sent[2]);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Fields never set
    // on the resource, such as the publisher and the summary, still appear as keys.
    EXPECT_EQ(body.keys(),
              QStringList({"access", "app", "audience", "authors", "id", "publisher", "rights", "sentAt",
                           "source", "submittedBy", "summary", "title", "type", "url", "year"}));
    EXPECT_EQ(body.value("id"), "item-2");
    EXPECT_EQ(body.value("title"), "Klinik Eczacılık");
    EXPECT_EQ(body.value("publisher"), "");
    EXPECT_EQ(body.value("app"), "1.51.0");
    EXPECT_EQ(body.value("sentAt"), start.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z");
}

TEST_F(CentralServicesTest, AFlushRemovesAcceptedAndRefusedEntriesAndStopsAtOtherFailures) {
    MurvCentralCache cache = MurvCentralCache::open();
    auto entry = [](const QString& id) { return QVariantMap{{"id", id}, {"title", id}}; };
    // The outbox is written directly to the cache because "bozuk", a string where a map belongs,
    // could not be queued through submitted().
    cache.setValue("library_outbox",
                   QVariantList{entry("ok"), "bozuk", entry("red"), entry("hata"), entry("sonra")});
    server.on("/davoApi/library/submit", [](const Request& r) {
        const QString id = bodyOf(r).value("id").toString();
        if (id == "red") return Reply::text("{}", 400);
        if (id == "hata") return Reply::text("{}", 500);
        return Reply::text("{}", 200, "application/json");
    });
    LibraryChannel& library = services().library();
    runTask(library.flush());
    QStringList left;
    for (const QVariantMap& e : library.outbox()) left << e.value("id").toString();
    // Traced from the front: "ok" is accepted and removed, "bozuk" is dropped without a request,
    // "red" is refused and removed, "hata" fails and stays, and "sonra" is not tried. That makes
    // three requests.
    EXPECT_EQ(left, QStringList({"hata", "sonra"}));
    EXPECT_EQ(requestsTo("/davoApi/library/submit").size(), 3);

    server.on("/davoApi/library/submit", Reply::text("{}", 200, "application/json"));
    runTask(library.flush());
    EXPECT_TRUE(library.outbox().isEmpty());
    // An emptied outbox removes its key from the box instead of storing an empty list. The cache
    // puts "v_" before the names it stores.
    EXPECT_FALSE(BoxStore::box("davo_central").containsKey("v_library_outbox"));
}

TEST_F(CentralServicesTest, StartTakesOnlyHttpsOrLoopbackAddresses) {
    EXPECT_THROW(CentralServices::start("http://merkez.ornek.org/davoApi"), HttpFetchException);
    EXPECT_THROW(CentralServices::start("merkez"), HttpFetchException);
    // A rejected address leaves no instance behind. This must be checked before the accepted
    // address below creates one.
    EXPECT_EQ(CentralServices::instance(), nullptr);
    EXPECT_NO_THROW(CentralServices::start("https://merkez.ornek.org/davoApi"));
    EXPECT_NE(CentralServices::instance(), nullptr);
    EXPECT_EQ(CentralServices::configuredBaseUrl(), "");
}

/*
 * Checks the status object behind the data source list: which date each row's data carries, how
 * stored upstream results are read and merged, and which states the daily run reports. Each test
 * fills the settings and metadata boxes or a local HTTP server, drives the shared instance, and
 * then looks at what was stored, signalled or shown. The fixture replaces the upstream hosts, the
 * desktop notifier and the pause between checks, so runs need neither the network nor real
 * waiting. The boxes must be open before settings are stored, and time-dependent tests fix the
 * clock first.
 */
#include "datapacks/veri_kaynaklari_durum.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/remote_notice_service.h"
#include "drugs/kub_repository.h"
#include "drugs/paid_drug_repository.h"
#include "reminders/notification_service.h"
#include "support/data_pack_host.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"

using namespace davo;
using davo::testing::DataPackHost;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using namespace std::chrono_literals;

namespace {

// The default hour is noon. Comparisons with dates read from text or from a pack version pass hour
// 0, because those come back at midnight.
QDateTime at(int y, int m, int d, int h = 12) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// The file name is the only part of the page that carries a date, so a test sets the list's date
// through the attachment name alone.
QByteArray modulePage(const QString& attachment) {
    return "<a href=\"/storage/dynamicModulesAttachment/" + attachment.toUtf8() + "\">liste</a>";
}

// Each monograph gets its own number in the link, so the page holds as many distinct monographs as
// asked for. The update stamp is fixed at 06.10.2026, which leaves the count as the one thing a
// test varies.
QByteArray formularyPage(int monographs) {
    QByteArray html;
    for (int i = 0; i < monographs; ++i)
        html += "<a href=\"/formulario-nacional/monografias/preparados-oficinales/fn_2021_" +
                QByteArray::number(i) + ".pdf\">m</a>";
    return html + "<a href=\"/fn-actualizado-06102026.pdf\">f</a>";
}

// The status object is a process-wide instance, so SetUp opens the boxes and installs the notifier
// and pause again for each test.
struct VeriKaynaklariDurumTest : TempDocumentsTest {
    DataPackHost host;
    LoopbackHttpServer& server = host.server;
    std::shared_ptr<RecordingDesktopNotifier> notifier = std::make_shared<RecordingDesktopNotifier>();
    // Filled by the replaced pause, in the order the run asks for its waits.
    QList<std::chrono::milliseconds> pauses;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("be_settings");
        BoxStore::openBox("net_log");
        BoxStore::openBox("data_pack_meta");
        pointHostsAtServer();
        DesktopNotifier::setInstance(notifier);
        // No SmPC/PIL index: its row stays undated.
        KubRepository::resetForTests(QDir(documents).filePath("yok.json.gz"));
        // The coroutine returns at once after noting the length, so a run's waits cost no test
        // time but can still be counted.
        durum().setPauseForTests([this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            pauses.append(d);
            co_return;
        });
    }
    // One setting per host kind, with the kind as the key's suffix. All three get the same base
    // address, so the local server tells the sources apart by path alone.
    void pointHostsAtServer() {
        for (const char* kind : {"titck", "who_release", "aemps"})
            storeSetting((QByteArray(settings_keys::kUpstreamHostPrefix) + kind).constData(), server.base());
    }
    static VeriKaynaklariDurum& durum() { return VeriKaynaklariDurum::instance(); }
    static DataBox& settings() { return BoxStore::box("be_settings"); }

    // The record is written under a fixed key, so a second call replaces the first list. load()
    // has to follow the write so that the repository takes up the new record.
    void setDrugMeta(const QVariantList& sources) {
        BoxStore::openBox("paid_drugs");
        BoxStore::openBox("paid_drug_meta")
            .put("meta", QVariantMap{{"builtAt", "2026-11-10"}, {"sources", sources}});
        PaidDrugRepository::instance().load();
    }
    // Opening for write truncates, so each report replaces the previous one whole. The file is
    // flushed and closed when f goes out of scope, before the caller starts the import.
    void writeReport(const QByteArray& json) {
        QFile f(file(VeriKaynaklariDurum::kRaporDosyasi));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    // Only the status matters here: the release check asks whether the 2027-01 file exists, and
    // the reply has no body.
    void serveIcd(int status) {
        LoopbackHttpServer::Reply reply;
        reply.status = status;
        server.on("/static/releasefiles/2027-01/SimpleTabulation-ICD-11-MMS-tr.zip", reply);
    }
    // The stored marks have the form id:state, one for each state the last run found worth
    // reporting.
    QStringList notified() { return settings().get(settings_keys::kSourceNotified).toStringList(); }
};

}  // namespace

TEST_F(VeriKaynaklariDurumTest, DrugListsAreDatedOnlyByTheDrugDatabaseSources) {
    // Upstream results say newer, but without a meta record nothing tells the lists' dates.
    UstSonuc newer;
    // yeniVar stays unset, so a newer state could only come from comparing this date with the
    // data's own date, which is missing.
    newer.tarih = at(2026, 12, 1);
    newer.denetlendi = at(2026, 12, 2);
    settings().put(settings_keys::kSourceUpstreamResults,
                   QString(QJsonDocument(QJsonObject{{"titck_e_recete", newer.toJson()},
                                                     {"titck_ruhsat", newer.toJson()}})
                               .toJson()));
    // Proves that the stored results are readable. Otherwise the undated states below could come
    // from an empty result set.
    ASSERT_EQ(durum().ustSonuclari().size(), 2);
    for (const char* id : {"titck_e_recete", "titck_ruhsat", "sgk_ek4a"}) {
        const VeriKaynagi& row = *veriKaynagi(id);
        EXPECT_FALSE(durum().veriTarihi(row.id)) << id;
        EXPECT_EQ(vkDurum(row, durum().veriTarihi(row.id), durum().ustSonucu(row.id), at(2026, 12, 3)),
                  VkDurum::tarihsiz)
            << id;
    }

    // A source is found by a word in its name, and a date in the name wins over one in the info
    // text: 10.11.2026 is taken, not 01.01.2020. The second name has no date, so its info text
    // supplies 09/11/26, read as 9 November 2026.
    setDrugMeta({QVariantMap{{"name", "SKRS E-Reçete İlaç Listesi 10.11.2026"}, {"info", "01.01.2020"}},
                 QVariantMap{{"name", "Ruhsatlı Ürünler"}, {"info", "Liste tarihi: 09/11/26"}},
                 QVariantMap{{"name", "SGK EK-4A"}, {"info", "tarih yok"}},
                 QVariantMap{{"name", "SGK EK-4A 01.11.2026"}, {"info", ""}}});
    EXPECT_EQ(durum().veriTarihi("titck_e_recete"), at(2026, 11, 10, 0));
    EXPECT_EQ(durum().veriTarihi("titck_ruhsat"), at(2026, 11, 9, 0));
    EXPECT_FALSE(durum().veriTarihi("sgk_ek4a"));  // the first source with the word has no date
    EXPECT_EQ(durum().lisans("titck_ruhsat"), "TİTCK kamu duyurusu");

    // The lists as the shipped drug database names them.
    setDrugMeta({QVariantMap{{"name", "SKRS E-Reçete Listesi, 09.06.2025"}},
                 QVariantMap{{"name", "TİTCK Ruhsatlı Beşeri Tıbbi Ürünler Listesi, 05.06.2025"}},
                 QVariantMap{{"name", "SGK EK-4/A, 24.06.2026"}}});
    // These records have no info text at all, so the date comes from the name, after the comma.
    // The spelling "EK-4/A" is matched as well as "EK-4A" above.
    EXPECT_EQ(durum().veriTarihi("titck_e_recete"), at(2025, 6, 9, 0));
    EXPECT_EQ(durum().veriTarihi("titck_ruhsat"), at(2025, 6, 5, 0));
    EXPECT_EQ(durum().veriTarihi("sgk_ek4a"), at(2026, 6, 24, 0));

    // With a sample record the drug list rows take the sample licence, while a row that does not
    // come from the drug database keeps the licence from the table.
    setDrugMeta({QVariantMap{{"name", "DAVO örnek veri"}, {"info", "Uydurma ürünler"}}});
    EXPECT_EQ(durum().lisans("titck_ruhsat"), kOrnekVeri);
    EXPECT_EQ(durum().lisans("who_eml"), veriKaynagi("who_eml")->lisans);
}

TEST_F(VeriKaynaklariDurumTest, UnreadableStoredResultsReadAsNone) {
    UstSonuc ok;
    ok.aciklama = "tamam";
    const QString good = QJsonDocument(QJsonObject{{"icd11", ok.toJson()}}).toJson();
    settings().put(settings_keys::kSourceUpstreamResults, good);
    // The good value must read back first, so that the empty results below are due to the bad
    // values and not to the key or format.
    ASSERT_EQ(durum().ustSonuclari().size(), 1);
    EXPECT_EQ(durum().ustSonucu("icd11")->aciklama, "tamam");

    // The cases cover a wrong variant type, broken JSON, an array in place of the object and an
    // entry that is not an object. In the fifth, icd11 alone would be readable, but the wrongly
    // typed yeniVar of aemps_fn discards the whole set.
    const QVariant bad[] = {QVariant(5),
                            QVariant(QString()),
                            QVariant("{bozuk"),
                            QVariant("[1]"),
                            QVariant(R"({"icd11":{"aciklama":"a"},"aemps_fn":{"yeniVar":"evet"}})"),
                            QVariant(R"({"icd11":3})")};
    for (const QVariant& v : bad) {
        settings().put(settings_keys::kSourceUpstreamResults, v);
        EXPECT_TRUE(durum().ustSonuclari().isEmpty()) << v.toString().toStdString();
    }
}

TEST_F(VeriKaynaklariDurumTest, CheckOfOneRowKeepsTheOtherStoredResults) {
    UstSonuc other;
    other.aciklama = "başka";
    settings().put(settings_keys::kSourceUpstreamResults,
                   QString(QJsonDocument(QJsonObject{{"aemps_fn", other.toJson()}}).toJson()));
    serveIcd(404);
    QSignalSpy spy(&durum(), &VeriKaynaklariDurum::changed);
    // The check merges its result into the stored map. A 404 means the next release is not out, so
    // yeniVar is false rather than unset, and the aemps_fn entry written above must survive.
    const std::optional<UstSonuc> result = runTask(durum().denetle(*veriKaynagi("icd11")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->yeniVar, false);
    EXPECT_EQ(durum().ustSonuclari().keys().size(), 2);
    EXPECT_EQ(durum().ustSonucu("aemps_fn")->aciklama, "başka");
    // Counted before the next call, so it covers exactly one check of one row.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(runTask(durum().denetle(*veriKaynagi("who_eml"))));  // no upstream check
}

TEST_F(VeriKaynaklariDurumTest, PackStateFollowsTheNoticeRefresh) {
    // A fixed clock lets the check time of the state be compared exactly.
    ScopedClock clock(at(2026, 12, 5));
    EXPECT_FALSE(durum().ustSonucu("veri_paketi"));
    EXPECT_FALSE(durum().veriTarihi("veri_paketi"));

    host.publish("2026-12-01", DataPackHost::pack("2026-12-01"));
    DataPackService::instance().setRemoteManifestUrl(host.manifestUrl());
    runTask(RemoteNoticeService::instance().refresh());
    std::optional<UstSonuc> state = durum().ustSonucu("veri_paketi");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->aciklama, "sunucudaki paket: 2026-12-01");
    // With nothing installed the offered pack does not count as newer, and the row's date falls
    // back to the offered version.
    EXPECT_EQ(state->yeniVar, false);
    EXPECT_EQ(state->denetlendi, at(2026, 12, 5));
    EXPECT_EQ(durum().veriTarihi("veri_paketi"), at(2026, 12, 1, 0));  // the offered version

    // No second refresh follows: the state is worked out anew when asked for. Installed 2026-11-01
    // is older than the offered 2026-12-01, so yeniVar turns true and the date now comes from the
    // installed version.
    BoxStore::box("data_pack_meta").put("installedVersion", "2026-11-01");
    state = durum().ustSonucu("veri_paketi");
    EXPECT_EQ(state->aciklama, "sunucuda daha yeni paket var: 2026-12-01");
    EXPECT_EQ(state->yeniVar, true);
    EXPECT_EQ(durum().veriTarihi("veri_paketi"), at(2026, 11, 1, 0));
}

TEST_F(VeriKaynaklariDurumTest, TaskReportIsImportedOnlyWhenNewerAndWhole) {
    settings().put(settings_keys::kSourceLastCheck, "2026-12-01T08:00:00");
    // The report's time, 2 December 06:30, is after the stored check of 1 December 08:00, so it is
    // taken. The icd11 entry has a string where an object belongs and is skipped alone, which
    // leaves two results of three; the unknown surum key is ignored.
    const QByteArray report = R"({"denetlendi":"2026-12-02T06:30:00","kaynaklar":[
        {"id":"titck_ruhsat","kaynak":{"aciklama":"10.12.2026 tarihli liste","tarih":"2026-12-10T00:00:00",
                                       "denetlendi":"2026-12-02T06:30:00"}},
        {"id":"icd11","kaynak":"yok"},
        {"id":"aemps_fn","kaynak":{"hata":"Sunucu 500 döndürdü.","denetlendi":"2026-12-02T06:31:00"}}],
        "surum":"baska"})";
    writeReport(report);
    QSignalSpy spy(&durum(), &VeriKaynaklariDurum::changed);
    runTask(durum().gorevRaporunuOku());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(durum().sonDenetim(), QDateTime(QDate(2026, 12, 2), QTime(6, 30)));
    const QHash<QString, UstSonuc> results = durum().ustSonuclari();
    EXPECT_EQ(results.size(), 2);
    EXPECT_EQ(results.value("titck_ruhsat").aciklama, "10.12.2026 tarihli liste");
    EXPECT_EQ(results.value("aemps_fn").hata, "Sunucu 500 döndürdü.");

    // The same report again: not after the last check.
    const QVariant stored = settings().get(settings_keys::kSourceUpstreamResults);
    // Emptied so that a second import would show; the stored value is put back for the comparisons
    // below.
    settings().put(settings_keys::kSourceUpstreamResults, "{}");
    runTask(durum().gorevRaporunuOku());
    EXPECT_TRUE(durum().ustSonuclari().isEmpty());
    settings().put(settings_keys::kSourceUpstreamResults, stored);

    // Broken reports change nothing.
    for (const QByteArray& broken :
         {QByteArray("{bozuk"), QByteArray(R"({"denetlendi":"2026-12-09T00:00:00","kaynaklar":[5]})"),
          QByteArray(
              R"({"denetlendi":"2026-12-09T00:00:00","kaynaklar":[{"id":"x","kaynak":{"yeniVar":1}}]})")}) {
        // The two parsable reports are dated 9 December, later than the last check, so it is their
        // content and not their age that rejects them. A mistyped field inside an entry rejects
        // the whole report, unlike the icd11 string above.
        writeReport(broken);
        runTask(durum().gorevRaporunuOku());
        EXPECT_EQ(settings().get(settings_keys::kSourceUpstreamResults), stored) << broken.constData();
        EXPECT_EQ(durum().sonDenetim(), QDateTime(QDate(2026, 12, 2), QTime(6, 30))) << broken.constData();
    }
    // Still the one signal from the first import: neither the repeated report nor the broken ones
    // announce a change.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(VeriKaynaklariDurumTest, DailyRunNotifiesNewStatesOnce) {
    ScopedClock clock(at(2027, 1, 20));
    // 15.01.2027 is after the shipped vehicle list's date of 28.09.2026, so that row is newer
    // upstream. The other module's attachment of 01.06.2026 brings nothing newer, and its row is
    // reported as overdue instead.
    server.on("/dinamikmodul/138", LoopbackHttpServer::Reply::text(modulePage("liste-15.01.2027_a.pdf")));
    server.on("/dinamikmodul/57", LoopbackHttpServer::Reply::text(modulePage("liste-01.06.2026_a.pdf")));
    serveIcd(200);
    // One monograph more than the 81 imported, which makes the formulary row newer upstream
    // whatever its stamp says.
    server.on("/profesional-sanitario/formulacion-magistral/formulario-nacional/",
              LoopbackHttpServer::Reply::text(formularyPage(82)));

    runTask(durum().otomatikDenetle());
    ASSERT_EQ(notifier->shown.size(), 1);
    const RecordingDesktopNotifier::Shown first = notifier->shown.first();
    EXPECT_EQ(first.id, 1447383625);
    // The title counts all four states while the body names only the first three. The fourth,
    // aemps_fn, appears in the stored marks below.
    EXPECT_EQ(first.title, "4 veri kaynağı güncellenmeli");
    EXPECT_EQ(
        first.body,
        "TİTCK Araç Uyarı Üçgenleri listesi (kaynakta yeni sürüm) · TİTCK Ek İzlemeye Tabi İlaçlar listesi "
        "(gecikmiş) · DSÖ ICD-11 tanı kodları (Türkçe) (kaynakta yeni sürüm)");
    EXPECT_EQ(notified(), (QStringList{"titck_arac_uyari:kaynaktaYeni", "titck_ek_izleme:gecikmis",
                                       "icd11:kaynaktaYeni", "aemps_fn:kaynaktaYeni"}));
    // Pauses fall between checks, not after the last one, so six checks give five.
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(5, 3s));  // six checks
    EXPECT_EQ(durum().sonDenetim(), at(2027, 1, 20));
    EXPECT_FALSE(durum().calisiyor());

    // Within 24 hours nothing runs at all.
    const qsizetype requests = server.requests().size();
    // Moves the clock to 11:00 on 21 January, one hour short of a full day since the last check.
    Clock::advance(23LL * 3600 * 1000);
    runTask(durum().otomatikDenetle());
    EXPECT_EQ(server.requests().size(), requests);

    // The next day the same states stay quiet.
    Clock::setNow(at(2027, 1, 21));
    runTask(durum().otomatikDenetle());
    EXPECT_EQ(notifier->shown.size(), 1);
    EXPECT_EQ(notified().size(), 4);

    // The vehicle list is no longer newer upstream and the chambers table turns overdue.
    Clock::setNow(at(2027, 1, 24));
    // 01.09.2026 lies before the shipped 28.09.2026, so the row stops being newer and its mark
    // disappears from the stored list.
    server.on("/dinamikmodul/138", LoopbackHttpServer::Reply::text(modulePage("liste-01.09.2026_a.pdf")));
    runTask(durum().otomatikDenetle());
    ASSERT_EQ(notifier->shown.size(), 2);
    // Only the state without a stored mark is announced, so the title takes its singular form
    // although four states still hold.
    EXPECT_EQ(notifier->shown.last().title, "Bir veri kaynağı güncellenmeli");
    EXPECT_EQ(notifier->shown.last().body, "TEB eczacı odaları rehberi (gecikmiş)");
    // The list is rebuilt in table order, not appended to: the new teb_odalar mark stands before
    // aemps_fn.
    EXPECT_EQ(notified(), (QStringList{"titck_ek_izleme:gecikmis", "icd11:kaynaktaYeni",
                                       "teb_odalar:gecikmis", "aemps_fn:kaynaktaYeni"}));

    // A platform that cannot show the notification does not break the run.
    notifier->failWith = "tepsi yok";
    EXPECT_NO_THROW(NotificationService::showNow("gövde", VeriKaynaklariDurum::kBildirimId, "başlık"));
}

TEST_F(VeriKaynaklariDurumTest, ClosedSettingsBoxReadsNoneAndWritesNothing) {
    settings().put(settings_keys::kSourceLastCheck, "2026-12-01T08:00:00");
    BoxStore::closeAll();
    EXPECT_FALSE(durum().sonDenetim());
    EXPECT_TRUE(durum().ustSonuclari().isEmpty());
    // With no readable last check, an automatic run counts as due.
    EXPECT_TRUE(durum().otomatikZamani());

    // Newer than the stored check, so an open box would let this report in. Only the closed box
    // keeps it from being imported.
    writeReport(
        R"({"denetlendi":"2026-12-05T00:00:00","kaynaklar":[{"id":"icd11","kaynak":{"aciklama":"x"}}]})");
    runTask(durum().gorevRaporunuOku());
    // Reopened to read what was kept: the last check still has its old value and the results key
    // was never created.
    BoxStore::openBox("be_settings");
    EXPECT_EQ(settings().get(settings_keys::kSourceLastCheck), "2026-12-01T08:00:00");
    EXPECT_FALSE(settings().containsKey(settings_keys::kSourceUpstreamResults));
}

/*
 * Checks the table of data sources and the rules built on it: reading dates out of text, choosing
 * a row's state, storing check results as JSON, and asking upstream whether something newer
 * exists. The table, date and state tests call the functions directly with fixed values. The
 * upstream tests serve small pages from a local server whose address is stored for each host kind,
 * then run a check and compare the result it returns. Some pass that result on to the state rule,
 * which joins the two halves.
 */
#include "datapacks/veri_kaynaklari.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "core/net/net_log.h"
#include "core/settings_keys.h"
#include "drugs/regulatory_flags.h"
#include "drugs/who_eml.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;

namespace {

// Midnight by default, the time that dates read from text carry.
QDateTime day(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// An unknown id is reported by name, which points to the renamed or removed row.
const VeriKaynagi& row(const char* id) {
    const VeriKaynagi* r = veriKaynagi(QString::fromLatin1(id));
    EXPECT_NE(r, nullptr) << id;
    return *r;
}

// The medicines agency's module page as it links its attachments.
QByteArray titckPage(const QStringList& names) {
    QByteArray html = "<html><body><ul>";
    // Absolute links on a foreign host: the date has to come from the attachment's name, whatever
    // host the link names.
    for (const QString& n : names)
        html += "<li><a href=\"https://example.test/storage/dynamicModulesAttachment/" + n.toUtf8() +
                "\">Liste</a></li>";
    return html + "</ul></body></html>";
}

// The national formulary page: `count` monographs (the first repeated once) and the update stamp.
QByteArray aempsPage(int count, const QString& updated) {
    QByteArray html = "<html><body>";
    const QByteArray base = "/profesional-sanitario/formulacion-magistral/formulario-nacional/monografias/";
    // The number picks the directory by its remainder, so links 0, 1 and 2 cover the three kinds
    // and any page of three or more holds them all.
    for (int i = 0; i < count; ++i) {
        const QByteArray kind = i % 3 == 0   ? "formulas-magistrales-tipificadas"
                                : i % 3 == 1 ? "formulas-magistrales-tipificadas-pediatricas"
                                             : "preparados-oficinales";
        html += "<a href=\"" + base + kind + "/fn_2021_" + QByteArray::number(i) + "_mono.pdf\">m</a>\n";
    }
    // The same directory and file name as link 0, so a count of links would be one too high and
    // only a count of distinct monographs is right.
    html += "<a href=\"" + base + "formulas-magistrales-tipificadas/fn_2021_0_mono.pdf\">tekrar</a>\n";
    // The stamp is eight digits, day, month and year: 06102026 is 6 October 2026.
    html += "<a href=\"/documents/fn-actualizado-" + updated.toUtf8() + ".pdf\">Formulario</a></body></html>";
    return html;
}

// The upstream tests share this setup. The net_log box is open because some tests assert whether a
// request was logged.
struct VeriKaynaklariTest : TempDocumentsTest {
    LoopbackHttpServer server;
    UygulamaHttp http;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("be_settings");
        BoxStore::openBox("net_log");
        for (const char* kind : {"titck", "who_release", "aemps"})
            storeSetting((QByteArray(settings_keys::kUpstreamHostPrefix) + kind).constData(), server.base());
    }
    // The time is passed in rather than read from the clock, so the check time in the result is
    // predictable.
    UstSonuc check(const UstDenetim& d, const QDateTime& now = day(2026, 12, 1, 9)) {
        return runTask(vkUstDenetle(d, http, now));
    }
};

}  // namespace

TEST(VeriKaynaklariTable, EighteenRowsWithTheirLimitsChecksAndLicences) {
    const QList<VeriKaynagi>& rows = veriKaynaklari();
    ASSERT_EQ(rows.size(), 18);
    QSet<QString> ids;
    // A set of ids as large as the list means that no id occurs twice, on which the lookup by id
    // depends.
    for (const VeriKaynagi& r : rows) ids.insert(r.id);
    EXPECT_EQ(ids.size(), 18);
    EXPECT_EQ(rows.first().id, "titck_arac_uyari");
    EXPECT_EQ(rows.last().id, "uzak_duyuru");

    // Upstream checks: four agency modules, the ICD-11 release and the formulary, in that order.
    QStringList checks;
    for (const VeriKaynagi& r : rows)
        if (r.ust) checks << r.id;
    EXPECT_EQ(checks, (QStringList{"titck_arac_uyari", "titck_ek_izleme", "titck_e_recete", "titck_ruhsat",
                                   "icd11", "aemps_fn"}));
    EXPECT_EQ(row("titck_arac_uyari").ust->adres(),
              QStringLiteral("https://www.titck.gov.tr/dinamikmodul/138"));
    // The next file is derived from the release in use by moving one year on: 2026-01 leads to
    // 2027-01.
    EXPECT_EQ(row("icd11").ust->surum, "2026-01");
    EXPECT_EQ(row("icd11").ust->sonrakiDosya(),
              "https://icdcdn.who.int/static/releasefiles/2027-01/SimpleTabulation-ICD-11-MMS-tr.zip");
    // Without an age limit this row cannot become overdue by time; only the release check can call
    // it out of date.
    EXPECT_FALSE(row("icd11").azamiGun);
    EXPECT_EQ(row("titck_duyuru").azamiGun, 1);
    EXPECT_EQ(row("fizikokimya").azamiGun, 730);
    EXPECT_EQ(row("danistay").tur, VkTur::canli);

    // The fixed dates of the shipped tables all read as dates.
    for (const char* id : {"titck_arac_uyari", "titck_ek_izleme", "turk_farmakopesi", "who_eml", "teb_odalar",
                           "aemps_fn", "fizikokimya"})
        EXPECT_TRUE(vkTarihCoz(vkSabitTarih(QString::fromLatin1(id)))) << id;
    EXPECT_EQ(vkTarihCoz(vkSabitTarih("titck_arac_uyari")), day(2026, 9, 28));

    // Samples say so; the real WHO and ICD-11 tables name their release and licence.
    for (const char* id : {"titck_arac_uyari", "titck_ek_izleme", "turk_farmakopesi"})
        EXPECT_EQ(row(id).lisans, kOrnekVeri) << id;
    // No price list and no product-document index ships: the rows say so, with no sample licence.
    EXPECT_TRUE(row("ilac_fiyat").lisans.isEmpty());
    EXPECT_TRUE(row("ilac_fiyat").guncelleme.startsWith("Yüklü ilaç fiyat listesi yok"));
    EXPECT_FALSE(row("ilac_fiyat").guncelleme.contains("Ayarlar"));
    EXPECT_TRUE(row("kub_dizini").guncelleme.startsWith("Yüklü KÜB / KT dizini yok"));
    EXPECT_NE(row("kub_dizini").lisans, kOrnekVeri);
    EXPECT_FALSE(row("sgk_ek4a").kullanim.contains("iskonto"));
    EXPECT_TRUE(row("who_eml").lisans.contains("bütün bölümler"));
    EXPECT_TRUE(row("who_eml").lisans.contains("13.04.2026"));
    EXPECT_TRUE(row("who_eml").lisans.contains("CC BY-NC-SA 3.0 IGO"));
    // The shipped agency lists are partial and the registry says so; the WHO table is complete.
    setRegulatoryTablesForTests(std::nullopt, std::nullopt);
    setWhoEmlTableForTests(std::nullopt);
    // The fallback text makes a missing note fail the comparison instead of throwing.
    for (const char* id : {"titck_arac_uyari", "titck_ek_izleme"})
        EXPECT_TRUE(vkKismiTablo(QString::fromLatin1(id)).value_or("").startsWith("Kısmi tablo:")) << id;
    for (const char* id : {"who_eml", "turk_farmakopesi", "icd11"})
        EXPECT_FALSE(vkKismiTablo(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(row("icd11").lisans.contains("2024-01"));
    EXPECT_EQ(row("sgk_ek4a").lisans, "SGK resmî liste");
}

TEST(VeriKaynaklariDates, FirstDayMonthYearInTheText) {
    // Two-digit years belong to this century, so 04/03/26 is 4 March 2026. Years 1999 and 2101
    // fall outside the accepted range, and 12.03.202 must not be cut down to a two-digit year.
    // Year-first text does not match.
    const struct {
        const char* text;
        std::optional<QDate> date;
    } cases[] = {
        {"Liste_15.10.2026", QDate(2026, 10, 15)},
        {"04/03/26 tarihli", QDate(2026, 3, 4)},
        {"01.02.2027 ve 05.05.2028", QDate(2027, 2, 1)},  // the first one counts
        {"31.02.2026", std::nullopt},                     // no such day: not rolled into March
        {"29.02.2028", QDate(2028, 2, 29)},
        {"00.05.2026", std::nullopt},
        {"12.13.2026", std::nullopt},
        {"12.03.1999", std::nullopt},
        {"12.03.2101", std::nullopt},
        {"12.03.202", std::nullopt},
        {"2026-03-12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> got = vkTarihCoz(QString::fromUtf8(c.text));
        // Both sides are optional dates, so a text without a date matches only an expected empty
        // value.
        EXPECT_EQ(got ? std::optional(got->date()) : std::nullopt, c.date) << c.text;
        if (got) {
            EXPECT_EQ(got->time(), QTime(0, 0)) << c.text;
        }
    }
}

// A result that says newer wins even without a data date. A missing date outranks a failed check,
// and so does an overdue age, but a failed check outranks an up-to-date age. ICD-11 without date
// or result still counts as current.
TEST(VeriKaynaklariState, RulesInOrder) {
    // A copy that the cases refer to, so it has to live as long as they do.
    VeriKaynagi limited = row("titck_e_recete");  // 14 days, has an upstream check
    const QDateTime data = day(2026, 11, 1);
    // Leaving the first argument empty means that the check gave no verdict, so the state has to
    // come from comparing the dates.
    auto result = [](std::optional<bool> newer, std::optional<QDateTime> date = std::nullopt,
                     std::optional<QString> error = std::nullopt) {
        UstSonuc s;
        s.yeniVar = newer;
        s.tarih = date;
        s.hata = error;
        return std::optional(s);
    };
    const auto failed = result(std::nullopt, std::nullopt, QStringLiteral("Sunucu 500 döndürdü."));
    const QDateTime icdData = day(2026, 1, 1);
    // The limit is 14 days. Data of 1 November is current on the 12th (11 days), approaching on
    // the 13th (12 days) and overdue on the 16th (15 days). Upstream dates compare by day, so
    // 18:00 on the same day is not newer. An explicit false beats a later upstream date.
    const struct {
        const char* name;
        // A reference, not a copy: each row named in a case must outlive the loop below.
        const VeriKaynagi& source;
        std::optional<QDateTime> data;
        std::optional<UstSonuc> upstream;
        QDateTime now;
        VkDurum expected;
    } cases[] = {
        {"11 days", limited, data, std::nullopt, day(2026, 11, 12, 10), VkDurum::guncel},
        {"12 days", limited, data, std::nullopt, day(2026, 11, 13, 10), VkDurum::yaklasiyor},
        {"15 days", limited, data, std::nullopt, day(2026, 11, 16, 10), VkDurum::gecikmis},
        {"15 days, check failed", limited, data, failed, day(2026, 11, 16, 10), VkDurum::gecikmis},
        {"5 days, check failed", limited, data, failed, day(2026, 11, 6), VkDurum::erisilemedi},
        {"no date, check failed", limited, std::nullopt, failed, day(2026, 11, 6), VkDurum::tarihsiz},
        {"no date, newer upstream", limited, std::nullopt, result(std::nullopt, day(2026, 12, 1)),
         day(2026, 11, 6), VkDurum::tarihsiz},
        {"later attachment", limited, data, result(std::nullopt, day(2026, 11, 2)), day(2026, 11, 3),
         VkDurum::kaynaktaYeni},
        {"same-day attachment", limited, data, result(std::nullopt, day(2026, 11, 1, 18)), day(2026, 11, 3),
         VkDurum::guncel},
        {"said not newer", limited, data, result(false, day(2026, 11, 5)), day(2026, 11, 6), VkDurum::guncel},
        {"said newer, undated", limited, std::nullopt, result(true), day(2026, 11, 6), VkDurum::kaynaktaYeni},
        {"ICD 404", row("icd11"), icdData, result(false), day(2026, 12, 1), VkDurum::guncel},
        {"ICD 200", row("icd11"), icdData, result(true), day(2026, 12, 1), VkDurum::kaynaktaYeni},
        {"ICD 500", row("icd11"), icdData, failed, day(2026, 12, 1), VkDurum::erisilemedi},
        {"pack without date", row("veri_paketi"), std::nullopt, std::nullopt, day(2026, 12, 1),
         VkDurum::tarihsiz},
        {"ICD without result", row("icd11"), std::nullopt, std::nullopt, day(2026, 12, 1), VkDurum::guncel},
    };
    for (const auto& c : cases) EXPECT_EQ(vkDurum(c.source, c.data, c.upstream, c.now), c.expected) << c.name;
}

TEST(VeriKaynaklariResult, JsonRoundTripAndStrictTypes) {
    UstSonuc s;
    s.tarih = day(2026, 10, 6);
    s.aciklama = "82 monograf";
    s.yeniVar = true;
    s.denetlendi = day(2026, 12, 1, 9);
    const std::optional<UstSonuc> back = UstSonuc::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tarih, s.tarih);
    EXPECT_EQ(back->yeniVar, true);
    // Unset fields must come back unset, since an error in the result turns a row's state to
    // unreachable.
    EXPECT_FALSE(back->hata);
    EXPECT_EQ(back->denetlendi, s.denetlendi);
    // An unset error is left out of the JSON rather than written as null.
    EXPECT_FALSE(s.toJson().contains("hata"));

    // A date string that cannot be read is dropped and the rest still loads, with an empty
    // description and the epoch as check time. A value of the wrong type, as below, fails the
    // whole result.
    const std::optional<UstSonuc> bare = UstSonuc::fromJson(QJsonObject{{"tarih", "bozuk"}});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->tarih);
    EXPECT_EQ(bare->aciklama, "");
    EXPECT_EQ(bare->denetlendi.toMSecsSinceEpoch(), 0);
    EXPECT_FALSE(UstSonuc::fromJson(QJsonObject{{"yeniVar", "evet"}}));
    EXPECT_FALSE(UstSonuc::fromJson(QJsonObject{{"hata", 5}}));
}

TEST_F(VeriKaynaklariTest, ModulePageGivesItsNewestDatedAttachment) {
    server.on("/dinamikmodul/138", LoopbackHttpServer::Reply::text(
                                       titckPage({"15.10.2026-arac-listesi_a1.pdf", "liste-01.02.2027_b2.pdf",
                                                  "genel-duyuru_c3.pdf", "31.02.2027-bozuk_d4.pdf"}),
                                       200, "text/html"));
    // Of four attachments two have a valid date, and 1 February 2027 is the later. 31.02.2027 is
    // no real day; rolled over into March it would have won.
    const UstSonuc s = check(UstDenetim::titckModul(138), day(2027, 2, 3, 9));
    EXPECT_FALSE(s.hata);
    EXPECT_EQ(s.tarih, day(2027, 2, 1));
    EXPECT_EQ(s.aciklama, "01.02.2027 tarihli liste");
    // Unset, not false: a module check reports only the date and leaves the verdict to the
    // comparison with the row's own data.
    EXPECT_FALSE(s.yeniVar);
    EXPECT_EQ(s.denetlendi, day(2027, 2, 3, 9));
    // Fetched through the logged routine.
    ASSERT_FALSE(NetLog::instance().all().isEmpty());

    server.on("/dinamikmodul/57", LoopbackHttpServer::Reply::text(titckPage({"genel_x.pdf"})));
    // A page that loads but has no dated attachment is an error, so a changed page layout does not
    // pass for "nothing new".
    const UstSonuc none = check(UstDenetim::titckModul(57));
    EXPECT_EQ(none.hata, "Sayfada tarihli dosya bulunamadı — sayfa biçimi değişmiş olabilir.");
    EXPECT_EQ(none.aciklama, "");

    // The status decides here; the body is not searched for attachments.
    server.on("/dinamikmodul/43", LoopbackHttpServer::Reply::text("yok", 503));
    EXPECT_EQ(check(UstDenetim::titckModul(43)).hata, "Sunucu 503 döndürdü.");
}

TEST_F(VeriKaynaklariTest, FormularyCountsDistinctMonographsAgainstTheImported) {
    const VeriKaynagi& formulary = row("aemps_fn");
    // The date of the shipped import, against which the state rule compares the page's stamp.
    const std::optional<QDateTime> shipped = vkTarihCoz(vkSabitTarih(formulary.id));
    const QString path = "/profesional-sanitario/formulacion-magistral/formulario-nacional/";
    const QDateTime now = day(2026, 12, 1);

    server.on(path.toUtf8(), LoopbackHttpServer::Reply::text(aempsPage(81, "06102026"), 200, "text/html"));
    const UstSonuc same = check(*formulary.ust, now);
    // The page has 82 links, but the first monograph is linked twice, so 81 are counted.
    EXPECT_EQ(aempsMonografSayisi(QString::fromUtf8(aempsPage(81, "06102026"))), 81);
    EXPECT_EQ(same.aciklama, "81 monograf (aktarılan 81), en yeni güncelleme 06.10.2026");
    // An equal count gives no verdict, and the state is then decided by the dates.
    EXPECT_FALSE(same.yeniVar);
    EXPECT_EQ(vkDurum(formulary, shipped, same, now), VkDurum::guncel);

    server.on(path.toUtf8(), LoopbackHttpServer::Reply::text(aempsPage(82, "06102026"), 200, "text/html"));
    const UstSonuc more = check(*formulary.ust, now);
    // The stamp is unchanged, so the count alone, 82 against 81, makes this newer.
    EXPECT_EQ(more.yeniVar, true);
    EXPECT_EQ(vkDurum(formulary, shipped, more, now), VkDurum::kaynaktaYeni);

    // Answered with success but without a single monograph link. Zero is reported as an error and
    // not as a smaller list.
    server.on(path.toUtf8(), LoopbackHttpServer::Reply::text("<html>boş</html>"));
    EXPECT_EQ(check(*formulary.ust, now).hata, "Listede monograf bulunamadı — sayfa değişmiş olabilir.");
}

TEST(VeriKaynaklariPages, FormularyNewestOfUpdateStampsAndYears) {
    // The year in a monograph's file name counts as 1 January of that year, so 2027 beats the
    // stamp of 15.03.2026. The stamp 99999999 is no date and is passed over.
    const QString page =
        "<a href=\"/formulario-nacional/x/fn_2027_abc.pdf\">"
        "<a href=\"/doc-actualizado-15032026.pdf\"><a href=\"/doc-actualizado-99999999.pdf\">";
    EXPECT_EQ(aempsEnYeniTarih(page), day(2027, 1, 1));
    // The latest stamp wins, not the last one in the text: 15 March comes after 1 February.
    EXPECT_EQ(aempsEnYeniTarih("actualizado-15032026 actualizado-01022026"), day(2026, 3, 15));
    // The quote between the directory and the file name ends the link, so the year behind it does
    // not count.
    EXPECT_FALSE(aempsEnYeniTarih("formulario-nacional/\"fn_2027_x"));
}

TEST_F(VeriKaynaklariTest, ReleaseCheckIsAnUnloggedHeadWithoutOurUserAgent) {
    // The check asks for the release after the given one, hence the 2027-01 path.
    const UstDenetim icd = UstDenetim::icd11Surum("2026-01");
    const QByteArray path = "/static/releasefiles/2027-01/SimpleTabulation-ICD-11-MMS-tr.zip";
    // Only 404 and 200 give a verdict. With 500 it stays unset and an error is set, so a server
    // fault is not mistaken for a release that is still to come.
    const struct {
        int status;
        std::optional<bool> newer;
        QString text;
        std::optional<QString> error;
    } cases[] = {
        {404, false, "2027-01 sürümü henüz yok", std::nullopt},
        {200, true, "2027-01 sürümü yayımlanmış", std::nullopt},
        {500, std::nullopt, "", QStringLiteral("Beklenmeyen yanıt: HTTP 500")},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer::Reply reply;
        reply.status = c.status;
        // Replaces the reply for the same path, so each round meets its own status.
        server.on(path, reply);
        const UstSonuc s = check(icd);
        EXPECT_EQ(s.yeniVar, c.newer) << c.status;
        EXPECT_EQ(s.aciklama, c.text) << c.status;
        EXPECT_EQ(s.hata, c.error) << c.status;
    }
    // One request per check: even the 500 is not tried again.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().first().method, "HEAD");
    EXPECT_NE(server.requests().first().header("User-Agent"), kUserAgent.toUtf8());
    // The module check above leaves a log entry, while this one must leave none.
    EXPECT_TRUE(NetLog::instance().all().isEmpty());
}

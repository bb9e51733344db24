/*
 * Exercises the duty pharmacy screen and its home panel with canned JSON in place of the
 * provinces' open data. The fixture's answer and failure flag are read at each request, so a test
 * changes them and then refreshes or opens the screen again. Downloaded lists are kept in the
 * settings box under a key for each province, which lets a later failing load show an older list.
 * The clock decides whether a list counts as today's. Cards are numbered in the order shown, so a
 * key such as "duty-call-2" means the third card on display.
 */
#include "agenda/ui/duty_pharmacy_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "agenda/ui/home_agenda_panels.h"
#include "core/net/http_fetch.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/chip.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

namespace davo {
namespace {

using test::click;
using test::findByKey;
using test::ScreenHarness;
using test::waitFor;

// The records are uneven on purpose: only the first has coordinates, the second has an empty
// telephone number, and the third has no date. LokasyonX is the longitude and LokasyonY the
// latitude, the reverse of the order a map query takes.
const char kIzmir[] = R"([
  {"Adi":"Deniz Eczanesi","Bolge":"Konak","Adres":"Cumhuriyet Blv. 10","Telefon":"02324215566",
   "BolgeAciklama":"Alsancak","LokasyonX":27.14,"LokasyonY":38.42,"Tarih":"2026-10-01T00:00:00"},
  {"Adi":"Şifa Eczanesi","Bolge":"Bornova","Adres":"Kazımdirik Mah.","Telefon":"",
   "Tarih":"2026-10-01T00:00:00"},
  {"Adi":"Çınar Eczanesi","Bolge":"Bornova","Adres":"İNÖNÜ CAD. 3","Telefon":"2323334455"}
])";

struct DutyScreenTest : test::ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    QStringList asked;
    QByteArray answer = kIzmir;
    bool fails = false;

    void SetUp() override {
        ShellFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(21, 0)));
        LinkOpener::setInstance(opener);
        // The same answer is served whatever the address, so a test must pair the signed-in
        // province with JSON in that province's field names.
        DutyPharmacyService::setJsonGetterForTests([this](QString url) -> QCoro::Task<QJsonValue> {
            asked << url;
            if (fails) throw HttpFetchException(http_messages::kNoConnection);
            co_return QJsonDocument::fromJson(answer).array();
        });
    }
    void TearDown() override {
        harness.reset();
        ShellFixture::TearDown();
    }
    void signIn(const QString& province) {
        MemberProfile profile;
        profile.province = province;
        addUser("eczaci", profile);
        login("eczaci");
    }
    // Returns only after the first load has ended, well or badly. EXPECT is used because ASSERT
    // does not compile in a function that returns a value.
    DutyPharmacyScreen* open() {
        harness = std::make_unique<ScreenHarness>();
        auto* s = harness->push(new DutyPharmacyScreen);
        EXPECT_TRUE(waitFor([s] { return !s->isLoading(); }));
        return s;
    }
    static QString text(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString("<none>");
    }
    // Stops at the first missing number, so it relies on cards being numbered from 0 without gaps.
    // A filtered list is numbered anew: with Konak alone, the former card 2 is found as card 0.
    static QStringList names(const QWidget* s) {
        QStringList out;
        for (int i = 0;; ++i) {
            QWidget* card = findByKey(s, QString("duty-card-%1").arg(i));
            if (!card) return out;
            out << text(card, "duty-name");
        }
    }
    static void search(DutyPharmacyScreen* s, const QString& text) {
        findByKey<QLineEdit>(s, "duty-search")->setText(text);
        ScreenHarness::settle();
    }
};

TEST_F(DutyScreenTest, ProvinceWithoutOpenDataPointsToEDevletUntilOneIsChosen) {
    signIn("Ankara");
    DutyPharmacyScreen* s = open();
    // A province without open data causes no request, and with nothing to load the refresh button
    // is disabled too.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(
        text(s, "duty-unsupported-text").startsWith("Ankara için otomatik nöbetçi eczane verisi henüz yok."));
    EXPECT_FALSE(findByKey<Chip>(s, "duty-province-izmir")->isChecked());
    EXPECT_FALSE(findByKey<Chip>(s, "duty-province-kayseri")->isChecked());
    EXPECT_FALSE(findByKey<QToolButton>(s, "duty-refresh")->isEnabled());
    click(s, "duty-edevlet");
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0].toString(),
              "https://www.turkiye.gov.tr/saglik-titck-nobetci-eczane-sorgulama");

    click(s, "duty-province-izmir");
    ASSERT_TRUE(waitFor([s] { return !s->isLoading(); }));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(findByKey(s, "duty-unsupported"));
    EXPECT_FALSE(findByKey(s, "duty-edevlet"));
    EXPECT_TRUE(findByKey<Chip>(s, "duty-province-izmir")->isChecked());
    EXPECT_EQ(text(s, "duty-province-label"), "İl:");
    // The day comes from the records, and the one record without a date does not prevent it from
    // being shown. The time in the source line is that of the download.
    EXPECT_EQ(text(s, "duty-summary"), "3 nöbetçi eczane · 1 Ekim 2026");
    EXPECT_TRUE(
        text(s, "duty-source")
            .startsWith("Kaynak: İzmir Büyükşehir Belediyesi Açık Veri · indirildi 01.10.2026 21:00"));
    EXPECT_FALSE(findByKey(s, "duty-stale"));
}

TEST_F(DutyScreenTest, WithoutProfileProvince) {
    signIn("");
    DutyPharmacyScreen* s = open();
    EXPECT_EQ(text(s, "duty-unsupported-text"), "Üyelik profilinizde il yok. Aşağıdan bir il seçin.");
    EXPECT_EQ(text(s, "duty-province-label"), "Desteklenen iller:");
    // There is no list to search until a province is chosen, so the field stays hidden.
    EXPECT_FALSE(findByKey<QLineEdit>(s, "duty-search")->isVisibleTo(s));
}

TEST_F(DutyScreenTest, ListSortsSearchesFoldedAndFiltersByDistrict) {
    // The profile says "izmir" with a plain i, and it must still be recognised as İzmir.
    signIn("izmir");
    DutyPharmacyScreen* s = open();
    // District comes before name in the sorting: both Bornova entries precede Konak, and Çınar
    // precedes Şifa within Bornova.
    EXPECT_EQ(names(s), QStringList({"Çınar Eczanesi", "Şifa Eczanesi", "Deniz Eczanesi"}));  // Bornova first
    EXPECT_EQ(text(findByKey(s, "duty-card-2"), "duty-place"), "Konak");
    EXPECT_EQ(text(findByKey(s, "duty-card-2"), "duty-note-text"), "Alsancak");
    EXPECT_FALSE(findByKey(findByKey(s, "duty-card-1"), "duty-call-1"));  // no phone

    // The match is in the address "İNÖNÜ CAD. 3", so both the case and the dotted capital İ have
    // to be folded.
    search(s, "inönü");
    EXPECT_EQ(names(s), QStringList({"Çınar Eczanesi"}));
    // The first two words come from the name and the last from the address, so one query can span
    // several fields.
    search(s, "ŞİFA ECZANESİ KAZIMDİRİK");
    EXPECT_EQ(names(s), QStringList({"Şifa Eczanesi"}));
    search(s, "yok böyle");
    EXPECT_TRUE(names(s).isEmpty());
    EXPECT_EQ(text(s, "duty-empty"), "Eşleşen eczane yok.");
    // The text filter is cleared first, or it would still empty the list while the district chips
    // are tested.
    search(s, "");

    click(s, "duty-district-Konak");
    EXPECT_EQ(names(s), QStringList({"Deniz Eczanesi"}));
    EXPECT_TRUE(findByKey<Chip>(s, "duty-district-Konak")->isChecked());
    EXPECT_FALSE(findByKey<Chip>(s, "duty-district-all")->isChecked());
    click(s, "duty-district-Konak");  // chosen again: all
    EXPECT_EQ(names(s).size(), 3);
    EXPECT_TRUE(findByKey<Chip>(s, "duty-district-all")->isChecked());

    // One district only: no chips.
    answer = R"([{"Adi":"A","Bolge":"Konak","Tarih":"2026-10-01T00:00:00"},{"Adi":"B","Bolge":"Konak "}])";
    // The second record says "Konak " with a trailing blank, which must not count as a second
    // district.
    click(s, "duty-refresh");
    ASSERT_TRUE(waitFor([s] { return !s->isLoading(); }));
    // Refresh makes a request even though a list for today has already been stored.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(findByKey(s, "duty-district-all"));
}

TEST_F(DutyScreenTest, CallMapAndCopy) {
    signIn("İzmir");
    DutyPharmacyScreen* s = open();
    // By the sort order, card 2 is Deniz, which has coordinates, and card 1 is Şifa, which has
    // none.
    click(s, "duty-call-2");
    click(s, "duty-map-2");
    click(s, "duty-map-1");
    ASSERT_EQ(opener->openedUrls.size(), 3);
    EXPECT_EQ(opener->openedUrls[0].toString(), "tel:02324215566");
    // Latitude goes first, with the comma between the two numbers encoded as %2C.
    EXPECT_EQ(opener->openedUrls[1].toString(),
              "https://www.google.com/maps/search/?api=1&query=38.42%2C27.14");
    // Without coordinates the map is searched by name, address and province. The fully encoded
    // form is compared because the default one would show the Turkish letters decoded.
    EXPECT_EQ(
        opener->openedUrls[2].toString(QUrl::FullyEncoded),
        "https://www.google.com/maps/search/?api=1&query=%C5%9Eifa%20Eczanesi%20Kaz%C4%B1mdirik%20Mah.%20"
        "%C4%B0zmir");

    click(s, "duty-copy-2");
    // The copied number is grouped for reading, 0232 421 55 66, while the call link keeps the bare
    // digits.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Deniz Eczanesi\nCumhuriyet Blv. 10\nKonak\n0232 421 55 66");
    EXPECT_EQ(harness->snackTexts().last(), "Eczane bilgisi kopyalandı.");

    answer = R"([{"Adi":"Yalnız Eczanesi","Tarih":"2026-10-01T00:00:00"}])";
    click(s, "duty-refresh");
    ASSERT_TRUE(waitFor([s] { return !s->isLoading(); }));
    click(s, "duty-copy-0");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Yalnız Eczanesi\n");  // two lines, the address empty

    // The opener now refuses the link, and the user must be told instead of seeing nothing happen.
    opener->accept = false;
    click(s, "duty-map-0");
    EXPECT_EQ(harness->snackTexts().last(), "Bağlantı açılamadı.");
}

TEST_F(DutyScreenTest, StoredListShownWithCachedAndStaleNotices) {
    signIn("İzmir");
    Clock::setNow(QDateTime(QDate(2026, 9, 30), QTime(20, 15)));
    answer = R"([{"Adi":"Dünkü Eczane","Bolge":"Konak","Tarih":"2026-09-30T00:00:00"}])";
    // This first opening matters only for its effect: it stores the list of 30 September,
    // downloaded at 20:15, for the failing load below to fall back on.
    open();
    Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(9, 0)));
    fails = true;
    DutyPharmacyScreen* s = open();
    // This notice comes from the failed load and quotes its message, full stop included, along
    // with the time of the stored download.
    EXPECT_EQ(
        text(s, "duty-cached-text"),
        "Güncel liste alınamadı (İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.). 30.09.2026 20:15 "
        "tarihinde indirilen liste gösteriliyor.");
    // The second notice depends on the day of the list, 30 September against a clock at 1 October,
    // and not on whether the load failed.
    EXPECT_EQ(
        text(s, "duty-stale-text"),
        "Bu liste 30 Eylül 2026 tarihlidir; bugünün nöbet listesi henüz yayımlanmamış olabilir. Gitmeden "
        "eczaneyi arayarak doğrulayın.");
    EXPECT_EQ(names(s), QStringList({"Dünkü Eczane"}));

    // Without a stored list the failure is the notice and the list is empty.
    settings().remove(QString("duty:izmir"));
    s = open();
    EXPECT_EQ(text(s, "duty-error-text"),
              "Liste alınamadı: İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    // With neither a new nor a stored list there is nothing to count, so the summary line is
    // absent.
    EXPECT_FALSE(findByKey(s, "duty-summary"));

    // A list that names no day.
    fails = false;
    answer = R"([{"Adi":"A"}])";
    s = open();
    // An unknown day is not taken for today: the warning appears although this load succeeded.
    EXPECT_EQ(text(s, "duty-stale-text"),
              "Listenin hangi güne ait olduğu bilinmiyor; gitmeden eczaneyi arayarak doğrulayın.");
    EXPECT_EQ(text(s, "duty-summary"), "1 nöbetçi eczane · tarih bilinmiyor");
}

TEST_F(DutyScreenTest, HomePanelSummary) {
    HomeDutyPanel hidden;
    hidden.show();
    EXPECT_FALSE(hidden.isVisible());  // nobody signed in

    // Two names at most are shown, and the ellipsis appears only when there are more: two
    // pharmacies give "A, B", five give "A, B…".
    const struct {
        QByteArray answer;
        QString summary;
    } cases[] = {
        {"[]", "0 eczane"},
        {R"([{"name":"A"},{"name":"B"}])", "2 eczane · A, B"},
        {R"([{"name":"A"},{"name":"B"},{"name":"C"},{"name":"D"},{"name":"E"}])", "5 eczane · A, B…"},
    };
    signIn("Kayseri");
    for (const auto& c : cases) {
        answer = c.answer;
        // The list stored by the previous case is removed so that it cannot be shown in place of
        // this case's answer.
        settings().remove(QString("duty:kayseri"));
        auto panel = std::make_unique<HomeDutyPanel>();
        panel->show();
        EXPECT_EQ(text(panel.get(), "home-duty-title"), "Nöbetçi eczaneler · Kayseri");
        // The panel is watched through its text: the placeholder disappears once the answer has
        // arrived.
        ASSERT_TRUE(waitFor([&] { return text(panel.get(), "home-duty-summary") != "Yükleniyor…"; }));
        EXPECT_EQ(text(panel.get(), "home-duty-summary"), c.summary);
    }
    // A failed load leaves "Yükleniyor…" when nothing was stored.
    fails = true;
    settings().remove(QString("duty:kayseri"));
    HomeDutyPanel failing;
    failing.show();
    // Nothing in the text will change here, so there is no condition to wait for; pending events
    // are simply processed.
    ScreenHarness::settle();
    EXPECT_EQ(text(&failing, "home-duty-summary"), "Yükleniyor…");
}

// Developer aid: the list with its chips, the stored copy with both notices, and Ankara.
TEST_F(DutyScreenTest, PicturesOfTheDutyScreen) {
    SKIP_UNLESS_PICTURES();
    signIn("İzmir");
    open();
    test::saveScreenshots(harness->window(), "nobetci");
    // The stored list is now a day old and the load fails, so the picture has both notices at
    // once.
    Clock::setNow(QDateTime(QDate(2026, 10, 2), QTime(9, 0)));
    fails = true;
    open();
    test::saveScreenshots(harness->window(), "nobetci-eski");
    // A second member needs a fresh fixture, because signIn() reuses one user name. SetUp() does
    // not reset the failure flag, but Ankara makes no request, so the flag has no effect here.
    DutyScreenTest::TearDown();
    DutyScreenTest::SetUp();
    signIn("Ankara");
    open();
    test::saveScreenshots(harness->window(), "nobetci-ankara");
}

}  // namespace
}  // namespace davo

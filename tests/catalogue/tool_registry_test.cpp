/*
 * Checks the list of tools, who may see them, and the search over them. A tool is found by its
 * kod; its screen, sub-entries and badge count are plugged in through ToolScreens and asked for
 * when needed. Access is passed in as a function from module to bool, so most tests choose it
 * freely, while a few go through the switches kept in the "be_access" box. ToolScreens and
 * BoxStore are static state, which the fixture sets up again for each of its tests. The search
 * tests compare the shipped rows with a text file and then check the ranking on rows of their own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "accounts/user_access.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"
#include "core/box_store.h"
#include "core/shell_rules.h"
#include "kb/shell_menu_rules.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

const AccessTest kAll = [](AppFeature) { return true; };
const AccessTest kNone = [](AppFeature) { return false; };
// The list is copied into the returned function, so it can be called after the argument is gone.
AccessTest only(QList<AppFeature> on) {
    return [on](AppFeature f) { return on.contains(f); };
}

// Keeps the order, so comparing two results checks the sequence as well as the content.
QStringList kods(const QList<AracTanimi>& tools) {
    QStringList out;
    for (const AracTanimi& t : tools) out << t.kod;
    return out;
}

// A hit closed until somebody logs in is marked with a lock.
QStringList titles(const QList<ToolSearchEntry>& entries) {
    QStringList out;
    for (const ToolSearchEntry& e : entries) out << (e.loginNeeded ? "🔒 " + e.title : e.title);
    return out;
}

// Joins the visible tools group by group. The result can be compared with the registry order
// because the tools of one group stand together there. An empty flag does not filter, while true
// or false keeps only the tools whose flag has that value.
QStringList visible(const AccessTest& access, std::optional<bool> karoda, std::optional<bool> yanMenude) {
    QStringList out;
    for (const AracGrubu g : aracGruplari()) out << kods(gorunurAraclar(g, access, karoda, yanMenude));
    return out;
}

// Gives each test its own box folder and an empty ToolScreens, so switches and registered
// functions do not leak from one test to the next.
struct ToolRegistryTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        ToolScreens::clear();
    }
    void TearDown() override {
        // The registered functions may hold references to locals of the test body, which has
        // already returned here, so they must go before anything can call them again.
        ToolScreens::clear();
        DavoTest::TearDown();
    }
};

}  // namespace

TEST_F(ToolRegistryTest, SixteenToolsInOrder) {
    // The texts are UTF-8 literals and are decoded when compared. The four flags at the end of
    // each row stand in this order: karoda, yanMenude, yenile, maddeler.
    struct Expected {
        const char* kod;
        const char* baslik;
        const char* ikon;
        QRgb renk;
        AracGrubu grup;
        bool karoda, yanMenude, yenile, maddeler;
    };
    using G = AracGrubu;
    // The order is part of the contract: the tests further down pick tools by their position in
    // this table. Row 9 is on the tiles only and rows 10 to 12 are in the side menu only; the
    // others are in both.
    const Expected rows[] = {
        {"İLAÇ VERİTABANI", "İlaç Veritabanı", "medication", 0xFF6A1B9A, G::araclar, 1, 1, 0, 0},
        {"ETKİLEŞİM DENETLEYİCİ", "Etkileşim Denetleyici", "compare_arrows", 0xFFC62828, G::araclar, 1, 1, 0,
         0},
        {"REÇETE KONTROL ASİSTANI", "Reçete Kontrol Asistanı", "fact_check", 0xFF2E7D32, G::araclar, 1, 1, 0,
         0},
        {"HESAPLAMALAR", "Hesaplamalar", "calculate", 0xFF1565C0, G::araclar, 1, 1, 0, 1},
        {"GÜNDEM", "Gündem", "campaign", 0xFF00838F, G::gundem, 1, 1, 1, 0},
        {"NÖBETÇİ ECZANELER", "Nöbetçi Eczaneler", "nightlight", 0xFF283593, G::gundem, 1, 1, 0, 0},
        {"BÖLGE ECZACI ODALARI", "Bölge Eczacı Odaları", "account_balance", 0xFF5D4037, G::gundem, 1, 1, 0,
         0},
        {"ETKİNLİK TAKVİMİ", "Etkinlik Takvimi", "event", 0xFFEF6C00, G::gundem, 1, 1, 0, 0},
        {"VAZED ORIVUZU / HAYATIM", "Vazed Orivuzu / Hayatım", "local_pharmacy", 0xFF5E35B1, G::eczanem, 1, 0,
         1, 0},
        {"VAZED ORIVUZU", "Vazed Orivuzu", "local_pharmacy", 0xFF5E35B1, G::eczanem, 0, 1, 0, 1},
        {"BENİM HAYATIM", "Benim Hayatım", "favorite_border", 0xFF5E35B1, G::eczanem, 0, 1, 0, 1},
        {"ÖZEL GÜNLER VE RANDEVULAR", "Özel Günler ve Randevular", "notifications_active", 0xFF5E35B1,
         G::eczanem, 0, 1, 0, 1},
        {"SKT / STOK TAKİBİ", "SKT / Stok Takibi", "event_busy", 0xFFB71C1C, G::eczanem, 1, 1, 1, 0},
        {"HASTA TAKİP ASİSTANI", "Hasta Takip Asistanı", "monitor_heart", 0xFF00838F, G::eczanem, 1, 1, 1, 0},
        {"PAZAR", "Pazar", "storefront", 0xFF00695C, G::eczanem, 1, 1, 0, 1},
        {"ÖNERİLER VE İSTEKLER", "Öneri ve istek gönder", "lightbulb_outline", 0xFFD81B60, G::destek, 1, 1, 0,
         0},
    };
    const QList<AracTanimi>& tools = aracTanimlari();
    // An assertion and not an expectation, since the loop below indexes 16 tools.
    ASSERT_EQ(tools.size(), 16);
    for (int i = 0; i < 16; ++i) {
        const AracTanimi& t = tools[i];
        const Expected& e = rows[i];
        SCOPED_TRACE(e.kod);
        EXPECT_EQ(t.kod, QString::fromUtf8(e.kod));
        EXPECT_EQ(t.baslik, QString::fromUtf8(e.baslik));
        EXPECT_EQ(t.ikon, e.ikon);
        EXPECT_EQ(t.renk.rgba(), e.renk);
        EXPECT_EQ(t.grup, e.grup);
        EXPECT_EQ(t.karoda, e.karoda);
        EXPECT_EQ(t.yanMenude, e.yanMenude);
        EXPECT_EQ(t.donunceYenile, e.yenile);
        // Only whether the function is set is checked here; what it returns depends on what an
        // area has registered.
        EXPECT_EQ(bool(t.maddeler), e.maddeler);
        // Compares addresses: the lookup has to hand out the element of the shared list, not a
        // copy.
        EXPECT_EQ(findArac(t.kod), &t);
    }
    EXPECT_EQ(findArac("YOK"), nullptr);
    // The same list object for the whole run.
    EXPECT_EQ(&aracTanimlari(), &tools);

    const QStringList headings{"ARAÇLAR", "GÜNDEM VE REHBER", "ECZANEM", "DESTEK"};
    const QStringList homeTitles{"Araçlar", "Gündem ve Rehber", "Eczanem", "Destek"};
    const QList<QRgb> colors{0xFF2F80ED, 0xFF00838F, 0xFF27AE60, 0xFF8E44AD};
    // The three lists follow the order of aracGruplari(), so a group that is moved there must be
    // moved here too.
    for (int i = 0; i < 4; ++i) {
        const AracGrubuBilgisi& g = aracGrubuBilgisi(aracGruplari()[i]);
        EXPECT_EQ(g.sideHeading, headings[i]);
        EXPECT_EQ(g.homeTitle, homeTitles[i]);
        EXPECT_EQ(g.color.rgba(), colors[i]);
    }
}

TEST_F(ToolRegistryTest, VisibilityFollowsTheAccessTestAndTheFlags) {
    const QStringList all = kods(aracTanimlari());
    // Numbers count from 1, like the rows of the table in the first test; pick({10, 11, 12}) gives
    // the three tools found only in the side menu.
    auto pick = [&](std::initializer_list<int> numbers) {
        QStringList out;
        for (int n : numbers) out << all[n - 1];
        return out;
    };
    EXPECT_EQ(visible(kAll, std::nullopt, std::nullopt), all);
    // 10, 11 and 12 are missing because they are not on the tiles.
    EXPECT_EQ(visible(kAll, true, std::nullopt), pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16}));
    // 9 is missing because it is on the tiles only.
    EXPECT_EQ(visible(kAll, std::nullopt, true), pick({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16}));
    // False is a condition of its own, not the same as leaving the flag out: only tools that are
    // off the tiles and in the side menu remain.
    EXPECT_EQ(visible(kAll, false, true), pick({10, 11, 12}));
    EXPECT_TRUE(visible(kNone, std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(visible(kNone, true, true).isEmpty());

    // GÜNDEM stays while any of its three modules is on.
    for (AppFeature f : {AppFeature::announcements, AppFeature::chambers, AppFeature::news})
        EXPECT_TRUE(kods(gorunurAraclar(AracGrubu::gundem, only({f}), std::nullopt, std::nullopt))
                        .contains("GÜNDEM"));
    // The other tools of the same group, such as SKT and patient tracking, belong to other modules
    // and stay hidden.
    EXPECT_EQ(visible(only({AppFeature::personal}), std::nullopt, std::nullopt), pick({9, 10, 11, 12}));
}

TEST_F(ToolRegistryTest, CurrentAccessFollowsTheSwitchesWhenNobodyIsLoggedIn) {
    // Nobody is logged in here; "be_access" switches everything off.
    auto& box = BoxStore::openBox("be_access");
    // Without an access test in the call, gorunurAraclar reads these switches. It looks at them on
    // each call, so a later put takes effect at once.
    for (const AppFeatureInfo& f : appFeatures()) box.put(UserAccess::featureKey(f.feature), false);
    for (const AracGrubu g : aracGruplari()) EXPECT_TRUE(gorunurAraclar(g).isEmpty());
    box.put(UserAccess::featureKey(AppFeature::news), true);
    EXPECT_EQ(kods(gorunurAraclar(AracGrubu::gundem)), QStringList({"GÜNDEM"}));

    // Only news on: unread recalls give no badge, since announcements are off.
    ToolScreens::setCount("GÜNDEM", [] { return 3; });
    // The registered count is 3, yet the badge is empty: the module behind it is asked first.
    EXPECT_FALSE(findArac("GÜNDEM")->rozet());
    box.put(UserAccess::featureKey(AppFeature::announcements), true);
    // The same registered function now gives a badge, so nothing has to be registered again after
    // a switch changes.
    EXPECT_EQ(findArac("GÜNDEM")->rozet(), "3 YENİ GERİ ÇEKME");
}

TEST_F(ToolRegistryTest, BadgesCountAfreshAndNeverShowZero) {
    // Captured by reference by the count functions, so changing it shows whether a badge is
    // computed on each call or remembered.
    int n = 0;
    for (const char* kod : {"GÜNDEM", "VAZED ORIVUZU / HAYATIM", "ÖZEL GÜNLER VE RANDEVULAR",
                            "SKT / STOK TAKİBİ", "HASTA TAKİP ASİSTANI"})
        ToolScreens::setCount(QString::fromUtf8(kod), [&n] { return n; });
    const QList<std::pair<const char*, const char*>> words = {
        {"GÜNDEM", "YENİ GERİ ÇEKME"},
        {"VAZED ORIVUZU / HAYATIM", "HATIRLATMA"},
        {"ÖZEL GÜNLER VE RANDEVULAR", "HATIRLATMA"},
        {"SKT / STOK TAKİBİ", "SKT YAKLAŞAN/DOLMUŞ"},
        {"HASTA TAKİP ASİSTANI", "TAKİP GELDİ"},
    };
    for (const auto& [kod, text] : words) {
        const AracTanimi* t = findArac(QString::fromUtf8(kod));
        n = 0;
        // Zero gives no badge at all, where 12 gives the number followed by the tool's own words,
        // such as "12 HATIRLATMA".
        EXPECT_FALSE(t->rozet()) << kod;
        n = 12;
        EXPECT_EQ(t->rozet(), "12 " + QString::fromUtf8(text)) << kod;
    }
    // Tools without a badge, and a count that fails.
    EXPECT_FALSE(findArac("HESAPLAMALAR")->rozet());
    EXPECT_FALSE(AracTanimi::yok());
    // An exception from a count function is caught inside rozet() and means no badge, so one
    // failing module cannot take down the page that shows the tools.
    ToolScreens::setCount("HASTA TAKİP ASİSTANI", []() -> int { throw std::runtime_error("kutu kapalı"); });
    EXPECT_FALSE(findArac("HASTA TAKİP ASİSTANI")->rozet());
}

TEST_F(ToolRegistryTest, AreasRegisterScreensAndSubEntries) {
    const AracTanimi* hesap = findArac("HESAPLAMALAR");
    // Nothing registered: no screen, no sub-entries.
    EXPECT_EQ(hesap->ekran(), nullptr);
    // The function itself is set in the registry from the start and returns an empty list until an
    // area registers its entries.
    EXPECT_TRUE(hesap->maddeler().isEmpty());

    int built = 0;
    // Not a real widget, only a recognisable address to compare. It must not be dereferenced or
    // deleted.
    auto* fake = reinterpret_cast<QWidget*>(0x10);
    ToolScreens::setScreen("HESAPLAMALAR", [&]() -> QWidget* {
        ++built;
        return fake;
    });
    ToolScreens::setSubEntries("HESAPLAMALAR", [] {
        return QList<AracMaddesi>{{"Kredi Hesaplama", {}}, {"VKİ/BMI Hesabı (yetişkin)", {}}};
    });
    EXPECT_EQ(hesap->ekran(), fake);
    // Asking for the screen once runs the registered builder once.
    EXPECT_EQ(built, 1);
    ASSERT_EQ(hesap->maddeler().size(), 2);
    EXPECT_EQ(hesap->maddeler()[1].title, "VKİ/BMI Hesabı (yetişkin)");

    // Screen names of tool routes, "/" inside keys and sub-entry titles included.
    const ToolTitleLookup lookup = [](const QString& kod) -> std::optional<QString> {
        // An unknown kod gives no title, and the screen name then falls back to the kod itself, as
        // in "BİLİNMEZ › Alt" below.
        if (const AracTanimi* t = findArac(kod)) return t->baslik;
        return std::nullopt;
    };
    // Several keys and titles contain "/", the character that could be taken for a separator
    // between the parts of a route. The route must bring such a key back whole, or "SKT / STOK
    // TAKİBİ" would be read as a tool with a sub-entry.
    const QList<std::pair<QString, QString>> names = {
        {routes::toolSub("HESAPLAMALAR", "Kredi Hesaplama"), "Hesaplamalar › Kredi Hesaplama"},
        {routes::toolSub("HESAPLAMALAR", "VKİ/BMI Hesabı (yetişkin)"),
         "Hesaplamalar › VKİ/BMI Hesabı (yetişkin)"},
        {routes::tool("SKT / STOK TAKİBİ"), "SKT / Stok Takibi"},
        {routes::toolSub("VAZED ORIVUZU", "Personel"), "Vazed Orivuzu › Personel"},
        {routes::tool("VAZED ORIVUZU / HAYATIM"), "Vazed Orivuzu / Hayatım"},
        {routes::toolSub("BİLİNMEZ", "Alt"), "BİLİNMEZ › Alt"},
    };
    for (const auto& [route, name] : names)
        EXPECT_EQ(shellScreenName(route, {}, lookup, std::nullopt), name) << route.toStdString();
}

namespace {

// The titles of the search rows this version ships, in hit order, as the catalogue's own list of
// its rows has them (tests/catalogue/ui/tool_catalogue_rows.txt).
QStringList shippedSearchTitles() {
    QFile file(QStringLiteral(DAVO_SOURCE_DIR "/tests/catalogue/ui/tool_catalogue_rows.txt"));
    // An unreadable file gives an empty list, which the size check in the test then reports.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList titles;
    // Only lines beginning with "ara | " are search rows. Sections count from 0, so section 1 of a
    // line starting "ara | Hesaplamalar" is the title "Hesaplamalar".
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("ara | "))) titles << line.section(QStringLiteral(" | "), 1, 1);
    return titles;
}

}  // namespace

TEST(ToolSearch, TableOfSixtyFiveEntries) {
    // The rows the areas of this version hand in, in hit order; a later register's row may come
    // between them.
    const QStringList table = shippedSearchTitles();
    ASSERT_EQ(table.size(), 65);
    QList<ToolSearchEntry> entries;
    // Rows that the text file does not name are skipped, so an added row does not break the test.
    // A listed row that is missing, or a title that occurs twice, changes the count checked next.
    for (const ToolSearchEntry& e : toolSearchEntries())
        if (table.contains(e.title)) entries << e;
    ASSERT_EQ(entries.size(), 65);
    // titles() would put a lock before an entry marked as needing a login, so this also shows that
    // the plain table carries no such mark; the search sets it.
    EXPECT_EQ(titles(entries), table);
    // Spot checks along the table: position, title, keywords and module.
    EXPECT_EQ(entries[0].title, "Hesaplamalar");
    EXPECT_EQ(entries[0].keywords, QStringList({"hesaplayıcı", "hesap", "araçlar"}));
    EXPECT_EQ(entries[9].title, "Kreatinin Klirensi (Cockcroft-Gault) Hesaplama");
    EXPECT_EQ(entries[9].keywords.size(), 9);
    EXPECT_EQ(entries[18].title, "İlaç Veritabanı");
    EXPECT_EQ(entries[18].feature, AppFeature::drugDb);
    EXPECT_EQ(entries[21].feature, AppFeature::announcements);
    EXPECT_EQ(entries[22].feature, AppFeature::chambers);
    EXPECT_EQ(entries[23].feature, AppFeature::news);
    EXPECT_EQ(entries[29].title, "Öneriler ve İstekler");
    EXPECT_EQ(entries[30].feature, AppFeature::market);
    EXPECT_EQ(entries[33].title, "Vazed Orivuzu / Hayatım");
    EXPECT_EQ(entries[49].title, "Şifrelerim");
    EXPECT_EQ(entries[49].keywords,
              QStringList({"şifre", "parola", "medula", "its", "üts", "modem", "kasa"}));
    EXPECT_EQ(entries[64].title, "Hasta Takip Asistanı");
    EXPECT_EQ(entries[64].feature, AppFeature::patientTracking);
    int calculators = 0, personal = 0;
    for (const ToolSearchEntry& e : entries) {
        // The comparison adds 1 or 0, so this counts the entries of the module.
        calculators += e.feature == AppFeature::calculators;
        personal += e.feature == AppFeature::personal;
        EXPECT_FALSE(e.icon.isEmpty());
        // Keywords have to be in lower case already in the shipped rows; this catches one typed
        // with a capital.
        for (const QString& k : e.keywords) EXPECT_EQ(k, k.toLower()) << k.toStdString();
    }
    EXPECT_EQ(calculators, 18);
    EXPECT_EQ(personal, 31);
}

TEST(ToolSearch, ExampleQueries) {
    // The expected lists show the rules of matching. Case and outer spaces do not matter, and
    // "VKI" finds the same entries as "VKİ". When a query has several words, each must occur in
    // the same entry. Single letters are ignored, so "a b c" finds nothing, just like an empty
    // query. "hesap" shows the limit: the list stops at six hits.
    const QList<std::pair<QString, QStringList>> cases = {
        {"kredi", {"Kredi Hesaplama", "Kredi Kartı Takibim", "Banka Kredi Takibim"}},
        {"doğum tarihi", {"Yaş Hesaplama", "Ovulasyon Hesaplama"}},
        {"nerede en ucuz", {"Pazar", "Eczacı Pazaryeri", "Net Maliyet Hesaplayıcı", "Alışlarımda En Ucuz"}},
        {"hesap",
         {"Hesaplamalar", "Enteral Beslenme - Tıbbi Mama Kalori Hesaplama", "Yaş Hesaplama",
          "Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama", "Pediatrik doz hesaplayıcı",
          "Kreatinin Klirensi (Cockcroft-Gault) Hesaplama"}},
        {"mg/kg", {"Pediatrik doz hesaplayıcı"}},
        {"VKİ", {"Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)", "VKİ/BMI Hesabı (yetişkin)"}},
        {"VKI", {"Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)", "VKİ/BMI Hesabı (yetişkin)"}},
        {"  ŞİFRE  ", {"Şifrelerim"}},
        {"ğüşıöç", {}},
        {"a b c", {}},
        {"", {}},
        {"   ", {}},
        // Substrings may span two keywords: "hesap iban" needs both tokens, in one entry.
        {"hesap iban", {"Bankalarım"}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(titles(searchTools(query, kAll)), expected) << query.toStdString();
    // A single-character piece is dropped, the others still count.
    EXPECT_EQ(titles(searchTools("x kredi", kAll)), titles(searchTools("kredi", kAll)));
}

namespace {

// The entries a query finds, whatever their module, in table order.
QList<ToolSearchEntry> matchesOf(const QList<ToolSearchEntry>& entries, const QString& query) {
    QList<ToolSearchEntry> out;
    // Each entry is searched on its own, so neither the limit of six nor the ranking can hide a
    // match.
    for (const ToolSearchEntry& e : entries)
        if (!searchToolsIn({e}, query, kAll).isEmpty()) out << e;
    return out;
}

// The six places by the gating rule: the matches the user can open first, in table order; the
// closed ones (marked as needing a login) only fill the places left.
QStringList gatedTitles(const QList<ToolSearchEntry>& entries, const QString& query,
                        const AccessTest& access) {
    // States the rule a second time in its simplest form, so the search can be compared with it on
    // the shipped rows, whatever they are.
    QStringList open, closed;
    for (const ToolSearchEntry& e : matchesOf(entries, query)) (access(e.feature) ? open : closed) << e.title;
    QStringList out = open.mid(0, 6);
    // Five open hits leave 6 - 5 = 1 place for a closed one, and six leave none. The open list is
    // cut to six first, so the number of places never goes below zero.
    for (const QString& title : closed.mid(0, 6 - out.size())) out << "🔒 " + title;
    return out;
}

}  // namespace

// A closed module's tools are still found, after the open ones and marked as needing a login;
// they never push an open tool out of the six places.
TEST(ToolSearch, ModuleGating) {
    const AccessTest noMarket = [](AppFeature f) { return f != AppFeature::market; };
    const QList<std::pair<const char*, AccessTest>> accesses{{"all", kAll},
                                                             {"none", kNone},
                                                             {"personal", only({AppFeature::personal})},
                                                             {"calculators", only({AppFeature::calculators})},
                                                             {"no market", noMarket}};
    const QList<ToolSearchEntry>& shipped = toolSearchEntries();
    // Some case must have more matches than places and a closed match before an open one, or
    // the rule would hold whatever the search did with closed hits.
    bool contested = false;
    // Queries with many hits are mixed with narrow ones, and each is run under the five access
    // tests above.
    for (const QString query : {"ba", "kredi", "hesap", "nerede en ucuz", "takip", "an"}) {
        const QList<ToolSearchEntry> matches = matchesOf(shipped, query);
        for (const auto& [name, access] : accesses) {
            EXPECT_EQ(titles(searchTools(query, access)), gatedTitles(shipped, query, access))
                << query.toStdString() << ", " << name;
            // Finds the first hit the user can open. If it is not the first hit, closed ones stand
            // before it in the table; if there is none, nothing competes and the case proves
            // little.
            const auto firstOpen = std::find_if(matches.begin(), matches.end(),
                                                [&](const ToolSearchEntry& e) { return access(e.feature); });
            if (matches.size() > 6 && firstOpen != matches.begin() && firstOpen != matches.end())
                contested = true;
        }
    }
    EXPECT_TRUE(contested) << "no query here lets closed hits compete with open ones for the places";

    // Rows of its own: closed rows (K) stand first in the table, before and between open ones (A).
    auto entry = [](const char* title, AppFeature feature, const char* keyword = "ilaç") {
        // The keyword is the same for each row unless given, so a row matches the query by default
        // and only "Z" with "kalem" does not.
        return ToolSearchEntry{title, "search", {keyword}, feature, nullptr};
    };
    const AppFeature o = AppFeature::drugDb, c = AppFeature::market;
    // Five open matches, six closed ones and one row that does not match: more hits than places,
    // with closed rows in front.
    const QList<ToolSearchEntry> rows{entry("K1", c), entry("K2", c), entry("A1", o), entry("Z", o, "kalem"),
                                      entry("K3", c), entry("A2", o), entry("A3", o), entry("K4", c),
                                      entry("A4", o), entry("K5", c), entry("A5", o), entry("K6", c)};
    const AccessTest drugsOnly = only({AppFeature::drugDb});
    // Picks K1 to K6 by their positions 0, 1, 4, 7, 9 and 11 and adds one open row at the end, so
    // a search that stopped after six hits would miss it.
    const QList<ToolSearchEntry> closedFirst = rows.mid(0, 2) + rows.mid(4, 1) + rows.mid(7, 1) +
                                               rows.mid(9, 1) + rows.mid(11, 1) +
                                               QList<ToolSearchEntry>{entry("A6", o)};
    // The expected titles are written out by hand. The second case takes the first six rows, K1,
    // K2, A1, Z, K3 and A2: Z does not match, so the two open hits come first and the three closed
    // ones follow. With nothing open or everything open, the table order decides alone.
    struct Case {
        const char* name;
        QList<ToolSearchEntry> rows;
        AccessTest access;
        QStringList expected;
    } cases[] = {
        {"five open keep their places, the first closed takes the sixth",
         rows,
         drugsOnly,
         {"A1", "A2", "A3", "A4", "A5", "🔒 K1"}},
        {"fewer hits than places: closed ones after the open ones",
         rows.mid(0, 6),
         drugsOnly,
         {"A1", "A2", "🔒 K1", "🔒 K2", "🔒 K3"}},
        {"nothing open: the first six", rows, kNone, {"🔒 K1", "🔒 K2", "🔒 A1", "🔒 K3", "🔒 A2", "🔒 A3"}},
        {"everything open: the first six in table order", rows, kAll, {"K1", "K2", "A1", "K3", "A2", "A3"}},
        {"an open hit after six closed ones",
         closedFirst,
         drugsOnly,
         {"A6", "🔒 K1", "🔒 K2", "🔒 K3", "🔒 K4", "🔒 K5"}},
    };
    for (const Case& k : cases) {
        // The query has a plain c while the keyword is "ilaç", so the match also depends on
        // Turkish letters being folded.
        EXPECT_EQ(titles(searchToolsIn(k.rows, "ilac", k.access)), k.expected) << k.name;
        // Holds the helper to the same hand-written lists, so the comparison on the shipped rows
        // above rests on a rule that has been checked itself.
        EXPECT_EQ(gatedTitles(k.rows, "ilac", k.access), k.expected) << k.name;
    }
}

TEST_F(ToolRegistryTest, ToolSearchByLoginAndSwitches) {
    // Defaults for a guest: personal and patient modules are off.
    EXPECT_EQ(titles(searchTools("kredi", false)),
              QStringList({"Kredi Hesaplama", "🔒 Kredi Kartı Takibim", "🔒 Banka Kredi Takibim"}));
    // The second argument says whether somebody is logged in. Logged in, the same three hits come
    // back without a lock.
    EXPECT_EQ(titles(searchTools("kredi", true)),
              QStringList({"Kredi Hesaplama", "Kredi Kartı Takibim", "Banka Kredi Takibim"}));
    auto& box = BoxStore::openBox("be_access");
    box.put(UserAccess::featureKey(AppFeature::calculators), false);
    // With the calculators switched off the guest has no open hit left, so the three closed ones
    // appear in table order, each with a lock.
    EXPECT_EQ(titles(searchTools("kredi", false)),
              QStringList({"🔒 Kredi Hesaplama", "🔒 Kredi Kartı Takibim", "🔒 Banka Kredi Takibim"}));
    // The switch changes nothing here: it limits only what a guest may open.
    EXPECT_EQ(titles(searchTools("kredi", true)),
              QStringList({"Kredi Hesaplama", "Kredi Kartı Takibim", "Banka Kredi Takibim"}));

    // Openers: nothing registered gives no screen; a registered one is used.
    const ToolSearchEntry entry = toolSearchEntries()[11];
    // The entry is taken by position: index 11 has to be the row "Kredi Hesaplama", or the screen
    // registered under that title below would not be found.
    EXPECT_EQ(entry.opener(), nullptr);
    auto* fake = reinterpret_cast<QWidget*>(0x20);
    ToolScreens::setTitleScreen("Kredi Hesaplama", [fake] { return fake; });
    // The entry was copied before the screen was registered and still finds it, so the opener
    // looks the title up when it is called.
    EXPECT_EQ(entry.opener(), fake);
}

/*
 * Drives a screen of feature tiles in a test window and checks that its counts follow the
 * reminders. The fixture keeps a reminder list that the fake-fed screen reads through a callback
 * whenever it counts: on opening, on reload(), and after a screen opened from it closes. A test
 * therefore changes the list first, triggers a count, and then reads the labels by key or the
 * counts() map. One test leaves the callback out and goes through the stored cheques instead, and
 * the tile list itself is compared with the entries other parts of the program open.
 */
#include "pharmacy/ui/vazed_orivuzu_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "accounts/ui/password_gate_screen.h"
#include "business/financial_document.h"
#include "business/ui/financial_documents_screen.h"
#include "business/ui/staff_list_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "catalogue/arac_tanimi.h"
#include "pharmacy/ui/pharmacy_position_screen.h"
#include "pharmacy/ui/pharmacy_ui.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/reminders_screen.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Tiles match on the start of the id, so the other fields keep their defaults.
ReminderEntry entry(const QString& id) {
    ReminderEntry e;
    e.id = id;
    return e;
}

// The reminders live in the fixture because the screen's callback reads them through it long after
// a test has opened the screen.
struct VazedOrivuzuTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    QList<ReminderEntry> reminders;

    // Setting the clock makes dates worked out from Clock::now(), such as a cheque due in two
    // days, the same in every run.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    }
    // The harness goes first, so the screens are destroyed while the base fixture's documents are
    // still in place.
    void TearDown() override {
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // The argument is built before the harness exists, so a screen's constructor runs without a
    // navigator around it. A second call in one test replaces the harness, and pointers to the
    // earlier screen must not be used after that.
    VazedOrivuzuScreen* open(VazedOrivuzuScreen* screen) {
        harness = std::make_unique<ScreenHarness>(QSize(720, 1400));
        return harness->push(screen);
    }
    // The callback hands over the list as it stands at the moment of the call. Assigning to
    // reminders changes nothing on screen until the next count.
    VazedOrivuzuScreen* openFake() {
        return open(new VazedOrivuzuScreen([this] { return reminders; }));
    }
    // Per tile: its count, or ">" for a chevron.
    static QStringList marks(QWidget* screen) {
        // The count label is looked for before the chevron. A tile with neither gives "?", which
        // no expectation contains, so a missing tile fails the comparison instead of shortening
        // the list.
        QStringList out;
        for (int i = 0; i < vazedOrivuzuFeatures().size(); ++i) {
            const QString key = VazedOrivuzuScreen::tileKey(i);
            if (auto* n = findByKey<QLabel>(screen, key + "-sayi"))
                out << n->text();
            else if (findByKey<QLabel>(screen, key + "-ok"))
                out << ">";
            else
                out << "?";
        }
        return out;
    }
    // Where a tile stands: a later register's tile may come before it.
    static int tileIndex(const QString& title) {
        // The title must match exactly. An unknown one gives -1, which is no valid index for the
        // callers that look up a list entry with the result.
        const QList<VazedOrivuzuFeature> tiles = vazedOrivuzuFeatures();
        for (int i = 0; i < tiles.size(); ++i)
            if (tiles[i].title == title) return i;
        return -1;
    }
    // The length follows the real tile list, so a comparison with marks() still holds when more
    // tiles are registered.
    static QStringList repeated(const QString& mark) {
        QStringList out;
        for (qsizetype i = 0; i < vazedOrivuzuFeatures().size(); ++i) out << mark;
        return out;
    }
    QWidget* top() const { return harness->navigator()->top(); }
};

}  // namespace

TEST_F(VazedOrivuzuTest, SixteenTilesInTheirOrder) {
    // The tiles the areas of this version hand in; a later register's tile may come between them.
    const QStringList sixteen{"Günlük İş Listesi",
                              "Eczane Durumu",
                              "Eczane Analizi",
                              "SGK Alacaklarım",
                              "Çek/Senet Takibi",
                              "Terazi Kalibrasyon Takibi",
                              "Yangın Tüpü Geçerlilik Takibi",
                              "Kira Sözleşmeleri Takibi",
                              "Personel İzin Takibi",
                              "Emekliliğim",
                              "Araç Muayene ve Sigorta Takibi",
                              "Sigorta İşlemleri",
                              "Şifrelerim",
                              "Masraf İşlemleri",
                              "Resmi Belgeler",
                              "Vergi/SGK Resmi Takvimi"};
    QList<VazedOrivuzuFeature> f;
    QStringList allTitles;
    // The filter keeps the order of the full list, so comparing f with the sixteen titles checks
    // their order while extra tiles in between do no harm. allTitles keeps everything, for the
    // comparison with the sub-entries further down.
    for (const VazedOrivuzuFeature& t : vazedOrivuzuFeatures()) {
        allTitles << t.title;
        if (sixteen.contains(t.title)) f << t;
    }
    // Stops the test on a missing or doubled tile, before f is indexed by position.
    ASSERT_EQ(f.size(), 16);
    QStringList titles, prefixes;
    for (const VazedOrivuzuFeature& t : f) {
        titles << t.title;
        prefixes << t.prefix;
    }
    EXPECT_EQ(titles, sixteen);
    EXPECT_EQ(prefixes, QStringList({"gunlukis_", "eczdurum_", "analiz_", "sgk_", "cek_senet_", "terazi_",
                                     "yangin_", "kira_", "izin_", "emeklilik_", "arac_", "sigorta_", "sifre_",
                                     "masraf_", "belge_", "vergi_"}));
    // Positions count within the filtered list: 4 is the cheque tile and 9 the retirement tile,
    // whatever extra tiles the full list holds.
    EXPECT_EQ(f[4].color, QColor(0xFB, 0xC0, 0x2D));
    EXPECT_EQ(f[9].subtitle, "Emeklilik yaşı, prim günü ve kalan süre (EYT dahil)");

    // The sub-entries are the same tiles, and the tool, the search and the combined hub open the desk.
    registerPharmacyUi();
    const auto entries = ToolScreens::subEntries("VAZED ORIVUZU");
    // The optional is dereferenced from here on, so an empty one has to end the test.
    ASSERT_TRUE(entries.has_value());
    QStringList entryTitles;
    for (const AracMaddesi& m : *entries) entryTitles << m.title;
    EXPECT_EQ(entryTitles, allTitles);
    // The built widget has no parent to delete it, so the test takes ownership. The cast gives
    // null when another kind of screen was built.
    std::unique_ptr<QWidget> tool(findArac("VAZED ORIVUZU")->ekran());
    EXPECT_NE(qobject_cast<VazedOrivuzuScreen*>(tool.get()), nullptr);
    std::unique_ptr<QWidget> search(ToolScreens::titleScreen("Vazed Orivuzu")());
    EXPECT_NE(qobject_cast<VazedOrivuzuScreen*>(search.get()), nullptr);
    // An index from the tile list fits the sub-entries because both were just compared title by
    // title.
    std::unique_ptr<QWidget> retirement((*entries)[tileIndex("Emekliliğim")].builder());
    auto* emeklilik = qobject_cast<EmeklilikScreen*>(retirement.get());
    ASSERT_NE(emeklilik, nullptr);
    EXPECT_TRUE(emeklilik->personal());
    std::unique_ptr<QWidget> passwords((*entries)[tileIndex("Şifrelerim")].builder());
    EXPECT_NE(qobject_cast<PasswordGateScreen*>(passwords.get()), nullptr);
    std::unique_ptr<QWidget> sgk((*entries)[tileIndex("SGK Alacaklarım")].builder());
    EXPECT_NE(qobject_cast<SgkReceivablesScreen*>(sgk.get()), nullptr);
    std::unique_ptr<QWidget> position((*entries)[tileIndex("Eczane Durumu")].builder());
    EXPECT_NE(qobject_cast<PharmacyPositionScreen*>(position.get()), nullptr);
}

TEST_F(VazedOrivuzuTest, TilesCountTheirRemindersByPlainPrefix) {
    auto* screen = openFake();
    // With no reminders a tile shows its chevron and not a "0".
    EXPECT_EQ(marks(screen), repeated(">"));
    // isVisibleTo asks whether the badge would show if the screen did, so the answer does not
    // depend on the window being on display.
    EXPECT_FALSE(findByKey<QLabel>(screen, "vazed-zil-rozet")->isVisibleTo(screen));
    EXPECT_EQ(screen->bell()->toolTip(), "Hatırlatmalar");

    // Two cheques, one lease twice over, and ids that only look alike.
    reminders = {entry("cek_senet_a"), entry("kira_k1"), entry("cek_senet_b"), entry("kira_k1_artis"),
                 entry("KIRA_x"),      entry("xkira_y"), entry("kkart_z")};
    screen->reload();
    QStringList expected = repeated(">");
    // "kira_k1" and "kira_k1_artis" both start with "kira_", so the one lease counts as 2.
    // "KIRA_x" differs in case, "xkira_y" has the prefix in the wrong place, and "kkart_z" belongs
    // to no tile.
    expected[tileIndex("Çek/Senet Takibi")] = "2";
    expected[tileIndex("Kira Sözleşmeleri Takibi")] = "2";
    EXPECT_EQ(marks(screen), expected);
    auto* bell = findByKey<QLabel>(screen, "vazed-zil-rozet");
    EXPECT_TRUE(bell->isVisibleTo(screen));
    // The bell adds up the tile counts, 2 + 2, and not the seven entries in the list.
    EXPECT_EQ(bell->text(), "4");

    reminders = {entry("cek_senet_a"), entry("cek_senet_b"), entry("kira_k1")};
    screen->reload();
    // Counts are replaced on reload, not added to: the lease falls from 2 to 1 and the bell from 4
    // to 3.
    EXPECT_EQ(screen->counts().value("cek_senet_"), 2);
    EXPECT_EQ(screen->counts().value("kira_"), 1);
    EXPECT_EQ(findByKey<QLabel>(screen, "vazed-zil-rozet")->text(), "3");
}

TEST_F(VazedOrivuzuTest, ACountFailureIsToldAndTheCountsStay) {
    reminders = {entry("terazi_1")};
    // The flag is still false while the screen opens, so a first count of 1 is in place before the
    // callback starts to throw.
    bool fail = false;
    auto* screen = open(new VazedOrivuzuScreen([&] {
        if (fail) throw std::runtime_error("Box has already been closed.");
        return reminders;
    }));
    fail = true;
    screen->reload();
    // The earlier count survives the failed reload; it does not fall to zero.
    EXPECT_EQ(screen->counts().value("terazi_"), 1);
    // last() needs a list that is not empty, hence the assert.
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_EQ(harness->snackTexts().last(), "Hatırlatmalar okunamadı: Box has already been closed.");
}

TEST_F(VazedOrivuzuTest, AChequeAddedFromItsTileCountsWhenTheScreenCloses) {
    // The real reminders: a hidden one counts as well.
    FinancialDocumentRepository documents;
    const QDateTime now = Clock::now();
    FinancialDocument hidden = documents.add(
        documents.newDraft(FinancialDocType::cek, std::nullopt, "Depo A", now, now.addDays(2), 1000, {}));
    // False takes the reminder off the home panel. The count of 1 below shows that the desk does
    // not look at that setting.
    applyDashboardVisibility({hidden.reminderId()}, false);
    auto* screen = open(new VazedOrivuzuScreen);
    EXPECT_EQ(screen->counts().value("cek_senet_"), 1);

    findByKey<TapCard>(screen, VazedOrivuzuScreen::tileKey(tileIndex("Çek/Senet Takibi")))->click();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<FinancialDocumentsScreen*>(top()), nullptr);
    // The second cheque goes straight to the repository, behind the back of the open list, so only
    // a fresh count can find it.
    documents.add(
        documents.newDraft(FinancialDocType::cek, std::nullopt, "Depo B", now, now.addDays(1), 500, {}));
    EXPECT_EQ(screen->counts().value("cek_senet_"), 1);  // no counting while it is open
    // Taken before the pop, so the wait is for exactly one further reload.
    const int before = screen->reloads();
    harness->navigator()->pop();
    EXPECT_TRUE(waitFor([&] { return screen->reloads() == before + 1; }));
    EXPECT_EQ(screen->counts().value("cek_senet_"), 2);
    EXPECT_EQ(findByKey<QLabel>(screen, VazedOrivuzuScreen::tileKey(tileIndex("Çek/Senet Takibi")) + "-sayi")
                  ->text(),
              "2");
}

TEST_F(VazedOrivuzuTest, TheBellAndTheMenuOpenTheirListsAndCountAfterwards) {
    auto* screen = openFake();
    screen->bell()->click();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<RemindersScreen*>(top()), nullptr);
    // Changed while the list is open, so the new count can only come from the screen's closing.
    reminders = {entry("izin_1")};
    harness->navigator()->pop();
    EXPECT_TRUE(waitFor([&] { return screen->counts().value("izin_") == 1; }));

    auto* menu = screen->menuButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* a : menu->actions()) labels << a->text();
    // The actions are triggered by position below, so their order matters here as much as their
    // names.
    EXPECT_EQ(labels, QStringList({"Depo/Firma Listesi", "Personel Listesi"}));
    menu->actions()[0]->trigger();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<SupplierListScreen*>(top()), nullptr);
    reminders = {};
    harness->navigator()->pop();
    // value() gives 0 for an absent prefix too, so this holds whether the count is dropped or set
    // to zero.
    EXPECT_TRUE(waitFor([&] { return screen->counts().value("izin_") == 0; }));
    menu->actions()[1]->trigger();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<StaffListScreen*>(top()), nullptr);
    reminders = {entry("arac_1")};
    harness->navigator()->pop();
    EXPECT_TRUE(waitFor([&] { return screen->counts().value("arac_") == 1; }));
}

TEST_F(VazedOrivuzuTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // Set before opening, because opening already counts: the pictures show tiles with 2 and with
    // 1 beside chevrons.
    reminders = {entry("cek_senet_a"), entry("cek_senet_b"), entry("kira_k1"), entry("vergi_1")};
    openFake();
    saveScreenshots(harness->window(), "vazed-orivuzu", 1400);
}

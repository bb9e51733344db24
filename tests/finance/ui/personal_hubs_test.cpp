/*
 * Tests the two personal hub screens, one of load figures and reminder counts, one of a monthly
 * summary above cards, and their registration with the tools. A test fills FakeSources, whose
 * callbacks feed a screen that open() pushes into a ScreenHarness, then reads the labels back by
 * object name through items() and text(). The callbacks look at the fake's fields when they are
 * called, so a test changes a field and then calls reload(), or lets closing an opened screen
 * cause it. One test builds the screen without the fake and goes through the real boxes instead.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/financial_document.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "finance/credit_card_repository.h"
#include "finance/ui/benim_hayatim_screen.h"
#include "finance/ui/hub_screen.h"
#include "finance/ui/personal_hubs_ui.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/hatirlatma_listem_screen.h"
#include "reminders/ui/reminders_screen.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Only the id is filled in. The tests tell reminders apart by its prefix, such as kkart_ or
// bkredi_, and the other fields keep their defaults.
ReminderEntry entry(const QString& id) {
    ReminderEntry e;
    e.id = id;
    return e;
}

// Sources that give what the test puts in and count nothing else.
struct FakeSources {
    QList<ReminderEntry> reminders;
    // An empty optional is a card without a statement amount; it adds nothing to the load and gets
    // no segment.
    QList<std::optional<double>> statements;
    // Each entry is a paid-off flag and an amount. An amount under a set flag stays out of the
    // load.
    QList<LoanLoad> loans;
    QList<double> rents;
    // The values stand in the order paid, remaining, total, so {100, 50, 150} means 100 of 150 is
    // paid.
    MonthlySummary cheques, loanMonth, insurance;
    double included = 0;
    // Makes the reminder and cheque sources throw; the others go on answering. One failing source
    // in each hub is enough to fail its whole reload.
    bool fail = false;

    // The callbacks hold a pointer to this object, not copies of its fields. That is why later
    // changes reach a screen already open, and why the object must outlive each screen built from
    // it and must not be moved.
    PersonalHubSources sources() {
        PersonalHubSources s;
        auto check = [this] {
            if (fail) throw std::runtime_error("Box has already been closed.");
        };
        s.reminders = [this, check] {
            check();
            return reminders;
        };
        s.cardStatements = [this] { return statements; };
        s.loans = [this] { return loans; };
        s.rents = [this] { return rents; };
        s.chequeMonth = [this, check] {
            check();
            return cheques;
        };
        s.loanMonth = [this] { return loanMonth; };
        s.insuranceMonth = [this] { return insurance; };
        s.includedAmounts = [this] { return included; };
        return s;
    }
};

struct PersonalHubsTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    FakeSources fake;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        // The day matters to the test with a stored card: its dueDay of 10 makes it due on this
        // date.
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    }
    void TearDown() override {
        // Must happen here and not be left to the destructor: fake is declared after harness, so
        // it would be destroyed first, while the screens still hold callbacks into it.
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // Replaces the harness, so a screen pointer or snack text from an earlier open() in the same
    // test must not be used afterwards.
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    // The keys of the column's items in order.
    static QStringList items(QWidget* screen) {
        QStringList keys;
        QLayout* column = screen->findChild<ScreenPage*>()->column();
        // Spacers and nested layouts have no widget and are passed over, so the list shows just
        // the order of the visible building blocks.
        for (int i = 0; i < column->count(); ++i)
            if (QWidget* w = column->itemAt(i)->widget()) keys << w->objectName();
        return keys;
    }
    // A missing label gives a marker text instead of a null dereference, so the comparison fails
    // with a readable message.
    static QString text(QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QStringLiteral("<yok>");
    }
};

}  // namespace

TEST_F(PersonalHubsTest, WithoutAnyLoadTheTilesComeFirst) {
    fake.loans = {{false, 0.0}, {true, 5000.0}};  // one without instalments, one paid off
    auto* screen = open(new BenimHayatimScreen(fake.sources()));
    EXPECT_EQ(items(screen),
              QStringList({"hayat-durumu", "kredi-karti-takibim", "banka-kredi-takibim", "yatirimlarim"}));
    EXPECT_FALSE(findByKey<QLabel>(screen, "benim-hayatim-zil-rozet")->isVisibleTo(screen));
}

TEST_F(PersonalHubsTest, OneStatementGivesOneFullSegment) {
    // The card without a statement drops out, leaving 500 of 500: a single segment with share 1.0
    // and a single legend row.
    fake.statements = {500.0, std::nullopt};
    auto* screen = open(new BenimHayatimScreen(fake.sources()));
    ASSERT_EQ(items(screen).value(0), "yuk-paneli");
    auto* panel = findByKey<LoadBreakdownPanel>(screen, "yuk-paneli");
    EXPECT_EQ(text(panel, "yuk-toplam"), "500,00 TL");
    ASSERT_EQ(panel->bar()->segments().size(), 1);
    EXPECT_EQ(panel->bar()->segments()[0].first, QColor(0x1E, 0x88, 0xE5));
    EXPECT_DOUBLE_EQ(panel->bar()->segments()[0].second, 1.0);
    const QList<QLabel*> legend = panel->findChildren<QLabel*>("yuk-satir");
    ASSERT_EQ(legend.size(), 1);
    EXPECT_EQ(legend[0]->text(), "Kredi Kartı: 500,00 TL");

    // Segments as wide as their shares: 1.000 TL rent beside 99.000 TL of instalments.
    fake.statements = {};
    fake.loans = {{false, 99000.0}};
    fake.rents = {1000.0};
    screen->reload();
    // Looked up again because the pointer from before reload() need not still be the panel on
    // show. The shares are 99000 / 100000 = 0.99 and 1000 / 100000 = 0.01, with loans before
    // rents.
    panel = findByKey<LoadBreakdownPanel>(screen, "yuk-paneli");
    ASSERT_EQ(panel->bar()->segments().size(), 2);
    EXPECT_NEAR(panel->bar()->segments()[0].second, 0.99, 1e-12);
    EXPECT_NEAR(panel->bar()->segments()[1].second, 0.01, 1e-12);
    EXPECT_EQ(text(panel, "yuk-toplam"), "100.000,00 TL");
}

TEST_F(PersonalHubsTest, TilesCountTheirRemindersAndTheBellSumsThem) {
    // Two kkart_ ids and one bkredi_ id land on tiles. The terazi_ id belongs to none of them, so
    // the bell shows 2 + 1 = 3 and not 4.
    fake.reminders = {entry("kkart_a"), entry("bkredi_b"), entry("kkart_c"), entry("terazi_d")};
    auto* screen = open(new BenimHayatimScreen(fake.sources()));
    EXPECT_EQ(text(screen, "kredi-karti-takibim-sayi"), "2");
    EXPECT_EQ(text(screen, "banka-kredi-takibim-sayi"), "1");
    // A tile with nothing to count carries an "-ok" label.
    EXPECT_NE(findByKey<QLabel>(screen, "hayat-durumu-ok"), nullptr);
    EXPECT_NE(findByKey<QLabel>(screen, "yatirimlarim-ok"), nullptr);
    auto* bell = findByKey<QLabel>(screen, "benim-hayatim-zil-rozet");
    EXPECT_TRUE(bell->isVisibleTo(screen));
    EXPECT_EQ(bell->text(), "3");
}

TEST_F(PersonalHubsTest, AHiddenReminderStillCounts) {
    // A card due today raises its reminder; hiding it from the home panel does not drop it here.
    BoxStore::box(CreditCardRepository::kBox)
        .put("k1", QVariantMap{{"id", "k1"}, {"bankNameFallback", "Ziraat"}, {"dueDay", 10}});
    // The reminder id is the prefix kkart_ followed by the id of the stored card, k1.
    applyDashboardVisibility({"kkart_k1"}, false);
    // A record that does not decode is skipped; the figures still come.
    BoxStore::box(CreditCardRepository::kBox).put("bozuk", QVariantMap{{"id", 3}});
    // Built without arguments, the screen reads the real repositories, so the card stored above is
    // what gets counted.
    auto* screen = open(new BenimHayatimScreen);
    EXPECT_EQ(text(screen, "kredi-karti-takibim-sayi"), "1");
    EXPECT_EQ(text(screen, "benim-hayatim-zil-rozet"), "1");
    // A lower bound, so that the test does not depend on how many times loading the screen reads
    // the bad record.
    EXPECT_GE(CorruptRecords::counts().value(CreditCardRepository::kBox), 1);
}

// With all sums at zero the summary panel is left out altogether, not shown with zeros.
TEST_F(PersonalHubsTest, CombinedHubShowsOnlyTheCardsWhenNothingIsDue) {
    auto* hub = open(new VazedOrivuzuHayatimHubScreen(fake.sources()));
    EXPECT_EQ(items(hub), QStringList({"hub-vazed-orivuzu", "hub-benim-hayatim", "hub-ozel-gunler"}));
    EXPECT_EQ(hub->bell()->toolTip(), "Hatırlatmalar");
}

TEST_F(PersonalHubsTest, AnIncludedRentAloneIsTotalAndRemaining) {
    // An included amount has no paid part: it goes in full into both the total and the remainder.
    // It also switches the caption to the longer wording.
    fake.included = 15000;
    auto* hub = open(new VazedOrivuzuHayatimHubScreen(fake.sources()));
    ASSERT_EQ(items(hub).value(0), "ay-ozet");
    EXPECT_EQ(text(hub, "ay-ozet-toplam"), "15.000,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-odenen"), "0,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-kalan"), "15.000,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-alt"),
              "Çek/Senet, Banka Kredisi ve Sigorta tutarları + genel hesaba dahil edilen "
              "araç/tazminat/masraf/kredi kartı/kira tutarları");

    fake.included = 0;
    // Total 150 + 300 = 450, paid 100 + 0 = 100, remaining 50 + 300 = 350. With nothing included
    // the caption falls back to the short form.
    fake.cheques = {100, 50, 150};
    fake.insurance = {0, 300, 300};
    hub->reload();
    EXPECT_EQ(text(hub, "ay-ozet-toplam"), "450,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-odenen"), "100,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-kalan"), "350,00 TL");
    EXPECT_EQ(text(hub, "ay-ozet-alt"), "Çek/Senet, Banka Kredisi ve Sigorta tutarları");
}

TEST_F(PersonalHubsTest, AFailedReloadIsToldAndTheLastFiguresStay) {
    fake.included = 2000;
    fake.reminders = {entry("kkart_a")};
    auto* hub = open(new VazedOrivuzuHayatimHubScreen(fake.sources()));
    // Set only after the first load has succeeded, since there must be earlier figures for the
    // failed reload to leave in place.
    fake.fail = true;
    hub->reload();
    EXPECT_EQ(text(hub, "ay-ozet-toplam"), "2.000,00 TL");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_EQ(harness->snackTexts().last(), "Veriler okunamadı: Box has already been closed.");

    // Cleared so that the second screen can load once before it fails too.
    fake.fail = false;
    auto* personal = open(new BenimHayatimScreen(fake.sources()));
    fake.fail = true;
    // The source now throws before it hands out this empty list, so the count of 1 below can only
    // be left over from the first load.
    fake.reminders = {};
    personal->reload();
    EXPECT_EQ(text(personal, "kredi-karti-takibim-sayi"), "1");
    EXPECT_EQ(harness->snackTexts().last(), "Veriler okunamadı: Box has already been closed.");
}

TEST_F(PersonalHubsTest, HubsReloadAfterAScreenTheyOpenedCloses) {
    auto* hub = open(new VazedOrivuzuHayatimHubScreen(fake.sources()));
    // Taken after opening, so the initial load is not counted and the check below asks for exactly
    // one further reload.
    const int before = hub->reloads();
    findByKey<TapCard>(hub, "hub-ozel-gunler")->click();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<HatirlatmaListemScreen*>(harness->navigator()->top()), nullptr);
    fake.included = 700;  // changed elsewhere meanwhile
    harness->navigator()->pop();
    // Waits instead of checking at once, as the reload need not have run by the time pop()
    // returns.
    EXPECT_TRUE(waitFor([&] { return hub->reloads() == before + 1; }));
    EXPECT_EQ(text(hub, "ay-ozet-kalan"), "700,00 TL");

    auto* personal = open(new BenimHayatimScreen(fake.sources()));
    personal->bell()->click();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<RemindersScreen*>(harness->navigator()->top()), nullptr);
    // Set while the reminders screen is on top, so the new count proves that closing it made the
    // hub read its sources again.
    fake.reminders = {entry("bkredi_x")};
    harness->navigator()->pop();
    EXPECT_TRUE(waitFor([&] { return personal->counts().value("Banka Kredi Takibim") == 1; }));
}

TEST_F(PersonalHubsTest, TheToolsOpenTheHubsWithTheirSubEntries) {
    // Has to come before the lookups, which find the screens and sub-entries registered here.
    registerPersonalHubsUi();
    // The lookup returns a factory and the second call builds the widget. It has no parent, so the
    // test owns it.
    std::unique_ptr<QWidget> personal(ToolScreens::screen("BENİM HAYATIM")());
    EXPECT_NE(qobject_cast<BenimHayatimScreen*>(personal.get()), nullptr);
    std::unique_ptr<QWidget> combined(ToolScreens::screen("VAZED ORIVUZU / HAYATIM")());
    EXPECT_NE(qobject_cast<VazedOrivuzuHayatimHubScreen*>(combined.get()), nullptr);
    QStringList titles;
    const auto entries = ToolScreens::subEntries("BENİM HAYATIM");
    ASSERT_TRUE(entries.has_value());
    for (const AracMaddesi& m : *entries) titles << m.title;
    EXPECT_EQ(titles,
              QStringList({"Hayat Durumu", "Kredi Kartı Takibim", "Banka Kredi Takibim", "Yatırımlarım"}));
    // The same hub must also be found under its title spelling, not just the capitalised tool name
    // used above.
    std::unique_ptr<QWidget> search(ToolScreens::titleScreen("Vazed Orivuzu / Hayatım")());
    EXPECT_NE(qobject_cast<VazedOrivuzuHayatimHubScreen*>(search.get()), nullptr);
}

// Checks no values; it only renders both hubs with plausible figures, and only when pictures are
// asked for.
TEST_F(PersonalHubsTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    fake.statements = {18500.0};
    fake.loans = {{false, 42000.0}};
    fake.rents = {25000.0};
    fake.reminders = {entry("kkart_a"), entry("kkart_b"), entry("bkredi_c")};
    open(new BenimHayatimScreen(fake.sources()));
    saveScreenshots(harness->window(), "benim-hayatim", 760);
    // With the included 25000 the summary shows 42000 + 25000 = 67000 in total, 12000 paid and
    // 55000 remaining.
    fake.cheques = {12000, 30000, 42000};
    fake.included = 25000;
    open(new VazedOrivuzuHayatimHubScreen(fake.sources()));
    saveScreenshots(harness->window(), "vazed-orivuzu-hayatim", 640);
}

/*
 * Drives the prescription check screen through its widgets, which are found by keys built from
 * barcodes, rule ids and food names. The fixture fills the catalogue and the knowledge base before
 * a screen is opened, so the counts and texts expected below depend on that data. The tests add
 * and remove drugs by search, by chip or by direct call, then compare the screen's own state with
 * what its cards, chips and summary line show. One test holds the index build back to see what
 * happens to drugs chosen in the meantime.
 */
#include "clinical/ui/prescription_check_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "catalogue/arac_tanimi.h"
#include "clinical/mechanism_screening.h"
#include "clinical/ui/check_screens_fixture.h"
#include "kb/search_preparation.h"
#include "support/search_fixture.h"
#include "ui/kit/chip.h"

using namespace davo;
using namespace davo::test;
using davo::testing::PendingBuild;

namespace {

// The tests use these barcodes as search text and as parts of widget keys, as in "rx-chip-"
// followed by the barcode.
const QString kRed = QStringLiteral("8690000000017");
const QString kGreen = QStringLiteral("8690000000024");
const QString kPlain = QStringLiteral("8690000000031");

struct PrescriptionCheckTest : CheckScreensFixture {
    void SetUp() override {
        CheckScreensFixture::SetUp();
        // A preparer that returns nothing means there is no index build to wait for, so typing and
        // adding take effect at once. The test with a pending build puts its own preparer in place
        // of this one.
        setSearchPreparerForTests([] { return std::nullopt; });
        // The two names of 28 and 29 equal letters lie on either side of the length at which a
        // chip cuts its text.
        QList<QVariantMap> drugs{
            drug(
                kRed, "KIRMIZI VARFARİN 5 MG TABLET",
                {{"activeSubstance", "Varfarin"}, {"prescriptionType", "Kırmızı"}, {"category", "Reçeteli"}}),
            drug(kGreen, "YEŞİL ASPİRİN 100 MG TABLET",
                 {{"activeSubstance", "Asetilsalisilik asit"}, {"prescriptionType", "Yeşil"}}),
            drug(kPlain, "SADE OMEPRAZOL"),  // nothing but a barcode and a name
            drug("8690000000048", QString("A").repeated(28)),
            drug("8690000000055", QString("B").repeated(29)),
            drug("8690000000062", "KATEGORİSİZ İLAÇ", {{"activeSubstance", "Metformin"}}),
        };
        // Nine PAROL drugs are one more than the eight results a search may give, so the limit and
        // not the data ends the list. With the six above, fifteen barcodes start with 8690000.
        for (int i = 1; i <= 9; ++i)
            drugs << drug(QStringLiteral("86900000011%1").arg(i),
                          QStringLiteral("PAROL %1 TABLET").arg(i * 100));
        putDrugs(drugs);
        // The notes are filed under these menus: r1 carries a rule of severity X between two
        // substances, g1 is plain text about pregnancy. The mechanism and interaction tests count
        // on both.
        putMenu("k", std::nullopt, "KLİNİK VERİLER");
        putMenu("etk", "k", "İLAÇ - İLAÇ ETKİLEŞİMLERİ");
        putMenu("geb", "k", "GEBELİK VE LAKTASYON");
        putNote("r1", "etk", "Varfarin ve asetilsalisilik asit",
                rule("Varfarin", "Asetilsalisilik asit", "X"));
        putNote("g1", "geb", "Varfarin gebelikte", "Varfarin gebelikte kullanılmaz.");
    }
    void TearDown() override {
        // The preparer of the pending-build test refers to a local variable, so it must not stay
        // installed for a later test.
        setSearchPreparerForTests({});
        CheckScreensFixture::TearDown();
    }

    PrescriptionCheckScreen* open(std::optional<PaidDrug> start = std::nullopt) {
        return harness->push(new PrescriptionCheckScreen(std::move(start)));
    }
    static QString summary(QWidget* root) { return textOf(root, "rx-summary-text"); }
};

}  // namespace

// All texts are typed into one screen in turn, so each case also shows that the results of the
// text before it are replaced.
TEST_F(PrescriptionCheckTest, SearchByLengthWithTheBarcodeLookupFromEightCharacters) {
    PrescriptionCheckScreen* screen = open();
    EXPECT_NE(findByKey(screen, "rx-empty"), nullptr);
    EXPECT_EQ(findByKey<QLineEdit>(screen, "rx-search")->placeholderText(),
              "İlaç adı, etken madde veya barkod");
    // One letter finds nothing although nine names start with it. 8690000 fits fifteen barcodes
    // and PAROL nine names, and both stop at eight. Spaces around a barcode do not change the
    // lookup.
    const struct {
        QString text;
        int count;
    } cases[] = {
        {"P", 0},
        {"8690000", 8},  // seven characters: the index search, at most eight
        {"PAROL", 8},
        {kGreen, 1},  // a known barcode: that drug alone
        {" " + kGreen + " ", 1},
        {"KIRMIZI VARF", 1},  // eight or more, not a barcode: the index search
    };
    for (const auto& c : cases) {
        typeInto(screen, "rx-search", c.text);
        EXPECT_EQ(screen->suggestions().size(), c.count) << c.text.toStdString();
        // Rows are numbered from zero, so a row bearing the count itself must be absent: with
        // eight results the last one is rx-result-7.
        EXPECT_EQ(findByKey(screen, QStringLiteral("rx-result-%1").arg(c.count)), nullptr);
    }
    typeInto(screen, "rx-search", kGreen);
    // The count of one in the table does not tell which drug was found, so the barcode is compared
    // as well.
    EXPECT_EQ(screen->suggestions().first().barcode, kGreen);

    // An empty category is still joined to the substance.
    typeInto(screen, "rx-search", "KATEGORİSİZ");
    EXPECT_EQ(textOf(screen, "rx-result-0-subtitle"), " · Metformin");
    click(screen, "rx-result-0");
    EXPECT_EQ(screen->drugs().size(), 1);
    // Choosing a result ends the search: the list and the field are emptied, and the hint now
    // speaks of adding another drug.
    EXPECT_TRUE(screen->suggestions().isEmpty());
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "rx-search")->text().isEmpty());
    EXPECT_EQ(findByKey<QLineEdit>(screen, "rx-search")->placeholderText(), "Reçeteye başka ilaç ekle");
}

TEST_F(PrescriptionCheckTest, TheColourFollowsTheFirstDrugOnly) {
    PrescriptionCheckScreen* screen = open(product(kRed));
    EXPECT_EQ(screen->colour(), "Kırmızı");
    EXPECT_TRUE(findByKey<Chip>(screen, "rx-color-Kırmızı")->isChecked());
    screen->addDrug(product(kGreen));
    EXPECT_EQ(screen->colour(), "Kırmızı");
    // The drug that gave the colour leaves while the green one stays, and the colour is not worked
    // out anew from what remains.
    screen->removeDrug(kRed);
    EXPECT_EQ(screen->colour(), "Kırmızı");
    click(screen, "rx-color-Mor");
    EXPECT_EQ(screen->colour(), "Mor");
    EXPECT_TRUE(findByKey<Chip>(screen, "rx-color-Mor")->isChecked());
    // The colour chips act as one choice, so picking Mor must also release the chip set by the
    // first drug.
    EXPECT_FALSE(findByKey<Chip>(screen, "rx-color-Kırmızı")->isChecked());
    // The colour reaches every checklist.
    EXPECT_EQ(textOf(findByKey(screen, "rx-item-" + kGreen + "-color"), "rx-item-detail"),
              "Bu ilaç Yeşil reçeteye tabi; önünüzdeki reçete: Mor. Renk/tür uyumunu kontrol edin.");
}

TEST_F(PrescriptionCheckTest, SummaryLineCrossInteractionsAndManualPoints) {
    PrescriptionCheckScreen* screen = open(product(kPlain));
    // One drug: no part between drugs, no interaction section; six points left of six.
    EXPECT_EQ(summary(screen), "1 uyarı · 1 uygun · 3 bilgi · elle işaretlenecek 6 / 6");
    EXPECT_EQ(findByKey(screen, "rx-cross-none"), nullptr);
    auto* card = findByKey(screen, "rx-drug-" + kPlain);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(findByKey(card, "rx-item-" + kPlain + "-ek4a"), nullptr);
    EXPECT_TRUE(findByKey(card, "rx-item-" + kPlain + "-ek4a")->isVisibleTo(screen));  // the only drug: open

    // The plain drug has no active substance and no rule names it, so this pair gives zero
    // interactions.
    screen->addDrug(product(kRed));
    EXPECT_TRUE(summary(screen).contains(" · ilaçlar arası 0 etkileşim · "));
    // The "none" line needs at least two drugs without an interaction. It is absent with one drug
    // and goes away again once a pair matches.
    EXPECT_NE(findByKey(screen, "rx-cross-none"), nullptr);
    // isVisibleTo() tells whether the item would show together with the screen, so a folded card
    // counts as hidden although its widgets exist.
    EXPECT_FALSE(findByKey(screen, "rx-item-" + kRed + "-ek4a")->isVisibleTo(screen));  // later drugs: closed

    screen->addDrug(product(kGreen));
    // Rule r1 names the substances of kRed and kGreen, so the second of them brings one finding,
    // and its X is counted as serious.
    EXPECT_TRUE(summary(screen).contains(" · ilaçlar arası 1 etkileşim (1 ciddi) · "));
    EXPECT_EQ(findByKey(screen, "rx-cross-none"), nullptr);
    QWidget* cross = findByKey(screen, "rx-cross-r1-" + product(kRed).name + "-" + product(kGreen).name);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(textOf(cross, "rx-badge"), "X");

    // Ticking every manual check takes the open count from 6 to 0 while the total stays. A change
    // to the length of manualChecks() needs the sixes in this test changed too.
    for (const ManualCheck& check : manualChecks()) click(screen, "rx-check-" + check.id);
    EXPECT_TRUE(summary(screen).endsWith(" · elle işaretlenecek 0 / 6"));
    EXPECT_TRUE(findByKey<QCheckBox>(screen, "rx-check-counsel")->isChecked());
}

TEST_F(PrescriptionCheckTest, ChipNamesFoodLabelsAndTheDietCount) {
    PrescriptionCheckScreen* screen = open(product("8690000000048"));
    screen->addDrug(product("8690000000055"));
    EXPECT_EQ(findByKey<Chip>(screen, "rx-chip-8690000000048")->text(), QString("A").repeated(28));
    // 28 letters are shown whole; the 29th is replaced by an ellipsis.
    EXPECT_EQ(findByKey<Chip>(screen, "rx-chip-8690000000055")->text(), QString("B").repeated(28) + "…");

    auto* header = findByKey<QAbstractButton>(screen, "rx-diyet-header");
    EXPECT_EQ(header->accessibleName(), "Besin ve alkol (hastaya sorun)");
    const QStringList foods = dietaryTriggers();
    for (const QString& food : foods) {
        const QString shown = findByKey<Chip>(screen, "rx-besin-" + food)->text();
        // Foods have their own limit of 34 characters, while the key keeps the full name.
        EXPECT_EQ(shown, food.size() > 34 ? food.left(34) + "…" : food);
    }
    click(screen, "rx-diyet-header");
    click(screen, "rx-alkol");
    click(screen, "rx-besin-" + foods[0]);
    click(screen, "rx-besin-" + foods[1]);
    // Alcohol and two foods make three. The header is looked up again, so the check also holds if
    // the section was rebuilt after the clicks.
    EXPECT_EQ(findByKey<QAbstractButton>(screen, "rx-diyet-header")->accessibleName(),
              "Besin ve alkol · 3 seçili");
    EXPECT_TRUE(findByKey<Chip>(screen, "rx-alkol")->isChecked());

    // Removing a drug through its chip.
    click(findByKey(screen, "rx-chip-8690000000048"), "chip-delete");
    EXPECT_EQ(screen->drugs().size(), 1);
}

TEST_F(PrescriptionCheckTest, KnowledgeBaseNotesAndMechanismWarnings) {
    PrescriptionCheckScreen* screen = open(product(kRed));
    const DrugContext* context = screen->contextOf(kRed);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->section("pregnancy"), nullptr);
    EXPECT_NE(findByKey(screen, "rx-item-" + kRed + "-pregnancy"), nullptr);
    EXPECT_NE(findByKey(screen, "rx-source-" + kRed + "-pregnancy-0"), nullptr);
    // The rule counts for the drug by itself, before its partner is on the prescription.
    EXPECT_EQ(context->interactions.x, 1);

    // A food ticked for a single drug gives its mechanism warning.
    const QString greens = dietaryTriggers()[1];
    // The expected ids come from the screening function itself, so they are not fixed here. The
    // food is taken by its position in dietaryTriggers(); if that list is reordered and the new
    // one has no finding, the assertion below stops the test.
    const QList<MechanismFinding> findings = mechanismFindings({identityOf(product(kRed))}, false, {greens});
    ASSERT_FALSE(findings.isEmpty());
    // The warning is absent before the tick, so its later appearance is due to the food.
    EXPECT_EQ(findByKey(screen, "rx-mech-" + findings[0].id), nullptr);
    click(screen, "rx-diyet-header");
    click(screen, "rx-besin-" + greens);
    EXPECT_NE(findByKey(screen, "rx-mech-" + findings[0].id), nullptr);
}

TEST_F(PrescriptionCheckTest, ADrugTappedTwiceWhileTheIndexesAreBuiltIsAddedOnce) {
    PendingBuild build;
    // While the build runs the preparer hands out its future, and once it has finished it returns
    // nothing, like the fixture's own.
    setSearchPreparerForTests([&]() -> std::optional<QFuture<void>> {
        if (build.future().isFinished()) return std::nullopt;
        return build.future();
    });
    PrescriptionCheckScreen* screen = open();
    typeInto(screen, "rx-search", kGreen);
    click(screen, "rx-result-0");
    click(screen, "rx-result-0");
    // This addition skips the search, yet it has to wait for the build as the two taps do; the
    // list is therefore still empty below.
    screen->addDrug(product(kRed));
    EXPECT_TRUE(screen->drugs().isEmpty());
    build.finish();
    ASSERT_TRUE(waitFor([&] { return screen->drugs().size() == 2; }));
    // waitFor() returns as soon as there are two drugs. Settling gives a late third addition, from
    // the second tap, the chance to show before the count is read again.
    ScreenHarness::settle();
    EXPECT_EQ(screen->drugs().size(), 2);
    // The colour follows the drug that was added first.
    EXPECT_EQ(screen->colour(), "Yeşil");
}

TEST_F(PrescriptionCheckTest, TheToolOpensTheScreen) {
    // screen() returns a factory, and the second pair of brackets calls it.
    QWidget* screen = harness->push(ToolScreens::screen("REÇETE KONTROL ASİSTANI")());
    EXPECT_NE(qobject_cast<PrescriptionCheckScreen*>(screen), nullptr);
}

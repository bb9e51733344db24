/*
 * Drives the interaction checker as a user would, by typing, tapping suggestions and removing
 * chips, and reads back its entries, hits and messages. Each test starts with twelve products and
 * one sourced rule, written before the screen is opened. The rule names active substances while
 * the user adds products, so a hit also proves the step from brand to substance. The last two
 * tests open the screen through its tool name, as the tool list does.
 */
#include "clinical/ui/interaction_checker_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "catalogue/arac_tanimi.h"
#include "clinical/ui/check_screens_fixture.h"
#include "clinical/ui/severity_badge.h"
#include "ui/kit/chip.h"

using namespace davo;
using namespace davo::test;

namespace {

struct InteractionCheckerTest : CheckScreensFixture {
    void SetUp() override {
        // The base has to run first: it clears the repository and the index, which would otherwise
        // lose the data seeded below.
        CheckScreensFixture::SetUp();
        QList<QVariantMap> drugs{
            drug("8690000000017", "COUMADIN 5 MG 28 TABLET",
                 {{"activeSubstance", "Varfarin sodyum"}, {"atc", "B01AA03"}}),
            drug("8690000000024", "ASPİRİN 100 MG 20 TABLET",
                 {{"activeSubstance", "Asetilsalisilik asit"}, {"atc", "B01AC06"}}),
            drug("8690000000031", "BEPANTHEN %5 KREM",
                 {{"activeSubstance", "Dekspantenol"}, {"atc", "D03AX03"}}),
        };
        // Nine products, "PAROL 100 TABLET" to "PAROL 900 TABLET", give the query "PA" more
        // matches than the suggestion list may show.
        for (int i = 1; i <= 9; ++i)
            drugs << drug(QStringLiteral("86900000011%1").arg(i),
                          QStringLiteral("PAROL %1 TABLET").arg(i * 100),
                          {{"activeSubstance", "Parasetamol"}});
        putDrugs(drugs);
        putMenu("etk", std::nullopt, "İLAÇ - İLAÇ ETKİLEŞİMLERİ");
        // The severity is written as a range and the review status is "resmi", so that the badge
        // and the source line of the hit have both to render.
        putNote("r1", "etk", "Varfarin ve asetilsalisilik asit",
                rule("Varfarin", "Asetilsalisilik asit", "D–X"), QStringLiteral("Örnek kaynak"),
                QStringLiteral("resmi"));
    }

    InteractionCheckerScreen* open(std::optional<PaidDrug> start = std::nullopt) {
        return harness->push(new InteractionCheckerScreen(std::move(start)));
    }
};

}  // namespace

TEST_F(InteractionCheckerTest, StartingDrugAndSuggestionsByQueryLength) {
    // The entry's name is the first word of the product name with the substance in brackets:
    // "COUMADIN 5 MG 28 TABLET" becomes "COUMADIN (Varfarin sodyum)". A single entry has no
    // partner to be checked against, so the "etk-few" notice is shown.
    InteractionCheckerScreen* screen = open(product("8690000000017"));
    ASSERT_EQ(screen->entries().size(), 1);
    EXPECT_EQ(findByKey<Chip>(screen, "etk-chip-0")->text(), "COUMADIN (Varfarin sodyum)");
    EXPECT_NE(findByKey(screen, "etk-few"), nullptr);

    // One letter is too short for suggestions; they begin with the second.
    typeInto(screen, "etk-field", "P");
    EXPECT_EQ(findByKey(screen, "etk-suggestions"), nullptr);

    typeInto(screen, "etk-field", "PA");
    // Suggestions count from 0, so having number 5 but not number 6 means that the list stops at
    // six.
    EXPECT_NE(findByKey(screen, "etk-suggestion-5"), nullptr);
    EXPECT_EQ(findByKey(screen, "etk-suggestion-6"), nullptr);
    EXPECT_EQ(findByKey(screen, "etk-alcohol-line"), nullptr);
    auto* free = findByKey(screen, "etk-free-line");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->accessibleName(), "\"PA\" olarak serbest ekle (etkin madde ya da sınıf adı)");

    // The alcohol line ignores case and surrounding spaces but wants the whole word, which is why
    // "alko" below does not bring it up.
    for (const char* query : {"Alkol", "ETANOL", "aLKoL", " etanol "}) {
        typeInto(screen, "etk-field", query);
        EXPECT_NE(findByKey(screen, "etk-alcohol-line"), nullptr) << query;
    }
    typeInto(screen, "etk-field", "alko");
    EXPECT_EQ(findByKey(screen, "etk-alcohol-line"), nullptr);

    // A tap on a suggestion adds the product and empties the field.
    typeInto(screen, "etk-field", "ASP");
    click(screen, "etk-suggestion-0");
    ASSERT_EQ(screen->entries().size(), 2);
    EXPECT_EQ(screen->entries()[1].name, "ASPİRİN (Asetilsalisilik asit)");
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "etk-field")->text().isEmpty());
}

TEST_F(InteractionCheckerTest, RepeatedNamesAddNothingAndEightEntriesFillTheList) {
    InteractionCheckerScreen* screen = open();
    typeInto(screen, "etk-field", "statin");
    click(screen, "etk-free-line");
    // The same free name a second time: the list stays at one entry, and the field is not emptied
    // as it is after a successful add.
    typeInto(screen, "etk-field", "statin");
    click(screen, "etk-free-line");
    EXPECT_EQ(screen->entries().size(), 1);
    EXPECT_EQ(findByKey<QLineEdit>(screen, "etk-field")->text(), "statin");  // the typed text stays

    click(screen, "etk-alcohol-chip");
    EXPECT_EQ(screen->entries().last().name, "Alkol");
    EXPECT_FALSE(findByKey<Chip>(screen, "etk-alcohol-chip")->isEnabled());
    // "statin" and "Alkol" are already in, so seven more would make nine; "a7" is the one that is
    // dropped. The names go in through add() because the field no longer takes text once the list
    // is full.
    for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}) screen->add(DrugIdentity::free(name));
    EXPECT_EQ(screen->entries().size(), 8);
    auto* field = findByKey<QLineEdit>(screen, "etk-field");
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(field->placeholderText(), "En fazla 8 öğe");

    // Removing a chip makes room again.
    click(findByKey(screen, "etk-chip-0"), "chip-delete");
    EXPECT_EQ(screen->entries().size(), 7);
    // The field is looked up again after the removal, so the test does not depend on the old
    // widget having survived.
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "etk-field")->isEnabled());
    EXPECT_EQ(findByKey<QLineEdit>(screen, "etk-field")->placeholderText(), "İlaç ya da sınıf ekle…");
}

TEST_F(InteractionCheckerTest, TopicalProductsNotFoundCardAndOneHit) {
    // Unsourced: counted, never used.
    putNote("r2", "etk", "Varfarin ve dekspantenol", rule("Varfarin", "Dekspantenol", "X"), std::nullopt);
    // The rules come from the notes, so the unsourced one had to be stored before this screen was
    // opened.
    InteractionCheckerScreen* screen = open(product("8690000000017"));
    EXPECT_EQ(
        textOf(screen, "unsourced-rules"),
        "Kurallar yalnız künyeli etkileşim notlarından türetilir; 1 kural kaynaksız olduğu için devre dışı.");

    screen->add(InteractionCheckerScreen::identityOfDrug(product("8690000000031")));
    EXPECT_EQ(
        textOf(screen, "topical-note"),
        "Topikal ürün (deri, kulak, ağız içi): BEPANTHEN (Dekspantenol) — sistemik etkileşim kurallarına "
        "girmez.");
    // Varfarin and dekspantenol are both entered and "r2" names exactly this pair, yet there is no
    // hit: the product is topical and the rule has no source.
    EXPECT_TRUE(screen->hits().isEmpty());
    EXPECT_NE(findByKey(screen, "etk-not-found"), nullptr);

    // The third entry completes the pair of "r1". The product says "Varfarin sodyum" and the rule
    // only "Varfarin", so the match cannot rest on equal names.
    screen->add(InteractionCheckerScreen::identityOfDrug(product("8690000000024")));
    ASSERT_EQ(screen->hits().size(), 1);
    EXPECT_EQ(findByKey(screen, "etk-not-found"), nullptr);
    EXPECT_EQ(textOf(screen, "etk-count"), "1 etkileşim bulundu");
    QWidget* card = findByKey(screen, "etk-hit-0");
    ASSERT_NE(card, nullptr);
    // The badge keeps the range as written, "D–X", and takes its label from the stricter end, X.
    EXPECT_EQ(card->findChild<SeverityBadge*>()->text(), "D–X · " + severityLabel(InteractionSeverity::x));
    auto* source = findByKey<RuleSourceLine>(card, "rule-source-r1");
    ASSERT_NE(source, nullptr);
    // The line joins the note's source with the wording for the review status "resmi".
    EXPECT_EQ(source->fullText(), "Kaynak: Örnek kaynak · Resmî kaynaktan aktarım");
}

TEST_F(InteractionCheckerTest, NoUnsourcedLineWithoutUnsourcedRulesAndTheToolOpensTheScreen) {
    // The tool name yields a builder, which is called here to make the screen. The only rule is
    // the sourced one from SetUp, so the line about disabled rules must be absent.
    QWidget* screen = harness->push(ToolScreens::screen("ETKİLEŞİM DENETLEYİCİ")());
    ASSERT_NE(qobject_cast<InteractionCheckerScreen*>(screen), nullptr);
    EXPECT_EQ(findByKey(screen, "unsourced-rules"), nullptr);
}

TEST_F(InteractionCheckerTest, OpenedScreenTakesTheFocus) {
    // The keyboard is in a search field above the screens, as in the header, when the tool opens.
    auto* search = new QLineEdit(harness->window());
    // Index 0 puts the field above the screens, outside the page that is pushed later.
    static_cast<QVBoxLayout*>(harness->window()->layout())->insertWidget(0, search);
    search->show();
    harness->window()->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it asks for the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
    search->setFocus();
    // Proves that the focus starts elsewhere; without this the check below could pass although the
    // screen took nothing.
    ASSERT_TRUE(search->hasFocus());

    QWidget* screen = harness->push(ToolScreens::screen("ETKİLEŞİM DENETLEYİCİ")());
    auto* checker = qobject_cast<InteractionCheckerScreen*>(screen);
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == findByKey(checker, "etk-field"); }));
    // The keys go to whatever widget has the focus, so if the screen had not taken it, they would
    // land in the search field, which is checked to be empty below.
    QTest::keyClicks(QApplication::focusWidget(), "coumadin");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(search->text().isEmpty());
    ASSERT_EQ(checker->entries().size(), 1);
    // The full name shows that Return took the matching product and did not add "coumadin" as free
    // text.
    EXPECT_EQ(checker->entries()[0].name, "COUMADIN (Varfarin sodyum)");
}

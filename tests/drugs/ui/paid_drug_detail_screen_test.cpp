/*
 * Checks the card of a single product by building it from stored data and reading its widgets
 * back. A test stores products through the base fixture, puts small flag and WHO tables in place
 * of the real ones where it needs them, pushes a card through the harness and looks widgets up by
 * key. Tables, rights, theme and text scale are set before the card opens, so a test that changes
 * one of them opens a new card to see the effect. Theme and text scale outlive a card, so the
 * tests that change them set them back at their end.
 */
#include "drugs/ui/paid_drug_detail_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "accounts/user_access.h"
#include "app/ui/shell/davo_app.h"
#include "clinical/interaction_rules.h"
#include "core/app_settings.h"
#include "drugs/regulatory_flags.h"
#include "drugs/who_eml.h"
#include "kb/ui/kb_openers.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/drug_data.h"
#include "support/drug_fixture.h"
#include "support/pictures.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

using namespace davo;
using davo::test::click;
using davo::test::DrugFixture;
using davo::test::findByKey;
using davo::test::ScreenHarness;

namespace {

QString text(const QWidget* root, const QString& key) {
    const auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<none>");
}

// The value of the row with that label; "<none>" when the row is missing.
QString row(const QWidget* root, const QString& label) {
    const QWidget* r = findByKey(root, QStringLiteral("drug-row-") + label);
    return r ? text(r, "value") : QStringLiteral("<none>");
}

// Reads only the direct children of the badge row, in child order, so comparing the whole list
// checks the order of the badges as well as their texts. A card without a badge row gives an empty
// list.
QStringList badgeTexts(const QWidget* card) {
    QStringList out;
    const QWidget* badges = findByKey(card, "drug-badges");
    if (!badges) return out;
    for (const QLabel* b : badges->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) out << b->text();
    return out;
}

// Takes the first label found inside the section as its title, so the title has to come before the
// other labels there. A section that exists must hold at least one label, as first() needs a list
// that is not empty.
QString sectionTitle(const QWidget* card, const QString& key) {
    const QWidget* section = findByKey(card, key);
    if (!section) return QStringLiteral("<none>");
    return section->findChildren<QLabel*>().first()->text();
}

// One interaction note between varfarin and `partner`. Its menuNodeId has to equal the id of the
// menu built in rules(), and the severity stands in the note text as a "name|value" line under the
// marker line.
ContentItem rule(int n, const QString& partner) {
    ContentItem c;
    c.id = QStringLiteral("kural-%1").arg(n);
    c.menuNodeId = "ii";
    c.title = QStringLiteral("Varfarin + ") + partner;
    c.noteText = QStringLiteral("§§LAB§§\nEtkileşimin Şiddeti ve Risk Kategorisi|C");
    c.source = QStringLiteral("örnek kaynak");
    return c;
}

// Gives each test one window and navigator, with known tables behind the card.
struct DrugCardTest : DrugFixture {
    ScreenHarness harness;

    // The tables are set after the base set-up, so these are the ones a card sees. Neither opens
    // with a "Kısmi tablo" line, which makes them count as complete.
    void SetUp() override {
        DrugFixture::SetUp();
        // A row of the first table holds code, name and level:route pairs parted by semicolons.
        // This one has level 2 for Oral and level 3 for Parenteral, so tests can tell which level
        // the badge takes.
        setRegulatoryTablesForTests(QStringLiteral("N05AA01|Klorpromazin|2:Oral;3:Parenteral\n"),
                                    QStringLiteral("abatasept|Abatasept|Orencia|15.07.2014\n"));
        setWhoEmlTableForTests(QStringLiteral("J01CA04|Amoxicillin|Access group antibiotics|Access\n"));
    }
    // Cards leave the navigator, and pending events run, before the base fixture takes down what
    // they were built from.
    void TearDown() override {
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
        DrugFixture::TearDown();
    }
    // Pushes a new card on top of those already open, so a test can hold an earlier and a later
    // card of the same product side by side.
    PaidDrugDetailScreen* open(const PaidDrug& drug) { return harness.push(new PaidDrugDetailScreen(drug)); }
    // A card with every section filled: flags from partial tables, WHO entry, product rows and
    // equivalents.
    PaidDrug fullCard() {
        // The product below is in neither table, and both open with the partial notice, so the
        // card has to say that its silence is no all-clear.
        setRegulatoryTablesForTests(
            QStringLiteral("Kısmi tablo: örnek satırlar\nN05AA01|Klorpromazin|2:Oral\n"),
            QStringLiteral("Kısmi tablo: örnek satırlar\nabatasept|Abatasept|Orencia|15.07.2014\n"));
        // Its code J01CA04 is the one in the WHO table from SetUp, and group G ties it to the two
        // products that follow.
        addDrug("8690000000006", "AMOKSİSİLİN 500 MG 16 KAPSÜL",
                {{"equivalentGroup", "G"},
                 {"activeSubstance", "Amoksisilin"},
                 {"atc", "J01CA04"},
                 {"category", "Reçeteli"},
                 {"prescriptionType", "Normal"}});
        addDrug("8690000000007", "BETA 500 MG 16 KAPSÜL", {{"equivalentGroup", "G"}});
        // The unpaid member gives the list of equivalents a row with the extra "ÖDENMİYOR" mark
        // beside a plain one.
        addDrug("8690000000008", "GAMA 500 MG 16 KAPSÜL",
                {{"equivalentGroup", "G"}, {"paymentActive", false}});
        // Looked up only after the whole group is stored. The barcode was added just above, so
        // there is a product to dereference.
        return *PaidDrugRepository::instance().lookupBarcode("8690000000006");
    }
    // Interaction rules from notes under the drug-drug menu: `count` rules concern varfarin.
    static void rules(int count) {
        // `count` is captured by value: the index keeps this function and may call it after
        // rules() has returned.
        InteractionIndex::instance().setContentSourceForTests([count]() -> InteractionIndex::Content {
            MenuNode menu;
            menu.id = "ii";
            menu.title = QStringLiteral("İLAÇ - İLAÇ ETKİLEŞİMLERİ");
            QList<ContentItem> notes;
            // Partner numbers are padded to two digits, İlaç01 to İlaç15, so that sorting by text
            // gives the same order as sorting by number.
            for (int i = 1; i <= count; ++i)
                notes << rule(i, QStringLiteral("İlaç%1").arg(i, 2, 10, QChar('0')));
            return {{menu}, notes};
        });
    }
};

}  // namespace

// Being outside EK-4/A replaces the payment and discount sections with a single note.
TEST_F(DrugCardTest, ADrugOutsideEk4aShowsOnlyItsPaymentNote) {
    auto* card = open(addDrug("8690000000001", "DIŞ ÜRÜN",
                              {{"inEk4a", false}, {"paymentActive", false}, {"category", "E-reçete"}}));
    // The product is unpaid too, yet the badge says only that it is outside the list: "ÖDENMİYOR
    // (pasif)" is for products on EK-4/A.
    EXPECT_EQ(badgeTexts(card), (QStringList{"E-reçete", "EK-4/A dışı"}));
    EXPECT_EQ(sectionTitle(card, "drug-payment-outside"), "Ödeme Durumu");
    EXPECT_FALSE(findByKey(card, "drug-payment"));
    EXPECT_FALSE(findByKey(card, "drug-discounts"));
    EXPECT_EQ(text(card, "drug-sgk-none"), "Eşleşen SGK etken madde kodu bulunamadı.");
    EXPECT_FALSE(findByKey(card, "drug-sgk-match"));
    // Missing fields hide their rows; no substance, no dose button.
    EXPECT_EQ(row(card, "Barkod"), "8690000000001");
    // The loop prints the label with a failure, which shows which of the five rows appeared.
    for (const char* missing : {"Kamu No", "Etkin madde", "ATC", "Firma", "Eski barkodlar"})
        EXPECT_EQ(row(card, missing), "<none>") << missing;
    EXPECT_FALSE(findByKey(card, "drug-dose"));
}

// One product that meets both flag tables at once: its ATC code is in the vehicle table and its
// substance in the monitoring table, so both badges have to appear on the same card.
TEST_F(DrugCardTest, AnUnpaidDrugOnEk4aWithTiersFlagsAndCodes) {
    // Names only the first two discount tiers, so the rows for the third and fourth must fall back
    // to a numbered label.
    setMeta({{"builtAt", "2026-10-02"}, {"discountTiers", QStringList{"Birinci", "İkinci"}}});
    auto* card = open(addDrug(
        "8690000000002", "ABATASEPT ÜRÜNÜ",
        {{"paymentActive", false},
         {"category", "Reçeteli"},
         {"activeSubstance", "Abatasept"},
         {"atc", "N05AA01"},
         {"prescriptionType", "Mor"},
         {"discounts", QVariantList{0.115}},
         {"pharmacistDiscount", "--- %"},
         {"sgkMatch", "name"},
         {"sgkCodes",
          QVariantList{QVariantMap{{"code", "SGKX1"}, {"name", "ABATASEPT"}, {"nfc", "PARENTERAL"}}}}}));
    // The vehicle row holds level 2 for Oral and level 3 for Parenteral, and the badge shows the
    // higher, 3.
    EXPECT_EQ(badgeTexts(card), (QStringList{"Reçeteli", "Mor reçete", "ÖDENMİYOR (pasif)", "▼ EK İZLEME",
                                             "ARAÇ UYARISI 3. SEVİYE"}));
    const auto* vehicle = findByKey<QLabel>(card, "rozet-arac-uyari");
    ASSERT_TRUE(vehicle);
    // Level 3 is drawn in the theme's danger colour, read from the property that the badge
    // carries.
    EXPECT_EQ(vehicle->property("badgeColor").value<QColor>(), currentTheme().status.danger);
    EXPECT_TRUE(findByKey(card, "rozet-ek-izleme"));
    // The section spells out both routes, while the badge gives only the level.
    EXPECT_TRUE(text(card, "drug-vehicle-text").startsWith("N05AA01 Klorpromazin — Oral · Parenteral."));
    EXPECT_TRUE(findByKey(card, "drug-flags"));
    EXPECT_FALSE(findByKey(card, "drug-who"));

    EXPECT_EQ(row(card, "Ödeme durumu"), "Pasif (şu an ödenmiyor)");
    EXPECT_FALSE(findByKey(card, "drug-payment-outside"));
    const QWidget* discounts = findByKey(card, "drug-discounts");
    ASSERT_TRUE(discounts);
    // Discounts are stored as fractions: 0.115 is shown as 11.5 percent, with the sign in front
    // and a decimal comma.
    EXPECT_EQ(row(discounts, "Birinci"), "%11,5");
    // The list holds one discount, so the second tier has a name but no value, and the last two
    // have neither. A missing value is a dash and the row stays.
    EXPECT_EQ(row(discounts, "İkinci"), "—");
    EXPECT_EQ(row(discounts, "3. basamak"), "—");
    EXPECT_EQ(row(discounts, "4. basamak"), "—");
    // "--- %" carries no number, so it counts as no value and its row is hidden, unlike a tier
    // without a discount.
    EXPECT_EQ(row(discounts, "Eczacı iskonto oranı"), "<none>");

    // The text follows sgkMatch: "name" says that the code was tied to the product by the
    // substance name.
    EXPECT_TRUE(text(card, "drug-sgk-match").startsWith("Ad eşleşmesi. TİTCK etkin madde adı"));
    EXPECT_TRUE(text(findByKey(card, "sgk-code-SGKX1"), "sgk-code-text").contains("(PARENTERAL)"));
    // No note for the code in the knowledge base: the snack bar says so.
    click(card, "sgk-note-SGKX1");
    EXPECT_EQ(harness.snackTexts().last(), "SGKX1 için SGK notu bulunamadı.");
    EXPECT_TRUE(findByKey(card, "drug-dose"));
}

// Covers the two actions of a row: copying its value, and opening the note that belongs to an SGK
// code.
TEST_F(DrugCardTest, TheSgkNoteOpensAndRowsCopy) {
    // The note's title begins with the code, which is what ties it to the SGKX1 button.
    ContentRepository::addNote(addMenu("SGK").id, "SGKX1 - Abatasept kodu", "Not metni");
    auto* card = open(addDrug("8690000000003", "KODLU",
                              {{"publicNo", "A12345"},
                               {"atc", "L04AA24"},
                               {"sgkCodes", QVariantList{QVariantMap{{"code", "SGKX1"}, {"name", "AD"}}}}}));
    EXPECT_EQ(row(card, "ATC"), "L04AA24");  // no name: the code alone
    // Searching from the row keeps the click on this row's copy button. The value goes to the
    // clipboard and the row's label into the message.
    click(findByKey(card, "drug-row-Kamu No"), "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A12345");
    EXPECT_EQ(harness.snackTexts().last(), "Kamu No kopyalandı");

    click(card, "sgk-note-SGKX1");
    ScreenHarness::settle();
    EXPECT_NE(harness.navigator()->top(), card);  // the note viewer is on top
}

// The code J01XX99 is not in the WHO table, so the entry can only come from the substance name
// "Amoxicillin".
TEST_F(DrugCardTest, WhoEntryByNameWhenTheCodeFindsNone) {
    auto* card = open(
        addDrug("8690000000004", "AMOKSİSİLİN", {{"activeSubstance", "Amoxicillin"}, {"atc", "J01XX99"}}));
    EXPECT_EQ(badgeTexts(card), (QStringList{"DSÖ TEMEL İLAÇ", "AWaRe: Access"}));
    // The section text is the second and third field of the table row. The fourth, "Access",
    // becomes the AWaRe badge and its colour.
    EXPECT_EQ(text(card, "drug-who-text"), "Amoxicillin · Access group antibiotics");
    EXPECT_EQ(findByKey<QLabel>(card, "rozet-aware")->property("badgeColor").value<QColor>(),
              currentTheme().status.ok);
}

// The product of the sample pack with that ATC code, as the pack stores it.
// The first product of the shipped drug data with an ATC code.
static QVariantMap sampleDrug(const QString& atc) {
    // The first match in pack order wins. An empty map means that no product has the code, and the
    // caller stops on it before building a card.
    for (const QVariantMap& drug : davo::test::drugData().drugs)
        if (drug.value("atc").toString() == atc) return drug;
    return {};
}

TEST_F(DrugCardTest, SampleDrugsFindTheShippedWhoTableByTheirCode) {
    // nullopt drops the table from SetUp and brings back the shipped one, which this test is
    // about.
    setWhoEmlTableForTests(std::nullopt);
    const struct {
        const char* atc;
        QStringList badges;
        const char* text;
    } cases[] = {
        {"A10BA02",
         {"DSÖ TEMEL İLAÇ"},
         "metformin · 18.5.2 Oral hypoglycaemic agents (EML core + complementary, EMLc complementary)"},
        // The Turkish substance "Amoksisilin" matches no English name; the code finds it.
        {"J01CA04",
         {"DSÖ TEMEL İLAÇ", "AWaRe: Access"},
         "amoxicillin · 6.2.1 Access group antibiotics (EML core, EMLc core)"},
    };
    for (const auto& c : cases) {
        const QVariantMap sample = sampleDrug(QString::fromLatin1(c.atc));
        ASSERT_FALSE(sample.isEmpty()) << c.atc;
        // The whole sample map is passed on as the extra fields, so the card sees the product with
        // its real fields and not a reduced copy.
        auto* card =
            open(addDrug(sample.value("barcode").toString(), sample.value("name").toString(), sample));
        // Checks that the badge is among the others rather than comparing the full list, since a
        // real product may also carry badges for its category or prescription.
        for (const QString& b : c.badges) EXPECT_TRUE(badgeTexts(card).contains(b)) << b.toStdString();
        EXPECT_TRUE(findByKey(card, "drug-who")) << c.atc;
        EXPECT_EQ(text(card, "drug-who-text"), QString::fromUtf8(c.text));
        EXPECT_FALSE(findByKey(card, "drug-partial-tables"));  // the fixture's flag tables are complete
    }
}

// A partial table that lacks a product proves nothing about it, so the card must say so. With a
// complete table, or a product that the table lists, the line would be noise and must be absent.
TEST_F(DrugCardTest, APartialTableSaysSoOnACardItIsSilentAbout) {
    const QString tail =
        QStringLiteral(": bu tablo kısmi; burada yer almaması uyarı olmadığı anlamına gelmez.");
    const QString line = QStringLiteral("TİTCK araç uyarı listesi") + tail;
    // Neither its code nor its substance is in a table, so silence about this product is what the
    // notice has to explain.
    const PaidDrug other =
        addDrug("8690000000006", "BAŞKA", {{"activeSubstance", "Başka madde"}, {"atc", "C09AA02"}});
    // Listed in the vehicle table by code and in the monitoring table by substance.
    const PaidDrug listed =
        addDrug("8690000000007", "KLORPROMAZİN", {{"activeSubstance", "Abatasept"}, {"atc", "N05AA01"}});
    // Complete tables: no line, whatever the card finds.
    EXPECT_FALSE(findByKey(open(other), "drug-partial-tables"));

    // Only the vehicle table opens with the partial notice, so the card's line may name that list
    // alone.
    setRegulatoryTablesForTests(QStringLiteral("Kısmi tablo: örnek satırlar\nN05AA01|Klorpromazin|2:Oral\n"),
                                QStringLiteral("abatasept|Abatasept|Orencia|15.07.2014\n"));
    auto* card = open(other);
    const auto* note = findByKey<QLabel>(card, "drug-partial-tables");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), line);
    // The tooltip carries the table's own first line, which tells what the partial table covers.
    EXPECT_EQ(note->toolTip(), "Kısmi tablo: örnek satırlar");
    // In the partial table, and the others complete: nothing to add.
    EXPECT_FALSE(findByKey(open(listed), "drug-partial-tables"));

    // A partial WHO table speaks for a drug it does not hold; the shipped one is complete.
    setRegulatoryTablesForTests(QStringLiteral("N05AA01|Klorpromazin|2:Oral\n"), QString());
    // Now the roles are swapped: the flag tables are complete and the WHO table is partial, so its
    // line must appear without the agency's.
    setWhoEmlTableForTests(
        QStringLiteral("Kısmi tablo: yalnız antibiyotikler\nJ01CA04|Amoxicillin|6.2.1|Access\n"));
    // Its line names the WHO list and stands under the WHO section's place, apart from the agency's.
    card = open(other);
    EXPECT_EQ(text(card, "drug-partial-who"), QStringLiteral("DSÖ Temel İlaçlar Listesi") + tail);
    EXPECT_FALSE(findByKey(card, "drug-partial-tables"));
    setWhoEmlTableForTests(std::nullopt);
    EXPECT_FALSE(findByKey(open(other), "drug-partial-who"));
}

// The title counts all the rules found, while the list stops at twelve.
TEST_F(DrugCardTest, FifteenRulesShowTwelveAndTheCheckerFollowsTheLogin) {
    rules(15);
    // Stores the interactions module as switched off, so that the button to the checker depends on
    // who is logged in.
    BoxStore::box("be_access").put(UserAccess::featureKey(AppFeature::interactions), false);
    const PaidDrug varfarin = addDrug("8690000000005", "VARFARİN", {{"activeSubstance", "Varfarin"}});
    auto* card = open(varfarin);
    EXPECT_EQ(sectionTitle(card, "drug-interactions"), "İlgili etkileşimler (15)");
    // Row keys count from 0, so drug-rule-11 is the twelfth row and drug-rule-12 would be the
    // thirteenth.
    EXPECT_TRUE(findByKey(card, "drug-rule-11"));
    EXPECT_FALSE(findByKey(card, "drug-rule-12"));
    EXPECT_FALSE(findByKey(card, "drug-open-checker"));  // module off, nobody logged in

    addUser("eczaci");
    login("eczaci");
    // The first card was built with nobody logged in, so the login is checked on a new one. The
    // stored "off" does not take the button from this user.
    auto* again = open(varfarin);
    ASSERT_TRUE(findByKey(again, "drug-open-checker"));
    click(again, "drug-open-checker");
    ScreenHarness::settle();
    EXPECT_NE(harness.navigator()->top(), again);
}

// Follows the link between two equivalents in both directions, with the unpaid mark on one side
// only.
TEST_F(DrugCardTest, AnUnpaidEquivalentOpensItsOwnCard) {
    addDrug("8690000000006", "ALFA", {{"equivalentGroup", "G"}, {"category", "K"}});
    addDrug("8690000000007", "BETA", {{"equivalentGroup", "G"}, {"category", "K"}, {"paymentActive", false}});
    // Read back after BETA is stored, so that the group is complete when the card opens.
    const PaidDrug alfa = *PaidDrugRepository::instance().lookupBarcode("8690000000006");
    auto* card = open(alfa);
    // The count leaves out the product itself: a group of two gives 1.
    EXPECT_EQ(sectionTitle(card, "drug-equivalents"), "Aynı eşdeğer gruptaki ilaçlar (1)");
    const QWidget* beta = findByKey(card, "drug-equivalent-0");
    ASSERT_TRUE(beta);
    EXPECT_EQ(text(beta, "equivalent-unpaid"), "  ÖDENMİYOR");

    click(card, "drug-equivalent-0");
    ScreenHarness::settle();
    auto* betaCard = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_TRUE(betaCard);
    EXPECT_EQ(betaCard->drug().name, "BETA");
    // On BETA's card the roles are reversed, and ALFA is the one equivalent.
    EXPECT_EQ(text(findByKey(betaCard, "drug-equivalent-0"), "equivalent-name"), "ALFA");
    EXPECT_FALSE(findByKey(findByKey(betaCard, "drug-equivalent-0"), "equivalent-unpaid"));  // ALFA is paid
}

// Each name takes the lines it needs at the card's width: a long name that fits in one line
// gets no second line's height (the gap that made the list look uneven), one that has to wrap
// gets both.
TEST_F(DrugCardTest, AnEquivalentWithoutCategoryTakesOneLine) {
    addDrug("8690000000006", "ALFA", {{"equivalentGroup", "G"}});
    addDrug("8690000000007", "GAMA", {{"equivalentGroup", "G"}});
    addDrug("8690000000008", "PARCETOL 500 MG TABLET (20 TABLET)", {{"equivalentGroup", "G"}});
    addDrug("8690000000009", "MINOSET 500 MG 20 TABLET", {{"equivalentGroup", "G"}});
    // Twelve repeats of a 15-character piece, less the trailing space, make a name of 179
    // characters, too long for one line of the card.
    addDrug("8690000000010", QString("UZUN ADLI ÜRÜN ").repeated(12).trimmed(), {{"equivalentGroup", "G"}});
    auto* card = open(*PaidDrugRepository::instance().lookupBarcode("8690000000006"));
    // Heights mean something only once the layout has run, so events are processed before they are
    // read.
    ScreenHarness::settle();
    const QList<QPushButton*> rows =
        card->findChildren<QPushButton*>(QRegularExpression("^drug-equivalent-"));
    // Five products share the group, and the card's own product is not listed.
    ASSERT_EQ(rows.size(), 4);
    for (const QPushButton* row : rows) {
        const auto* name = findByKey<QLabel>(row, "equivalent-name");
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_EQ(row->findChildren<QLabel*>().size(), 1);  // the name alone: no empty line under it
        // Only the long name has to wrap. Two lines is its lower bound, as it may need more at a
        // narrow width.
        const int lines = name->text().startsWith("UZUN") ? 2 : 1;
        EXPECT_GE(name->height(), lines * name->fontMetrics().lineSpacing());
        // The row may be at most 14 pixels taller than its name needs at the present width, so a
        // spare text line left in the row fails here even if the label itself is right.
        EXPECT_LE(row->height(), name->heightForWidth(name->width()) + 12 + 2);
        if (lines == 1) {
            EXPECT_LT(name->height(), 2 * name->fontMetrics().lineSpacing());
        }
    }
}

// Every chip of the card reads in both themes: its text against its tint on the card has the
// contrast body text needs, the agency's and the WHO's colours included.
TEST_F(DrugCardTest, EveryChipKeepsTheThemesContrast) {
    // Chosen to bring chips from several sources onto one card: category, prescription type, the
    // EK-4/A state and the WHO list.
    const PaidDrug drug = addDrug("8690000000009", "AMOKSİSİLİN 1000 MG 14 TABLET",
                                  {{"category", "Reçeteli"},
                                   {"prescriptionType", "Normal"},
                                   {"activeSubstance", "Amoksisilin"},
                                   {"atc", "J01CA04"},
                                   {"inEk4a", false}});
    // Reads the two colours out of a chip's style sheet. It expects "color" directly followed by
    // "background", so a chip styled in another order stops the test at the assertion below.
    static const QRegularExpression colours(
        "color: (#[0-9a-fA-F]+); background: (#[0-9a-fA-F]+|transparent)");
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        // The theme comes first, because a chip holds its colours as fixed values in its style
        // sheet.
        applyAppTheme(brightness);
        auto* card = open(drug);
        const QStringList texts = badgeTexts(card);
        ASSERT_TRUE(texts.contains("Normal reçete")) << texts.join(", ").toStdString();
        ASSERT_TRUE(texts.contains("DSÖ TEMEL İLAÇ")) << texts.join(", ").toStdString();
        const QColor under = currentTheme().scheme.surfaceContainerLow;
        for (const QLabel* chip :
             findByKey(card, "drug-badges")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRegularExpressionMatch m = colours.match(chip->styleSheet());
            ASSERT_TRUE(m.hasMatch()) << chip->styleSheet().toStdString();
            const QColor ink(m.captured(1));
            const QColor tint =
                m.captured(2) == "transparent" ? QColor(Qt::transparent) : QColor(m.captured(2));
            const double a = tint.alphaF();
            // Contrast needs the colour that reaches the eye, so the tint is blended over the card
            // by its alpha. With alpha 0.2, a tint channel of 1.0 over 0.5 gives 0.2 + 0.4 = 0.6;
            // a transparent tint leaves the card's own colour.
            const QColor shown = QColor::fromRgbF(float(tint.redF() * a + under.redF() * (1 - a)),
                                                  float(tint.greenF() * a + under.greenF() * (1 - a)),
                                                  float(tint.blueF() * a + under.blueF() * (1 - a)));
            EXPECT_GE(kit::contrastRatio(ink, shown), 4.5)
                << chip->text().toStdString() << (brightness == Brightness::Dark ? " koyu" : " açık");
        }
        // Removes this card before the theme changes for the next round.
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
    }
    applyAppTheme(Brightness::Light);
}

// Writes pictures for a person to look at and compares nothing. It runs only when pictures are
// asked for.
TEST_F(DrugCardTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const PaidDrug drug = fullCard();
    DavoApp fonts;  // the program's font follows the text size as in the running program
    open(drug);
    test::saveScreenshots(harness.window(), "ilac-karti", 1400, true);
}

// At the narrowest window and the largest text every line wraps or narrows within the window:
// nothing of a card is cut at the right edge behind a side scroll bar.
TEST_F(DrugCardTest, ANarrowWindowWithLargeTextNeedsNoSideScroll) {
    const PaidDrug drug = fullCard();
    DavoApp fonts;
    // Set while `fonts` exists, since that object makes the font follow the text size, and before
    // the card is built.
    AppSettings::instance().setTextScale(1.5);
    auto* card = open(drug);
    harness.window()->resize(420, 900);
    ScreenHarness::settle();
    const QScrollArea* scroll = card->findChild<ScreenPage*>()->scrollArea();
    // Gathered only for the failure message: it names the widgets whose minimum width pushes the
    // content past the window.
    QStringList tooWide;  // the widgets that ask for more than the window gives
    for (const QWidget* w : scroll->widget()->findChildren<QWidget*>())
        if (w->isVisibleTo(scroll) && w->minimumSizeHint().width() > scroll->viewport()->width())
            tooWide << w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                           QStringLiteral(" %1").arg(w->minimumSizeHint().width());
    // Compares the content with the viewport, which is the width left beside a vertical scroll
    // bar, and not with the window.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << tooWide.join('\n').toStdString();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // The scale is a setting of the whole program, so it goes back to normal for the tests that
    // follow.
    AppSettings::instance().setTextScale(1.0);
}

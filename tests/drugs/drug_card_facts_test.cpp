/*
 * Checks what a drug card shows (badges, panel texts, rows), how an SGK note is found by its code,
 * and the count and intro texts of the drug list. Most card tests follow one path: drugFlagsFor
 * looks a product up in the regulatory and WHO tables, and drugBadges turns the product and those
 * flags into ordered badges. The tables are installed through free functions, not passed to the
 * lookups, so they are shared state. The fixture reloads them before each of its tests, and a test
 * needing other rows must install them before its first lookup.
 */
#include "drugs/drug_card_facts.h"

#include <gtest/gtest.h>

#include "drugs/drug_list_view.h"
#include "drugs/sgk_ek1_note.h"
#include "support/temp_documents.h"

using namespace davo;

namespace {

// Fields not set here keep their defaults. The category is not neutral: it produces the leading
// "Reçeteli" badge and a "Reçeteli" group in the category counts, so tests that don't want it must
// clear it.
PaidDrug drug(const QString& barcode, const QString& name) {
    PaidDrug d;
    d.barcode = barcode;
    d.name = name;
    d.category = QStringLiteral("Reçeteli");
    return d;
}

// Keeps the badge order, so comparing the result with a list checks order and completeness at
// once.
QStringList texts(const QList<DrugBadge>& badges) {
    QStringList out;
    for (const DrugBadge& b : badges) out << b.text;
    return out;
}

ContentItem note(const QString& id, const QString& title) {
    ContentItem c;
    c.id = id;
    c.title = title;
    return c;
}

struct DrugCardFactsTest : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        // One entry per line, fields split by "|". Vehicle levels are "level:label" pairs split by
        // ";", so N05AA01 carries level 2 for Oral and level 3 for Parenteral, while A02BC05 has a
        // level without a label. Zilukoplan has no entry date.
        setRegulatoryTablesForTests(QStringLiteral("N05AA01|Klorpromazin|2:Oral;3:Parenteral\n"
                                                   "A02BC05|Esomeprazol|2:\n"
                                                   "M02AA13|İbuprofen|1:Sadece göz preparatları\n"),
                                    QStringLiteral("abatasept|Abatasept|Orencia|15.07.2014\n"
                                                   "zilukoplan|Zilukoplan|Zilbrysq|\n"));
        // These rows have no fifth field, the route, so they apply whatever the product's form.
        setWhoEmlTableForTests(
            QStringLiteral("J01CA04|Amoxicillin|Access group antibiotics|Access\n"
                           "J01FA09|Clarithromycin|Watch group antibiotics|Watch\n"
                           "J01XX01|Fosfomycin|Reserve group antibiotics|Reserve\n"));
    }
};

}  // namespace

TEST_F(DrugCardFactsTest, BadgesComeInOrderWithTheirColoursAndKeys) {
    PaidDrug all = drug("1", "HEPSİ");
    all.prescriptionType = QStringLiteral("Kırmızı");
    all.inEk4a = true;
    all.paymentActive = false;
    all.eRxStatus = QStringLiteral("Pasif");
    all.activeSubstance = QStringLiteral("Abatasept");
    all.atc = QStringLiteral("N05AA01");
    // No WHO entry by the ATC code: the one of the substance name is taken.
    DrugFlags flags = drugFlagsFor(all);
    EXPECT_TRUE(flags.who.isEmpty());
    // The lower-case name still finds the table's "Amoxicillin", so the lookup by substance
    // ignores case here.
    all.activeSubstance = QStringLiteral("amoxicillin");
    flags = drugFlagsFor(all);
    ASSERT_EQ(flags.who.size(), 1);
    EXPECT_EQ(flags.who[0].substance, "Amoxicillin");
    // Set by hand because the substance is now amoxicillin, which the monitoring table lacks. The
    // vehicle flag still comes from the ATC code, so one product can show all eight badges.
    flags.monitoring = AdditionalMonitoring{QStringLiteral("Abatasept"), QStringLiteral("15.07.2014")};

    const QList<DrugBadge> badges = drugBadges(all, flags);
    EXPECT_EQ(texts(badges),
              (QStringList{"Reçeteli", "Kırmızı reçete", "ÖDENMİYOR (pasif)", "e-reçetede pasif",
                           "▼ EK İZLEME", "ARAÇ UYARISI 3. SEVİYE", "DSÖ TEMEL İLAÇ", "AWaRe: Access"}));
    EXPECT_FALSE(badges[0].color.isValid());  // the theme's primary colour
    EXPECT_EQ(badges[1].color, QColor("#C62828"));
    EXPECT_EQ(badges[2].tone, StatusTone::danger);
    EXPECT_EQ(badges[3].tone, StatusTone::warn);
    EXPECT_EQ(badges[4].key, "rozet-ek-izleme");
    EXPECT_EQ(badges[4].color, QColor("#673AB7"));
    EXPECT_EQ(badges[5].key, "rozet-arac-uyari");
    // N05AA01 has levels 2 and 3; the badge takes the highest, hence level 3 and the danger tone.
    EXPECT_EQ(badges[5].tone, StatusTone::danger);
    EXPECT_EQ(badges[6].key, "rozet-who-eml");
    EXPECT_EQ(badges[6].color, QColor("#00695C"));
    EXPECT_EQ(badges[7].key, "rozet-aware");
    EXPECT_EQ(badges[7].tone, StatusTone::ok);

    // Outside EK-4/A: its own badge and never the unpaid one.
    PaidDrug outside = drug("2", "DIŞ");
    outside.inEk4a = false;
    outside.paymentActive = false;
    // Empty flags leave just the badges that come from the product's own fields.
    EXPECT_EQ(texts(drugBadges(outside, {})), (QStringList{"Reçeteli", "EK-4/A dışı"}));
    EXPECT_EQ(drugBadges(outside, {})[1].tone, StatusTone::neutral);
}

TEST_F(DrugCardFactsTest, ColoursByTypeLevelAndGroup) {
    // The match is case-sensitive: "yeşil" gets the same grey as "Normal", not the green of
    // "Yeşil".
    const QList<QPair<QString, QString>> types{{"Yeşil", "#2E7D32"},  {"Kırmızı", "#C62828"},
                                               {"Mor", "#6A1B9A"},    {"Turuncu", "#EF6C00"},
                                               {"Normal", "#616161"}, {"yeşil", "#616161"}};
    for (const auto& [type, colour] : types)
        EXPECT_EQ(prescriptionTypeColor(type), QColor(colour)) << type.toStdString();
    EXPECT_EQ(vehicleLevelTone(1), StatusTone::caution);
    EXPECT_EQ(vehicleLevelTone(2), StatusTone::warn);
    EXPECT_EQ(vehicleLevelTone(3), StatusTone::danger);
    EXPECT_EQ(awareTone(AwareGroup::Watch), StatusTone::warn);
    EXPECT_EQ(awareTone(AwareGroup::Reserve), StatusTone::danger);

    PaidDrug esomeprazol = drug("3", "ESO");
    esomeprazol.atc = QStringLiteral("A02BC05");
    const DrugFlags flags = drugFlagsFor(esomeprazol);
    ASSERT_TRUE(flags.vehicle);
    // The vehicle badge is last here because no WHO row matches this product; WHO badges would
    // follow it. Its one level, 2, gives the warn tone.
    EXPECT_EQ(drugBadges(esomeprazol, flags).last().tone, StatusTone::warn);
}

TEST_F(DrugCardFactsTest, WhoEntriesByTheProductsRoute) {
    // The lists give fosfomycin's code two entries: listed for injection (Reserve), classified by
    // mouth (Watch).
    setWhoEmlTableForTests(
        QStringLiteral("J01XX01|fosfomycin|6.2.3 Reserve group antibiotics|Reserve|parenteral\n"
                       "J01XX01|fosfomycin (oral)||Watch|oral\n"
                       "J01CA04|amoxicillin|6.2.1 Access group antibiotics|Access\n"));
    // The route is read from the product name, and nullopt means it gives no single answer:
    // "FOSFOMİSİN 3 G" names no form, "IM/ORAL" names two. The oral row has an empty section
    // field, so it yields an AWaRe badge but no "DSÖ TEMEL İLAÇ".
    const struct {
        const char* name;
        std::optional<QString> route;
        QStringList badges;
    } cases[] = {
        {"MONUROL 3 G GRANUL ICEREN SASE (1 SASE)", "oral", {"AWaRe: Watch"}},
        {"FOSDAY 3 G 1 EFERVESAN TABLET", "oral", {"AWaRe: Watch"}},
        {"FOSIT 4 G IV PERF. ICIN LIYO. TOZ ICEREN 1 FLAKON",
         "parenteral",
         {"DSÖ TEMEL İLAÇ", "AWaRe: Reserve"}},
        // The form cannot be told: both entries, each with its route.
        {"FOSFOMİSİN 3 G",
         std::nullopt,
         {"DSÖ TEMEL İLAÇ · parenteral", "AWaRe: Reserve · parenteral", "AWaRe: Watch · ağızdan"}},
        {"SELOVITA-D3 300000 IU/ML IM/ORAL 1 AMPUL",
         std::nullopt,
         {"DSÖ TEMEL İLAÇ · parenteral", "AWaRe: Reserve · parenteral", "AWaRe: Watch · ağızdan"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(productRoute(QString::fromUtf8(c.name)), c.route);
        PaidDrug d = drug("4", QString::fromUtf8(c.name));
        // Without a category the "Reçeteli" badge disappears, and the expected lists hold WHO
        // badges alone.
        d.category.clear();
        // All cases share one code, so the name alone decides which entries remain.
        d.atc = QStringLiteral("J01XX01");
        EXPECT_EQ(texts(drugBadges(d, drugFlagsFor(d))), c.badges);
    }
    // A code without routes holds for every form.
    PaidDrug amoxicillin = drug("5", "AMOKSİSİLİN 500 MG FLAKON");
    amoxicillin.atc = QStringLiteral("J01CA04");
    const DrugFlags flags = drugFlagsFor(amoxicillin);
    ASSERT_EQ(flags.who.size(), 1);
    EXPECT_FALSE(flags.whoByRoute);
    EXPECT_EQ(whoEmlBody(flags.who[0]), "amoxicillin · 6.2.1 Access group antibiotics");
    const QList<WhoEmlEntry> both = whoEmlEntriesFor(QStringLiteral("J01XX01"));
    ASSERT_EQ(both.size(), 2);
    // With true as second argument the body adds where the entry applies: a listed entry names its
    // route, an unlisted one says it is merely classified.
    EXPECT_EQ(whoEmlBody(both[0], true),
              "fosfomycin · 6.2.3 Reserve group antibiotics · listede yalnız parenteral kullanımı");
    EXPECT_EQ(whoEmlBody(both[1], true),
              "fosfomycin (oral) · listede yok; yalnız DSÖ AWaRe 2023 sınıflamasında");
}

TEST_F(DrugCardFactsTest, PanelTextsOfTheFlags) {
    VehicleWarning levels{QStringLiteral("N05AA01"),
                          QStringLiteral("Klorpromazin"),
                          {{2, QStringLiteral("Oral")}, {3, QStringLiteral("Parenteral")}}};
    // The title names the highest level, 3, while the body lists the labels of both.
    EXPECT_EQ(vehicleWarningTitle(levels), "Araç ve makine kullanımı — 3. seviye");
    EXPECT_EQ(vehicleWarningBody(levels),
              "N05AA01 Klorpromazin — Oral · Parenteral. Seviye yükseldikçe araç ve "
              "makine kullanımına etkisi artar.");
    // An empty label leaves no route to name, so the body falls back to saying that the code is on
    // the list.
    VehicleWarning bare{QStringLiteral("A02BC05"), QStringLiteral("Esomeprazol"), {{2, QString()}}};
    EXPECT_TRUE(
        vehicleWarningBody(bare).startsWith("Bu ATC kodu (A02BC05 Esomeprazol) TİTCK araç uyarı üçgenleri "
                                            "listesinde."));
    // Without an entry date the "listeye giriş" part is dropped together with its separator.
    EXPECT_EQ(monitoringBody({QStringLiteral("Zilukoplan"), QString()}),
              "Zilukoplan. Bu ilaçlarda advers etkilerin TÜFAM'a bildirilmesi ayrıca önemlidir.");
    EXPECT_EQ(
        monitoringBody({QStringLiteral("Abatasept"), QStringLiteral("15.07.2014")}),
        "Abatasept · listeye giriş 15.07.2014. Bu ilaçlarda advers etkilerin TÜFAM'a bildirilmesi ayrıca "
        "önemlidir.");
    EXPECT_EQ(vehicleWarningSource(),
              "Kaynak: TİTCK Araç Uyarı Üçgenleri ATC Kodları Seviye Listesi · 28.09.2026");
}

TEST_F(DrugCardFactsTest, RowsHideWhatIsMissing) {
    PaidDrug d = drug("8690000000001", "ÜRÜN");
    d.atc = QStringLiteral("N02BE01");
    d.activeSubstance = QString();  // present but empty: no row
    EXPECT_EQ(productRows(d), (QList<DrugCardRow>{{"Barkod", "8690000000001"}, {"ATC", "N02BE01"}}));
    d.atcName = QStringLiteral("Parasetamol");
    // Old barcodes come between the barcode and the ATC row, which moves ATC to index 2.
    d.oldBarcodes = QStringList{"1", "2"};
    EXPECT_EQ(productRows(d)[1], (DrugCardRow{"Eski barkodlar", "1, 2"}));
    EXPECT_EQ(productRows(d)[2], (DrugCardRow{"ATC", "N02BE01 — Parasetamol"}));

    d.paymentActive = false;
    // Stored as year-month-day and shown as day.month.year: 2026-10-02 becomes 02.10.2026.
    d.listedOn = QStringLiteral("2026-10-02");
    d.deactivationDates = QStringList{"2026-01-05", "2026-11-30"};
    EXPECT_EQ(paymentRows(d), (QList<DrugCardRow>{{"Ödeme durumu", "Pasif (şu an ödenmiyor)"},
                                                  {"Listeye giriş", "02.10.2026"},
                                                  {"Pasiflenme", "05.01.2026, 30.11.2026"}}));
}

TEST_F(DrugCardFactsTest, DiscountTiersFallBackToTheirNumber) {
    PaidDrug d = drug("1", "İSKONTO");
    // Rates are fractions: 0.115 shows as "%11,5" and 0.1 as "%10", without a trailing zero. A
    // missing rate keeps its row with a dash, so later tiers don't shift, and tiers beyond the
    // given names are numbered.
    d.discounts = {0.115, std::nullopt, 0.1, std::nullopt};
    // A text without a figure counts as no rate, so the pharmacist row is left out.
    d.pharmacistDiscount = QStringLiteral("--- %");
    EXPECT_EQ(discountRows(d, {"Birinci", "İkinci"}),
              (QList<DrugCardRow>{
                  {"Birinci", "%11,5"}, {"İkinci", "—"}, {"3. basamak", "%10"}, {"4. basamak", "—"}}));
    // 0.04254 is 4.254 percent, shown with two decimals as "%4,25".
    d.specialDiscount = 0.04254;
    d.pharmacistDiscount = QStringLiteral("%2,5");
    const QList<DrugCardRow> rows = discountRows(d, {});
    // Four tiers, then the special and the pharmacist rate at indexes 4 and 5.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].first, "1. basamak");
    EXPECT_EQ(rows[4], (DrugCardRow{"Özel iskonto", "%4,25"}));
    EXPECT_EQ(rows[5], (DrugCardRow{"Eczacı iskonto oranı", "%2,5"}));
    // No rate for any tier (no installed list carries them): no tier rows, the card says so instead.
    EXPECT_TRUE(hasDiscountTiers(d));
    d.discounts = {};
    EXPECT_FALSE(hasDiscountTiers(d));
    EXPECT_EQ(discountRows(d, {"Birinci"}),
              (QList<DrugCardRow>{{"Özel iskonto", "%4,25"}, {"Eczacı iskonto oranı", "%2,5"}}));
}

TEST(SgkEk1Note, OnlyTheCodeFollowedByBlankHyphenBlank) {
    // "a" lacks the blank before the hyphen, "b" has a longer code and "c" differs in case. Both
    // "d" and "e" match, and the first in list order wins.
    const QList<ContentItem> items{note("a", "SGKABC- bitişik tire"), note("b", "SGKABCD - daha uzun kod"),
                                   note("c", "sgkabc - küçük harf"), note("d", "SGKABC - Parasetamol"),
                                   note("e", "SGKABC - ikinci")};
    EXPECT_EQ(findSgkEk1Note("SGKABC", items)->id, "d");
    EXPECT_FALSE(findSgkEk1Note("SGKAB", items));
    // An empty code must find nothing rather than match a title by accident.
    EXPECT_FALSE(findSgkEk1Note("", items));
}

TEST(DrugListView, CountLinesCriteriaAndCategories) {
    EXPECT_EQ(drugListCountLine(1), "1 sonuç");
    // 300 is the last count shown in full; the hint to narrow the search starts at 301.
    EXPECT_EQ(drugListCountLine(300), "300 sonuç");
    EXPECT_EQ(drugListCountLine(301), "301 sonuç — ilk 300 gösteriliyor, aramayı daraltın");

    // Blanks alone are no criterion, but a filter without any text is.
    EXPECT_FALSE(drugListHasCriteria("   ", {}));
    EXPECT_TRUE(drugListHasCriteria(" a", {}));
    PaidDrugFilter f;
    f.ek4a = Ek4aFilter::Outside;
    EXPECT_TRUE(drugListHasCriteria("", f));
    PaidDrugFilter inactive;
    inactive.onlyInactive = true;
    EXPECT_TRUE(drugListHasCriteria("", inactive));

    // Every product is counted once, by its list; parts without products are left out.
    EXPECT_EQ(
        drugListIntroSentence({8078, 1458, 9164, 9745}),
        "SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi'nde 8.078 ürün; EK-4/A dışında 1.458 aktif e-reçete "
        "ürünü, 9.164 pasif e-reçete ürünü ve 9.745 yalnızca ruhsatlı ürün. Yukarıdan arayın ya da "
        "süzgeç seçin.");
    EXPECT_EQ(
        drugListIntroSentence({3, 0, 0, 2}),
        "SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi'nde 3 ürün; EK-4/A dışında 2 yalnızca ruhsatlı ürün. "
        "Yukarıdan arayın ya da süzgeç seçin.");
    // With no EK-4/A products the sentence opens with the outside part, and two remaining parts
    // are joined by "ve".
    EXPECT_EQ(drugListIntroSentence({0, 1, 1, 0}),
              "EK-4/A dışında 1 aktif e-reçete ürünü ve 1 pasif e-reçete ürünü. Yukarıdan arayın ya da "
              "süzgeç seçin.");
    EXPECT_EQ(drugListIntroSentence({}), "Yukarıdan arayın ya da süzgeç seçin.");
    QList<PaidDrug> listed;
    // A null status leaves eRxStatus unset, which outside EK-4/A means licensed only.
    for (const auto& [inEk4a, status] : QList<std::pair<bool, const char*>>{
             {true, "Aktif"}, {true, nullptr}, {false, "Aktif"}, {false, "Pasif"}, {false, nullptr}}) {
        PaidDrug d = drug("x", "y");
        d.inEk4a = inEk4a;
        if (status) d.eRxStatus = QString::fromUtf8(status);
        listed << d;
    }
    // On EK-4/A the status plays no part, so the first two products both count there: 2 + 1 + 1 +
    // 1 covers all five.
    EXPECT_EQ(drugListCounts(listed), (DrugListCounts{2, 1, 1, 1}));

    QList<PaidDrug> drugs;
    for (const char* category : {"B", "", "B", "A", ""}) {
        PaidDrug d = drug("x", "y");
        d.category = QString::fromUtf8(category);
        drugs << d;
    }
    drugs << drug("z", "z");
    // Larger counts come first and ties go by name: "" precedes "B" although "B" was added first.
    // Products without a category form a group of their own.
    EXPECT_EQ(drugCategoryCounts(drugs),
              (QList<QPair<QString, int>>{{"", 2}, {"B", 2}, {"A", 1}, {"Reçeteli", 1}}));
}

/*
 * Checks how a menu title gets its icon and colour. The title is lower-cased the Turkish way and
 * compared with an ordered keyword table, where the first matching row decides. A title that
 * matches no row gets an icon and a hue computed from a hash of its text, so nothing has to be
 * stored. A node's own hex colour, when valid, takes precedence over the title's colour. The last
 * test covers the function that turns a colour into a stripe with bounded lightness.
 */
#include "kb/menu_visuals.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// rgba() puts alpha first, so an opaque colour prints as FF and six digits. Leading zeros are not
// padded, and the "none" text lets a missing colour be compared like any other.
QString hex(const std::optional<QColor>& c) {
    return c ? QString::number(c->rgba(), 16).toUpper() : QStringLiteral("none");
}

}  // namespace

// One title per keyword row, in table order: the row's icon and colour.
TEST(MenuVisuals, KeywordTableInOrder) {
    // Each title must avoid the keywords of the rows above its own, or the earlier row would
    // answer for it. Several rows share an icon or a colour, so both are compared.
    const QList<std::tuple<QString, QString, QRgb>> rows = {
        {"Mevzuat", "balance", 0xFF8D6E63},
        {"REÇETE VE DAĞITIM", "receipt_long", 0xFFC62828},
        {"KOD LİSTELERİ", "qr_code_2", 0xFF6A1B9A},
        {"Eczanenin işleri", "local_pharmacy", 0xFF2E7D32},
        {"SGK", "health_and_safety", 0xFF00897B},
        {"SSS", "help_outline", 0xFFFB8C00},
        {"Laboratuvar", "biotech", 0xFF00838F},
        {"Biyokimya", "science", 0xFF6A1B9A},
        {"Hormonlar", "monitor_heart", 0xFFAD1457},
        {"Kan gazı", "bloodtype", 0xFFC62828},
        {"İdrar", "water_drop", 0xFFF9A825},
        {"Otoimmün", "shield", 0xFF1565C0},
        {"Mikrobiyoloji", "coronavirus", 0xFF2E7D32},
        {"Kardiyoloji", "favorite", 0xFFD81B60},
        {"Toksikoloji", "warning_amber", 0xFFEF6C00},
        {"Tümör belirteçleri", "medical_information", 0xFF4527A0},
        {"Mineraller", "eco", 0xFF43A047},
        {"Radyoloji", "camera_alt", 0xFF546E7A},
        {"Moleküler", "medication", 0xFF5E35B1},
        {"Seroloji", "opacity", 0xFF00ACC1},
        {"ATC kodları", "science", 0xFF3949AB},
        {"Aşılar", "vaccines", 0xFF00838F},
        {"Soğuk zincir", "ac_unit", 0xFF1E88E5},
        {"MAJİSTRAL", "medication_liquid", 0xFF6D4C41},
        {"Güneş ürünleri", "wb_sunny", 0xFFF9A825},
        {"Kozmetik", "face_retouching_natural", 0xFFD81B60},
        {"Farmasötik bakım", "medical_services", 0xFF00838F},
        {"Alerji", "sick", 0xFFEF6C00},
        {"Hipertansiyon", "speed", 0xFFD32F2F},
        {"Diyabet", "bloodtype", 0xFF6A1B9A},
        {"Astım", "air", 0xFF1565C0},
        {"Obezite", "monitor_weight", 0xFF6D4C41},
        {"Kanser", "healing", 0xFFAD1457},
        {"Sporcu beslenmesi", "fitness_center", 0xFFEF6C00},
        {"Takviyeler", "medication", 0xFFFFA000},
        {"Aromaterapi", "spa", 0xFF8E24AA},
        {"Fitoterapi", "local_florist", 0xFF43A047},
        {"Bitkisel", "grass", 0xFF2E7D32},
        {"TIBBİ VERİLER", "analytics", 0xFF3949AB},
        {"Biyotikler", "bubble_chart", 0xFF2E7D32},
        {"Probiyotik", "bubble_chart", 0xFF2E7D32},
        {"Akut zehirlenmeler", "report_problem", 0xFFD32F2F},
        {"Uyuşturucu", "psychology", 0xFF6A1B9A},
        {"İlaç etkileşimleri", "swap_horiz", 0xFFEF6C00},
    };
    // Pins the number of rows, so that dropping one from this list does not pass unnoticed.
    ASSERT_EQ(rows.size(), 44);
    for (const auto& [title, icon, color] : rows) {
        const MenuVisual v = visualForMenuTitle(title);
        EXPECT_EQ(v.ikon, icon) << title.toStdString();
        EXPECT_EQ(hex(v.renk), QString::number(color, 16).toUpper()) << title.toStdString();
    }
}

TEST(MenuVisuals, EarlierRowWinsAndSubstringsMatchInsideWords) {
    EXPECT_EQ(visualForMenuTitle("Kanser ve kanun").ikon, "balance");   // row 1 before row 33
    EXPECT_EQ(visualForMenuTitle("Sutyen").ikon, "health_and_safety");  // "sut" inside a word
    // Turkish lower-casing: "I" becomes "ı", so "SIK SORULAN" matches "sık sorulan".
    EXPECT_EQ(visualForMenuTitle("SIK SORULAN SORULAR").ikon, "help_outline");
    // ... and so "ICD-10" lowers to "ıcd-10", which holds no "icd": the fallback draws it.
    EXPECT_NE(visualForMenuTitle("ICD-10").ikon, "science");
    // The small "i" stays as it is when lower-cased, so here the keyword is found.
    EXPECT_EQ(visualForMenuTitle("icd-10").ikon, "science");
}

TEST(MenuVisuals, FallbackIsDerivedFromTheTitleAndStable) {
    // "Biyotikler" only as the whole title; with blanks around it the fallback takes over.
    const MenuVisual spaced = visualForMenuTitle(" Biyotikler ");
    // The blanks matter for the table row but not for the hash, which is taken from the trimmed
    // title.
    EXPECT_NE(spaced.ikon, "bubble_chart");
    ASSERT_TRUE(spaced.renk);
    // The hash of "biyotikler" (trimmed, lower case) fixes icon and hue.
    quint32 h = 0;
    // The product may overflow 32 bits, which is well defined for unsigned numbers. As the mask
    // keeps the low 31 bits, the wrap does not change the result.
    for (const QChar c : QString("biyotikler")) h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    // The order is part of the result: the hash modulo 10 is the index, so moving or inserting a
    // name would give existing titles another icon.
    const char* icons[] = {"folder",
                           "category",
                           "bookmark_border",
                           "layers",
                           "widgets",
                           "grid_view",
                           "apps",
                           "style",
                           "auto_awesome_mosaic",
                           "dashboard_customize"};
    EXPECT_EQ(spaced.ikon, icons[h % 10]);
    const Hsl hsl = toHsl(*spaced.renk);
    // The colour has been through RGB, where rounding shifts the hue slightly, so the comparison
    // allows one degree.
    EXPECT_NEAR(hsl.h, double(h % 360), 1.0);
    EXPECT_NEAR(hsl.s, 0.5, 0.01);
    EXPECT_NEAR(hsl.l, 0.42, 0.01);
    // Same title, same result; case and outer blanks do not change it.
    EXPECT_EQ(visualForMenuTitle("Biyotikler  ").renk, spaced.renk);
    // Turkish lower-casing turns the capital "I" into "ı", so both spellings become "zzz başlık"
    // and share one hash. Ordinary lower-casing would give "başlik" and another colour.
    EXPECT_EQ(visualForMenuTitle("Zzz Başlık").renk, visualForMenuTitle("ZZZ BAŞLIK").renk);

    // A null title and one of blanks are treated alike: a fixed icon and no colour, so callers
    // must check the optional before using it.
    for (const QString& blank : {QString(), QString("   ")}) {
        const MenuVisual v = visualForMenuTitle(blank);
        EXPECT_EQ(v.ikon, "folder");
        EXPECT_FALSE(v.renk);
    }
}

TEST(MenuVisuals, FallbackColourOfAKnownTitle) {
    // "abc": h = ((97·31 + 98)·31 + 99) = 96354 → hue 234, icon 4 (widgets);
    // HSL(234°, 0.5, 0.42) → RGB(54, 64, 161).
    const MenuVisual v = visualForMenuTitle("abc");
    // 96354 mod 10 is 4, and 96354 mod 360 is 234, as 267 · 360 = 96120.
    EXPECT_EQ(v.ikon, "widgets");
    EXPECT_EQ(hex(v.renk), "FF3640A1");
}

TEST(MenuVisuals, HexToColor) {
    // Exactly six hex digits are accepted, in either case, and the result is opaque.
    EXPECT_EQ(hex(hexToColor(QString("00838F"))), "FF00838F");
    EXPECT_EQ(hex(hexToColor(QString("abcdef"))), "FFABCDEF");
    // Most of these are six characters long, so a length check alone would let them through. A
    // sign or a "0x" prefix has to be refused too, although number parsers often accept them.
    for (const char* bad : {"#00838", "FF00838F", "00838", "GG0000", "-00001", "+00001", "0x0001", ""})
        EXPECT_FALSE(hexToColor(QString(bad))) << bad;
    EXPECT_FALSE(hexToColor(std::nullopt));

    MenuNode node;
    node.title = "KOD LİSTELERİ";
    EXPECT_EQ(hex(colorForNode(node)), "FF6A1B9A");
    // A valid colour on the node wins over the one from the title.
    node.colorHex = "123456";
    EXPECT_EQ(hex(colorForNode(node)), "FF123456");
    node.colorHex = "#12345";  // ignored: the title's colour stands
    EXPECT_EQ(hex(colorForNode(node)), "FF6A1B9A");
    // The unusable hex value is still set, so now neither source gives a colour and the result is
    // empty.
    node.title = "";
    EXPECT_FALSE(colorForNode(node));
}

TEST(MenuVisuals, VividStripe) {
    // Grey has no hue, so raising its saturation would tint it with an arbitrary one. It stays
    // grey, and 0x80 / 255 = 0.502 already lies within the range for greys.
    const Hsl grey = toHsl(vividStripe(QColor(0x80, 0x80, 0x80)));
    EXPECT_NEAR(grey.s, 0.0, 1e-9);
    EXPECT_NEAR(grey.l, 0.502, 0.002);
    // Pale pink: saturation 0.3, lightness 0.9 → saturation 0.55, lightness 0.52.
    const QColor pink = fromHsl({350, 0.3, 0.9, 1});
    // The lightness lands on 0.52 and not on the 0.55 that white gets below: coloured and grey
    // inputs are treated differently.
    const Hsl stripe = toHsl(vividStripe(pink));
    // Compared with the hue read back from the built colour instead of 350, so that rounding in
    // building it does not count.
    EXPECT_NEAR(stripe.h, toHsl(pink).h, 1.5);  // the hue stays
    EXPECT_NEAR(stripe.s, 0.55, 0.01);
    EXPECT_NEAR(stripe.l, 0.52, 0.01);
    // White and black greys are clamped into 0.30..0.55.
    EXPECT_NEAR(toHsl(vividStripe(Qt::white)).l, 0.55, 0.003);
    EXPECT_NEAR(toHsl(vividStripe(Qt::black)).l, 0.30, 0.003);
    // A strong colour keeps its higher saturation.
    const Hsl strong = toHsl(vividStripe(QColor::fromRgba(0xFFC62828)));
    // The input has a saturation of (198 − 40) / (198 + 40) = 0.66, above the 0.55 that weaker
    // colours are raised to.
    EXPECT_GT(strong.s, 0.6);
    // The transparency of the input is passed through.
    EXPECT_EQ(vividStripe(QColor(10, 20, 30, 128)).alpha(), 128);
}

/*
 * Checks the tariff behind the price of a pharmacy preparation, from stored JSON to the final
 * amount. A tariff starts from built-in types, is changed through copyWith, and is read back with
 * a fallback for unusable members. majistralHesapla then combines it with an input and returns
 * either a priced result or an error text. The repository tests keep the tariff in the settings
 * box, which has to be open before anything can be written.
 */
#include "calculators/majistral_tarife.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

// Builds the expected tariff by position: row 3 of the built-in list is the "surup" type, so a
// reordered list would put the amount on another type.
MajistralTarife withSurup(double tutar) {
    QList<MajistralPreparat> types = MajistralTarife::builtInTypes();
    types[3].tutar = tutar;
    // The members are, in order: types, date, VAT rate, duty multiplier, sterilisation, weighing
    // fee. A nullopt keeps the value the tariff already has.
    return MajistralTarife{}.copyWith(
        {types, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

// The worked example's tariff: the "diger" type with blocks, weighing 5, VAT 0.1.
MajistralTarife blockTariff() {
    QList<MajistralPreparat> types = MajistralTarife::builtInTypes();
    MajistralPreparat& p = types[9];
    p.tutar = 100;
    p.ustLimit = 50;
    p.bolunmusMiktar = 25;
    p.bolunmusTutar = 20;
    p.ggp = 10;
    types[4].tutar = 2;  // toz_bolunmus, per piece
    types[0].tutar = 2;  // yagli_yari_kati without an upper limit: per gram
    return MajistralTarife{}.copyWith({types, std::nullopt, 0.1, 1.5, std::nullopt, 5.0});
}

}  // namespace

TEST(MajistralTarife, FromJsonFallsBackMemberByMember) {
    const MajistralTarife def;
    EXPECT_TRUE(def.bos());
    EXPECT_EQ(def.preparatlar.size(), 10);
    EXPECT_EQ(def.kdvOrani, 0.1);
    EXPECT_EQ(def.nobetCarpani, 1.5);
    EXPECT_FALSE(def.tarih);

    // Text that is not JSON and JSON that is not an object both give the whole default tariff.
    for (const char* text : {"", "{bozuk", "[1,2]", "42", "null"})
        EXPECT_EQ(MajistralTarife::fromJson(QString::fromUtf8(text)), def) << text;
    EXPECT_EQ(MajistralTarife::fromJson(std::nullopt), def);

    const auto only = MajistralTarife::fromJson(R"({"preparatlar":[{"id":"surup","tutar":150}]})");
    EXPECT_FALSE(only.bos());
    EXPECT_EQ(only, withSurup(150));

    // Each unusable member falls back alone: a numeric date, a VAT rate given as text and a null
    // multiplier are dropped, while sterilizasyon 12 is kept. Entries with an unknown id, a
    // numeric id or no object form are skipped.
    const auto mixed = MajistralTarife::fromJson(
        R"({"tarih":5,"sterilizasyon":12,"kdvOrani":"0.2","nobetCarpani":null,"preparatlar":[
            {"id":"yok","tutar":9},{"id":7,"tutar":9},"x",
            {"id":"surup","tutar":1,"ggp":2},{"id":"surup","tutar":3,"ad":"Başka","birim":"adet"}]})");
    EXPECT_FALSE(mixed.tarih);
    EXPECT_EQ(mixed.sterilizasyon, 12.0);
    EXPECT_EQ(mixed.kdvOrani, 0.1);
    EXPECT_EQ(mixed.nobetCarpani, 1.5);
    // Of two entries with the same id the last one wins completely: tutar is 3, and the ggp of 2
    // from the first entry is not carried over.
    EXPECT_EQ(mixed, withSurup(3).copyWith(
                         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 12.0, std::nullopt}));
    // The name comes from the built-in type, not from the stored text.
    EXPECT_EQ(mixed.preparat("surup")->ad, "Şurup / süspansiyon");
    EXPECT_FALSE(mixed.preparat("yok"));

    EXPECT_EQ(MajistralTarife::fromJson(R"({"preparatlar":{"id":"surup","tutar":5}})"), def);
}

TEST(MajistralTarife, RoundTripCopyWithAndFilledRule) {
    MajistralTarife t = blockTariff();
    EXPECT_EQ(MajistralTarife::fromJson(t.toJson()), t);  // no date: stored as null
    // Compared as text, so the key order and the ".0" on whole numbers are part of the stored
    // form.
    EXPECT_TRUE(t.toJson().startsWith(R"({"tarih":null,"sterilizasyon":0.0,"tartiUcreti":5.0,)"));
    t = t.copyWith(
        {std::nullopt, QStringLiteral("29.08.2026"), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(MajistralTarife::fromJson(t.toJson()), t);
    EXPECT_EQ(t.copyWith({std::nullopt, std::nullopt, 0.2, std::nullopt, std::nullopt, std::nullopt}).tarih,
              QStringLiteral("29.08.2026"));

    // A ggp alone makes a type count as filled in, but an upper limit alone does not, as it
    // carries no price.
    MajistralPreparat p;
    p.ggp = 1;
    EXPECT_TRUE(p.dolu());
    p.ggp = 0;
    p.ustLimit = 50;
    EXPECT_FALSE(p.dolu());
}

TEST(MajistralTarife, PricesTheWorkedExampleAndTheLabourRules) {
    const MajistralTarife t = blockTariff();
    MajistralGirdi g{"diger", 120, {{100, 0.5, true}, {20, 1, true}}, 0, 15, false, false};
    auto s = std::get<MajistralSonuc>(majistralHesapla(t, g));
    // The amount above the limit is 120 - 50 = 70, which holds two full blocks of 25; the started
    // third is not charged. Labour is 100 + 2 × 20 = 140.
    EXPECT_EQ(s.ilaveBlok, 2);
    EXPECT_DOUBLE_EQ(s.iscilik, 140);
    // Materials are 100 × 0.5 + 20 × 1 = 70, and weighing is 5 for each of the two items.
    EXPECT_DOUBLE_EQ(s.hammadde, 70);
    EXPECT_DOUBLE_EQ(s.tarti, 10);
    // 140 + 70 + 10, plus the 15 from the input and the type's ggp of 10, makes 245.
    EXPECT_DOUBLE_EQ(s.araToplam, 245);
    EXPECT_DOUBLE_EQ(s.kdv, 24.5);
    EXPECT_DOUBLE_EQ(s.genelToplam, 269.5);
    EXPECT_DOUBLE_EQ(s.nobetFarki, 0);
    g.nobet = true;
    s = std::get<MajistralSonuc>(majistralHesapla(t, g));
    // The duty multiplier applies to the total with VAT: 269.5 × 1.5 = 404.25, and the difference
    // is reported separately.
    EXPECT_DOUBLE_EQ(s.genelToplam, 404.25);
    EXPECT_DOUBLE_EQ(s.nobetFarki, 134.75);

    struct Case {
        const char* id;
        double miktar;
        int blocks;
        double labour;
    } cases[] = {{"diger", 75, 1, 120},
                 {"diger", 74.9, 0, 100},
                 {"diger", 50, 0, 100},
                 {"yagli_yari_kati", 30, 0, 60},
                 {"toz_bolunmus", 60, 0, 120}};
    for (const Case& c : cases) {
        const MajistralIscilik r = majistralIscilik(*t.preparat(c.id), c.miktar);
        EXPECT_EQ(r.ilaveBlok, c.blocks) << c.id << ' ' << c.miktar;
        EXPECT_DOUBLE_EQ(r.tutar, c.labour) << c.id << ' ' << c.miktar;
    }

    // std::get throws if a price comes back instead of an error text, so an input accepted by
    // mistake fails the test.
    const auto fails = [&](const QString& id, double miktar) {
        return std::get<QString>(majistralHesapla(t, {id, miktar, {}, 0, 0, false, false}));
    };
    EXPECT_EQ(fails("yok", 1), "Preparat türü bulunamadı: yok");
    EXPECT_EQ(fails("surup", 1),
              "\"Şurup / süspansiyon\" için tarife tutarı girilmemiş. Ayarlar > Majistral Tarife'den girin.");
    EXPECT_EQ(fails("diger", 0), "Miktar 0'dan büyük olmalı.");
}

TEST(MajistralTarife, MoneyTextAndNumberReading) {
    EXPECT_EQ(majistralTl(1234.5), "1.234,50");
    EXPECT_EQ(majistralTl(0), "0,00");
    EXPECT_EQ(majistralTl(1234567.891), "1.234.567,89");
    EXPECT_EQ(majistralTl(-3), "-3,00");
    // The sign survives rounding to zero.
    EXPECT_EQ(majistralTl(-0.001), "-0,00");

    // Dots are dropped as thousands separators and the comma marks the decimals, so "12.5" reads
    // as 125. Unreadable text gives 0, which a caller cannot tell from a typed zero.
    EXPECT_EQ(majistralOku("1.234,5"), 1234.5);
    EXPECT_EQ(majistralOku("12.5"), 125);
    EXPECT_EQ(majistralOku("1.500"), 1500);
    EXPECT_EQ(majistralOku(" 0,5 "), 0.5);
    for (const char* bad : {"", ",", "1,2,3", "abc"}) EXPECT_EQ(majistralOku(bad), 0) << bad;
}

struct MajistralRepositoryTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
    }
    // The boxes are closed before the fixture is destroyed, because that is when QTemporaryDir
    // removes their directory.
    void TearDown() override {
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
};

TEST_F(MajistralRepositoryTest, WritesReadsClearsAndRefusesWithTheBoxClosed) {
    EXPECT_EQ(MajistralTarifeRepository::read(), MajistralTarife{});
    const MajistralTarife t = withSurup(150);
    MajistralTarifeRepository::write(t);
    EXPECT_EQ(MajistralTarifeRepository::read(), t);
    settingsBox()->put(QStringLiteral("majistral_tarife"), 42);  // hand-edited: not a text
    EXPECT_EQ(MajistralTarifeRepository::read(), MajistralTarife{});
    MajistralTarifeRepository::write(t);
    MajistralTarifeRepository::clear();
    EXPECT_EQ(MajistralTarifeRepository::read(), MajistralTarife{});

    // With the box closed, reading still gives the default tariff, but write and clear throw, so a
    // lost change cannot pass unnoticed.
    BoxStore::box("be_settings").close();
    EXPECT_EQ(MajistralTarifeRepository::read(), MajistralTarife{});
    for (const auto& op : {std::function<void()>([&] { MajistralTarifeRepository::write(t); }),
                           std::function<void()>([] { MajistralTarifeRepository::clear(); })}) {
        try {
            op();
            ADD_FAILURE() << "no failure with the box closed";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Ayarlar kutusu açık değil; değişiklik kaydedilmedi.");
        }
    }
}

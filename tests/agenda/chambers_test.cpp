/*
 * Checks the table of pharmacists' chambers that ships with the program and the ways into it: the
 * whole list, the chamber of one province and a text search. The provinces in the table are
 * compared with those of TrGeo, so a change to either set of data has to be made in both. The
 * table can be replaced for the whole process, which is why the test that does so puts the shipped
 * one back before it ends.
 */
#include "agenda/chambers.h"

#include <gtest/gtest.h>

#include <QHash>

#include "support/davo_test.h"
#include "utils/tr_geo.h"

namespace davo {
namespace {

using ChambersTest = DavoTest;

TEST_F(ChambersTest, ShippedTableHoldsSixtyChambersCoveringEveryProvinceOnce) {
    const QList<Chamber>& all = allChambers();
    ASSERT_EQ(all.size(), 60);
    EXPECT_EQ(&all, &allChambers());  // parsed once
    // Counts how many chambers name each province. Eighty-one keys, each with a count of 1, rule
    // out a missing, a doubled and a misspelt province together.
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].name.endsWith("Eczacı Odası")) << all[i].name.toStdString();
        // Strictly less, so two chambers with the same name fail here as well.
        if (i > 0) {
            EXPECT_LT(QString::compare(all[i - 1].name, all[i].name), 0) << all[i].name.toStdString();
        }
        // No contact column is shipped without a source to take it from.
        EXPECT_TRUE(all[i].phone.isEmpty() && all[i].email.isEmpty() && all[i].web.isEmpty() &&
                    all[i].address.isEmpty() && all[i].president.isEmpty());
        for (const QString& p : all[i].provinces) ++seen[p];
    }
    EXPECT_EQ(all[8].name, "Ağrı Eczacı Odası");  // after Aydın: code units, not Turkish collation
    EXPECT_EQ(all.last().name, "Şırnak Eczacı Odası");
    const QStringList provinces = TrGeo::load().provinces();
    ASSERT_EQ(provinces.size(), 81);
    EXPECT_EQ(seen.size(), 81);
    for (const QString& p : provinces) EXPECT_EQ(seen.value(p), 1) << p.toStdString();
}

TEST_F(ChambersTest, ContactColumnsOfThePublishedList) {
    // E-mail empty for Aksaray, Antalya and Zonguldak only, a president for Rize only, phone, https
    // website and address on every line: checked once the association's list with these columns is
    // at hand as a data source.
    GTEST_SKIP() << "no source of the chambers' contact columns yet; they ship empty";
}

TEST_F(ChambersTest, ProvinceLookup) {
    // Case and outer spaces do not matter, and folding knows the Turkish letters: "IĞDIR" has to
    // find Iğdır and "istanbul" has to find İstanbul.
    const struct {
        std::optional<QString> province;
        QString chamber;  // empty: none
    } cases[] = {
        {"Bayburt", "Erzurum Eczacı Odası"},
        {"yalova", "İstanbul Eczacı Odası"},
        {"YALOVA", "İstanbul Eczacı Odası"},
        {"Yalova", "İstanbul Eczacı Odası"},
        {"istanbul", "İstanbul Eczacı Odası"},
        {"  Kırıkkale ", "Ankara Eczacı Odası"},
        {"Kilis", "Gaziantep Eczacı Odası"},
        {"Sinop", "Samsun Eczacı Odası"},
        {"IĞDIR", "Erzurum Eczacı Odası"},
        {"", ""},
        {"   ", ""},
        {std::nullopt, ""},
        {"Atlantis", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Chamber> found = chamberForProvince(c.province);
        // No chamber becomes a null QString, which equals the empty text used in the table above.
        EXPECT_EQ(found ? found->name : QString(), c.chamber) << c.province.value_or("<none>").toStdString();
    }
}

TEST_F(ChambersTest, SearchFoldsTheQueryAndKeepsTableOrder) {
    const QList<Chamber> bayburt = searchChambers("bayburt");
    ASSERT_EQ(bayburt.size(), 1);
    EXPECT_EQ(bayburt[0].name, "Erzurum Eczacı Odası");
    // Plain letters match the Turkish ones, and since each name ends in "Eczacı Odası" the whole
    // table comes back.
    EXPECT_EQ(searchChambers("eczaci odasi").size(), 60);
    // A query with nothing to look for, even a lone dash, counts as no filter.
    for (const QString& q : {QString(), QString("  "), QString("—")}) {
        const QList<Chamber> all = searchChambers(q);
        ASSERT_EQ(all.size(), 60);
        EXPECT_EQ(all.first().name, "Adana Eczacı Odası");
    }
    EXPECT_TRUE(searchChambers("yok böyle").isEmpty());
}

TEST_F(ChambersTest, TableLinesWithoutSevenColumnsOrANameAreSkipped) {
    const QList<Chamber> parsed = parseChamberTable(
        "A Eczacı Odası| X , ,Y |0232|a@b.org|https://a.example/|Cad. 1|Başkan\n"
        "\n   \n"
        "kısa|satır|\n"
        " |Z|||||\n"
        "B Eczacı Odası|W|||||");
    // "kısa|satır|" has three columns and " |Z|||||" has seven but a blank name, so only A and B
    // remain.
    ASSERT_EQ(parsed.size(), 2);
    // " X , ,Y " is split at the commas, trimmed, and its empty part dropped.
    EXPECT_EQ(parsed[0].provinces, QStringList({"X", "Y"}));
    EXPECT_EQ(parsed[0].web, "https://a.example/");
    EXPECT_EQ(parsed[0].president, "Başkan");
    EXPECT_EQ(parsed[1].name, "B Eczacı Odası");

    setChamberTableForTests("B Eczacı Odası|W|||||");
    EXPECT_EQ(allChambers().size(), 1);
    // Passing {} brings the 60 shipped chambers back.
    setChamberTableForTests({});
    EXPECT_EQ(allChambers().size(), 60);
}

}  // namespace
}  // namespace davo

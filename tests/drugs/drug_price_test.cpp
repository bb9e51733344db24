/*
 * Checks the path of a price list from JSON lines to the comparison of equivalent products.
 * Records are read from short-key maps and written back; seeding takes a list into the box and the
 * repository's memory, or keeps what is stored, depending on build dates and damage; the
 * comparison then reads prices from the repository. The repository and the counts of corrupt
 * records outlive a test, so the fixture resets them. Seeding closes the price box, so a test that
 * looks at stored prices must open it again.
 */
#include "drugs/drug_price.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "drugs/drug_price_repository.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

namespace {

// The extra text goes in unchanged before the closing braces, so it must begin with a comma, as in
// ,"m":"available".
QString pLine(const QString& barcode, double retail, const QString& extra = {}) {
    return QStringLiteral(R"({"k":"p","v":{"b":"%1","p":%2%3}})").arg(barcode).arg(retail).arg(extra);
}
QString pmLine(const QString& builtAt) {
    return QStringLiteral(R"({"k":"pm","v":{"source":"örnek veri","file":"liste.xlsx","builtAt":"%1"}})")
        .arg(builtAt);
}

DrugPrice price(const QVariantMap& m) {
    return DrugPrice::fromMap(m);
}

struct DrugPriceStoreTest : TempDocumentsTest {
    // The boxes are opened after the base set-up and the resets, because a repository left over
    // from an earlier test would still hold that test's prices.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        DrugPriceRepository::resetForTests();
        CorruptRecords::reset();
        for (const char* name : {"drug_prices", "drug_price_meta"}) BoxStore::openBox(name);
    }
    void TearDown() override {
        DrugPriceRepository::resetForTests();
        CorruptRecords::reset();
        // One test points the assets at a temporary folder that is gone when it ends, so the root
        // is put back here for the tests that follow.
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    DrugPriceRepository& store() { return DrugPriceRepository::instance(); }
    // Runs the seeding to its end and returns the number of price lines taken, 0 when the stored
    // list was kept.
    int seed(const QStringList& lines) {
        return QCoro::waitFor(loadBundledDrugPrices(lines.join("\n"), store()));
    }
    // The message a seeding failed with; none when it did not fail. (waitFor cannot carry an
    // exception out of the coroutine.)
    std::optional<QString> seedFailure(const QStringList& lines) {
        // The lambda captures nothing and takes the text by value: a coroutine keeps its
        // parameters in its own frame, while captures would stay in the lambda object.
        auto run = [](QString text, DrugPriceRepository& s) -> QCoro::Task<std::optional<QString>> {
            try {
                co_await loadBundledDrugPrices(std::move(text), s);
            } catch (const PriceListError& e) {
                co_return QString::fromUtf8(e.what());
            }
            co_return std::nullopt;
        };
        return QCoro::waitFor(run(lines.join("\n"), store()));
    }
    // A stored list of one price built at the given date, released as after start-up.
    void storeBuiltAt(const QString& builtAt) { ASSERT_EQ(seed({pmLine(builtAt), pLine("1", 10)}), 1); }
    // Reads the box and not the memory copy. Seeding leaves the box closed, so it is opened when
    // needed, and it stays open afterwards.
    QVariant storedPrice(const QString& barcode) {
        DataBox& box = BoxStore::isBoxOpen("drug_prices") ? BoxStore::box("drug_prices")
                                                          : BoxStore::openBox("drug_prices");
        return box.get(barcode);
    }
};

}  // namespace

TEST(DrugPriceRecord, DerivedValues) {
    // 140 / (28 x 500) = 0.01 per unit of strength. The same numbers give no unit price for a
    // syrup, nor with a count of 0, which would divide by zero.
    const DrugPrice tablet = price({{"b", "1"}, {"fm", "FİLM TABLET"}, {"a", 28}, {"s", 500}, {"p", 140}});
    EXPECT_DOUBLE_EQ(*tablet.unitPrice(), 0.01);
    EXPECT_FALSE(price({{"b", "1"}, {"fm", "ŞURUP"}, {"a", 28}, {"s", 500}, {"p", 140}}).unitPrice());
    EXPECT_FALSE(price({{"b", "1"}, {"fm", "FİLM TABLET"}, {"a", 0}, {"s", 500}, {"p", 140}}).unitPrice());
    EXPECT_TRUE(price({{"b", "1"}, {"fm", "sert kapsül"}, {"a", 2}, {"s", 5}}).isSolidOral());
    // A firm price of 0 cannot be the base of a percentage, so there is no margin; going from 80
    // to 100 gives 20 / 80 = 25 percent.
    EXPECT_FALSE(price({{"b", "1"}, {"f", 0}, {"d", 10}}).depotMarginPercent());
    EXPECT_DOUBLE_EQ(*price({{"b", "1"}, {"f", 80}, {"d", 100}}).depotMarginPercent(), 25);
    EXPECT_DOUBLE_EQ(*price({{"b", "1"}, {"d", 100}, {"e", 125}}).pharmacyMarginPercent(), 25);
    EXPECT_EQ(price({{"b", "1"}, {"m", "satışta"}}).market, MarketStatus::Unknown);
    EXPECT_EQ(marketStatusLabel(MarketStatus::Unavailable), "Piyasada yok");
    // In order: no barcode, a price as text, a number where true or false belongs, a day that does
    // not exist, and a number as the substance unit. One bad field refuses the whole record.
    for (const QVariantMap& bad : QList<QVariantMap>{{{"p", 1}},
                                                     {{"b", "1"}, {"p", "12,5"}},
                                                     {{"b", "1"}, {"g", 1}},
                                                     {{"b", "1"}, {"v", "2026-02-30"}},
                                                     {{"b", "1"}, {"su", 3}}})
        EXPECT_THROW(price(bad), RecordFormatError);
}

TEST(DrugPriceRecord, RoundTripKeepsCarriedKeys) {
    const QVariantMap full{{"b", "8690000000001"},
                           {"f", 10.5},
                           {"d", 11},
                           {"e", 12.25},
                           {"p", 14},
                           {"a", 28},
                           {"s", 0.5},
                           {"su", "mg"},
                           {"fm", "TABLET"},
                           {"m", "available"},
                           {"g", false},
                           {"pc", "A1"},
                           {"rt", "x"},
                           {"r", "not"},
                           {"v", "2026-11-02"}};
    const DrugPrice read = price(full);
    EXPECT_EQ(read.toMap(), full);
    EXPECT_EQ(price(read.toMap()), read);

    // Factors of 0 or below are not written and read back as 0; a date with a time keeps the date.
    const DrugPrice odd = price({{"b", "2"}, {"a", -3}, {"v", "2026-11-02T15:30:00"}});
    const QVariantMap written = odd.toMap();
    EXPECT_FALSE(written.contains("a"));
    EXPECT_EQ(written.value("v"), "2026-11-02");
    EXPECT_EQ(written.value("g"), true);
    EXPECT_EQ(written.value("m"), "unknown");
    EXPECT_FALSE(written.contains("r"));
    EXPECT_EQ(price(written).unitCount, 0);
}

TEST(DrugPriceMetaRecord, StaleAfterTwentyOneDays) {
    ScopedClock clock(QDateTime(QDate(2026, 10, 30), QTime(9, 0)));
    DrugPriceMeta meta;
    EXPECT_FALSE(meta.ageInDays());
    EXPECT_FALSE(meta.isStale());
    // Age counts calendar days: from 9 October 23:00 to 30 October 09:00 is less than 21 full
    // days, yet it gives 21. A list is stale from 22 on.
    meta.builtAt = QDateTime(QDate(2026, 10, 9), QTime(23, 0));
    EXPECT_EQ(meta.ageInDays(), 21);
    EXPECT_FALSE(meta.isStale());
    meta.builtAt = QDateTime(QDate(2026, 10, 8), QTime(0, 0));
    EXPECT_TRUE(meta.isStale());
    const QVariantMap map = DrugPriceMeta{}.toMap();
    // QVariantMap sorts its keys, hence the alphabetical list. builtAt is written even when there
    // is no date, as a null value.
    EXPECT_EQ(map.keys(), (QStringList{"builtAt", "computed", "euroValue", "file", "source"}));
    EXPECT_TRUE(map.value("builtAt").isNull());
    EXPECT_EQ(DrugPriceMeta::fromMap({{"builtAt", "sonra"}}).builtAt, std::nullopt);
    EXPECT_DOUBLE_EQ(DrugPriceMeta::fromMap({}).euroValue, 29.1164);
}

TEST_F(DrugPriceStoreTest, EmptyStoreTakesTheListAndClosesItsBox) {
    // The pm line is not a price, and the blank line, the unknown kind and the p line whose value
    // is not an object are passed over without failing the list, so three prices remain.
    EXPECT_EQ(seed({pmLine("2026-10-02"), "", pLine("1", 10), pLine("2", 20), pLine("3", 30),
                    R"({"k":"x","v":{}})", R"({"k":"p","v":[1]})"}),
              3);
    EXPECT_FALSE(BoxStore::isBoxOpen("drug_prices"));
    EXPECT_TRUE(store().isReleased());
    EXPECT_EQ(store().size(), 3);
    const QVariantMap meta = BoxStore::box("drug_price_meta").get("meta").toMap();
    EXPECT_DOUBLE_EQ(meta.value("euroValue").toDouble(), 29.1164);
    EXPECT_EQ(meta.value("computed"), false);
    EXPECT_EQ(meta.value("source"), "örnek veri");
    EXPECT_EQ(store().forBarcode("  2 ")->retail, 20);
    EXPECT_FALSE(store().forBarcode(""));
    EXPECT_FALSE(store().forBarcode("   "));
    // Released: a load with the box closed keeps the memory copy.
    store().load();
    EXPECT_EQ(store().size(), 3);
}

TEST_F(DrugPriceStoreTest, BuildDatesDecideWhetherTheListIsReplaced) {
    storeBuiltAt("2026-10-02");
    EXPECT_EQ(seed({pmLine("2026-10-02"), pLine("9", 1)}), 0);  // equal
    EXPECT_EQ(seed({pmLine("2026-09-30"), pLine("9", 1)}), 0);  // older
    // No "pm" among the first five lines: kept.
    EXPECT_EQ(seed({pLine("9", 1), pLine("8", 1), pLine("7", 1), pLine("6", 1), pLine("5", 1),
                    pmLine("2027-01-01")}),
              0);
    EXPECT_TRUE(store().forBarcode("1"));
    EXPECT_EQ(seed({pmLine("2026-10-09"), pLine("9", 1)}), 1);  // newer
    // A newer list replaces the old one whole and is not merged with it: product 1 is gone from
    // memory and from the box.
    EXPECT_FALSE(store().forBarcode("1"));
    EXPECT_TRUE(store().forBarcode("9"));
    EXPECT_FALSE(storedPrice("1").isValid());
    EXPECT_EQ(storedPrice("9").toMap().value("p"), 1);
}

TEST_F(DrugPriceStoreTest, UndatedStoreAndPmOnlyListsChangeNothing) {
    EXPECT_EQ(seed({pmLine("2026-10-02")}), 0);  // only a "pm" line, empty store
    EXPECT_TRUE(store().isEmpty());
    // The result counts lines, not products: the same barcode twice gives 2, with the one price of
    // 11 kept.
    EXPECT_EQ(seed({pLine("1", 10), pLine("1", 11)}), 2);  // no "pm": undated, later line wins
    EXPECT_EQ(store().forBarcode("1")->retail, 11);
    EXPECT_EQ(storedPrice("1").toMap().value("p"), 11);
    EXPECT_FALSE(store().meta()->builtAt);
    // Without a date on the stored side nothing can be newer, so even a list of 2030 is refused.
    EXPECT_EQ(seed({pmLine("2030-01-01"), pLine("2", 1)}), 0);  // stored list undated: kept
}

TEST_F(DrugPriceStoreTest, DamagedListLinesChangeNothingStored) {
    storeBuiltAt("2026-10-02");
    // These lists are dated after the stored one, so the date would let them in and the damage is
    // what stops them. A good line before the damaged one must not be stored either, hence the
    // check that product 2 is missing.
    const QList<QStringList> damaged = {
        {pmLine("2026-11-01"), pLine("2", 1), "{bozuk"},
        {pmLine("2026-11-01"), "[1,2]"},
        {pmLine("2026-11-01"), R"({"k":"p","v":{"p":5}})"},
        {pmLine("2026-11-01"), pLine("2", 1, R"(,"v":"2026-13-01")")},
        {R"({"k":"pm","v":{"source":5,"builtAt":"2026-11-01"}})", pLine("2", 1)},
        {"bozuk", pmLine("2026-11-01"), pLine("2", 1)},
    };
    for (const QStringList& lines : damaged) {
        const auto failure = seedFailure(lines);
        ASSERT_TRUE(failure) << lines.join(" / ").toStdString();
        EXPECT_TRUE(failure->startsWith("Fiyat listesinin ")) << failure->toStdString();
        EXPECT_TRUE(store().forBarcode("1"));
        EXPECT_FALSE(store().forBarcode("2"));
        EXPECT_TRUE(storedPrice("1").isValid());
    }
}

TEST_F(DrugPriceStoreTest, AStoredRecordThatDoesNotDecodeIsSkippedAndCounted) {
    // Written straight into the boxes, since seeding refuses a price given as text. The first
    // record is good and must survive the two bad ones and the unreadable meta.
    BoxStore::box("drug_prices").put("1", QVariantMap{{"b", "1"}, {"p", 10}});
    BoxStore::box("drug_prices").put("2", QVariantMap{{"b", "2"}, {"p", "on"}});
    BoxStore::box("drug_prices").put("3", 7);
    BoxStore::box("drug_price_meta").put("meta", "bozuk");
    store().load();
    EXPECT_TRUE(store().isLoaded());
    EXPECT_EQ(store().size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value("drug_prices"), 2);
    EXPECT_EQ(CorruptRecords::counts().value("drug_price_meta"), 1);
    EXPECT_FALSE(store().meta());
}

TEST_F(DrugPriceStoreTest, NoShippedListAndDamagedAssetsGiveZero) {
    // No public price list exists, so none ships: the store stays empty and every card shows no
    // price section.
    EXPECT_FALSE(AssetBundle::exists(kPriceAssetPath));
    EXPECT_EQ(QCoro::waitFor(seedDrugPricesFromAsset()), 0);
    EXPECT_TRUE(store().isEmpty());
    EXPECT_FALSE(store().meta());

    QTemporaryDir fake;
    AssetBundle::setRoot(fake.path());
    DrugPriceRepository::resetForTests();
    BoxStore::openBox("drug_prices").clear();
    EXPECT_EQ(QCoro::waitFor(seedDrugPricesFromAsset()), 0);  // missing
    QDir(fake.path()).mkpath("assets/data");
    QFile file(fake.path() + "/" + kPriceAssetPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Content that is not gzip gives the same 0 as a missing file, and no exception reaches the
    // caller.
    file.write("not gzip at all");
    file.close();
    EXPECT_EQ(QCoro::waitFor(seedDrugPricesFromAsset()), 0);
    EXPECT_TRUE(store().isEmpty());
}

TEST_F(DrugPriceStoreTest, CompareEquivalents) {
    // Starts from an empty store and an empty box for each list. These lists have no pm line, so
    // the first would be stored undated and would keep the following ones out.
    auto rows = [this](const QStringList& lines, const QList<QPair<QString, QString>>& names) {
        DrugPriceRepository::resetForTests();
        if (!BoxStore::isBoxOpen("drug_prices")) BoxStore::openBox("drug_prices");
        BoxStore::box("drug_prices").clear();
        seed(lines);
        return compareEquivalents(names, store());
    };
    const QString available = R"(,"m":"available")";
    const auto tablet = [&](double a, double s) {
        return available + QStringLiteral(R"(,"fm":"TABLET","a":%1,"s":%2)").arg(a).arg(s);
    };

    // Three available, no unit prices: by retail price.
    auto r = rows({pLine("a", 120, available), pLine("b", 100, available), pLine("c", 150, available)},
                  {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"x", "fiyatsız"}, {" ", "boş"}});
    // Of five names three remain: x has no price and the blank barcode finds none. Differences are
    // taken from the cheapest, 100.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].barcode, "b");
    EXPECT_EQ((QList<double>{r[0].diffToCheapest, r[1].diffToCheapest, r[2].diffToCheapest}),
              (QList<double>{0, 20, 50}));
    EXPECT_FALSE(r[0].unitDiffPercent);

    // The cheaper product off the market is left out of the cheapest price.
    r = rows(
        {pLine("a", 120, available), pLine("b", 100, available), pLine("c", 90, R"(,"m":"unavailable")")},
        {{"a", "A"}, {"b", "B"}, {"c", "C"}});
    // c is still listed, and first at 90, but the base stays the cheapest available price: 90 -
    // 100 = -10.
    EXPECT_EQ(r[0].barcode, "c");
    EXPECT_DOUBLE_EQ(r[0].diffToCheapest, -10);

    // Unit prices 0.010 and 0.012: sorted by them although the second box is cheaper.
    r = rows({pLine("a", 140, tablet(28, 500)), pLine("b", 120, tablet(20, 500))}, {{"a", "A"}, {"b", "B"}});
    EXPECT_EQ(r[0].barcode, "a");
    EXPECT_DOUBLE_EQ(*r[0].unitDiffPercent, 0);
    // (0.012 - 0.010) / 0.010 = 20 percent, compared with a tolerance because these fractions have
    // no exact binary form.
    EXPECT_NEAR(*r[1].unitDiffPercent, 20, 1e-9);

    // One compared product without a unit price: no row gets one.
    r = rows({pLine("a", 140, tablet(28, 500)), pLine("b", 120, available)}, {{"a", "A"}, {"b", "B"}});
    EXPECT_FALSE(r[0].unitDiffPercent);
    EXPECT_FALSE(r[1].unitDiffPercent);

    r = rows({pLine("a", 140)}, {{"a", "A"}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].diffToCheapest, 0);
    EXPECT_TRUE(compareEquivalents({{"z", "Z"}}, store()).isEmpty());
}

/*
 * Follows a paid drug from a stored map to a search hit. PaidDrug::fromMap turns a map into a
 * product or throws, and a PaidDrugIndex scores, filters and orders the products. The first tests
 * need no storage; the fixture tests write maps into the "paid_drugs" box and let
 * PaidDrugRepository read them back, in place or on a worker. The repository and the
 * corrupt-record counts are shared by the whole process, so the fixture resets them before and
 * after each of its tests. A background load delivers its products through this thread's event
 * loop, so those tests must let the loop turn before they look.
 */
#include "drugs/paid_drug.h"

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "drugs/paid_drug_index.h"
#include "drugs/paid_drug_repository.h"
#include "support/temp_documents.h"

using namespace davo;

namespace {

// The keys of more go in last and replace barcode or name if they collide.
QVariantMap drugMap(const QString& barcode, const QString& name, const QVariantMap& more = {}) {
    QVariantMap m{{"barcode", barcode}, {"name", name}};
    for (auto it = more.begin(); it != more.end(); ++it) m.insert(it.key(), it.value());
    return m;
}

// Uses the real decoder, so a malformed map throws RecordFormatError here and never gives a
// half-filled product.
PaidDrug drug(const QString& barcode, const QString& name, const QVariantMap& more = {}) {
    return PaidDrug::fromMap(drugMap(barcode, name, more));
}

QStringList names(const QList<PaidDrug>& drugs) {
    QStringList out;
    for (const PaidDrug& d : drugs) out << d.name;
    return out;
}
QStringList names(const PaidDrugHits& hits) {
    return names(hits.toList());
}

}  // namespace

TEST(PaidDrugFromMap, DefaultsDiscountsAndSgkParts) {
    const PaidDrug bare = drug("869", "A");
    EXPECT_TRUE(bare.inEk4a);
    EXPECT_TRUE(bare.paymentActive);
    EXPECT_TRUE(bare.sgkCodes.isEmpty());
    for (const auto& d : bare.discounts) EXPECT_FALSE(d);

    // Slots fill from the front: two values set slots 0 and 1 and leave 2 and 3 unset.
    const PaidDrug two = drug("869", "A", {{"discounts", QVariantList{0.1, 0.2}}});
    EXPECT_EQ(two.discounts[0], 0.1);
    EXPECT_EQ(two.discounts[1], 0.2);
    EXPECT_FALSE(two.discounts[2]);
    EXPECT_FALSE(two.discounts[3]);

    // An invalid entry keeps its place: slot 1 stays unset and 0.4 still lands in slot 3. The
    // integer 1 reads as 1.0, and a list of six does not fail the record.
    const PaidDrug six = drug("869", "A", {{"discounts", QVariantList{1, QVariant(), 0.3, 0.4, 0.5, 0.6}}});
    EXPECT_EQ(six.discounts[0], 1.0);
    EXPECT_FALSE(six.discounts[1]);
    EXPECT_EQ(six.discounts[3], 0.4);

    const PaidDrug matched =
        drug("869", "A",
             {{"sgkMatch", "group"},
              {"specialDiscount", 3},
              {"oldBarcodes", QStringList{"111"}},
              {"sgkCodes", QVariantList{QVariantMap{{"code", "SGKF1"}, {"name", "PARASETAMOL"}}}}});
    EXPECT_EQ(matched.sgkMatch, SgkMatch::Group);
    EXPECT_EQ(matched.specialDiscount, 3.0);
    EXPECT_EQ(matched.oldBarcodes, QStringList{"111"});
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(matched.sgkCodes.size(), 1);
    // The stored code has no nfc key; that reads as empty text and the record still loads.
    EXPECT_EQ(matched.sgkCodes[0].nfc, "");
    // Letter case counts: "Group" is not "group". An unknown text leaves the match unset, while
    // the wrong types in the next test throw.
    EXPECT_FALSE(drug("869", "A", {{"sgkMatch", "Group"}}).sgkMatch);
    EXPECT_EQ(sgkMatchInfo(SgkMatch::Pharmacy).label, "Barkod eşleşmesi (eczane veritabanı)");
}

TEST(PaidDrugFromMap, WrongTypesFailTheRecord) {
    // Each map has a single defect, so a failure points at one rule. Nothing is converted to fit:
    // the text "0.1" is refused as a discount although it would parse as a number.
    const QList<QVariantMap> bad = {
        {{"name", "A"}},
        {{"barcode", "869"}, {"name", 5}},
        drugMap("869", "A", {{"atc", 12}}),
        drugMap("869", "A", {{"oldBarcodes", QVariantList{1}}}),
        drugMap("869", "A", {{"discounts", QVariantList{"0.1"}}}),
        drugMap("869", "A", {{"sgkCodes", QVariantList{"x"}}}),
        drugMap("869", "A", {{"sgkCodes", QVariantList{QVariantMap{{"code", 1}, {"name", "x"}}}}}),
        drugMap("869", "A", {{"inEk4a", "evet"}}),
    };
    for (const QVariantMap& m : bad)
        EXPECT_THROW(PaidDrug::fromMap(m), RecordFormatError) << QVariant(m).toString().toStdString();
}

TEST(PaidDrugIndexSearch, ScoresTiesAndWords) {
    // 8690000000999 is an old barcode of one product and the public number of another, so one
    // query can compare how the two rank.
    const QList<PaidDrug> drugs = {
        drug("8690000000002", "Zeta Parol", {{"oldBarcodes", QStringList{"8690000000999"}}}),
        drug("8690000000001", "PAROL 500 MG TABLET", {{"activeSubstance", "Parasetamol"}}),
        drug("8690000000003", "Alfa Parol Forte"),
        drug("8690000000004", "İBUPROFEN ŞURUP", {{"company", "Örnek İlaç"}}),
        drug("8690000000005", "parol 500 mg tablet"),
        drug("8690000000006", "Aaa", {{"publicNo", "8690000000999"}}),
    };
    const PaidDrugIndex index(drugs);

    // Blank query: every product by folded name; the two spellings of one name tie.
    const QStringList blank = names(index.search("  "));
    // Fatal, since the iterator arithmetic below would run past the end of a shorter list.
    ASSERT_EQ(blank.size(), 6);
    EXPECT_EQ(blank.mid(0, 3), (QStringList{"Aaa", "Alfa Parol Forte", "İBUPROFEN ŞURUP"}));
    EXPECT_EQ(QSet<QString>(blank.begin() + 3, blank.begin() + 5),
              (QSet<QString>{"PAROL 500 MG TABLET", "parol 500 mg tablet"}));
    EXPECT_EQ(blank.last(), "Zeta Parol");

    // "parol": names that begin with it (60) before names that hold it (10), each by folded name;
    // the two spellings of one name tie and come in either order.
    const QStringList parol = names(index.search("parol"));
    ASSERT_EQ(parol.size(), 4);
    EXPECT_EQ(QSet<QString>(parol.begin(), parol.begin() + 2),
              (QSet<QString>{"PAROL 500 MG TABLET", "parol 500 mg tablet"}));
    EXPECT_EQ(parol.mid(2), (QStringList{"Alfa Parol Forte", "Zeta Parol"}));

    // An old barcode earns 1000; the same code with a second word earns nothing extra.
    EXPECT_EQ(names(index.search("8690000000999")), (QStringList{"Zeta Parol", "Aaa"}));
    // The twelve digits begin the barcode of all six products, so the second word excludes
    // nothing: the same four names remain and the last two keep their order.
    const QStringList withWord = names(index.search("parol 869000000000"));
    ASSERT_EQ(withWord.size(), 4);
    EXPECT_EQ(withWord.mid(2), (QStringList{"Alfa Parol Forte", "Zeta Parol"}));
    // Every word has to match. "Aaa" holds the code as its public number but has no "zeta", so it
    // drops out.
    EXPECT_EQ(names(index.search("8690000000999 zeta")), QStringList{"Zeta Parol"});
    EXPECT_EQ(names(index.search("8690000000001")).first(), "PAROL 500 MG TABLET");

    // Two words, one in the name and one in the substance; Turkish capitals with dotted İ.
    EXPECT_EQ(names(index.search("tablet parasetamol")), QStringList{"PAROL 500 MG TABLET"});
    EXPECT_EQ(names(index.search("İBUPROFEN")), QStringList{"İBUPROFEN ŞURUP"});
    // The words may fall in different fields: "surup" meets ŞURUP in the name and "ornek" meets
    // Örnek in the company.
    EXPECT_EQ(names(index.search("ibuprofen surup ornek")), QStringList{"İBUPROFEN ŞURUP"});
    EXPECT_TRUE(index.search("parol yok").isEmpty());
    EXPECT_EQ(PaidDrugIndex().search("").size(), 0);
}

TEST(PaidDrugFilterAccepts, EveryField) {
    // Of the three products this one alone has a category, a prescription type and an SGK code.
    // The next has a lapsed payment, and the last is outside EK-4A as well.
    const PaidDrug paid = drug("1", "A",
                               {{"category", "Kat"},
                                {"prescriptionType", "Normal"},
                                {"sgkCodes", QVariantList{QVariantMap{{"code", "S"}, {"name", "N"}}}}});
    const PaidDrug unpaid = drug("2", "B", {{"paymentActive", false}});
    const PaidDrug outside = drug("3", "C", {{"inEk4a", false}, {"paymentActive", false}});

    struct Case {
        PaidDrugFilter filter;
        QList<bool> accepted;  // paid, unpaid, outside
    };
    PaidDrugFilter category;
    category.category = "Kat";
    PaidDrugFilter emptyCategory;
    // Empty text is a choice of its own, distinct from an unset category: it accepts the products
    // that have no category.
    emptyCategory.category = "";
    PaidDrugFilter type;
    type.prescriptionType = "Normal";
    PaidDrugFilter inactive;
    // The third product has an inactive payment too, yet it is expected to be refused: outside
    // EK-4A a product does not count as inactive.
    inactive.onlyInactive = true;
    PaidDrugFilter only;
    only.ek4a = Ek4aFilter::Only;
    PaidDrugFilter out;
    out.ek4a = Ek4aFilter::Outside;
    PaidDrugFilter matched;
    matched.sgk = SgkFilter::Matched;
    PaidDrugFilter unmatched;
    unmatched.sgk = SgkFilter::Unmatched;
    const QList<Case> cases = {
        {{}, {true, true, true}},     {category, {true, false, false}}, {emptyCategory, {false, true, true}},
        {type, {true, false, false}}, {inactive, {false, true, false}}, {only, {true, true, false}},
        {out, {false, false, true}},  {matched, {true, false, false}},  {unmatched, {false, true, true}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The three answers are compared as one list; the index in the message identifies the
        // filter, as the cases carry no names.
        EXPECT_EQ((QList<bool>{c.filter.accepts(paid), c.filter.accepts(unpaid), c.filter.accepts(outside)}),
                  c.accepted)
            << "case " << i;
    }
    // The filter applies to searches too: a blank query with onlyInactive.
    const PaidDrugIndex index({paid, unpaid, outside});
    EXPECT_EQ(names(index.search("", inactive)), QStringList{"B"});
}

TEST(DrugDisplay, FormatIsoDateAndRate) {
    // A full year-month-day text is turned round; one already in day order, or lacking the day,
    // comes back unchanged.
    EXPECT_EQ(formatIsoDate("2026-10-02"), "02.10.2026");
    EXPECT_EQ(formatIsoDate("02.10.2026"), "02.10.2026");
    EXPECT_EQ(formatIsoDate("2026-10"), "2026-10");
    EXPECT_EQ(formatRate(0.115), "%11,5");
    EXPECT_EQ(formatRate(0.1), "%10");
    // The fraction becomes a percentage with at most two decimals: 0.04254 is 4.254 and shows as
    // 4,25. Trailing zeros are dropped, so 0.1 gives %10.
    EXPECT_EQ(formatRate(0.04254), "%4,25");
    EXPECT_EQ(formatRate(0.0123), "%1,23");
    EXPECT_EQ(formatRate(0.0), "%0");
    // A missing rate shows as a dash and stays distinct from a rate of zero, "%0".
    EXPECT_EQ(formatRate(std::nullopt), "—");
}

namespace {
struct PaidDrugRepositoryTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        PaidDrugRepository::resetForTests();
        CorruptRecords::reset();
    }
    // Mirrors SetUp in reverse: the repository lets go of its state before the base class takes
    // down its own.
    void TearDown() override {
        PaidDrugRepository::resetForTests();
        CorruptRecords::reset();
        TempDocumentsTest::TearDown();
    }
    // Goes through openBox so that it also works before the box was opened and after releaseBox
    // has closed it.
    static void put(const QVariantMap& m) { BoxStore::openBox("paid_drugs").put(m.value("barcode"), m); }
};
}  // namespace

TEST_F(PaidDrugRepositoryTest, LoadSkipsAndCountsBadRecordsAndBuildsTheMaps) {
    put(drugMap("8690000000001", "Beta",
                {{"equivalentGroup", "G1"}, {"category", "K"}, {"prescriptionType", "Yeşil"}}));
    // Alfa's first old barcode is Beta's current one, which sets up the clash checked below; the
    // second starts with zeros for the 12-digit lookup.
    put(drugMap("8690000000002", "Alfa",
                {{"equivalentGroup", "G1"}, {"oldBarcodes", QStringList{"8690000000001", "0012345678905"}}}));
    put(drugMap("8690000000003", "Gama", {{"equivalentGroup", "G1"}}));
    // Three kinds of unusable record: no barcode, a number as name, and a value that is no map.
    // Each is skipped and counted, which gives 3 products and a count of 3.
    BoxStore::box("paid_drugs").put("bad1", QVariantMap{{"name", "barkodsuz"}});
    BoxStore::box("paid_drugs").put("bad2", QVariantMap{{"barcode", "x"}, {"name", 7}});
    BoxStore::box("paid_drugs").put("bad3", 42);
    BoxStore::openBox("paid_drug_meta")
        .put("meta", QVariantMap{{"builtAt", "2026-10-02"},
                                 {"discountTiers", QStringList{"1", "2", "3", "4"}},
                                 {"sources", QVariantList{QVariantMap{{"name", "EK-4A"}}}}});
    auto& repo = PaidDrugRepository::instance();
    repo.ensureLoaded();
    EXPECT_EQ(repo.drugs().size(), 3);
    EXPECT_EQ(CorruptRecords::counts().value("paid_drugs"), 3);
    ASSERT_TRUE(repo.meta());
    // This source was stored with a name alone; the other half of the pair comes out as empty
    // text.
    EXPECT_EQ(repo.meta()->sources.first(), (QPair<QString, QString>{"EK-4A", ""}));

    // The current barcode of one product wins over the old barcode of another.
    EXPECT_EQ(repo.lookupBarcode("8690000000001")->name, "Beta");
    // Twelve digits gain a leading zero: 012345678905 becomes 0012345678905. On a miss value_or
    // supplies a nameless product, so the check fails without reading an empty optional.
    EXPECT_EQ(repo.lookupBarcode("012345678905").value_or(PaidDrug{}).name,
              "Alfa");  // UPC-A read as EAN-13, an old code
    // A GS1 scan: the prefix ]C1, identifier 01 with a 14-digit number, then identifier 17 with a
    // date. Without its leading zero, 08690000000003 is Gama's barcode.
    EXPECT_EQ(repo.lookupBarcode(QStringLiteral("]C101") + "08690000000003" + "17270331")->name, "Gama");
    EXPECT_FALSE(repo.lookupBarcode("   "));
    EXPECT_FALSE(repo.lookupBarcode("8690000000009"));

    // All three products are in G1. The one asked about is left out, and the others come by name,
    // although Beta has the lower barcode.
    EXPECT_EQ(names(repo.equivalents(*repo.lookupBarcode("8690000000003"))), (QStringList{"Alfa", "Beta"}));
    EXPECT_TRUE(repo.equivalents(drug("1", "yalnız")).isEmpty());
    // Products without a category yield one empty entry here, while those without a prescription
    // type add nothing to the next list.
    EXPECT_EQ(repo.categories(), (QStringList{"", "K"}));
    EXPECT_EQ(repo.prescriptionTypes(), QStringList{"Yeşil"});
    EXPECT_EQ(repo.index().search("gama").size(), 1);
}

TEST_F(PaidDrugRepositoryTest, LoadedReleasedAndEmptyStates) {
    auto& repo = PaidDrugRepository::instance();
    EXPECT_EQ(repo.index().size(), 0);
    // No open box: empty and not loaded, so the next ensureLoaded tries again.
    repo.ensureLoaded();
    EXPECT_FALSE(repo.isLoaded());

    // An empty store keeps its box open on release.
    PaidDrugRepository::openBox();
    // With the box open, a load that finds no records still counts as loaded, unlike the call
    // above.
    repo.ensureLoaded();
    EXPECT_TRUE(repo.isLoaded());
    repo.releaseBox();
    EXPECT_TRUE(BoxStore::isBoxOpen("paid_drugs"));
    EXPECT_FALSE(repo.isReleased());

    put(drugMap("8690000000001", "Alfa"));
    // The repository already counts as loaded, so load() is called outright to read the new
    // record.
    repo.load();
    // Keeps the list of one product. The later load of two must replace the repository's list and
    // leave this copy as it is.
    const QList<PaidDrug> snapshot = repo.drugs();
    repo.releaseBox();
    EXPECT_FALSE(BoxStore::isBoxOpen("paid_drugs"));
    EXPECT_TRUE(repo.isReleased());
    // A load after the release, with the box closed, keeps the products.
    repo.load();
    EXPECT_EQ(repo.drugs().size(), 1);
    EXPECT_TRUE(repo.lookupBarcode("8690000000001"));

    // An install reopens the box and loads anew; an earlier snapshot is not touched.
    put(drugMap("8690000000002", "Beta"));
    repo.load();
    EXPECT_FALSE(repo.isReleased());
    EXPECT_EQ(repo.drugs().size(), 2);
    EXPECT_EQ(snapshot.size(), 1);
}

TEST_F(PaidDrugRepositoryTest, BackgroundLoadMatchesTheSynchronousOne) {
    // 86900 plus i padded to eight digits makes 13 digits: 1234 gives 8690000001234, looked up
    // below.
    for (int i = 0; i < 2500; ++i)
        put(drugMap(QStringLiteral("86900%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("İlaç %1").arg(i)));
    BoxStore::box("paid_drugs").put("bad", QVariantMap{{"barcode", 1}, {"name", "x"}});
    auto& repo = PaidDrugRepository::instance();
    // Runs the event loop until the load ends. Blocking this thread without turning the loop would
    // keep the products from coming in.
    QCoro::waitFor(repo.loadInBackground());
    EXPECT_TRUE(repo.isLoaded());
    EXPECT_EQ(repo.drugs().size(), 2500);
    EXPECT_EQ(CorruptRecords::counts().value("paid_drugs"), 1);
    EXPECT_EQ(repo.lookupBarcode("8690000001234")->name, "İlaç 1234");
    EXPECT_EQ(repo.index().search("ilac 2499").size(), 1);
}

namespace {

// A list long enough to be loaded on a worker: generated products of a few brands, strengths and
// substances (one a combination), with old barcodes, groups and a lapsed payment here and there.
void putLongList(const std::function<void(const QVariantMap&)>& put) {
    // The two lists are paired by position, both read with i % 5. Reordering one alone changes the
    // brand pairs expected at the end of the last test.
    const QStringList brands = {"Parol", "Arveles", "Coraspin", "Majezik", "Augmentin"};
    const QStringList substances = {"Parasetamol", "Deksketoprofen", "Asetilsalisilik asit", "Flurbiprofen",
                                    "Amoksisilin + klavulanik asit"};
    for (int i = 0; i < 2500; ++i) {
        const int b = i % brands.size();
        QVariantMap more{{"activeSubstance", substances[b]},
                         {"company", QStringLiteral("Firma %1").arg(i % 7)},
                         {"paymentActive", i % 11 != 0}};
        if (i % 3 == 0) more.insert("equivalentGroup", QStringLiteral("E%1").arg(i % 40));
        // i = 13 gives the old barcode 7700000000013, one of the queries in the last test.
        if (i % 13 == 0)
            more.insert("oldBarcodes", QStringList{QStringLiteral("77%1").arg(i, 11, 10, QLatin1Char('0'))});
        // Strengths run from 100 to 500 in steps of 50; i = 8 gives 500. Five brands and nine
        // strengths make just 45 names for 2500 products.
        put(drugMap(QStringLiteral("86900%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("%1 %2 MG TABLET").arg(brands[b]).arg(100 + i % 9 * 50), more));
    }
}

// Hits are compared by barcode because the generated names repeat and could hide a changed order.
QStringList barcodes(const PaidDrugHits& hits) {
    QStringList out;
    for (int i = 0; i < hits.size(); ++i) out << hits[i].barcode;
    return out;
}

}  // namespace

TEST_F(PaidDrugRepositoryTest, ABackgroundLoadIsJoinedAndSwappedInOnlyWhenTheLoopTurns) {
    putLongList(put);
    auto& repo = PaidDrugRepository::instance();
    const std::optional<QFuture<void>> loading = repo.loadingInBackground();
    ASSERT_TRUE(loading);
    // Nothing of the list is decoded or indexed on this thread: the products come in through its
    // event loop, which has not turned yet.
    EXPECT_FALSE(repo.isLoaded());
    EXPECT_TRUE(repo.loadingInBackground());  // the same load, joined
    QCoro::waitFor(repo.loadInBackground());
    EXPECT_TRUE(repo.isLoaded());
    EXPECT_EQ(repo.drugs().size(), 2500);
    EXPECT_FALSE(repo.loadingInBackground());

    // A load meanwhile wins over a background one that ends after it.
    const std::optional<QFuture<void>> overtaken = [&] {
        PaidDrugRepository::resetForTests();
        return PaidDrugRepository::instance().loadingInBackground();
    }();
    ASSERT_TRUE(overtaken);
    BoxStore::box("paid_drugs").clear();
    put(drugMap("8690000000001", "Tek"));
    PaidDrugRepository::instance().load();
    // Turns the loop until the overtaken load has finished, so its late result has had the chance
    // to replace the list. Checking sooner could pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overtaken->isFinished(); }));
    EXPECT_EQ(names(PaidDrugRepository::instance().drugs()), QStringList{"Tek"});
}

TEST_F(PaidDrugRepositoryTest, SearchAndBrandMapAreTheSameWhetherMadeOnAWorkerOrInPlace) {
    putLongList(put);
    auto& repo = PaidDrugRepository::instance();
    QCoro::waitFor(repo.loadInBackground());  // made on a worker, ahead of any search
    // The queries reach names, strengths, current and old barcodes, companies and substances, and
    // add the edge cases: blank text, no hit, a lone dotted capital and a word found in every
    // name.
    const QStringList queries = {"parol",
                                 "PAROL 500",
                                 "arveles tablet",
                                 "8690000000042",
                                 "7700000000013",
                                 "firma 3",
                                 "amoksisilin",
                                 "e7",
                                 "",
                                 "zzz yok",
                                 "İ",
                                 "mg"};
    std::vector<QStringList> ahead;
    for (const QString& q : queries) ahead.push_back(barcodes(repo.index().search(q)));
    PaidDrugFilter unpaid;
    unpaid.onlyInactive = true;
    const QStringList aheadUnpaid = barcodes(repo.index().search("tablet", unpaid));
    const BrandMap aheadBrands = repo.brands();

    repo.load();  // everything made again, in place
    // A third route to the same answers: an index built straight from the products, without the
    // repository's own.
    const PaidDrugIndex onTheSpot(repo.drugs());
    for (qsizetype i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(qPrintable(queries[i]));
        EXPECT_EQ(barcodes(repo.index().search(queries[i])), ahead[static_cast<size_t>(i)]);
        EXPECT_EQ(barcodes(onTheSpot.search(queries[i])), ahead[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(barcodes(onTheSpot.search("tablet", unpaid)), aheadUnpaid);
    // Two empty lists would be equal as well, so this shows that the comparison above had hits to
    // compare.
    EXPECT_FALSE(aheadUnpaid.isEmpty());
    EXPECT_EQ(repo.brands(), aheadBrands);
    EXPECT_EQ(brandToSubstance(repo.drugs()), aheadBrands);
    // Brands of one substance map to it; a combination product's brand maps to nothing.
    EXPECT_EQ(aheadBrands.value("parol"), "parasetamol");
    EXPECT_EQ(aheadBrands.value("majezik"), "flurbiprofen");
    EXPECT_FALSE(aheadBrands.contains("augmentin"));
}

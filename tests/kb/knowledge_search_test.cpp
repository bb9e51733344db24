/*
 * Checks a search over menu titles, item titles and the bodies of notes and documents, from the
 * plain call up to the smart one. searchAll() splits the query into tokens, gathers title hits and
 * body hits and cuts each group to a fixed size. searchAllSmart() adds synonym variants, and a
 * spelling correction when nothing was found. The indexes and the vocabulary outlive a call and
 * belong to the lists they were built from, so SearchTest resets them around its tests.
 * prepareSearchIndexes() can build the indexes ahead on a worker and must lead to the same hits.
 */
#include "kb/knowledge_search.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "kb/query_expansion.h"
#include "kb/search_title_cache.h"
#include "kb/search_vocabulary.h"
#include "kb/search_warmup.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

MenuNode menu(const QString& id, const QString& title, std::optional<QString> parent = std::nullopt,
              bool published = true) {
    MenuNode n;
    n.id = id;
    n.title = title;
    n.parentId = std::move(parent);
    n.isPublished = published;
    return n;
}

ContentItem item(const QString& id, const QString& node, const QString& title,
                 std::optional<QString> note = {}, ContentType type = ContentType::note) {
    ContentItem i;
    i.id = id;
    i.menuNodeId = node;
    i.title = title;
    i.type = type;
    i.noteText = std::move(note);
    return i;
}

// Reducing hits to their ids lets one comparison check both which hits came back and in what
// order.
QStringList ids(const QList<MenuNode>& l) {
    QStringList out;
    for (const auto& n : l) out << n.id;
    return out;
}
QStringList ids(const QList<ContentItem>& l) {
    QStringList out;
    for (const auto& n : l) out << n.id;
    return out;
}
QStringList ids(const QList<NoteSearchHit>& l) {
    QStringList out;
    for (const auto& n : l) out << n.item.id;
    return out;
}

// The search caches are shared by the whole process. Without a reset on both sides a test could
// start with the indexes or vocabulary of the one before it, and checks that something has not
// been built yet would depend on the order of the tests.
struct SearchTest : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        resetSearchCaches();
    }
    void TearDown() override {
        resetSearchCaches();
        DavoTest::TearDown();
    }
};

}  // namespace

TEST_F(SearchTest, TokensNeedOnePieceOfTwoCharacters) {
    EXPECT_TRUE(searchTokens("a").isEmpty());
    EXPECT_TRUE(searchTokens("   ").isEmpty());
    // Two pieces of one character do not add up to a long enough one. In the next line "ab" is
    // long enough, and that lets the single "c" stay as a token too.
    EXPECT_TRUE(searchTokens("a b").isEmpty());
    EXPECT_EQ(searchTokens(" ab  c "), (QStringList{"ab", "c"}));
    EXPECT_EQ(searchTokens("KIRMIZI İlaç"), (QStringList{"kirmizi", "ilaç"}));
}

TEST_F(SearchTest, TurkishCaseAndWordInsideMatching) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    const QList<ContentItem> items = {item("1", "m", "İLAÇ Listesi"), item("2", "m", "KIRMIZI reçete"),
                                      item("3", "m", "Ağrı Kesiciler"), item("4", "m", "ab c"),
                                      item("5", "m", "abc")};
    auto titles = [&](const QString& q) { return ids(searchAll(items, false, menus, q).items); };
    EXPECT_EQ(titles("ilaç"), QStringList{"1"});
    EXPECT_EQ(titles("kirmizi"), QStringList{"2"});
    // "c" does not match "ç" in the plain search. Bridging that gap is left to the spelling
    // correction of searchAllSmart().
    EXPECT_TRUE(titles("ilac").isEmpty());
    // Each token may match anywhere inside the title and in any order: "ağr" lies in "Ağrı" and
    // "kesici" in "Kesiciler".
    EXPECT_EQ(titles("kesici ağr"), QStringList{"3"});
    // "abc" is found as well, since "ab" and "c" are looked up separately and both occur in it.
    EXPECT_EQ(titles("ab c"), (QStringList{"4", "5"}));
    EXPECT_TRUE(searchAll(items, false, menus, "a").isEmpty());
}

namespace {

// The branch left out of results, the one ranked after the others, and an unpublished node with a
// child.
QList<MenuNode> branchMenus() {
    return {
        menu(kExcludedBranchRoot, "SGK Etken Madde Kod Listesi"),
        menu("ex-child", "Kod alt", QString(kExcludedBranchRoot)),
        menu(kDemotedBranchRoot, "MEDULA Tesis Kodları"),
        menu("dm-child", "Tesis alt", QString(kDemotedBranchRoot)),
        menu("hidden", "Kod gizli", std::nullopt, false),
        menu("under-hidden", "Kod altında", QString("hidden")),
    };
}

}  // namespace

TEST_F(SearchTest, ExcludedAndDemotedBranchesAndVisibility) {
    const QList<MenuNode> menus = branchMenus() << menu("open", "Kod açık");
    ContentItem demoted = item("d", "dm-child", "Kod tesis A");
    demoted.reviewStatus = "dogrulanmadi";
    ContentItem demotedButReviewed = item("r", "dm-child", "Kod tesis B");
    const QList<ContentItem> items = {
        item("x1", kExcludedBranchRoot, "Kod kökte"),
        item("x2", "ex-child", "Kod altta", "kod metni"),
        demoted,
        demotedButReviewed,
        item("z", "open", "Kod zeta"),
        item("h", "under-hidden", "Kod saklı"),
    };
    const auto r = searchAll(items, false, menus, "kod");
    // The root of the excluded branch can still be found as a menu, but its child "Kod alt"
    // cannot. "under-hidden" is published itself and is left out because of its unpublished
    // parent.
    EXPECT_EQ(ids(r.menus), (QStringList{"open", kDemotedBranchRoot, kExcludedBranchRoot}));
    // By title alone the order would be d, r, z. Only d goes to the end, as it has both the
    // demoted branch and the unverified review status; r lies in the same branch and keeps its
    // place. Items of the excluded branch are missing even when they sit directly at its root.
    EXPECT_EQ(ids(r.items), (QStringList{"r", "z", "d"}));
    EXPECT_TRUE(r.noteHits.isEmpty());

    const auto all = searchAll(items, true, menus, "kod");
    EXPECT_TRUE(ids(all.menus).contains("under-hidden"));
    EXPECT_TRUE(ids(all.items).contains("h"));
    // Asking for unpublished content lifts the visibility rule only; the excluded branch stays
    // out.
    EXPECT_FALSE(ids(all.items).contains("x2"));
    EXPECT_EQ(all.breadcrumbFor("under-hidden"), QString("Kod gizli \u203A Kod altında"));
    EXPECT_EQ(all.breadcrumbFor("open"), "Kod açık");
    // An id that is not in the menu list gives an empty path, not an error.
    EXPECT_EQ(all.breadcrumbFor("nope"), "");
}

TEST_F(SearchTest, CutsAndMoreFlags) {
    QList<MenuNode> menus;
    for (int i = 0; i < 41; ++i)
        menus << menu(QString::number(i), QStringLiteral("Başlık %1").arg(i, 2, 10, QChar('0')));
    QList<ContentItem> items;
    for (int i = 0; i < 80; ++i)
        items << item(QStringLiteral("i%1").arg(i), "0", QStringLiteral("Başlık öğe %1").arg(i));
    for (int i = 0; i < 61; ++i)
        items << item(QStringLiteral("n%1").arg(i), "0", "Not",
                      QStringLiteral("metinde başlık var %1").arg(i));
    // The 80 items exactly fill their cut, so moreTitles comes from the 41st menu alone. The 61
    // notes are one more than the 60 shown.
    auto r = searchAll(items, false, menus, "başlık");
    EXPECT_EQ(r.menus.size(), 40);
    EXPECT_EQ(r.items.size(), 80);
    EXPECT_TRUE(r.moreTitles);
    EXPECT_EQ(r.noteHits.size(), 60);
    EXPECT_TRUE(r.moreNotes);

    // One menu fewer leaves 40 menus and 80 items, both exactly at their cuts. A full group with
    // nothing beyond it must not raise the flag.
    menus.removeLast();
    items = items.mid(0, 80);
    r = searchAll(items, false, menus, "başlık");
    EXPECT_EQ(r.menus.size(), 40);
    EXPECT_FALSE(r.moreTitles);
    EXPECT_FALSE(r.moreNotes);
}

// Hits beyond a cut: titles in the order of their code units (capitals first, Turkish letters
// last), equal titles and equal scores in list order, and only the first ones shown.
TEST_F(SearchTest, CutHitsFollowTitleCodeUnitsThenListOrder) {
    const QStringList letters = {"b", "B", "ç", "a", "Ç", "c", "A", "b", "ı", "I"};
    QList<MenuNode> menus;
    QList<ContentItem> items;
    for (int i = 0; i < 90; ++i) {
        // 7 and 10 share no factor, so ten steps in a row visit all ten letters and equal titles
        // end up spread over the list. "b" is in the list twice and gives 18 equal titles, the
        // other letters 9 each.
        const QString letter = letters[(i * 7) % letters.size()];
        menus << menu(QStringLiteral("m%1").arg(i), "konu " + letter);
        items << item(QStringLiteral("i%1").arg(i), "m0", "konu " + letter);
        items << item(QStringLiteral("n%1").arg(i), "m0", letter + " not", QStringLiteral("aspirin aspirin"));
    }
    // Works out the expected hits independently of the search. The sort must be stable, because
    // equal titles have to keep their list order, and that decides which of them survive the cut.
    // The positions come in by value, so the caller's list can be used again.
    const auto expected = [](QList<int> positions, const auto& titleOf, int shown) {
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return QString::compare(titleOf(a), titleOf(b), Qt::CaseSensitive) < 0;
        });
        return positions.mid(0, shown);
    };
    QList<int> all;
    for (int i = 0; i < 90; ++i) all << i;
    const auto r = searchAll(items, false, menus, "konu");
    QStringList menuIds, itemIds;
    for (int k : expected(
             all, [&](int k) { return menus[k].title; }, 40))
        menuIds << menus[k].id;
    // Title items and note items alternate in the list, so the k-th title item is at 2 * k and its
    // note neighbour at 2 * k + 1.
    for (int k : expected(
             all, [&](int k) { return items[2 * k].title; }, 80))
        itemIds << items[2 * k].id;
    EXPECT_EQ(ids(r.menus), menuIds);
    EXPECT_EQ(ids(r.items), itemIds);

    // All 90 bodies hold the same text and score the same, which leaves the title and then the
    // list position to decide the order.
    const auto body = searchAll(items, false, menus, "aspirin");
    QStringList noteIds;
    for (int k : expected(
             all, [&](int k) { return items[2 * k + 1].title; }, 60))
        noteIds << items[2 * k + 1].id;
    EXPECT_EQ(ids(body.noteHits), noteIds);
    EXPECT_TRUE(body.moreNotes);
}

TEST_F(SearchTest, TitleHitIsNeverAlsoABodyHitAndScoresFavourShortDenseTexts) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    QList<ContentItem> items;
    for (int i = 0; i < 85; ++i)
        items << item(QStringLiteral("t%1").arg(i), "m", "Varfarin notu", "varfarin varfarin");
    items << item("short", "m", "Kısa", "varfarin varfarin varfarin");
    items << item("long", "m", "Uzun", "varfarin varfarin varfarin " + QString(9000, 'x'));
    const auto r = searchAll(items, false, menus, "varfarin");
    // Five of the 85 title hits fall to the cut. Their bodies match too, but they must not come
    // back as body hits, so the check below finds only the two items without a title hit.
    EXPECT_EQ(r.items.size(), 80);
    EXPECT_EQ(ids(r.noteHits), (QStringList{"short", "long"}));
    EXPECT_GT(r.noteHits[0].score, r.noteHits[1].score);
    // The score is the number of occurrences divided by 1 + log2(1 + length / 3000). The short
    // text has 3 occurrences in 26 characters, about 2.96. The long one has the same 3 in 9027
    // characters, about 1.00.
    EXPECT_DOUBLE_EQ(r.noteHits[0].score, 3.0 / (1.0 + std::log2(1.0 + 26.0 / 3000.0)));
}

TEST_F(SearchTest, TitleHitHidesTheBodyOfEveryItemWithItsId) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    ContentItem doc = item("y", "m", "Varfarin belgesi", std::nullopt, ContentType::document);
    const QList<ContentItem> items = {
        item("x", "m", "Başka", "varfarin dozu"),       // its title twin comes later
        item("z", "m", "Zeta", "varfarin"),             // no twin: a body hit
        doc,                                            // a title hit with no body entry
        item("y", "m", "Yan", "varfarin etkisi"),       // hidden by the document's title
        item("x", "m", "Varfarin notu", "başka"),       // a title hit with a body entry
        item("x", "m", "Üçüncü", "varfarin varfarin"),  // a third item of that id
    };
    // The first item with id "x" comes before the one whose title matches, so body hits can be
    // settled only when the title hits of the whole list are known.
    const auto r = searchAll(items, false, menus, "varfarin");
    EXPECT_EQ(ids(r.items), (QStringList{"y", "x"}));
    EXPECT_EQ(ids(r.noteHits), QStringList{"z"});
}

TEST_F(SearchTest, DocumentsNeedTheirTextsAndMarkerOnlyNotesNeverMatch) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    ContentItem doc = item("doc", "m", "Belge", std::nullopt, ContentType::document);
    doc.fileId = "f1";
    const QList<ContentItem> items = {doc, item("note", "m", "Not", "§§LAB§§")};
    // The texts are keyed by the document's fileId, not by the id of the item.
    const QHash<QString, QString> texts = {{"f1", "tebliğ metni içerik"}};
    EXPECT_TRUE(searchAll(items, false, menus, "tebliğ").noteHits.isEmpty());
    EXPECT_EQ(ids(searchAll(items, false, menus, "tebliğ", texts).noteHits), QStringList{"doc"});
    // The index now holds the document, but a call without texts leaves documents out.
    EXPECT_TRUE(searchAll(items, false, menus, "tebliğ").noteHits.isEmpty());
    // The word between the markers is not part of the searchable body, so a note made of a marker
    // alone has nothing to find.
    EXPECT_TRUE(searchAll(items, false, menus, "lab").noteHits.isEmpty());
}

TEST_F(SearchTest, IndexesFollowListIdentity) {
    QList<MenuNode> menus = {menu("m", "Eski")};
    const QList<ContentItem> items;
    EXPECT_EQ(searchAll(items, false, menus, "eski").menus.size(), 1);
    // The copy shares its data with menus until the write to edited[0] detaches it. Ids and length
    // stay the same, so the list's identity is what tells the search to index again.
    QList<MenuNode> edited = menus;
    edited[0].title = "Yeni";  // a write hands out a new list
    EXPECT_EQ(searchAll(items, false, edited, "yeni").menus.size(), 1);
    EXPECT_TRUE(searchAll(items, false, edited, "eski").menus.isEmpty());
}

TEST_F(SearchTest, WarmUpGoesToTheWorkerOnlyAboveItsWeight) {
    QList<MenuNode> menus;
    for (int i = 0; i < 1000; ++i) menus << menu(QStringLiteral("m%1").arg(i), "Menü");
    QList<ContentItem> items;
    for (int i = 0; i < 5000; ++i) items << item(QStringLiteral("i%1").arg(i), "m0", "Öğe");
    auto plan = planSearchIndexes(items, {}, menus);
    ASSERT_TRUE(plan.has_value());
    // 6000 titles weigh 192000, which is 32 for each on average.
    EXPECT_EQ(plan->weight(), 192000);
    // There is a plan, but it is too light for the worker, so no future comes back and the indexes
    // are left for the search to build.
    EXPECT_FALSE(prepareSearchIndexes(items, {}, menus).has_value());

    QList<ContentItem> withNotes = items;
    withNotes[1].noteText = QString(208000, 'a');
    // A body adds one for each character: 192000 + 208000 = 400000, which is enough for the
    // worker.
    EXPECT_EQ(planSearchIndexes(withNotes, {}, menus)->weight(), 400000);
    auto future = prepareSearchIndexes(withNotes, {}, menus);
    ASSERT_TRUE(future.has_value());
    // A second call for the same lists shares the running preparation.
    auto again = prepareSearchIndexes(withNotes, {}, menus);
    ASSERT_TRUE(again.has_value());
    // A search while the warm-up runs still answers (building inline what it needs).
    EXPECT_EQ(searchAll(withNotes, false, menus, "menü").menus.size(), 1000 > 40 ? 40 : 1000);
    QTRY_VERIFY_WITH_TIMEOUT(future->isFinished(), 30000);
    QCoreApplication::processEvents();
    // No plan means that the indexes already match these lists and nothing is left to prepare.
    EXPECT_FALSE(planSearchIndexes(withNotes, {}, menus).has_value());
}

// What the worker makes ahead of the install (the menu tree's facts, each item's body entries)
// must find what the search makes for itself: the same hits in the same order.
TEST_F(SearchTest, WarmedUpIndexesFindWhatInlineOnesFind) {
    QList<MenuNode> menus = branchMenus();
    for (int i = 0; i < 30; ++i)
        menus << menu(QStringLiteral("m%1").arg(i), QStringLiteral("Kod menü %1").arg(i));
    ContentItem demoted = item("d", "dm-child", "Kod ara notu", "kod metni tesis");
    demoted.reviewStatus = "dogrulanmadi";
    QList<ContentItem> items = {
        item("x", "ex-child", "Dışarıda", "kod metni dışarıda"),
        demoted,
        item("h", "under-hidden", "Saklı", "kod metni saklı"),
        // One id twice: its title hit must drop the body hits of both entries.
        item("twin", "m1", "Kod ikiz", "ikiz kod metni"),
        item("twin", "m2", "İkiz eşi", "eş kod metni kod"),
        item("long", "m3", "Uzun not", QStringLiteral("kod metni ") + QString(420000, 'a')),
    };
    for (int i = 0; i < 40; ++i)
        items << item(QStringLiteral("n%1").arg(i), QStringLiteral("m%1").arg(i % 30),
                      QStringLiteral("Not %1").arg(i),
                      QStringLiteral("kod metni %1 ").arg(i).repeated(1 + i % 4));
    const QStringList queries = {"kod", "kod metni", "metni", "ikiz", "tesis", "saklı", "kod me"};
    // Puts a whole result into one string. The bars keep the groups apart, so a hit that moves
    // from titles to bodies changes the line even if the ids stay the same.
    auto line = [](const GlobalSearchResult& r) {
        return (ids(r.menus) + QStringList{"|"} + ids(r.items) + QStringList{"|"} + ids(r.noteHits) +
                QStringList{r.moreTitles ? "more" : "", r.moreNotes ? "moreNotes" : ""})
            .join(',');
    };

    auto future = prepareSearchIndexes(items, {}, menus);
    // The note of 420000 characters is what makes the lists heavy enough for the worker. Without
    // it there would be no future, and both passes would run on inline indexes.
    ASSERT_TRUE(future.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(future->isFinished(), 30000);
    // Events still queued when the future finishes are run here, because the checks below need the
    // worker's indexes to be in place.
    QCoreApplication::processEvents();
    ASSERT_FALSE(planSearchIndexes(items, {}, menus).has_value());
    // The flags of the items and entries came with the indexes: the first search makes none.
    EXPECT_TRUE(search_detail::titleCache().itemFlagsValid);
    EXPECT_TRUE(search_detail::titleCache().entryFlagsValid);
    QStringList warmed;
    for (const QString& q : queries)
        for (const bool unpublished : {false, true}) warmed << line(searchAll(items, unpublished, menus, q));

    // Drops the prepared indexes so that the second pass has to build its own. Otherwise both
    // passes would read the same ones and the comparison would prove nothing.
    resetSearchCaches();
    QStringList inline_;
    for (const QString& q : queries)
        for (const bool unpublished : {false, true}) inline_ << line(searchAll(items, unpublished, menus, q));
    EXPECT_EQ(warmed, inline_);
    // The fixture reaches what it is for: left-out, hidden and demoted hits and the twin's entries.
    const GlobalSearchResult r = searchAll(items, false, menus, "kod metni");
    EXPECT_FALSE(ids(r.noteHits).contains("x"));
    EXPECT_FALSE(ids(r.noteHits).contains("h"));
    EXPECT_FALSE(ids(searchAll(items, false, menus, "kod").noteHits).contains("twin"));
    EXPECT_TRUE(ids(searchAll(items, true, menus, "saklı").items).contains("h"));
}

// ---- query expansion -------------------------------------------------------------------------

TEST(QueryExpansion, SynonymVariantsInTableOrder) {
    EXPECT_EQ(synonymVariants("Parasetamol dozu", {}),
              (QStringList{"paracetamol dozu", "asetaminofen dozu", "acetaminophen dozu"}));
    // A phrase of two words is replaced as a whole and the rest of the query is kept. The next
    // check shows that the spelling without Turkish letters finds the same entry.
    EXPECT_EQ(synonymVariants("şeker hastalığı ilaçları", {}),
              (QStringList{"diyabet ilaçları", "diabetes ilaçları"}));
    EXPECT_EQ(synonymVariants("seker hastaligi", {}), (QStringList{"diyabet", "diabetes"}));
    const auto many = synonymVariants("parasetamol varfarin gebelik emzirme", {});
    // A variant replaces one term and leaves the others alone. Parasetamol has three replacements
    // at positions 0 to 2, so the first one for varfarin is at position 3.
    EXPECT_EQ(many.size(), 6);
    EXPECT_EQ(many[0], "paracetamol varfarin gebelik emzirme");
    EXPECT_EQ(many[3], "parasetamol warfarin gebelik emzirme");
    // A brand from the map is replaced by its active substance in the same way as a synonym.
    EXPECT_EQ(synonymVariants("coraspin", {{"coraspin", "asetilsalisilik asit"}}),
              (QStringList{"asetilsalisilik asit"}));
    EXPECT_TRUE(synonymVariants("   ", {}).isEmpty());
}

TEST(QueryExpansion, BrandMapRules) {
    const QList<std::pair<QString, std::optional<QString>>> drugs = {
        {"CORASPIN 100 MG", QString("Asetilsalisilik Asit")},
        {"CORASPIN 300", QString("Başka")},            // the first drug wins
        {"ABC TABLET", QString("Parasetamol")},        // brand shorter than 4
        {"B12VIT AMPUL", QString("Siyanokobalamin")},  // digit in brand
        {"PARASET 500", QString("Parasetamol")},       // shares a prefix with the substance
        {"ASPIR", QString("Aspirin")},                 // the other way round
        {"KOMBINE", QString("Parasetamol + Kafein")},
        {"EMPTY", std::nullopt},
        {"VERMIDON", QString("Parasetamol")},
    };
    // The key is the first word of the drug name in lower case, without the strength. Of the nine
    // drugs only two brands remain; one with several substances or none at all is left out.
    const auto map = buildBrandMap(drugs);
    EXPECT_EQ(map.value("coraspin"), "asetilsalisilik asit");
    EXPECT_EQ(map.value("vermidon"), "parasetamol");
    EXPECT_EQ(map.size(), 2);
}

namespace {
// brandToSubstance() accepts a list of this local type, so these two fields are all it needs from
// a drug.
struct TestDrug {
    QString name;
    std::optional<QString> activeSubstance;
};
}  // namespace

TEST(QueryExpansion, BrandMapFollowsANewDrugListEvenAtAReusedAddress) {
    {
        const QList<TestDrug> first = {{"CORASPIN 100", QString("Asetilsalisilik asit")}};
        EXPECT_EQ(brandToSubstance(first).value("coraspin"), "asetilsalisilik asit");
    }
    // The first list is gone by now, and this one has the same length and may get its memory. A
    // map remembered by address alone would still know only "coraspin".
    const QList<TestDrug> second = {{"VERMIDON", QString("Parasetamol")}};
    EXPECT_EQ(brandToSubstance(second).value("vermidon"), "parasetamol");
}

TEST(SearchVocabulary, CorrectionRules) {
    const SearchVocabulary v({"İlaç Rehberi", "Hipertansiyon", "İlaç ilaç", "Kalem", "Kalsiyum"});
    EXPECT_EQ(v.suggest("ilac").value_or(""), "ilaç");
    EXPECT_FALSE(v.suggest("ilaç").has_value());
    // One missing letter is one error, which a word of this length may have. "rehbri" further down
    // is corrected to "rehberi" in the same way.
    EXPECT_EQ(v.suggest("hipertansyon").value_or(""), "hipertansiyon");
    EXPECT_FALSE(v.suggest("kxlxm").has_value());  // 5 letters, two errors, limit 1
    EXPECT_FALSE(v.suggest("xalem").has_value());  // first letter wrong
    EXPECT_EQ(v.correctQuery("ilac rehbri").value_or(""), "ilaç rehberi");
    EXPECT_FALSE(v.correctQuery("ilaç").has_value());
    // Two swapped neighbours count as one error, not as two replacements.
    EXPECT_EQ(searchDistance("ab", "ba", 1), 1);
    // The real distance is 6, but the result stops at limit + 1. A caller can tell from it that
    // the limit was passed, not by how much.
    EXPECT_EQ(searchDistance("abcdef", "ghijkl", 2), 3);
}

TEST(SearchVocabulary, TiesGoToTheMoreFrequentThenTheEarlier) {
    const SearchVocabulary v({"kalem kalem", "kalam"});
    // "kalem" and "kalam" are both one letter away from the query; "kalem" occurs twice and wins.
    // In the second vocabulary each occurs once, so the earlier one is taken.
    EXPECT_EQ(v.suggest("kalxm").value_or(""), "kalem");
    const SearchVocabulary w({"kalam", "kalem"});
    EXPECT_EQ(w.suggest("kalxm").value_or(""), "kalam");
    const auto built = buildSearchVocabulary({"A00 Menü"}, {"A00 Kolera", "Kolesterol"});
    EXPECT_TRUE(built.entries().contains("a00"));
    // "kolera" follows a code in its item title and is left out, while "kolesterol" comes from an
    // item title without a code and is kept.
    EXPECT_FALSE(built.entries().contains("kolera"));
    EXPECT_TRUE(built.entries().contains("kolesterol"));
}

TEST_F(SearchTest, SmartSearchHints) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    const QList<ContentItem> items = {item("1", "m", "Parasetamol dozu"),
                                      item("2", "m", "Acetaminophen dozu"), item("3", "m", "İlaç etkileşimi"),
                                      item("4", "m", "Varfarin (warfarin) izlemi")};
    const auto syn = searchAllSmart({}, items, {}, false, menus, "parasetamol dozu");
    EXPECT_EQ(ids(syn.items), (QStringList{"1", "2"}));
    // Of the variants only "acetaminophen dozu" brings a new item, so the hint names that one
    // alone.
    EXPECT_EQ(syn.hint.value_or(""), "Eş anlamlılar da arandı: acetaminophen dozu");

    const auto plain = searchAllSmart({}, items, {}, false, menus, "etkileşim");
    EXPECT_FALSE(plain.hint.has_value());
    // The variant "warfarin" finds only what the plain search already found: no hint.
    const auto same = searchAllSmart({}, items, {}, false, menus, "varfarin");
    EXPECT_EQ(ids(same.items), QStringList{"4"});
    EXPECT_FALSE(same.hint.has_value());

    const auto corrected = searchAllSmart({}, items, {}, false, menus, "ilac");
    // The plain search for "ilac" finds nothing, and only then is the corrected word searched. The
    // hint names both spellings so that the user sees why the hits differ from the query.
    EXPECT_EQ(ids(corrected.items), QStringList{"3"});
    EXPECT_EQ(corrected.hint.value_or(""), "\"ilac\" için sonuç yok; \"ilaç\" arandı.");

    EXPECT_TRUE(searchAllSmart({}, items, {}, false, menus, "zzzz").isEmpty());
}

TEST_F(SearchTest, AQueryTooShortToCorrectNeedsNoVocabulary) {
    // A query may be corrected when at least one piece has three characters. "ka ab" has five in
    // all but no such piece, while "a ilc" has one.
    for (const auto& [query, may] : std::vector<std::pair<QString, bool>>{
             {"k", false}, {" ka ", false}, {"ka ab", false}, {"İç", false}, {"kal", true}, {"a ilc", true}})
        EXPECT_EQ(SearchVocabulary::mayCorrect(query), may) << query.toStdString();
    const QList<MenuNode> menus = {menu("m", "Menü")};
    const QList<ContentItem> items = {item("1", "m", "Kalem")};
    EXPECT_TRUE(searchAllSmart({}, items, {}, false, menus, "zq").isEmpty());
    // The search found nothing, yet no vocabulary was built, because "zq" could not be corrected
    // anyway. This check relies on the reset in SetUp().
    EXPECT_FALSE(sharedSearchVocabulary().vocabulary);
    EXPECT_EQ(ids(searchAllSmart({}, items, {}, false, menus, "kalxm").items), QStringList{"1"});
    EXPECT_TRUE(sharedSearchVocabulary().vocabulary);
}

TEST_F(SearchTest, CorrectionVocabularyFollowsANewListEvenAtAReusedAddress) {
    const QList<MenuNode> menus = {menu("m", "Menü")};
    {
        const QList<ContentItem> first = {item("1", "m", "Kalem")};
        EXPECT_EQ(ids(searchAllSmart({}, first, {}, false, menus, "kalxm").items), QStringList{"1"});
    }
    // The indexes move on to another list; the memory of the first list is free again and the
    // next list of the same length may well get its address.
    searchAll({item("2", "m", "Defter"), item("3", "m", "Silgi")}, false, menus, "zz");
    const QList<ContentItem> second = {item("1", "m", "Kitap")};
    // Only a vocabulary made from the second list holds "kitap". One kept from the first list
    // knows "kalem", which is too far from "kitxp", and the search would stay empty.
    EXPECT_EQ(ids(searchAllSmart({}, second, {}, false, menus, "kitxp").items), QStringList{"1"});
}

TEST(QueryExpansion, MergeAddsOnlyNewEntries) {
    GlobalSearchResult first;
    first.items << item("a", "m", "A");
    GlobalSearchResult second;
    second.noteHits << NoteSearchHit{item("a", "m", "A"), 1.0};
    // "a" is a title hit in the first result and a body hit in the second. Entries are compared by
    // id across the groups, so nothing is new and no merged result is returned.
    EXPECT_FALSE(mergeSearchResults(first, second).has_value());
    second.noteHits << NoteSearchHit{item("b", "m", "B"), 1.0};
    second.tokens << "yeni";
    const auto merged = mergeSearchResults(first, second);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(ids(merged->noteHits), QStringList{"b"});
    // The tokens of the second search come along, as its hits were found by those words and not by
    // the first query.
    EXPECT_EQ(merged->tokens, QStringList{"yeni"});
}

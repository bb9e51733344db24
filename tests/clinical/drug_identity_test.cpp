/*
 * Follows a drug from its raw fields to interaction hits. identityOf reduces substance text, ATC
 * code, equivalent group and name to substance keys, class keys and a topical flag;
 * identityMatchesSide compares those keys with the free wording on one side of a rule, after both
 * are brought to one canonical spelling. rulesForDrug and checkInteractions build on that match
 * and order the results by severity. The last test runs the same steps on the shipped drug list,
 * so it depends on that data as well as on the code.
 */
#include "clinical/drug_identity.h"

#include <gtest/gtest.h>

#include "drugs/paid_drug.h"
#include "support/drug_data.h"

using namespace davo;

namespace {

// Without a title the id is used, which matters where results are ordered by title.
InteractionRule rule(const QString& id, const QString& a, const QString& b,
                     InteractionSeverity severity = InteractionSeverity::d, const QString& title = {}) {
    InteractionRule r;
    r.id = id;
    r.title = title.isEmpty() ? id : title;
    r.severity = severity;
    r.sideA = a;
    r.sideB = b;
    r.source = QStringLiteral("kaynak");
    return r;
}

// The name falls back to the substance, and no equivalent group is given; the group is tested
// separately through identityOf.
DrugIdentity product(const QString& substance, const QString& atc, const QString& name = {}) {
    return identityOf(substance, atc, std::nullopt, name.isEmpty() ? substance : name);
}

}  // namespace

// The canonical form is a key for comparing, not a correct spelling in either language. In
// "oxazepam" x becomes ks and z becomes s, giving "oksasepam"; "kalsiyum" loses its y and ends as
// "kalsium". The short "tuz" keeps its z, and the marker "@nondhp" keeps its d although
// "clopidogrel" turns d into t.
TEST(CanonDrugWord, TurkishAndEnglishSpellingsMeet) {
    const QList<std::pair<QString, QString>> cases{
        {"warfarin", "varfarin"},         {"varfarin", "varfarin"},
        {"colchicine", "kolsisin"},       {"kolsisin", "kolsisin"},
        {"clopidogrel", "klopitogrel"},   {"klopidogrel", "klopitogrel"},
        {"hydrochloride", "hitroklorit"}, {"sodyum", "sotium"},
        {"kalsiyum", "kalsium"},          {"tuz", "tuz"},
        {"@nondhp", "@nondhp"},           {"b12vitamin", "b12vitamin"},
        {"oxazepam", "oksasepam"},        {"nsaii", "nsai"},
    };
    for (const auto& [word, canon] : cases) EXPECT_EQ(canonDrugWord(word), canon) << word.toStdString();
}

// A plus sign or the word "VE" separates substances, and each part gives its own key. A key
// containing v is followed by a variant with w, so "valproat" also yields "walproat", while
// "karbidopa" has none. "D vitamini" stays a phrase, because "vitamin" alone would fit too many
// products.
TEST(DrugIdentityTest, SubstanceKeywordsSkipSaltsAndKeepVitaminPhrases) {
    EXPECT_EQ(product("PARASETAMOL + KAFEİN", "N02BE51").substanceKeys,
              (QStringList{"parasetamol", "kafein"}));
    EXPECT_EQ(product("amlodipin besilat", "C08CA01").substanceKeys, QStringList{"amlodipin"});
    EXPECT_EQ(product("sodyum valproat", "N03AG01").substanceKeys, (QStringList{"valproat", "walproat"}));
    EXPECT_EQ(product("D vitamini", "A11CC05").substanceKeys, (QStringList{"d vitamini", "d witamini"}));
    EXPECT_EQ(product("LEVODOPA VE KARBIDOPA", "N04BA02").substanceKeys,
              (QStringList{"levodopa", "lewodopa", "karbidopa"}));
    EXPECT_EQ(substanceKeyword("sodyum klorür"), "sodyum");  // only salt words: the first strong one
    EXPECT_FALSE(substanceKeyword("vitamin").has_value());   // a phrase head alone names nothing
    EXPECT_FALSE(substanceKeyword("aktif").has_value());
    // An infusion solution lists salts, not a substance that interacts.
    EXPECT_TRUE(product("SODYUM KLORÜR + POTASYUM KLORÜR", "B05BA10").substanceKeys.isEmpty());
}

TEST(DrugIdentityTest, AWhoClassWordingGivesNoKey) {
    // The class a WHO wording excludes, or the kind of partner it names, is no substance of the
    // product; the ATC class still speaks for it.
    const struct {
        // Plain character pointers let the same value serve as the product's substance and as the
        // trace text. The first wording appears twice, differing in one capital letter, so
        // dropping the excluded class must not depend on case.
        const char* substance;
        const char* atc;
        QStringList keys;
    } cases[] = {
        {"paracetamol, combinations excl. psycholeptics", "N02BE51", {"paracetamol"}},
        {"paracetamol, combinations excl. Psycholeptics", "N02BE51", {"paracetamol"}},
        {"valsartan and diuretics", "C09DA03", {"valsartan", "walsartan"}},
        {"amoxicillin and enzyme inhibitor", "J01CR02", {"amoxicillin"}},
        {"various", "V03AX", {}},
        {"iron, parenteral preparations", "B03AC", {}},
        {"deksketoprofen trometamol ve parasetamol", "N02BE51", {"deksketoprofen", "parasetamol"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.substance);
        EXPECT_EQ(product(c.substance, c.atc).substanceKeys, c.keys);
    }
    // With no substance in front of it, the excluding phrase leaves nothing to key on; the next
    // line checks that an ordinary name still passes through whole.
    EXPECT_FALSE(substanceKeyword("combinations excl. psycholeptics").has_value());
    EXPECT_EQ(substanceKeyword("trimetoprim"), "trimetoprim");
}

TEST(DrugIdentityTest, ClassKeysGroupAndTopicalFlag) {
    // Lithium's code lies in the same N05A group as olanzapin's, yet it must get the mood
    // stabiliser class instead of the antipsychotic one. The narrower code has to win over the
    // group, or lithium would trigger antipsychotic rules.
    const DrugIdentity lithium = product("lityum karbonat", "N05AN01");
    EXPECT_TRUE(lithium.classKeys.contains("duygudurum dengeleyici"));
    EXPECT_FALSE(lithium.classKeys.contains("antipsikotik"));
    EXPECT_TRUE(product("olanzapin", "N05AH03").classKeys.contains("antipsikotik"));
    // A non-selective beta blocker gets the general class and the narrower one, so rules written
    // for either will reach it.
    EXPECT_EQ(product("propranolol", "C07AA05").classKeys,
              (QStringList{"beta bloker", "non selektif beta bloker"}));

    EXPECT_TRUE(product("betametazon", "D07AC01").topical);
    // The D group as a whole is not topical here: D07 is, D11AX is not, and a missing code counts
    // as not topical.
    EXPECT_FALSE(product("adapalen", "D11AX01").topical);
    EXPECT_FALSE(product("x", "").topical);
    // A topical product matches no rule side, not even one that names its own substance.
    EXPECT_FALSE(identityMatchesSide(product("betametazon", "D07AC01"), "betametazon"));

    // The group is trimmed before use, and one made of blanks becomes absent; otherwise products
    // without a group would seem to share one.
    EXPECT_EQ(identityOf("x", "A", QStringLiteral("  12 "), "x").groupKey, "12");
    EXPECT_FALSE(identityOf("x", "A", QStringLiteral("  "), "x").groupKey.has_value());

    // A typed drug has no ATC code, so its folded text also serves as a class key, which lets a
    // typed class name match. The shown name keeps its capital and loses the outer blanks.
    const DrugIdentity typed = DrugIdentity::free("  Warfarin ");
    EXPECT_EQ(typed.name, "Warfarin");
    EXPECT_EQ(typed.substanceKeys, (QStringList{"warfarin", "varfarin"}));
    EXPECT_EQ(typed.classKeys, QStringList{"warfarin"});
    EXPECT_EQ(DrugIdentity::alcohol().substanceKeys, (QStringList{"alkol", "etanol"}));
}

TEST(DrugIdentityTest, SidesMatchThroughOneCanonicalSpelling) {
    // The cases pair a drug with a rule wording and pin down how loose the match may be. Spelling,
    // plural endings and abbreviations are bridged: "KKB" reaches amlodipin, the
    // non-dihydropyridine wording does not. A shared salt is not enough, so sodyum bikarbonat
    // misses "sodyum valproat". Prefixes count from a certain length: the six letters of "kafein"
    // match "kafeinli", the five of "kinin" do not match "kininler".
    struct Case {
        DrugIdentity identity;
        QString side;
        bool matches;
    };
    const QList<Case> cases{
        {product("varfarin sodyum", "B01AA03"), "warfarin", true},
        {product("kolşisin", "M04AC01"), "colchicine", true},
        {product("ibuprofen", "M01AE01"), "NSAİİ'ler", true},
        {product("verapamil", "C08DA01"), "non-dihidropiridin kalsiyum kanal blokerleri", true},
        {product("amlodipin", "C08CA01"), "non-dihidropiridin kalsiyum kanal blokerleri", false},
        {product("amlodipin", "C08CA01"), "KKB", true},
        {product("propranolol", "C07AA05"), "non selektif beta blokerler", true},
        {product("metoprolol", "C07AB02"), "non selektif beta blokerler", false},
        {product("metoprolol", "C07AB02"), "kardiyoselektif beta bloker", true},
        {product("kalsiyum karbonat", "A12AA04"), "kalsiyum", true},
        {product("kalsiyum karbonat", "A12AA04"), "kalsiyumlu ürünler", false},  // minerals: equality only
        {product("sodyum bikarbonat", "B05XA02"), "sodyum valproat", false},
        {product("valproik asit", "N03AG01"), "sodyum valproat", false},
        {product("sodyum valproat", "N03AG01"), "sodyum valproat", true},
        {product("amoksisilin", "J01CA04"), "amoksisilinler", true},
        {product("kinin", ""), "kininler", false},  // a 5-character key is no prefix
        {product("kafein", ""), "kafeinli içecekler", true},
        {product("metoprololsüksinat", ""), "metoprolol", true},  // a 10-character side word is
        {product("karbamazepin", "N03AF01"), "CBZ", true},
        {DrugIdentity::free("asetilsalisilik asit"), "Asetilsalisilik asit (aspirin)", true},
        {DrugIdentity::alcohol(), "Etanol", true},
    };
    // The failure message names the drug and the side, since the table rows have no other label.
    for (const Case& c : cases)
        EXPECT_EQ(identityMatchesSide(c.identity, c.side), c.matches)
            << c.identity.name.toStdString() << " / " << c.side.toStdString();
}

TEST(DrugIdentityTest, RulesForOneDrugMostSevereFirstThenByTitle) {
    // The drug may stand on either side and in either spelling, as rules 3 and 4 show; rule 2 does
    // not name it and drops out. Rule 4 leads with severity x, then 3 and 1 share severity c and
    // are ordered by their titles, "A" before "B".
    const QList<InteractionRule> rules{
        rule("1", "varfarin", "aspirin", InteractionSeverity::c, "B"),
        rule("2", "heparin", "alkol", InteractionSeverity::x, "Z"),
        rule("3", "alkol", "varfarin", InteractionSeverity::c, "A"),
        rule("4", "warfarin", "greyfurt", InteractionSeverity::x, "Y"),
    };
    QStringList ids;
    for (const auto& r : rulesForDrug(product("varfarin", "B01AA03"), rules)) ids << r.id;
    EXPECT_EQ(ids, (QStringList{"4", "3", "1"}));
}

TEST(DrugIdentityTest, CheckInteractionsKeepsListOrderAndOneHitPerPairAndRule) {
    // The three names differ from the substances so that the hits below show which list entry
    // ended up first.
    const DrugIdentity a = product("varfarin", "B01AA03", "A");
    const DrugIdentity b = product("parasetamol", "N02BE01", "B");
    const DrugIdentity c = product("ibuprofen", "M01AE01", "C");
    // The first rule names ibuprofen before varfarin, the reverse of the drug list. The second
    // fits the pair A and C in both directions and must still be reported once. Nothing here
    // concerns B, so two hits remain out of three possible pairs.
    const QList<InteractionRule> rules{
        rule("named-c-first", "ibuprofen", "varfarin", InteractionSeverity::d, "N"),
        rule("both-ways", "nsaii antikoagulan", "antikoagulan nsaii", InteractionSeverity::x, "M"),
        rule("none", "simvastatin", "greyfurt"),
    };
    const auto hits = checkInteractions({a, b, c}, rules);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].rule.id, "both-ways");  // x first
    EXPECT_EQ(hits[1].rule.id, "named-c-first");
    for (const auto& hit : hits) {
        // Drugs are reported in the order of the caller's list, whichever side of the rule each
        // one matched.
        EXPECT_EQ(hit.first.name, "A");
        EXPECT_EQ(hit.second.name, "C");
    }
    // A single drug forms no pair, so the result is empty although rules name it.
    EXPECT_TRUE(checkInteractions({a}, rules).isEmpty());
}

TEST(DrugIdentityTest, ThePreparedSidesStayBounded) {
    // Starts from empty memos, because sides prepared by earlier tests would shift the size
    // checked below.
    clearDrugWordMemos();
    // Asks for 20002 different sides, "yan 0" to "yan 20001". With two or fewer left at the end,
    // at least 20000 have been discarded along the way.
    for (int i = 0; i <= 20001; ++i) identityMatchesSide(DrugIdentity::alcohol(), QString("yan %1").arg(i));
    EXPECT_LE(preparedSideMemoSize(), 2);
    // Discarding prepared sides must not change answers: a side asked for afterwards is matched as
    // usual.
    EXPECT_TRUE(identityMatchesSide(DrugIdentity::alcohol(), "alkol"));
}

TEST(DrugIdentityTest, ShippedProductsKeyOnTheirSubstancesAndClass) {
    // Looks the barcode up in the shipped list and builds the identity from that row's own fields,
    // so these checks cover the data together with the key rules.
    const auto identity = [](const char* barcode) {
        for (const QVariantMap& map : test::drugData().drugs)
            if (map.value("barcode").toString() == QLatin1String(barcode)) {
                const PaidDrug d = PaidDrug::fromMap(map);
                return identityOf(d.activeSubstance, d.atc, d.equivalentGroup, d.name);
            }
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and an empty identity is returned for the remaining checks.
        ADD_FAILURE() << barcode << " is not in the drug list";
        return DrugIdentity{};
    };
    // APIXELIS 2,5 MG (EK-4/A only; its licensed row is written as the 5 mg): an anticoagulant the
    // checker sees by substance and by class.
    const DrugIdentity apixelis = identity("8699769090302");
    EXPECT_TRUE(apixelis.substanceKeys.contains("apiksaban"));
    // The key is spelled "apiksaban" and the rule side "apixaban"; they meet because x becomes ks
    // in the canonical form.
    EXPECT_TRUE(identityMatchesSide(apixelis, QStringLiteral("apixaban")));
    EXPECT_TRUE(apixelis.classKeys.contains("antikoagulan"));
    // The class key "antikoagulan" has to match a side that adds a plural ending and writes ü for
    // u.
    EXPECT_TRUE(identityMatchesSide(apixelis, QStringLiteral("antikoagülanlar")));
    // DEXPAS (code N02BE51 "paracetamol, combinations excl. psycholeptics"; no licensed row of its
    // own, and DEXPASS is another name): the paracetamol the wording names, never the class it
    // excludes, and no part borrowed from the look-alike.
    for (const char* barcode : {"8680881023439", "8697930022299"}) {
        SCOPED_TRACE(barcode);
        const DrugIdentity dexpas = identity(barcode);
        EXPECT_EQ(dexpas.substanceKeys, (QStringList{"parasetamol"}));
        // Both key lists are searched, in the English and the Turkish stem, since an excluded
        // class could slip in as a substance or as a class.
        for (const QString& key : dexpas.substanceKeys + dexpas.classKeys)
            EXPECT_FALSE(key.contains(QLatin1String("psycholept")) ||
                         key.contains(QLatin1String("psikolept")));
        EXPECT_TRUE(identityMatchesSide(dexpas, QStringLiteral("parasetamol")));
        // The keys may look right while the matching is still too loose, so the excluded class is
        // also tried as a rule side.
        EXPECT_FALSE(identityMatchesSide(dexpas, QStringLiteral("psycholeptics")));
    }
    // AMOKLAVIN BID 1000 MG and TAZOJECT 4,5 G: every part of the combination.
    for (const auto& [barcode, parts] :
         QList<std::pair<const char*, QStringList>>{{"8699525092472", {"amoxicillin", "clavulanate"}},
                                                    {"8699814790027", {"piperacillin", "tazobaktam"}}})
        for (const QString& part : parts)
            EXPECT_TRUE(identity(barcode).substanceKeys.contains(part)) << barcode;
}

/*
 * Runs the screening of a drug list for interactions that follow from mechanism: enzymes and
 * transporters, known pairs, class burdens, food and alcohol, and duplicate substances. Helpers
 * build drug identities from a product name, a substance and an ATC code, and the checks match
 * these against the shipped tables. The single checks are tested on their own, while
 * mechanismFindings joins them, collapses duplicates and sorts the result. Expected texts are
 * compared in full, so a change of wording in the tables or templates shows up here.
 */
#include "clinical/mechanism_screening.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// Takes the product name first for readability, while identityOf expects it last. The group is the
// equivalence group, and most drugs here have none.
DrugIdentity drug(const QString& name, const QString& substance, const QString& atc,
                  std::optional<QString> group = std::nullopt) {
    return identityOf(substance, atc, std::move(group), name);
}

DrugIdentity clarithromycin() {
    return drug("KLACID", "klaritromisin", "J01FA09");
}
DrugIdentity simvastatin() {
    return drug("ZOCOR", "simvastatin", "C10AA01");
}
DrugIdentity paroxetine() {
    return drug("PAXIL", "paroksetin hidroklorür", "N06AB05");
}
DrugIdentity pimozide() {
    return drug("NÖROFREN", "pimozid", "N05AG02");
}
DrugIdentity omeprazole() {
    return drug("LOSEC", "omeprazol", "A02BC01");
}
DrugIdentity clopidogrel() {
    return drug("PLAVIX", "klopidogrel bisülfat", "B01AC04");
}
DrugIdentity lithium() {
    return drug("LİTHURİL", "lityum karbonat", "N05AN01", "G1");
}
DrugIdentity ibuprofen() {
    return drug("BRUFEN", "ibuprofen", "M01AE01");
}

// Returns a pointer into the given list, or null when the id is absent. Keep the list in a named
// variable if the pointer is used after the statement; the calls on temporary lists below just
// compare it with null.
const MechanismFinding* byId(const QList<MechanismFinding>& findings, const QString& id) {
    for (const auto& f : findings)
        if (f.id == id) return &f;
    return nullptr;
}

QStringList ids(const QList<MechanismFinding>& findings) {
    QStringList out;
    for (const auto& f : findings) out << f.id;
    return out;
}

}  // namespace

TEST(MechanismScreening, EnzymeInhibitionAndInduction) {
    const auto plain = mechanismFindings({clarithromycin(), simvastatin()}, false, {});
    // The whole id list is compared, so an extra finding for this pair would fail too. The id
    // holds the enzyme, "inh" or "ind", the acting substance and the affected one, while titles
    // and texts use the product names.
    ASSERT_EQ(ids(plain), QStringList{"CYP3A4-inh-klaritromisin-simvastatin"});
    EXPECT_EQ(plain[0].title, "CYP3A4: KLACID → ZOCOR");
    EXPECT_EQ(plain[0].severity, InteractionSeverity::d);
    EXPECT_EQ(plain[0].why,
              "KLACID CYP3A4 enzimini bloke eder; ZOCOR bu enzimle yıkıldığı için kan düzeyi ve yan "
              "etki riski yükselir.");
    EXPECT_EQ(plain[0].advice, "Doz azaltımı ya da alternatif gerekebilir; yan etki belirtileri izlenmeli.");
    EXPECT_EQ(plain[0].source.title, "Flockhart CYP450 Etkileşim Tablosu");
    EXPECT_EQ(plain[0].drugs, (QStringList{"KLACID", "ZOCOR"}));

    const auto contra = enzymeFindings({paroxetine(), pimozide()});
    const auto* contraindicated = byId(contra, "CYP2D6-inh-paroksetin-pimozid");
    ASSERT_NE(contraindicated, nullptr);
    // An inhibition is normally d. It becomes x here because the CYP2D6 row lists paroksetin as
    // contraindicated for pimozid, which also adds the last sentence, changes the advice and
    // switches the source to the label of pimozid.
    EXPECT_EQ(contraindicated->severity, InteractionSeverity::x);
    EXPECT_TRUE(contraindicated->why.endsWith(
        "yan etki riski yükselir. KÜB'e göre birlikte kullanım KONTRENDİKEDİR."));
    EXPECT_EQ(contraindicated->advice, "Birlikte kullanılmamalı; hekime danışılmalı.");
    EXPECT_EQ(contraindicated->source.row, 16);
    EXPECT_TRUE(contraindicated->source.title.startsWith("NÖROFREN 2 mg tablet (pimozid) KÜB"));

    const auto prodrug = enzymeFindings({omeprazole(), clopidogrel()});
    const auto* prodrugFinding = byId(prodrug, "CYP2C19-inh-omeprazol-klopidogrel");
    ASSERT_NE(prodrugFinding, nullptr);
    // For a prodrug the effect is turned around: the enzyme makes the active form, so blocking it
    // weakens the drug instead of raising its level. The advice then comes from the prodrug table.
    EXPECT_EQ(prodrugFinding->why,
              "LOSEC CYP2C19 enzimini bloke eder. PLAVIX bir ÖN İLAÇTIR: etkin biçime bu enzimle "
              "dönüşür, dolayısıyla etkisi AZALIR ya da hiç oluşmaz.");
    EXPECT_TRUE(prodrugFinding->advice.startsWith("Klopidogrelin antiagregan etkisi azalabilir."));
    // Omeprazole is a substrate and an inhibitor of the same enzyme; it is not paired with itself.
    EXPECT_EQ(byId(prodrug, "CYP2C19-inh-omeprazol-omeprazol"), nullptr);

    const auto induced = enzymeFindings(
        {drug("RIFADIN", "rifampisin", "J04AB02"), drug("LIPITOR", "atorvastatin", "C10AA05")});
    const auto* atorvastatin = byId(induced, "CYP3A4-ind-rifampisin-atorvastatin");
    ASSERT_NE(atorvastatin, nullptr);
    // Induction has its own wording and general advice, as the risk is a drug that stops working
    // and not one that builds up.
    EXPECT_EQ(atorvastatin->severity, InteractionSeverity::d);
    EXPECT_EQ(atorvastatin->advice, "Tedavi yanıtı izlenmeli; doz ayarı gerekebilir.");
    EXPECT_EQ(atorvastatin->why,
              "RIFADIN CYP3A4 enzimini hızlandırır; LIPITOR daha çabuk yıkıldığı için etkisiz kalabilir.");
}

TEST(MechanismScreening, TransportersAreNamedAsTransporters) {
    const auto findings = enzymeFindings({clarithromycin(), drug("LANOXIN", "digoksin", "C01AA05")});
    // The row name contains a space and parentheses and goes into the id unchanged.
    const auto* pgp = byId(findings, "P-gp (taşıyıcı)-inh-klaritromisin-digoksin");
    ASSERT_NE(pgp, nullptr);
    // The transporter flag selects other words: the drug is carried by it and not broken down by
    // it.
    EXPECT_EQ(pgp->why,
              "KLACID P-gp (taşıyıcı) taşıyıcısını bloke eder; LANOXIN bu taşıyıcıyla taşındığı için kan "
              "düzeyi ve yan etki riski yükselir.");
    const auto induced =
        enzymeFindings({drug("RIFADIN", "rifampisin", "J04AB02"), drug("LANOXIN", "digoksin", "C01AA05")});
    const auto* pgpInduced = byId(induced, "P-gp (taşıyıcı)-ind-rifampisin-digoksin");
    ASSERT_NE(pgpInduced, nullptr);
    EXPECT_TRUE(pgpInduced->why.startsWith("RIFADIN P-gp (taşıyıcı) taşıyıcısını hızlandırır; LANOXIN"));
}

TEST(MechanismScreening, KnownPairsByNameAndByClass) {
    // The lithium side comes first whatever the list order.
    const auto pair = pairFindings({ibuprofen(), lithium()});
    // Pair ids are built from the rule id and the product names, unlike the enzyme ids, which use
    // substances. Two products of one substance would therefore give two ids.
    ASSERT_EQ(ids(pair), QStringList{"lityum-nsaii-LİTHURİL-BRUFEN"});
    EXPECT_EQ(pair[0].drugs, (QStringList{"LİTHURİL", "BRUFEN"}));
    EXPECT_EQ(pair[0].source.row, 11);

    // An NSAID the table does not name reaches the rule through its ATC class.
    const auto byClass = pairFindings({lithium(), drug("SURGAM", "tiaprofenik asit", "M01AE11")});
    EXPECT_EQ(ids(byClass), QStringList{"lityum-nsaii-LİTHURİL-SURGAM"});

    const DrugIdentity phenelzine = drug("NARDIL", "fenelzin sülfat", "N06AF03");
    // One drug alone must give no pair, even for a rule about its own class.
    EXPECT_TRUE(pairFindings({phenelzine}).isEmpty());
    const auto maoi = pairFindings({phenelzine, drug("AURORIX", "moklobemid", "N06AG02")});
    ASSERT_EQ(ids(maoi), QStringList{"fenelzin-maoi-NARDIL-AURORIX"});
    EXPECT_EQ(maoi[0].severity, InteractionSeverity::x);
}

TEST(MechanismScreening, FoodOnlyWhenChosenAlcoholOnlyWhenOn) {
    EXPECT_EQ(dietaryTriggers().size(), 7);
    EXPECT_EQ(dietaryTriggers().first(), "Greyfurt");
    const QList<DrugIdentity> list{simvastatin(), drug("NORVASC", "amlodipin besilat", "C08CA01")};
    // Simvastatin has a grapefruit rule, but food findings need the trigger to be chosen by its
    // exact label.
    EXPECT_TRUE(dietaryFindings(list, false, {}).isEmpty());
    const auto grapefruit = dietaryFindings(list, false, {"Greyfurt"});
    ASSERT_EQ(grapefruit.size(), 1);
    EXPECT_EQ(grapefruit[0].title, "Greyfurt · Greyfurt CYP3A4'ü bloke eder");
    // Just the drugs that match the rule are named, so amlodipin is left out although it is in the
    // list.
    EXPECT_EQ(grapefruit[0].drugs, QStringList{"ZOCOR"});
    // Choosing a food is not enough either: with no matching drug in the list there is no finding.
    EXPECT_TRUE(dietaryFindings(list, false, {"Yüksek lifli besin, kepek"}).isEmpty());

    const DrugIdentity metronidazole = drug("FLAGYL", "metronidazol", "P01AB01");
    EXPECT_TRUE(dietaryFindings({metronidazole}, false, {}).isEmpty());
    // Alcohol is switched on by its own flag and needs no trigger in the list.
    const auto alcohol = dietaryFindings({metronidazole}, true, {});
    ASSERT_EQ(alcohol.size(), 1);
    EXPECT_EQ(alcohol[0].id, "disulfiram");
    EXPECT_EQ(alcohol[0].title, "Alkol · Disülfiram benzeri tepki");
    EXPECT_EQ(alcohol[0].severity, InteractionSeverity::x);
}

TEST(MechanismScreening, ClassBurdensCountWeightsAndDrugs) {
    const DrugIdentity amitriptyline = drug("LAROXYL", "amitriptilin", "N06AA09");
    const DrugIdentity haloperidol = drug("NORODOL", "haloperidol", "N05AD01");
    const DrugIdentity risperidone = drug("RISPERDAL", "risperidon", "N05AX08");
    // A burden is about a combination, so one drug on its own is not reported.
    EXPECT_TRUE(byId(classFindings({amitriptyline}), "antikolinerjik") == nullptr);
    const auto acb = classFindings({amitriptyline, haloperidol});
    ASSERT_NE(byId(acb, "antikolinerjik"), nullptr);
    EXPECT_EQ(byId(acb, "antikolinerjik")->drugs, (QStringList{"LAROXYL", "NORODOL"}));
    // Two members are not enough by themselves: their weights together stay under the threshold of
    // 3, while amitriptilin with haloperidol reaches it.
    EXPECT_EQ(byId(classFindings({haloperidol, risperidone}), "antikolinerjik"), nullptr);
    // The QT class has the lower threshold of 2, so two members of weight 1 suffice.
    EXPECT_NE(byId(classFindings({haloperidol, clarithromycin()}), "qt"), nullptr);
    EXPECT_EQ(byId(classFindings({clarithromycin()}), "qt"), nullptr);
}

TEST(MechanismScreening, DuplicatesAreReportedOnceAndLeftOutOfTheOtherChecks) {
    const DrugIdentity generic = drug("LİTYUM KARBONAT ÖRNEK", "lityum karbonat", "N05AN01", "G1");
    // The two lithium products share substance and group, so the first one stands for both in the
    // other checks. The id of the duplicate finding uses the substance keyword and not a product
    // name.
    const auto findings = mechanismFindings({lithium(), ibuprofen(), generic}, false, {});
    const auto* duplicate = byId(findings, "mukerrer-lityum");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->title, "Terapötik mükerrerlik: LİTHURİL + LİTYUM KARBONAT ÖRNEK");
    EXPECT_EQ(duplicate->drugs, (QStringList{"LİTHURİL", "LİTYUM KARBONAT ÖRNEK"}));
    EXPECT_EQ(findings.count(*byId(findings, "lityum-nsaii-LİTHURİL-BRUFEN")), 1);
    EXPECT_EQ(byId(findings, "lityum-nsaii-LİTYUM KARBONAT ÖRNEK-BRUFEN"), nullptr);

    // Equal keywords but different equivalence groups: not the same product.
    const DrugIdentity other = drug("BAŞKA", "lityum karbonat", "N05AN01", "G2");
    EXPECT_FALSE(sameSubstance(lithium(), other));
    // A missing group does not block the match, and the salt is ignored: carbonate and citrate are
    // both lithium. Groups separate two products when both have one and they differ.
    EXPECT_TRUE(sameSubstance(lithium(), drug("GRUPSUZ", "lityum sitrat", "N05AN01")));
    EXPECT_EQ(collapseDuplicates({lithium(), generic, ibuprofen()}).size(), 2);
}

TEST(MechanismScreening, AllFindingsComeMostSevereFirstThenByTitle) {
    const QList<DrugIdentity> list{paroxetine(),
                                   pimozide(),
                                   clarithromycin(),
                                   simvastatin(),
                                   drug("FLAGYL", "metronidazol", "P01AB01"),
                                   drug("AURORIX", "moklobemid", "N06AG02")};
    const auto findings = mechanismFindings(list, true, {"Greyfurt"});
    // A lower bound and not an exact count, so new table rows do not break the test while the
    // order check still has enough to compare.
    ASSERT_GE(findings.size(), 6);
    bool sawX = false, sawC = false;
    for (qsizetype i = 0; i < findings.size(); ++i) {
        // The flags are set before the first element is skipped, as that element has no
        // predecessor but may be the one x finding.
        if (findings[i].severity == InteractionSeverity::x) sawX = true;
        if (findings[i].severity == InteractionSeverity::c) sawC = true;
        if (i == 0) continue;
        const auto& a = findings[i - 1];
        const auto& b = findings[i];
        // A lower position means more severe. It is fatal because the title comparison has a
        // meaning just within one severity.
        ASSERT_LE(severityPosition(a.severity), severityPosition(b.severity));
        if (a.severity == b.severity) {
            EXPECT_LE(a.title, b.title);
        }
    }
    // Both levels must occur, otherwise the order check could pass on a list of one severity.
    EXPECT_TRUE(sawX);
    EXPECT_TRUE(sawC);
    // With every trigger on and no drugs there is still nothing to report.
    EXPECT_TRUE(mechanismFindings({}, true, dietaryTriggers()).isEmpty());
}

/*
 * Pins the contents of the shipped interaction tables: word lists, abbreviations, phrase patterns,
 * ATC classes, enzyme roles, mechanism classes, sources and rules. The tables are constant data
 * reached through accessor functions, and rows refer to their literature by source number. The
 * source list is the exception, since its addresses can be replaced from the settings, so its test
 * runs on a fixture with stored data. Sizes are mostly asserted before elements are read, because
 * reading the last element of an empty list is undefined.
 */
#include "clinical/interaction_tables.h"

#include <gtest/gtest.h>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "support/temp_documents.h"

using namespace davo;
using namespace davo::interaction_tables;

// One test per shipped table: its size, its order, its first and last rows and a few texts, so a
// table that the generator cut short or reordered fails here.

TEST(InteractionTables, IdentityWordLists) {
    // The entries checked here are lower case and without Turkish letters ("cinko", "iceren"), so
    // a new entry should be written the same way.
    const IdentityWords& w = identityWords();
    ASSERT_EQ(w.salt.size(), 61);
    EXPECT_EQ(w.salt.first(), "sodyum");
    EXPECT_EQ(w.salt.at(53), "heptahidrat");
    EXPECT_EQ(w.salt.last(), "acetate");
    ASSERT_EQ(w.nonIdentity.size(), 40);
    EXPECT_EQ(w.nonIdentity.first(), "olarak");
    EXPECT_EQ(w.nonIdentity.last(), "kompleksi");
    ASSERT_EQ(w.classWording.size(), 11);
    EXPECT_EQ(w.classWording.first(), "combinations");
    // Tests membership rather than position, so this word may move within the list.
    EXPECT_TRUE(w.classWording.contains("psycholeptics"));
    EXPECT_EQ(w.phraseHeads, (QStringList{"vitamin", "vitamini"}));
    EXPECT_EQ(w.minerals, (QStringList{"sodyum", "kalsiyum", "potasyum", "magnezyum", "demir", "cinko"}));
    EXPECT_EQ(w.mineralKeepers,
              (QStringList{"takviye", "iceren", "tuz", "antasit", "multivitamin", "preparat", "replasman"}));
}

TEST(InteractionTables, Abbreviations) {
    const auto& a = abbreviations();
    ASSERT_EQ(a.size(), 13);
    // The table is a list of pairs and not a hash, so it has an order that can be checked by
    // index.
    EXPECT_EQ(a.first(), qMakePair(QString("tmp smx"), QString("trimetoprim sulfametoksazol")));
    EXPECT_EQ(a.at(3), qMakePair(QString("kkb"), QString("kalsiyum kanal bloker")));
    EXPECT_EQ(a.last(), qMakePair(QString("dogum kontrol"), QString("kontraseptif")));
}

TEST(InteractionTables, QualifiedPhrasesRunNonSelectiveBeforeSelective) {
    const auto& p = qualifiedPhrases();
    ASSERT_EQ(p.size(), 3);
    // The trailing group takes the whole wording of the class: in "non dihidropiridin kalsiyum
    // kanal blokerleri" it repeats for "kalsiyum", "kanal" and "blokerleri", so no stray word is
    // left outside the match.
    EXPECT_EQ(p[0].pattern, "\\bnon ?dihidropiridin\\w*(?: (?:kkb|kalsiyum|kanal|bloker\\w*))*");
    EXPECT_EQ(p[0].tag, "@nondhp");
    EXPECT_EQ(p[1].tag, "@nonselbb");
    // This pattern also matches the end of "non selektif beta bloker", since a word boundary
    // stands before "selektif". The non-selective row therefore has to come earlier. With the
    // optional start it covers "kardiyoselektif beta bloker" too.
    EXPECT_EQ(p[2].pattern, "\\b(?:kardiyo ?)?selektif beta(?: ?bloker\\w*)?");
    EXPECT_EQ(p[2].tag, "@selbb");
}

TEST(InteractionTables, AtcClassRows) {
    const auto& rows = atcClassRows();
    ASSERT_EQ(rows.size(), 67);
    EXPECT_EQ(rows.first().prefix, "N06AB");
    EXPECT_EQ(rows.first().keys,
              (QStringList{"ssri", "serotonin geri alim", "antidepresan", "serotonerjik"}));
    // Prefixes differ in length: B01AC06 is a full code for one substance, while C08D and A02A
    // cover whole groups.
    EXPECT_EQ(rows.at(12).prefix, "B01AC06");
    EXPECT_EQ(rows.at(49).prefix, "C08D");
    EXPECT_EQ(rows.at(49).keys, QStringList{"non dihidropiridin"});
    EXPECT_EQ(rows.last().prefix, "A02A");
    EXPECT_EQ(rows.last().keys, QStringList{"antasit"});
}

TEST(InteractionTables, ProdrugsWithTheirAdvice) {
    const auto& p = prodrugs();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].member, "kodein");
    // The first two rows share one advice text, so an edit to just one of them fails here.
    EXPECT_EQ(p[0].advice, p[1].advice);
    EXPECT_EQ(p[0].advice, "Ağrı kesici etki alınamayabilir; alternatif analjezik hekimle konuşulmalı.");
    EXPECT_EQ(p[3].member, "klopidogrel");
    EXPECT_TRUE(p[3].advice.startsWith("Klopidogrelin antiagregan etkisi azalabilir."));
}

TEST(InteractionTables, MechanismClassesWithWeights) {
    const auto& c = mechanismClasses();
    ASSERT_EQ(c.size(), 6);
    QStringList ids;
    // The ids are collected first, so a changed order shows as one readable difference between two
    // lists.
    for (const auto& row : c) ids << row.id;
    EXPECT_EQ(ids, (QStringList{"qt", "serotonerjik", "antikolinerjik", "sss", "kanama", "hiperkalemi"}));
    EXPECT_EQ(c[0].title, "QT uzatan ilaç birlikteliği");
    EXPECT_EQ(c[0].severity, InteractionSeverity::d);
    // Weights are added up against this threshold: amiodaron counts 1, so it needs at least one
    // more drug to reach 2.
    EXPECT_EQ(c[0].threshold, 2);
    EXPECT_EQ(c[0].source, 19);
    EXPECT_EQ(c[0].weights.size(), 42);
    EXPECT_EQ(c[0].weights.first(), qMakePair(QString("amiodaron"), 1));
    const auto& acb = c[2];
    EXPECT_EQ(acb.severity, InteractionSeverity::c);
    EXPECT_EQ(acb.threshold, 3);
    // The sum follows the weight groups 3, 2 and 1, 54 rows in all. Index 22 is the last row of
    // weight 3 and index 23 the first of weight 2, so a row put into the wrong group shows up even
    // when the total stays the same.
    ASSERT_EQ(acb.weights.size(), 23 + 7 + 24);
    EXPECT_EQ(acb.weights.at(22), qMakePair(QString("hiyosin"), 3));
    EXPECT_EQ(acb.weights.at(23), qMakePair(QString("karbamazepin"), 2));
    EXPECT_EQ(acb.weights.last(), qMakePair(QString("izosorbid"), 1));
    EXPECT_EQ(c.last().title, "Hiperkalemi riski");
    EXPECT_EQ(c.last().weights.size(), 38);
    EXPECT_EQ(c.last().advice, "Potasyum ve kreatinin takibi; potasyumlu tuz kullanımı sorulmalı.");
}

TEST(InteractionTables, EnzymeAndTransporterRows) {
    const auto& r = enzymeRoles();
    ASSERT_EQ(r.size(), 8);
    QStringList names;
    for (const auto& row : r) names << row.name;
    // These names become part of the finding ids, such as "CYP3A4-inh-klaritromisin-simvastatin",
    // so renaming a row changes ids as well as texts.
    EXPECT_EQ(names, (QStringList{"CYP3A4", "CYP2D6", "CYP1A2", "CYP2C19", "CYP2C9", "P-gp (taşıyıcı)",
                                  "UGT (glukuronidasyon)", "OATP1B1"}));
    EXPECT_EQ(r[0].inhibitors.size(), 16);
    EXPECT_EQ(r[0].inducers.size(), 9);
    EXPECT_EQ(r[0].substrates.size(), 24);
    EXPECT_EQ(r[0].substrates.first(), "simvastatin");
    EXPECT_FALSE(r[0].transporter);
    EXPECT_TRUE(r[1].inducers.isEmpty());
    // A member can have a source of its own besides the source of its row; for pimozid it is row
    // 16, which its contraindication finding then cites.
    EXPECT_EQ(r[1].memberSources.value("pimozid"), 16);
    // The key is the affected drug and the list holds the partners that must not be given with it.
    EXPECT_EQ(r[1].contraindicated.value("pimozid"), (QStringList{"paroksetin", "fluoksetin", "kinidin"}));
    // P-gp is a transporter, as its name says.
    EXPECT_TRUE(r[5].transporter);
    EXPECT_EQ(r[5].source, 2);
    EXPECT_EQ(r[6].source, 14);
    // The advice is optional. With value_or a missing text fails the check instead of throwing.
    EXPECT_TRUE(r[6].advice.value_or("").startsWith("Lamotrijin dozu valproatla"));
    // Nothing in this name says transporter, so the flag has to be set in the table.
    EXPECT_TRUE(r[7].transporter);
    EXPECT_EQ(r[7].substrates, (QStringList{"atorvastatin", "rosuvastatin", "pitavastatin"}));
    EXPECT_EQ(r[7].memberSources.value("atorvastatin"), 13);
    // A row without advice of its own leaves the finding with the general wording.
    EXPECT_FALSE(r[0].advice.has_value());
}

namespace {
struct InteractionSources : TempDocumentsTest {};
}  // namespace

TEST_F(InteractionSources, NineteenSourcesWithAddressesFromTheSettings) {
    // This list is taken before a setting is stored and is not updated by it; the source(16) calls
    // below read the settings afresh.
    const auto all = sources();
    ASSERT_EQ(all.size(), 19);
    EXPECT_EQ(all.first().row, 1);
    EXPECT_EQ(all.first().title, "TİTCK KÜB/KT");
    EXPECT_EQ(all.first().url, "https://www.titck.gov.tr/kubkt");
    // Rows are numbered from 1, so index 15 is row 16.
    EXPECT_EQ(all.at(15).title,
              "NÖROFREN 2 mg tablet (pimozid) KÜB (TİTCK, onay 23.02.2017) böl. 4.3 ve 4.5; "
              "erişim 04.10.2026");
    EXPECT_TRUE(all.at(15).url.isEmpty());  // no address is known until the settings give one
    EXPECT_EQ(all.last().title, "CredibleMeds QT ilaç listeleri");

    BoxStore::openBox("be_settings");
    // The key is the prefix followed by the row number. The temporary QByteArray lives until the
    // end of the whole statement, so the pointer stays valid during the call.
    storeSetting((QByteArray(settings_keys::kClinicalSourceUrlPrefix) + "16").constData(),
                 " https://ornek.invalid/norofren.pdf ");
    // Spaces around the stored address are removed, and the title is not affected by the setting.
    EXPECT_EQ(source(16).url, "https://ornek.invalid/norofren.pdf");
    EXPECT_EQ(source(16).title, all.at(15).title);
    // A row past the end gives an empty source rather than an error, so callers can test the
    // title.
    EXPECT_TRUE(source(20).title.isEmpty());
}

TEST(InteractionTables, PairRules) {
    const auto& p = pairRules();
    ASSERT_EQ(p.size(), 23);
    EXPECT_EQ(p.first().id, "lityum-nsaii");
    EXPECT_EQ(p.first().title, "Lityum + NSAİİ: lityum düzeyi yükselir");
    // This number is a row of the source list, so reordering the sources would silently give the
    // rules other references.
    EXPECT_EQ(p.first().source, 11);
    // The sides are not interchangeable: a finding names the drug of side A first, whatever the
    // order of the drug list.
    EXPECT_EQ(p.first().sideA, QStringList{"lityum"});
    EXPECT_EQ(p.first().sideB.size(), 19);
    EXPECT_EQ(p.first().sideB.last(), "etorikoksib");
    EXPECT_EQ(p.at(6).id, "simvastatin-kontrendike");
    EXPECT_EQ(p.at(6).severity, InteractionSeverity::x);
    EXPECT_EQ(
        p.at(11).advice,
        "Klonus, titreme, hiperrefleksi, terleme, ajitasyon ve 38 °C üstü ateş anlatılmalı; belirti olursa "
        "hekime başvurulmalı — serotonerjik ilacın kesilmesi genellikle hızlı düzelme sağlar (SmPC 4.5).");
    EXPECT_EQ(p.last().id, "fenelzin-onerilmeyen");
    EXPECT_EQ(p.last().severity, InteractionSeverity::d);
    EXPECT_EQ(p.last().sideB,
              (QStringList{"klozapin", "tetrabenazin", "altretamin", "doksapram", "oksipertin"}));
}

TEST(InteractionTables, FoodAndAlcoholRules) {
    const auto& food = foodRules();
    ASSERT_EQ(food.size(), 7);
    EXPECT_EQ(food.first().id, "greyfurt");
    // The label is also the text by which a user's choice is matched, so it must stay the same as
    // the trigger offered.
    EXPECT_EQ(food.first().label, "Greyfurt");
    EXPECT_EQ(food.first().drugs.size(), 18);
    // A text that holds quotes of its own comes through whole.
    EXPECT_EQ(food.at(4).advice, "Özellikle \"az sodyumlu\" tuz ürünleri (potasyum klorür) sorulmalı.");
    EXPECT_EQ(food.at(3).severity, InteractionSeverity::x);
    EXPECT_EQ(food.last().id, "lif");
    EXPECT_EQ(food.last().severity, InteractionSeverity::b);
    EXPECT_EQ(food.last().label, "Yüksek lifli besin, kepek");

    const auto& alcohol = alcoholRules();
    ASSERT_EQ(alcohol.size(), 5);
    // Every alcohol rule needs this label, because it opens the title of the finding, as in "Alkol
    // · Disülfiram benzeri tepki".
    for (const auto& r : alcohol) EXPECT_EQ(r.label, "Alkol");
    EXPECT_EQ(alcohol.first().id, "disulfiram");
    EXPECT_EQ(alcohol.first().title, "Disülfiram benzeri tepki");
    EXPECT_EQ(alcohol.last().id, "alkol_glisemi");
    EXPECT_EQ(alcohol.last().drugs.size(), 6);
}

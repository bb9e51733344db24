// The drug records converted from the published product lists (tools/make_drug_data.py): what
// each list brings, how the lists join, and what no list fills stays empty.
#include "support/drug_data.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "utils/turkish_text.h"

using namespace davo;
using davo::test::drugData;

namespace {

const QHash<QString, QVariantMap>& byBarcode() {
    static const QHash<QString, QVariantMap> map = [] {
        QHash<QString, QVariantMap> m;
        for (const QVariantMap& d : drugData().drugs) m.insert(d.value("barcode").toString(), d);
        return m;
    }();
    return map;
}

int countOf(const char* source, const char* what) {
    return drugData().counts.value(source).toMap().value(what).toInt();
}

}  // namespace

TEST(DrugDataTest, CountsPerSourceAndJoined) {
    const QList<QVariantMap>& drugs = drugData().drugs;
    int onEk4a = 0, active = 0, passive = 0, withSubstance = 0;
    for (const QVariantMap& d : drugs) {
        onEk4a += d.value("inEk4a").toBool();
        active += d.value("eRxStatus").toString() == "Aktif";
        passive += d.value("eRxStatus").toString() == "Pasif";
        withSubstance += d.contains("activeSubstance");
    }
    // Rows of each list, the rows skipped for a bad barcode, and the duplicates folded into one.
    const struct {
        const char* source;
        int rows, invalid, duplicates, products;
    } lists[] = {
        {"skrs", 7837 + 9699, 35, 0, 17501}, {"licensed", 22205, 155, 54, 21996}, {"ek4a", 8078, 0, 0, 8078}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.source);
        EXPECT_EQ(countOf(l.source, "rows"), l.rows);
        EXPECT_EQ(countOf(l.source, "invalidBarcodes"), l.invalid);
        EXPECT_EQ(countOf(l.source, "duplicates"), l.duplicates);
        EXPECT_EQ(countOf(l.source, "products"), l.products);
    }
    EXPECT_EQ(drugData().counts.value("ek4aAndLicensed").toInt(), 7556);
    EXPECT_EQ(drugData().counts.value("licensedOnly").toInt(), 10713);
    EXPECT_EQ(drugData().counts.value("ek4aOnly").toInt(), 231);
    EXPECT_EQ(drugs.size(), 17501 + 10713 + 231);
    EXPECT_EQ(drugs.size(), drugData().counts.value("products").toInt());
    EXPECT_EQ(onEk4a, 8078);
    EXPECT_EQ(active, 7836);
    EXPECT_EQ(passive, 9665);
    // The products whose own evidence names a substance.
    EXPECT_EQ(withSubstance, 28445 - drugData().counts.value("substanceEmpty").toInt());
    EXPECT_EQ(withSubstance, 26294);
    // Licensed rows under a barcode SKRS or EK-4/A names: the same product written another way is
    // merged, another product set aside.
    EXPECT_EQ(drugData().counts.value("licensedMerged").toInt(), 117);
    EXPECT_EQ(drugData().counts.value("licensedSetAside").toInt(), 16);
}

TEST(DrugDataTest, MedicinesTakeTheirSubstanceFromTheirAtcCode) {
    const struct {
        const char* barcode;
        const char* substance;  // empty: none
    } cases[] = {
        {"8699502014121", "varfarin sodyum"},  // WARFMADIN: no substance of its own, code B01AA03
        {"8699502013384", "varfarin sodyum"},  // COUMADIN: its licensed row (WARFMADİN) is the same product
        {"8699548094408", "ibuprofen"},        // BRUFEN: from the licensed list, unchanged
        // AIRPLUS 25/125: its code's WHO name "salmeterol and fluticasone", in the lists' spelling.
        {"8680741520283", "salmeterol ksinafoat, flutikazon"},
        // WANSAAR PLUS and AUGMENTIN-BID 400/57: no licensed row of their own; the class wording of
        // their code names one part, and the other products of the code lend none.
        {"8680760090255", "valsartan"},
        {"8699522285785", "amoksisilin"},
        // The lists' Turkish spelling of a single-substance code, not its WHO name.
        {"8680833090953", "klopidogrel"},            // KARUM, B01AC04 "clopidogrel"
        {"8681291090011", "parasetamol"},            // PANADOL, N02BE01 "paracetamol"
        {"8699636950708", "peginterferon alfa-2b"},  // its own SKRS row carries another code's WHO name
        {"8699536570013", ""},  // BRODIL: a 5-character code, and the licensed row is another product
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        ASSERT_TRUE(byBarcode().contains(c.barcode));
        EXPECT_EQ(byBarcode()[c.barcode].value("activeSubstance").toString(), c.substance);
    }
    // What stays empty under a 7-character code is what no evidence of the product's own names, a
    // few hundred of the 28,445.
    int empty = 0;
    for (const QVariantMap& d : drugData().drugs) {
        const QString atc = d.value("atc").toString();
        if (atc.size() == 7 && !atc.startsWith(QLatin1Char('V')) && !d.contains("activeSubstance")) ++empty;
    }
    EXPECT_EQ(empty, drugData().counts.value("substanceStillEmpty").toInt());
    EXPECT_LE(empty, 500);
}

TEST(DrugDataTest, EveryProductCarriesAllItsSubstances) {
    // Real barcodes whose licensed row the lists write another way, or whose code names a class.
    const struct {
        const char* barcode;
        QStringList parts;  // folded words the substance names, in order
    } cases[] = {
        {"8699525092472", {"amoxicillin", "clavulanate"}},  // AMOKLAVIN BID 1000 MG: "875 MG/125 MG"
        {"8699525092465", {"amoksisilin", "klavulanat"}},   // AMOKLAVIN BID 625 MG: "500 MG/125 MG"
        {"8699814790027", {"piperacillin", "tazobaktam"}},  // TAZOJECT 4,5 GR: "4 G/ 0,5G"
        {"8699814790010", {"piperasilin", "tazobaktam"}},   // TAZOJECT 2,25 G
        {"8699769090302", {"apiksaban"}},  // APIXELIS 2,5 MG: the licensed list swaps its two strengths
        {"8699769090319", {"apiksaban"}},  // APIXELIS 5 MG
        {"8697927090225", {"sefpodoksim", "klavulan"}},      // INFEX PLUS under a cephalosporin's code
        {"8697930022138", {"asetilsistein", "doksofilin"}},  // MUCOFIX 900/400 MG
        {"8699822550385", {"formoterol", "beklometazon"}},  // FOSTER NEXTHALER 200/6 MCG: its code's WHO name
        {"8681429555009", {"alfa-1 proteinaz"}},            // LUNGZYME 500 MG, licensed as Aralast NP
        {"8680199013498", {"seftriakson"}},                 // METCEF, licensed as ROTACEF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        ASSERT_TRUE(byBarcode().contains(c.barcode));
        const QString substance = byBarcode()[c.barcode].value("activeSubstance").toString().toLower();
        qsizetype at = 0;
        for (const QString& part : c.parts) {
            at = substance.indexOf(part, at);
            EXPECT_GE(at, 0) << substance.toStdString() << " lacks " << part.toStdString();
        }
    }
    // The products the licensed list gives no ATC code or firm under another name keep the list's.
    EXPECT_EQ(byBarcode()["8699769090302"].value("atc").toString(), "B01AF02");
    EXPECT_EQ(byBarcode()["8699769090302"].value("name").toString(),
              "APIXELIS 2,5 MG FILM KAPLI TABLET (56 TABLET)");
}

TEST(DrugDataTest, AProductCarriesOnlyWhatItsOwnEvidenceNames) {
    const auto folded = [](const char* barcode) {
        EXPECT_TRUE(byBarcode().contains(barcode)) << barcode;
        return foldSearch(byBarcode()[barcode].value("activeSubstance").toString());
    };
    const struct {
        const char* barcode;
        QStringList has;    // folded words the substance names
        QStringList lacks;  // and words it must not
    } cases[] = {
        // ROSUCOR 10 MG 28 of both firms: rosuvastatin, never ROSUCOR PLUS's amlodipine.
        {"8697933090035", {"rosuvastatin"}, {"amlodipin"}},
        {"8697927091321", {"rosuvastatin"}, {"amlodipin"}},
        // CAFERGOT 1 MG and BUSCOPAN 10 MG dragées: no paracetamol of a look-alike or a shared code.
        {"8699504010305", {"ergotamin"}, {"parasetamol"}},
        {"8699708011467", {"ergotamin"}, {"parasetamol"}},
        {"8699693120014", {"hiyosin"}, {"parasetamol"}},
        {"8699502121201", {"hiyosin"}, {"parasetamol"}},
        // PAROL PLUS: the paracetamol its class wording names.
        {"8699717010116", {"parasetamol"}, {"psycholeptic"}},
        // NAVARIN XR and CONVULEX 150: valproate, not the "sodyum" of a common first word.
        {"8699514030140", {"valproat"}, {}},
        {"8699510190206", {"valproat"}, {}},
        // METCEF 1 G IM/IV: its licensed row names what its code (ceftriaxone) contradicts.
        {"8680199013481", {}, {"siprofloksasin", "ornidazol"}},
        // IPSAVENT 20/100 MCG: the ipratropium of its own SKRS name.
        {"8697933521508", {"ipratropium"}, {}},
        // DELIX DUO and HIPERSAR COMBO: their own code's two parts, no PLUS product's diuretic.
        {"8699809098169", {"ramipril", "felodipin"}, {"hidroklorotiyazid"}},
        {"8699832090307", {"olmesartan", "amlodipin"}, {"hidroklorotiyazid"}},
        // ANTI-EM, FAVIRAB, ARAW, NOVO-CYAN: nothing of a brand that merely starts alike.
        {"8699587011220", {"dimenhidrinat"}, {"kalsiyum"}},
        {"8699625960367", {"kuduz"}, {"favipiravir"}},
        {"8699638012848", {"doksazosin"}, {"sitarabin"}},
        {"8699542750041", {"metamizol"}, {"metronidazol", "mikonazol"}},
        // JETOKAIN with adrenaline and APIKOBAL: the substance their class wordings name.
        {"8699587751461", {"lidokain"}, {}},
        {"8699527090025", {"vitamin b1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        const QString substance = folded(c.barcode);
        for (const QString& word : c.has) EXPECT_TRUE(substance.contains(word)) << substance.toStdString();
        for (const QString& word : c.lacks) EXPECT_FALSE(substance.contains(word)) << substance.toStdString();
    }
    // A device (an ON CALL blood-glucose strip) carries no substance at all.
    EXPECT_FALSE(byBarcode()["0682607535217"].contains("activeSubstance"));
    // The products filled from the same product under another barcode are listed for review,
    // each with the barcodes it read.
    const QVariantList listed = drugData().counts.value("fromAnotherBarcode").toList();
    EXPECT_EQ(listed.size(),
              drugData().counts.value("substanceFrom").toMap().value("sameProductOtherBarcode").toInt());
    for (const QVariant& v : listed) {
        const QVariantMap entry = v.toMap();
        ASSERT_FALSE(entry.value("from").toList().isEmpty())
            << entry.value("barcode").toString().toStdString();
        ASSERT_FALSE(entry.value("from").toList().contains(entry.value("barcode")));
    }
    // METCEF's contradicted licensed text is listed, not shipped.
    bool metcef = false;
    for (const QVariant& v : drugData().counts.value("contradictedByCode").toList())
        metcef |= v.toMap().value("barcode").toString() == "8680199013481";
    EXPECT_TRUE(metcef);
}

TEST(DrugDataTest, NoSubstanceIsALoneSaltIonQualifierOrFirm) {
    // Salts, counter-ions and qualifiers, and the first word of every firm the records name. A
    // mineral on its own ("kalsiyum", the calcium of a calcium + vitamin D wording) is a substance.
    QSet<QString> lone{"sodyum",    "potasyum",   "disodyum", "sodium", "potassium", "hidroklorur", "hcl",
                       "sulfat",    "klorur",     "bromur",   "fosfat", "sitrat",    "asetat",      "maleat",
                       "trihidrat", "monohidrat", "dihidrat", "insan",  "human",     "normal",      "roche"};
    for (const QVariantMap& d : drugData().drugs) {
        const QString firm = foldSearch(d.value("company").toString()).section(QLatin1Char(' '), 0, 0);
        if (!firm.isEmpty()) lone.insert(firm);
    }
    int checked = 0;
    for (const QVariantMap& d : drugData().drugs) {
        const QString substance = foldSearch(d.value("activeSubstance").toString());
        if (substance.isEmpty()) continue;
        ++checked;
        const QStringList words = substance.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_FALSE(words.size() == 1 && lone.contains(words[0]))
            << d.value("barcode").toString().toStdString() << " " << substance.toStdString();
        ASSERT_FALSE(std::all_of(words.begin(), words.end(), [](const QString& w) {
            return w == QLatin1String("insan") || w == QLatin1String("normal") || w == QLatin1String("human");
        })) << d.value("barcode").toString().toStdString();
    }
    EXPECT_GT(checked, 25000);
}

TEST(DrugDataTest, NoSubstanceIsAWhoClassWording) {
    // Every WHO name of a class the records carry ("valsartan and diuretics", "combinations"),
    // and the words that mark one.
    QSet<QString> classNames;
    for (const QVariantMap& d : drugData().drugs) {
        const QString who = d.value("atcName").toString().toLower().replace(QChar(0x131), QLatin1Char('i'));
        for (const char* mark : {"combination", "various", "diuretics", "inhibitor", "preparations", "excl."})
            if (who.contains(QLatin1String(mark))) classNames.insert(who);
    }
    ASSERT_GT(classNames.size(), 50);
    for (const QVariantMap& d : drugData().drugs) {
        const QString substance =
            d.value("activeSubstance").toString().toLower().replace(QChar(0x131), QLatin1Char('i'));
        if (substance.isEmpty()) continue;
        SCOPED_TRACE(d.value("barcode").toString().toStdString() + " " + substance.toStdString());
        ASSERT_FALSE(classNames.contains(substance));
        for (const char* mark : {"combinations", "psycholeptics", "diuretics", "enzyme inhibitor", "various"})
            ASSERT_FALSE(substance.contains(QLatin1String(mark)));
    }
}

TEST(DrugDataTest, ProductsNamedWithTwoStrengthsCarryBothSubstances) {
    // A name such as "CEFNET PLUS 100/62,5 MG" states a combination: when every other product of
    // the brand (the words before the first number) names two or more substances, so does it, but
    // for the few whose own evidence names one part (another strength is another product: they
    // stay partial rather than borrow).
    static const QRegularExpression twoStrengths(
        QStringLiteral("\\d+(?:[.,]\\d+)?\\s*/\\s*\\d+(?:[.,]\\d+)?\\s*(?:MG|MCG|G|GR|IU|MIKROGRAM)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression separator(QStringLiteral("[+,;/]|\\s(?:ve|and)\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto parts = [](const QVariantMap& d) {
        return d.value("activeSubstance").toString().split(separator, Qt::SkipEmptyParts).size();
    };
    const auto brand = [](const QVariantMap& d) {
        return foldSearch(d.value("name").toString())
            .section(QRegularExpression(QStringLiteral("\\s\\S*\\d")), 0, 0);
    };
    QHash<QString, QList<const QVariantMap*>> byBrand;
    for (const QVariantMap& d : drugData().drugs)
        if (d.contains("activeSubstance")) byBrand[brand(d)] << &d;
    int named = 0;
    QStringList partial;
    for (const QVariantMap& d : drugData().drugs) {
        if (!twoStrengths.match(d.value("name").toString()).hasMatch()) continue;
        QList<const QVariantMap*> others = byBrand.value(brand(d));
        others.removeAll(&d);
        if (others.isEmpty() ||
            !std::all_of(others.begin(), others.end(), [&](auto* o) { return parts(*o) >= 2; }))
            continue;
        ++named;
        if (parts(d) < 2) partial << d.value("barcode").toString() + " " + d.value("name").toString();
    }
    EXPECT_GT(named, 800);
    EXPECT_LE(partial.size(), 10) << partial.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(partial.size(), drugData().counts.value("substancePartial").toInt());
}

TEST(DrugDataTest, ABarcodeOfTwoProductsFindsBoth) {
    QList<PaidDrug> drugs;
    for (const QVariantMap& map : drugData().drugs) drugs << PaidDrug::fromMap(map);
    const PaidDrugIndex index(drugs);
    // The licensed list gives 8681026050013 and ...020 to TUODAPRO DUO, SKRS to FLUDALT DUO: a scan
    // opens FLUDALT DUO, a search for TUODAPRO finds the barcode, and its card names both.
    QStringList found;
    for (const PaidDrug& d : index.search(QStringLiteral("TUODAPRO")).toList()) found << d.barcode;
    EXPECT_TRUE(found.contains("8681026050013"));
    EXPECT_TRUE(found.contains("8681026050020"));
    const QVariantMap& fludalt = byBarcode()["8681026050013"];
    EXPECT_TRUE(fludalt.value("name").toString().startsWith("FLUDALT DUO"));
    EXPECT_EQ(
        fludalt.value("note").toString(),
        "Kamu listeleri bu barkodu iki ürüne veriyor: FLUDALT DUO 50/250 MCG INHALASYON ICIN TOZ ICEREN 60 "
        "KAPSUL ve TUODAPRO DUO 0,5 MG/0,4 MG SERT KAPSÜL, 30 ADET.");
    // The licensed list's own doubled barcodes on no other list: the other product by its name.
    for (const char* name :
         {"ALGOPAN", "Acnemycin", "GENTADERM KREM % 0,1", "OPSIS", "Xaprev 2,5 mg Film Kaplı Tablet, 60"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(index.search(QString::fromUtf8(name)).isEmpty());
    }
    // A renamed brand is found by the licensed name too.
    found.clear();
    for (const PaidDrug& d : index.search(QStringLiteral("ROTACEF 1G")).toList()) found << d.barcode;
    EXPECT_TRUE(found.contains("8680199013498"));
}

TEST(DrugDataTest, OneProductPerRecordAndNoNullFirm) {
    // Barcodes the licensed list gives two products: the record describes the one EK-4/A names.
    const struct {
        const char* barcode;
        const char* name;
        const char* publicNo;
        const char* substance;
    } cases[] = {
        {"8699532091635", "Xaprev 2,5 mg Film Kaplı Tablet, 56 adet", "A19885", "Apiksaban"},
        {"8699540022911", "Vorisper 200 mg Film Kaplı Tablet, 30 adet", "A19884", "Vorikonazol"},
        {"8680150350112", "AKNEFLOKS %1 KREM, 30 G", "A14630", "nadifloksasin"},
        {"8680150340052", "SULJEL JEL % 3 JEL, 30 G", "A14579", "nimesulide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        const QVariantMap& d = byBarcode()[c.barcode];
        EXPECT_EQ(d.value("name").toString(), c.name);
        EXPECT_EQ(d.value("publicNo").toString(), c.publicNo);
        EXPECT_EQ(d.value("activeSubstance").toString(), c.substance);
    }
    for (const QVariantMap& d : drugData().drugs)
        ASSERT_NE(d.value("company").toString().toUpper(), "NULL")
            << d.value("barcode").toString().toStdString();
    // SKRS's "NULL": the licence holder where the licensed list has one, else no firm.
    EXPECT_EQ(byBarcode()["8699753950018"].value("company").toString(), "NOBEL İLAÇ SAN. VE TİC. A.Ş.");
    EXPECT_FALSE(byBarcode()["5016003180309"].contains("company"));
}

TEST(DrugDataTest, ProductsAsTheListsGiveThem) {
    const struct {
        const char* barcode;
        QVariantMap fields;   // these keys with these values
        QStringList missing;  // and none of these
    } cases[] = {
        // PAROL 500 MG 20 TB of EK-4/A, joined with SKRS and the licensed list.
        {"8699717010109",
         {{"inEk4a", true},
          {"publicNo", "A05960"},
          {"equivalentGroup", "E187A"},
          {"atc", "N02BE01"},
          {"prescriptionType", "Normal"},
          {"activeSubstance", "parasetamol"},
          {"eRxStatus", "Aktif"},
          {"name", "PAROL 500 MG 20 TABLET"},
          {"atcName", "paracetamol"}},
         {"listedOn"}},
        // Active on e-prescription (a UPC-A code, keyed with its leading 0), not on EK-4/A: false
        // is written, never left to the record's default.
        {"0382903206858",
         {{"inEk4a", false}, {"eRxStatus", "Aktif"}, {"atc", "V07AY"}},
         {"publicNo", "equivalentGroup", "listedOn", "activeSubstance"}},
        // Passive on e-prescription, still on EK-4/A.
        {"8699541014304", {{"inEk4a", true}, {"eRxStatus", "Pasif"}, {"equivalentGroup", "E111B"}}, {}},
        // Only in the licensed list: substance, ATC code and licence holder, no SKRS fields.
        {"8699560890071",
         {{"inEk4a", false},
          {"name", "PAROL 200 MG SUPOZİTUVAR, 10 ADET"},
          {"activeSubstance", "parasetamol"},
          {"company", "ATABAY İLAÇ FABRİKASI A.Ş."}},
         {"eRxStatus", "prescriptionType", "atcName"}},
        // On EK-4/A with its entry date.
        {"8699717010116", {{"inEk4a", true}, {"listedOn", "2011-06-30"}, {"equivalentGroup", "E187H"}}, {}},
        // The licensed list ends this substance list with a comma; the record does not.
        {"8699578011260", {{"activeSubstance", "kafein, parasetamol"}, {"publicNo", "A03379"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        ASSERT_TRUE(byBarcode().contains(c.barcode));
        const QVariantMap& d = byBarcode()[c.barcode];
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it)
            EXPECT_EQ(d.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString& key : c.missing) EXPECT_FALSE(d.contains(key)) << key.toStdString();
    }
    // Rows whose barcode is no valid EAN-13 are skipped: a wrong check digit, the UPC-A code
    // without its 0, a stray character.
    for (const char* bad : {"8699607695014", "382903206858", ":8683060090130", "86995870l3286"})
        EXPECT_FALSE(byBarcode().contains(bad)) << bad;
    EXPECT_FALSE(PaidDrug::fromMap(byBarcode()["8699560890071"]).inEk4a);
}

TEST(DrugDataTest, EveryRecordDecodesAndWhatNoListGivesStaysEmpty) {
    QSet<QString> barcodes;
    int twoProducts = 0;
    for (const QVariantMap& map : drugData().drugs) {
        const PaidDrug d = PaidDrug::fromMap(map);  // throws on a record of the wrong shape
        // The only remark is the converter's: two products under the barcode, or a renamed brand.
        const QString note = map.value("note").toString();
        twoProducts += note.startsWith("Kamu listeleri bu barkodu ");
        ASSERT_TRUE(note.isEmpty() || note.startsWith("Kamu listeleri bu barkodu ") ||
                    note.startsWith("Ruhsatlı ürünler listesindeki adı: "))
            << d.barcode.toStdString();
        ASSERT_TRUE(map.contains("inEk4a")) << d.barcode.toStdString();
        ASSERT_EQ(d.barcode.size(), 13);
        const QString substance = map.value("activeSubstance").toString();
        ASSERT_FALSE(substance.endsWith(',') || substance.endsWith(' ')) << d.barcode.toStdString();
        barcodes.insert(d.barcode);
        for (const char* key :
             {"discounts", "specialDiscount", "pharmacistDiscount", "sgkCodes", "sgkMatch", "oldBarcodes",
              "trGroup", "activationDates", "deactivationDates", "category", "paymentActive"})
            ASSERT_FALSE(map.contains(key)) << d.barcode.toStdString() << " " << key;
    }
    EXPECT_EQ(barcodes.size(), drugData().drugs.size());  // one record per barcode
    EXPECT_EQ(twoProducts, drugData().counts.value("twoProductNotes").toInt());

    const PaidDrugMeta meta = PaidDrugMeta::fromMap(drugData().meta);
    EXPECT_TRUE(meta.discountTiers.isEmpty());
    QStringList names;
    for (const auto& [name, info] : meta.sources) names << name;
    EXPECT_EQ(names, (QStringList{"SKRS E-Reçete Listesi, 09.06.2025",
                                  "TİTCK Ruhsatlı Beşeri Tıbbi Ürünler Listesi, 05.06.2025",
                                  "SGK EK-4/A, 24.06.2026"}));
}

// A query typed on searches among the last one's hits: letter by letter, erased back, a word
// added, one word split in two, each query must find what an index that searches it afresh finds.
TEST(DrugDataTest, TypingOnFindsWhatAFreshSearchFinds) {
    QList<PaidDrug> drugs;
    for (const QVariantMap& map : drugData().drugs) drugs << PaidDrug::fromMap(map);
    const PaidDrugIndex typed(drugs);
    const PaidDrugIndex fresh(drugs);
    QStringList queries;
    for (const QString& phrase : {QStringLiteral("parasetamol 500"), QStringLiteral("kalp y"),
                                  QStringLiteral("amoksisilin klav"), QStringLiteral("8699")}) {
        for (int n = 1; n <= phrase.size(); ++n) queries << phrase.left(n);
        for (int n = phrase.size() - 1; n >= 1; --n) queries << phrase.left(n);
    }
    queries << "para"
            << "para tab"
            << "parasetamol"
            << "paras etamol"
            << "ta"
            << "tablet"
            << "tab let"
            << "  "
            << "parol"
            << "PAROL 500"
            << "İbuprofen"
            << "ibuprofen şurup";
    int compared = 0;
    for (const QString& q : queries) {
        SCOPED_TRACE(q.toStdString());
        fresh.search(QString());  // forgets its last search
        const PaidDrugHits want = fresh.search(q);
        const PaidDrugHits got = typed.search(q);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].barcode, want[i].barcode) << i;
        compared += want.size() > 0 ? 1 : 0;
    }
    EXPECT_GT(compared, 50);
    // A filter applies to the narrowed search as to a fresh one.
    PaidDrugFilter outside;
    outside.ek4a = Ek4aFilter::Outside;
    typed.search("paras");
    fresh.search(QString());
    EXPECT_EQ(typed.search("parase", outside).toList().size(),
              fresh.search("parase", outside).toList().size());
}

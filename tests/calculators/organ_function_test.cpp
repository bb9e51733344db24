/*
 * Checks the liver and kidney helpers: Child-Pugh points and grades, kidney function lines built
 * from typed text, and the search for dosing sentences in content notes. The kidney tests go from
 * age and creatinine to the eGFR stage, then to the body weight used for creatinine clearance. The
 * note tests follow a substance name through matching, sentence selection, ranking and the cap on
 * hits. The last one covers OrganNoteFinder, which keeps a result until the substance or the list
 * changes.
 */
#include "calculators/organ_function.h"

#include <gtest/gtest.h>

#include "utils/money_format.h"

using namespace davo;

namespace {

// Sentences of no interest that bring a note up to a searchable length.
const QString kFiller = QStringLiteral(
    "Genel bilgi satırı burada yer alır ve uzunluğu tamamlar. Ambalaj oda sıcaklığında saklanır. "
    "Çocukların ulaşamayacağı yerde tutulmalıdır. Kullanmadan önce prospektüsü okuyunuz lütfen. "
    "Eczacınıza danışınız.");

// Pass pad as false when the exact length of the text matters, as the filler would change it.
ContentItem note(const QString& title, const QString& body, bool pad = true) {
    ContentItem item;
    item.id = title;
    item.title = title;
    item.noteText = pad ? body + "\n" + kFiller : body;
    return item;
}

// Creatinine comes before weight here so that the optional values can be left out, but kidneyLines
// takes it after height. All four are plain text, so a swapped pair would still compile.
KidneyLines kidney(const char* age, const char* creatinine, const char* weight = "", const char* height = "",
                   Sex sex = Sex::male, bool si = false) {
    return kidneyLines({sex, age, weight, height, creatinine, si});
}

}  // namespace

TEST(OrganFunction, ChildPughPointsAndGrades) {
    using A = Ascites;
    using E = Encephalopathy;
    // Each border value scores 2: the other four items at 1 give a total of 6.
    for (double bili : {2.0, 3.0}) EXPECT_EQ(childPugh(bili, 4, 1, A::none, E::none).score, 6) << bili;
    for (double alb : {3.5, 2.8}) EXPECT_EQ(childPugh(1, alb, 1, A::none, E::none).score, 6) << alb;
    for (double inr : {1.7, 2.3}) EXPECT_EQ(childPugh(1, 4, inr, A::none, E::none).score, 6) << inr;
    // Just past the border the item scores 3 instead of 2, which lifts the total from 6 to 7.
    EXPECT_EQ(childPugh(3.01, 4, 1, A::none, E::none).score, 7);
    EXPECT_EQ(childPugh(1, 2.79, 1, A::none, E::none).score, 7);

    const ChildPughResult best = childPugh(1, 4, 1, A::none, E::none);
    // The lowest total is 5, as each of the five items gives at least 1 point. Grade A runs to 6,
    // B from 7 to 9, and C from 10 to 15.
    EXPECT_EQ(best.score, 5);
    EXPECT_EQ(best.grade, "A");
    EXPECT_EQ(childPugh(2, 4, 1, A::none, E::none).grade, "A");     // 6
    EXPECT_EQ(childPugh(2, 3, 1, A::none, E::none).grade, "B");     // 7
    EXPECT_EQ(childPugh(2, 3, 2, A::mild, E::none).grade, "B");     // 9
    EXPECT_EQ(childPugh(2, 3, 2, A::mild, E::grade12).grade, "C");  // 10
    const ChildPughResult worst = childPugh(4, 2, 3, A::moderateSevere, E::grade34);
    EXPECT_EQ(worst.score, 15);
    EXPECT_EQ(worst.grade, "C");

    // Bilirubin 2 and albumin 3 give 2 points each, and the other three items 1 each: 7 points,
    // class B.
    EXPECT_EQ(liverLine({"2", false, "3", false, "1", A::none, E::none}),
              "Child-Pugh: 7 puan → Sınıf B (Orta (belirgin işlev bozukluğu))");
    // 34.2 µmol/L is 2 mg/dL; 30 g/L is 3 g/dL.
    EXPECT_EQ(liverLine({"34.2", true, "30", true, "1", A::none, E::none}),
              liverLine({"2", false, "3", false, "1", A::none, E::none}));
    // An INR that cannot be read gives no line at all, not a score from the remaining items.
    EXPECT_FALSE(liverLine({"2", false, "3", false, "x", A::none, E::none}));
}

TEST(OrganFunction, KidneyLinesByAgeCreatinineAndUnit) {
    EXPECT_EQ(kidney("17", "1").kind, KidneyLines::Kind::pediatric);
    // Age is judged first: a child gets the paediatric answer even with no creatinine entered.
    EXPECT_EQ(kidney("1", "").kind, KidneyLines::Kind::pediatric);
    // Age has to be a whole number within limits; 0 and 120 already fall outside and lead back to
    // the prompt.
    for (const char* age : {"0", "120", "45.5", "", "-3"})
        EXPECT_EQ(kidney(age, "1").kind, KidneyLines::Kind::prompt) << age;
    for (const char* scr : {"0", "-1", "abc"})
        EXPECT_EQ(kidney("40", scr).kind, KidneyLines::Kind::prompt) << scr;

    const KidneyLines adult = kidney("18", "1");
    EXPECT_EQ(adult.kind, KidneyLines::Kind::computed);
    // Without a weight the eGFR is still computed, and only the clearance line stays empty.
    EXPECT_TRUE(adult.crclLine.isEmpty());
    // With the SI flag set, the typed 1 is in µmol/L and is divided by 88.4 to get mg/dL.
    const double egfr = ckdEpi2021(40, Sex::male, 1 / 88.4);
    const CkdStage stage = ckdStage(egfr);
    EXPECT_EQ(kidney("40", "1", "", "", Sex::male, true).egfrLine,
              "eGFR (CKD-EPI 2021): " + formatFixed(egfr, 1) + " mL/dk/1,73 m²  ·  " + stage.code + " — " +
                  stage.label);

    // Staged on the unrounded value: 89.96 shows 90.0 and is G2.
    EXPECT_EQ(ckdStage(89.96).code, "G2");
    EXPECT_EQ(formatFixed(89.96, 1), "90.0");
    EXPECT_EQ(ckdStage(90).code, "G1");
    EXPECT_EQ(ckdStage(44.99).code, "G3b");
    EXPECT_EQ(ckdStage(14.99).label, "Böbrek yetmezliği (< 15)");
}

TEST(OrganFunction, KidneyWeightBasis) {
    auto crcl = [](const char* weight, const char* height, Sex sex = Sex::male) {
        return kidney("60", "1", weight, height, sex).crclLine;
    };
    // Calls cockcroftGault itself, so these cases check which weight is chosen and how it is
    // worded, not the formula.
    auto expected = [](Sex sex, double weight, const QString& basis) {
        return "Kreatinin klirensi (Cockcroft-Gault): " + formatFixed(cockcroftGault(60, sex, 1, weight), 1) +
               " mL/dk — " + basis + " kullanıldı";
    };
    // At 152.4 cm the ideal weight of a man is exactly 50 kg.
    EXPECT_EQ(crcl("49.9", "152.4"), expected(Sex::male, 49.9, "gerçek ağırlık"));
    // From the ideal weight up to 1.2 times that weight, here 50 to 60 kg, the ideal weight is
    // used. Below it the actual weight counts, and above it the adjusted one: 50 + 0.4 × 10.01 =
    // 54.004, shown as 54.0.
    EXPECT_EQ(crcl("50", "152.4"), expected(Sex::male, 50, "ideal ağırlık (50.0 kg)"));
    EXPECT_EQ(crcl("60", "152.4"), expected(Sex::male, 50, "ideal ağırlık (50.0 kg)"));
    EXPECT_EQ(crcl("60.01", "152.4"),
              expected(Sex::male, 50 + 0.4 * (60.01 - 50), "düzeltilmiş ağırlık (54.0 kg)"));
    // No height, or 100 cm and less: the actual weight.
    EXPECT_EQ(crcl("70", ""), expected(Sex::male, 70, "gerçek ağırlık"));
    EXPECT_EQ(crcl("70", "100"), expected(Sex::male, 70, "gerçek ağırlık"));
    // The ideal weight is 50 - 0.91 × 51.4 = 3.226 kg, still above 0, so the adjusted weight is
    // 3.226 + 0.4 × 66.774, about 29.9 kg.
    const double ibw101 = 50 + 0.91 * (101 - 152.4);
    EXPECT_EQ(crcl("70", "101"),
              expected(Sex::male, ibw101 + 0.4 * (70 - ibw101), "düzeltilmiş ağırlık (29.9 kg)"));
    // A woman of 101 cm has an ideal weight below 0: the actual weight, not a negative one.
    EXPECT_EQ(crcl("70", "101", Sex::female), expected(Sex::female, 70, "gerçek ağırlık"));
    // A weight of 0 is treated as missing and gives no clearance line.
    EXPECT_EQ(crcl("0", "170"), "");
}

TEST(OrganFunction, NotesForASubstance) {
    const QString renal = "Metformin böbrek yetmezliğinde doz azaltılmalıdır.";
    QList<ContentItem> items{
        // The title names the drug: every qualifying sentence counts, four give three.
        note("Metformin",
             "Renal yetmezlikte dozu azaltın lütfen.\nKaraciğer hastalığında kaçınılmalıdır.\n"
             "eGFR 30 altında kontrendikedir.\nHepatik bozuklukta dikkatli olun.\n"
             "Renal doz azaltılır.\nBöbrek hastalığı hakkında genel bilgi."),
        // Not in the title, named once: skipped.
        note("Diyabet ilaçları", renal),
        // Not in the title, named twice: only sentences naming it count.
        note("Biguanidler", renal + " Renal yetmezlikte doz azaltılmalıdır. Metformin kullanımı yaygındır."),
    };
    // 199 stored characters are too short, 200 are searched.
    const QString body = "Metformin: renal yetmezlikte doz ayarı gerekir.";
    // The padding is spaces, so the length is measured on the text as stored; trimmed, both notes
    // would be far below 200.
    items << note("Metformin kısa", body + QString(199 - body.size(), QLatin1Char(' ')), false);
    items << note("Metformin uzun", body + QString(200 - body.size(), QLatin1Char(' ')), false);

    // The notes contain only "Metformin", so the second word of the search must not be required
    // for a match.
    const QList<OrganNoteHit> hits = findOrganFunctionNotes("Metformin Hidroklorür", items);
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].item.title, "Metformin");
    EXPECT_EQ(hits[0].sentences,
              (QStringList{"Renal yetmezlikte dozu azaltın lütfen.", "Karaciğer hastalığında kaçınılmalıdır.",
                           "eGFR 30 altında kontrendikedir."}));
    // This note has one counted sentence: the second names an organ but not the drug, and the
    // third names the drug but no organ. It stays ahead of "Metformin uzun", also with one,
    // because ties keep the input order.
    EXPECT_EQ(hits[1].item.title, "Biguanidler");
    EXPECT_EQ(hits[1].sentences, QStringList{renal});
    EXPECT_EQ(hits[2].item.title, "Metformin uzun");

    // A 19-character piece is too short, 20 are enough; an organ word alone is not enough.
    const QList<ContentItem> short19{
        note("Metformin", "Renal doz azaltılır.\nBöbrek hastalığı hakkında bilgi.")};
    EXPECT_TRUE(findOrganFunctionNotes("metformin", short19).isEmpty());
    const QList<ContentItem> long20{note("Metformin", "Renal doz azaltılsın.")};
    // value(0) gives an empty hit if nothing was found, so the comparison fails without reading
    // past the end.
    EXPECT_EQ(findOrganFunctionNotes("metformin", long20).value(0).sentences,
              QStringList{"Renal doz azaltılsın."});

    // No word of four characters: no key, nothing found.
    EXPECT_TRUE(findOrganFunctionNotes("Fe + Zn", items).isEmpty());
    EXPECT_EQ(organNotesNotFound("Fe + Zn"),
              "Uygulamadaki notlarda \"Fe + Zn\" için böbrek/karaciğer doz bilgisi bulunamadı. Güncel "
              "SmPC/Lexicomp'a başvurun.");
}

TEST(OrganFunction, TenHitsBestFirstInStableOrder) {
    QList<ContentItem> items;
    for (int i = 0; i < 11; ++i) {
        QString body = "Renal yetmezlikte doz azaltılmalıdır.";
        // Notes 4 and 9 get two more sentences and move to the front. The others keep their order,
        // and the eleventh note, "Metformin 10", drops out at the limit of ten.
        if (i == 4 || i == 9)
            body += "\nHepatik yetmezlikte dikkatli kullanın.\nChild-Pugh C ise kaçının lütfen.";
        items << note(QString("Metformin %1").arg(i), body);
    }
    const QList<OrganNoteHit> hits = findOrganFunctionNotes("metformin", items);
    QStringList titles;
    for (const OrganNoteHit& h : hits) titles << h.item.title;
    EXPECT_EQ(titles,
              (QStringList{"Metformin 4", "Metformin 9", "Metformin 0", "Metformin 1", "Metformin 2",
                           "Metformin 3", "Metformin 5", "Metformin 6", "Metformin 7", "Metformin 8"}));
}

TEST(OrganFunction, FinderScansOncePerSubstanceAndContentList) {
    auto list = std::make_shared<const QList<ContentItem>>(
        QList<ContentItem>{note("Metformin", "Renal yetmezlikte doz azaltılmalıdır.")});
    OrganNoteFinder finder;
    EXPECT_EQ(finder.hits("metformin", list).size(), 1);
    EXPECT_EQ(finder.hits("metformin", list).size(), 1);
    EXPECT_EQ(finder.scanCount(), 1);
    // A substance without hits costs a scan too.
    EXPECT_TRUE(finder.hits("parasetamol", list).isEmpty());
    EXPECT_EQ(finder.scanCount(), 2);
    // The copy has equal content but is a new list object, and that alone causes a new scan.
    // Changed content therefore has to arrive as a new shared list.
    auto changed = std::make_shared<const QList<ContentItem>>(*list);
    finder.hits("parasetamol", changed);
    EXPECT_EQ(finder.scanCount(), 3);
}
